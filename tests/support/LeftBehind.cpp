#include "support/LeftBehind.h"

#include "app/WinMessage.h"
#include "support/ModalWatchdog.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace
{

std::unique_ptr<QObject> s_context;
// The timers there as the running test began: the run's own, not the test's.
QList<QPointer<QObject>> s_timersBefore;

// Qt keeps a single-shot timer with a delay (QTimer::singleShot(ms, …)) as an object of the event dispatcher's until
// it fires, whatever it calls.
bool isSingleShot(const QObject *o)
{
    return QLatin1String(o->metaObject()->className()) == QLatin1String("QSingleShotTimer");
}

// The timers that act without a window of the test's: the application's own QTimer children and the pending
// single-shots.
QList<QObject *> runTimers()
{
    QList<QObject *> out;
    for (QObject *child : qApp->children())
        if (qobject_cast<QTimer *>(child))
            out << child;
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        for (QObject *child : dispatcher->children())
            if (isSingleShot(child))
                out << child;
    return out;
}

bool wasThere(const QObject *timer)
{
    for (const QPointer<QObject> &before : s_timersBefore)
        if (before == timer)
            return true;
    return false;
}

std::string timerDescribed(QObject *timer)
{
    std::string out = timer->metaObject()->className();
    if (!timer->objectName().isEmpty())
        out += " \"" + timer->objectName().toStdString() + '"';
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        if (const auto registered = dispatcher->registeredTimers(timer); !registered.isEmpty())
            out += " of " + std::to_string(registered.first().interval) + " ms";
    if (timer->parent() == s_context.get())
        out += ", armed for the test";
    else if (timer->parent() == qApp)
        out += ", a child of the application";
    return out;
}

// A call deferred to the event loop with nothing of the test's to go with it (QTimer::singleShot(0, …) or
// invokeMethod without a context, which Qt sends to the thread) is never run once its test has ended: it would run
// on the ended test's locals. Those on the test's own object go with it, unrun too.
class DeferredCalls : public QObject
{
public:
    DeferredCalls() { qApp->installEventFilter(this); }
    ~DeferredCalls() override { qApp->removeEventFilter(this); }
    DeferredCalls(const DeferredCalls &) = delete;
    DeferredCalls &operator=(const DeferredCalls &) = delete;
    int dropped = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MetaCall || (watched != QThread::currentThread() && watched != s_context.get()))
            return false;
        ++dropped;
        return true;
    }
};

// What the program has asked of the event loop runs (a closed window's deletion, what follows a closed message).
void runPendingEvents()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QList<QWidget *> windowsOnScreen()
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out << w;
    return out;
}

// As the user's Escape and the close box take a window away.
void takeAway(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    if (window->isVisible())
        window->close();
    if (window->isVisible())
        window->hide();
}

} // namespace

QObject *LeftBehind::testContext()
{
    if (!s_context)
        s_context = std::make_unique<QObject>();
    return s_context.get();
}

std::string LeftBehind::messagesInWords()
{
    const QStringList turns = WinMessage::turnsInWords();
    return turns.isEmpty() ? std::string("none") : turns.join(QStringLiteral("; ")).toStdString();
}

void LeftBehind::check()
{
    std::vector<std::string> left;
    // The timers first, before the event loop turns: they would fire on the ended test's locals.
    QList<QPointer<QObject>> timers;
    for (QObject *t : runTimers())
        timers << t;
    if (s_context)
        for (QTimer *t : s_context->findChildren<QTimer *>())
            timers << t;
    for (const QPointer<QObject> &timer : timers) {
        if (!timer || wasThere(timer))
            continue;
        auto *qtimer = qobject_cast<QTimer *>(timer);
        if (qtimer && !qtimer->isActive())
            continue;
        left.push_back("a timer still armed: " + timerDescribed(timer));
        delete timer.data();
    }

    {
        DeferredCalls deferred;
        runPendingEvents();
        if (deferred.dropped > 0)
            left.push_back(std::to_string(deferred.dropped) +
                           " call(s) deferred to the event loop with nothing of the test's to end them with it "
                           "(QTimer::singleShot(0, …) or invokeMethod without a context object of the test's own)");

        QList<QPointer<QWidget>> windows;
        for (QWidget *w : windowsOnScreen()) {
            left.push_back(std::string(w->isModal() ? "a modal window" : "a window") +
                           " still on screen: " + ModalWatchdog::described(w));
            windows << w;
        }
        if (WinMessage::anyOpen())
            left.push_back("the program's messages still open or waiting: " + messagesInWords());

        // Taken away as the program's end takes them, so the next test starts with none.
        for (const QPointer<QWidget> &w : windows)
            if (w && w->isVisible())
                takeAway(w);
        WinMessage::programEnded();
        runPendingEvents();
        s_context.reset();
    }

    if (left.empty())
        return;
    std::string said = "The test left behind what would act in the next test (taken away now):";
    for (const std::string &thing : left)
        said += "\n  - " + thing;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test && test->file())
        ADD_FAILURE_AT(test->file(), test->line()) << said;
    else
        ADD_FAILURE() << said;
}

void LeftBehind::OnTestStart(const ::testing::TestInfo &)
{
    s_timersBefore.clear();
    for (QObject *timer : runTimers())
        s_timersBefore << timer;
    testContext();
}

void LeftBehind::OnTestEnd(const ::testing::TestInfo &)
{
    check();
}
