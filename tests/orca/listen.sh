#!/usr/bin/env bash
# listen.sh - run a program under a private X server, D-Bus session,
# accessibility bus, window manager and Orca, drive it with xdotool and keep
# what Orca said.
#
#   listen.sh [options] OUT.log [STEPS] -- PROGRAM [ARGS...]
#
# STEPS is a file with one step a line ("-" reads them from standard input):
#   key Tab                 any xdotool command (the word "xdotool" is implied);
#   type 12+3               after it the harness waits LISTEN_STEP_DELAY seconds
#   orca KEY                press KEY while holding the Orca modifier
#                           (LISTEN_ORCA_KEY, default Insert), e.g.
#                           "orca KP_Home" (flat review: first line),
#                           "orca KP_Enter" (window title); plain keypad keys
#                           need no modifier: "key KP_Page_Up" (next line),
#                           "key KP_Enter" (where am I)
#   sleep 2                 a plain pause
#   mark some text          only writes "some text" into OUT.log.timeline
#   wait-window REGEX       wait (at most 15 s) for a visible window whose
#                           title matches
#   ! shell command         run with bash in the session (DISPLAY, HOME,
#                           XDG_RUNTIME_DIR, LISTEN_PROGRAM_PID,
#                           LISTEN_ORCA_PID are set), then wait as after a key
#   # comment / blank line  ignored
# Without STEPS the program is only shown, presented and stopped.
#
# Results:
#   OUT.log            only the "SPEECH OUTPUT: '...'" lines, in order,
#                      without timestamps and voice details
#   OUT.log.full       Orca's whole debug file
#   OUT.log.timeline   speech and steps merged, with timestamps
#   OUT.log.program    the program's standard output and error
#   OUT.log.session    what the helpers printed
#   OUT.log.bus        with -m: the accessibility bus as dbus-monitor saw it
#
# Options (or the environment variable in brackets):
#   -d SECONDS  pause after each key or command step    [LISTEN_STEP_DELAY=1.5]
#   -s SECONDS  wait after the program's window appears  [LISTEN_SETTLE=3]
#   -e SECONDS  wait after the last step before stopping [LISTEN_TAIL=3]
#   -t SECONDS  limit for the whole run (then it stops cleanly, keeping what
#               was said so far)                          [LISTEN_TIMEOUT=180]
#   -m          record the accessibility bus (OUT.log.bus)  [LISTEN_MONITOR=1]
#   -k          keep the private run folder and say where   [LISTEN_KEEP=1]
#   LISTEN_ORCA_BUFFERED=1  start Orca exactly as "orca --replace
#               --debug-file=F" instead of through its launcher with a
#               line-buffered debug file (see below)
#
# Exit status: 0 when every piece started and the steps ran, non-zero
# otherwise; the program's own exit status is not passed on.
#
# Isolation: everything runs in a PID namespace of its own when unshare
# allows it (root does). Orca's launcher looks for other processes named
# "orca" of the same user - "--replace" kills them, and without it Orca
# refuses to start - so outside a namespace the harness leaves out
# --replace and stops if another Orca is running. Leaving the namespace
# ends whatever is still in it.

set -u

step_delay=${LISTEN_STEP_DELAY:-1.5}
settle=${LISTEN_SETTLE:-3}
tail_wait=${LISTEN_TAIL:-3}
total_timeout=${LISTEN_TIMEOUT:-180}
keep=${LISTEN_KEEP:-0}

log() { printf '%s listen: %s\n' "$(date +%T.%3N)" "$*" >&2; }
now_ts() { date +%H:%M:%S.%6N; }
# A pause that a signal can cut short (bash runs traps only between
# commands, so a plain long sleep would delay the cleanup).
nap() { sleep "$1" & wait $!; }

pid_alive() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }

# stop_pid PID SECONDS: TERM, wait, then KILL.
stop_pid() {
    local pid=$1 limit=${2:-5} i=0
    pid_alive "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null
    while pid_alive "$pid" && [ "$i" -lt $((limit * 10)) ]; do
        sleep 0.1; i=$((i + 1))
    done
    pid_alive "$pid" && kill -KILL "$pid" 2>/dev/null
    return 0
}

