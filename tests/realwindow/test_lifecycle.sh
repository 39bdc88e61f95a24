#!/usr/bin/env bash
# The built program on a real X server, windows coming and going: Enter, Esc and
# Space each take the about window back to the title window; every swatch of every
# picker paints its band in exactly its colour; a picker left open by the
# calculator's close box outlives the calculator and the title window, and a pick
# from it brings the calculator back; Esc on the title window still ends the
# program at once.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/realwindow/xlib.sh
source "$here/xlib.sh"
# shellcheck source=tests/realwindow/checks.sh
source "$here/checks.sh"

program_arg "$@"
# A close box click is the wm's close request; xdotool can only destroy windows.
x_require wmctrl

UNPAINTED=FFE0C0
# Screen colour by digit: black brown red orange yellow green blue violet grey white.
COLOUR=(000000 804000 FF0000 FF9B20 FFFF00 00C000 556AFF 8D1BD1 C0C0C0 FFFFFF)
NAME=(black brown red orange yellow green blue violet grey white)
# Per band, the digits its picker offers, top to bottom.
PICKER_DIGITS=("1 2 3 4 5 6 7 8 9" "0 1 2 3 4 5 6 7 8 9" "3 4 5" "0 9" "2 4")

# other_window NAME OLD...: sets WID to a visible window titled NAME that is none of OLD.
other_window() {
    local name="$1" ids id deadline
    shift
    deadline=$(( $(now_ms) + 10000 ))
    while :; do
        ids="$(x_wait_window "$name" 0 2>/dev/null || true)"
        for id in $ids; do
            if ! printf '%s\n' "$@" | grep -qx "$id"; then
                WID="$id"
                return 0
            fi
        done
        [ "$(now_ms)" -lt "$deadline" ] || die "no new window titled '$name' appeared (have: ${ids//$'\n'/ })"
        sleep 0.1
    done
}

# only_windows WHAT ID...: the program shows exactly these windows.
only_windows() {
    local what="$1"
    shift
    x_only_windows "$PID" "$@" || die "$what: the program's windows are not [$*]"
}

# still_running WHAT: the program has not ended within a second.
still_running() {
    local what="$1" st
    if st="$(x_wait_exit "$PID" 1 2>/dev/null)"; then die "$what: the program ended with status $st"; fi
}

# title_back WHAT OLD...: a title window, none of OLD, is on screen; sets TITLE.
title_back() {
    local what="$1"
    shift
    other_window Velmora "$@"
    TITLE="$WID"
    expect_client "$TITLE" 312 206 "title window $what"
}

# calculator_back WHAT OLD...: a calculator, none of OLD, is on screen; sets CALC CX CY.
calculator_back() {
    local what="$1"
    shift
    other_window Velmora "$@"
    CALC="$WID"
    expect_client "$CALC" 344 328 "calculator $what"
    CX="$GX" CY="$GY"
}

# enter_calculator: Tab, Enter on the title window.
enter_calculator() {
    x_activate "$TITLE" || die "could not focus the title window"
    x_key Tab Return
    x_wait_gone "$TITLE" 10 || die "title window still open after Tab, Enter"
    calculator_back "after Tab, Enter" "$TITLE"
    only_windows "in the calculator" "$CALC"
}

# open_picker K: click band K of the calculator; sets PICKER PX PY.
open_picker() {
    # Each wait below polls, so the clicks need no settling time of their own.
    X_SETTLE=0 x_click $((CX + 174)) $((CY + 52 + 16 * $1)) || die "click on band $1 failed"
    one_window Form2
    PICKER="$WID"
    local geo
    geo="$(x_client_geometry "$PICKER")" || die "no geometry for the band $1 picker"
    read -r PX PY _ _ <<<"$geo"
}

# pick ROW: click the ROW-th swatch (from 0) of the open picker; it must close.
pick() {
    X_SETTLE=0 x_click $((PX + 44)) $((PY + 16 + 24 * $1)) || die "click on swatch row $1 failed"
    x_wait_gone "$PICKER" 10 || die "picker still open after a click on its swatch row $1"
}

# pick_digit K D: pick digit D in the open picker of band K.
pick_digit() {
    local -a digits
    local n
    read -r -a digits <<<"${PICKER_DIGITS[$1]}"
    for n in "${!digits[@]}"; do
        if [ "${digits[n]}" -eq "$2" ]; then
            pick "$n"
            return 0
        fi
    done
    die "band $1 picker offers no digit $2"
}

# await_bands WHAT C0 C1 C2 C3 C4: band k shows Ck at its left edge, middle and
# right edge; the calculator repaints on activation, so allow it up to 2 s.
await_bands() {
    local what="$1" shot="$X_TMP/bands.png" deadline k x i bad pts=()
    shift
    local want=("$@")
    for k in 0 1 2 3 4; do
        for x in 88 174 260; do pts+=("$((CX + x)),$((CY + 52 + 16 * k))"); done
    done
    deadline=$(( $(now_ms) + 2000 ))
    while :; do
        x_shot "$shot" || die "screenshot failed"
        x_pixels "$shot" "${pts[@]}" || die "pixel read failed"
        bad="" i=0
        for k in 0 1 2 3 4; do
            for x in 88 174 260; do
                if [ -z "$bad" ] && [ "${X_PIX[i]}" != "${want[k]}" ]; then
                    bad="band $k at client $x,$((52 + 16 * k)) shows ${X_PIX[i]}, wanted ${want[k]}"
                fi
                i=$((i + 1))
            done
        done
        [ -n "$bad" ] || return 0
        [ "$(now_ms)" -lt "$deadline" ] || die "$what: $bad"
        sleep 0.1
    done
}

