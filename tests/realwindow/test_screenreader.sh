#!/usr/bin/env bash
# The built program on a real X server, read over AT-SPI as a screen reader reads
# it: on a private session bus and accessibility bus, with the screen reader
# switch on, the title window, its contact labels, buttons and banner are there
# with their roles and names, where the screen shows them; a full road through
# the calculator names each painted band and each picker's swatches by colour,
# and the result lines read the result, announced by a name change.
# query takes awk programs in single quotes:
# shellcheck disable=SC2016
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/realwindow/xlib.sh
source "$here/xlib.sh"
# shellcheck source=tests/realwindow/checks.sh
source "$here/checks.sh"

program_arg "$@"

# Debian's; the python3 first on the PATH may be another one, without pyatspi.
PY=/usr/bin/python3
CLIENT="$here/atspi.py"
LAUNCHER=/usr/libexec/at-spi-bus-launcher

NAME=(black brown red orange yellow green blue violet grey white)
# Per band, the digits its picker offers, top to bottom.
PICKER_DIGITS=("1 2 3 4 5 6 7 8 9" "0 1 2 3 4 5 6 7 8 9" "3 4 5" "0 9" "2 4")
# yellow violet orange white red: 47000 pF, +/-10%, 250 V.
PICK=(4 7 3 9 2)
RESULT1="47000 (+/-10%) P.F = 47 N.F"
RESULT2=" 250 VOLT - DC "

x_require dbus-daemon dbus-send "$LAUNCHER" "$PY"
"$PY" -c 'import pyatspi' 2>/dev/null || fail "$PY cannot import pyatspi (run tools/setup.sh --test)"

# --- the accessibility stack ---------------------------------------------------

# bus_call ARGS...: dbus-send on the session bus, bounded; prints the reply.
bus_call() { timeout -k 2 10 dbus-send --session --print-reply "$@"; }

# a11y_start: a session bus of this run's own, the accessibility bus launcher on
# it, and the registry on the accessibility bus; then the screen reader switch
# on, as a screen reader turns it on. All of it goes at exit with the X server.
a11y_start() {
    local rt="$X_TMP/a11y-runtime" deadline addr reply daemon registry
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$X_TMP/session-bus"
    x_launch dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" ||
        fail "could not start a session bus"
    deadline=$(( $(now_ms) + 5000 ))
    until bus_call --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null 2>&1; do
        [ "$(now_ms)" -lt "$deadline" ] || fail "the session bus did not answer within 5 s"
        sleep 0.05
    done

    # Without DISPLAY the launcher leaves the X root's AT_SPI_BUS unset: Qt joins
    # a bus named there whatever the switch says, and then the program would be
    # read even if it ignored the screen reader. The launcher also writes the
    # switch to the desktop settings, which are not this test's to change.
    mkdir -m 700 "$rt"
    x_launch env -u DISPLAY GSETTINGS_BACKEND=memory XDG_RUNTIME_DIR="$rt" \
        "$LAUNCHER" --a11y=0 --screen-reader=0 || fail "could not start $LAUNCHER"
    deadline=$(( $(now_ms) + 5000 ))
    until bus_call --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'; do
        [ "$(now_ms)" -lt "$deadline" ] || fail "no org.a11y.Bus on the session bus within 5 s"
        sleep 0.05
    done

    bus_call --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null ||
        fail "could not turn the screen reader switch on"
    reply="$(bus_call --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.GetAll \
        string:org.a11y.Status)" || fail "could not read org.a11y.Status"
    [ "$(grep -c 'boolean true' <<<"$reply")" -eq 2 ] ||
        fail "org.a11y.Status after the switch: $(tr -s ' \n' ' ' <<<"$reply")"

    addr="$(bus_call --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress |
        sed -n 's/^ *string "\(.*\)"$/\1/p')"
    [ -n "$addr" ] || fail "the launcher gave no accessibility bus address"
    # The accessibility bus starts the registry on demand, away from this shell's
    # children: start it now, so that its pid is known and it goes with the rest.
    timeout -k 2 10 dbus-send --bus="$addr" --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.StartServiceByName string:org.a11y.atspi.Registry uint32:0 >/dev/null ||
        fail "the accessibility bus could not start the registry"
    daemon="$(pid_on "$addr" org.freedesktop.DBus)"
    registry="$(pid_on "$addr" org.a11y.atspi.Registry)"
    [[ -n "$daemon" && -n "$registry" ]] ||
        fail "cannot tell the pids of the accessibility bus (${daemon:-?}) and the registry (${registry:-?})"
    x_adopt "$daemon" "$registry"
}

# pid_on ADDRESS NAME: the pid of the owner of NAME on the bus at ADDRESS.
pid_on() {
    timeout -k 2 10 dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$2" | sed -n 's/^ *uint32 //p'
}

