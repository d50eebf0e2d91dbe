#pragma once

#include "app/Db.h"
#include "marketdata/HttpClient.h"
#include "marketdata/MarketDataJobs.h"
#include "marketdata/MarketDataReport.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

class MarketDataJobThread;

// What the jobs share with the window while they run.
struct MarketDataShared {
    std::atomic<double> pauseMs{0};
};

// A job's symbols or files, read afresh at every pass: the page may empty it (Clear) and the file picker
// may extend the running import's list.
class JobList
{
public:
    explicit JobList(const QStringList &items) : m_items(items) {}
    // The item at i; false past the end.
    bool at(int i, QString *item) const;
    void clear();
    // False once the job has closed the list (its walk has ended).
    bool append(const QStringList &items);
    // Ends the walk and empties the list.
    void close();

private:
    mutable QMutex m_mutex;
    QStringList m_items;
    bool m_closed = false;
};

// Ends a run: the reason goes to the banner ("... stopped at <symbol>: <reason>.").
class JobFailure : public std::runtime_error
{
public:
    explicit JobFailure(const QString &reason) : std::runtime_error(reason.toStdString()) {}
};

// The window asked the job to stop: the run ends at once and posts nothing more.
struct JobStopped {
};

// A job's run on its worker thread: its own database connection and HTTP client, its banner posts and
// pauses, and the guard that turns every failure into a banner text.
class JobRun
{
public:
    // A web job's banner that empties reloads both grids; the import's does not.
    JobRun(MarketDataJobThread &thread, const MarketDataSettings &settings, std::shared_ptr<MarketDataShared> shared,
           const QString &accessKey, bool webJob);

    const MarketDataSettings &settings() const { return m_settings; }
    const Db &db() const { return m_db; }
    const QString &accessKey() const { return m_accessKey; }

    // The banner's text: what the job does now, what went wrong, or nothing (the banner hides).
    void progress(const QString &text) { showBanner(MarketDataReport::Kind::Progress, text); }
    void problem(const QString &text) { showBanner(MarketDataReport::Kind::Problem, text); }
    void clearBanner() { showBanner(MarketDataReport::Kind::Done, QString()); }
    void report(const MarketDataReport &report);

    // Pauses; both end the run when the window asks the job to stop.
    void sleepMs(double ms);
    void progressPause() { sleepMs(m_settings.progressPauseMs); }
    void pauseBetweenDownloads() { sleepMs(m_shared->pauseMs.load()); }
    void checkStop() const;

    HttpReply request(const QString &url);
    // Ends the run for a reply whose status is not a success.
    [[noreturn]] static void failStatus(long status);
    // Sorts a reply by its status: true for a success. A reply about the item alone (400, 404) skips it
    // with the service's text and gives false; one about the key or the rate (401, 403, 429) ends the run
    // with the service's text; any other status ends it naming the status.
    bool acceptStatus(const HttpReply &reply, const QString &item);

    // An item (symbol, record, file) the run could not use: counted and named for the run's last message,
    // its reason shown on the banner at once. `count` items when a whole batch is refused.
    void skip(const QString &item, const QString &reason, int count = 1);
    void countStored(int n = 1) { m_stored += n; }
    int skippedCount() const { return m_skipped; }
    // The run's last message when it skipped something: how many, and the first reasons; "stored nothing"
    // when nothing was stored. Empty when nothing was skipped.
    QString skipSummary() const;
    // A run that skipped something ends with its summary on the banner as a problem and the grids
    // reloaded; false, and nothing posted, when nothing was skipped.
    bool endWithSkips();

    // A service's text as the banner shows it: plain, cut, and without the access key.
    QString shown(const QString &serviceText) const;

    // What the failure text names: the symbol or file in hand, or a batch by its first symbol.
    void setCurrent(const QString &item) { m_current = QLatin1Char('"') + item + QLatin1Char('"'); }
    void setCurrentBatch(const QStringList &batch);

    // Runs the job's body. A failure ends the job with "<who> stopped at <item>: <reason>." on the banner,
    // then reloads the grids (and, after a price job, recalculates); a stop ends it silently.
    void guard(const QString &who, bool priceJob, const std::function<void()> &body);

    // The pass of a web job over its symbols: each symbol in turn, read afresh from the list, announced on the
    // banner with the progress text (and followed by the progress pause when asked) before the pass runs.
    // A blank symbol is passed over; one that fails the symbol check is skipped without a request.
    void forEachSymbol(const JobList &symbols, const QString &progressText, bool pauseAfterProgress,
                       const std::function<void(const QString &)> &pass);

    // The service's base address without a trailing "/".
    static QString base(const QString &url);

private:
    void showBanner(MarketDataReport::Kind kind, const QString &text);

    MarketDataJobThread &m_thread;
    const MarketDataSettings m_settings;
    std::shared_ptr<MarketDataShared> m_shared;
    const QString m_accessKey;
    const bool m_webJob;
    Db m_db;
    QString skippedText() const;

    HttpClient m_http;
    QString m_current;
    QString m_who;
    int m_stored = 0;
    int m_skipped = 0;
    QStringList m_skipReasons; // the first few, "<item>: <reason>"
};
