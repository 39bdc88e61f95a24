#!/usr/bin/env bash
# Start-up time, peak memory and idle CPU of the program against a bare Qt
# window of the same size, measured in one sitting on a private X server.
# Usage: bench/run.sh [--runs N] [--idle-runs N] [--idle SECONDS] [--settle SECONDS]
#                     [--no-session-bus] [--no-install]
#   --runs N          program/bare pairs for start-up and memory (default 60;
#                     single start-ups scatter widely, so the median needs many)
#   --idle-runs N     runs of each for the idle CPU figure (default 3)
#   --idle S          length of the idle CPU window of those runs (default 10; CPU
#                     time comes in 10 ms ticks, so shorter windows read coarsely)
#   --settle S        time the window is left up before its idle window (default 1)
#   --no-session-bus  run without a D-Bus session bus (by default a private one
#                     is started, as every desktop session has one)
#   --no-install      do not install missing packages, only report them
# Builds into build-bench/ of the repo. Exits 0 once everything was measured,
# whether or not the targets were met; 2 when something could not be measured.
set -euo pipefail

say() { printf 'bench: %s\n' "$*" >&2; }
die() { printf 'bench: error: %s\n' "$*" >&2; exit 2; }

runs=60
idle_runs=3
idle=10
# Start-up pairs only need the window up long enough for its peak memory.
pair_idle=1
settle=1
install=1
session_bus=1
while [ "$#" -gt 0 ]; do
    case "$1" in
        --runs) [ "$#" -ge 2 ] || die "--runs needs a number"; runs="$2"; shift 2 ;;
        --runs=*) runs="${1#*=}"; shift ;;
        --idle-runs) [ "$#" -ge 2 ] || die "--idle-runs needs a number"; idle_runs="$2"; shift 2 ;;
        --idle-runs=*) idle_runs="${1#*=}"; shift ;;
        --idle) [ "$#" -ge 2 ] || die "--idle needs seconds"; idle="$2"; shift 2 ;;
        --idle=*) idle="${1#*=}"; shift ;;
        --settle) [ "$#" -ge 2 ] || die "--settle needs seconds"; settle="$2"; shift 2 ;;
        --settle=*) settle="${1#*=}"; shift ;;
        --no-session-bus) session_bus=0; shift ;;
        --no-install) install=0; shift ;;
        -h|--help) sed -n '2,17s/^# \{0,1\}//p' "$0"; exit 0 ;;
        *) die "unknown argument: $1" ;;
    esac
done
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || die "--runs wants a positive whole number, not '$runs'"
[[ "$idle_runs" =~ ^[1-9][0-9]*$ ]] || die "--idle-runs wants a positive whole number, not '$idle_runs'"
if ! [[ "$idle" =~ ^[0-9]+([.][0-9]+)?$ ]] || ! awk -v s="$idle" 'BEGIN { exit !(s > 0) }'; then
    die "--idle wants a positive number of seconds, not '$idle'"
fi
[[ "$settle" =~ ^[0-9]+([.][0-9]+)?$ ]] || die "--settle wants seconds, not '$settle'"

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_dir="$repo_root/bench"
build_dir="$repo_root/build-bench"

# ---------------------------------------------------------------------------
# packages

pkgs=(g++ gcc cmake make pkg-config qt6-base-dev libgl-dev libxkbcommon-dev libxcb1-dev
      fonts-liberation fonts-dejavu-core xvfb openbox xdotool x11-utils
      dbus-daemon dbus-session-bus-common)
command -v dpkg-query >/dev/null 2>&1 || die "dpkg-query not found; this script expects Debian or a derivative"
missing=()
for p in "${pkgs[@]}"; do
    if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" != "install ok installed" ]; then
        missing+=("$p")
    fi
