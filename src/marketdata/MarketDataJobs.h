#pragma once

#include "marketdata/MarketDataReport.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class Db;
class MarketDataJobThread;
struct MarketDataShared;
class JobList;

enum class MarketDataJob {
    AlphavantagePrices,
    TiingoPrices,
    MarketStackPrices,
    AlphavantageDividends,
    MarketStackDividends,
    MetaStockImport,
    // The full recalculation a press asks for (MarketDataJobs::recalculate), on a thread of its own.
    Recalculation
};

// Where the jobs work. Empty texts are taken when a job starts: the database file and key from App, the
// services' base addresses from mervolin.conf. Tests set them, and the time-out and progress pause.
struct MarketDataSettings {
    QString databasePath;
    QString databaseKey;
    // The same file as the connection opens it: through the data folder held since the start (empty: by its
    // path). A job never creates it.
    QString databaseOpenPath;
    QString alphavantageUrl;
    QString tiingoUrl;
    QString marketstackUrl;
    int timeoutMs = 30000;
    double progressPauseMs = 100; // after a progress post, before the request
    qint64 maxReplyBytes = 8 * 1024 * 1024;
    std::function<void()> beforeRun; // tests: runs on the job's thread ahead of the run, outside its guard
    QString folderProblem; // the settings folder is no longer the one the start checked: the run ends with this
    // The folder of the setting file the addresses were read from: the run stops at its next request once it is
    // no longer the one the start checked.
    QString settingsFolder;
    // Runs on the job's thread inside each transaction that stored market data, with the symbols it stored:
    // the followed stocks' own figures follow in the same transaction. The jobs take it from setAfterStore().
    std::function<void(const Db &, const QStringList &)> afterStore;
    // The symbols whose figures the full recalculation refreshes (the followed stocks and the current client's),
    // read on the job's thread. The jobs take it from setRecalculation().
    std::function<QStringList(const Db &)> everySymbol;
    // Tests: runs on the job's thread inside each store's transaction, after its refresh and before its commit.
    std::function<void(const QStringList &)> insideStore;
    // Benchmarks: runs on the job's thread after each store's commit, with how long its transaction held the
    // database (from its begin, the lock taken, to the end of its commit).
    std::function<void(qint64 heldNs)> storeHeld;
};

// The six market data jobs, each on its own worker thread with its own database connection. Their reports
// reach the main thread as queued signals; no exception leaves a job.
class MarketDataJobs : public QObject
{
    Q_OBJECT
public:
    explicit MarketDataJobs(QObject *parent = nullptr);
    ~MarketDataJobs() override;

    // How many jobs there are: MarketDataJob(0) to MarketDataJob(kJobs - 1).
    static constexpr int kJobs = 7;
    static bool isWebJob(MarketDataJob job) { return job <= MarketDataJob::MarketStackDividends; }

    bool isRunning(MarketDataJob job) const;
    // The idle test over the five web jobs (the import is not part of it).
    bool webJobRunning() const;

    // Starts the job: symbols for the web jobs (used as they stand, empty pieces kept), file paths for the
    // import; the access key of the chosen service. False when the job runs already, or for a web job while
    // another web job runs. Files given while the import runs join its list and are read by that run. A run's
    // stores refresh the figures of what they store (MarketDataSettings::afterStore): it ends without the full
    // recalculation.
    bool start(MarketDataJob job, const QStringList &symbolsOrFiles, const QString &accessKey = {});

    // The full recalculation of the current client's figures, off the window's thread: a run of its own
    // (JobRun::recalculateAll). Asked while it runs, it runs once more after it, so no change made meanwhile is
    // missed; never two at once.
    void recalculate();

    // Read by the web jobs at each pause.
    void setPauseBetweenDownloadsMs(double ms);
    double pauseBetweenDownloadsMs() const;

    // Empties the symbol list of a running web job: it ends after the symbol in hand, as usual.
    void clearSymbols();

    // Asks running jobs to stop and waits for them (the window is closing). A stopped job leaves no
    // statement half done and posts nothing further.
    void stopAll();

    MarketDataSettings settings() const { return m_settings; }
    void setSettings(const MarketDataSettings &settings) { m_settings = settings; }
    // What every run does inside the transactions that store market data (MarketDataSettings::afterStore);
    // kept apart from the settings, which tests replace. The calculations are not the jobs' layer: the main
    // window gives it.
    void setAfterStore(std::function<void(const Db &, const QStringList &)> afterStore)
    {
        m_afterStore = std::move(afterStore);
    }
    // The symbols a full recalculation on a job's thread refreshes (MarketDataSettings::everySymbol).
    void setRecalculation(std::function<QStringList(const Db &)> everySymbol)
    {
        m_everySymbol = std::move(everySymbol);
    }

signals:
    void reported(MarketDataJob job, const MarketDataReport &report);
    void jobFinished(MarketDataJob job);

private:
    static int index(MarketDataJob job) { return int(job); }
    MarketDataSettings resolvedSettings() const;
    void onRunEnded(MarketDataJob job, quint64 generation);

    MarketDataSettings m_settings;
    std::function<void(const Db &, const QStringList &)> m_afterStore;
    std::function<QStringList(const Db &)> m_everySymbol;
    std::shared_ptr<MarketDataShared> m_shared;
    std::array<MarketDataJobThread *, kJobs> m_threads{};
    std::array<bool, kJobs> m_running{};
    std::array<quint64, kJobs> m_generation{};
    std::array<std::shared_ptr<JobList>, kJobs> m_lists{};
    bool m_recalculateAgain = false; // asked while the recalculation ran
};