# wait_for SECONDS CMD...: poll CMD until it succeeds or time runs out.
wait_for() {
    local limit=$1 i=0; shift
    while ! "$@" >/dev/null 2>&1; do
        i=$((i + 1))
        [ "$i" -ge $((limit * 10)) ] && return 1
        sleep 0.1
    done
    return 0
}

# Every process of a run carries LISTEN_RUN_ID in its environment, so
# cleanup finds exactly ours, daemons that detach themselves included
# (speech-dispatcher, the accessibility bus), and nothing else.
our_pids() {
    # No pipeline here: its other processes would carry the mark too and
    # be found. Only the scanning grep runs, and without the mark.
    local list f pid
    list=$(env -u LISTEN_RUN_ID grep -lzx "LISTEN_RUN_ID=$LISTEN_RUN_ID" /proc/[0-9]*/environ 2>/dev/null)
    for f in $list; do
        pid=${f#/proc/}; pid=${pid%/environ}
        case $pid in "$$"|"$BASHPID"|1|"${1:-none}") continue ;; esac
        echo "$pid"
    done
}

# stop_ours EXCEPT_PID: TERM each leftover by its id, then KILL the rest.
stop_ours() {
    local except=${1:-none} pids p
    pids=$(our_pids "$except")
    [ -z "$pids" ] && return 0
    log "stopping leftovers: $(ps -o pid=,comm= -p "$(echo $pids | tr ' ' ,)" | tr -s ' \n' ' ')"
    for p in $pids; do kill -TERM "$p" 2>/dev/null; done
    for _ in $(seq 30); do
        pids=$(our_pids "$except")
        [ -z "$pids" ] && return 0
        sleep 0.1
    done
    for p in $pids; do kill -KILL "$p" 2>/dev/null; done
}

find_libexec() {
    local d
    for d in /usr/libexec /usr/lib/at-spi2-core /usr/lib/at-spi2 /usr/local/libexec; do
        [ -x "$d/$1" ] && { echo "$d/$1"; return 0; }
    done
    command -v "$1"
}

