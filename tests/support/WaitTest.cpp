#include "support/Wait.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QTimer>

// The waits report to GoogleTest: one that runs out fails the test it is in, also from inside a helper, and one that
// comes true from the event loop passes.
namespace
{

int s_value = 0;

void waitForEqualInAHelper()
{
    WAIT_EQ_FOR(s_value, 2, 200);
}

void waitForTrueInAHelper()
{
    WAIT_TRUE_FOR(s_value == 2, 200);
}

} // namespace

TEST(TestWait, AWaitThatRunsOutFailsItsTest)
{
    s_value = 1;
    EXPECT_FATAL_FAILURE(waitForEqualInAHelper(), "after waiting 200 ms");
    EXPECT_FATAL_FAILURE(waitForTrueInAHelper(), "waited 200 ms for: s_value == 2");
    // What a wait that ran out shows is the value as the wait ended.
    EXPECT_FATAL_FAILURE(
        {
            s_value = 1;
            QTimer::singleShot(0, [] { s_value = 3; });
            WAIT_EQ_FOR(s_value, 2, 300);
        },
        "Which is: 3");
}

TEST(TestWait, AWaitPassesOnceTheEventLoopMakesItTrue)
{
    s_value = 1;
    QTimer::singleShot(50, [] { s_value = 2; });
    WAIT_EQ(s_value, 2);
    s_value = 1;
    QTimer::singleShot(50, [] { s_value = 2; });
    WAIT_TRUE(s_value == 2);
}
