# shellcheck shell=bash
# Helpers for tests that drive a real program on a private X server (Xvfb + openbox).
# Source it, call x_start, then launch and poke the program. Every wait is bounded,
# and every X client call runs under `timeout`, so a wedged server cannot hang a test.
#
# Wait helpers print a message on stderr and return 1 on timeout; only x_start and
# fail exit the script. All helpers are safe under `set -euo pipefail`.
#
# Tunables (environment):
#   X_SETTLE       seconds to let the program react after input (default 0.3)
#   X_CMD_TIMEOUT  upper bound for a single X client call, seconds (default 10)
#   X_DISPLAY_FIRST first display number to try (default 90)
#   X_KEEP_TMP=1   keep the temp dir (logs, wm config) after exit

if [ -n "${_X_LIB_LOADED:-}" ]; then
    return 0
fi
_X_LIB_LOADED=1

X_TMP=""
X_XVFB_PID=""
X_WM_PID=""
X_WATCHDOG_PID=""
X_DISPLAY_NUM=""
X_LAUNCH_SEQ=0
X_APP_PIDS=()
# Set by x_launch for the caller.
# shellcheck disable=SC2034
APP_PID=""
# shellcheck disable=SC2034
APP_LOG=""
# Set by x_pixels for the caller.
# shellcheck disable=SC2034
X_PIX=()

# ---------------------------------------------------------------------------
# internals

_x_err() { printf 'xlib: %s\n' "$*" >&2; }

# Bound one X client call; -k because a stuck client may ignore TERM.
_x_t() { timeout -k 2 "${X_CMD_TIMEOUT:-10}" "$@"; }

_x_settle() { sleep "${X_SETTLE:-0.3}"; }

# Deadline in ms for a timeout in (possibly fractional) seconds.
_x_deadline() {
    local ms
    ms="$(awk -v s="$1" 'BEGIN { if (s + 0 != s || s < 0) exit 1; printf "%d", s * 1000 }')" || {
        _x_err "bad timeout '$1'"
        ms=10000
    }
    printf '%s\n' "$(( $(now_ms) + ms ))"
}

_x_expired() { [ "$(now_ms)" -ge "$1" ]; }

# kill -0 succeeds on zombies, so check the state too.
_x_alive() {
    local pid="$1" state=""
    kill -0 "$pid" 2>/dev/null || return 1
    if [ -r "/proc/$pid/stat" ]; then
        state="$(sed -e 's/^.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f1)" || true
        [ "$state" != "Z" ] || return 1
    fi
    return 0
}

# TERM, then KILL whatever is still around after ~2 s.
_x_kill_pids() {
    local pid i any
    for pid in "$@"; do
        [ -n "$pid" ] || continue
        kill -TERM "$pid" 2>/dev/null || true
    done
    for ((i = 0; i < 20; i++)); do
        any=0
        for pid in "$@"; do
            if [ -n "$pid" ] && _x_alive "$pid"; then any=1; fi
        done
        [ "$any" -eq 1 ] || break
        sleep 0.1
    done
    for pid in "$@"; do
        [ -n "$pid" ] || continue
        kill -KILL "$pid" 2>/dev/null || true
    done
    # Reap our own children quietly; others are not ours to wait for.
    for pid in "$@"; do
        [ -n "$pid" ] || continue
        wait "$pid" 2>/dev/null || true
    done
}

_x_record_pid() { printf '%s\n' "$@" >>"$X_TMP/pids"; }

_x_cleanup() {
    local rc=$?
    trap - EXIT HUP INT TERM
    if [ -n "$X_WATCHDOG_PID" ]; then
        kill -KILL "$X_WATCHDOG_PID" 2>/dev/null || true
        wait "$X_WATCHDOG_PID" 2>/dev/null || true
    fi
    if [ "$rc" -ne 0 ] && [ -n "$X_TMP" ]; then
        local f
        for f in "$X_TMP"/app*.log; do
            [ -s "$f" ] || continue
            printf -- '--- last lines of %s ---\n' "${f##*/}" >&2
            tail -n 30 "$f" >&2 || true
        done
    fi
    _x_kill_pids "${X_APP_PIDS[@]}"
    _x_kill_pids "$X_WM_PID"
    # Xvfb removes its lock and socket on TERM; give it the chance.
    _x_kill_pids "$X_XVFB_PID"
    if [ -n "$X_TMP" ] && [ "${X_KEEP_TMP:-0}" != 1 ]; then
        rm -rf "$X_TMP"
    elif [ -n "$X_TMP" ]; then
        _x_err "kept $X_TMP"
    fi
    exit "$rc"
}

