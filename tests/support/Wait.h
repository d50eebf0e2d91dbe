#pragma once

#include <gtest/gtest.h>

#include <functional>

// Waiting in a test for what the program does from its event loop. The wait runs the event loop (and the deferred
// deletes) until the condition holds; a wait that runs out is a GoogleTest failure at the line of the wait, naming
// what was waited for, and leaves the function it is in, as an ASSERT does. Qt Test's own checks report only inside
// QTest::qExec: here they would end the function and leave the test passed, so the tests wait through these alone.
namespace TestWait
{
// Long enough for a loaded machine: a wait that comes true returns at once, only one that fails waits it out.
constexpr int kDefaultMs = 20000;
// Runs the event loop until `done` gives true or `timeoutMs` have passed; true when it held.
bool until(const std::function<bool()> &done, int timeoutMs = kDefaultMs);
} // namespace TestWait

// WAIT_TRUE(condition), WAIT_TRUE_FOR(condition, ms): waits until the condition holds.
#define WAIT_TRUE_FOR(condition, ms)                                                                                   \
    ASSERT_TRUE(::TestWait::until([&]() -> bool { return bool(condition); }, (ms)))                                    \
        << "waited " << (ms) << " ms for: " #condition
#define WAIT_TRUE(condition) WAIT_TRUE_FOR(condition, ::TestWait::kDefaultMs)

// WAIT_EQ(actual, expected), WAIT_EQ_FOR(actual, expected, ms): waits until the two are equal; a wait that runs
// out shows both values.
#define WAIT_EQ_FOR(actual, expected, ms)                                                                              \
    switch (0)                                                                                                         \
    case 0:                                                                                                            \
    default:                                                                                                           \
        if (::TestWait::until([&]() -> bool { return (actual) == (expected); }, (ms)))                                 \
            ;                                                                                                          \
        else                                                                                                           \
            ASSERT_EQ(actual, expected) << "after waiting " << (ms) << " ms"
#define WAIT_EQ(actual, expected) WAIT_EQ_FOR(actual, expected, ::TestWait::kDefaultMs)
