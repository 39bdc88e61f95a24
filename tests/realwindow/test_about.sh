#!/usr/bin/env bash
# The built program on a real X server: Enter on the title window swaps it for the
# borderless about window, Esc swaps back; the contact labels keep changing colour
# both at start and after the title window is loaded again; Esc then ends the program.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/realwindow/xlib.sh
source "$here/xlib.sh"
# shellcheck source=tests/realwindow/checks.sh
source "$here/checks.sh"

program_arg "$@"

# colours FILE X Y W H: the distinct non-white colours in the rectangle, one a line.
colours() {
    timeout -k 2 30 convert "$1" -alpha off -depth 8 -crop "${4}x${5}+${2}+${3}" +repage \
        -unique-colors txt:- |
        sed -n 's/^[0-9]*,[0-9]*: ([^)]*) *\(#[0-9A-Fa-f]\{6\}\).*/\1/p' |
        tr 'a-f' 'A-F' | grep -vx '#FFFFFF' | sort -u || true
}

# labels_cycle WID TAG WHEN: two screenshots ~0.3 s apart show both contact labels
# in different colours; the timer ticks every 200 ms, so one tick at least falls between.
labels_cycle() {
    local wid="$1" when="$3" geo x y w h a b i j top
    geo="$(x_client_geometry "$wid")" || die "no geometry for the title window"
    read -r x y w h <<<"$geo"
    a="$X_TMP/labels-$2-a.png"
    b="$X_TMP/labels-$2-b.png"
    x_shot "$a" || die "screenshot failed"
    sleep 0.3
    x_shot "$b" || die "screenshot failed"
    # Web address strip, then e-mail address strip.
    for top in 80 112; do
        i="$(colours "$a" $((x + 8)) $((y + top)) 298 26)"
        j="$(colours "$b" $((x + 8)) $((y + top)) 298 26)"
        [ -n "$i$j" ] || die "$when: no text at all in the contact label at client y $top (see $a)"
        [ "$i" != "$j" ] ||
            die "$when: the contact label at client y $top kept its colours for 0.3 s (see $a, $b)"
        echo "$when: label at y $top: $(printf '%s\n' "$i" | grep -c .) -> $(printf '%s\n' "$j" | grep -c .) colours"
    done
    pass "$when: both contact labels changed colour within 0.3 s"
}

t0="$(now_ms)"
x_start

launch_title "$app"
# Give the timer its first ticks.
sleep 0.5
labels_cycle "$TITLE" start "at start"

# The focus starts on the about button, so Enter opens the about window.
x_activate "$TITLE" || die "could not focus the title window"
x_key Return
x_wait_gone "$TITLE" 10 || die "title window still open after Enter"
if x_wait_window Velmora 0 >/dev/null 2>&1; then die "a Velmora window is still shown with the about window"; fi
one_window Form2
about="$WID"
x_only_windows "$PID" "$about" || die "the about window is not the only window shown"
expect_client "$about" 595 585 "about window"
undecorated "$about" || die "the about window has a frame or caption bar"
pass "Enter swapped the title window for the undecorated about window"

x_activate "$about" || die "could not focus the about window"
x_key Escape
x_wait_gone "$about" 10 || die "about window still open after Esc"
one_window Velmora
back="$WID"
expect_client "$back" 312 206 "title window after Esc"
x_only_windows "$PID" "$back" || die "the title window is not the only window shown after Esc"
pass "Esc left the about window for the title window"
sleep 0.5
labels_cycle "$back" back "after the about window"

x_activate "$back" || die "could not focus the title window"
x_key Escape
status="$(x_wait_exit "$PID" 10)" || die "program still running after Esc on the title window"
[ "$status" = 0 ] || die "program exit status $status after Esc, wanted 0"
pass "Esc on the title window ended the program with status 0"

echo "took $(( $(now_ms) - t0 )) ms"
pass "about window and contact labels"
