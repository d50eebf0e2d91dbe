#pragma once

#include "marketdata/MarketDataReport.h"
#include "platform/WorkerThread.h"

// The worker thread of a market data job: the run's reports reach the main thread as typed values, and
// the run's end as its generation, so the jobs can tell a late word of an earlier run.
class MarketDataJobThread : public WorkerThread
{
    Q_OBJECT
public:
    explicit MarketDataJobThread(const QString &name, QObject *parent = nullptr);

    // Called from the run.
    void post(const MarketDataReport &report) { emit reported(report); }
    void postEnd(quint64 generation) { emit runEnded(generation); }

signals:
    void reported(const MarketDataReport &report);
    void runEnded(quint64 generation);
};