# --- reading the program ---------------------------------------------------------

# query AWK-PROGRAM [VAR=VALUE...]: run AWK-PROGRAM over TREE with tab-separated fields.
query() {
    local prog="$1"
    shift
    local args=() a
    for a in "$@"; do args+=(-v "$a"); done
    printf '%s\n' "$TREE" | awk -F'\t' "${args[@]}" "$prog"
}

# objects WIN: the objects inside top-level WIN, for a failure message.
objects() {
    query '$1 == w && $2 > 0 { printf "  %s \"%s\" at %s,%s %sx%s\n", $3, $4, $5, $6, $7, $8 }' "w=$1"
}

# await_window NAME [TIMEOUT=10]: wait until one showing top-level object of the
# program is named NAME; sets WIN (its index), WROLE and its extents WX WY WW WH,
# and TREE to the program's objects as then read, one a line as atspi.py prints
# them: window depth role name x y w h states, tab-separated.
await_window() {
    local name="$1" deadline found st
    deadline=$(( $(now_ms) + ${2:-10} * 1000 ))
    while :; do
        st=0
        TREE="$(timeout -k 2 10 "$PY" "$CLIENT" tree "$PID")" || st=$?
        # 3: not on the accessibility bus (yet).
        [ "$st" -eq 0 ] || [ "$st" -eq 3 ] || die "reading the program's accessible objects failed (status $st)"
        found="$(query '$2 == 0 && $4 == n && $9 ~ /showing/ { print $1, $3 "\t" $5, $6, $7, $8 }' "n=$name")"
        [ "$(grep -c . <<<"$found")" -ne 1 ] || break
        if [ "$(now_ms)" -ge "$deadline" ]; then
            [ "$st" -ne 3 ] || die "the program (pid $PID) is not on the accessibility bus"
            die "over AT-SPI, $(grep -c . <<<"$found") showing windows are named '$name'; the program shows:" \
                "$(query '$2 == 0 { printf "%s \"%s\" (%s); ", $3, $4, $9 }')"
        fi
        sleep 0.1
    done
    WIN="${found%% *}"
    found="${found#* }"
    WROLE="${found%%$'\t'*}"
    read -r WX WY WW WH <<<"${found#*$'\t'}"
}

# expect_window WID NAME WHAT: the showing AT-SPI window NAME is a frame at exactly
# the client area of X window WID.
expect_window() {
    local geo
    await_window "$2"
    [ "$WROLE" = frame ] || die "over AT-SPI the $3 is a $WROLE, wanted a frame"
    geo="$(x_client_geometry "$1")" || die "no geometry for the $3 ($1)"
    [ "$WX $WY $WW $WH" = "$geo" ] ||
        die "over AT-SPI the $3 lies at $WX,$WY ${WW}x${WH}, on screen at ${geo// /,}"
}

# named WHAT NAME: sets OROLE and the extents OX OY OW OH of the one object in
# window WIN named NAME.
named() {
    local found
    found="$(query '$1 == w && $2 > 0 && $4 == n { print $3 "\t" $5, $6, $7, $8 }' "w=$WIN" "n=$2")"
    [ "$(grep -c . <<<"$found")" -eq 1 ] ||
        die "$(grep -c . <<<"$found") objects named '$2' in the $1; it holds:"$'\n'"$(objects "$WIN")"
    OROLE="${found%%$'\t'*}"
    read -r OX OY OW OH <<<"${found#*$'\t'}"
}

# expect_named WHAT NAME ROLE: the object named NAME in window WIN has role ROLE
# and lies inside the window; sets OX OY OW OH.
expect_named() {
    named "$1" "$2"
    [ "$OROLE" = "$3" ] || die "'$2' in the $1 is a $OROLE, wanted a $3"
    inside_window "'$2' in the $1"
}

# inside_window WHAT: the box OX OY OW OH lies within the window WX WY WW WH.
inside_window() {
    if [ "$OW" -le 0 ] || [ "$OH" -le 0 ] || [ "$OX" -lt "$WX" ] || [ "$OY" -lt "$WY" ] ||
        [ $((OX + OW)) -gt $((WX + WW)) ] || [ $((OY + OH)) -gt $((WY + WH)) ]; then
        die "$1 lies at $OX,$OY ${OW}x${OH}, outside its window at $WX,$WY ${WW}x${WH}"
    fi
}

# at_point X Y: sets ONAME OROLE OX OY OW OH to the smallest object in window WIN
# whose box holds the client point X,Y; fails if there is none.
at_point() {
    local found
    found="$(query '$1 == w && $2 > 0 && $5 <= x && x < $5 + $7 && $6 <= y && y < $6 + $8 {
                        a = $7 * $8; if (!n || a < best) { best = a; line = $0; n = 1 } }
                    END { if (n) print line }' "w=$WIN" "x=$((WX + $1))" "y=$((WY + $2))")"
    [ -n "$found" ] || die "no object at client $1,$2 of window $WIN; it holds:"$'\n'"$(objects "$WIN")"
    ONAME="$(cut -f4 <<<"$found")"
    OROLE="$(cut -f3 <<<"$found")"
    read -r OX OY OW OH <<<"$(cut -f5-8 <<<"$found" | tr '\t' ' ')"
}

