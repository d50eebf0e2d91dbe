#include "support/LeftBehind.h"

#include "app/WinMessage.h"
#include "pages/marketdata/WinThrottle.h"
#include "support/FailuresDuring.h"
#include "support/Wait.h"
#include "support/WidgetHelpers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

// What a test leaves behind that would act in the next one fails it, named, and is taken away before the next test
// runs; what the test ended itself is not counted.
namespace
{

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

bool s_ran = false; // a left timer's or call's work ran

int pendingSingleShots()
{
    int n = 0;
    for (QObject *child : QAbstractEventDispatcher::instance()->children())
        n += QLatin1String(child->metaObject()->className()) == QLatin1String("QSingleShotTimer") ? 1 : 0;
    return n;
}

bool anyWindowOnScreen()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

QWidget *shownWindow(QWidget *w, const char *name, const char *title)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setWindowTitle(QString::fromLatin1(title));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->resize(300, 200);
    w->show();
    return w;
}

struct Leftover {
    const char *name;
    std::function<void()> leave;
    std::vector<std::string> named;  // what the failure says of it
    std::function<bool()> takenAway; // once it can no longer act
};

std::ostream &operator<<(std::ostream &out, const Leftover &l)
{
    return out << l.name;
}

const std::vector<Leftover> kLeftovers = {
    {"APollForAWindowThatNeverShowed",
     [] { whenShown<WinThrottle>([](WinThrottle *) { s_ran = true; }); },
     {R"(a timer still armed: QTimer "whenShown<WinThrottle>" of 5 ms, armed for the test)"},
     [] { return LeftBehind::testContext()->findChildren<QTimer *>().isEmpty(); }},
    {"ASingleShotWithADelay",
     [] { QTimer::singleShot(60000, [] { s_ran = true; }); },
     {"a timer still armed: QSingleShotTimer of 60000 ms"},
     [] { return pendingSingleShots() == 0; }},
    {"ATimerOfTheApplication",
     [] {
         auto *t = new QTimer(qApp);
         QObject::connect(t, &QTimer::timeout, [] { s_ran = true; });
         t->start(60000);
     },
     {"a timer still armed: QTimer of 60000 ms, a child of the application"},
     [] { return qApp->findChildren<QTimer *>(Qt::FindDirectChildrenOnly).isEmpty(); }},
    {"ACallDeferredWithNoContext",
     [] { QTimer::singleShot(0, [] { s_ran = true; }); },
     {"1 call(s) deferred to the event loop with nothing of the test's"},
     [] {
         QCoreApplication::processEvents();
         return true;
     }},
    {"ACallDeferredOnTheTestsContext",
     [] { QTimer::singleShot(0, LeftBehind::testContext(), [] { s_ran = true; }); },
     {"1 call(s) deferred to the event loop"},
     [] {
         QCoreApplication::processEvents();
         return true;
     }},
    {"AWindowOnScreen",
     [] { shownWindow(new QWidget, "win_Left", "Left open"); },
     {R"(a window still on screen: QWidget "win_Left", titled "Left open")"},
     [] { return !anyWindowOnScreen(); }},
    {"AModalWindow",
     [] {
         auto *d = new QDialog;
         d->setModal(true);
         shownWindow(d, "win_Choice", "Choose a file");
     },
     {R"(a modal window still on screen: QDialog "win_Choice", titled "Choose a file")"},
     [] { return !QApplication::activeModalWidget() && !anyWindowOnScreen(); }},
    {"AMessageOpenAndOneWaiting",
     [] {
         WinMessage::showModal(nullptr, QStringLiteral("Saved"), QStringLiteral("The file was saved."));
         WinMessage::showBox(nullptr, QStringLiteral("Next in turn"));
     },
     {R"(a modal window still on screen: WinMessage "win_Message", titled "Saved", saying "The file was saved.")",
      R"(the program's messages still open or waiting: open: message of no window, titled "Saved", saying "The )"
      R"(file was saved."; waiting: message of no window, box | Next in turn)"},
     [] {
         QCoreApplication::processEvents();
         return !WinMessage::anyOpen() && !anyWindowOnScreen();
     }},
};

class LeftBehindAtTheEnd : public ::testing::TestWithParam<Leftover>
{
};

} // namespace

TEST_P(LeftBehindAtTheEnd, FailsTheTestNamingItAndTakesItAway)
{
    const Leftover &left = GetParam();
    s_ran = false;
    left.leave();
    const std::vector<::testing::TestPartResult> failures = resultsDuring([] { LeftBehind::check(); });
    ASSERT_THAT(failures, SizeIs(1));
    for (const std::string &named : left.named)
        EXPECT_THAT(failures.front().message(), AllOf(HasSubstr("The test left behind"), HasSubstr(named)));
    // Told at the test, where a reader looks.
    EXPECT_THAT(failures.front().file_name(), EndsWith("LeftBehindTest.cpp"));
    EXPECT_TRUE(left.takenAway());
    EXPECT_FALSE(s_ran) << "what was left acted after its test";
    // The next test starts with nothing left.
    EXPECT_THAT(failuresDuring([] { LeftBehind::check(); }), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, LeftBehindAtTheEnd, ::testing::ValuesIn(kLeftovers),
                         [](const ::testing::TestParamInfo<Leftover> &info) { return std::string(info.param.name); });

// What the test ended itself: a window it closed, a message it answered whose close the event loop has still to take
// in, a single-shot that fired, a poll whose window showed.
TEST(LeftBehind, WhatTheTestEndedItselfIsNotCounted)
{
    QWidget window;
    window.show();
    window.close();
    WinMessage::showModal(nullptr, QStringLiteral("Saved"), QStringLiteral("The file was saved."));
    ASSERT_TRUE(WinMessage::current());
    WinMessage::current()->OK_Button->click();
    bool fired = false;
    QTimer::singleShot(10, &window, [&fired] { fired = true; });
    WAIT_TRUE(fired);
    EXPECT_THAT(failuresDuring([] { LeftBehind::check(); }), IsEmpty());
}

// Through the shared main, in a test program of its own: the test that leaves something fails, and the next one in
// the same process finds nothing of it.
TEST(LeftBehind, FailsATestOfTheProgramAndTheNextStartsWithNothingLeft)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_also_run_disabled_tests"),
                   QStringLiteral("--gtest_filter=LeftBehindInAProgram.DISABLED_*")});
    ASSERT_TRUE(program.waitForFinished(60000));
    const std::string out = program.readAll().toStdString();
    EXPECT_EQ(program.exitCode(), 1) << out;
    EXPECT_THAT(out, HasSubstr("[  FAILED  ] LeftBehindInAProgram.DISABLED_1LeavesAPollAndAWindow"));
    EXPECT_THAT(out, HasSubstr(R"(QTimer "whenShown<WinThrottle>")"));
    EXPECT_THAT(out, HasSubstr(R"(a window still on screen: QWidget "win_Left")"));
    EXPECT_THAT(out, HasSubstr("[       OK ] LeftBehindInAProgram.DISABLED_2StartsWithNothingLeft"));
}

// Run only by the test above, in a process of their own, in this order.
TEST(LeftBehindInAProgram, DISABLED_1LeavesAPollAndAWindow)
{
    whenShown<WinThrottle>([](WinThrottle *) {});
    shownWindow(new QWidget, "win_Left", "Left open");
}

TEST(LeftBehindInAProgram, DISABLED_2StartsWithNothingLeft)
{
    EXPECT_FALSE(anyWindowOnScreen());
    EXPECT_THAT(LeftBehind::testContext()->findChildren<QTimer *>(), IsEmpty());
}
