// The three price downloads: Alpha Vantage and Tiingo one symbol per request, MarketStack per batch.
#include "app/TextConv.h"
#include "marketdata/JobRun.h"
#include "marketdata/MarketDataCheck.h"
#include "marketdata/MarketDataRuns.h"
#include "marketdata/MarketDataStore.h"

#include <QSet>

using namespace ServiceReplies;
namespace Store = MarketDataStore;

namespace
{

// Turns price replies into stored prices. Each download works inside run.guard: it requests,
// judges the reply, parses it, matches it to the symbols asked, checks the values, then writes
// inside run.store, whose callback returns the symbols it wrote. A reply or record that drops out
// on the way goes to run.skip with its reason, and the run carries on unless judging ends it.
// Tiingo and MarketStack may also write a dividend found beside the price. endPriceJob closes the
// run after the last symbol or batch.
constexpr int kBatchSize = 100;

QString enc(const QString &text)
{
    return HttpClient::encode(text);
}

// The normal end of a price job: its closing line stays on the banner and the grids reload; the stored prices
// then reach the positions through the calculations.
void endPriceJob(JobRun &run)
{
    run.end(MarketDataReport::Reload::Grids);
}

// The first reason a price record cannot be stored, or empty.
QString priceProblem(const QString &symbol, const QString &close, const QString &date)
{
    // All three checks run before the loop starts; the order of the list only decides which reason
    // is given when several fail: symbol, then price, then date.
    for (const QString &problem :
         {MarketDataCheck::symbol(symbol), MarketDataCheck::price(close), MarketDataCheck::date(date)})
        if (!problem.isEmpty())
            return problem;
    return QString();
}

// The reason a reply's dividend cannot be stored, or empty; an absent one (no value) is no dividend.
QString dividendProblem(const QString &amount)
{
    // An empty result means either no dividend or a usable one, so a caller must still ask
    // hasDividend() before it stores anything.
    return amount.isEmpty() ? QString() : MarketDataCheck::dividend(amount);
}

const QString kUnexpected = QStringLiteral("the reply was not the expected JSON");
const QString kNoPrice = QStringLiteral("the reply held no price");
const QString kNoRow = QStringLiteral("no market data row has the symbol");

} // namespace

