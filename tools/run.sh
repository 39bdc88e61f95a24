#!/usr/bin/env bash
# Builds if needed, then starts the program; extra arguments go to it.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$repo_root/tools/setup.sh"

exe="$repo_root/build/tolvaria/tolvaria"
if [ ! -x "$exe" ]; then
    printf 'run: error: %s was not built\n' "$exe" >&2
    exit 1
fi
exec "$exe" "$@"
