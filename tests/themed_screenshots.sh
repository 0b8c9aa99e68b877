#!/usr/bin/env bash
# The windows as a person sees them under three desktop themes: GTK's dark
# Adwaita through Qt's gtk3 platform theme, qt6ct's "darker" palette, and a
# white-on-black high-contrast palette through qt6ct.
#
# Usage: themed_screenshots.sh <build-dir> <out-dir>   (needs xvfb-run)
set -euo pipefail
build=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
shots=$build/tests/keldora_screenshots
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

qt6ct_config() {  # <name> <colour scheme file>
    mkdir -p "$scratch/$1/qt6ct"
    printf '[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\nstyle=Fusion\n' "$2" \
        >"$scratch/$1/qt6ct/qt6ct.conf"
}
qt6ct_config darker /usr/share/qt6ct/colors/darker.conf
qt6ct_config high-contrast "$here/themes/high-contrast.conf"

run() {  # <name> <env...>
    local name=$1
    shift
    env HOME="$scratch" XDG_CONFIG_HOME="$scratch/$name" "$@" \
        xvfb-run -a -s "-screen 0 1280x800x24" "$shots" "$out/$name"
}
run adwaita-dark QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
run darker QT_QPA_PLATFORMTHEME=qt6ct
run high-contrast QT_QPA_PLATFORMTHEME=qt6ct
