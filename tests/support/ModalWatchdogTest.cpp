#include "support/ModalWatchdog.h"

#include "app/WinMessage.h"
#include "support/DialogAnswerer.h"
#include "support/FailuresDuring.h"
#include "support/MessageCatcher.h"
#include "support/Wait.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

// A modal window nobody answers over a nested event loop fails the running test in words that name it, and is closed,
// so its loop returns and the test ends; a window the test or its user answers is never touched.
namespace
{

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr int kShortDeadlineMs = 300;

QDialog *dialogNamed(QDialog &d, const char *name, const char *title)
{
    d.setObjectName(QString::fromLatin1(name));
    d.setWindowTitle(QString::fromLatin1(title));
    d.resize(300, 200);
    return &d;
}

// One kind of loop a modal window waits in; `enter` returns once the loop has, saying how it ended.
struct LoopKind {
    const char *name;
    std::function<std::string()> enter;
    std::string named;    // what the failure says of the window
    std::string howEnded; // what `enter` says once the watchdog has closed the window
};

std::ostream &operator<<(std::ostream &out, const LoopKind &k)
{
    return out << k.name;
}

const std::vector<LoopKind> kLoops = {
    {"DialogExec",
     [] {
         QDialog d;
         dialogNamed(d, "win_Choice", "Choose a file");
         return d.exec() == QDialog::Rejected ? std::string("rejected") : std::string("accepted");
     },
     R"(QDialog "win_Choice", titled "Choose a file")", "rejected"},
    {"MessageBoxExec",
     [] {
         QMessageBox box(QMessageBox::Warning, QStringLiteral("Import"), QStringLiteral("Nobody reads this."),
                         QMessageBox::Ok | QMessageBox::Cancel);
         box.setObjectName(QStringLiteral("MessageDialog"));
         return box.exec() == QMessageBox::Cancel ? std::string("cancelled") : std::string("answered");
     },
     R"(QMessageBox "MessageDialog", titled "Import", saying "Nobody reads this.")", "cancelled"},
    // As the start waits for its fatal message: a loop of its own, ended by what follows the message's close.
    {"MessageInALoopOfItsOwn",
     [] {
         QEventLoop loop;
         bool followed = false;
         WinMessage::showModal(nullptr, QStringLiteral("Major Error"), QStringLiteral("The file cannot be read."),
                               QStringLiteral("Stop"), [&] {
                                   followed = true;
                                   loop.quit();
                               });
         loop.exec();
         return followed ? std::string("what follows ran") : std::string("nothing followed");
     },
     R"(WinMessage "win_Message", titled "Major Error", saying "The file cannot be read.")", "what follows ran"},
    {"ModalWidgetInALoop",
     [] {
         QEventLoop loop;
         auto *w = new QWidget;
         w->setObjectName(QStringLiteral("win_Pick"));
         w->setWindowTitle(QStringLiteral("Pick"));
         w->setWindowModality(Qt::ApplicationModal);
         w->setAttribute(Qt::WA_DeleteOnClose);
         QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
         w->show();
         loop.exec();
         return std::string("closed");
     },
     R"(QWidget "win_Pick", titled "Pick")", "closed"},
    {"MenuExec",
     [] {
         QMenu menu;
         menu.setObjectName(QStringLiteral("grid_Menu"));
         menu.addAction(QStringLiteral("Copy"));
         return menu.exec(QPoint(40, 40)) ? std::string("chosen") : std::string("none chosen");
     },
     R"(QMenu "grid_Menu")", "none chosen"},
};

} // namespace

class UnansweredLoop : public ::testing::TestWithParam<LoopKind>
{
};

TEST_P(UnansweredLoop, FailsTheTestNamingTheWindowAndClosesIt)
{
    const LoopKind &kind = GetParam();
    const ModalWatchdog::ShorterDeadline deadline(kShortDeadlineMs);
    std::string howEnded;
    const std::vector<std::string> failures = failuresDuring([&] { howEnded = kind.enter(); });
    EXPECT_THAT(failures, ElementsAre(AllOf(HasSubstr("left open over a nested event loop"), HasSubstr(kind.named))));
    EXPECT_EQ(howEnded, kind.howEnded);
    EXPECT_FALSE(WinMessage::anyOpen());
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnansweredLoop, ::testing::ValuesIn(kLoops),
                         [](const ::testing::TestParamInfo<LoopKind> &info) { return std::string(info.param.name); });

