#pragma once

#include "app/Db.h"
#include "marketdata/HttpClient.h"
#include "marketdata/MarketDataJobs.h"
#include "marketdata/MarketDataReport.h"
#include "marketdata/ServiceReplies.h"
#include "platform/StepGate.h"

#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

class MarketDataJobThread;

// What the jobs share with the window while they run.
struct MarketDataShared {
    std::atomic<double> pauseMs{0};
    // Held by the full recalculation that runs (JobRun::recalculateAll): never two at once.
    std::mutex recalculation;
};

// A job's symbols or files, read afresh at every pass: the page may empty it (Clear) and the file picker
// may extend the running import's list.
class JobList
{
public:
    explicit JobList(const QStringList &items) : m_items(items) {}
    // The item at i; false past the end.
    bool at(int i, QString *item) const;
    // The items that are not blank.
    int count() const;
    // The user's Clear: the walk ends after the item in hand, and the run says it was stopped.
    void clear();
    bool cleared() const;
    // False once the job has closed the list (its walk has ended).
    bool append(const QStringList &items);
    // Ends the walk and empties the list.
    void close();

private:
    mutable QMutex m_mutex;
    QStringList m_items;
    bool m_closed = false;
    bool m_cleared = false;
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
// pauses, the count of what it stored and skipped, and the guard that turns every failure into a banner text.
class JobRun
{
public:
    JobRun(MarketDataJobThread &thread, const MarketDataSettings &settings, std::shared_ptr<MarketDataShared> shared,
           const QString &accessKey);

    const MarketDataSettings &settings() const { return m_settings; }
    const Db &db() const { return m_db; }
    const QString &accessKey() const { return m_accessKey; }

    // The banner's text: what the job does now.
    void progress(const QString &text) { report(MarketDataReport::progress(text)); }
    void report(const MarketDataReport &report);

    // Pauses; both end the run when the window asks the job to stop.
    void sleepMs(double ms);
    void progressPause() { sleepMs(m_settings.progressPauseMs); }
    void pauseBetweenDownloads() { sleepMs(m_shared->pauseMs.load()); }
    void checkStop() const;

    HttpReply request(const QString &url);
    // Acts on a reply's verdict (ServiceReplies): true for data to read. A notice (notice()) or an error about the
    // items skips them and gives false; a refusal or a failure ends the run with the service's words.
    bool judge(const ServiceReplies::Verdict &verdict, const QStringList &items);
    bool judge(const ServiceReplies::Verdict &verdict, const QString &item)
    {
        return judge(verdict, QStringList{item});
    }
    // A service's notice instead of the item's data: the item is skipped with the notice's text. The same
    // notice for the item before ends the run: the service will give nothing more today.
    void notice(const QString &item, const QString &text);
    // Runs one request's pass for its items under the rule for stalled replies: one reply that stalls skips its
    // items with the reason, a second in a row says the service is gone and ends the run.
    void stallRule(const QStringList &items, const std::function<void()> &pass);

    // An item (symbol, line, file) the run could not use, or a part of it (a record): named once per reason in
    // the run's closing line, its reason shown on the banner at once unless the job says it is too small a thing
    // to announce. An item that stored something too counts as stored; the closing line names what it stored
    // without.
    void skip(const QString &item, const QString &reason, bool announce = true);
    // A batch refused for one reason: every item counts, the banner says it once.
    void skip(const QStringList &items, const QString &reason);
    // A whole file the run could not read: named apart from the items (lines) it counts.
    void skipFile(const QString &file, const QString &reason);
    // What the closing line calls an item it skipped ("line"); by default it names none.
    void setSkippedNoun(const QString &noun) { m_skippedNoun = noun; }
    // What an item stored: `units` prices or dividends.
    void countStored(const QString &item, int units = 1);
    // Units stored without an item of their own (the lines of a file).
    void countStored(int units) { m_stored += units; }
    // The run will ask for this many items; the closing line of a stopped run says how many it did not get to.
    void setItemCount(int count) { m_itemCount = count; }
    // A run that counts what a stop left undone otherwise (the lines of files not read): the count and its words
    // for the closing line ("line not read", "lines not read").
    void setNotDone(std::function<int()> count, const QString &one, const QString &many)
    {
        m_notDone = std::move(count);
        m_notDoneWords = {one, many};
    }
    void itemsDone(int count = 1) { m_itemsDone += count; }
    // The one way a job stores: one transaction in which `write` stores and gives the symbols whose market data
    // it changed, their followed stocks' figures follow (MarketDataSettings::afterStore), then the commit and
    // the window's word that these symbols' figures changed. What `write` counts (countStored, skip) is taken back
    // when the store does not commit.
    void store(const std::function<QStringList()> &write);
    // A store of many symbols at once goes in batches, each a store() of its own (its transaction, its symbols'
    // refresh and its announcement), so that no store holds the database for long and a write of the window
    // waits at most one batch. The batches of `count` items whose symbols `symbolOf` gives, in their order: each
    // [first, end) holds at most kStoreBatchSymbols symbols, and an item's symbol stays in one batch while its
    // items come in a row.
    static constexpr int kStoreBatchSymbols = 25;
    struct Batch {
        int first = 0;
        int end = 0;
    };
    static QList<Batch> storeBatches(int count, const std::function<QString(int)> &symbolOf);
    // The full recalculation of the current client's figures, as stores of every symbol's refresh
    // (MarketDataSettings::everySymbol) in batches as above, with its progress on the banner: the body of
    // MarketDataJob::Recalculation, which the steps made to recalculate ask for (MarketDataJobs::recalculate). It
    // waits on its own thread for one that runs. No other run adds it: their stores refresh what they store.
    void recalculateAll();