done
if [ "${#missing[@]}" -gt 0 ]; then
    [ "$install" -eq 1 ] || die "missing packages: ${missing[*]}"
    say "installing missing packages: ${missing[*]}"
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || die "not root and no sudo; install as root: ${missing[*]}"
        as_root=(sudo)
    fi
    "${as_root[@]}" apt-get update >&2 || die "apt-get update failed"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}" >&2 \
        || die "apt-get install failed for: ${missing[*]}"
fi

# ---------------------------------------------------------------------------
# builds

jobs="$(nproc 2>/dev/null || echo 4)"
mkdir -p "$build_dir"
say "building the program (Release) in $build_dir"
cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$build_dir/configure.log" 2>&1 \
    || { cat "$build_dir/configure.log" >&2; die "configuring the program failed"; }
cmake --build "$build_dir" -j"$jobs" --target tolvaria >"$build_dir/build.log" 2>&1 \
    || { tail -n 40 "$build_dir/build.log" >&2; die "building the program failed"; }
program="$build_dir/tolvaria/tolvaria"
[ -x "$program" ] || die "no program at $program"

# The bare window gets the compiler and flags the program was configured with.
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt" | head -n 1; }
cxx="$(cache_value CMAKE_CXX_COMPILER)"
cxx_flags="$(cache_value CMAKE_CXX_FLAGS)"
cxx_flags_release="$(cache_value CMAKE_CXX_FLAGS_RELEASE)"
linker_flags="$(cache_value CMAKE_EXE_LINKER_FLAGS)"
say "building the bare window with $cxx, flags '$cxx_flags $cxx_flags_release'"
cmake -S "$bench_dir/bare" -B "$build_dir/bare" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxx_flags" \
    -DCMAKE_CXX_FLAGS_RELEASE="$cxx_flags_release" -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$build_dir/bare.configure.log" 2>&1 \
    || { cat "$build_dir/bare.configure.log" >&2; die "configuring the bare window failed"; }
cmake --build "$build_dir/bare" -j"$jobs" >"$build_dir/bare.build.log" 2>&1 \
    || { tail -n 40 "$build_dir/bare.build.log" >&2; die "building the bare window failed"; }
bare="$build_dir/bare/bare"
[ -x "$bare" ] || die "no bare window at $bare"

# Both mains must have been compiled with the same options; only paths differ.
main_flags() {
    awk -v f="$2" '
        index($0, "\"command\"") { cmd = $0 }
        index($0, "\"file\"") && index($0, f) { print cmd; exit }' "$1" \
        | sed -e 's/.*"command": "//' -e 's/",\{0,1\}$//' | tr ' ' '\n' \
        | grep -E '^-(O|g|f|m|W|std|D)' | grep -v -E '^-D(QT_|TOLVARIA)' | sort | tr '\n' ' '
}
program_flags="$(main_flags "$build_dir/compile_commands.json" front/main.cpp)"
bare_flags="$(main_flags "$build_dir/bare/compile_commands.json" bench/bare/main.cpp)"
say "both main.cpp compiled with: $program_flags"
if [ "$program_flags" != "$bare_flags" ]; then
    say "program main.cpp: $program_flags"
    say "bare main.cpp:    $bare_flags"
    die "the program and the bare window were compiled with different options"
fi

mapwait="$build_dir/mapwait"
# shellcheck disable=SC2046
cc -O2 -Wall -Wextra -o "$mapwait" "$bench_dir/mapwait.c" $(pkg-config --cflags --libs xcb) \
    || die "building mapwait failed"

# ---------------------------------------------------------------------------
# measuring

# shellcheck source-path=SCRIPTDIR/.. source=tests/realwindow/xlib.sh
. "$repo_root/tests/realwindow/xlib.sh"
x_start
say "X server $DISPLAY with openbox"

