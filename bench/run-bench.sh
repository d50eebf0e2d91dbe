#!/usr/bin/env bash
# Runs benchmark programs one after the other, each to its end whatever the others did, and fails at the end
# naming those that failed: a program that exits non-zero (a crash, an uncaught error, a comparison that differs)
# or a benchmark that ended in Google Benchmark's error state (SkipWithError), read from its JSON report.
#
#   bench/run-bench.sh [--smoke] <program>...
#
# With --smoke each benchmark runs once (one iteration, unless it fixes its own count) on a small book: the
# environment's MERVOLIN_BENCH_SMOKE=1, which bench/BenchData.cpp reads, shrinks every book the generator makes.
# The tests run every benchmark program so (bench/CMakeLists.txt); `make bench` runs them at full size.
set -uo pipefail

smoke=0
if [ "${1:-}" = "--smoke" ]; then
    smoke=1
    shift
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 [--smoke] <benchmark program>..." >&2
    exit 2
fi

report=$(mktemp)
trap 'rm -f "$report"' EXIT

failed=()
for program in "$@"; do
    name=$(basename "$program")
    echo "== $name"
    : >"$report"
    args=(--benchmark_out="$report" --benchmark_out_format=json)
    if [ $smoke -eq 1 ]; then
        # A minimum time of zero ends each benchmark after its first iteration.
        MERVOLIN_BENCH_SMOKE=1 "$program" "${args[@]}" --benchmark_min_time=0
    else
        env -u MERVOLIN_BENCH_SMOKE "$program" "${args[@]}"
    fi
    status=$?
    # The report lists every run; a run that ended in an error carries "error_occurred". A program that is no
    # Google Benchmark (a comparison) writes none and is judged by its exit alone.
    errors=""
    if [ -s "$report" ]; then
        errors=$(python3 - "$report" <<'EOF'
import json, sys
try:
    runs = json.load(open(sys.argv[1])).get("benchmarks", [])
except ValueError as e:
    print("  its report does not read: %s" % e)
    sys.exit()
for run in runs:
    if run.get("error_occurred"):
        print("  %s: %s" % (run.get("name"), run.get("error_message", "")))
EOF
        )
    fi
    if [ $status -ne 0 ] || [ -n "$errors" ]; then
        failed+=("$name")
        echo "== $name FAILED (exit $status)"
        [ -n "$errors" ] && echo "$errors"
    fi
done

echo
if [ ${#failed[@]} -ne 0 ]; then
    echo "${#failed[@]} of $# benchmark programs failed: ${failed[*]}"
    exit 1
fi
echo "All $# benchmark programs ran to their end."