##############################################################################
# Inside the D-Bus session: accessibility bus, speech, openbox, Orca, the
# program, the steps; then an orderly stop.
##############################################################################
inner_main() {
    local steps_file=$1; shift
    [ "${1:-}" = "--" ] && shift
    local RUN=$LISTEN_RUN_DIR
    local timeline=$RUN/steps.tsv
    echo "$$" >"$RUN/inner.pid"
    prog_pid= orca_pid= wm_pid= bus_pid=

    inner_cleanup() {
        local rc=$?
        trap - EXIT INT TERM
        # Orca first, while the program still answers: an Orca that asks a
        # vanished application about its objects waits out D-Bus timeouts.
        if pid_alive "$orca_pid"; then
            log "stopping Orca"
            kill -TERM "$orca_pid"
            # A plain Orca (LISTEN_ORCA_BUFFERED=1) has no wake-up timer: a
            # key press reaches it through the program's toolkit; a dead key
            # is one that Orca does not echo by default.
            local i
            for i in $(seq 20); do
                wait_for 1 eval '! pid_alive "$orca_pid"' && break
                if [ "${LISTEN_ORCA_BUFFERED:-0}" = 1 ] && pid_alive "$prog_pid"; then
                    xdotool key dead_grave 2>/dev/null
                fi
            done
            if pid_alive "$orca_pid"; then
                # Orca enables Python's faulthandler on its debug file, so
                # SIGABRT leaves the stacks of a hung Orca in OUT.log.full.
                log "Orca did not stop on TERM; see the stacks at the end of OUT.log.full"
                kill -ABRT "$orca_pid"; sleep 1
                stop_pid "$orca_pid" 1
            fi
        fi
        stop_pid "$prog_pid" 5
        stop_pid "$wm_pid" 3
        stop_pid "$bus_pid" 3
        exit "$rc"
    }
    trap inner_cleanup EXIT
    trap 'log "stopping on request"; exit 130' INT TERM

    # The accessibility bus, started here rather than by activation so that
    # it belongs to this run.
    local launcher
    launcher=$(find_libexec at-spi-bus-launcher) || { log "no at-spi-bus-launcher"; exit 1; }
    "$launcher" --launch-immediately >>"$RUN/session.log" 2>&1 &
    bus_pid=$!
    a11y_address() {
        gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
            --method org.a11y.Bus.GetAddress
    }
    wait_for 15 a11y_address || { log "org.a11y.Bus did not come up"; exit 1; }
    local a11y_bus
    a11y_bus=$(a11y_address | sed -n "s/^('\(.*\)',)$/\1/p")

    # Tell toolkits that assistive technology is wanted.
    gsettings set org.gnome.desktop.interface toolkit-accessibility true \
        >>"$RUN/session.log" 2>&1 || true
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.freedesktop.DBus.Properties.Set \
        org.a11y.Status IsEnabled '<true>' >>"$RUN/session.log" 2>&1 || true

    # at-spi2-registryd is activated on the accessibility bus; make sure it
    # answers before Orca needs it.
    registry_children() {
        gdbus call --address "$a11y_bus" --dest org.a11y.atspi.Registry \
            --object-path /org/a11y/atspi/accessible/root \
            --method org.a11y.atspi.Accessible.GetChildren
    }
    wait_for 15 registry_children || { log "at-spi2-registryd did not answer"; exit 1; }

    if [ "${LISTEN_MONITOR:-0}" = 1 ]; then
        dbus-monitor --address "$a11y_bus" >"$RUN/a11y-bus.log" 2>&1 &
    fi

    openbox --sm-disable >>"$RUN/session.log" 2>&1 &
    wm_pid=$!
    wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
    wait_for 10 wm_up || log "openbox did not announce itself (going on)"

    # speech-dispatcher hangs every utterance when it has no sound device;
    # a private configuration sends espeak-ng's audio to ALSA's null device.
    mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
    printf '%s\n' 'pcm.!default { type null }' 'ctl.!default { type hw card 0 }' \
        >"$HOME/.asoundrc"
    printf '%s\n' 'LogLevel 3' 'LogDir "default"' 'AudioOutputMethod "alsa"' \
        'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"' \
        'DefaultModule espeak-ng' >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
    if ! timeout 20 spd-say -w "ready" >>"$RUN/session.log" 2>&1; then
        log "speech-dispatcher does not answer; Orca would hang on speech"
        exit 1
    fi

    local replace=--replace
    if [ "${LISTEN_IN_NS:-0}" != 1 ]; then
        replace=
        if pgrep -u "$(id -u)" -x orca >/dev/null; then
            log "another Orca of this user is running; Orca would refuse to start"
            exit 1
        fi
    fi
    # Orca writes its debug file through a block buffer, so whatever it
    # logged last is lost if it ever has to be killed, and it reacts to
    # SIGTERM only when some event wakes it. Unless LISTEN_ORCA_BUFFERED=1,
    # Orca's own launcher is run with that one file line-buffered and a
    # no-op timer; nothing else about Orca changes.
    local orca_bin
    orca_bin=$(command -v orca)
    if [ "${LISTEN_ORCA_BUFFERED:-0}" = 1 ]; then
        orca $replace --debug-file="$RUN/orca-debug.out" >>"$RUN/session.log" 2>&1 &
    else
        /usr/bin/env python3 - $replace --debug-file="$RUN/orca-debug.out" \
            >>"$RUN/session.log" 2>&1 <<PY &
import builtins, runpy, sys
_open = builtins.open
def _open_debug(file, mode='r', buffering=-1, *args, **kwargs):
    if file == "$RUN/orca-debug.out" and 'w' in mode:
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)
builtins.open = _open_debug
# Python runs a signal handler only while it executes Python code; with an
# idle main loop Orca would never see SIGTERM. A do-nothing timer wakes it.
from gi.repository import GLib
GLib.timeout_add(300, lambda: True)
sys.argv[0] = "$orca_bin"
runpy.run_path("$orca_bin", run_name="__main__")
PY
    fi
    orca_pid=$!
    export LISTEN_ORCA_PID=$orca_pid
    # Orca is ready once its own application is listed by the registry.
    orca_registered() { registry_children | grep -q ':'; }
    wait_for 20 orca_registered || log "Orca did not register (going on)"
    nap 3
    pid_alive "$orca_pid" || { log "Orca exited early (see OUT.log.session)"; exit 1; }

    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$@" >"$RUN/program.log" 2>&1 &
    prog_pid=$!
    export LISTEN_PROGRAM_PID=$prog_pid
    printf '%s\tmark\tprogram started: %s\n' "$(now_ts)" "$*" >>"$timeline"

    prog_window() {
        pid_alive "$prog_pid" || return 0
        xdotool search --onlyvisible --pid "$prog_pid" | grep -q .
    }
    wait_for 20 prog_window || log "the program showed no window (going on)"
    pid_alive "$prog_pid" || { log "the program exited at once (see OUT.log.program)"; exit 1; }
    nap "$settle"

    local orca_key=${LISTEN_ORCA_KEY:-Insert}
    local deadline=$(( $(date +%s) + total_timeout - 30 ))
    run_step() {
        local line=$1 word rest
        word=${line%%[[:space:]]*}
        rest=${line#"$word"}; rest=${rest#"${rest%%[![:space:]]*}"}
        printf '%s\tstep\t%s\n' "$(now_ts)" "$line" >>"$timeline"
        case $word in
            sleep) nap "$rest" ;;
            mark) ;;
            wait-window)
                wait_for 15 xdotool search --onlyvisible --name "$rest" \
                    || log "no window matching '$rest'" ;;
            orca)
                # Hold the modifier across the key, as a person does.
                xdotool keydown "$orca_key"; sleep 0.15
                eval "xdotool key $rest"; sleep 0.15
                xdotool keyup "$orca_key"
                nap "$step_delay" ;;
            '!'*)
                bash -c "${line#!}" >>"$RUN/session.log" 2>&1 || log "command failed: $line"
                nap "$step_delay" ;;
            *)
                eval "xdotool $line" >>"$RUN/session.log" 2>&1 || log "step failed: $line"
                nap "$step_delay" ;;
        esac
    }
    if [ -n "$steps_file" ]; then
        local line
        while IFS= read -r line || [ -n "$line" ]; do
            line=${line#"${line%%[![:space:]]*}"}
            case $line in ''|'#'*) continue ;; esac
            if [ "$(date +%s)" -ge "$deadline" ]; then
                log "time limit near: the remaining steps are skipped"; exit 124
            fi
            pid_alive "$prog_pid" || { log "the program exited before: $line"; exit 1; }
            run_step "$line"
        done <"$steps_file"
    fi
    nap "$tail_wait"
    printf '%s\tmark\tstopping\n' "$(now_ts)" >>"$timeline"
    exit 0
}

