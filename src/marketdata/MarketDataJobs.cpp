/*
 * Starts, tracks and stops the market data runs, with one long-lived thread object per job.
 * start() packs the settings, the list and a generation number into a closure; on the job's thread
 * that closure builds a JobRun and hands it to the matching run function. Reports are passed on
 * tagged with their job, and the run's end comes back to onRunEnded(), which frees the job for its
 * next start. The flags, generations and list pointers belong to this object's side; the lists
 * themselves and m_shared are what it shares with a running job.
 */
#include "marketdata/MarketDataJobs.h"

#include "app/App.h"
#include "app/AppConfig.h"
#include "marketdata/JobRun.h"
#include "marketdata/MarketDataJobThread.h"
#include "marketdata/MarketDataRuns.h"
#include "platform/StepGate.h"

namespace
{

const char *threadName(MarketDataJob job)
{
    switch (job) {
    case MarketDataJob::AlphavantagePrices:
        return "TAB_MarketData_Alphavantage_DownloadPrices";
    case MarketDataJob::TiingoPrices:
        return "TAB_MarketData_Tiingo_DownloadPrices";
    case MarketDataJob::MarketStackPrices:
        return "TAB_MarketData_MarketStack_DownloadPrices";
    case MarketDataJob::AlphavantageDividends:
        return "TAB_MarketData_Alphavantage_DownloadDividends";
    case MarketDataJob::MarketStackDividends:
        return "TAB_MarketData_MarketStack_v1_DownloadDividends";
    case MarketDataJob::Recalculation:
        return "Recalculation";
    case MarketDataJob::MetaStockImport:
        break;
    }
    // The import leaves the switch by its break, so a value outside the enumeration gets a name
    // too. With no default label, compilers can warn when a new job is not listed.
    return "TAB_MarketeData_METASTOCK_Load7or8Column_Thread";
}

// The job as a refusal of the gate names it.
QString gateWords(MarketDataJob job)
{
    if (MarketDataJobs::isWebJob(job))
        return QStringLiteral("a download");
    return job == MarketDataJob::Recalculation ? QStringLiteral("the recalculation")
                                               : QStringLiteral("the MetaStock import");
}

} // namespace

MarketDataJobs::MarketDataJobs(QObject *parent) : QObject(parent), m_shared(std::make_shared<MarketDataShared>())
{
    for (int i = 0; i < kJobs; ++i) {
        const auto job = MarketDataJob(i);
        // The recalculation only rewrites figures from what is stored, each batch its own commit: a step that runs
        // alone reads beside it or waits for it.
        m_threads[i] = new MarketDataJobThread(
            QString::fromLatin1(threadName(job)), gateWords(job),
            job == MarketDataJob::Recalculation ? WorkerThread::Kind::Background : WorkerThread::Kind::Job, this);
        // Passing this object as context makes Qt queue the call: the signal is emitted on the
        // worker's thread, the lambda runs on this object's.
        connect(m_threads[i], &MarketDataJobThread::reported, this,
                [this, job](const MarketDataReport &report) { emit reported(job, report); });
        connect(m_threads[i], &MarketDataJobThread::runEnded, this,
                [this, job](quint64 generation) { onRunEnded(job, generation); });
    }
}

MarketDataJobs::~MarketDataJobs()
{
    // The threads are children, deleted by the QObject base only after this class's members are
    // gone, so the runs are ended here first.
    stopAll();
}

bool MarketDataJobs::isRunning(MarketDataJob job) const
{
    return m_running[index(job)];
}

bool MarketDataJobs::webJobRunning() const
{
    for (int i = 0; i < kJobs; ++i)
        if (isWebJob(MarketDataJob(i)) && m_running[i])
            return true;
    return false;
}

void MarketDataJobs::setPauseBetweenDownloadsMs(double ms)
{
    m_shared->pauseMs.store(ms);
}

double MarketDataJobs::pauseBetweenDownloadsMs() const
{
    return m_shared->pauseMs.load();
}

MarketDataSettings MarketDataJobs::resolvedSettings() const
{
    // A copy is filled in, so m_settings keeps its empty texts and the next start looks them up
    // afresh.
    MarketDataSettings s = m_settings;
    if (s.databasePath.isEmpty() && App::instance()) {
        s.databasePath = app().p_db_file;
        s.databaseOpenPath = app().databaseOpenPath();
        s.databaseKey = app().p_dbKey;
    }
    // The setting file is read only from the folder the start checked.
    if (s.alphavantageUrl.isEmpty() || s.tiingoUrl.isEmpty() || s.marketstackUrl.isEmpty()) {
        s.settingsFolder = AppConfig::folderPath();
        StepGate::Step reading;
        reading.folders = {s.settingsFolder};
        s.folderProblem = StepGate::folderRefusal(reading);
    }
    // With a folder problem the setting file is not read: empty addresses stay empty, and the run
    // is given the problem's text instead.
    const auto url = [&s](QString &value, const char *service) {
        if (value.isEmpty() && s.folderProblem.isEmpty())
            value = AppConfig::serviceBaseUrl(QLatin1String(service));
    };
    url(s.alphavantageUrl, "alphavantage");
    url(s.tiingoUrl, "tiingo");
    url(s.marketstackUrl, "marketstack");
    if (m_afterStore)
        s.afterStore = m_afterStore;
    if (m_everySymbol)
        s.everySymbol = m_everySymbol;
    return s;
}

