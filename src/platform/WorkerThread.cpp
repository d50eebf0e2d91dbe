#include "platform/WorkerThread.h"

#include "app/DatabaseDamage.h"

#include <QList>
#include <QMutex>
#include <QSet>

#include <exception>

namespace
{

QMutex s_allLock;
QSet<WorkerThread *> s_all;

} // namespace

WorkerThread::WorkerThread(const QString &name, const QString &what, Kind kind, QObject *parent)
    : QThread(parent), m_what(what), m_kind(kind)
{
    setObjectName(name);
    const QMutexLocker lock(&s_allLock);
    s_all.insert(this);
}

bool WorkerThread::anyRunning()
{
    const QMutexLocker lock(&s_allLock);
    for (const WorkerThread *t : std::as_const(s_all))
        if (t->isRunning())
            return true;
    return false;
}

QString WorkerThread::otherRunning(Kind kind)
{
    const QThread *self = QThread::currentThread();
    const QMutexLocker lock(&s_allLock);
    for (const WorkerThread *t : std::as_const(s_all))
        if (t != self && t->m_kind == kind && t->isRunning())
            return t->m_what;
    return QString();
}

void WorkerThread::stopAndWaitForAll()
{
    // Not under the lock: a job asks for it (otherRunning) on its way to its end. The threads go only on this one.
    QList<WorkerThread *> all;
    {
        const QMutexLocker lock(&s_allLock);
        all = s_all.values();
    }
    for (WorkerThread *t : std::as_const(all))
        t->requestInterruption();
    for (WorkerThread *t : std::as_const(all))
        t->wait();
}

WorkerThread::~WorkerThread()
{
    // The window asks running jobs to stop before it goes; this only keeps a late job from outliving us.
    requestInterruption();
    wait();
    const QMutexLocker lock(&s_allLock);
    s_all.remove(this);
}

void WorkerThread::setJob(Job job)
{
    m_job = std::move(job);
}

void WorkerThread::run()
{
    if (!m_job)
        return;
    QString what;
    try {
        m_job();
        return;
    } catch (const std::exception &e) {
        what = DatabaseDamage::describedWithin(e);
    } catch (...) {
        what = QStringLiteral("unknown error");
    }
    // Not even the report may end the process.
    try {
        failed(what);
    } catch (...) {
    }
}
