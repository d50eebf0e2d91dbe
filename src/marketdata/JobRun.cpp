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
               std::shared_ptr<MarketDataShared> shared, const QString &accessKey, bool webJob)
    : m_thread(thread), m_settings(settings), m_shared(std::move(shared)), m_accessKey(accessKey), m_webJob(webJob)
{
    m_http.setTimeoutMs(settings.timeoutMs);
    m_http.setMaxReplyBytes(settings.maxReplyBytes);
    m_http.setCancelCheck([this] { return m_thread.isInterruptionRequested(); });
}

namespace
{

constexpr int kShownReasons = 3;

// A message ends with one full stop, also when a service's own sentence already ends it.
QString sentence(QString text)
{
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

} // namespace

void JobRun::showBanner(MarketDataReport::Kind kind, const QString &text)
{
    MarketDataReport r;
    r.kind = kind;
    r.text = text;
    if (m_webJob && text.trimmed().isEmpty())
        r.reload = MarketDataReport::Reload::Grids;
    report(r);
}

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

void JobRun::failStatus(long status)
{
    throw JobFailure(QStringLiteral("the service answered with HTTP status %1").arg(status));
}

bool JobRun::acceptStatus(const HttpReply &reply, const QString &item)
{
    if (reply.ok())
        return true;
    const QString text = ServiceReplies::serviceText(reply.body);
    const QString said = text.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(shown(text));
    switch (reply.status) {
    case 400:
    case 404:
        skip(item,
             text.isEmpty() ? QStringLiteral("the service answered with HTTP status %1").arg(reply.status) : text);
        return false;
    case 401:
    case 403:
    case 429:
        throw JobFailure(QStringLiteral("the service answered with HTTP status %1%2").arg(reply.status).arg(said));
    default:
        failStatus(reply.status);
    }
}

void JobRun::skip(const QString &item, const QString &reason, int count)
{
    m_skipped += count;
    const QString named = QStringLiteral("\"%1\": %2").arg(item, reason);
    if (m_skipReasons.size() < kShownReasons)
        m_skipReasons << named;
    problem(shown(named));
}

QString JobRun::skippedText() const
{
    QString reasons = m_skipReasons.join(QStringLiteral("; "));
    if (m_skipped > m_skipReasons.size())
        reasons += QStringLiteral("; and %1 more").arg(m_skipped - m_skipReasons.size());
    return sentence(QStringLiteral("%1 skipped: %2").arg(m_skipped).arg(reasons));
}

QString JobRun::skipSummary() const
{
    if (m_skipped == 0)
        return QString();
    return QStringLiteral("%1 %2; %3")
        .arg(m_who, m_stored == 0 ? QStringLiteral("stored nothing") : QStringLiteral("ended"), skippedText());
}

bool JobRun::endWithSkips()
{
    if (m_skipped == 0)
        return false;
    problem(shown(skipSummary()));
    report(MarketDataReport::reloading(MarketDataReport::Reload::Grids));
    return true;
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
        pass(symbol);
    }
}

QString JobRun::base(const QString &url)
{
    QString b = url.trimmed();
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return b;
}

void JobRun::guard(const QString &who, bool priceJob, const std::function<void()> &body)
{
    m_who = who;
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
        reason = QStringLiteral("the database refused the data (%1)").arg(e.message());
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
        reason = QStringLiteral("an unexpected error");
    }
    // The failure's text stays on the banner.
    QString text = sentence(m_current.isEmpty() ? QStringLiteral("%1 stopped: %2").arg(who, reason)
                                                : QStringLiteral("%1 stopped at %2: %3").arg(who, m_current, reason));
    if (m_skipped > 0)
        text += QStringLiteral(" Before that, ") + skippedText();
    problem(shown(text));
    report(MarketDataReport::reloading(MarketDataReport::Reload::Grids));
    if (priceJob)
        report(MarketDataReport::recalculation());
}
