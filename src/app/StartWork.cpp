#include "app/StartWork.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>

namespace
{

// The StartWork of this thread: the start's own; a job's thread has none.
thread_local StartWork *t_current = nullptr;

// Statements pulse every so many of SQLite's steps: often enough that a step's words show on time, rarely enough that
// the pulses cost nothing beside the statement.
constexpr int kStepsBetweenPulses = 10000;
constexpr int kRepaintMs = 100;

int progress(void *)
{
    // Nothing may leave through SQLite's own frames.
    try {
        StartWork::pulse();
    } catch (...) {
    }
    return 0;
}

} // namespace

StartWork::StartWork(Notice notice, int showAfterMs) : m_notice(std::move(notice)), m_showAfterMs(showAfterMs)
{
    if (m_notice && !t_current)
        t_current = this;
}

StartWork::~StartWork()
{
    if (t_current != this)
        return;
    for (sqlite3 *db : m_watched)
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
    t_current = nullptr;
    if (m_shown) {
        try {
            m_notice(QString());
        } catch (...) {
        }
    }
}

StartWork::Step::Step(const QString &words)
{
    StartWork *work = t_current;
    if (!work)
        return;
    m_counted = true;
    if (work->m_steps.isEmpty())
        work->m_since.start();
    work->m_steps << words;
    if (work->m_shown)
        work->tell(words);
}

StartWork::Step::~Step()
{
    StartWork *work = t_current;
    if (!m_counted || !work || work->m_steps.isEmpty())
        return;
    work->m_steps.removeLast();
    // What shows is the step that goes on; once none does, the last words stay until the next step or the end.
    if (work->m_shown && !work->m_steps.isEmpty())
        work->tell(work->m_steps.last());
}

void StartWork::pulse()
{
    StartWork *work = t_current;
    if (!work || work->m_telling || work->m_steps.isEmpty())
        return;
    if (work->m_shown ? work->m_told.elapsed() >= kRepaintMs : work->m_since.elapsed() >= work->m_showAfterMs)
        work->tell(work->m_steps.last());
}

void StartWork::tell(const QString &words)
{
    m_telling = true;
    m_shown = true;
    try {
        m_notice(words);
    } catch (...) {
    }
    m_told.start();
    m_telling = false;
}

void StartWork::watch(sqlite3 *db)
{
    StartWork *work = t_current;
    if (!work || !db)
        return;
    sqlite3_progress_handler(db, kStepsBetweenPulses, progress, nullptr);
    work->m_watched.push_back(db);
}

void StartWork::forget(sqlite3 *db)
{
    StartWork *work = t_current;
    if (!work)
        return;
    auto &watched = work->m_watched;
    watched.erase(std::remove(watched.begin(), watched.end(), db), watched.end());
}
