#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <string>

namespace testing
{
class TestInfo;
}

// The tests' watch over nested event loops. A modal window that nobody answers keeps the loop it waits in (a
// QDialog's or a message box's exec(), a QEventLoop run until a modal window closes, a menu's exec()) from returning,
// and the test would hang until ctest ends it, saying nothing. The watchdog looks, from the event loop, at the window
// on top while such a loop runs: one that stays there past the deadline while nothing happens to the windows (none
// shows or hides, no key or click comes) is a GoogleTest failure of the running test that names it (its class, object
// name, title and text), and is then closed as Escape closes it, so that its loop returns and the test ends with
// words. A window a test or its user (DialogAnswerer, MessageCatcher) answers, and every message the test's scenario
// shows over it meanwhile, count as what happens; a window shown without a loop of its own is left to the test's
// waits, which fail on their own.
class ModalWatchdog : public QObject
{
public:
    // Past the waits' own limit (TestWait::kDefaultMs), so a wait that runs out inside a nested loop says so first.
    static constexpr int kDeadlineMs = 30000;
    // Once the watchdog has failed a test, the windows still left under the one it closed go sooner: the test has
    // failed already, and its end is what is waited for.
    static constexpr int kAfterAFailureMs = 1000;

    // A window as a reader of a failure finds it in the code: its class, its name, its title and what it says.
    static std::string described(QWidget *window);

    // Watches from now until destroyed (the shared main keeps one for the whole run).
    ModalWatchdog();
    ~ModalWatchdog() override;
    ModalWatchdog(const ModalWatchdog &) = delete;
    ModalWatchdog &operator=(const ModalWatchdog &) = delete;

    // A shorter deadline while it lives, for the watchdog's own tests.
    class ShorterDeadline
    {
    public:
        explicit ShorterDeadline(int ms);
        ~ShorterDeadline();
        ShorterDeadline(const ShorterDeadline &) = delete;
        ShorterDeadline &operator=(const ShorterDeadline &) = delete;

    private:
        int m_before;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void look();
    void endWaitIn(QWidget *window);

    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_lastLook = 0;
    QPointer<QWidget> m_onTop; // the window watched on top of a nested loop
    qint64 m_onTopMs = 0;      // how long it has been there, the loop turning and nothing happening
    quint64 m_happened = 0;    // windows shown or hidden, keys and clicks, counted as they come
    quint64 m_happenedAtLook = 0;
    const ::testing::TestInfo *m_failedTest = nullptr;
};
