/*
 * Drives the window that sets the pause between download requests with simulated key presses, and
 * follows each value to the slider, field and label, to the callback that hands the pause to the
 * running program, and to the stored user parameter. One fixture runs on a plain App; the other
 * runs on a main window whose database a test can lock against writing. A change reaches the
 * callback at once but the database about a second later, so tests either wait for the stored
 * value or close the window, which saves what is pending.
 */
#include "pages/marketdata/WinThrottle.h"

#include "app/App.h"
#include "app/UserParameters.h"
#include "support/DialogAnswerer.h"
#include "support/TestSupport.h"
#include "support/WinMainFixture.h"
#include "support/WriteLock.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class ThrottleWindowTest : public ::testing::Test
{
    // Declared ahead of app: members are destroyed in reverse order, so the directory outlives the
    // App that works in it.
    QTemporaryDir m_data;

protected:
    ThrottleWindowTest()
    {
        // Must come before Event_Opening, so that what the opening looks up under the data home
        // falls in the temporary directory and not in the user's own.
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        app.Event_Opening();
    }
    // The body runs before the members go, so the window is deleted while pause and closed, which
    // its callbacks write to through this, still exist.
    ~ThrottleWindowTest() override { delete WinThrottle::existing(); }

    WinThrottle *open()
    {
        // The callbacks write straight into the fixture: pause plays the running program's value
        // and is handed to the next window opened, and closed counts how often a window reported
        // its closing.
        WinThrottle *w = WinThrottle::open(app.p_db, {pause, [this](double ms) { pause = ms; }, [this] { ++closed; }});
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    QString stored() const
    {
        // A parameter that is not stored reads as empty text, which matches none of the numbers
        // the tests wait for.
        return UserParameters(app.p_db).text(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds).value_or("");
    }
    static void typeAndReturn(WinThrottle *w, const QString &text)
    {
        // Selecting first makes the typed text replace the old; otherwise the keys would add to
        // the "1000" already there.
        w->TextField1->selectAll();
        QTest::keyClicks(w->TextField1, text);
        QTest::keyClick(w->TextField1, Qt::Key_Return);
    }

    App app;
    double pause = 1000;
    int closed = 0;
};

TEST_F(ThrottleWindowTest, OpensOnThePauseAndShowsItInBothUnits)
{
    WinThrottle *w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pause Time Between Download Requests"));
    EXPECT_EQ(w->size(), QSize(450, 125));
    EXPECT_EQ(w->Slider_Time_Integer->value(), 1000);
    EXPECT_EQ(w->TextField1->text(), QStringLiteral("1000"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("1000 Milliseconds \n1 Seconds "));

    // Home and End take the slider to the two ends of its range, so these steps pin the limits of
    // 100 and 10000 as well as the conversion: 100 / 1000 is 0.1 seconds.
    w->Slider_Time_Integer->setFocus();
    QTest::keyClick(w->Slider_Time_Integer, Qt::Key_Home);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("100 Milliseconds \n0.1 Seconds "));
    QTest::keyClick(w->Slider_Time_Integer, Qt::Key_End);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("10000 Milliseconds \n10 Seconds "));
    EXPECT_EQ(w->TextField1->text(), QStringLiteral("10000"));
    EXPECT_DOUBLE_EQ(pause, 10000);
}

TEST_F(ThrottleWindowTest, TypedValueAppliesOnReturnAndIsStoredASecondLater)
{
    WinThrottle *w = open();
    w->TextField1->selectAll();
    QTest::keyClicks(w->TextField1, QStringLiteral("750"));
    EXPECT_EQ(w->Slider_Time_Integer->value(), 1000); // digits alone change nothing
    EXPECT_DOUBLE_EQ(pause, 1000);
    QTest::keyClick(w->TextField1, Qt::Key_Return);
    EXPECT_EQ(w->Slider_Time_Integer->value(), 750);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("750 Milliseconds \n0.75 Seconds "));
    EXPECT_DOUBLE_EQ(pause, 750);
    // The wait runs the event loop, which the delayed save needs, and ends as soon as the value is
    // there; the 30 seconds are only an upper limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored() == QStringLiteral("750"); }, 30000));

    typeAndReturn(w, QStringLiteral("99999")); // held within the range
    EXPECT_EQ(w->Slider_Time_Integer->value(), 10000);
    typeAndReturn(w, QStringLiteral("fast")); // no number: the slider keeps its value
    EXPECT_EQ(w->Slider_Time_Integer->value(), 10000);
    // Return on unreadable text also writes the slider's value back, so the field does not go on
    // showing "fast".
    EXPECT_EQ(w->TextField1->text(), QStringLiteral("10000"));
    w->TextField1->selectAll();
    QTest::keyClicks(w->TextField1, QStringLiteral("250"));
    // The keypad's Enter is a key code of its own, Key_Enter beside Key_Return, so it needs its
    // own check.
    QTest::keyClick(w->TextField1, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(w->Slider_Time_Integer->value(), 250);
}

