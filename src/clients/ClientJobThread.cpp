#include "clients/ClientJobThread.h"

ClientJobThread::ClientJobThread(const QString &name, const QString &what, QObject *parent)
    : WorkerThread(name, what, Kind::Job, parent)
{
    qRegisterMetaType<ClientJobReport>();
}

ClientJobThread::~ClientJobThread()
{
    // The job ends while this thread can still report its failure.
    requestInterruption();
    wait();
}

void ClientJobThread::start(const std::function<void(const std::function<void(const ClientJobReport &)> &report,
                                                     const ClientJobs::Stop &stop)> &job)
{
    // A new run, a new gate: the thread is not running, so nothing holds the old one.
    m_gate = std::make_unique<ChangeGate>();
    ChangeGate *gate = m_gate.get();
    setJob([this, job, gate] {
        job([this](const ClientJobReport &r) { post(r); },
            ClientJobs::Stop([this] { return isInterruptionRequested(); }, gate));
    });
    WorkerThread::start();
}

QList<ChangeGate::Change> ClientJobThread::stopAndWaitForChanges()
{
    requestInterruption();
    return m_gate->stop();
}
