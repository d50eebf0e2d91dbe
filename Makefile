BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Tests run at once. A test mostly waits (the window's one-second loaders, a job's thread, a local service): two at a
# time on two cores kept them under half busy, so three per core; each test keeps its own time limits. At most 18,
# so that the sanitizer build's tests, some hundreds of megabytes each, fit in memory on a machine of many cores.
TEST_JOBS ?= $(shell n=$$(( 3 * $(JOBS) )); [ $$n -gt 18 ] && n=18; echo $$n)
# Seconds each fuzz target runs for in `make fuzz` (CI sets 20).
FUZZ_SECONDS ?= 60

# Undefined behaviour, memory errors and leaks halt the test that meets them. A small quarantine keeps
# use-after-free checks on recent frees and halves the run time (the database layer allocates a lot).
SANITIZE_ENV = ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:quarantine_size_mb=8 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: deps build run test test-sanitize check fuzz bench clean

deps:
	@bash scripts/install-deps.sh

# The program, the tests and the benchmarks, which the tests run once each on a small book (label "bench").
build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DMERVOLIN_WERROR=ON -DMERVOLIN_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Builds the program alone; the tests are built by `make test`.
run: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DMERVOLIN_WERROR=ON
	cmake --build $(BUILD_DIR) -j $(JOBS) --target mervolin
	$(BUILD_DIR)/mervolin

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS)

# The tests built with AddressSanitizer and UndefinedBehaviorSanitizer, in a build folder of their own: the test
# programs and what they link, not the program itself.
test-sanitize: deps
	cmake -S . -B $(BUILD_DIR)-sanitize -DCMAKE_BUILD_TYPE=Sanitize -DMERVOLIN_SANITIZE=ON
	cmake --build $(BUILD_DIR)-sanitize -j $(JOBS) --target mervolin_tests
	cd $(BUILD_DIR)-sanitize && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS)

# The include layering (docs/ARCHITECTURE.md), what opens a file by its path (never the database beside SQLite), no
# check macro of Qt Test in the tests (they report nothing under GoogleTest) and the source layout (.clang-format);
# each runs to the end.
check: deps
	@status=0; bash scripts/check-includes.sh || status=1; bash scripts/check-file-opens.sh || status=1; \
		bash scripts/check-test-checks.sh || status=1; bash scripts/check-format.sh || status=1; exit $$status

# The readers of outside data under clang's libFuzzer: each target for FUZZ_SECONDS; a crash fails it. Only the
# targets and the core library they read through are built.
fuzz:
	@bash scripts/install-deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_DIR)-fuzz -DCMAKE_BUILD_TYPE=Fuzz -DMERVOLIN_FUZZ=ON \
		-DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR)-fuzz -j $(JOBS) --target fuzz_targets
	bash scripts/run-fuzz.sh $(BUILD_DIR)-fuzz $(FUZZ_SECONDS)

# Every benchmark at full size, each program to its end whatever the others did; fails at the end naming those that
# failed (a non-zero exit or a benchmark's error).
bench: deps
	cmake -S . -B $(BUILD_DIR)-bench -DCMAKE_BUILD_TYPE=Release -DMERVOLIN_BENCH=ON -DBUILD_TESTING=OFF \
		-DMERVOLIN_WERROR=OFF
	cmake --build $(BUILD_DIR)-bench -j $(JOBS)
	bash bench/run-bench.sh $(BUILD_DIR)-bench/bench/*_bench

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-bench $(BUILD_DIR)-sanitize $(BUILD_DIR)-fuzz
