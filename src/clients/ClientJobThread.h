#pragma once

#include "clients/ClientJobReport.h"
#include "platform/WorkerThread.h"

#include <functional>

// The worker thread of a client file job: the job's reports reach the window as typed values, and the
// job asks at each step whether its window wants it to stop.
class ClientJobThread : public WorkerThread
{
    Q_OBJECT
public:
    explicit ClientJobThread(const QString &name, QObject *parent = nullptr);
    ~ClientJobThread() override;

    // Runs `job` on the thread; whatever it throws ends it with an Error report.
    void start(const std::function<void(const std::function<void(const ClientJobReport &)> &report,
                                        const std::function<bool()> &stop)> &job);

    // Called from the job.
    void post(const ClientJobReport &report) { emit reported(report); }

signals:
    void reported(const ClientJobReport &report);

protected:
    void failed(const QString &what) override { post(ClientJobReport::error(what)); }
};
