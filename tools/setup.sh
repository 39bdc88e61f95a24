#!/usr/bin/env bash
# Installs whatever Debian packages are missing, then configures and builds into build/.
# Usage: tools/setup.sh [--test]   (--test also pulls in what the window and sanitizer tests need)
set -euo pipefail

say() { printf 'setup: %s\n' "$*"; }
die() { printf 'setup: error: %s\n' "$*" >&2; exit 1; }

want_test=0
for arg in "$@"; do
    case "$arg" in
        --test) want_test=1 ;;
        -h|--help) sed -n '2,3s/^# \{0,1\}//p' "$0"; exit 0 ;;
        *) die "unknown argument: $arg" ;;
    esac
done

# Resolve the repo from this file, not the caller's cwd.
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build_pkgs=(g++ cmake make pkg-config qt6-base-dev libgl-dev libxkbcommon-dev libxcb1-dev fonts-liberation fonts-dejavu-core)
# The screen reader test: its own session bus (dbus-daemon, dbus-send), the
# accessibility bus and registry (at-spi2-core), and Debian's python3 with pyatspi.
test_pkgs=(xvfb openbox xdotool x11-utils wmctrl imagemagick clang libclang-rt-14-dev
    dbus-daemon dbus-bin at-spi2-core python3-pyatspi)

pkgs=("${build_pkgs[@]}")
if [ "$want_test" -eq 1 ]; then
    pkgs+=("${test_pkgs[@]}")
fi

command -v dpkg-query >/dev/null 2>&1 || die "dpkg-query not found; this script expects Debian or a derivative"

missing=()
for p in "${pkgs[@]}"; do
    status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
    if [ "$status" != "install ok installed" ]; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    say "missing packages: ${missing[*]}"
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || die "not root and sudo is not available; install as root: ${missing[*]}"
        as_root=(sudo)
    fi
    "${as_root[@]}" apt-get update || die "apt-get update failed"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}" \
        || die "apt-get install failed for: ${missing[*]}"
else
    say "all required packages are installed"
fi

cd "$repo_root"
[ -f CMakeLists.txt ] || die "no CMakeLists.txt in $repo_root"

say "configuring in $repo_root/build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo || die "cmake configure failed"

say "building"
cmake --build build -j"$(nproc)" || die "build failed"

say "done: $repo_root/build/tolvaria/tolvaria"
