#!/usr/bin/env bash
# The built program on a real X server: each band opens its own picker, a swatch
# click closes it and paints the band exactly in the swatch's colour, and the
# show-result button writes the result lines; in a fresh run with no band chosen
# it brings the "Tolvaria" message box instead.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/realwindow/xlib.sh
source "$here/xlib.sh"
# shellcheck source=tests/realwindow/checks.sh
source "$here/checks.sh"

program_arg "$@"

UNPAINTED=FFE0C0
# Screen colour by digit: black brown red orange yellow green blue violet grey white.
COLOUR=(000000 804000 FF0000 FF9B20 FFFF00 00C000 556AFF 8D1BD1 C0C0C0 FFFFFF)
NAME=(black brown red orange yellow green blue violet grey white)

# Per band: picker client size and the digits it offers, top to bottom.
PICKER_SIZE=(92x226 93x253 94x84 95x62 94x63)
PICKER_DIGITS=("1 2 3 4 5 6 7 8 9" "0 1 2 3 4 5 6 7 8 9" "3 4 5" "0 9" "2 4")
# yellow violet orange white red: 47000 pF, +/-10%, 250 V.
PICK=(4 7 3 9 2)

# expect_bands FILE WHAT C0 C1 C2 C3 C4: band k shows Ck at its left edge, middle and right edge.
expect_bands() {
    local file="$1" what="$2" k x i=0 pts=()
    shift 2
    local want=("$@")
    for k in 0 1 2 3 4; do
        for x in 88 174 260; do pts+=("$((CX + x)),$((CY + 52 + 16 * k))"); done
    done
    x_pixels "$file" "${pts[@]}" || die "pixel read failed"
    for k in 0 1 2 3 4; do
        for x in 88 174 260; do
            [ "${X_PIX[i]}" = "${want[k]}" ] ||
                die "$what: band $k at client $x,$((52 + 16 * k)) shows ${X_PIX[i]}, wanted ${want[k]}"
            i=$((i + 1))
        done
    done
}

# enter_calculator: start the program, Tab+Enter on the title window; sets PID CALC CX CY.
enter_calculator() {
    launch_title "$app"
    x_activate "$TITLE" || die "could not focus the title window"
    x_key Tab Return
    x_wait_gone "$TITLE" 10 || die "title window still open after Tab, Enter"
    one_window Velmora
    CALC="$WID"
    expect_client "$CALC" 344 328 calculator
    CX="$GX" CY="$GY"
}

# leave: Esc in the calculator, Esc on the title window; the program must end with 0.
leave() {
    local st
    x_activate "$CALC" || die "could not focus the calculator"
    x_key Escape
    x_wait_gone "$CALC" 10 || die "calculator still open after Esc"
    one_window Velmora
    x_activate "$WID" || die "could not focus the title window"
    x_key Escape
    st="$(x_wait_exit "$PID" 10)" || die "program still running after Esc, Esc"
    [ "$st" = 0 ] || die "program exit status $st, wanted 0"
}

no_message_box() {
    if x_wait_window Tolvaria "$1" >/dev/null 2>&1; then
        die "a 'Tolvaria' message box came up $2"
    fi
}

t0="$(now_ms)"
x_start

# --- painting all five bands, then the result --------------------------------
enter_calculator
pass "calculator open at $CX,$CY"

