#pragma once

// The page's side, as the browser's backend calls it: desktop.js makes and
// runs the elements; these calls reach it, each under its name there, which
// desktop/ahead.js lists and the build checks these against.
// - Implements: every call the browser's backend makes of the page.
// - Departs: each is one call into the page's script (bridge.cpp), or one
//   line written down when the program rehearses its start (rehearsal.cpp).

#include <string>

namespace forms::page {

// A window with all its controls, from its description, not yet shown.
void openWindow(const std::string& description);
void showWindow(int window);
void closeWindow(int window);
void raiseWindow(int window);

void setLabel(int window, int control, const std::string& text);
void setColours(int window, int control, const std::string& fore, const std::string& back);
void setText(int window, int control, const std::string& text);
std::string text(int window, int control);
void addEntry(int window, int control, const std::string& text);
void selectEntry(int window, int control, int entry);

// Said by screen readers once the running handler has returned.
void announce(const std::string& text);
// The scheme's colours, as {"4": "#efefef", ...}.
void setScheme(const std::string& colours);
bool prefersDark();
// Waits, the handler with it, until the user presses OK.
void messageBox(const std::string& title, const std::string& text);
// The program has ended: no window is left.
void ended();

}  // namespace forms::page
