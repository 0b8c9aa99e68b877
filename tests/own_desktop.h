#pragma once

// What of the machine a window test could see besides our windows, held out
// before the application starts so that a test draws the same pixels on
// every machine: the faces fontconfig offers and how it renders them, the
// desktop's platform theme, and its screen settings. The program
// itself takes all of these from the desktop.

#include <QtGlobal>

namespace gui {

// keepTheme: the themed screenshots are taken under a theme on purpose.
inline void holdOutTheDesktop(bool keepTheme = false)
{
    // Only the faces the package depends on: a desktop that also has
    // fonts-liberation2 would draw every label in Liberation Sans 2.
    qputenv("FONTCONFIG_FILE", KELDORA_TEST_FONTCONFIG);
    qunsetenv("FONTCONFIG_SYSROOT");
    if (keepTheme)
        return;
    // A platform theme brings its palette, fonts and style; the one a desktop
    // session names (gtk3 under GNOME, KDE's own settings) is loaded unasked.
    // A high-density desktop's screen settings would scale what is drawn;
    // the scale a test draws at is its own (QT_SCALE_FACTOR, which ctest sets).
    for (const char* name : {"QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "KDE_FULL_SESSION", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_USE_PHYSICAL_DPI"})
        qunsetenv(name);
}

}  // namespace gui