TEST_F(ThrottleWindowTest, ClosingStoresAPendingChangeAndReopensOnIt)
{
    WinThrottle *w = open();
    // A QPointer turns null when its object is destroyed, so it can still be asked when w itself
    // would dangle.
    QPointer<WinThrottle> alive(w);
    typeAndReturn(w, QStringLiteral("400"));
    w->close(); // before the one-second save
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 30000));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(stored(), QStringLiteral("400"));

    // By now both the pause handed in and the stored parameter are 400, so the new window has to
    // start there.
    w = open();
    EXPECT_EQ(w->Slider_Time_Integer->value(), 400);
    EXPECT_EQ(w->TextField1->text(), QStringLiteral("400"));
}

// Another program holds the write lock (past the busy timeout) while the user sets a pause.
class ThrottleWindowLocked : public ::testing::Test
{
protected:
    ThrottleWindowLocked()
    {
        // Lets the main window's timers run out first, so that its own start-up work does not meet
        // the lock and add to the notices that the tests count.
        EXPECT_TRUE(WriteLock::waitForIdleTimers(&f.open()));
        w = WinThrottle::open(f.db(), {1000, [this](double ms) { pause = ms; }, [this] { ++closed; }});
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        // w keeps its old address after the window is gone; tests check alive before they use w
        // again.
        alive = w;
    }
    ~ThrottleWindowLocked() override { delete WinThrottle::existing(); }

    QString stored()
    {
        return UserParameters(f.db()).text(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds).value_or("");
    }
    void typeAndReturn(const QString &text)
    {
        w->TextField1->selectAll();
        QTest::keyClicks(w->TextField1, text);
        QTest::keyClick(w->TextField1, Qt::Key_Return);
    }

    WinMainFixture f;
    WinThrottle *w = nullptr;
    QPointer<WinThrottle> alive;
    double pause = 1000;
    int closed = 0;
};

// The one-second save meets the lock: the user sees what failed and the window stays on the typed value, which
// the running program uses. Once the lock is gone, closing the window stores it.
TEST_F(ThrottleWindowLocked, AValueWhoseSaveFailedIsStoredWhenTheWindowCloses)
{
    // Held by pointer so that the test can let go of the lock halfway, before it closes the
    // window.
    auto lock = std::make_unique<WriteLock>(f.app);
    typeAndReturn("1500");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.notices.isEmpty(); }, 30000));
    ASSERT_EQ(f.notices.size(), 1);
    EXPECT_EQ(f.notices[0].title, "Database Error");
    EXPECT_EQ(f.notices[0].text, "Another program holds the database file locked; close that program and try again.");
    ASSERT_TRUE(alive && alive->isVisible());
    EXPECT_EQ(w->TextField1->text(), "1500");
    EXPECT_DOUBLE_EQ(pause, 1500);
    // The lock keeps writers out but not this read, which still finds the pause from before.
    EXPECT_EQ(stored(), "1000");

    lock.reset();
    w->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 30000));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(stored(), "1500");
    EXPECT_DOUBLE_EQ(pause, 1500);
    // Still the one notice from the failed save: storing on close succeeded and had nothing to
    // report.
    EXPECT_EQ(f.notices.size(), 1);
}

// Closing while the value still cannot be stored says so: the default answer keeps the window open on the value;
// closing anyway drops it, and the running program goes back to the stored pause.
TEST_F(ThrottleWindowLocked, ClosingWhileTheSaveFailsKeepsTheValueUnlessTheUserDropsIt)
{
    WriteLock lock(f.app);
    typeAndReturn("400");
    {
        // The braces end this answerer before the next one starts, so each counts the texts of its
        // own close alone.
        DialogAnswerer keep; // Return: the default button
        w->close();          // the save is still pending
        // No wait is needed: the question is asked and answered inside close().
        ASSERT_EQ(keep.texts().size(), 1);
        EXPECT_EQ(
            keep.texts()[0],
            "The pause of 400 milliseconds could not be stored (another program holds the database file locked; close "
            "that program and try again).\n\n"
            "Close the window anyway and go back to the stored pause of 1000 milliseconds?");
    }
    ASSERT_TRUE(alive && alive->isVisible());
    EXPECT_EQ(w->Slider_Time_Integer->value(), 400);
    EXPECT_DOUBLE_EQ(pause, 400);
    // A close the user takes back must not reach the closing callback, or the program would
    // believe the window gone.
    EXPECT_EQ(closed, 0);

    {
        DialogAnswerer drop(QStringLiteral("Close Anyway"));
        w->close();
        EXPECT_EQ(drop.texts().size(), 1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 30000));
    EXPECT_EQ(closed, 1);
    // The callback was called once more with the stored pause, taking the program from 400 back to
    // 1000.
    EXPECT_DOUBLE_EQ(pause, 1000);
    // Reading after the release shows that the dropped 400 was not written on the way out.
    lock.release();
    EXPECT_EQ(stored(), "1000");
    // The failure was told in the question alone; a notice beside it would tell the user twice.
    EXPECT_TRUE(f.notices.isEmpty());
}

} // namespace
