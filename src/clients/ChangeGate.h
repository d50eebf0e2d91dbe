#pragma once

#include <QList>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>

// A job's change that its window must be able to name (a file given its name, a client's import committed) and
// the window's stop, one at a time: a change starts only while no stop has been asked, and a stop asked meanwhile
// waits until the change is made, then learns of it. So a window that closes either stops a change before it is
// made or tells the user it was made.
class ChangeGate
{
public:
    struct Change {
        QString item;        // the item of the job's list it was made for (an e-mail, a file name)
        QString shown;       // how the window names it (the file written; the file imported)
        QString replacedKey; // a client whose book an import replaced
    };

    // The job: true when it may make its change now; then end() must follow.
    bool begin()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped)
                return false;
            m_changing = true;
        }
        if (const std::function<void()> hook = changeHook())
            hook();
        return true;
    }
    // Tests: runs on the job's thread as each change starts, so a window can be closed right then.
    static void setChangeHook(std::function<void()> hook)
    {
        std::lock_guard lock(hookMutex());
        changeHookSlot() = std::move(hook);
    }
    // The job: the change is over; `made` says what it was, nothing when it failed.
    void end(const Change *made = nullptr)
    {
        {
            std::lock_guard lock(m_mutex);
            m_changing = false;
            if (made)
                m_made << *made;
        }
        m_ended.notify_all();
    }
    // The window: no change starts from now on; waits for the one under way. Gives every change the job made.
    QList<Change> stop()
    {
        std::unique_lock lock(m_mutex);
        m_stopped = true;
        m_ended.wait(lock, [this] { return !m_changing; });
        return m_made;
    }
    // The changes made so far.
    QList<Change> made()
    {
        std::lock_guard lock(m_mutex);
        return m_made;
    }

private:
    static std::mutex &hookMutex()
    {
        static std::mutex m;
        return m;
    }
    static std::function<void()> &changeHookSlot()
    {
        static std::function<void()> hook;
        return hook;
    }
    static std::function<void()> changeHook()
    {
        std::lock_guard lock(hookMutex());
        return changeHookSlot();
    }

    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_stopped = false;
    bool m_changing = false;
    QList<Change> m_made;
};
