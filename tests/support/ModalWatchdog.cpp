#include "support/ModalWatchdog.h"

#include "app/WinMessage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <string>
#include <utility>

namespace
{

int s_deadlineMs = ModalWatchdog::kDeadlineMs;

constexpr int kLookEveryMs = 100;
// A look that comes late comes after the loop was busy (a long step of the program, a loaded machine): that time is
// no wait for the user, and counts for no more than this.
constexpr int kLongestGapMs = 500;

// What waits for the user on top of everything: an open menu or list, else the modal window shown last.
QWidget *onTop()
{
    QWidget *top = QApplication::activePopupWidget();
    if (!top)
        top = QApplication::activeModalWidget();
    return top && top->isVisible() ? top : nullptr;
}

std::string quoted(const QString &text)
{
    return '"' + WinMessage::plainText(text).toStdString() + '"';
}

} // namespace

std::string ModalWatchdog::described(QWidget *window)
{
    std::string out = window->metaObject()->className();
    out += ' ' + quoted(window->objectName());
    out += ", titled " + quoted(window->windowTitle());
    QString text;
    if (auto *box = qobject_cast<QMessageBox *>(window))
        text = box->text();
    else if (auto *label = window->findChild<QLabel *>(QStringLiteral("message_Label")))
        text = label->text();
    if (!text.isEmpty())
        out += ", saying " + quoted(text);
    return out;
}

ModalWatchdog::ModalWatchdog()
{
    m_clock.start();
    qApp->installEventFilter(this);
    QObject::connect(&m_tick, &QTimer::timeout, this, [this] { look(); });
    m_tick.start(kLookEveryMs);
}

ModalWatchdog::~ModalWatchdog()
{
    qApp->removeEventFilter(this);
}

bool ModalWatchdog::eventFilter(QObject *watched, QEvent *event)
{
    // What the user or the test's user does, or what the program shows in answer: a message may come and go between
    // two looks, which then find the same window on top.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            ++m_happened;
        break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        ++m_happened;
        break;
    default:
        break;
    }
    return false;
}

ModalWatchdog::ShorterDeadline::ShorterDeadline(int ms) : m_before(std::exchange(s_deadlineMs, ms)) {}

ModalWatchdog::ShorterDeadline::~ShorterDeadline()
{
    s_deadlineMs = m_before;
}

void ModalWatchdog::look()
{
    const qint64 now = m_clock.elapsed();
    const qint64 gap = std::min<qint64>(now - std::exchange(m_lastLook, now), kLongestGapMs);
    // The test's own code runs outside any loop, its waits only process events: a loop running is one a window or
    // the program entered, which returns only once something ends it.
    QWidget *top = QThread::currentThread()->loopLevel() > 0 ? onTop() : nullptr;
    if (top != m_onTop || std::exchange(m_happenedAtLook, m_happened) != m_happened) {
        m_onTop = top;
        m_onTopMs = 0;
        return;
    }
    if (!top)
        return;
    m_onTopMs += gap;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const int deadline = test && test == m_failedTest ? std::min(s_deadlineMs, int(kAfterAFailureMs)) : s_deadlineMs;
    if (m_onTopMs < deadline)
        return;
    m_failedTest = test;
    // Told at the test that waits, which is where a reader looks.
    const char *file = test && test->file() ? test->file() : __FILE__;
    const int line = test && test->file() ? test->line() : __LINE__;
    ADD_FAILURE_AT(file, line) << (top == QApplication::activePopupWidget() ? "An open menu or list" : "A modal window")
                               << " was left open over a nested event loop for " << m_onTopMs
                               << " ms with no one to answer it, and the tests' watchdog closed it: " << described(top);
    m_onTop = nullptr;
    m_onTopMs = 0;
    endWaitIn(top);
}

void ModalWatchdog::endWaitIn(QWidget *window)
{
    // As the user's Escape ends it: a box or a question takes its escape button (a question's Cancel), a dialog is
    // rejected. A window that refuses that is closed, and one that refuses its close is hidden, which ends a dialog's
    // exec() too.
    if (qobject_cast<QMessageBox *>(window))
        QTest::keyClick(window, Qt::Key_Escape);
    if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
        dialog->reject();
    if (window->isVisible())
        window->close();
    if (window->isVisible())
        window->hide();
}
