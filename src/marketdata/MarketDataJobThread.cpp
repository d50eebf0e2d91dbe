/*
 * Runs one job at a time on a worker thread and turns a failure that escapes the run into the
 * reports and end signal its owner waits for.
 */
#include "marketdata/MarketDataJobThread.h"

#include "marketdata/ServiceReplies.h"

MarketDataJobThread::MarketDataJobThread(const QString &name, const QString &what, Kind kind, QObject *parent)
    : WorkerThread(name, what, kind, parent)
{
    qRegisterMetaType<MarketDataReport>();
}

MarketDataJobThread::~MarketDataJobThread()
{
    // The run ends while this thread can still report its failure.
    requestInterruption();
    wait();
}

void MarketDataJobThread::startRun(quint64 generation, const QString &accessKey, Job job)
{
    m_generation = generation;
    m_accessKey = accessKey;
    setJob(std::move(job));
    start();
}

void MarketDataJobThread::failed(const QString &what)
{
    QString text = QStringLiteral("The job stopped: ") + what;
    if (m_accessKey.size() >= 4)
        text.replace(m_accessKey, QStringLiteral("****"));
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    post(MarketDataReport::problem(ServiceReplies::bannerText(text)));
    post(MarketDataReport::reloading(MarketDataReport::Reload::Grids));
    // The failed run never reached its own postEnd(), so its generation goes out here, after the
    // reports; without it the owner would count the job as running.
    postEnd(m_generation);
}
