#!/usr/bin/env bash
# Runs a window test as on a user's desktop that is not ours: a fontconfig
# configuration of the user's that prefers Liberation Sans 2 (fonts-liberation2)
# and renders in another way, a platform theme and a style named in the
# environment (with qt6ct's settings: a dark palette, another style and
# face), a GNOME session, a German locale, and the screen settings of a
# high-density desktop. What the test draws must not change.
#
# Usage: users_desktop.sh gtk3|qt6ct PROGRAM [ARGS...]
set -eu
theme=$1
shift
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/fontconfig" "$home/.config/qt6ct"
cat >"$home/.config/fontconfig/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <match target="font">
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
    <edit name="rgba" mode="assign"><const>rgb</const></edit>
  </match>
</fontconfig>
CONF
printf '%s\n' '[Appearance]' 'color_scheme_path=/usr/share/qt6ct/colors/darker.conf' 'custom_palette=true' \
    'style=Windows' '[Fonts]' 'general="DejaVu Serif,12,-1,5,50,0,0,0,0,0"' >"$home/.config/qt6ct/qt6ct.conf"
export HOME=$home XDG_CONFIG_HOME=$home/.config
export QT_QPA_PLATFORMTHEME=$theme QT_STYLE_OVERRIDE=Windows GTK_THEME=Adwaita:dark
export XDG_CURRENT_DESKTOP=GNOME DESKTOP_SESSION=gnome
export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
export QT_FONT_DPI=144 QT_SCREEN_SCALE_FACTORS=2 QT_USE_PHYSICAL_DPI=1
exec "$@"
