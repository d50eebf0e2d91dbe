#include "clients/ClientJobThread.h"

ClientJobThread::ClientJobThread(const QString &name, QObject *parent) : WorkerThread(name, parent)
{
    qRegisterMetaType<ClientJobReport>();
}

void ClientJobThread::start(const std::function<void(const std::function<void(const ClientJobReport &)> &report,
                                                     const std::function<bool()> &stop)> &job)
{
    setJob([this, job](WorkerThread &) {
        const auto report = [this](const ClientJobReport &r) { post(r); };
        const auto stop = [this] { return isInterruptionRequested(); };
        try {
            job(report, stop);
        } catch (const std::exception &e) {
            post(ClientJobReport::error(QString::fromUtf8(e.what())));
        } catch (...) {
            post(ClientJobReport::error(QStringLiteral("unknown error")));
        }
    });
    WorkerThread::start();
}
