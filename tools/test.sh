#!/usr/bin/env bash
# Builds with the test tools installed and runs every CTest test in build/; then
# builds build-sanitize/ with clang, AddressSanitizer, UndefinedBehaviorSanitizer
# and the fuzz targets, and runs every test there as well. Extra arguments go to
# both ctest runs. Fails when either run fails, and says which.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

say() { printf 'test: %s\n' "$*"; }
now() { date +%s; }

"$repo_root/tools/setup.sh" --test

cd "$repo_root"
jobs="$(nproc)"

t0="$(now)"
normal=0
ctest --test-dir build --output-on-failure -j"$jobs" "$@" || normal=$?
say "normal run took $(( $(now) - t0 )) s"

san_dir="$repo_root/build-sanitize"
supp="$repo_root/tests/lsan.supp"

# Returns 1 when configuring or building fails, 2 when a test fails.
sanitized_run() {
    # CMake keeps the compiler of the first configure; a cache made with
    # another one has to go.
    if [ -f "$san_dir/CMakeCache.txt" ] \
        && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$san_dir/CMakeCache.txt"; then
        say "build-sanitize/ was configured with another compiler; configuring afresh"
        rm -rf "$san_dir/CMakeCache.txt" "$san_dir/CMakeFiles"
    fi
    local t
    t="$(now)"
    CC=clang CXX=clang++ cmake -S . -B "$san_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTOLVARIA_SANITIZE=ON -DTOLVARIA_FUZZ=ON || return 1
    cmake --build "$san_dir" -j"$jobs" || return 1
    say "sanitizer build took $(( $(now) - t )) s"

    t="$(now)"
    local status=0
    # The program's own leaks must show; the suppressions cover system
    # libraries only. intercept_tls_get_addr=0: clang 14's runtime takes some
    # of glibc 2.36's thread-local blocks for an old layout and hands the leak
    # checker a bogus range, which crashes it at exit now and then ("Tracer
    # caught signal 11").
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:print_stacktrace=1:intercept_tls_get_addr=0 \
    UBSAN_OPTIONS=halt_on_error=1:detect_leaks=1:print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$supp:print_suppressions=0" \
        ctest --test-dir "$san_dir" --output-on-failure -j"$jobs" "$@" || status=2
    say "sanitizer tests took $(( $(now) - t )) s"
    return "$status"
}

sanitize=0
sanitized_run "$@" || sanitize=$?

if [ "$normal" -ne 0 ]; then
    say "FAILED: tests of the normal build (build/)"
else
    say "passed: tests of the normal build (build/)"
fi
case "$sanitize" in
    0) say "passed: tests of the sanitizer build (build-sanitize/)" ;;
    1) say "FAILED: configuring or building the sanitizer build (build-sanitize/)" ;;
    *) say "FAILED: tests of the sanitizer build (build-sanitize/)" ;;
esac
[ "$normal" -eq 0 ] && [ "$sanitize" -eq 0 ]