# Without a session bus Qt's accessibility bridge has libdbus try to autolaunch
# one (a fork and a PATH search) on every start, which no desktop does.
unset DBUS_SESSION_BUS_ADDRESS
if [ "$session_bus" -eq 1 ]; then
    dbus-daemon --session --nofork --nopidfile --print-address=1 \
        </dev/null >"$X_TMP/bus.address" 2>"$X_TMP/bus.log" &
    bus_pid=$!
    # xlib.sh's cleanup and watchdog then stop it with the rest.
    X_APP_PIDS+=("$bus_pid")
    _x_record_pid "$bus_pid"
    for ((i = 0; i < 100; i++)); do
        [ -s "$X_TMP/bus.address" ] && break
        _x_alive "$bus_pid" || break
        sleep 0.05
    done
    [ -s "$X_TMP/bus.address" ] || { cat "$X_TMP/bus.log" >&2; die "the session bus did not start"; }
    DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$X_TMP/bus.address")"
    export DBUS_SESSION_BUS_ADDRESS
    say "private session bus $DBUS_SESSION_BUS_ADDRESS"
else
    say "no session bus"
fi

results="$X_TMP/results"
: >"$results"

# measure KIND SEQ IDLE: one run with an idle window of IDLE seconds; appends
# "KIND SEQ figures..." to the results. KIND is program, bare, program-idle or
# bare-idle.
measure() {
    local kind="$1" seq="$2" window="$3" exe out
    case "$kind" in
        program*) exe="$program" ;;
        bare*) exe="$bare" ;;
    esac
    out="$("$mapwait" --name Velmora --settle "$settle" --idle "$window" --timeout 30 \
        --log "$X_TMP/$kind.$seq.log" -- "$exe")" || {
        tail -n 20 "$X_TMP/$kind.$seq.log" >&2 || true
        die "the $kind run $seq could not be measured"
    }
    printf '%s %s %s\n' "$kind" "$seq" "$out" >>"$results"
    printf '%s\n' "$out"
}

# field LINE KEY: the value of KEY=... in LINE.
field() { printf '%s\n' "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }

seconds=$(awk -v s="$settle" -v p="$pair_idle" -v i="$idle" -v r="$runs" -v n="$idle_runs" \
    'BEGIN { printf "%.0f", 2 * r * (s + p + 0.5) + 2 * n * (s + i + 0.5) }')
say "$runs start-up pairs, then $idle_runs idle runs of each, about $(( seconds / 60 + 1 )) min"
# One of each first, unrecorded, so that neither pays for cold caches.
measure program warm "$pair_idle" >/dev/null
measure bare warm "$pair_idle" >/dev/null

show_run() {
    printf '%-4s  %-12s  %10.1f  %9d  %9d  %9d  %8.3f  %10.4f\n' "$1" "$2" \
        "$(field "$3" startup_ms)" "$(field "$3" hwm1_kb)" "$(field "$3" hwm_kb)" \
        "$(field "$3" rss_kb)" "$(field "$3" cpu_pct)" "$(field "$3" cpu_ns_pct)"
}
printf '\n%-4s  %-12s  %10s  %9s  %9s  %9s  %8s  %10s\n' \
    run kind 'start ms' 'HWM1 KiB' 'HWM KiB' 'RSS KiB' 'CPU %' 'CPU ns %'
for ((n = 1; n <= runs; n++)); do
    for kind in program bare; do
        show_run "$n" "$kind" "$(measure "$kind" "$n" "$pair_idle")"
    done
done
for ((n = 1; n <= idle_runs; n++)); do
    for kind in program-idle bare-idle; do
        show_run "$n" "$kind" "$(measure "$kind" "$n" "$idle")"
    done
done

# ---------------------------------------------------------------------------
# summary

# figures KIND KEY: the values of KEY over the recorded runs of KIND, one a line.
figures() {
    awk -v k="$1" -v key="$2" '$1 == k && $2 != "warm" {
        for (i = 3; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) print kv[2] } }' "$results"
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1;
    if (NR % 2) printf "%.4f\n", v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratios() {
    paste <(figures program startup_ms) <(figures bare startup_ms) | awk '{ printf "%.4f\n", $1 / $2 }'
}

