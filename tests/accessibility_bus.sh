#!/usr/bin/env bash
# Runs a test program the way a screen reader's user runs Keldora: on an X
# server, with a session bus and the accessibility bus, so that Qt's bridge to
# screen readers is live and sends its events.
#
# Usage: accessibility_bus.sh PROGRAM [ARGS...]
set -u
if [ "${1:-}" != --inside ]; then
    exec dbus-run-session -- "$0" --inside "$@"
fi
shift
# An X server of its own, on a display number picked at random far above
# those that xvfb-run -a and the Orca harness count up from, and tried anew
# where another server has it: servers that scan for a free number side by
# side (Xvfb -displayfd) can take each other's sockets away.
displayfd=$(mktemp)
xvfb=
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$displayfd"' EXIT
for _ in $(seq 50); do
    n=$((500 + RANDOM % 400))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    : >"$displayfd"
    # With a number given, -displayfd only tells when the server is ready.
    Xvfb ":$n" -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$displayfd" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 400); do
        kill -0 $xvfb 2>/dev/null && [ ! -s "$displayfd" ] || break
        sleep 0.05
    done
    [ -s "$displayfd" ] && break
    kill $xvfb 2>/dev/null
    wait $xvfb 2>/dev/null
    xvfb=
done
[ -n "$xvfb" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$n"
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill $launcher 2>/dev/null; wait $launcher 2>/dev/null; kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$displayfd"' EXIT
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
