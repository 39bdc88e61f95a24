#!/usr/bin/env bash
# Builds with the test tools installed, then runs every CTest test; extra arguments go to ctest.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$repo_root/tools/setup.sh" --test

cd "$repo_root"
# exec so the caller sees ctest's own exit status.
exec ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