painted=("$UNPAINTED" "$UNPAINTED" "$UNPAINTED" "$UNPAINTED" "$UNPAINTED")
for k in 0 1 2 3 4; do
    x_click $((CX + 174)) $((CY + 52 + 16 * k)) || die "click on band $k failed"
    one_window Form2
    picker="$WID"
    x_windows_of "$PID" | grep -qx "$picker" || die "the Form2 window $picker is not the program's"
    expect_client "$picker" "${PICKER_SIZE[k]%x*}" "${PICKER_SIZE[k]#*x}" "band $k picker"
    px="$GX" py="$GY"
    undecorated "$picker" || die "band $k picker has a frame or caption bar"

    shot="$X_TMP/picker$k.png"
    x_shot "$shot" || die "screenshot failed"
    read -r -a digits <<<"${PICKER_DIGITS[k]}"
    pts=()
    for n in "${!digits[@]}"; do pts+=("$((px + 44)),$((py + 16 + 24 * n))"); done
    x_pixels "$shot" "${pts[@]}" || die "pixel read failed"
    row=-1
    for n in "${!digits[@]}"; do
        d="${digits[n]}"
        [ "${X_PIX[n]}" = "${COLOUR[d]}" ] ||
            die "band $k picker row $n shows ${X_PIX[n]}, wanted ${NAME[d]} ${COLOUR[d]}"
        [ "$d" -ne "${PICK[k]}" ] || row="$n"
    done
    [ "$row" -ge 0 ] || die "band $k picker offers no digit ${PICK[k]}"
    pass "band $k picker offers digits ${PICKER_DIGITS[k]}"

    x_click $((px + 44)) $((py + 16 + 24 * row)) || die "click on the ${NAME[PICK[k]]} swatch failed"
    x_wait_gone "$picker" 10 || die "band $k picker still open after a swatch click"
    # The calculator repaints after its activation: give it up to 2 s.
    shot="$X_TMP/band$k.png"
    for _ in $(seq 20); do
        x_shot "$shot" || die "screenshot failed"
        x_pixels "$shot" "$((CX + 174)),$((CY + 52 + 16 * k))" || die "pixel read failed"
        [ "${X_PIX[0]}" = "${COLOUR[PICK[k]]}" ] && break
        sleep 0.1
    done
    # Off the swatch centres, where the drawing's leads cannot pass for a swatch.
    pts=()
    for n in "${!digits[@]}"; do pts+=("$((px + 14)),$((py + 16 + 24 * n))"); done
    x_pixels "$shot" "${pts[@]}" || die "pixel read failed"
    for n in "${!digits[@]}"; do
        d="${digits[n]}"
        [ "${COLOUR[d]}" = FFFFFF ] || [ "${X_PIX[n]}" != "${COLOUR[d]}" ] ||
            die "the ${NAME[d]} swatch of band $k's picker is still on screen"
    done
    painted[k]="${COLOUR[PICK[k]]}"
    expect_bands "$shot" "after the ${NAME[PICK[k]]} pick for band $k" "${painted[@]}"
    pass "band $k painted ${NAME[PICK[k]]} ${painted[k]}; picker gone; other bands unchanged"
done
no_message_box 0 "while picking"

before="$X_TMP/band4.png"
line1_before="$(nonwhite "$before" $((CX + 90)) $((CY + 176)) 166 17)"
line2_before="$(nonwhite "$before" $((CX + 90)) $((CY + 208)) 166 17)"
x_click $((CX + 144)) $((CY + 300)) || die "click on the show-result button failed"
no_message_box 1 "after show-result with all five bands chosen"
after="$X_TMP/result.png"
x_shot "$after" || die "screenshot failed"
line1_after="$(nonwhite "$after" $((CX + 90)) $((CY + 176)) 166 17)"
line2_after="$(nonwhite "$after" $((CX + 90)) $((CY + 208)) 166 17)"
echo "non-white pixels, capacitance line: $line1_before -> $line1_after; voltage line: $line2_before -> $line2_after"
# The drawing's two leads cross both strips, so count what the text adds.
[ "$line1_after" -ge $((line1_before + 30)) ] || die "no capacitance line appeared at client y 176..192"
[ "$line2_after" -ge $((line2_before + 30)) ] || die "no voltage line appeared at client y 208..224"
expect_bands "$after" "after show-result" "${painted[@]}"
pass "show-result wrote both result lines and left the bands alone"
leave
pass "first run ended with status 0"

# --- show-result with no band chosen -----------------------------------------
enter_calculator
shot="$X_TMP/fresh.png"
x_shot "$shot" || die "screenshot failed"
line1_before="$(nonwhite "$shot" $((CX + 90)) $((CY + 176)) 166 17)"
x_click $((CX + 144)) $((CY + 300)) || die "click on the show-result button failed"
one_window Tolvaria
box="$WID"
x_windows_of "$PID" | grep -qx "$box" || die "the Tolvaria window $box is not the program's"
pass "show-result with no band chosen brought the 'Tolvaria' message box"
x_activate "$box" || die "could not focus the message box"
x_key Return
x_wait_gone "$box" 10 || die "message box still open after Return"
x_windows_of "$PID" | grep -qx "$CALC" || die "calculator gone after the message box"
sleep 0.2
shot="$X_TMP/fresh-after.png"
x_shot "$shot" || die "screenshot failed"
line1_after="$(nonwhite "$shot" $((CX + 90)) $((CY + 176)) 166 17)"
[ "$line1_after" -eq "$line1_before" ] || die "the refused result still wrote something"
expect_bands "$shot" "after the refused result" \
    "$UNPAINTED" "$UNPAINTED" "$UNPAINTED" "$UNPAINTED" "$UNPAINTED"
pass "Return closed the message box; calculator unchanged"
leave
pass "second run ended with status 0"

echo "took $(( $(now_ms) - t0 )) ms"
pass "bands, pickers and result"