##############################################################################
# In the namespace (or, without one, right under the caller): the X server,
# the D-Bus session, the time limit, and a sweep of what is left.
##############################################################################
ns_main() {
    RUN=$LISTEN_RUN_DIR xvfb_pid= session_pid=
    ns_cleanup() {
        local rc=$?
        trap - EXIT INT TERM
        stop_ours "$xvfb_pid"
        stop_pid "$xvfb_pid" 3
        exit "$rc"
    }
    trap ns_cleanup EXIT
    trap 'log "stopping on request"; stop_session; exit 130' INT TERM
    stop_session() {
        local inner
        inner=$(cat "$RUN/inner.pid" 2>/dev/null)
        if pid_alive "$inner"; then
            kill -TERM "$inner" 2>/dev/null
            for _ in $(seq 300); do
                pid_alive "$session_pid" || break
                sleep 0.1
            done
        fi
    }

    # A free display number: the first from 90 up that no lock file claims;
    # if another run takes it at the same moment, Xvfb fails and we go on.
    export XAUTHORITY=$RUN/Xauthority
    : >"$XAUTHORITY"
    local cookie n=90
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    x_up() { xprop -root >/dev/null; }
    while :; do
        if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
            n=$((n + 1)); [ "$n" -gt 400 ] && { log "no free display"; exit 1; }
            continue
        fi
        export DISPLAY=":$n"
        xauth -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" 2>>"$RUN/session.log"
        Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp -auth "$XAUTHORITY" \
            -noreset >>"$RUN/session.log" 2>&1 &
        xvfb_pid=$!
        # An Xvfb that lost the race for this number exits at once.
        x_up_or_gone() { ! pid_alive "$xvfb_pid" || x_up; }
        wait_for 10 x_up_or_gone
        pid_alive "$xvfb_pid" && x_up && break
        stop_pid "$xvfb_pid" 2; xvfb_pid=
        n=$((n + 1)); [ "$n" -gt 400 ] && { log "Xvfb would not start"; exit 1; }
    done
    log "display $DISPLAY"

    dbus-run-session -- bash "$0" --inner "$@" &
    session_pid=$!
    local deadline=$(( $(date +%s) + total_timeout ))
    while pid_alive "$session_pid"; do
        if [ "$(date +%s)" -ge "$deadline" ]; then
            log "time limit of ${total_timeout}s reached"
            stop_session
            exit 124
        fi
        nap 0.3
    done
    wait "$session_pid"
}

