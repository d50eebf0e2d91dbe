#pragma once

#include "clients/ClientJobReport.h"
#include "clients/ClientJobs.h"
#include "platform/WorkerThread.h"

#include <functional>

// The worker thread of a client file job: the job's reports reach the window as typed values, and the
// job asks at each step whether its window wants it to stop.
class ClientJobThread : public WorkerThread
{
    Q_OBJECT
public:
    // `what` names the job in the gate's words ("an export").
    ClientJobThread(const QString &name, const QString &what, QObject *parent = nullptr);
    ~ClientJobThread() override;

    // Runs `job` on the thread; whatever it throws ends it with an Error report. Its stop carries the run's
    // change gate.
    void start(const std::function<void(const std::function<void(const ClientJobReport &)> &report,
                                        const ClientJobs::Stop &stop)> &job);
    // Asks the job to stop and waits for a change it is making (a file getting its name, a client's commit); gives
    // every change this run made.
    QList<ChangeGate::Change> stopAndWaitForChanges();
    // The changes this run has made so far.
    QList<ChangeGate::Change> changesMade() const { return m_gate->made(); }

    // Called from the job.
    void post(const ClientJobReport &report) { emit reported(report); }

signals:
    void reported(const ClientJobReport &report);

protected:
    void failed(const QString &what) override { post(ClientJobReport::error(what)); }

private:
    std::unique_ptr<ChangeGate> m_gate = std::make_unique<ChangeGate>();
};