# picker_intact K: the open picker of band K still shows every one of its swatches.
picker_intact() {
    local shot="$X_TMP/picker.png" n pts=() digits
    read -r -a digits <<<"${PICKER_DIGITS[$1]}"
    for n in "${!digits[@]}"; do pts+=("$((PX + 44)),$((PY + 16 + 24 * n))"); done
    x_shot "$shot" || die "screenshot failed"
    x_pixels "$shot" "${pts[@]}" || die "pixel read failed"
    for n in "${!digits[@]}"; do
        [ "${X_PIX[n]}" = "${COLOUR[digits[n]]}" ] ||
            die "band $1 picker row $n shows ${X_PIX[n]}, wanted ${NAME[digits[n]]} ${COLOUR[digits[n]]}"
    done
}

# close_calculator_keeping_picker K: with band K's picker open, close the calculator
# by its close box; the title window comes (or stays) up and the picker stays.
close_calculator_keeping_picker() {
    x_close "$CALC" || die "could not close the calculator"
    x_wait_gone "$CALC" 10 || die "calculator still open after its close box"
    title_back "after the calculator's close box" "$CALC"
    only_windows "after the calculator's close box with band $1's picker open" "$TITLE" "$PICKER"
    picker_intact "$1"
}

t0="$(now_ms)"
x_start

# --- the about window and its three keys ---------------------------------------
launch_title "$app"
for key in Return Escape space; do
    # The focus starts on the about button, also after each return.
    x_activate "$TITLE" || die "could not focus the title window"
    x_key Return
    x_wait_gone "$TITLE" 10 || die "title window still open after Enter"
    one_window Form2
    about="$WID"
    only_windows "after Enter on the title window" "$about"
    x_activate "$about" || die "could not focus the about window"
    x_key "$key"
    x_wait_gone "$about" 10 || die "about window still open after $key"
    title_back "after $key on the about window" "$about"
    only_windows "after $key on the about window" "$TITLE"
    pass "$key closed the about window and brought the title window back"
done
echo "about window rounds done at $(( $(now_ms) - t0 )) ms"

# --- every swatch of every picker ----------------------------------------------
enter_calculator
painted=("$UNPAINTED" "$UNPAINTED" "$UNPAINTED" "$UNPAINTED" "$UNPAINTED")
for k in 0 1 2 3 4; do
    read -r -a digits <<<"${PICKER_DIGITS[k]}"
    for n in "${!digits[@]}"; do
        d="${digits[n]}"
        open_picker "$k"
        pick "$n"
        painted[k]="${COLOUR[d]}"
        await_bands "after picking ${NAME[d]} for band $k" "${painted[@]}"
    done
    pass "band $k painted exactly by each of its swatches: ${PICKER_DIGITS[k]}; other bands unchanged"
done
only_windows "after all the picks" "$CALC"
x_activate "$CALC" || die "could not focus the calculator"
x_key Escape
x_wait_gone "$CALC" 10 || die "calculator still open after Esc"
title_back "after Esc in the calculator" "$CALC"
x_activate "$TITLE" || die "could not focus the title window"
x_key Escape
st="$(x_wait_exit "$PID" 10)" || die "program still running after Esc on the title window"
[ "$st" = 0 ] || die "program exit status $st, wanted 0"
echo "swatch picks done at $(( $(now_ms) - t0 )) ms"

# --- a picker outlives the calculator's close box --------------------------------
launch_title "$app"
enter_calculator
open_picker 0
pick_digit 0 1
await_bands "after picking brown for band 0" "${COLOUR[1]}" "$UNPAINTED" "$UNPAINTED" "$UNPAINTED" "$UNPAINTED"
open_picker 2
close_calculator_keeping_picker 2
pass "the calculator's close box brought the title window back and left band 2's picker open"

pick_digit 2 5
old_calc="$CALC"
calculator_back "after a pick from the left-over picker" "$TITLE" "$old_calc"
only_windows "after a pick from the left-over picker" "$TITLE" "$CALC"
await_bands "calculator reopened by a green pick" \
    "$UNPAINTED" "$UNPAINTED" "${COLOUR[5]}" "$UNPAINTED" "$UNPAINTED"
pass "the pick reopened the calculator with band 2 green and the rest unpainted; the title window stayed"

# --- closing the title window leaves the program running with the picker --------
open_picker 3
close_calculator_keeping_picker 3
x_close "$TITLE" || die "could not close the title window"
x_wait_gone "$TITLE" 10 || die "title window still open after its close box"
still_running "after the title window's close box with a picker open"
only_windows "after the title window's close box" "$PICKER"
picker_intact 3
pass "the title window's close box left the program running with band 3's picker"

pick_digit 3 9
old_calc="$CALC"
calculator_back "after a pick with only the picker left" "$TITLE" "$old_calc"
only_windows "after a pick with only the picker left" "$CALC"
await_bands "calculator reopened by a white pick" \
    "$UNPAINTED" "$UNPAINTED" "$UNPAINTED" "${COLOUR[9]}" "$UNPAINTED"
pass "the pick reopened the calculator with band 3 white and the rest unpainted"

# --- Esc on the title window ends the program, picker and all -----------------------
open_picker 4
close_calculator_keeping_picker 4
x_activate "$TITLE" || die "could not focus the title window"
t_esc="$(now_ms)"
x_key Escape
st="$(x_wait_exit "$PID" 5)" || die "program still running 5 s after Esc on the title window"
took=$(( $(now_ms) - t_esc ))
[ "$st" = 0 ] || die "program exit status $st after Esc, wanted 0"
x_wait_gone "$PICKER" 2 || die "band 4's picker outlived the program"
pass "Esc on the title window ended the program with status 0 in ${took} ms, band 4's picker open"

echo "took $(( $(now_ms) - t0 )) ms"
pass "window lifecycle"
