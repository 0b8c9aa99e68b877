#!/usr/bin/env bash
# Runs a test program on an X server under openbox, a window manager that
# frames each window a little after it shows, as a desktop does.
#
# Usage: openbox_session.sh PROGRAM [ARGS...]
set -u
case "${1:-}" in
--run)  # started by openbox once it manages the screen, in its own directory
    status=$2
    cd "$3" || exit 1
    shift 3
    QT_QPA_PLATFORM=xcb "$@"
    echo $? >"$status"
    openbox --exit
    exit 0
    ;;
--inside)
    shift
    ;;
*)
    # A session bus of its own, which Qt looks for on X11.
    exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --inside "$@"
    ;;
esac
status=$(mktemp)
trap 'rm -f "$status"' EXIT
# The stock configuration, whatever the user's own says.
openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml \
    --startup "bash $(printf '%q ' "$(realpath "$0")" --run "$status" "$PWD" "$@")"
code=$(cat "$status")
[ -n "$code" ] || { echo "openbox never started the test" >&2; exit 1; }
exit "$code"
