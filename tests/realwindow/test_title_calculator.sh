#!/usr/bin/env bash
# The built program on a real X server: the title window, Tab+Enter into the
# calculator with its five unpainted bands, Esc back, Esc out; then a start with
# the banner picture missing, which must end at the fatal error box.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/realwindow/xlib.sh
source "$here/xlib.sh"
# shellcheck source=tests/realwindow/checks.sh
source "$here/checks.sh"

program_arg "$@"

UNPAINTED=FFE0C0

t0="$(now_ms)"
x_start

# --- normal run --------------------------------------------------------------
launch_title "$app"

# The focus starts on the about button; Tab moves it to the enter button.
x_activate "$TITLE" || die "could not focus the title window"
x_key Tab Return
x_wait_gone "$TITLE" 10 || die "title window still open after Tab, Enter"
one_window Velmora
calc="$WID"
[ "$calc" != "$TITLE" ] || die "the title window came back instead of the calculator"
expect_client "$calc" 344 328 "calculator"
x_only_windows "$PID" "$calc" || die "the calculator is not the only window shown"
pass "Tab, Enter swapped the title window for the calculator"
cx="$GX" cy="$GY"

shot="$X_TMP/calculator.png"
x_shot "$shot" || die "screenshot failed"
# Left edge, middle and right edge of each band, then the drawing just below it.
pts=()
for k in 0 1 2 3 4; do
    for x in 88 174 260; do pts+=("$((cx + x)),$((cy + 52 + 16 * k))"); done
    pts+=("$((cx + 174)),$((cy + 60 + 16 * k))")
done
x_pixels "$shot" "${pts[@]}" || die "pixel read failed"
i=0
for k in 0 1 2 3 4; do
    for x in 88 174 260; do
        [ "${X_PIX[i]}" = "$UNPAINTED" ] ||
            die "band $k at client $x,$((52 + 16 * k)) shows ${X_PIX[i]}, wanted $UNPAINTED (see $shot)"
        i=$((i + 1))
    done
    [ "${X_PIX[i]}" != "$UNPAINTED" ] || die "band $k runs into the gap below it (client y $((60 + 16 * k)))"
    i=$((i + 1))
done
pass "all five bands show the unpainted colour $UNPAINTED"

x_activate "$calc" || die "could not focus the calculator"
x_key Escape
x_wait_gone "$calc" 10 || die "calculator still open after Esc"
one_window Velmora
back="$WID"
expect_client "$back" 312 206 "title window after Esc"
x_only_windows "$PID" "$back" || die "the title window is not the only window shown after Esc"
pass "Esc left the calculator for the title window"

x_activate "$back" || die "could not focus the title window"
x_key Escape
status="$(x_wait_exit "$PID" 10)" || die "program still running after Esc on the title window"
[ "$status" = 0 ] || die "program exit status $status after Esc, wanted 0"
pass "Esc on the title window ended the program with status 0"

# --- banner picture missing --------------------------------------------------
copy="$X_TMP/nosher"
mkdir "$copy"
cp -a "$progdir/." "$copy/"
[ -f "$copy/sher.bmp" ] || die "no sher.bmp in $progdir to take away"
rm -f "$copy/sher.bmp"

x_launch "$copy/tolvaria"
PID="$APP_PID"
# Watch from the launch on, so a title window that flashes up is caught too.
deadline=$(( $(now_ms) + 10000 ))
box=""
while :; do
    if x_wait_window Velmora 0 >/dev/null 2>&1; then
        die "a Velmora window appeared although sher.bmp is missing"
    fi
    if [ -z "$box" ] && ids="$(x_wait_window Tolvaria 0 2>/dev/null)"; then
        box="$ids"
        settle_until=$(( $(now_ms) + 700 ))
    fi
    if [ -n "$box" ] && [ "$(now_ms)" -ge "$settle_until" ]; then break; fi
    if [ "$(now_ms)" -ge "$deadline" ]; then
        if ! kill -0 "$PID" 2>/dev/null; then
            die "program ended without an error box (status $(x_wait_exit "$PID" 1 || echo '?'))"
        fi
        die "no 'Tolvaria' error box within 10 s of a start without sher.bmp"
    fi
    sleep 0.1
done
[ "$(printf '%s\n' "$box" | wc -l)" -eq 1 ] || die "several Tolvaria windows: ${box//$'\n'/ }"
x_only_windows "$PID" "$box" || die "the error box is not the only window shown"
pass "without sher.bmp only the 'Tolvaria' error box is shown"

x_activate "$box" || die "could not focus the error box"
x_key Return
x_wait_gone "$box" 10 || die "error box still open after Return"
status="$(x_wait_exit "$PID" 10)" || die "program still running after its error box was closed"
[ "$status" != 0 ] || die "program exited with status 0 after a fatal error"
pass "program ended with status $status once the error box was closed"

echo "took $(( $(now_ms) - t0 )) ms"
pass "title window and calculator"
