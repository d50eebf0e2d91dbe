// The two dividend downloads. Each ends by deriving the missing dividend frequencies of its symbols.
#include "app/TextConv.h"
#include "marketdata/DividendFrequency.h"
#include "marketdata/JobRun.h"
#include "marketdata/MarketDataCheck.h"
#include "marketdata/MarketDataRuns.h"
#include "marketdata/MarketDataStore.h"

#include <QDateTime>

using namespace ServiceReplies;
namespace Store = MarketDataStore;

namespace
{

QString enc(const QString &text)
{
    return HttpClient::encode(text);
}

const QString kUnexpected = QStringLiteral("the reply was not the expected JSON");

const QString kNotWhole = QStringLiteral("a dividend record lacked some of its values");

// The end of a dividend job: the frequencies derived and the followed stocks' figures following them; its
// closing line stays on the banner; the Market Data grid reloads a second later and the client's figures follow.
void endDividendJob(JobRun &run, const QStringList &jobSymbols)
{
    DividendFrequency::derive(run.db(), jobSymbols, QDateTime::currentDateTime(), [&] { run.stored(jobSymbols); });
    run.end(MarketDataReport::Reload::MarketData);
    run.report(MarketDataReport::recalculation());
}

// The first reason a dividend record cannot be stored, or empty.
QString dividendProblem(const QString &amount, const QString &exDate)
{
    const QString problem = MarketDataCheck::date(exDate);
    return problem.isEmpty() ? MarketDataCheck::dividend(amount) : problem;
}

} // namespace

namespace MarketDataRuns
{

void alphavantageDividends(JobRun &run, JobList &symbols, const QStringList &jobSymbols)
{
    run.guard(QStringLiteral("The download from Alpha Vantage"), QStringLiteral("dividend"), [&] {
        const QString base = JobRun::base(run.settings().alphavantageUrl);
        const QString runDate = TextConv::todaySql();
        run.forEachSymbol(symbols, QStringLiteral("Loading dividends for "), false, [&](const QString &symbol) {
            const HttpReply reply = run.request(base + QStringLiteral("/query?function=DIVIDENDS&symbol=") +
                                                enc(symbol) + QStringLiteral("&apikey=") + enc(run.accessKey()));
            run.pauseBetweenDownloads();
            if (!run.acceptStatus(reply, symbol))
                return;
            const AlphavantageDividends dividends = readAlphavantageDividends(reply.body);
            if (dividends.unexpected)
                run.skip(symbol, kUnexpected);
            else if (!dividends.errorText.isEmpty())
                run.skip(symbol, dividends.errorText);
            {
                // Stored under the requested symbol: the delete and the insert name the same one.
                Transaction tx(run.db(), true);
                for (const AlphavantageDividend &d : dividends.records) {
                    const QString problem = d.whole ? dividendProblem(d.amount, d.exDividendDate) : kNotWhole;
                    if (!problem.isEmpty()) {
                        run.skip(symbol, problem);
                        continue;
                    }
                    Store::replaceDividend(run.db(), {.symbol = symbol,
                                                      .amount = d.amount,
                                                      .exDividendDate = d.exDividendDate,
                                                      .declarationDate = d.declarationDate,
                                                      .recordDate = d.recordDate,
                                                      .paymentDate = d.paymentDate,
                                                      .source = Store::kAlphavantage,
                                                      .refreshDate = runDate,
                                                      .withDates = true});
                    run.countStored();
                }
                Store::copyNewestDividend(run.db(), symbol, Store::kAlphavantage, TextConv::nowSql());
                run.stored({symbol});
                tx.commit();
            }
            if (dividends.hasNotice)
                run.notice(symbol, dividends.notice);
        });
        endDividendJob(run, jobSymbols);
    });
}

void marketStackDividends(JobRun &run, JobList &symbols, const QStringList &jobSymbols)
{
    run.guard(QStringLiteral("The download from MarketStack"), QStringLiteral("dividend"), [&] {
        const QString base = JobRun::base(run.settings().marketstackUrl);
        run.forEachSymbol(symbols, QStringLiteral("Loading dividends for "), true, [&](const QString &symbol) {
            const HttpReply reply = run.request(base + QStringLiteral("/v1/dividends?access_key=") +
                                                enc(run.accessKey()) + QStringLiteral("&symbols=") + enc(symbol));
            run.pauseBetweenDownloads();
            if (!run.acceptStatus(reply, symbol))
                return;
            const MarketStackDividends dividends = readMarketStackDividends(reply.body);
            if (dividends.unexpected)
                return run.skip(symbol, kUnexpected);
            if (!dividends.errorText.isEmpty())
                return run.skip(symbol, dividends.errorText);
            if (dividends.records.isEmpty())
                return;
            const QDateTime refresh = QDateTime::currentDateTime();
            // Stored under the requested symbol, whatever symbol a record names.
            Transaction tx(run.db(), true);
            for (const MarketStackDividend &d : dividends.records) {
                const QString problem = dividendProblem(d.amount, d.date);
                if (!problem.isEmpty()) {
                    run.skip(symbol, problem);
                    continue;
                }
                Store::replaceDividend(run.db(), symbol, d.amount, d.date, Store::kMarketstack,
                                       TextConv::sqlDate(refresh.date()));
                run.countStored();
            }
            Store::copyNewestDividend(run.db(), symbol, Store::kMarketstack, TextConv::sqlDateTime(refresh));
            run.stored({symbol});
            tx.commit();
        });
        endDividendJob(run, jobSymbols);
    });
}

} // namespace MarketDataRuns
