#!/usr/bin/env bash
# run-bench.sh catches what it promises to: stand-in benchmark programs that crash, that end a benchmark in its
# error state, that run well, and one that is no Google Benchmark; every one runs, and the failures are named.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# A stand-in writes the report Google Benchmark writes to --benchmark_out, with the runs given, and notes how it ran.
stand_in() {
    local name=$1 runs=$2 exit_status=$3
    cat >"$dir/$name" <<EOF
#!/usr/bin/env bash
echo "\$MERVOLIN_BENCH_SMOKE \$*" >"$dir/$name.ran"
for a in "\$@"; do
    case "\$a" in --benchmark_out=*) echo '{"context": {}, "benchmarks": [$runs]}' >"\${a#--benchmark_out=}" ;; esac
done
exit $exit_status
EOF
    chmod +x "$dir/$name"
}
stand_in crashes_bench '{"name": "BM_A", "run_type": "iteration"' 134
stand_in errs_bench '{"name": "BM_A", "run_type": "iteration"}, {"name": "BM_B/500", "error_occurred": true, "error_message": "the start failed"}' 0
stand_in good_bench '{"name": "BM_A", "run_type": "iteration"}' 0
printf '#!/usr/bin/env bash\necho "$MERVOLIN_BENCH_SMOKE $*" >"%s/plain_bench.ran"\n' "$dir" >"$dir/plain_bench"
chmod +x "$dir/plain_bench"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

out=$(bash "$here/run-bench.sh" --smoke "$dir/crashes_bench" "$dir/errs_bench" "$dir/good_bench" "$dir/plain_bench" 2>&1)
status=$?
[ $status -ne 0 ] || fail "a crash and an error passed"
echo "$out" | grep -q "2 of 4 benchmark programs failed: crashes_bench errs_bench$" || fail "the failures are not named: $out"
echo "$out" | grep -q "BM_B/500: the start failed" || fail "the benchmark in error is not named: $out"
for name in crashes_bench errs_bench good_bench plain_bench; do
    [ -f "$dir/$name.ran" ] || fail "$name did not run after the failures"
done
grep -q "^1 .*--benchmark_min_time=0" "$dir/good_bench.ran" || fail "the smoke run is not one iteration on a small book"

out=$(bash "$here/run-bench.sh" "$dir/good_bench" "$dir/plain_bench" 2>&1) || fail "good programs failed: $out"
grep -q "benchmark_min_time" "$dir/good_bench.ran" && fail "a full run is cut short"
grep -q "^1 " "$dir/good_bench.ran" && fail "a full run is on a small book"

[ $failures -eq 0 ] && echo "run-bench.sh: every failure caught and named"
exit $((failures != 0))
