// The two dividend downloads. Each ends by deriving the missing dividend frequencies of its symbols.
#include "marketdata/DividendFrequency.h"
#include "marketdata/JobRun.h"
#include "marketdata/MarketDataRuns.h"
#include "marketdata/MarketDataStore.h"
#include "platform/TextConv.h"

#include <QDateTime>

using namespace MarketDataUpdate;
using namespace ServiceReplies;
namespace Store = MarketDataStore;

namespace
{

constexpr int kProgressSize = 65;

QString enc(const QString &text)
{
    return HttpClient::encode(text);
}

// The end of a dividend job: the banner keeps its last text; the Market Data grid reloads a second later.
void endDividendJob(JobRun &run, const QStringList &jobSymbols)
{
    DividendFrequency::derive(run.db(), jobSymbols, QDateTime::currentDateTime());
    run.post({{RestartMarketDataLoader, true}});
}

} // namespace

namespace MarketDataRuns
{

void alphavantageDividends(JobRun &run, JobList &symbols, const QStringList &jobSymbols)
{
    run.guard(QStringLiteral("The download from Alpha Vantage"), false, [&] {
        const QString base = JobRun::base(run.settings().alphavantageUrl);
        const QString runDate = TextConv::todaySql();
        run.forEachSymbol(symbols, QStringLiteral("Loading dividends for "), false, [&](const QString &symbol) {
            const HttpReply reply = run.request(base + QStringLiteral("/query?function=DIVIDENDS&symbol=") +
                                                enc(symbol) + QStringLiteral("&apikey=") + enc(run.accessKey()));
            run.pauseBetweenDownloads();
            const AlphavantageDividends dividends = readAlphavantageDividends(reply.body);
            if (!dividends.hasNotice && !reply.ok())
                JobRun::failStatus(reply.status);
            {
                // Stored under the requested symbol: the delete and the insert name the same one.
                Transaction tx(run.db(), true);
                for (const AlphavantageDividend &d : dividends.records)
                    Store::replaceDividend(run.db(), {.symbol = symbol,
                                                      .amount = d.amount,
                                                      .exDividendDate = d.exDividendDate,
                                                      .declarationDate = d.declarationDate,
                                                      .recordDate = d.recordDate,
                                                      .paymentDate = d.paymentDate,
                                                      .source = Store::kAlphavantage,
                                                      .refreshDate = runDate,
                                                      .withDates = true});
                Store::copyNewestDividend(run.db(), symbol, Store::kAlphavantage, TextConv::nowSql());
                tx.commit();
            }
            if (dividends.hasNotice)
                run.banner(run.shown(dividends.notice), kProgressSize);
        });
        endDividendJob(run, jobSymbols);
    });
}

void marketStackDividends(JobRun &run, JobList &symbols, const QStringList &jobSymbols)
{
    run.guard(QStringLiteral("The download from MarketStack"), false, [&] {
        const QString base = JobRun::base(run.settings().marketstackUrl);
        run.forEachSymbol(symbols, QStringLiteral("Loading dividends for "), true, [&](const QString &symbol) {
            const HttpReply reply = run.request(base + QStringLiteral("/v1/dividends?access_key=") +
                                                enc(run.accessKey()) + QStringLiteral("&symbols=") + enc(symbol));
            run.pauseBetweenDownloads();
            if (!reply.ok())
                JobRun::failStatus(reply.status);
            const QList<MarketStackDividend> records = readMarketStackDividends(reply.body);
            if (records.isEmpty())
                return;
            const QDateTime refresh = QDateTime::currentDateTime();
            // Stored under the requested symbol, whatever symbol a record names.
            Transaction tx(run.db(), true);
            for (const MarketStackDividend &d : records)
                Store::replaceDividend(run.db(), symbol, d.amount, d.date, Store::kMarketstack,
                                       TextConv::sqlDate(refresh.date()));
            Store::copyNewestDividend(run.db(), symbol, Store::kMarketstack, TextConv::sqlDateTime(refresh));
            tx.commit();
        });
        endDividendJob(run, jobSymbols);
    });
}

} // namespace MarketDataRuns
