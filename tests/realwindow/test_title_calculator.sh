#!/usr/bin/env bash
# The built program on a real X server: the title window, Tab+Enter into the
# calculator with its five unpainted bands, Esc back, Esc out; then a start with
# the banner picture missing, which must end at the fatal error box.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/realwindow/xlib.sh
source "$here/xlib.sh"

app="${1:-}"
if [ -z "$app" ] || [ ! -x "$app" ]; then
    fail "usage: $0 /path/to/tolvaria (got '${app}')"
fi
app="$(cd "$(dirname "$app")" && pwd)/$(basename "$app")"
progdir="$(dirname "$app")"

UNPAINTED=FFE0C0

# die MSG: fail, keeping this run's screenshots (and one of the screen now) for a look.
die() {
    X_KEEP_TMP=1
    if [ -n "$X_TMP" ]; then x_shot "$X_TMP/at-failure.png" 2>/dev/null || true; fi
    fail "$@"
}

# one_window NAME [TIMEOUT]: sets WID to the single visible window titled NAME.
one_window() {
    local ids n
    ids="$(x_wait_window "$1" "${2:-10}")" || die "no window titled '$1' appeared"
    n="$(printf '%s\n' "$ids" | wc -l)"
    [ "$n" -eq 1 ] || die "expected one '$1' window, found $n: ${ids//$'\n'/ }"
    WID="$ids"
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

# only_windows_are PID ID...: the program shows exactly these windows. A window
# that is still being mapped or unmapped gets up to 3 s to settle.
only_windows_are() {
    local pid="$1" have want deadline w
    shift
    want="$(printf '%s\n' "$@" | sort -n | tr '\n' ' ')"
    deadline=$(( $(date +%s%3N) + 3000 ))
    while :; do
        have="$(x_windows_of "$pid" | tr '\n' ' ')"
        [ "$have" != "$want" ] || return 0
        [ "$(date +%s%3N)" -lt "$deadline" ] || break
        sleep 0.1
    done
    for w in $have $want; do
        echo "window $w: '$(timeout -k 2 10 xdotool getwindowname "$w" 2>/dev/null || true)'" \
            "$(timeout -k 2 10 xwininfo -id "$w" 2>/dev/null | grep 'Map State' || echo gone)" >&2
    done
    die "program (pid $pid) windows are [${have% }], wanted [${want% }]"
}

t0="$(date +%s%3N)"
x_start

# --- normal run --------------------------------------------------------------
x_launch "$app"
pid="$APP_PID"

one_window Velmora
title="$WID"
expect_client "$title" 312 206 "title window"
only_windows_are "$pid" "$title"

# The focus starts on the about button; Tab moves it to the enter button.
x_activate "$title" || die "could not focus the title window"
x_key Tab Return
x_wait_gone "$title" 10 || die "title window still open after Tab, Enter"
one_window Velmora
calc="$WID"
[ "$calc" != "$title" ] || die "the title window came back instead of the calculator"
expect_client "$calc" 344 328 "calculator"
only_windows_are "$pid" "$calc"
pass "Tab, Enter swapped the title window for the calculator"
cx="$GX" cy="$GY"

shot="$X_TMP/calculator.png"
x_shot "$shot" || die "screenshot failed"
for k in 0 1 2 3 4; do
    y=$((cy + 52 + 16 * k))
    # Left edge, middle and right edge of the band, then the drawing just below it.
    for x in 88 174 260; do
        got="$(x_pixel "$shot" $((cx + x)) "$y")" || die "pixel read failed"
        [ "$got" = "$UNPAINTED" ] ||
            die "band $k at client $x,$((y - cy)) shows $got, wanted $UNPAINTED (see $shot)"
    done
    got="$(x_pixel "$shot" $((cx + 174)) $((cy + 60 + 16 * k)))" || die "pixel read failed"
    [ "$got" != "$UNPAINTED" ] || die "band $k runs into the gap below it (client y $((60 + 16 * k)))"
done
pass "all five bands show the unpainted colour $UNPAINTED"

x_activate "$calc" || die "could not focus the calculator"
x_key Escape
x_wait_gone "$calc" 10 || die "calculator still open after Esc"
one_window Velmora
back="$WID"
expect_client "$back" 312 206 "title window after Esc"
only_windows_are "$pid" "$back"
pass "Esc left the calculator for the title window"

x_activate "$back" || die "could not focus the title window"
x_key Escape
status="$(x_wait_exit "$pid" 10)" || die "program still running after Esc on the title window"
[ "$status" = 0 ] || die "program exit status $status after Esc, wanted 0"
pass "Esc on the title window ended the program with status 0"

# --- banner picture missing --------------------------------------------------
copy="$X_TMP/nosher"
mkdir "$copy"
cp -a "$progdir/." "$copy/"
[ -f "$copy/sher.bmp" ] || die "no sher.bmp in $progdir to take away"
rm -f "$copy/sher.bmp"

x_launch "$copy/tolvaria"
pid="$APP_PID"
# Watch from the launch on, so a title window that flashes up is caught too.
deadline=$(( $(date +%s%3N) + 10000 ))
box=""
while :; do
    if x_wait_window Velmora 0 >/dev/null 2>&1; then
        die "a Velmora window appeared although sher.bmp is missing"
    fi
    if [ -z "$box" ] && ids="$(x_wait_window Tolvaria 0 2>/dev/null)"; then
        box="$ids"
        settle_until=$(( $(date +%s%3N) + 700 ))
    fi
    if [ -n "$box" ] && [ "$(date +%s%3N)" -ge "$settle_until" ]; then break; fi
    if [ "$(date +%s%3N)" -ge "$deadline" ]; then
        if ! kill -0 "$pid" 2>/dev/null; then
            die "program ended without an error box (status $(x_wait_exit "$pid" 1 || echo '?'))"
        fi
        die "no 'Tolvaria' error box within 10 s of a start without sher.bmp"
    fi
    sleep 0.1
done
[ "$(printf '%s\n' "$box" | wc -l)" -eq 1 ] || die "several Tolvaria windows: ${box//$'\n'/ }"
only_windows_are "$pid" "$box"
pass "without sher.bmp only the 'Tolvaria' error box is shown"

x_activate "$box" || die "could not focus the error box"
x_key Return
x_wait_gone "$box" 10 || die "error box still open after Return"
status="$(x_wait_exit "$pid" 10)" || die "program still running after its error box was closed"
[ "$status" != 0 ] || die "program exited with status 0 after a fatal error"
pass "program ended with status $status once the error box was closed"

echo "took $(( $(date +%s%3N) - t0 )) ms"
pass "title window and calculator"
