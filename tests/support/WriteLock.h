#pragma once

#include "app/App.h"
#include "app/Db.h"

#include "platform/ActionTimer.h"

#include <QApplication>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sqlcipher/sqlite3.h>

// Another program holding the database's write lock (BEGIN IMMEDIATE on a second connection) past the busy
// timeout of the program's own connection, which is made short so a test need not wait the real 5 s.
class WriteLock
{
public:
    explicit WriteLock(const App &app, int busyTimeoutMs = 100) : m_own(app.p_db)
    {
        m_other.open(app.p_db.path(), app.p_dbKey);
        m_other.execScript(QStringLiteral("BEGIN IMMEDIATE"));
        sqlite3_busy_timeout(m_own.handle(), busyTimeoutMs);
    }
    ~WriteLock() { release(); }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    // The window's own deferred loads and saves have run, so that the lock meets only what the test does.
    static bool waitForIdleTimers(const QObject *window)
    {
        return QTest::qWaitFor(
            [window] {
                for (const ActionTimer *t : window->findChildren<ActionTimer *>())
                    if (t->isRunning())
                        return false;
                return true;
            },
            30000);
    }

    void release()
    {
        if (!m_held)
            return;
        m_held = false;
        m_other.execScript(QStringLiteral("ROLLBACK"));
        sqlite3_busy_timeout(m_own.handle(), 5000);
    }

private:
    const Db &m_own;
    Db m_other;
    bool m_held = true;
};

// A write of another program (a job's connection) that finds the database free at once or fails: its busy timeout
// is short, so a lock the window's connection left held fails the test at once rather than after the real 5 s.
inline void writeElsewhere(const App &app, const QString &sql, const QStringList &params = {})
{
    Db other;
    other.open(app.p_db.path(), app.p_dbKey);
    sqlite3_busy_timeout(other.handle(), 50);
    other.exec(sql, params);
}

// A modal window that shows (a failed write's message) is closed and its title kept, so that a write that fails
// fails the test instead of waiting for a press.
class ModalCloser
{
public:
    ModalCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                titles << modal->windowTitle();
                modal->close();
            }
        });
        m_timer.start(5);
    }
    QStringList titles;

private:
    QTimer m_timer;
};
