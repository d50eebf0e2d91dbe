#!/usr/bin/env bash
# Checks that no test, benchmark or fuzz target uses a check macro of Qt Test. The tests run under GoogleTest, where
# those macros report nothing: a failed one ends its function and the test is reported passed. The tests wait and
# check through tests/support/Wait.h and GoogleTest's own macros. The refused names are every macro Qt Test's case
# header defines, read from the installed header, so a macro a later Qt adds is refused too.
# Prints each use as "file:line: macro" and fails when there is one.
# Usage: check-test-checks.sh [folder...] (default: tests bench fuzz of this repository)
set -euo pipefail

folders=("$@")
if [ ${#folders[@]} -eq 0 ]; then
    cd "$(dirname "$0")/.."
    folders=(tests bench fuzz)
fi

header=$(find /usr/include -path '*QtTest/qtestcase.h' -print -quit 2>/dev/null || true)
if [ -z "$header" ]; then
    echo "check-test-checks: Qt Test's qtestcase.h is not installed (make deps installs it)"
    exit 1
fi
# Every macro the header defines but its include guard.
mapfile -t macros < <(grep -oE '^#[[:space:]]*define[[:space:]]+Q[A-Za-z0-9_]+' "$header" | awk '{print $NF}' |
    grep -vx 'QTESTCASE_H' | sort -u)
if [ ${#macros[@]} -lt 10 ]; then
    echo "check-test-checks: found only ${#macros[@]} macros in $header"
    exit 1
fi
pattern="\\b($(IFS='|'; echo "${macros[*]}"))\\b"

mapfile -d '' files < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
# Comments may name a macro; code may not. Line comments are left out, and so is the rest of a line after "//".
found=$(for f in "${files[@]}"; do
    sed -E 's#//.*$##' "$f" | grep -nE "$pattern" | sed -E "s#^([0-9]+):.*#$f:\\1#" || true
done)
if [ -n "$found" ]; then
    while IFS= read -r place; do
        file=${place%%:*} line=${place##*:}
        echo "$place: $(sed -n "${line}p" "$file" | sed -E 's#//.*$##' | grep -oE "$pattern" | sort -u | tr '\n' ' ')"
    done <<<"$found"
    echo "check-test-checks: Qt Test's check macros report nothing under GoogleTest; wait with WAIT_TRUE or WAIT_EQ" \
        "(tests/support/Wait.h) and check with EXPECT_* or ASSERT_*"
    exit 1
fi
echo "check-test-checks: no Qt Test check macro in ${#files[@]} files"