    // Posts the run's closing line: ended, what it stored and skipped; the grids reload as asked. A run whose
    // list the user cleared before its end says that it was stopped, and what it did not download.
    void end(MarketDataReport::Reload reload);
    // The walk over the list has ended: a list the user cleared is told to the closing line.
    void listEnded(const JobList &list);

    // A service's text as the banner shows it: plain, cut, and without the access key.
    QString shown(const QString &serviceText) const;

    // What the failure text names: the symbol or file in hand, or a batch by its first symbol.
    void setCurrent(const QString &item) { m_current = QLatin1Char('"') + item + QLatin1Char('"'); }
    void setCurrentBatch(const QStringList &batch);

    // Runs the job's body. `unit` names what the job stores ("price", "dividend") for the closing line. A
    // failure ends the job with "<who> stopped at <item>: <reason>." and what it stored and skipped on the
    // banner, then reloads the grids; a stop ends it silently. Its stores leave every figure they touch current, so
    // no recalculation follows the end.
    void guard(const QString &who, const QString &unit, const std::function<void()> &body);

    // The pass of a web job over its symbols: each symbol in turn, read afresh from the list, announced on the
    // banner with the progress text (and followed by the progress pause when asked) before the pass runs.
    // A blank symbol is passed over; one that fails the symbol check is skipped without a request.
    void forEachSymbol(const JobList &symbols, const QString &progressText, bool pauseAfterProgress,
                       const std::function<void(const QString &)> &pass);

    // The service's base address without a trailing "/".
    static QString base(const QString &url);

private:
    // The run's step at the gate: the data folder, and the settings folder its addresses came from.
    StepGate::Step step(bool withSettings) const;

    // The run's last word: "<who> ended: ..." or, with a failure, "<who> stopped at <item>: <failure>. ...".
    QString closingLine(bool stopped, const QString &failure) const;
    QString countsText(bool stopped) const;
    int notDownloaded() const { return m_itemCount - m_itemsDone; }

    // Items skipped for one reason, each once, in the order met.
    struct SkipGroup {
        QString reason;
        QStringList items;
        QSet<QString> seen;
    };
    void addSkips(QList<SkipGroup> &groups, const QStringList &items, const QString &reason);

    MarketDataJobThread &m_thread;
    const MarketDataSettings m_settings;
    std::shared_ptr<MarketDataShared> m_shared;
    const QString m_accessKey;
    Db m_db;

    HttpClient m_http;
    QString m_current;
    QString m_who;
    QString m_unit;
    int m_stored = 0;               // units: prices, dividends
    QSet<QString> m_storedItems;    // items that stored something
    QList<SkipGroup> m_skipGroups;  // every reason, in the order met
    int m_itemCount = -1;           // items the run will ask for (-1: not counted)
    int m_itemsDone = 0;            // items it has finished with
    std::function<int()> m_notDone; // what a stop left undone, when the items do not say it
    QStringList m_notDoneWords;
    QList<SkipGroup> m_fileSkips; // whole files not read
    QString m_skippedNoun;
    bool m_cleared = false;       // the user cleared the list before the walk's end
    bool m_stalledBefore = false; // the request before stalled
    QString m_lastNotice;         // the notice of the symbol before, while notices come in a row
    QString m_lastNoticeItem;
    bool m_noticeInPass = false;
    bool m_recalculating = false; // its stores are announced together at its end
};
