# A headless Wayland desktop for the tests, and what a program shows on it.
# Sourced by the tests that need one:
#
#   wayland_start [<keyboard> [<scale>]]
#                              weston on a socket of its own, in a fresh
#                              XDG_RUNTIME_DIR; an EXIT trap stops it.  With
#                              the tests' keyboard module, its desktop has a
#                              keyboard, as a user's has; its screen has the
#                              scale given, 1 unless told
#   wayland_show <log> <program>
#                              starts the program on it with Qt's Wayland
#                              plugin, waits until its first window is on the
#                              screen, then ends it; the protocol and every
#                              message go to <log>
#   wayland_run <log> <program> [<argument>...]
#                              the same, but leaves the program running, its
#                              window with the keyboard focus
#   wayland_end                ends the program that wayland_run started
#   wayland_type <key>...      types on that keyboard, evdev key codes: each
#                              key comes up as the next goes down; the last
#                              stays down until the next call ("0" lifts it)
#   wayland_wait <log> <regex> waits until a line of <log> matches
#   wayland_caption <log>      the caption the program gave that window
#   wayland_app_id <log>       the id it gave the desktop for it
#   wayland_messages <log>     what the program printed besides the protocol
#
# Every wait is bounded, so a program that never shows a window fails the
# test instead of hanging it.

wayland_weston_pid=
wayland_program_pid=
wayland_keys=
wayland_runtime=
wayland_saved_runtime=
wayland_saved_display=

wayland_stop() {
    wayland_end
    if [ -n "$wayland_weston_pid" ]; then
        kill "$wayland_weston_pid" 2>/dev/null
        wait "$wayland_weston_pid" 2>/dev/null
        wayland_weston_pid=
    fi
    if [ -n "$wayland_runtime" ]; then
        rm -rf "$wayland_runtime"
        # What runs after the session must not look for a desktop that is gone.
        unset XDG_RUNTIME_DIR WAYLAND_DISPLAY
        [ -n "$wayland_saved_runtime" ] && export XDG_RUNTIME_DIR=$wayland_saved_runtime
        [ -n "$wayland_saved_display" ] && export WAYLAND_DISPLAY=$wayland_saved_display
    fi
    wayland_runtime=
    wayland_keys=
}

wayland_start() {
    trap wayland_stop EXIT
    # Socket paths are short, so the runtime directory lives in the temporary
    # directory rather than under a build tree of any depth.  mktemp makes it
    # 0700, as Qt and weston require.
    wayland_saved_runtime=${XDG_RUNTIME_DIR:-}
    wayland_saved_display=${WAYLAND_DISPLAY:-}
    wayland_runtime=$(mktemp -d "${TMPDIR:-/tmp}/keldora-wayland.XXXXXX") || return 1
    export XDG_RUNTIME_DIR=$wayland_runtime
    export WAYLAND_DISPLAY=wayland-keldora
    local options=()
    wayland_keys=
    if [ $# -ge 1 ]; then
        wayland_keys=$wayland_runtime/keys
        mkfifo "$wayland_keys" || return 1
        options=(--modules="$1" --scale="${2:-1}")
    fi
    # No configuration file of the machine's, and no idle lock during a slow run.
    KELDORA_WESTON_KEYS=$wayland_keys weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" \
        --no-config --idle-time=0 "${options[@]}" >"$wayland_runtime/weston.log" 2>&1 &
    wayland_weston_pid=$!
    local tries=0
    until [ -S "$wayland_runtime/$WAYLAND_DISPLAY" ]; do
        if ! kill -0 "$wayland_weston_pid" 2>/dev/null || [ $tries -ge 100 ]; then
            echo "weston did not start:"
            cat "$wayland_runtime/weston.log"
            wayland_stop
            return 1
        fi
        sleep 0.1
        tries=$((tries + 1))
    done
}

# The surface that the toplevel with a caption belongs to, followed back
# through the protocol: toplevel <- xdg_surface <- wl_surface.
wayland_toplevel_surface() {
    local toplevel xdg_surface
    toplevel=$(sed -n 's/.* -> xdg_toplevel@\([0-9]*\)\.set_title(.*/\1/p' "$1" | head -n 1)
    [ -n "$toplevel" ] || return 1
    xdg_surface=$(sed -n "s/.* -> xdg_surface@\\([0-9]*\\)\\.get_toplevel(new id xdg_toplevel@$toplevel)\$/\\1/p" "$1" | head -n 1)
    [ -n "$xdg_surface" ] || return 1
    sed -n "s/.* -> xdg_wm_base@[0-9]*\\.get_xdg_surface(new id xdg_surface@$xdg_surface, wl_surface@\\([0-9]*\\))\$/\\1/p" "$1" | head -n 1
}

# On the screen: the compositor has put the window's surface on an output.
wayland_window_shown() {
    local surface
    surface=$(wayland_toplevel_surface "$1") && [ -n "$surface" ] &&
        grep -qE "^\\[ *[0-9]+\\.[0-9]+\\] wl_surface@$surface\\.enter\\(wl_output@[0-9]+\\)\$" "$1"
}

wayland_show() {
    local log=$1 program=$2 pid tries=0 shown=1
    WAYLAND_DEBUG=1 QT_QPA_PLATFORM=wayland "$program" >"$log" 2>&1 &
    pid=$!
    while kill -0 "$pid" 2>/dev/null && [ $tries -lt 300 ]; do
        if wayland_window_shown "$log"; then
            shown=0
            break
        fi
        sleep 0.1
        tries=$((tries + 1))
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ $shown -eq 0 ] || echo "$program showed no window within 30 s"
    return $shown
}

# Bounded, so that what never comes fails the test instead of hanging it.
wayland_until() {
    local tries=0
    until "$@"; do
        if [ -n "$wayland_program_pid" ] && ! kill -0 "$wayland_program_pid" 2>/dev/null; then
            echo "the program ended before: $*"
            return 1
        fi
        if [ $tries -ge 300 ]; then
            echo "not within 30 s: $*"
            return 1
        fi
        sleep 0.1
        tries=$((tries + 1))
    done
}

wayland_wait() {
    wayland_until grep -qE "$2" "$1"
}

# The keyboard's focus is on the window with a caption.
wayland_focused() {
    local surface
    surface=$(wayland_toplevel_surface "$1") && [ -n "$surface" ] &&
        grep -qE "wl_keyboard@[0-9]+\.enter\([0-9]+, wl_surface@$surface," "$1"
}

wayland_run() {
    local log=$1
    shift
    WAYLAND_DEBUG=1 QT_QPA_PLATFORM=wayland "$@" >"$log" 2>&1 &
    wayland_program_pid=$!
    wayland_until wayland_window_shown "$log" && wayland_until wayland_focused "$log"
}

wayland_end() {
    if [ -n "$wayland_program_pid" ]; then
        kill "$wayland_program_pid" 2>/dev/null
        wait "$wayland_program_pid" 2>/dev/null
        wayland_program_pid=
    fi
}

wayland_type() {
    local key
    for key in "$@"; do
        echo "$key" >"$wayland_keys" || return 1
    done
}

wayland_caption() {
    sed -n 's/.* -> xdg_toplevel@[0-9]*\.set_title("\(.*\)")$/\1/p' "$1" | head -n 1
}

wayland_app_id() {
    sed -n 's/.* -> xdg_toplevel@[0-9]*\.set_app_id("\(.*\)")$/\1/p' "$1" | head -n 1
}

wayland_messages() {
    grep -vE '^\[ *[0-9]+\.[0-9]+\] ' "$1"
}
