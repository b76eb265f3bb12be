#!/usr/bin/env bash
# Fails when a tracked C++ file differs from .clang-format; lists the files that differ.
# Usage: scripts/format-check.sh [clang-format binary]
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=${1:-clang-format}
command -v "$fmt" >/dev/null || { echo "format-check: $fmt not found" >&2; exit 2; }
bad=()
while IFS= read -r -d '' f; do
    "$fmt" --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done < <(git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc')
if [ "${#bad[@]}" -gt 0 ]; then
    printf 'format-check: %d file(s) differ from .clang-format:\n' "${#bad[@]}" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "format-check: all tracked C++ files match .clang-format"
