#include "marketdata/JobRun.h"

#include "marketdata/MarketDataCheck.h"
#include "marketdata/MarketDataJobThread.h"
#include "marketdata/ServiceReplies.h"

#include <QDeadlineTimer>
#include <QThread>

bool JobList::at(int i, QString *item) const
{
    QMutexLocker lock(&m_mutex);
    if (i < 0 || i >= m_items.size())
        return false;
    *item = m_items.at(i);
    return true;
}

void JobList::clear()
{
    QMutexLocker lock(&m_mutex);
    m_items.clear();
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

constexpr int kShownReasons = 3;
constexpr int kShownItems = 3;

// A message ends with one full stop, also when a service's own sentence already ends it.
QString sentence(QString text)
{
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

QString quoted(const QString &item)
{
    return QLatin1Char('"') + item + QLatin1Char('"');
}

// "A", "B", "C" and 4 more
QString namedItems(const QStringList &items, int count)
{
    QStringList names;
    for (const QString &item : items.mid(0, kShownItems))
        names << quoted(item);
    QString text = names.join(QStringLiteral(", "));
    if (count > names.size())
        text += QStringLiteral(" and %1 more").arg(count - names.size());
    return text;
}

} // namespace

void JobRun::report(const MarketDataReport &report)
{
    m_thread.post(report);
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
    try {
        return m_http.get(url);
    } catch (const HttpError &e) {
        if (e.kind() == HttpError::Kind::Cancelled)
            throw JobStopped();
        throw;
    }
}

void JobRun::refuseKeyOrRate(const HttpReply &reply) const
{
    if (reply.status != 401 && reply.status != 403 && reply.status != 429)
        return;
    const QString text = ServiceReplies::serviceText(reply.body);
    throw JobFailure(QStringLiteral("the service answered with HTTP status %1%2")
                         .arg(reply.status)
                         .arg(text.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(shown(text))));
}

void JobRun::failStatus(const HttpReply &reply) const
{
    refuseKeyOrRate(reply);
    // The client follows a redirect only to the address it asked; any other is refused and ends here.
    if (reply.status >= 300 && reply.status < 400)
        throw JobFailure(QStringLiteral("the service redirected the request to another address, which was "
                                        "refused (HTTP status %1)")
                             .arg(reply.status));
    throw JobFailure(QStringLiteral("the service answered with HTTP status %1").arg(reply.status));
}

bool JobRun::acceptStatus(const HttpReply &reply, const QString &item)
{
    if (reply.ok())
        return true;
    if (reply.status == 400 || reply.status == 404) {
        const QString text = ServiceReplies::serviceText(reply.body);
        skip(item,
             text.isEmpty() ? QStringLiteral("the service answered with HTTP status %1").arg(reply.status) : text);
        return false;
    }
    failStatus(reply);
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

void JobRun::addSkips(const QStringList &items, int count, const QString &reason)
{
    m_skipped += count;
    const QString plain = shown(reason);
    for (SkipGroup &group : m_skipGroups)
        if (group.reason == plain) {
            group.count += count;
            for (const QString &item : items)
                if (group.items.size() < kShownItems)
                    group.items << shown(item);
            return;
        }
    if (m_skipGroups.size() < kShownReasons) {
        QStringList named;
        for (const QString &item : items.mid(0, kShownItems))
            named << shown(item);
        m_skipGroups.append({plain, named, count});
    }
}

void JobRun::skip(const QString &item, const QString &reason, bool announce)
{
    addSkips({item}, 1, reason);
    if (announce)
        report(MarketDataReport::problem(shown(quoted(item) + QStringLiteral(": ") + reason)));
}

void JobRun::skip(const QStringList &items, const QString &reason)
{
    if (items.isEmpty())
        return;
    addSkips(items, int(items.size()), reason);
    report(MarketDataReport::problem(namedItems(items, int(items.size())) + QStringLiteral(": ") + shown(reason)));
}

QString JobRun::skippedText() const
{
    if (m_skipped == 0)
        return QStringLiteral("none skipped");
    QStringList groups;
    int named = 0;
    for (const SkipGroup &group : m_skipGroups) {
        groups << namedItems(group.items, group.count) + QStringLiteral(": ") + group.reason;
        named += group.count;
    }
    if (m_skipped > named)
        groups << QStringLiteral("and %1 more").arg(m_skipped - named);
    return QStringLiteral("%1 skipped: %2").arg(m_skipped).arg(groups.join(QStringLiteral("; ")));
}

QString JobRun::closingLine(bool stopped, const QString &failure) const
{
    const QString plural = m_unit + QLatin1Char('s');
    const QString stored = m_stored == 0   ? QStringLiteral("no %1 stored").arg(plural)
                           : m_stored == 1 ? QStringLiteral("1 %1 stored").arg(m_unit)
                                           : QStringLiteral("%1 %2 stored").arg(m_stored).arg(plural);
    const QString counts = stored + QStringLiteral(", ") + skippedText();
    if (!stopped)
        return sentence(QStringLiteral("%1 ended: %2").arg(m_who, counts));
    const QString stop = m_current.isEmpty()
                             ? QStringLiteral("%1 stopped: %2").arg(m_who, failure)
                             : QStringLiteral("%1 stopped at %2: %3").arg(m_who, shown(m_current), failure);
    return sentence(stop) + QLatin1Char(' ') + sentence(counts.at(0).toUpper() + counts.mid(1));
}

void JobRun::end(MarketDataReport::Reload reload)
{
    report(MarketDataReport::closing(closingLine(false, {}), reload));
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
            continue;
        }
        m_noticeInPass = false;
        pass(symbol);
        // Notices count as in a row only when no other reply came between them.
        if (!m_noticeInPass)
            m_lastNotice.clear();
    }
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
        m_db.open(m_settings.databasePath, m_settings.databaseKey);
        body();
        return;
    } catch (const JobStopped &) {
        return;
    } catch (const JobFailure &e) {
        reason = QString::fromUtf8(e.what());
    } catch (const HttpError &e) {
        reason = e.text();
    } catch (const DbError &e) {
        reason = QStringLiteral("the database refused the data (%1)").arg(shown(e.message()));
    } catch (const std::exception &e) {
        reason = shown(QString::fromUtf8(e.what()));
    } catch (...) {
        reason = QStringLiteral("an unexpected error");
    }
    // The failure's text stays on the banner.
    report(MarketDataReport::closing(closingLine(true, reason), MarketDataReport::Reload::Grids));
    // What the run stored before it stopped reaches the client's figures too.
    report(MarketDataReport::recalculation());
}
