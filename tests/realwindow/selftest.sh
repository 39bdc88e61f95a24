#!/usr/bin/env bash
# Proves the window harness itself, using xmessage as a stand-in program:
# server + wm start, window lookup, geometry, screenshot/pixel read, keys, clicks, exit status.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/realwindow/xlib.sh
source "$here/xlib.sh"

x_require xmessage

t0="$(now_ms)"
x_start
echo "display: $DISPLAY"

# Nothing may claim to exist before we launch it.
if x_wait_window Probe 0.3 >/dev/null 2>&1; then
    fail "a Probe window exists before launch"
fi
pass "missing window is reported as missing"

x_launch xmessage -title Probe -geometry 300x100+50+60 hello
pid="$APP_PID"

wid="$(x_wait_window Probe 10)" || fail "xmessage window did not appear"
[ "$(printf '%s\n' "$wid" | wc -l)" -eq 1 ] || fail "expected one Probe window, got: $wid"
pass "window Probe appeared: $wid"

# Title matching is exact, not a substring or case-insensitive match.
if x_wait_window probe 0.3 >/dev/null 2>&1; then fail "title match ignores case"; fi
if x_wait_window Prob 0.3 >/dev/null 2>&1; then fail "title match accepts a prefix"; fi
pass "title match is exact"

read -r gx gy gw gh <<<"$(x_client_geometry "$wid")" || fail "no geometry"
echo "client geometry: $gx $gy $gw $gh"
if [ "$gw" -ne 300 ] || [ "$gh" -ne 100 ]; then
    fail "client size is ${gw}x${gh}, wanted 300x100"
fi
# The wm decorates the window, so the client sits at or a little below/right of 50,60.
if [ "$gx" -lt 50 ] || [ "$gx" -gt 70 ] || [ "$gy" -lt 60 ] || [ "$gy" -gt 100 ]; then
    fail "client position $gx,$gy is far from the requested 50,60"
fi
pass "geometry $gx $gy $gw $gh"

owned="$(x_windows_of "$pid")"
echo "windows of pid $pid: ${owned:-none}"
if [ -n "$owned" ]; then
    printf '%s\n' "$owned" | grep -qx "$wid" || fail "x_windows_of lists $owned, not $wid"
    pass "x_windows_of finds the window"
else
    # Xt does not set _NET_WM_PID, so an empty answer is correct here.
    pass "x_windows_of is empty for a client without _NET_WM_PID"
fi
[ -z "$(x_windows_of 999999)" ] || fail "x_windows_of lists windows for a pid that does not exist"

x_activate "$wid" || fail "could not activate the Probe window"
pass "window activated and focused"

shot="$X_TMP/shot.png"
x_shot "$shot" || fail "screenshot failed"
# Middle of the message text box, which is white by default.
x_pixels "$shot" "$((gx + gw / 2)),$((gy + gh / 3))" 1000,740 || fail "pixel read failed"
inside="${X_PIX[0]}" outside="${X_PIX[1]}"
echo "pixel inside: $inside  outside: $outside"
[[ "$inside" =~ ^[0-9A-F]{6}$ ]] || fail "pixel '$inside' is not RRGGBB"
[ "$outside" = 000000 ] || fail "bare root should be black, got $outside"
[ "$inside" != "$outside" ] || fail "window area looks like the bare root"
if x_pixels "$shot" 10,10 1024,10 2>/dev/null; then fail "x_pixels accepted a point outside the image"; fi
pass "screenshot and pixel read"

# xmessage has no default button unless asked for one, so Return may do nothing;
# then press its button with the pointer.
x_key Return
if x_wait_gone "$wid" 1.5 2>/dev/null; then
    how="Return"
else
    # The only button sits at the bottom left of the client area.
    x_click $((gx + 20)) $((gy + gh - 15)) || fail "click failed"
    how="click on its button"
fi
x_wait_gone "$wid" 5 || fail "Probe window still there after $how"
pass "window closed by $how"

status="$(x_wait_exit "$pid" 5)" || fail "xmessage did not exit"
[ "$status" = 0 ] || fail "xmessage exit status $status, wanted 0"
pass "xmessage exited with status $status"

# With a default button Return must close it: proves keys reach the focused window.
x_launch xmessage -title "Probe two" -buttons keep:2,yes:3 -default yes -geometry +400+300 "press Return"
pid="$APP_PID"
wid="$(x_wait_window "Probe two" 10)" || fail "second xmessage window did not appear"
x_activate "$wid" || fail "could not activate the second window"
x_key Return
x_wait_gone "$wid" 5 || fail "Return did not close the second window"
status="$(x_wait_exit "$pid" 5)" || fail "second xmessage did not exit"
[ "$status" = 3 ] || fail "second xmessage exit status $status, wanted 3"
pass "Return reached the window; exit status $status came through"

# A program that hangs must be reported, not waited on forever.
x_launch sleep 30
if x_wait_exit "$APP_PID" 0.5 >/dev/null 2>&1; then fail "x_wait_exit did not time out"; fi
kill "$APP_PID"
status="$(x_wait_exit "$APP_PID" 5)" || fail "killed sleep did not exit"
[ "$status" = 143 ] || fail "killed sleep reported status $status, wanted 143"
pass "x_wait_exit times out and reports signals"

echo "selftest took $(( $(now_ms) - t0 )) ms"
pass "harness selftest"
