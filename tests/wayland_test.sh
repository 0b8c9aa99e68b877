#!/usr/bin/env bash
# Keldora on a Wayland desktop, natively through Qt's Wayland plugin: its main
# window comes on the screen with its caption, and Qt has nothing to say.  A
# window cannot place itself there; centring it is the compositor's task, and
# asking for a place must neither fail nor draw a warning.
#
# Its list, opened with the desktop's keyboard, is a popup that the compositor
# places right below its field, also with an entry picked, at scale 1 and 2,
# and the first Down in it goes to the first entry.  Where the compositor put
# the popup is read from its own answer in the protocol, whatever Qt believes.
#
# Usage: wayland_test.sh <build-dir>
set -u

if [ $# -ne 1 ]; then
    echo "usage: $0 <build-dir>" >&2
    exit 2
fi
build=$(cd "$1" && pwd) || exit 2
program=$build/app/Keldora
probe=$build/tests/list_probe
keyboard=$build/tests/weston_keyboard.so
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

# evdev key codes
key_enter=28
key_f4=62
key_down=108

# "<left> <top> <width> <height>" of the list's field, as the probe printed it.
field_of() {
    sed -n 's/^field \([0-9]* [0-9]* [0-9]* [0-9]*\)$/\1/p' "$1" | head -n 1
}

# Opens the list with F4 and holds where the compositor placed it against the field.
list_opens_below_its_field() {
    local log=$1 left top width height x y
    read -r left top width height <<<"$(field_of "$log")"
    [ -n "$height" ] || { echo "the probe told no field"; return 1; }
    wayland_type $key_f4
    wayland_wait "$log" 'xdg_popup@[0-9]+\.(configure|popup_done)\(' || return 1
    read -r x y <<<"$(sed -n 's/.* xdg_popup@[0-9]*\.configure(\(-\{0,1\}[0-9]*\), \(-\{0,1\}[0-9]*\), .*/\1 \2/p' "$log" | head -n 1)"
    [ -n "$y" ] || { echo "no popup: the compositor dismissed it"; return 1; }
    if [ "$x" -ne "$left" ] || [ "$y" -ne $((top + height)) ]; then
        echo "the list at ($x, $y), its field at ($left, $top) ${width}x$height"
        return 1
    fi
}

# Nothing but what the probe tells.
probe_quiet() {
    local messages
    messages=$(wayland_messages "$1" | grep -vE '^(field|picked) ')
    [ -z "$messages" ] || { printf 'printed:\n%s\n' "$messages"; return 1; }
}

first_down_picks_copper() {
    wayland_type $key_down $key_enter 0
    wayland_wait "$1" '^picked ' || return 1
    local picked
    picked=$(sed -n 's/^picked //p' "$1" | head -n 1)
    [ "$picked" = Copper ] || { echo "picked: \"$picked\""; return 1; }
}

for scale in 1 2; do
    if check "at scale $scale, weston starts headless with a keyboard" wayland_start "$keyboard" $scale; then
        log=$scratch/list-$scale.log
        if check "at scale $scale, the main window comes on the screen with the keyboard focus" \
            wayland_run "$log" "$probe"; then
            check "at scale $scale, the list opens below its field" list_opens_below_its_field "$log"
            check "at scale $scale, the first Down in the open list picks the first entry" first_down_picks_copper "$log"
            check "at scale $scale, Qt prints nothing" probe_quiet "$log"
        fi
        wayland_end
        log=$scratch/list-lead-$scale.log
        if check "at scale $scale, with Lead picked, the main window comes on the screen" \
            wayland_run "$log" "$probe" Lead; then
            check "at scale $scale, with Lead picked, the list opens below its field" list_opens_below_its_field "$log"
        fi
        wayland_stop
    fi
done

echo "wayland: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
