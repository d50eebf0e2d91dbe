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
// Every symbol asked for is named in the closing line: one without dividends too.
const QString kNoDividend = QStringLiteral("the reply held no dividend");

// The end of a dividend job: the missing frequencies of its symbols derived; its closing line stays on the banner;
// the Market Data grid reloads a second later and the client's figures follow.
void endDividendJob(JobRun &run, const QStringList &jobSymbols)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (const JobRun::Batch &b : JobRun::storeBatches(int(jobSymbols.size()), [&](int i) { return jobSymbols.at(i); }))
        run.store(
            [&] { return DividendFrequency::deriveInto(run.db(), jobSymbols.mid(b.first, b.end - b.first), now); });
    run.end(MarketDataReport::Reload::MarketData);
}

// A symbol's history stored gets its frequency in the same transaction, so a run that ends early by any way (a
// failure, the window's close, the program killed) leaves what a run asked for the symbols it stored would.
void deriveFrequency(JobRun &run, const QString &symbol)
{
    DividendFrequency::deriveInto(run.db(), {symbol}, QDateTime::currentDateTime());
}

// The first reason a dividend record cannot be stored, or empty. A dividend of 0 (the services list some) is
// no dividend: it would become the stock's current one.
QString dividendProblem(const QString &amount, const QString &exDate)
{
    QString problem = MarketDataCheck::date(exDate);
    if (problem.isEmpty())
        problem = MarketDataCheck::dividend(amount);
    if (problem.isEmpty() && !(TextConv::toDouble(amount) > 0))
        problem = QStringLiteral("the dividend \"%1\" is not above 0").arg(amount);
    return problem;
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
            // A notice comes with the records it holds: they are stored first.
            const Verdict verdict = alphavantageVerdict(reply.status, reply.body);
            if (verdict.kind != Verdict::Kind::Notice && !run.judge(verdict, symbol))
                return;
            const AlphavantageDividends dividends = readAlphavantageDividends(reply.body);
            if (dividends.unexpected)
                run.skip(symbol, kUnexpected);
            // A history of another symbol, or of none named, is stored under neither.
            if ((!dividends.symbol.isEmpty() || !dividends.records.isEmpty()) &&
                !isSymbolAsked(dividends.symbol, symbol)) {
                run.skip(symbol, namedOther({dividends.symbol}));
                if (verdict.kind == Verdict::Kind::Notice)
                    run.judge(verdict, symbol);
                return;
            }
            // Stored under the requested symbol: the delete and the insert name the same one.
            run.store([&]() -> QStringList {
                QList<QPair<QString, QString>> valid;
                QList<const AlphavantageDividend *> records;
                for (const AlphavantageDividend &d : dividends.records) {
                    const QString problem = d.whole ? dividendProblem(d.amount, d.exDividendDate) : kNotWhole;
                    if (!problem.isEmpty()) {
                        run.skip(symbol, problem);
                        continue;
                    }
                    valid.append({d.exDividendDate, d.amount});
                    records << &d;
                }
                QStringList doubtful;
                for (int i : onePerExDate(valid, &doubtful)) {
                    const AlphavantageDividend &d = *records[i];
                    Store::replaceDividend(run.db(), {.symbol = symbol,
                                                      .amount = d.amount,
                                                      .exDividendDate = d.exDividendDate,
                                                      .declarationDate = d.declarationDate,
                                                      .recordDate = d.recordDate,
                                                      .paymentDate = d.paymentDate,
                                                      .source = Store::kAlphavantage,
                                                      .refreshDate = runDate,
                                                      .withDates = true});
                    run.countStored(symbol);
                }
                for (const QString &why : doubtful)
                    run.skip(symbol, why);
                Store::copyNewestDividend(run.db(), symbol, Store::kAlphavantage, TextConv::nowSql());
                deriveFrequency(run, symbol);
                return {symbol};
            });
            if (verdict.kind == Verdict::Kind::Notice)
                run.judge(verdict, symbol);
            else if (dividends.records.isEmpty() && !dividends.unexpected)
                run.skip(symbol, kNoDividend);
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
            if (!run.judge(marketStackVerdict(reply.status, reply.body), symbol))
                return;
            const MarketStackDividends dividends = readMarketStackDividends(reply.body);
            if (dividends.unexpected)
                return run.skip(symbol, kUnexpected);
            if (dividends.records.isEmpty())
                return run.skip(symbol, kNoDividend);
            const QDateTime refresh = QDateTime::currentDateTime();
            run.store([&]() -> QStringList {
                // A record naming another symbol is stored under neither; one naming none answers the one asked.
                QStringList others;
                QList<QPair<QString, QString>> valid;
                for (const MarketStackDividend &d : dividends.records) {
                    if (!d.symbol.isEmpty() && !isSymbolAsked(d.symbol, symbol)) {
                        others << d.symbol;
                        continue;
                    }
                    const QString problem = dividendProblem(d.amount, d.date);
                    if (!problem.isEmpty()) {
                        run.skip(symbol, problem);
                        continue;
                    }
                    valid.append({d.date, d.amount});
                }
                if (!others.isEmpty())
                    run.skip(symbol, namedOther(others));
                QStringList doubtful;
                for (int i : onePerExDate(valid, &doubtful)) {
                    Store::replaceDividend(run.db(), symbol, valid[i].second, valid[i].first, Store::kMarketstack,
                                           TextConv::sqlDate(refresh.date()));
                    run.countStored(symbol);
                }
                for (const QString &why : doubtful)
                    run.skip(symbol, why);
                Store::copyNewestDividend(run.db(), symbol, Store::kMarketstack, TextConv::sqlDateTime(refresh));
                deriveFrequency(run, symbol);
                return {symbol};
            });
        });
        endDividendJob(run, jobSymbols);
    });
}

} // namespace MarketDataRuns
