#include "clients/ClientJobThread.h"

ClientJobThread::ClientJobThread(const QString &name, QObject *parent) : WorkerThread(name, parent)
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
                                                     const std::function<bool()> &stop)> &job)
{
    setJob([this, job] {
        job([this](const ClientJobReport &r) { post(r); }, [this] { return isInterruptionRequested(); });
    });
    WorkerThread::start();
}