// A loop entered from a timer while the test waits, or from within another modal window's loop, ends alike: the window
// left on top is named and closed, and the code that waited goes on.
TEST(ModalWatchdog, AWindowEnteredFromATimerOrAnotherModalLoopIsClosedAndWhatWaitedGoesOn)
{
    const ModalWatchdog::ShorterDeadline deadline(kShortDeadlineMs);
    {
        QDialog d;
        dialogNamed(d, "win_FromATimer", "Later");
        int result = -1;
        const std::vector<std::string> failures = failuresDuring([&] {
            QTimer::singleShot(0, &d, [&] { result = d.exec(); });
            WAIT_TRUE(result >= 0);
        });
        EXPECT_THAT(failures, ElementsAre(HasSubstr(R"(QDialog "win_FromATimer")")));
        EXPECT_EQ(result, QDialog::Rejected);
    }
    {
        // The outer window is the test's: it closes it once the inner one's loop has returned.
        QDialog outer, inner;
        dialogNamed(outer, "win_Outer", "Outer");
        dialogNamed(inner, "win_Inner", "Inner");
        int innerResult = -1;
        int outerResult = -1;
        const std::vector<std::string> failures = failuresDuring([&] {
            QTimer::singleShot(0, &outer, [&] {
                innerResult = inner.exec();
                outer.accept();
            });
            outerResult = outer.exec();
        });
        EXPECT_THAT(failures, ElementsAre(HasSubstr(R"(QDialog "win_Inner")")));
        EXPECT_EQ(innerResult, QDialog::Rejected);
        EXPECT_EQ(outerResult, QDialog::Accepted);
    }
    {
        // A box of the program's queue over a window in its loop, which nobody reads: named and closed, what follows
        // it runs, and the window under it, left open too, goes after it.
        QDialog outer;
        dialogNamed(outer, "win_Entry", "Entry");
        bool followed = false;
        const std::vector<std::string> failures = failuresDuring([&] {
            QTimer::singleShot(0, &outer, [&] {
                WinMessage::showBox(&outer, QStringLiteral("Saved"), QString(), WinMessage::IconKind::Note,
                                    [&] { followed = true; });
            });
            outer.exec();
        });
        EXPECT_THAT(failures, ElementsAre(HasSubstr(R"(QMessageBox "", titled "", saying "Saved")"),
                                          HasSubstr(R"(QDialog "win_Entry")")));
        EXPECT_TRUE(followed);
        EXPECT_FALSE(WinMessage::anyOpen());
    }
}

// The windows a test's user answers leave the top long before the deadline: a loop that runs far longer than the
// deadline while each message over it is answered in its turn is left alone, and its window ends as the test ends it.
TEST(ModalWatchdog, WindowsAnsweredInALongLoopAreLeftAlone)
{
    constexpr int kDeadlineMs = 1000;
    const ModalWatchdog::ShorterDeadline deadline(kDeadlineMs);
    MessageCatcher messages;
    DialogAnswerer answers(QStringLiteral("Delete"));
    QDialog outer;
    dialogNamed(outer, "win_Files", "Files");
    QElapsedTimer since;
    int asked = 0;
    std::function<void()> next = [&] {
        if (since.elapsed() > 3 * kDeadlineMs) {
            outer.accept();
            return;
        }
        // A box, then a question, each answered by the test's user, and again.
        WinMessage::showBox(&outer, QStringLiteral("Complete"), QString(), WinMessage::IconKind::None, [&] {
            WinMessage::ask({QStringLiteral("Delete these files?"),
                             QStringLiteral("Delete"),
                             QString(),
                             WinMessage::IconKind::Caution,
                             {QString::number(asked)}},
                            &outer, [&](WinMessage::Answer a) {
                                ++asked;
                                if (a == WinMessage::Answer::Action)
                                    next();
                                else
                                    outer.reject();
                            });
        });
    };
    int result = -1;
    const std::vector<std::string> failures = failuresDuring([&] {
        since.start();
        QTimer::singleShot(0, &outer, next);
        result = outer.exec();
    });
    EXPECT_THAT(failures, IsEmpty());
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_GT(asked, 1);
    EXPECT_FALSE(WinMessage::anyOpen());
}

// A modal window shown without a loop of its own leaves the test's code running: its waits have their own limit, and
// the watchdog leaves the window to the test.
TEST(ModalWatchdog, AModalWindowOutsideANestedLoopIsTheTests)
{
    const ModalWatchdog::ShorterDeadline deadline(kShortDeadlineMs);
    QDialog d;
    dialogNamed(d, "win_Open", "Open");
    bool waited = false;
    const std::vector<std::string> failures = failuresDuring([&] {
        d.open();
        QTimer::singleShot(3 * kShortDeadlineMs, &d, [&] { waited = true; });
        WAIT_TRUE(waited);
    });
    EXPECT_THAT(failures, IsEmpty());
    EXPECT_TRUE(d.isVisible());
    d.reject();
}
