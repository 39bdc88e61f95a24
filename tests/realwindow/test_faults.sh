#!/usr/bin/env bash
# The built program on a real X server with one bad picture in its folder each
# time: missing, empty, cut short, not a picture, or a directory in its place.
# A bad title-window picture must stop the start at the "Tolvaria" error box with
# no window of the program shown; a bad about picture must bring the box over the
# title window, and a bad calculator face over nothing. Closing the box must end
# the program with a non-zero status.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/realwindow/xlib.sh
source "$here/xlib.sh"
# shellcheck source=tests/realwindow/checks.sh
source "$here/checks.sh"

program_arg "$@"

# file, fault, where it shows: at start, on the about button, on the enter button.
CASES=(
    "darbareh.bmp missing start"
    "vorod.bmp empty start"
    "khoroj.bmp directory start"
    "sher.bmp truncated start"
    "untitled.bmp truncated about"
    "namayesh.bmp text enter"
)

# fault_folder N FILE KIND: a copy of the program folder with FILE made bad; sets FOLDER.
fault_folder() {
    local file="$2" kind="$3" size
    FOLDER="$X_TMP/case$1"
    mkdir "$FOLDER"
    cp -a "$progdir/." "$FOLDER/"
    [ -f "$FOLDER/$file" ] || die "no $file in $progdir to spoil"
    case "$kind" in
        missing) rm -f "$FOLDER/$file" ;;
        empty) : >"$FOLDER/$file" ;;
        truncated)
            size="$(stat -c %s "$FOLDER/$file")"
            head -c $((size / 3)) "$progdir/$file" >"$FOLDER/$file"
            ;;
        text) printf 'This is not a picture.\n' >"$FOLDER/$file" ;;
        directory) rm -f "$FOLDER/$file" && mkdir "$FOLDER/$file" ;;
        *) die "unknown fault kind $kind" ;;
    esac
}

# await_box WHAT ALLOWED...: watch the program's windows until its "Tolvaria" box has
# been up for 0.7 s; any other window but ALLOWED fails, also one that only flashes up.
# Sets BOX.
await_box() {
    local what="$1" deadline settle="" w name ids st
    shift
    BOX=""
    deadline=$(( $(now_ms) + 10000 ))
    while :; do
        ids="$(x_windows_of "$PID")"
        for w in $ids; do
            printf '%s\n' "$@" | grep -qx "$w" && continue
            name="$(timeout -k 2 10 xdotool getwindowname "$w" 2>/dev/null || true)"
            if [ "$name" != Tolvaria ]; then
                die "$what: a '$name' window ($w) appeared"
            fi
            [ -z "$BOX" ] || [ "$BOX" = "$w" ] || die "$what: two 'Tolvaria' windows, $BOX and $w"
            if [ -z "$BOX" ]; then
                BOX="$w"
                settle=$(( $(now_ms) + 700 ))
            fi
        done
        if [ -n "$BOX" ] && [ "$(now_ms)" -ge "$settle" ]; then
            x_windows_of "$PID" | grep -qx "$BOX" || die "$what: the 'Tolvaria' box went away by itself"
            return 0
        fi
        if st="$(x_wait_exit "$PID" 0 2>/dev/null)"; then
            die "$what: the program ended with status $st without an error box"
        fi
        [ "$(now_ms)" -lt "$deadline" ] || die "$what: no 'Tolvaria' error box within 10 s"
        sleep 0.1
    done
}

# dismiss_box WHAT: Return on the box closes it and the program ends, not with 0.
dismiss_box() {
    local st
    x_shot "$X_TMP/box-$CASE_FILE.png" || die "screenshot failed"
    x_activate "$BOX" || die "could not focus the error box"
    x_key Return
    x_wait_gone "$BOX" 10 || die "$1: the error box is still open after Return"
    st="$(x_wait_exit "$PID" 10)" || die "$1: the program still runs after its error box was closed"
    [ "$st" != 0 ] || die "$1: the program ended with status 0 after a fatal error"
    STATUS="$st"
}

t0="$(now_ms)"
x_start

n=0
for c in "${CASES[@]}"; do
    n=$((n + 1))
    read -r CASE_FILE kind where <<<"$c"
    fault_folder "$n" "$CASE_FILE" "$kind"
    what="$CASE_FILE $kind"
    case "$where" in
        start)
            x_launch "$FOLDER/tolvaria"
            PID="$APP_PID"
            await_box "start with $what"
            x_only_windows "$PID" "$BOX" || die "start with $what: the box is not the only window"
            dismiss_box "start with $what"
            pass "start with $what: only the 'Tolvaria' box, then status $STATUS"
            ;;
        about)
            launch_title "$FOLDER/tolvaria"
            x_activate "$TITLE" || die "could not focus the title window"
            # The focus starts on the about button.
            x_key Return
            await_box "about window with $what" "$TITLE"
            x_only_windows "$PID" "$TITLE" "$BOX" ||
                die "about window with $what: the title window and the box are not all that is shown"
            dismiss_box "about window with $what"
            pass "about window with $what: the box over the title window, no about window, then status $STATUS"
            ;;
        enter)
            launch_title "$FOLDER/tolvaria"
            x_activate "$TITLE" || die "could not focus the title window"
            x_key Tab Return
            # The title window is unloaded before the calculator loads.
            await_box "calculator with $what" "$TITLE"
            x_only_windows "$PID" "$BOX" ||
                die "calculator with $what: the box is not the program's only window"
            dismiss_box "calculator with $what"
            pass "calculator with $what: only the 'Tolvaria' box, then status $STATUS"
            ;;
        *) die "unknown case $c" ;;
    esac
done

echo "took $(( $(now_ms) - t0 )) ms"
pass "bad pictures end the program at the error box"
