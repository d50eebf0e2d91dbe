#!/usr/bin/env bash
# The check of the tests' check macros refuses every Qt Test check macro in a test, a helper of tests/support, a
# benchmark or a fuzz target, and passes a clean copy and a comment that names one.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh() {
    rm -rf "$work/tests" "$work/bench" "$work/fuzz"
    cp -r "$repo/tests" "$repo/bench" "$repo/fuzz" "$work/"
}
check() { (cd "$work" && bash "$repo/scripts/check-test-checks.sh" tests bench fuzz) >"$work/said" 2>&1; }

status=0
fresh
check || { echo "a clean copy fails the check:"; cat "$work/said"; exit 1; }

# file | code: each is refused.
caught=(
    "tests/support/WaitTest.cpp|static void planted(int v) { QTRY_COMPARE_WITH_TIMEOUT(v, 2, 200); }"
    "tests/support/WaitTest.cpp|static void planted(bool b) { QTRY_VERIFY(b); }"
    "tests/support/WidgetHelpers.h|inline void planted(int v) { QCOMPARE(v, 2); }"
    "tests/support/WidgetHelpers.h|inline void planted(bool b) { QVERIFY2(b, \"b\"); }"
    "tests/support/WidgetHelpers.h|inline void planted(int v) { QCOMPARE_EQ(v, 2); }"
    "bench/BenchData.h|inline void planted() { QFAIL(\"no\"); }"
    "fuzz/FuzzTarget.h|inline void planted() { QSKIP(\"later\"); }"
)
for row in "${caught[@]}"; do
    IFS='|' read -r file code <<<"$row"
    fresh
    printf '\n%s\n' "$code" >>"$work/$file"
    if check; then
        echo "not caught in $file: $code"
        status=1
    elif ! grep -q "^$file:" "$work/said"; then
        echo "caught, but not named at $file: $code"
        cat "$work/said"
        status=1
    fi
done

# A comment may name one.
fresh
printf '\n// QTRY_COMPARE would report nothing here\nstatic int plantedValue = 1; // not QVERIFY\n' >>"$work/tests/support/WaitTest.cpp"
check || { echo "a comment naming a macro is refused:"; cat "$work/said"; status=1; }

exit $status
