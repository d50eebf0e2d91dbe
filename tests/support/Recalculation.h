#pragma once

#include "app/App.h"
#include "mainwindow/WinMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// The window's recalculation has ended: its run on the job's thread committed and its reports reached the window,
// which told the pages. Only the posted reports are delivered meanwhile, no timer: a page's slices after it are
// the test's to drive.
inline bool recalculationEnded(WinMain &w, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (w.marketDataJobs().isRunning(MarketDataJob::Recalculation)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

// The window's recalculation after data a test wrote by hand, waited for.
inline bool recalculateAfterHandWrites(WinMain &w)
{
    return w.runCalculations() && recalculationEnded(w);
}
