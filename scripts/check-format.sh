#!/usr/bin/env bash
# Checks that the C++ sources keep the layout of .clang-format: lists every file that clang-format would change
# and fails when there is one. `clang-format -i <file>` puts a file right.
# Usage: check-format.sh [folder...] (default: src tests bench fuzz)
set -euo pipefail

cd "$(dirname "$0")/.."
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(src tests bench fuzz)

mapfile -d '' files < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
# One clang-format for all files; each place it would change is a warning naming the file.
set +e
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1)
status=$?
set -e
off=$(grep -oE '^[^:]+\.(h|cpp):[0-9]+:[0-9]+: (warning|error)' <<<"$report" | cut -d: -f1 | sort -u || true)
if [ -n "$off" ]; then
    sed 's/^/not formatted: /' <<<"$off"
    echo "check-format: $(wc -l <<<"$off") of ${#files[@]} files are not formatted"
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "$report"
    echo "check-format: clang-format failed"
    exit 1
fi
echo "check-format: all ${#files[@]} files are formatted"
