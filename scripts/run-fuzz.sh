#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (make fuzz) for a bounded time, starting from its seeds in
# tests/fixtures/fuzz/<name>/, and reports the executions run and the crashes found per target.
# Fails when a target finds a crash (or a leak, a time-out, memory beyond the limit) or does not run at all.
# Usage: run-fuzz.sh <fuzz build folder> [seconds per target]
# The corpus each run grows and any crashing input stay in <build>/fuzz-runs/<name>/.
set -uo pipefail

build=$1
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
runs="$build/fuzz-runs"
mkdir -p "$runs"

found=0
targets=0
summary=$(printf '%-20s %12s %10s %8s\n' target executions 'execs/s' crashes)
for exe in "$build"/fuzz/fuzz_*; do
    [ -f "$exe" ] && [ -x "$exe" ] || continue
    name=${exe##*/fuzz_}
    corpus="$runs/$name/corpus"
    crashes="$runs/$name/crashes"
    log="$runs/$name/log"
    mkdir -p "$corpus" "$crashes"
    rm -f "$crashes"/*
    # Inputs as long as the longest seed (a whole client file), and at least 4 KiB.
    longest=$(find "$root/tests/fixtures/fuzz/$name" -type f -printf '%s\n' | sort -n | tail -1)
    maxlen=$(( ${longest:-0} > 4096 ? ${longest:-0} : 4096 ))
    echo "== $name: ${seconds}s"
    targets=$((targets + 1))
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$maxlen" -print_final_stats=1 \
        -artifact_prefix="$crashes/" "$corpus" "$root/tests/fixtures/fuzz/$name" >"$log" 2>&1
    status=$?
    executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    count=$(find "$crashes" -type f | wc -l)
    if [ "$count" -gt 0 ] || [ "$status" -ne 0 ]; then
        found=1
        grep -E 'ERROR|check failed|SUMMARY' "$log" | head -5
        if [ "$count" -gt 0 ]; then
            echo "   input: $(find "$crashes" -type f | head -1)"
        else
            echo "   ended with status $status without an input; the last lines of $log:"
            tail -5 "$log"
        fi
    fi
    summary+=$'\n'$(printf '%-20s %12s %10s %8s' "$name" "${executions:-?}" "${rate:-?}" "$count")
done
echo "$summary"
if [ "$targets" -eq 0 ]; then
    echo "no fuzz target in $build/fuzz"
    exit 1
fi
exit $found
