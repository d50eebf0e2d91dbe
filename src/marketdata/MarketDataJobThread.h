#pragma once

#include "marketdata/MarketDataReport.h"
#include "platform/WorkerThread.h"

// The worker thread of a market data job: the run's reports reach the main thread as typed values, and
// the run's end as its generation, so the jobs can tell a late word of an earlier run.
class MarketDataJobThread : public WorkerThread
{
    Q_OBJECT
public:
    MarketDataJobThread(const QString &name, const QString &what, Kind kind, QObject *parent = nullptr);
    ~MarketDataJobThread() override;

    // Starts `job` as run `generation`; `accessKey` never shows in a failure's text.
    void startRun(quint64 generation, const QString &accessKey, Job job);

    // Called from the run.
    void post(const MarketDataReport &report) { emit reported(report); }
    void postEnd(quint64 generation) { emit runEnded(generation); }

signals:
    void reported(const MarketDataReport &report);
    void runEnded(quint64 generation);

protected:
    // A failure that escaped the run's own guard: the banner says so, and the run ends all the same.
    void failed(const QString &what) override;

private:
    quint64 m_generation = 0;
    QString m_accessKey;
};
