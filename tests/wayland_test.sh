#!/usr/bin/env bash
# Keldora on a Wayland desktop, natively through Qt's Wayland plugin: its main
# window comes on the screen with its caption, and Qt has nothing to say.  A
# window cannot place itself there; centring it is the compositor's task, and
# asking for a place must neither fail nor draw a warning.
#
# Usage: wayland_test.sh <build-dir>
set -u

if [ $# -ne 1 ]; then
    echo "usage: $0 <build-dir>" >&2
    exit 2
fi
build=$(cd "$1" && pwd) || exit 2
program=$build/app/Keldora
scratch=$build/wayland-test
rm -rf "$scratch"
mkdir -p "$scratch"

# shellcheck source=tests/wayland_session.sh
. "$(dirname "${BASH_SOURCE[0]}")/wayland_session.sh"

# shellcheck source=tests/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

log=$scratch/keldora.log
quiet() {
    local messages
    messages=$(wayland_messages "$log")
    [ -z "$messages" ] || { printf 'printed:\n%s\n' "$messages"; return 1; }
}
caption_is() {
    local caption
    caption=$(wayland_caption "$log")
    [ "$caption" = "$1" ] || { echo "caption: \"$caption\""; return 1; }
}

if check "weston starts headless" wayland_start; then
    check "the main window comes on the screen" wayland_show "$log" "$program"
    check "its caption is the main window's" caption_is "Quorvane's  Keldora  for Conductor  Material"
    check "its app id names the desktop entry" test "$(wayland_app_id "$log")" = example.quorvane.Keldora
    check "Qt prints nothing" quiet
    wayland_stop
fi

echo "wayland: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