p_start="$(figures program startup_ms | median)"
b_start="$(figures bare startup_ms | median)"
start_ratio="$(ratios | median)"
p_hwm="$(figures program hwm_kb | median)"
b_hwm="$(figures bare hwm_kb | median)"
p_hwm1="$(figures program hwm1_kb | median)"
b_hwm1="$(figures bare hwm1_kb | median)"
mem_ratio="$(awk -v a="$p_hwm" -v b="$b_hwm" 'BEGIN { printf "%.4f", a / b }')"
p_cpu="$(figures program-idle cpu_pct | median)"
b_cpu="$(figures bare-idle cpu_pct | median)"
p_cpu_ns="$(figures program-idle cpu_ns_pct | median)"
b_cpu_ns="$(figures bare-idle cpu_ns_pct | median)"

verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t) ? "OK" : "MISSED" }'; }

revision="$(git -C "$repo_root" describe --always --dirty 2>/dev/null || echo unknown)"
bus_note="with a session bus"
[ "$session_bus" -eq 1 ] || bus_note="without a session bus"
printf '\nmedians over %d pairs (idle CPU over %d runs of %s s), tree %s, %s, %s s up first:\n' \
    "$runs" "$idle_runs" "$idle" "$revision" "$bus_note" "$settle"
printf '  %-28s %10s  %10s\n' '' program bare
printf '  %-28s %10.1f  %10.1f\n' 'start-up, ms' "$p_start" "$b_start"
printf '  %-28s %10.0f  %10.0f\n' 'peak resident (VmHWM), KiB' "$p_hwm" "$b_hwm"
printf '  %-28s %10.0f  %10.0f\n' 'VmHWM after settle, KiB' "$p_hwm1" "$b_hwm1"
printf '  %-28s %10.3f  %10.3f\n' 'idle CPU, % of one core' "$p_cpu" "$b_cpu"
printf '  %-28s %10.4f  %10.4f\n' 'idle CPU (schedstat), %' "$p_cpu_ns" "$b_cpu_ns"
printf '  pair-by-pair start-up ratios: %s\n' "$(ratios | awk '{ printf "%.3f ", $1 }')"
printf '  their quartiles: %s\n' "$(ratios | sort -g | awk '{ v[NR] = $1 } END {
    q1 = v[int((NR + 3) / 4)]; q3 = v[int((3 * NR + 3) / 4)]; printf "%.3f .. %.3f", q1, q3 }')"
# Noise only ever adds to a start-up, so the fastest runs are the steadier
# comparison when the ratios scatter; shown for reading, not judged.
p_fast="$(figures program startup_ms | sort -g | head -n 1)"
b_fast="$(figures bare startup_ms | sort -g | head -n 1)"
printf '  fastest start-ups: program %.1f ms, bare %.1f ms, ratio %.3f\n' "$p_fast" "$b_fast" \
    "$(awk -v a="$p_fast" -v b="$b_fast" 'BEGIN { printf "%.4f", a / b }')"
printf '\ntargets:\n'
printf '  start-up ratio (median of pairs) %7.3f  <= 1.15   %s\n' "$start_ratio" "$(verdict "$start_ratio" 1.15)"
printf '  memory ratio (medians)           %7.3f  <= 1.20   %s\n' "$mem_ratio" "$(verdict "$mem_ratio" 1.20)"
tick="$(getconf CLK_TCK 2>/dev/null || echo 100)"
# Judged on the scheduler's nanosecond count: clock ticks round a few ms of
# CPU in a 10 s window to nothing or to a whole tick.
printf '  idle CPU (schedstat), %% of a core %7.3f  <= 0.5    %s  (clock ticks: %.3f %%, one tick is %.3f %%)\n' \
    "$p_cpu_ns" "$(verdict "$p_cpu_ns" 0.5)" "$p_cpu" \
    "$(awk -v t="$tick" -v i="$idle" 'BEGIN { print 100 / t / i }')"