# If the test shell is SIGKILLed (e.g. a ctest timeout) the EXIT trap never runs,
# so a detached watcher tears the server down instead.
_x_start_watchdog() {
    local parent=$$ tmp="$X_TMP"
    (
        trap '' HUP INT
        while kill -0 "$parent" 2>/dev/null; do sleep 1; done
        if [ -r "$tmp/pids" ]; then
            # Newest first: apps, then the wm, then the server.
            tac "$tmp/pids" | while read -r p; do kill -TERM "$p" 2>/dev/null || true; done
            sleep 1
            tac "$tmp/pids" | while read -r p; do kill -KILL "$p" 2>/dev/null || true; done
        fi
        [ "${X_KEEP_TMP:-0}" = 1 ] || rm -rf "$tmp"
    ) </dev/null >/dev/null 2>&1 &
    X_WATCHDOG_PID=$!
}

# Waits for Xvfb on display $1 (pid $2); 0 = it is ours and answering,
# 1 = it died (usually lost a race for the number), 2 = timed out.
_x_wait_server() {
    local n="$1" pid="$2" i owner
    for ((i = 0; i < 100; i++)); do
        _x_alive "$pid" || return 1
        if timeout -k 1 2 xdpyinfo -display ":$n" >/dev/null 2>&1; then
            owner="$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null || true)"
            [ "$owner" = "$pid" ] && return 0
            return 1
        fi
        sleep 0.1
    done
    return 2
}

_x_write_wm_config() {
    # No key bindings, so keystrokes always reach the program under test;
    # click-to-focus and new windows get focus.
    cat >"$1" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus>
    <focusNew>yes</focusNew>
    <followMouse>no</followMouse>
    <focusLast>yes</focusLast>
    <underMouse>no</underMouse>
    <raiseOnFocus>no</raiseOnFocus>
  </focus>
  <placement>
    <policy>Smart</policy>
    <center>yes</center>
    <monitor>Primary</monitor>
  </placement>
  <theme>
    <name>Clearlooks</name>
    <titleLayout>LC</titleLayout>
    <keepBorder>yes</keepBorder>
    <animateIconify>no</animateIconify>
  </theme>
  <desktops>
    <number>1</number>
    <firstdesk>1</firstdesk>
    <popupTime>0</popupTime>
  </desktops>
  <resize>
    <drawContents>yes</drawContents>
    <popupShow>Never</popupShow>
  </resize>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard>
    <chainQuitKey>C-g</chainQuitKey>
  </keyboard>
  <mouse>
    <dragThreshold>3</dragThreshold>
    <doubleClickTime>400</doubleClickTime>
    <screenEdgeWarpTime>0</screenEdgeWarpTime>
    <context name="Titlebar Top Right Bottom Left TLCorner TRCorner BRCorner BLCorner">
      <mousebind button="Left" action="Press">
        <action name="Focus"/><action name="Raise"/>
      </mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Client">
      <mousebind button="Left" action="Press">
        <action name="Focus"/><action name="Raise"/>
      </mousebind>
    </context>
    <context name="Close">
      <mousebind button="Left" action="Press">
        <action name="Focus"/><action name="Raise"/>
      </mousebind>
      <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
    </context>
  </mouse>
  <applications/>
</openbox_config>
XML
}

# ---------------------------------------------------------------------------
# public

# fail MSG...: print "FAIL: MSG" on stderr and exit 1 (the EXIT trap cleans up).
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

# pass MSG...: print "PASS: MSG" on stdout.
pass() {
    printf 'PASS: %s\n' "$*"
}

