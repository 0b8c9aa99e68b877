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
# The X server picks a free display itself and says which: tests that run
# side by side, each with its own server, never race for the same one.
displayfd=$(mktemp)
# -noreset: a server that resets as its last client leaves (the bus
# launcher's, say) refuses whoever connects in that moment.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$displayfd" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$displayfd"' EXIT
for _ in $(seq 100); do
    [ -s "$displayfd" ] && break
    kill -0 $xvfb 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$displayfd")"
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill $launcher 2>/dev/null; wait $launcher 2>/dev/null; kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$displayfd"' EXIT
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
