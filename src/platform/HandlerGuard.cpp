#include "platform/HandlerGuard.h"

#include "app/WinMessage.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <stdexcept>
#include <utility>

namespace
{

HandlerGuard::Report &installed()
{
    static HandlerGuard::Report report;
    return report;
}

bool ended = false;

// The windows whose end has begun; a window gone leaves its place empty.
QList<QPointer<QWidget>> &endedWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

bool refused(const QWidget *window)
{
    if (ended)
        return true;
    if (!window)
        return false;
    const QWidget *top = window->window();
    for (const QPointer<QWidget> &w : std::as_const(endedWindows()))
        if (w == top)
            return true;
    return false;
}

void report(QWidget *window, const std::exception &failure)
{
    qWarning("A handler failed: %s", failure.what());
    if (const HandlerGuard::Report &r = installed()) {
        try {
            r(window, failure);
        } catch (const std::exception &e) {
            // Showing the notice failed too: the warning above is all that can be done.
            qWarning("The failure could not be shown: %s", e.what());
        } catch (...) {
            qWarning("The failure could not be shown");
        }
        return;
    }
    WinMessage::showFailure(window, failure);
}

// Runs the work and hands any failure to `onFailure` as a std::exception.
template <class OnFailure> bool attempt(const std::function<void()> &work, OnFailure onFailure)
{
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        onFailure(e);
    } catch (...) {
        onFailure(std::runtime_error("unknown error"));
    }
    return false;
}

// What follows a message (an answer, a notice's next step) comes from the event loop: through this guard too.
[[maybe_unused]] const bool s_messagesGuarded = [] {
    WinMessage::setRunner([](QWidget *window, const std::function<void()> &work) { HandlerGuard::run(window, work); });
    return true;
}();

} // namespace

HandlerGuard::HandlerGuard(Report report)
    : m_previous(std::exchange(installed(), std::move(report))), m_previousEnded(std::exchange(ended, false)),
      m_previousUserGone(WinMessage::userGone())
{
    WinMessage::setUserGone(false);
}

HandlerGuard::~HandlerGuard()
{
    installed() = std::move(m_previous);
    ended = m_previousEnded;
    WinMessage::setUserGone(m_previousUserGone);
}

void HandlerGuard::endProgram()
{
    ended = true;
}

void HandlerGuard::endWindow(QWidget *window)
{
    QList<QPointer<QWidget>> &windows = endedWindows();
    windows.removeAll(QPointer<QWidget>());
    if (window && !windows.contains(window))
        windows << window;
}

bool HandlerGuard::run(QWidget *window, const std::function<void()> &work)
{
    if (refused(window))
        return false;
    return attempt(work, [window](const std::exception &e) { report(window, e); });
}

bool HandlerGuard::runLater(QWidget *window, const std::function<void()> &work)
{
    if (refused(window))
        return false;
    return attempt(work, [window](const std::exception &) {
        // Called inside the catch: the failure itself is kept, so the report still sees what kind it was.
        const std::exception_ptr failure = std::current_exception();
        QTimer::singleShot(0, [target = QPointer<QWidget>(window), failure] {
            attempt([&] { std::rethrow_exception(failure); }, [&](const std::exception &e) { report(target, e); });
        });
    });
}
