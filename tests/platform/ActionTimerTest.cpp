#include "platform/ActionTimer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

TEST(ActionTimer, BurstOfRestartsGivesOneActionAfterTheLast)
{
    // A long period against short pauses, so a loaded machine cannot let it run between restarts.
    ActionTimer timer(1000);
    QSignalSpy actions(&timer, &ActionTimer::action);
    QElapsedTimer sinceLast;
    for (int i = 0; i < 5; ++i) {
        timer.restart();
        sinceLast.start();
        QTest::qWait(20);
    }
    EXPECT_TRUE(actions.wait(5000));
    EXPECT_GE(sinceLast.elapsed(), 990); // counted from the last restart, not the first
    QTest::qWait(300);
    EXPECT_EQ(actions.count(), 1);
    EXPECT_FALSE(timer.isRunning());
}

TEST(ActionTimer, PeriodSetWhileStoppedDoesNotStartIt)
{
    ActionTimer timer(1000);
    QSignalSpy actions(&timer, &ActionTimer::action);
    timer.setPeriod(10);
    QTest::qWait(150);
    EXPECT_EQ(actions.count(), 0);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.period(), 10);

    timer.restart(); // the new period serves the next run
    EXPECT_TRUE(actions.wait(1000));
    EXPECT_EQ(actions.count(), 1);
}

TEST(ActionTimer, PeriodSetWhileRunningKeepsTheCountdown)
{
    ActionTimer timer(2000);
    QSignalSpy actions(&timer, &ActionTimer::action);
    timer.restart();
    QTest::qWait(50);
    timer.setPeriod(20);
    QTest::qWait(300);
    EXPECT_EQ(actions.count(), 0); // neither restarted with 20 ms nor stopped
    EXPECT_TRUE(timer.isRunning());
    timer.stop();
    QTest::qWait(50);
    EXPECT_EQ(actions.count(), 0);
}