# now_ms: milliseconds since the epoch; SECONDS is too coarse for short deadlines.
now_ms() {
    if [ -n "${EPOCHREALTIME:-}" ]; then
        local t="${EPOCHREALTIME/,/.}"
        printf '%s\n' "$(( ${t%.*} * 1000 + 10#$(printf '%.3s' "${t#*.}") ))"
    else
        date +%s%3N
    fi
}

# x_require CMD...: fail, naming them, if any of the commands (or executable
# paths) is missing. Tests install nothing: tools/setup.sh --test does.
x_require() {
    local c missing=()
    for c in "$@"; do
        command -v "$c" >/dev/null 2>&1 || missing+=("$c")
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        fail "missing tools: ${missing[*]} (run tools/setup.sh --test)"
    fi
}

# x_start: start Xvfb on a free display plus openbox, export DISPLAY, install cleanup trap.
x_start() {
    [ -z "$X_TMP" ] || fail "x_start called twice"
    x_require Xvfb xdpyinfo xprop xwininfo xdotool openbox timeout

    X_TMP="$(mktemp -d "${TMPDIR:-/tmp}/xlib.XXXXXX")" || fail "mktemp failed"
    : >"$X_TMP/pids"
    trap _x_cleanup EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
    _x_start_watchdog

    local first="${X_DISPLAY_FIRST:-90}" n deaths=0 r
    for ((n = first; n < first + 100; n++)); do
        if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
            continue
        fi
        # -noreset: otherwise the server regenerates whenever its last client
        # (our xdpyinfo probe) disconnects, racing the wm's connect.
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset \
            </dev/null >"$X_TMP/xvfb.log" 2>&1 &
        X_XVFB_PID=$!
        _x_record_pid "$X_XVFB_PID"
        r=0
        _x_wait_server "$n" "$X_XVFB_PID" || r=$?
        if [ "$r" -eq 0 ]; then
            X_DISPLAY_NUM="$n"
            break
        fi
        _x_kill_pids "$X_XVFB_PID"
        X_XVFB_PID=""
        if [ "$r" -eq 2 ]; then
            cat "$X_TMP/xvfb.log" >&2 || true
            fail "Xvfb :$n did not answer within 10 s"
        fi
        # Another test grabbed the same number between our check and its start.
        deaths=$((deaths + 1))
        if [ "$deaths" -ge 5 ]; then
            cat "$X_TMP/xvfb.log" >&2 || true
            fail "Xvfb keeps failing to start"
        fi
    done
    [ -n "$X_DISPLAY_NUM" ] || fail "no free X display number in $first..$((first + 99))"

    export DISPLAY=":$X_DISPLAY_NUM"
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
    # Qt warns without one; keep it private to this run.
    if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "${XDG_RUNTIME_DIR:-/nonexistent}" ]; then
        mkdir -p "$X_TMP/runtime" && chmod 700 "$X_TMP/runtime"
        export XDG_RUNTIME_DIR="$X_TMP/runtime"
    fi

    _x_write_wm_config "$X_TMP/rc.xml"
    openbox --sm-disable --config-file "$X_TMP/rc.xml" \
        </dev/null >"$X_TMP/openbox.log" 2>&1 &
    X_WM_PID=$!
    _x_record_pid "$X_WM_PID"

    local i
    for ((i = 0; i < 100; i++)); do
        if ! _x_alive "$X_WM_PID"; then
            cat "$X_TMP/openbox.log" >&2 || true
            fail "openbox exited during start-up"
        fi
        if _x_t xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            return 0
        fi
        sleep 0.1
    done
    cat "$X_TMP/openbox.log" >&2 || true
    fail "openbox did not come up within 10 s"
}

# x_launch CMD [ARGS...]: run CMD in the background; sets APP_PID (CMD's own pid) and APP_LOG (stdout+stderr).
x_launch() {
    [ "$#" -gt 0 ] || { _x_err "x_launch: no command"; return 2; }
    [ -n "$X_TMP" ] || fail "x_launch before x_start"
    X_LAUNCH_SEQ=$((X_LAUNCH_SEQ + 1))
    local seq="$X_LAUNCH_SEQ"
    local log="$X_TMP/app$seq.log" pidf="$X_TMP/app$seq.pid"
    # A small keeper shell owns the program so its exit status lands in a file:
    # that way x_wait_exit works even from a $(...) subshell.
    (
        "$@" </dev/null >"$log" 2>&1 &
        p=$!
        printf '%s\n' "$p" >"$pidf.tmp" && mv -f "$pidf.tmp" "$pidf"
        st=0
        wait "$p" || st=$?
        printf '%s\n' "$st" >"$X_TMP/exit.$p.tmp" && mv -f "$X_TMP/exit.$p.tmp" "$X_TMP/exit.$p"
    ) </dev/null >/dev/null 2>&1 &
    local keeper=$! i
    for ((i = 0; i < 100; i++)); do
        [ -s "$pidf" ] && break
        sleep 0.05
    done
    [ -s "$pidf" ] || { _x_err "x_launch: could not start $1"; return 1; }
    APP_PID="$(cat "$pidf")"
    # shellcheck disable=SC2034
    APP_LOG="$log"
    X_APP_PIDS+=("$APP_PID" "$keeper")
    _x_record_pid "$keeper" "$APP_PID"
}

# x_adopt PID...: tear these down at exit like what x_launch started; for
# daemons that something started on the test's behalf, out of its reach.
x_adopt() {
    [ -n "$X_TMP" ] || fail "x_adopt before x_start"
    X_APP_PIDS+=("$@")
    _x_record_pid "$@"
}

