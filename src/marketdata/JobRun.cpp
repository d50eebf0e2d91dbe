#include "marketdata/JobRun.h"

#include "app/DatabaseDamage.h"
#include "marketdata/MarketDataCheck.h"
#include "marketdata/MarketDataJobThread.h"
#include "marketdata/MarketDataRuns.h"
#include "platform/StepGate.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

bool JobList::at(int i, QString *item) const
{
    QMutexLocker lock(&m_mutex);
    if (i < 0 || i >= m_items.size())
        return false;
    *item = m_items.at(i);
    return true;
}

int JobList::count() const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const QString &item : m_items)
        n += item.trimmed().isEmpty() ? 0 : 1;
    return n;
}

void JobList::clear()
{
    QMutexLocker lock(&m_mutex);
    m_items.clear();
    m_cleared = !m_closed;
}

bool JobList::cleared() const
{
    QMutexLocker lock(&m_mutex);
    return m_cleared;
}

bool JobList::append(const QStringList &items)
{
    QMutexLocker lock(&m_mutex);
    if (m_closed)
        return false;
    m_items << items;
    return true;
}

void JobList::close()
{
    QMutexLocker lock(&m_mutex);
    m_closed = true;
    m_items.clear();
}

StepGate::Step JobRun::step(bool withSettings) const
{
    StepGate::Step s;
    s.what = m_who;
    s.dataFolder = QFileInfo(m_settings.databasePath).absolutePath();
    if (withSettings && !m_settings.settingsFolder.isEmpty())
        s.folders = {m_settings.settingsFolder};
    return s;
}

JobRun::JobRun(MarketDataJobThread &thread, const MarketDataSettings &settings,
               std::shared_ptr<MarketDataShared> shared, const QString &accessKey)
    : m_thread(thread), m_settings(settings), m_shared(std::move(shared)), m_accessKey(accessKey)
{
    m_http.setTimeoutMs(settings.timeoutMs);
    m_http.setMaxReplyBytes(settings.maxReplyBytes);
    m_http.setCancelCheck([this] { return m_thread.isInterruptionRequested(); });
}

