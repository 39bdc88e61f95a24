# Checks shared by the real-window tests; sourced after xlib.sh.
# shellcheck shell=bash

# die MSG: fail, keeping this run's screenshots (and one of the screen now) for a look.
die() {
    X_KEEP_TMP=1
    if [ -n "$X_TMP" ]; then x_shot "$X_TMP/at-failure.png" 2>/dev/null || true; fi
    fail "$@"
}

# program_arg ARG: the test's one argument, the built program; sets app to its
# absolute path and progdir to the program folder, or fails with the usage.
program_arg() {
    if [ -z "${1:-}" ] || [ ! -x "$1" ]; then
        fail "usage: $0 /path/to/tolvaria (got '${1:-}')"
    fi
    app="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
    # shellcheck disable=SC2034 # read by the tests that copy the folder
    progdir="$(dirname "$app")"
}

# one_window NAME [TIMEOUT]: sets WID to the single visible window titled NAME.
one_window() {
    local ids n
    ids="$(x_wait_window "$1" "${2:-10}")" || die "no window titled '$1' appeared"
    n="$(printf '%s\n' "$ids" | wc -l)"
    [ "$n" -eq 1 ] || die "expected one '$1' window, found $n: ${ids//$'\n'/ }"
    WID="$ids"
}

# launch_title PROGRAM: start PROGRAM and wait for its title window, 312x206
# and the only window it shows; sets PID, TITLE, GX GY.
launch_title() {
    x_launch "$1" || die "could not start $1"
    PID="$APP_PID"
    one_window Velmora
    TITLE="$WID"
    expect_client "$TITLE" 312 206 "title window"
    x_only_windows "$PID" "$TITLE" || die "the title window is not the program's only window"
}

# expect_client WID W H WHAT: the client area of WID is W x H; sets GX GY.
expect_client() {
    local geo w h
    geo="$(x_client_geometry "$1")" || die "no geometry for the $4 ($1)"
    read -r GX GY w h <<<"$geo"
    if [ "$w" -ne "$2" ] || [ "$h" -ne "$3" ]; then
        die "$4 client area is ${w}x${h}, wanted ${2}x${3} (at $GX,$GY)"
    fi
    pass "$4 client area ${w}x${h} at $GX,$GY"
}

# undecorated WID: the wm drew no frame around WID, so its client area starts
# at the frame's corner and any frame extents are all zero.
undecorated() {
    local info extents
    info="$(timeout -k 2 10 xwininfo -id "$1" 2>/dev/null)" || return 1
    extents="$(timeout -k 2 10 xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null || true)"
    if ! grep -q 'Relative upper-left X: *0$' <<<"$info" ||
        ! grep -q 'Relative upper-left Y: *0$' <<<"$info"; then
        echo "$1 sits inside a frame: $(grep 'Relative' <<<"$info" | tr -s ' \n' ' ')" >&2
        return 1
    fi
    case "$extents" in
        *"= 0, 0, 0, 0"* | *"not found"* | "") ;;
        *) echo "$1 has $extents" >&2; return 1 ;;
    esac
}

# nonwhite FILE X Y W H: number of pixels in the rectangle that are not pure white.
nonwhite() {
    timeout -k 2 30 convert "$1" -alpha off -depth 8 -crop "${4}x${5}+${2}+${3}" +repage \
        -format %c histogram:info:- |
        awk '!/#FFFFFF/ { n += $1 + 0 } END { print n + 0 }'
}
