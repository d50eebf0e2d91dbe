#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// One reader of outside data under the fuzzer. A target file holds
//
//     MERVOLIN_FUZZ_TARGET(name) { ... hand (data, size) to the reader and check what it gives ... }
//
// The reader may refuse the bytes; it must never crash, hang, or break one of the target's checks.
// `make fuzz` builds each target with libFuzzer and runs it for a bounded time; the ordinary tests run
// every seed of tests/fixtures/fuzz/<name>/ through it (fuzz_seeds_test), so the targets keep building.
namespace FuzzTargets
{

using Function = void (*)(const std::uint8_t *data, std::size_t size);

struct Entry {
    const char *name;
    Function function;
};

// The targets linked into the seed test, by name.
std::vector<Entry> &all();

inline int add(const char *name, Function function)
{
    all().push_back({name, function});
    return 0;
}

} // namespace FuzzTargets

// A broken expectation is a crash the fuzzer reports with the input that caused it.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

#ifdef MERVOLIN_LIBFUZZER
#define MERVOLIN_FUZZ_TARGET(name)                                                                                     \
    static void mervolinFuzz_##name(const std::uint8_t *data, std::size_t size);                                       \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)                                  \
    {                                                                                                                  \
        mervolinFuzz_##name(data, size);                                                                               \
        return 0;                                                                                                      \
    }                                                                                                                  \
    static void mervolinFuzz_##name(const std::uint8_t *data, std::size_t size)
#else
#define MERVOLIN_FUZZ_TARGET(name)                                                                                     \
    static void mervolinFuzz_##name(const std::uint8_t *data, std::size_t size);                                       \
    [[maybe_unused]] static const int mervolinFuzzEntry_##name = FuzzTargets::add(#name, &mervolinFuzz_##name);        \
    static void mervolinFuzz_##name(const std::uint8_t *data, std::size_t size)
#endif