# click_centre: click the middle of the box OX OY OW OH, as a user would aim.
click_centre() {
    X_SETTLE=0 x_click $((OX + OW / 2)) $((OY + OH / 2)) || die "click at $((OX + OW / 2)),$((OY + OH / 2)) failed"
}

# shows_picture SHOT PICTURE WHAT: the middle of the program folder's PICTURE is
# on screen inside the box OX OY OW OH.
shows_picture() {
    local patch="$X_TMP/patch-$2.png" box="$X_TMP/box-$2.png" w h
    read -r w h < <(timeout -k 2 30 identify -format '%w %h\n' "$progdir/$2")
    timeout -k 2 30 convert "$progdir/$2" -crop "$((w / 2))x$((h / 2))+$((w / 4))+$((h / 4))" +repage \
        "$patch" || die "cannot cut the middle of $2"
    timeout -k 2 30 convert "$1" -crop "${OW}x${OH}+${OX}+${OY}" +repage "$box" || die "cannot cut $box"
    timeout -k 2 30 compare -metric AE -subimage-search "$box" "$patch" null: >/dev/null 2>&1 ||
        die "$3: its box $OX,$OY ${OW}x${OH} does not show $2 (see $1)"
}

# inked SHOT WHAT: the box OX OY OW OH shows at least 30 pixels that are not white.
inked() {
    local n
    n="$(nonwhite "$1" "$OX" "$OY" "$OW" "$OH")"
    [ "$n" -ge 30 ] || die "$2: only $n non-white pixels inside its box $OX,$OY ${OW}x${OH} (see $1)"
}

t0="$(now_ms)"
x_start
a11y_start
if timeout -k 2 10 xprop -root AT_SPI_BUS 2>/dev/null | grep -q '='; then
    fail "the X root names an accessibility bus; the program would not need the switch"
fi
pass "private session and accessibility buses up, screen reader switch on"