namespace MarketDataRuns
{

// One request and at most one write per symbol. The symbol asked is the one checked and stored, so
// a quote naming "KO" for a request of "ko" updates the row of "ko".
void alphavantagePrices(JobRun &run, JobList &symbols)
{
    run.guard(QStringLiteral("The download from Alpha Vantage"), QStringLiteral("price"), [&] {
        const QString base = JobRun::base(run.settings().alphavantageUrl);
        run.forEachSymbol(symbols, QStringLiteral("Loading price for "), true, [&](const QString &symbol) {
            const HttpReply reply = run.request(base + QStringLiteral("/query?function=GLOBAL_QUOTE&symbol=") +
                                                enc(symbol) + QStringLiteral("&apikey=") + enc(run.accessKey()));
            // The pause stands before the judging, so the early returns below cannot skip it and
            // run straight into the next request.
            run.pauseBetweenDownloads();
            if (!run.judge(alphavantageVerdict(reply.status, reply.body), symbol))
                return;
            const AlphavantageQuote quote = readAlphavantageQuote(reply.body);
            // Both must be missing to count as no price. A quote with a price but no symbol goes
            // on to the symbol test and gets the more exact "the reply named no symbol".
            if (quote.symbol.isEmpty() && quote.price.isEmpty())
                return run.skip(symbol, kNoPrice);
            // Tested before any value is used: when a field came with two different values, the
            // quote does not tell which one is right.
            if (!quote.twice.isEmpty())
                return run.skip(symbol, QStringLiteral("the reply gave \"%1\" twice").arg(quote.twice));
            // A quote of another symbol is stored under neither.
            if (!isSymbolAsked(quote.symbol, symbol))
                return run.skip(symbol, namedOther({quote.symbol}));
            const QString problem = priceProblem(symbol, quote.price, quote.date);
            if (!problem.isEmpty())
                return run.skip(symbol, problem);
            run.store([&]() -> QStringList {
                // A false result is reported as a missing row. The empty list then tells run.store
                // that no symbol was written, and the symbol is not counted.
                if (!Store::setPrice(run.db(), symbol, quote.price, quote.date, Store::kAlphavantage,
                                     TextConv::nowSql())) {
                    run.skip(symbol, kNoRow);
                    return {};
                }
                run.countStored(symbol);
                return {symbol};
            });
        });
        endPriceJob(run);
    });
}

// Reads a list of days but stores one: matchPrices picks the newest by date. A dividend is written
// only after its price was, in the same run.store call.
void tiingoPrices(JobRun &run, JobList &symbols)
{
    run.guard(QStringLiteral("The download from Tiingo"), QStringLiteral("price"), [&] {
        const QString base = JobRun::base(run.settings().tiingoUrl);
        run.forEachSymbol(symbols, QStringLiteral("Updating price for "), true, [&](const QString &symbol) {
            const HttpReply reply = run.request(base + QStringLiteral("/tiingo/daily/") + enc(symbol) +
                                                QStringLiteral("/prices?token=") + enc(run.accessKey()));
            run.pauseBetweenDownloads();
            if (!run.judge(tiingoVerdict(reply.status, reply.body), symbol))
                return;
            const TiingoPrice tiingo = readTiingoPrice(reply.body);
            if (tiingo.unexpected)
                return run.skip(symbol, kUnexpected);
            // Its days name no ticker, the address does; a day naming another ticker is not the symbol's.
            const MatchedPrices matched = matchPrices(tiingo.days, {symbol}, true);
            // One symbol was asked for, so the first refusal is the one that concerns it.
            if (!matched.refused.isEmpty())
                return run.skip(symbol, matched.refused.first().second);
            // The emptiness test must come first, as first() needs a record: a reply without days
            // leaves nothing in either list.
            if (matched.records.isEmpty() || matched.records.first().close.isEmpty())
                return run.skip(symbol, kNoPrice);
            const PriceRecord &price = matched.records.first();
            const QString problem = priceProblem(symbol, price.close, price.date);
            if (!problem.isEmpty())
                return run.skip(symbol, problem);
            // A dividend that fails the check is skipped on its own; the price stands.
            const QString dividend = dividendProblem(price.dividend);
            // Carries the outcome out of the callback, so that counting and skipping happen once
            // the store call is over.
            bool stored = false;
            run.store([&]() -> QStringList {
                if (!Store::setPrice(run.db(), symbol, price.close, price.date, Store::kTiingoPrice,
                                     TextConv::nowSql()))
                    return {};
                // The check alone is not enough, since it also gives an empty text for an absent
                // dividend; hasDividend() lets through amounts above 0 only.
                if (dividend.isEmpty() && price.hasDividend()) {
                    const QString amount = Store::amountText(price.dividend);
                    Store::setDividend(run.db(), symbol, amount, price.date);
                    // The price's day serves twice: as the ex-date and, in the last argument, as
                    // the refresh date.
                    Store::replaceDividend(run.db(), symbol, amount, price.date, Store::kTiingoDividend, price.date);
                }
                stored = true;
                return {symbol};
            });
            if (!stored)
                return run.skip(symbol, kNoRow);
            run.countStored(symbol);
            if (!dividend.isEmpty())
                run.skip(symbol, dividend);
        });
        endPriceJob(run);
    });
}

// Expects records already matched to the symbols asked and returns those whose price was written.
// `skipped` may be empty, hence the test before each call. One symbol can be reported for its
// dividend although its price was stored.
QStringList writeMarketStackPrices(const Db &db, const QList<MarketStackRecord> &records, const QString &refreshStamp,
                                   const std::function<void(const QString &, const QString &)> &skipped)
{
    QStringList symbols;
    for (const MarketStackRecord &r : records) {
        // An empty close is told as "no price" before the checks can describe it as a bad value.
        const QString problem = r.close.isEmpty() ? kNoPrice : priceProblem(r.symbol, r.close, r.date);
        if (!problem.isEmpty()) {
            if (skipped)
                skipped(r.symbol, problem);
            // The dividend is dropped with the price, because it would be stored under the same
            // symbol and date that may just have failed.
            continue;
        }
        if (Store::setPrice(db, r.symbol, r.close, r.date, Store::kMarketstack, refreshStamp)) {
            symbols << r.symbol;
        } else if (skipped) {
            skipped(r.symbol, kNoRow);
        }
        const QString dividend = dividendProblem(r.dividend);
        if (!dividend.isEmpty()) {
            if (skipped)
                skipped(r.symbol, dividend);
            continue;
        }
        // An absent dividend, or one of 0 that came through the check, ends here without a write.
        if (!r.hasDividend())
            continue;
        const QString amount = Store::amountText(r.dividend);
        Store::setDividend(db, r.symbol, amount, r.date, Store::kMarketstack, refreshStamp);
        Store::replaceDividend(db, r.symbol, amount, r.date, Store::kMarketstack, refreshStamp);
    }
    return symbols;
}

// Collects usable symbols into batches of up to kBatchSize: 250 of them make requests of 100, 100
// and 50. Replies are matched within their own batch.
void marketStackPrices(JobRun &run, JobList &symbols)
{
    run.guard(QStringLiteral("The download from MarketStack"), QStringLiteral("price"), [&] {
        const QString base = JobRun::base(run.settings().marketstackUrl);
        // Taken once, so the rows of all batches carry the same refresh time however long the run
        // lasts.
        const QString stamp = TextConv::nowSql();

        // Sends one batch. An error about the symbols skips the batch with the service's text; a refusal or a
        // failure ends the run with it.
        const auto send = [&](const QStringList &batch, bool full) {
            run.setCurrentBatch(batch);
            run.progress(QStringLiteral("Downloading %1 prices%2").arg(batch.size()).arg(full ? ".." : "..."));
            run.progressPause();
            QStringList encoded;
            // Symbols are encoded one by one and joined afterwards, which keeps the separating
            // commas out of the encoding.
            for (const QString &s : batch)
                encoded << enc(s);
            const HttpReply reply =
                run.request(base + QStringLiteral("/v1/eod/latest?access_key=") + enc(run.accessKey()) +
                            QStringLiteral("&symbols=") + encoded.join(QLatin1Char(',')));
            run.pauseBetweenDownloads();
            if (!run.judge(marketStackVerdict(reply.status, reply.body), batch))
                return;
            const MarketStackPrices prices = readMarketStackPrices(reply.body);
            if (prices.unexpected)
                return run.skip(batch, kUnexpected);
            // Each record goes to the symbol of the batch it names, one per symbol; one naming a symbol not asked
            // for is told and stored nowhere.
            const MatchedPrices matched = matchPrices(prices.records, batch, false);
            // These records belong to no symbol of the batch, so they are reported as messages and
            // not through run.skip. Even in a batch of one, a record without a symbol lands here,
            // as matchPrices was given false.
            for (const QString &other : matched.unasked)
                run.report(MarketDataReport::problem(run.shown(
                    other.isEmpty() ? QStringLiteral("The reply held a price naming no symbol; it was not stored.")
                                    : QStringLiteral("The reply held a price for \"%1\", which was not asked for; it "
                                                     "was not stored.")
                                          .arg(other))));
            run.store([&] {
                const QStringList stored = writeMarketStackPrices(
                    run.db(), matched.records, stamp,
                    [&](const QString &symbol, const QString &problem) { run.skip(symbol, problem); });
                for (const QString &s : stored)
                    run.countStored(s);
                return stored;
            });
            // The comparison below is exact. It works because matchPrices spells each symbol as
            // asked: for "ko" in the batch and "KO" in the reply, the record carries "ko".
            QSet<QString> answered;
            for (const PriceRecord &r : matched.records)
                answered.insert(r.symbol);
            for (const auto &[symbol, why] : matched.refused) {
                // Marked as answered so that the symbol is not skipped a second time with
                // kNoPrice.
                answered.insert(symbol);
                run.skip(symbol, why);
            }
            QStringList unanswered;
            for (const QString &s : batch)
                if (!answered.contains(s))
                    unanswered << s;
            run.skip(unanswered, kNoPrice);
            // The messages come after the store, so their pauses do not hold its transaction open.
            for (const PriceRecord &r : matched.records) {
                run.progress(QStringLiteral("Updating price for ") + r.symbol);
                run.progressPause();
                // Only the final request's records announce their dividends.
                if (!full && r.complete() && r.hasDividend()) {
                    run.progress(QStringLiteral("Dividend uppate for ") + r.symbol);
                    run.progressPause();
                }
            }
        };

        // A batch is done however its request ended, unless the run ends with it.
        const auto sendBatch = [&](const QStringList &batch, bool full) {
            run.stallRule(batch, [&] { send(batch, full); });
            run.itemsDone(int(batch.size()));
        };

        QStringList batch;
        QString symbol;
        run.setItemCount(symbols.count());
        // The loop ends when at() finds no further symbol, not at the count taken above.
        for (int i = 0; symbols.at(i, &symbol); ++i) {
            run.checkStop();
            if (symbol.trimmed().isEmpty())
                continue;
            const QString problem = MarketDataCheck::symbol(symbol);
            // A bad symbol is kept out of the request, since an error about the symbols would skip
            // the whole batch, up to 99 good ones with it.
            if (!problem.isEmpty()) {
                run.skip(symbol, problem);
                run.itemsDone();
                continue;
            }
            batch << symbol;
            if (batch.size() == kBatchSize) {
                sendBatch(batch, true);
                // sendBatch works on this very list by reference, so it may be emptied only after
                // the call has returned.
                batch.clear();
            }
        }
        // Sends the rest. With 200 usable symbols the loop has already sent two full batches and
        // nothing is left here.
        if (!batch.isEmpty())
            sendBatch(batch, false);
        run.listEnded(symbols);
        endPriceJob(run);
    });
}

} // namespace MarketDataRuns