# x_wait_window NAME [TIMEOUT=10]: wait for visible windows titled exactly NAME; print their ids (decimal), newest last.
x_wait_window() {
    local name="$1" timeout="${2:-10}"
    # xdotool matches a case-insensitive regex, so quote it and re-check exactly.
    local re
    re="$(printf '%s' "$name" | sed -e 's/[][\.*^$+?(){}|/]/\\&/g')"
    local deadline ids id found
    deadline="$(_x_deadline "$timeout")"
    while :; do
        found=()
        ids="$(_x_t xdotool search --onlyvisible --name "^${re}\$" 2>/dev/null || true)"
        for id in $ids; do
            if [ "$(_x_t xdotool getwindowname "$id" 2>/dev/null || true)" = "$name" ]; then
                found+=("$id")
            fi
        done
        if [ "${#found[@]}" -gt 0 ]; then
            # Within one client, X ids grow with creation order.
            printf '%s\n' "${found[@]}" | sort -n -u
            return 0
        fi
        if _x_expired "$deadline"; then
            _x_err "x_wait_window: no visible window titled '$name' after ${timeout}s"
            return 1
        fi
        sleep 0.1
    done
}

# x_wait_gone WID [TIMEOUT=10]: wait until window WID is destroyed or unmapped.
x_wait_gone() {
    local wid="$1" timeout="${2:-10}" info
    local deadline
    deadline="$(_x_deadline "$timeout")"
    while :; do
        if ! info="$(_x_t xwininfo -id "$wid" 2>/dev/null)"; then
            return 0
        fi
        if ! printf '%s\n' "$info" | grep -q 'Map State: IsViewable'; then
            return 0
        fi
        if _x_expired "$deadline"; then
            _x_err "x_wait_gone: window $wid still viewable after ${timeout}s"
            return 1
        fi
        sleep 0.1
    done
}

# x_client_geometry WID: print "X Y W H" of WID's client area in root coordinates.
x_client_geometry() {
    local wid="$1" info out
    info="$(_x_t xwininfo -id "$wid" 2>/dev/null)" || {
        _x_err "x_client_geometry: no such window $wid"
        return 1
    }
    out="$(printf '%s\n' "$info" | awk -F: '
        /Absolute upper-left X/ { x = $2 + 0 }
        /Absolute upper-left Y/ { y = $2 + 0 }
        /^ *Width:/             { w = $2 + 0 }
        /^ *Height:/            { h = $2 + 0 }
        END { if (w > 0 && h > 0) print x, y, w, h }')"
    [ -n "$out" ] || { _x_err "x_client_geometry: cannot parse xwininfo for $wid"; return 1; }
    printf '%s\n' "$out"
}

# x_activate WID: raise and focus WID through the wm (falls back to a plain focus), then settle.
x_activate() {
    local wid="$1" focus
    if ! _x_t xdotool windowactivate --sync "$wid" >/dev/null 2>&1; then
        _x_t xdotool windowraise "$wid" >/dev/null 2>&1 || true
        _x_t xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || {
            _x_err "x_activate: could not focus window $wid"
            return 1
        }
    fi
    _x_settle
    # Without -f xdotool walks up from a focused child to its top-level.
    focus="$(_x_t xdotool getwindowfocus 2>/dev/null || true)"
    if [ "$focus" != "$((wid))" ]; then
        _x_err "x_activate: focus is on ${focus:-nothing}, not $wid"
        return 1
    fi
}

# x_key KEY...: type keys (xdotool names, e.g. Return ctrl+q Tab) into the focused window via XTEST, then settle.
x_key() {
    [ "$#" -gt 0 ] || return 0
    _x_t xdotool key --delay 50 "$@" || { _x_err "x_key: xdotool failed for: $*"; return 1; }
    _x_settle
}

# x_click X Y: move the pointer to root coordinates X Y, click button 1, then settle.
x_click() {
    local x="$1" y="$2" cur
    # --sync waits for the pointer to move, which never happens if it is already there.
    cur="$(_x_t xdotool getmouselocation 2>/dev/null | sed -n 's/^x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/p' || true)"
    if [ "$cur" = "$x $y" ]; then
        _x_t xdotool click 1 || { _x_err "x_click: click failed"; return 1; }
    else
        _x_t xdotool mousemove --sync "$x" "$y" click 1 || {
            _x_err "x_click: move/click to $x,$y failed"
            return 1
        }
    fi
    _x_settle
}