##############################################################################
# Caller's side: arguments, the private environment, the results.
##############################################################################
outer_main() {
    local OPTIND opt
    while getopts "d:s:e:t:kmh" opt; do
        case $opt in
            d) step_delay=$OPTARG ;;
            s) settle=$OPTARG ;;
            e) tail_wait=$OPTARG ;;
            t) total_timeout=$OPTARG ;;
            k) keep=1 ;;
            m) export LISTEN_MONITOR=1 ;;
            *) usage ;;
        esac
    done
    shift $((OPTIND - 1))

    [ $# -ge 2 ] || { log "OUT.log and -- PROGRAM are needed"; usage; }
    out=$1; shift
    local steps=
    if [ "$1" != "--" ]; then steps=$1; shift; fi
    [ "${1:-}" = "--" ] || usage
    shift
    [ $# -ge 1 ] || usage

    local tool
    for tool in Xvfb xauth dbus-run-session dbus-monitor openbox orca xdotool \
                xprop gdbus gsettings spd-say speech-dispatcher timeout; do
        command -v "$tool" >/dev/null || { log "$tool is missing"; exit 1; }
    done

    command -v "$1" >/dev/null || { log "cannot run $1"; exit 1; }

    RUN=$(mktemp -d "${TMPDIR:-/tmp}/listen.XXXXXX") || exit 1
    if [ "$steps" = "-" ]; then
        cat >"$RUN/steps.txt"; steps=$RUN/steps.txt
    elif [ -n "$steps" ]; then
        [ -r "$steps" ] || { log "cannot read $steps"; rm -rf "$RUN"; exit 1; }
        cp "$steps" "$RUN/steps.txt"; steps=$RUN/steps.txt
    fi
    # A program given by a relative path must keep working once HOME and
    # the working folder change.
    if [ "${1#/}" = "$1" ] && [ "${1#*/}" != "$1" ] && [ -x "$1" ]; then
        set -- "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" "${@:2}"
    fi
    case $out in /*) ;; *) out=$PWD/$out ;; esac
    # The log and its companions are removed first: never a device such as
    # /dev/null, which would be replaced by a file.
    local file
    for file in "$out" "$out.full" "$out.timeline" "$out.program" "$out.session" "$out.bus"; do
        if [ -e "$file" ] && [ ! -f "$file" ]; then
            log "$file is not a plain file: give the log a file's name"
            rm -rf "$RUN"
            exit 1
        fi
    done
    rm -f "$out" "$out.full" "$out.timeline" "$out.program" "$out.session" "$out.bus"

    export LISTEN_RUN_ID="listen-$$-$RANDOM$RANDOM"
    export LISTEN_RUN_DIR=$RUN
    export LISTEN_STEP_DELAY=$step_delay LISTEN_SETTLE=$settle LISTEN_TAIL=$tail_wait
    export LISTEN_TIMEOUT=$total_timeout

    trap outer_finish EXIT
    trap 'exit 130' INT TERM

    # A private home and runtime folder: no user settings (Orca's, speech
    # dispatcher's, dconf's) come in, nothing goes out.
    mkdir -p "$RUN/home" "$RUN/runtime" "$RUN/tmp"
    chmod 700 "$RUN/runtime"
    export HOME=$RUN/home
    export XDG_RUNTIME_DIR=$RUN/runtime
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
    export XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state
    export TMPDIR=$RUN/tmp
    unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY DISPLAY \
          XDG_SESSION_TYPE XDG_CURRENT_DESKTOP SESSION_MANAGER NO_AT_BRIDGE \
          GTK_MODULES QT_QPA_PLATFORM QT_ACCESSIBILITY SPEECHD_ADDRESS
    # Orca is a Python program for the system interpreter; keep a
    # developer's own Python setup out of its way.
    unset PYTHONPATH PYTHONHOME VIRTUAL_ENV
    export PATH="/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin:$PATH"

    if unshare --pid --fork --mount-proc true 2>/dev/null; then
        export LISTEN_IN_NS=1
        # The outer timeout is a last resort; the namespace's own limit
        # stops things in order first.
        timeout -k 5 $((total_timeout + 60)) \
            unshare --pid --fork --mount-proc --kill-child bash "$0" --ns "$steps" -- "$@"
    else
        export LISTEN_IN_NS=0
        log "no PID namespace available; running without one"
        bash "$0" --ns "$steps" -- "$@"
    fi
}

outer_finish() {
    local rc=$?
    trap - EXIT INT TERM
    stop_ours
    if [ -f "$RUN/orca-debug.out" ]; then
        cp "$RUN/orca-debug.out" "$out.full"
        # A speech line is "TIME - SPEECH OUTPUT: 'text'" followed by an
        # optional " voice=NAME" and the voice settings in braces (or a
        # list of them, as flat review prints).
        local strip="s/^([0-9:.]+) - (SPEECH OUTPUT: '.*')( voice=[a-z]+)? ?\\[?\\{.*$/\\1 - \\2\\3/"
        # A text of several lines goes on in lines of its own up to the
        # voice settings: they are joined to it, " / " for each break.
        speech() {
            awk '/^[0-9:.]+ - SPEECH OUTPUT: / { line = $0; while (line !~ /\{/ && (getline more) > 0) {
                     sub(/^ +/, "", more); line = line " / " more }; print line }' "$RUN/orca-debug.out"
        }
        speech | sed -E "$strip; s/^[0-9:.]+ - //" >"$out"
        {
            speech | sed -E "$strip; s/^([0-9:.]+) - /\\1\\tsay\\t/"
            cat "$RUN/steps.tsv" 2>/dev/null
        } | sort -s -k1,1 >"$out.timeline"
    else
        log "Orca wrote no debug file"
        : >"$out"
        [ "$rc" = 0 ] && rc=1
    fi
    cp "$RUN/program.log" "$out.program" 2>/dev/null || : >"$out.program"
    cp "$RUN/session.log" "$out.session" 2>/dev/null || : >"$out.session"
    [ -f "$RUN/a11y-bus.log" ] && cp "$RUN/a11y-bus.log" "$out.bus"
    if [ "$keep" = 1 ]; then
        log "run folder kept: $RUN"
    else
        rm -rf "$RUN"
    fi
    log "$(wc -l <"$out") speech lines in $out (exit $rc)"
    exit "$rc"
}

usage() {
    sed -n '2,/^$/s/^# \{0,1\}//p' "$0" >&2
    exit 2
}

# One line, so that bash has read all of it before running: a running
# copy is not disturbed when this file is replaced.
case "${1:-}" in --ns) shift; ns_main "$@"; exit $? ;; --inner) shift; inner_main "$@"; exit $? ;; *) outer_main "$@"; exit $? ;; esac