bool MarketDataJobs::start(MarketDataJob job, const QStringList &symbolsOrFiles, const QString &accessKey)
{
    const int i = index(job);
    if (m_running[i]) {
        // Files for a running import join its live list, yet the answer is still false, as no new
        // run began.
        if (!isWebJob(job) && m_lists[i])
            m_lists[i]->append(symbolsOrFiles);
        return false;
    }
    if (isWebJob(job) && webJobRunning())
        return false;

    auto list = std::make_shared<JobList>(symbolsOrFiles);
    m_lists[i] = list;
    const MarketDataSettings settings = resolvedSettings();
    const quint64 generation = ++m_generation[i];
    std::shared_ptr<MarketDataShared> shared = m_shared;
    MarketDataJobThread *thread = m_threads[i];
    // The shared pointers keep the list and the shared block alive for the run, whatever this side
    // resets. symbolsOrFiles is captured beside the list because clearSymbols() can empty the
    // list, while the dividend runs also need the symbols as first asked.
    const auto run = [thread, job, list, settings, shared, accessKey, symbolsOrFiles, generation] {
        if (settings.beforeRun)
            settings.beforeRun();
        {
            // The enclosing block destroys the JobRun before postEnd(), so the end is not
            // announced while the run's object still exists.
            JobRun run(*thread, settings, shared, accessKey);
            // Counted before anything can stop the run: a run stopped at its start says what it did not download.
            if (isWebJob(job))
                run.setItemCount(list->count());
            switch (job) {
            case MarketDataJob::AlphavantagePrices:
                MarketDataRuns::alphavantagePrices(run, *list);
                break;
            case MarketDataJob::TiingoPrices:
                MarketDataRuns::tiingoPrices(run, *list);
                break;
            case MarketDataJob::MarketStackPrices:
                MarketDataRuns::marketStackPrices(run, *list);
                break;
            case MarketDataJob::AlphavantageDividends:
                MarketDataRuns::alphavantageDividends(run, *list, symbolsOrFiles);
                break;
            case MarketDataJob::MarketStackDividends:
                MarketDataRuns::marketStackDividends(run, *list, symbolsOrFiles);
                break;
            case MarketDataJob::MetaStockImport:
                MarketDataRuns::metaStockImport(run, *list);
                break;
            case MarketDataJob::Recalculation:
                MarketDataRuns::recalculation(run);
                break;
            }
        }
        // The run's last word; the jobs object keeps it to itself.
        thread->postEnd(generation);
    };
    m_running[i] = true;
    thread->startRun(generation, accessKey, run);
    return true;
}

void MarketDataJobs::recalculate()
{
    // start() can refuse here only because a recalculation is running: the one-at-a-time rule of
    // the web jobs does not apply to it. Three requests during one run set the same flag and lead
    // to a single further run.
    if (!start(MarketDataJob::Recalculation, {}))
        m_recalculateAgain = true;
}

void MarketDataJobs::clearSymbols()
{
    for (int i = 0; i < kJobs; ++i)
        if (isWebJob(MarketDataJob(i)) && m_running[i] && m_lists[i])
            m_lists[i]->clear();
}

void MarketDataJobs::stopAll()
{
    // Every thread is asked before the first wait, so the runs wind down side by side rather than
    // one after another.
    for (MarketDataJobThread *t : m_threads)
        t->requestInterruption();
    for (int i = 0; i < kJobs; ++i) {
        m_threads[i]->wait();
        // A done word still on its way belongs to a run that is over.
        ++m_generation[i];
        m_running[i] = false;
    }
    // The ends of stopped runs are dropped, so nothing else would clear this wish; left set, it
    // would add a second run after the next recalculation.
    m_recalculateAgain = false;
}

void MarketDataJobs::onRunEnded(MarketDataJob job, quint64 generation)
{
    const int i = index(job);
    // Say run 5 has its end queued when stopAll() raises the number to 6, and a new start makes it
    // 7: the late 5 matches neither and cannot mark the new run as ended.
    if (generation != m_generation[i])
        return;
    // The run has returned; only the thread's own ending is left.
    m_threads[i]->wait();
    // Cleared before jobFinished goes out, so a slot of that signal can already start this job
    // again.
    m_running[i] = false;
    m_lists[i].reset();
    emit jobFinished(job);
    if (job == MarketDataJob::Recalculation && m_recalculateAgain) {
        // Reset before the call: if a slot of jobFinished has just begun a recalculation,
        // recalculate() is refused and sets the flag anew.
        m_recalculateAgain = false;
        recalculate();
    }
}
