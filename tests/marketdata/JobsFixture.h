#pragma once

#include "app/Schema.h"
#include "marketdata/MarketDataJobs.h"
#include "support/LocalService.h"
#include "support/TestRows.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

// The fixtures' folder (tests/fixtures/marketdata).
inline QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(MERVOLIN_FIXTURES "/marketdata/") + name);
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return f.readAll();
}

// A database with the schema, the market data jobs pointed at it and at a local service, no pauses, and
// every report a job posts kept in order.
class JobsFixture : public ::testing::Test
{
protected:
    using Kind = MarketDataReport::Kind;
    using Reload = MarketDataReport::Reload;
    using Notice = MarketDataReport::Notice;

    struct Update {
        MarketDataJob job;
        MarketDataReport report;
    };

    JobsFixture()
    {
        Schema::createSharedTables(tdb.db);
        QObject::connect(&jobs, &MarketDataJobs::reported, [this](MarketDataJob job, const MarketDataReport &report) {
            updates.append({job, report});
        });
        QObject::connect(&jobs, &MarketDataJobs::jobFinished, [this](MarketDataJob job) { finished.append(job); });
    }

    // Points every service at the given address.
    void useService(const LocalService &service, int timeoutMs = 5000)
    {
        MarketDataSettings s;
        s.databasePath = tdb.path();
        s.databaseKey = QStringLiteral("test-key-0123456");
        s.alphavantageUrl = s.tiingoUrl = s.marketstackUrl = service.baseUrl();
        s.timeoutMs = timeoutMs;
        s.progressPauseMs = 0;
        jobs.setSettings(s);
    }

    // Starts the job and waits for its end.
    void run(MarketDataJob job, const QStringList &symbolsOrFiles, const QString &key = QStringLiteral("KEY123"))
    {
        const qsizetype before = finished.size();
        ASSERT_TRUE(jobs.start(job, symbolsOrFiles, key));
        waitForEnd(before);
    }
    void waitForEnd(qsizetype finishedBefore = 0)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished.size() > finishedBefore; }, 60000));
    }

    // The reports that write the banner's text (a progress, a problem, or the run's closing line), in order.
    QList<MarketDataReport> bannerReports() const
    {
        return reportsWhere([](const MarketDataReport &r) {
            return r.kind == Kind::Progress || r.kind == Kind::Problem || r.kind == Kind::Closing;
        });
    }
    // Their texts, in order.
    QStringList banners() const
    {
        QStringList texts;
        for (const MarketDataReport &r : bannerReports())
            texts << r.text;
        return texts;
    }
    // Every report that asks for the step, in order.
    QList<MarketDataReport> reportsWith(MarketDataReport::Reload reload) const
    {
        return reportsWhere([&](const MarketDataReport &r) { return r.reload == reload; });
    }
    QList<MarketDataReport> reportsWith(MarketDataReport::Notice notice) const
    {
        return reportsWhere([&](const MarketDataReport &r) { return r.notice == notice; });
    }
    QList<MarketDataReport> reportsWhere(const std::function<bool(const MarketDataReport &)> &wanted) const
    {
        QList<MarketDataReport> found;
        for (const Update &u : updates)
            if (wanted(u.report))
                found << u.report;
        return found;
    }
    QString lastBanner() const { return banners().value(banners().size() - 1); }

    QString market(const QString &symbol, const QString &column) const
    {
        return tdb.db.scalarText(QStringLiteral("SELECT %1 FROM all_MarketData WHERE symbol = ?").arg(column),
                                 {symbol});
    }
    bool marketIsNull(const QString &symbol, const QString &column) const
    {
        return tdb.db.scalarNumber(QStringLiteral("SELECT %1 IS NULL FROM all_MarketData WHERE symbol = ?").arg(column),
                                   {symbol}) == 1;
    }
    // The symbol's dividend history rows as "exDate amount source refresh", by date.
    QStringList history(const QString &symbol) const
    {
        QStringList rows;
        Stmt q = tdb.db.prepare(QStringLiteral("SELECT divi_exDividendDate, divi_amount, divi_source, "
                                               "divi_source_myRefreshDate FROM common_DividendHistory "
                                               "WHERE divi_symbol = ? ORDER BY divi_exDividendDate"));
        q.bind(1, symbol);
        while (q.step())
            rows << QStringLiteral("%1 %2 %3 %4").arg(q.text(0), q.text(1), q.text(2), q.text(3));
        return rows;
    }
    // A row as addSymbols wrote it: no job has written its price.
    bool priceUntouched(const QString &symbol) const
    {
        return market(symbol, "priceClose") == QLatin1String("1.00") &&
               market(symbol, "priceDate") == QLatin1String("2020-01-01") && marketIsNull(symbol, "priceMyRefreshDate");
    }
    void addSymbols(const QStringList &symbols)
    {
        Transaction tx(tdb.db);
        for (const QString &s : symbols)
            TestRows::marketData(tdb.db, s, s + QStringLiteral(" Inc"), QStringLiteral("1.00"),
                                 QStringLiteral("2020-01-01"));
        tx.commit();
    }

    TempDb tdb;
    MarketDataJobs jobs;
    QList<Update> updates;
    QList<MarketDataJob> finished;
};