# Listening before the program starts: it learns of the listener when it joins.
events="$X_TMP/events"
x_launch "$PY" "$CLIENT" listen "$events" 120 || fail "could not start the event listener"
deadline=$(( $(now_ms) + 10000 ))
until [ "$(head -n 1 "$events" 2>/dev/null)" = ready ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "the event listener did not get ready within 10 s"
    sleep 0.05
done

# --- the title window ------------------------------------------------------------
launch_title "$app"
expect_window "$TITLE" Velmora "title window"
pass "the title window is a frame named Velmora at its place on screen"

shot="$X_TMP/title.png"
x_shot "$shot" || die "screenshot failed"
expect_named "title window" "www.velmora.example" label
web_y="$OY"
inked "$shot" "the web address label"
expect_named "title window" "info@velmora.example" label
[ "$OY" -gt "$web_y" ] || die "the e-mail label is not below the web address label"
inked "$shot" "the e-mail label"
pass "the contact labels read www.velmora.example above info@velmora.example"

xs=()
for b in Enter:vorod.bmp About:darbareh.bmp Exit:khoroj.bmp; do
    expect_named "title window" "${b%%:*}" "push button"
    shows_picture "$shot" "${b#*:}" "the ${b%%:*} button"
    xs+=("$OX")
done
[[ "${xs[0]}" -lt "${xs[1]}" && "${xs[1]}" -lt "${xs[2]}" ]] ||
    die "the buttons are not Enter, About, Exit from left to right (x ${xs[*]})"
pass "push buttons Enter, About, Exit from left to right, each where its face is"

banner="$(query '$1 == w && $2 > 0 && $3 == "image" { n++; print $5, $6, $7, $8 } END { exit n != 1 }' "w=$WIN")" ||
    die "the title window holds $(grep -c . <<<"$banner") images, wanted the banner alone:"$'\n'"$(objects "$WIN")"
read -r OX OY OW OH <<<"$banner"
inside_window "the banner"
[ "$OY" -lt "$web_y" ] || die "the banner is not above the contact labels"
inked "$shot" "the banner"
pass "the banner is an image above the contact labels"

# --- a full road through the calculator --------------------------------------------
named "title window" Enter
click_centre
x_wait_gone "$TITLE" 10 || die "title window still open after a click on Enter"
one_window Velmora
calc="$WID"
expect_client "$calc" 344 328 "calculator"
expect_window "$calc" Velmora "calculator"
pass "Enter, clicked where AT-SPI puts it, opened the calculator: a frame named Velmora"
shot="$X_TMP/calculator.png"
x_shot "$shot" || die "screenshot failed"
for b in Show:namayesh.bmp Exit:khoroj.bmp; do
    expect_named calculator "${b%%:*}" "push button"
    shows_picture "$shot" "${b#*:}" "the calculator's ${b%%:*} button"
done
pass "the calculator's push buttons Show and Exit are where their faces are"

painted=("" "" "" "" "")
for k in 0 1 2 3 4; do
    # The band's middle, as drawn.
    at_point 174 $((52 + 16 * k))
    [ -z "$ONAME" ] || die "unpainted band $k is named '$ONAME', wanted no name"
    click_centre
    one_window Form2
    picker="$WID"
    expect_window "$picker" Form2 "band $k picker"
    read -r -a digits <<<"${PICKER_DIGITS[k]}"
    want="" got=""
    for d in "${digits[@]}"; do want+="${NAME[d]} "; done
    got="$(query '$1 == w && $2 > 0 && $3 == "label" { print $6, $4 }' "w=$WIN" | sort -n | cut -d' ' -f2- | tr '\n' ' ')"
    [ "$got" = "$want" ] || die "band $k picker's labels, top to bottom: '$got', wanted '$want'"
    expect_named "band $k picker" "${NAME[PICK[k]]}" label
    click_centre
    x_wait_gone "$picker" 10 || die "band $k picker still open after a click on its ${NAME[PICK[k]]} swatch"
    painted[k]="${NAME[PICK[k]]}"

    # The calculator paints the band on its activation; give it up to 2 s.
    deadline=$(( $(now_ms) + 2000 ))
    while :; do
        await_window Velmora 2
        bad=""
        for j in 0 1 2 3 4; do
            at_point 174 $((52 + 16 * j))
            if [ -z "$bad" ] && [ "$ONAME" != "${painted[j]}" ]; then
                bad="band $j is named '$ONAME', wanted '${painted[j]}'"
            fi
        done
        [ -n "$bad" ] || break
        [ "$(now_ms)" -lt "$deadline" ] || die "after the ${painted[k]} pick for band $k: $bad"
        sleep 0.1
    done
    pass "band $k: its picker is a frame with swatches ${want% }; the band now reads ${painted[k]}"
done

named calculator Show
click_centre
deadline=$(( $(now_ms) + 2000 ))
while :; do
    await_window Velmora 2
    at_point 172 184
    line1="$ONAME" role1="$OROLE"
    at_point 170 216
    line2="$ONAME" role2="$OROLE"
    [ "$line1" != "$RESULT1" ] || [ "$line2" != "$RESULT2" ] || break
    [ "$(now_ms)" -lt "$deadline" ] ||
        die "after Show the result lines read '$line1' and '$line2', wanted '$RESULT1' and '$RESULT2'"
    sleep 0.1
done
[[ "$role1" = label && "$role2" = label ]] || die "the result lines are a $role1 and a $role2, wanted labels"
pass "the result lines read '$RESULT1' and '$RESULT2'"

deadline=$(( $(now_ms) + 2000 ))
for line in "$RESULT1" "$RESULT2"; do
    until awk -F'\t' -v p="$PID" -v r="$line" '
            $2 == p && ($1 ~ /^object:property-change:accessible-name/ || $1 ~ /^object:text-changed/) &&
            ($4 == r || $5 == r) { found = 1 } END { exit !found }' "$events"; do
        [ "$(now_ms)" -lt "$deadline" ] ||
            die "no name or text change for '$line' reached the listener; it heard:"$'\n'"$(tail -n 20 "$events")"
        sleep 0.1
    done
done
pass "name changes announced both result lines"

# --- back, the about window, and out ---------------------------------------------------
x_activate "$calc" || die "could not focus the calculator"
X_SETTLE=0 x_key Escape
x_wait_gone "$calc" 10 || die "calculator still open after Esc"
one_window Velmora
TITLE="$WID"
expect_window "$TITLE" Velmora "title window after Esc"
named "title window" About
click_centre
x_wait_gone "$TITLE" 10 || die "title window still open after a click on About"
one_window Form2
about="$WID"
expect_client "$about" 595 585 "about window"
expect_window "$about" Form2 "about window"
pass "About, clicked where AT-SPI puts it, opened the about window: a frame named Form2"

x_activate "$about" || die "could not focus the about window"
X_SETTLE=0 x_key Escape
x_wait_gone "$about" 10 || die "about window still open after Esc"
one_window Velmora
x_activate "$WID" || die "could not focus the title window"
X_SETTLE=0 x_key Escape
st="$(x_wait_exit "$PID" 10)" || die "program still running after Esc on the title window"
[ "$st" = 0 ] || die "program exit status $st, wanted 0"

echo "took $(( $(now_ms) - t0 )) ms"
pass "the program as a screen reader reads it"
