#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <memory>

class WorkerThread;
struct MarketDataShared;
class JobList;

enum class MarketDataJob {
    AlphavantagePrices,
    TiingoPrices,
    MarketStackPrices,
    AlphavantageDividends,
    MarketStackDividends,
    MetaStockImport
};

// The keys of a job's user-interface update. A banner update carries the three banner fields together
// (textY only when the job sets it); the handler writes them and then shows, repaints or hides the banner.
namespace MarketDataUpdate
{
inline const QString BannerRefresh = QStringLiteral("BannerRefresh");
inline const QString BannerMessage = QStringLiteral("p_Banner_Canvas_Message");
inline const QString BannerFontsize = QStringLiteral("p_Banner_Canvas_Fontsize");
inline const QString BannerTextY = QStringLiteral("p_Banner_Canvas_textY");
// The import refused an intraday file: the "Unable to read this file." window, without waiting.
inline const QString IntradayFile = QStringLiteral("IntradayFile");
// The import could not read a file: "Major Error", "Error accessing file.", then the program quits.
inline const QString FileError = QStringLiteral("FileError");
// A dividend job or the import ended: the Market Data loader's period becomes 1000 ms and it restarts.
inline const QString RestartMarketDataLoader = QStringLiteral("RestartMarketDataLoader");
// A job stopped on a failure: both loaders restart (the banner keeps the failure's text).
inline const QString ReloadGrids = QStringLiteral("ReloadGrids");
// A price job ended: the per-trade and per-symbol calculations run again on the main thread.
inline const QString Recalculate = QStringLiteral("Recalculate");
} // namespace MarketDataUpdate

// Where the jobs work. Empty texts are taken when a job starts: the database file and key from App, the
// services' base addresses from mervolin.conf. Tests set them, and the time-out and progress pause.
struct MarketDataSettings {
    QString databasePath;
    QString databaseKey;
    QString alphavantageUrl;
    QString tiingoUrl;
    QString marketstackUrl;
    int timeoutMs = 30000;
    double progressPauseMs = 100; // after a progress post, before the request
    qint64 maxReplyBytes = 8 * 1024 * 1024;
};

// The six market data jobs, each on its own worker thread with its own database connection. Updates reach
// the main thread as queued signals; no exception leaves a job.
class MarketDataJobs : public QObject
{
    Q_OBJECT
public:
    explicit MarketDataJobs(QObject *parent = nullptr);
    ~MarketDataJobs() override;

    static bool isWebJob(MarketDataJob job) { return job != MarketDataJob::MetaStockImport; }

    bool isRunning(MarketDataJob job) const;
    // The idle test over the five web jobs (the import is not part of it).
    bool webJobRunning() const;

    // Starts the job: symbols for the web jobs (used as they stand, empty pieces kept), file paths for the
    // import; the access key of the chosen service. False when the job runs already, or for a web job while
    // another web job runs. Files given while the import runs join its list and are read by that run.
    bool start(MarketDataJob job, const QStringList &symbolsOrFiles, const QString &accessKey = {});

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

signals:
    void userInterfaceUpdate(MarketDataJob job, const QVariantMap &pairs);
    void jobFinished(MarketDataJob job);

private:
    static constexpr int kJobs = 6;
    static int index(MarketDataJob job) { return int(job); }
    MarketDataSettings resolvedSettings() const;
    void onThreadUpdate(MarketDataJob job, const QVariantMap &pairs);

    MarketDataSettings m_settings;
    std::shared_ptr<MarketDataShared> m_shared;
    std::array<WorkerThread *, kJobs> m_threads{};
    std::array<bool, kJobs> m_running{};
    std::array<quint64, kJobs> m_generation{};
    std::array<std::shared_ptr<JobList>, kJobs> m_lists{};
};
