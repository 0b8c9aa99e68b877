#!/usr/bin/env bash
# Runs a test program the way a screen reader's user runs Keldora: on an X
# server, with a session bus and the accessibility bus, so that Qt's bridge to
# screen readers is live and sends its events.
#
# Usage: accessibility_bus.sh PROGRAM [ARGS...]
set -u
if [ "${1:-}" != --inside ]; then
    exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" "$0" --inside "$@"
fi
shift
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill $launcher 2>/dev/null; wait $launcher 2>/dev/null' EXIT
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
