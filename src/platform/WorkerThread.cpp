#include "platform/WorkerThread.h"

#include <exception>

WorkerThread::WorkerThread(const QString &name, QObject *parent) : QThread(parent)
{
    setObjectName(name);
}

WorkerThread::~WorkerThread()
{
    // The window asks running jobs to stop before it goes; this only keeps a late job from outliving us.
    requestInterruption();
    wait();
}

void WorkerThread::setJob(Job job)
{
    m_job = std::move(job);
}

void WorkerThread::postUpdate(const QVariantMap &pairs)
{
    emit userInterfaceUpdate(pairs);
}

void WorkerThread::run()
{
    if (!m_job)
        return;
    try {
        m_job(*this);
    } catch (const std::exception &e) {
        postUpdate({{QStringLiteral("error"), QString::fromUtf8(e.what())}});
    } catch (...) {
        postUpdate({{QStringLiteral("error"), QStringLiteral("unknown error")}});
    }
}