# x_shot FILE: save a screenshot of the whole root window to FILE as 8-bit RGB PNG.
x_shot() {
    local file="$1"
    # PNG24 keeps it RGB even when the screen is all grey, so pixel reads stay uniform.
    timeout -k 2 30 import -window root "PNG24:$file" || {
        _x_err "x_shot: import failed for $file"
        return 1
    }
}

# x_wait_exit PID [TIMEOUT=10]: wait for PID to exit; print its exit status (128+N if killed by signal N).
x_wait_exit() {
    local pid="$1" timeout="${2:-10}" st ours=0
    local deadline
    deadline="$(_x_deadline "$timeout")"
    if [ -n "$X_TMP" ] && printf '%s\n' "${X_APP_PIDS[@]}" | grep -qx -- "$pid"; then
        ours=1
    fi
    while :; do
        if [ "$ours" -eq 1 ]; then
            # The keeper shell from x_launch writes the status once it has reaped PID.
            if [ -s "$X_TMP/exit.$pid" ]; then
                cat "$X_TMP/exit.$pid"
                return 0
            fi
        elif ! _x_alive "$pid"; then
            st=0
            wait "$pid" 2>/dev/null || st=$?
            # 127: not a child of this shell, so the status cannot be known.
            [ "$st" -ne 127 ] || st=unknown
            printf '%s\n' "$st"
            return 0
        fi
        if _x_expired "$deadline"; then
            _x_err "x_wait_exit: pid $pid still running after ${timeout}s"
            return 1
        fi
        sleep 0.1
    done
}

# x_windows_of PID: print ids (decimal) of visible windows whose _NET_WM_PID is PID, one a line; empty if none.
x_windows_of() {
    local pid="$1"
    { _x_t xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true; } | sort -n -u
}

# x_close WID: ask the wm to close WID (_NET_CLOSE_WINDOW), as its close box does;
# unlike xdotool windowclose, which destroys the window behind the program's back.
x_close() {
    command -v wmctrl >/dev/null 2>&1 || { _x_err "x_close: wmctrl not found"; return 1; }
    _x_t wmctrl -i -c "$1" || { _x_err "x_close: wmctrl failed for $1"; return 1; }
    _x_settle
}

# x_pixels FILE X,Y...: set X_PIX to the colours at the points as RRGGBB
# (uppercase hex), read in one go; fails on a point outside the image.
x_pixels() {
    local file="$1" fmt="%w %h\n" p out w h x y
    shift
    X_PIX=()
    for p in "$@"; do fmt+="%[hex:p{$p}]\n"; done
    out="$(timeout -k 2 30 convert "$file" -alpha off -depth 8 -format "$fmt" info: 2>/dev/null)" || {
        _x_err "x_pixels: cannot read $file"
        return 1
    }
    read -r w h <<<"${out%%$'\n'*}"
    for p in "$@"; do
        x="${p%,*}" y="${p#*,}"
        if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ "$x" -ge "$w" ] || [ "$y" -ge "$h" ]; then
            _x_err "x_pixels: $p is outside the ${w}x${h} image"
            return 1
        fi
    done
    # Versions differ: 16-bit gives 12 digits, alpha adds 2, grey may give 2.
    mapfile -t X_PIX < <(printf '%s\n' "$out" | tail -n +2 |
        awk '{ h = toupper($0); sub(/^#/, "", h)
               if (length(h) == 8) h = substr(h, 1, 6)
               else if (length(h) >= 12) h = substr(h, 1, 2) substr(h, 5, 2) substr(h, 9, 2)
               else if (length(h) == 2) h = h h h
               print h }')
    [ "${#X_PIX[@]}" -eq "$#" ] || { _x_err "x_pixels: could not read $# pixels from $file"; return 1; }
}

# x_only_windows PID [ID...]: the visible windows of PID are exactly these, within 3 s
# (a window may still be mapping or unmapping); on a mismatch, lists both on stderr.
x_only_windows() {
    local pid="$1" have want deadline w
    shift
    want="$( [ "$#" -eq 0 ] || printf '%s\n' "$@" | sort -n -u | tr '\n' ' ')"
    deadline="$(_x_deadline 3)"
    while :; do
        have="$(x_windows_of "$pid" | tr '\n' ' ')"
        [ "$have" != "$want" ] || return 0
        _x_expired "$deadline" && break
        sleep 0.1
    done
    for w in $have $want; do
        _x_err "window $w: '$(_x_t xdotool getwindowname "$w" 2>/dev/null || true)'" \
            "$(_x_t xwininfo -id "$w" 2>/dev/null | grep 'Map State' || echo gone)"
    done
    _x_err "x_only_windows: pid $pid shows [${have% }], wanted [${want% }]"
    return 1
}
