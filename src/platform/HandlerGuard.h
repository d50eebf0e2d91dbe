#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

// The one guard between the event loop and the program's handlers: every event and timer a Form dispatches,
// and every piece of work a page or window runs through guarded(), goes through run(). No exception leaves
// it: the failure is shown to the user and the handler's work stops there (its transaction, left unfinished,
// rolls back), while the window stays open with what was typed.
//
// What the user sees is the program's to decide (the main window installs its message window); without an
// installed report a plain message box names the failure.
class HandlerGuard
{
public:
    using Report = std::function<void(QWidget *window, const std::exception &failure)>;

    // Installs `report` for as long as this object lives; the one before comes back afterwards.
    explicit HandlerGuard(Report report);
    ~HandlerGuard();
    HandlerGuard(const HandlerGuard &) = delete;
    HandlerGuard &operator=(const HandlerGuard &) = delete;

    // Runs the work; a failure is reported on `window` (may be null) and gives false.
    static bool run(QWidget *window, const std::function<void()> &work);
    // The same from inside a paint event, where no window may open: the report waits for the event loop.
    static bool runLater(QWidget *window, const std::function<void()> &work);

    // The program's end: from here on nothing runs through the guard (run() gives false), whatever the event loop
    // still holds, its data closed or replaced. The next guard installed (the next start's window) runs again, and
    // shows messages again after an end without a user (WinMessage::endWithoutUser).
    static void endProgram();
    // The end of a window has begun (the main window's, as the program's end begins): from here on nothing runs
    // through the guard for it or its controls, while the closes of the other windows still run. What those closes
    // set off in it (a refresh, a load, a control's handler) computes and stores nothing.
    static void endWindow(QWidget *window);

private:
    Report m_previous;
    bool m_previousEnded = false;
    bool m_previousUserGone = false; // the messages' own end without a user (WinMessage::endWithoutUser)
};