namespace
{

constexpr qint64 kPostIntervalMs = 33; // about 30 banner posts a second
constexpr unsigned long kWriterTurnMs = 3;

// A message ends with one full stop, also when a service's own sentence already ends it.
QString sentence(QString text)
{
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

// A reason inside a list of reasons, without the full stop a service's own sentence may end with: the list goes on
// with "; " and the message ends with its own full stop.
QString clause(QString reason)
{
    while (reason.endsWith(QLatin1Char('.')) && !reason.endsWith(QStringLiteral("...")))
        reason.chop(1);
    return reason;
}

QString quoted(const QString &item)
{
    return QLatin1Char('"') + item + QLatin1Char('"');
}

// "A", "B", "C": every one, so that the user can tell each item that was not done.
QString namedItems(const QStringList &items)
{
    QStringList names;
    for (const QString &item : items)
        names << quoted(item);
    return names.join(QStringLiteral(", "));
}

} // namespace

void JobRun::report(const MarketDataReport &report)
{
    m_thread.post(report);
}

void JobRun::store(const std::function<QStringList()> &write)
{
    // What the write counts (stored, or records skipped) stands only once it is committed: a store rolled back
    // counts nothing, and the run's failure names its item.
    const int storedBefore = m_stored;
    const QSet<QString> itemsBefore = m_storedItems;
    const QList<SkipGroup> skipsBefore = m_skipGroups;
    // The data folder still the one the start checked: a store never lands in a folder put in its place.
    if (const QString refused = StepGate::refusal(step(false)); !refused.isEmpty())
        throw JobFailure(refused);
    QStringList symbols;
    try {
        Transaction tx(m_db, true);
        QElapsedTimer held;
        held.start();
        symbols = write();
        symbols.removeDuplicates();
        if (m_settings.afterStore && !symbols.isEmpty())
            m_settings.afterStore(m_db, symbols);
        if (m_settings.insideStore)
            m_settings.insideStore(symbols);
        tx.commit();
        if (m_settings.storeHeld)
            m_settings.storeHeld(held.nsecsElapsed());
    } catch (...) {
        m_stored = storedBefore;
        m_storedItems = itemsBefore;
        m_skipGroups = skipsBefore;
        throw;
    }
    if (!symbols.isEmpty() && !m_recalculating)
        report(MarketDataReport::storedSymbols(symbols));
    // A write of the window waiting for this store (it asks again every millisecond) takes the lock before the
    // job's next store does.
    QThread::msleep(kWriterTurnMs);
}

QList<JobRun::Batch> JobRun::storeBatches(int count, const std::function<QString(int)> &symbolOf)
{
    QList<Batch> batches;
    QSet<QString> symbols;
    QString previous;
    for (int i = 0; i < count; ++i) {
        const QString symbol = symbolOf(i);
        const bool sameAsBefore = i > 0 && symbol == previous;
        previous = symbol;
        if (batches.isEmpty() || (!sameAsBefore && !symbols.contains(symbol) && symbols.size() >= kStoreBatchSymbols)) {
            batches.append({i, i});
            symbols.clear();
        }
        symbols.insert(symbol);
        batches.last().end = i + 1;
    }
    return batches;
}

void JobRun::recalculateAll()
{
    if (!m_settings.everySymbol)
        return;
    // One at a time: a second waits here, on its own thread.
    std::unique_lock<std::mutex> alone(m_shared->recalculation, std::defer_lock);
    while (!alone.try_lock())
        sleepMs(5);
    const QStringList symbols = m_settings.everySymbol(m_db);
    const QString text = QStringLiteral("Recalculating the figures");
    progress(text);
    // The batches are announced once, when the last has committed or the run ends within them: a page that
    // follows symbol by symbol (My Trades, My Stats) would otherwise read most of the book again at every batch.
    struct Announced {
        JobRun &run;
        explicit Announced(JobRun &r) : run(r) { run.m_recalculating = true; }
        ~Announced()
        {
            run.m_recalculating = false;
            run.report(MarketDataReport::everyFigureRecalculated());
        }
    } announced(*this);
    QElapsedTimer sincePost;
    sincePost.start();
    for (const Batch &b : storeBatches(int(symbols.size()), [&](int i) { return symbols.at(i); })) {
        checkStop();
        if (sincePost.elapsed() >= kPostIntervalMs) {
            progress(QStringLiteral("%1: %2 of %3 symbols").arg(text).arg(b.first).arg(symbols.size()));
            sincePost.start();
        }
        store([&] { return symbols.mid(b.first, b.end - b.first); });
    }
}

void JobRun::checkStop() const
{
    if (m_thread.isInterruptionRequested())
        throw JobStopped();
}

void JobRun::sleepMs(double ms)
{
    checkStop();
    const QDeadlineTimer deadline{qint64(ms)};
    while (!deadline.hasExpired()) {
        QThread::msleep(qMin<qint64>(10, qMax<qint64>(1, deadline.remainingTime())));
        checkStop();
    }
}

HttpReply JobRun::request(const QString &url)
{
    checkStop();
    // The addresses and the data folder still the ones the start checked: nothing is asked for once either moved.
    if (const QString refused = StepGate::refusal(step(true)); !refused.isEmpty())
        throw JobFailure(refused);
    try {
        return m_http.get(url);
    } catch (const HttpError &e) {
        if (e.kind() == HttpError::Kind::Cancelled)
            throw JobStopped();
        throw;
    }
}

bool JobRun::judge(const ServiceReplies::Verdict &verdict, const QStringList &items)
{
    using Kind = ServiceReplies::Verdict::Kind;
    const QString words = verdict.text.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(shown(verdict.text));
    switch (verdict.kind) {
    case Kind::Data:
        return true;
    case Kind::Notice:
        notice(items.value(0), verdict.text);
        return false;
    case Kind::ItemError: {
        const QString why = verdict.text.isEmpty()
                                ? QStringLiteral("the service answered with HTTP status %1").arg(verdict.status)
                                : verdict.text;
        if (items.size() == 1)
            skip(items.first(), why);
        else
            skip(items, why);
        return false;
    }
    case Kind::Refused:
        // A refusal in the reply's own words at a success; the status says it at an error status.
        if (verdict.status >= 200 && verdict.status < 300)
            throw JobFailure(QStringLiteral("the service refused the request%1").arg(words));
        throw JobFailure(QStringLiteral("the service answered with HTTP status %1%2").arg(verdict.status).arg(words));
    case Kind::Failed:
        // The client follows a redirect only to the address it asked; any other is refused and ends here.
        if (verdict.redirected)
            throw JobFailure(QStringLiteral("the service redirected the request to another address, which was "
                                            "refused (HTTP status %1)")
                                 .arg(verdict.status));
        if (verdict.status >= 200 && verdict.status < 300)
            throw JobFailure(QStringLiteral("the service failed the request%1").arg(words));
        throw JobFailure(QStringLiteral("the service answered with HTTP status %1%2").arg(verdict.status).arg(words));
    }
    return false;
}

void JobRun::notice(const QString &item, const QString &text)
{
    m_noticeInPass = true;
    if (!m_lastNotice.isEmpty() && text == m_lastNotice)
        throw JobFailure(QStringLiteral("the service gave the same notice as for \"%1\" again, so it will give "
                                        "nothing more for now")
                             .arg(m_lastNoticeItem));
    m_lastNotice = text;
    m_lastNoticeItem = item;
    skip(item, text);
}

void JobRun::stallRule(const QStringList &items, const std::function<void()> &pass)
{
    try {
        pass();
        m_stalledBefore = false;
    } catch (const HttpError &e) {
        if (e.kind() != HttpError::Kind::Timeout || m_stalledBefore)
            throw;
        m_stalledBefore = true;
        if (items.size() == 1)
            skip(items.first(), e.text());
        else
            skip(items, e.text());
    }
}

void JobRun::addSkips(QList<SkipGroup> &groups, const QStringList &items, const QString &reason)
{
    const QString plain = shown(reason);
    SkipGroup *group = nullptr;
    for (SkipGroup &g : groups)
        if (g.reason == plain)
            group = &g;
    if (!group) {
        groups.append({plain, {}, {}});
        group = &groups.last();
    }
    for (const QString &item : items) {
        const QString named = shown(item);
        if (!group->seen.contains(named)) {
            group->seen.insert(named);
            group->items << named;
        }
    }
}

void JobRun::skip(const QString &item, const QString &reason, bool announce)
{
    addSkips(m_skipGroups, {item}, reason);
    if (announce)
        report(MarketDataReport::problem(shown(quoted(item) + QStringLiteral(": ") + reason)));
}

void JobRun::skip(const QStringList &items, const QString &reason)
{
    if (items.isEmpty())
        return;
    addSkips(m_skipGroups, items, reason);
    report(MarketDataReport::problem(namedItems(items) + QStringLiteral(": ") + shown(reason)));
}

void JobRun::skipFile(const QString &file, const QString &reason)
{
    addSkips(m_fileSkips, {file}, reason);
    report(MarketDataReport::problem(shown(quoted(file) + QStringLiteral(": ") + reason)));
}

void JobRun::countStored(const QString &item, int units)
{
    m_stored += units;
    m_storedItems.insert(shown(item));
}

// "<n> prices stored, <m> skipped: <items>: <reason>; ...", each item counted once: as stored when it stored
// anything (what it stored without is named after), else as skipped; a stopped run adds the items it did not get
// to, so the counts add up to the items asked for.
QString JobRun::countsText(bool stopped) const
{
    const auto counted = [](int n, const QString &one, const QString &many) {
        return n == 1 ? QStringLiteral("1 ") + one : QStringLiteral("%1 %2").arg(n).arg(many);
    };
    const QString plural = m_unit + QLatin1Char('s');
    QString stored = m_stored == 0 ? QStringLiteral("no %1 stored").arg(plural)
                                   : counted(m_stored, m_unit, plural) + QStringLiteral(" stored");
    // Units that are not the items (dividends of symbols) say for how many items.
    const bool perItem = m_unit == QLatin1String("price");
    if (!perItem && m_itemCount >= 0 && m_stored > 0)
        stored += QStringLiteral(" for ") +
                  counted(int(m_storedItems.size()), QStringLiteral("symbol"), QStringLiteral("symbols"));

    // Each reason with the items it skipped, and with the items that stored something else, every one of them
    // named; an item skipped for several reasons counts once.
    QStringList skipped, without;
    QSet<QString> skippedItems;
    for (const SkipGroup &g : m_skipGroups) {
        QStringList lost, kept;
        for (const QString &item : g.items)
            (m_storedItems.contains(item) ? kept : lost) << item;
        for (const QString &item : lost)
            skippedItems.insert(item);
        if (!lost.isEmpty())
            skipped << namedItems(lost) + QStringLiteral(": ") + clause(g.reason);
        if (!kept.isEmpty())
            without << namedItems(kept) + QStringLiteral(": ") + clause(g.reason);
    }
    const int skippedCount = int(skippedItems.size());

    QString text = stored + QStringLiteral(", ");
    if (skippedCount == 0)
        text += m_skippedNoun.isEmpty() ? QStringLiteral("none skipped")
                                        : QStringLiteral("no %1s skipped").arg(m_skippedNoun);
    else if (m_skippedNoun.isEmpty())
        text += QStringLiteral("%1 skipped: ").arg(skippedCount) + skipped.join(QStringLiteral("; "));
    else
        text += counted(skippedCount, m_skippedNoun, m_skippedNoun + QLatin1Char('s')) + QStringLiteral(" skipped: ") +
                skipped.join(QStringLiteral("; "));
    if (!without.isEmpty())
        text += QStringLiteral("; stored without: ") + without.join(QStringLiteral("; "));
    // Whole files are not among the lines counted above.
    int files = 0;
    QStringList fileReasons;
    for (const SkipGroup &g : m_fileSkips) {
        files += int(g.items.size());
        fileReasons << namedItems(g.items) + QStringLiteral(": ") + clause(g.reason);
    }
    if (files > 0)
        text += QStringLiteral("; ") + counted(files, QStringLiteral("file"), QStringLiteral("files")) +
                QStringLiteral(" not read: ") + fileReasons.join(QStringLiteral("; "));
    if (stopped && m_notDone) {
        const int left = m_notDone();
        if (left > 0)
            text +=
                QStringLiteral("; %1 %2").arg(left).arg(left == 1 ? m_notDoneWords.value(0) : m_notDoneWords.value(1));
    } else if (stopped && m_itemCount >= 0 && notDownloaded() > 0) {
        text += QStringLiteral("; %1 not downloaded").arg(notDownloaded());
    }
    return text;
}

QString JobRun::closingLine(bool stopped, const QString &failure) const
{
    const QString counts = countsText(stopped);
    if (!stopped)
        return sentence(QStringLiteral("%1 ended: %2").arg(m_who, counts));
    // A refusal at the gate names the run itself ("The MetaStock import cannot be done while a restore runs.").
    if (m_current.isEmpty() && failure.startsWith(m_who + QLatin1Char(' ')))
        return sentence(failure) + QLatin1Char(' ') + sentence(counts.at(0).toUpper() + counts.mid(1));
    const QString stop = m_current.isEmpty()
                             ? QStringLiteral("%1 stopped: %2").arg(m_who, failure)
                             : QStringLiteral("%1 stopped at %2: %3").arg(m_who, shown(m_current), failure);
    return sentence(stop) + QLatin1Char(' ') + sentence(counts.at(0).toUpper() + counts.mid(1));
}

void JobRun::end(MarketDataReport::Reload reload)
{
    // A run the user cleared ends like one that failed: what it did not get to is counted.
    if (m_cleared && notDownloaded() > 0) {
        m_current.clear();
        report(MarketDataReport::closing(closingLine(true, QStringLiteral("the list was cleared")), reload));
        return;
    }
    report(MarketDataReport::closing(closingLine(false, {}), reload));
}

void JobRun::listEnded(const JobList &list)
{
    m_cleared = m_cleared || list.cleared();
}

QString JobRun::shown(const QString &serviceText) const
{
    QString text = serviceText;
    if (m_accessKey.size() >= 4)
        text.replace(m_accessKey, QStringLiteral("****"));
    return ServiceReplies::bannerText(text);
}

void JobRun::setCurrentBatch(const QStringList &batch)
{
    setCurrent(batch.value(0));
    if (batch.size() > 1)
        m_current += QStringLiteral(" and %1 more").arg(batch.size() - 1);
}

void JobRun::forEachSymbol(const JobList &symbols, const QString &progressText, bool pauseAfterProgress,
                           const std::function<void(const QString &)> &pass)
{
    setItemCount(symbols.count());
    QString symbol;
    for (int i = 0; symbols.at(i, &symbol); ++i) {
        checkStop();
        setCurrent(symbol);
        progress(progressText + symbol);
        if (pauseAfterProgress)
            progressPause();
        // A blank piece of the list is no symbol; one the program could never store is not asked for.
        if (symbol.trimmed().isEmpty())
            continue;
        const QString problem = MarketDataCheck::symbol(symbol);
        if (!problem.isEmpty()) {
            skip(symbol, problem);
            itemsDone();
            continue;
        }
        m_noticeInPass = false;
        stallRule({symbol}, [&] { pass(symbol); });
        itemsDone();
        // Notices count as in a row only when no other reply came between them.
        if (!m_noticeInPass)
            m_lastNotice.clear();
    }
    listEnded(symbols);
}

QString JobRun::base(const QString &url)
{
    QString b = url.trimmed();
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return b;
}

void JobRun::guard(const QString &who, const QString &unit, const std::function<void()> &body)
{
    m_who = who;
    m_unit = unit;
    QString reason;
    try {
        // The folders the start checked, still the same: nothing is read from or written to another place.
        if (!m_settings.folderProblem.isEmpty())
            throw JobFailure(m_settings.folderProblem);
        try {
            StepGate::open(m_db, step(true),
                           m_settings.databaseOpenPath.isEmpty() ? m_settings.databasePath
                                                                 : m_settings.databaseOpenPath,
                           m_settings.databaseKey);
        } catch (const StepGate::Refused &e) {
            throw JobFailure(e.message());
        }
        // Each store refreshes its own symbols' figures and the current client's rows of them, so no run ends with
        // a recalculation of its own.
        body();
        return;
    } catch (const JobStopped &) {
        return;
    } catch (const JobFailure &e) {
        reason = QString::fromUtf8(e.what());
    } catch (const HttpError &e) {
        reason = e.text();
    } catch (const DbError &e) {
        reason = e.unreadableFile() ? DatabaseDamage::described(e)
                                    : QStringLiteral("the database refused the data (%1)").arg(e.plainWords());
    } catch (const std::exception &e) {
        reason = shown(QString::fromUtf8(e.what()));
    } catch (...) {
        reason = QStringLiteral("an unexpected error");
    }
    // The failure's text stays on the banner.
    report(MarketDataReport::closing(closingLine(true, reason), MarketDataReport::Reload::Grids));
}

void MarketDataRuns::recalculation(JobRun &run)
{
    // Its progress goes once it has ended (the window clears it); a failure ends with its closing line.
    run.guard(QStringLiteral("The recalculation"), QStringLiteral("figure"), [&run] { run.recalculateAll(); });
}
