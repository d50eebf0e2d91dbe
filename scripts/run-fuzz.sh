#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (make fuzz) for a bounded time, starting from its seeds in
# tests/fixtures/fuzz/<name>/, and reports the executions run and the crashes found per target.
# Fails when a target finds a crash (or a leak, a time-out, memory beyond the limit) or does not run at all.
# Usage: run-fuzz.sh <fuzz build folder> [seconds per target]
# The corpus each run grows and any crashing input stay in <build>/fuzz-runs/<name>/.
# Targets run side by side, one per core up to four (FUZZ_JOBS overrides), each for its whole time: a libFuzzer
# run is single-threaded, so this shortens the run without shortening any target's search; four at most keeps
# their memory limits (2 GiB each) within the machine.
set -uo pipefail

build=$1
seconds=${2:-60}
cores=$(nproc)
jobs=${FUZZ_JOBS:-$(( cores < 4 ? cores : 4 ))}
root=$(cd "$(dirname "$0")/.." && pwd)
runs="$build/fuzz-runs"
mkdir -p "$runs"

# One target: its log, then a line "status" in $runs/<name>/status.
run_target() {
    local exe=$1 name=$2
    local corpus="$runs/$name/corpus" crashes="$runs/$name/crashes" log="$runs/$name/log"
    mkdir -p "$corpus" "$crashes"
    rm -f "$crashes"/*
    # Inputs as long as the longest seed (a whole client file), and at least 4 KiB.
    local longest maxlen
    longest=$(find "$root/tests/fixtures/fuzz/$name" -type f -printf '%s\n' | sort -n | tail -1)
    maxlen=$(( ${longest:-0} > 4096 ? ${longest:-0} : 4096 ))
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$maxlen" -print_final_stats=1 \
        -artifact_prefix="$crashes/" "$corpus" "$root/tests/fixtures/fuzz/$name" >"$log" 2>&1
    echo $? >"$runs/$name/status"
}

names=()
for exe in "$build"/fuzz/fuzz_*; do
    [ -f "$exe" ] && [ -x "$exe" ] || continue
    name=${exe##*/fuzz_}
    names+=("$name")
    rm -f "$runs/$name/status"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    echo "== $name: ${seconds}s"
    run_target "$exe" "$name" &
done
wait

found=0
summary=$(printf '%-20s %12s %10s %8s\n' target executions 'execs/s' crashes)
for name in "${names[@]}"; do
    log="$runs/$name/log"
    crashes="$runs/$name/crashes"
    status=$(cat "$runs/$name/status" 2>/dev/null || echo 1)
    executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    count=$(find "$crashes" -type f | wc -l)
    if [ "$count" -gt 0 ] || [ "$status" -ne 0 ]; then
        found=1
        echo "== $name failed:"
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
if [ "${#names[@]}" -eq 0 ]; then
    echo "no fuzz target in $build/fuzz"
    exit 1
fi
exit $found
