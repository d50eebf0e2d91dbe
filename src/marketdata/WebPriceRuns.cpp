// The three price downloads: Alpha Vantage and Tiingo one symbol per request, MarketStack per batch.
#include "marketdata/JobRun.h"
#include "marketdata/MarketDataRuns.h"
#include "marketdata/MarketDataStore.h"
#include "platform/TextConv.h"

using namespace MarketDataUpdate;
using namespace ServiceReplies;
namespace Store = MarketDataStore;

namespace
{

constexpr int kProgressSize = 65;
constexpr int kErrorSize = 22;
constexpr int kErrorTextY = 45;
constexpr int kBatchSize = 100;

QString enc(const QString &text)
{
    return HttpClient::encode(text);
}

// The normal end of a price job: the empty banner hides itself and reloads the grids; the stored prices then
// reach the positions through the calculations.
void endPriceJob(JobRun &run)
{
    run.banner(QString());
    run.post({{Recalculate, true}});
}

} // namespace

namespace MarketDataRuns
{

void alphavantagePrices(JobRun &run, JobList &symbols)
{
    run.guard(QStringLiteral("The download from Alpha Vantage"), true, [&] {
        const QString base = JobRun::base(run.settings().alphavantageUrl);
        run.forEachSymbol(symbols, QStringLiteral("Loading price for "), true, [&](const QString &symbol) {
            const HttpReply reply = run.request(base + QStringLiteral("/query?function=GLOBAL_QUOTE&symbol=") +
                                                enc(symbol) + QStringLiteral("&apikey=") + enc(run.accessKey()));
            run.pauseBetweenDownloads();
            const AlphavantageQuote quote = readAlphavantageQuote(reply.body);
            if (quote.hasNotice) {
                run.banner(run.shown(quote.notice), kProgressSize);
                return;
            }
            if (!reply.ok())
                JobRun::failStatus(reply.status);
            // The row is the one the reply names.
            if (quote.complete())
                Store::setPrice(run.db(), quote.symbol, quote.price, quote.date, Store::kAlphavantage,
                                TextConv::nowSql());
        });
        endPriceJob(run);
    });
}

void tiingoPrices(JobRun &run, JobList &symbols)
{
    run.guard(QStringLiteral("The download from Tiingo"), true, [&] {
        const QString base = JobRun::base(run.settings().tiingoUrl);
        run.forEachSymbol(symbols, QStringLiteral("Updating price for "), true, [&](const QString &symbol) {
            // The symbol is a path segment: an empty one, "." or ".." would name another resource.
            if (symbol.isEmpty() || symbol == QLatin1String(".") || symbol == QLatin1String(".."))
                return;
            const HttpReply reply = run.request(base + QStringLiteral("/tiingo/daily/") + enc(symbol) +
                                                QStringLiteral("/prices?token=") + enc(run.accessKey()));
            run.pauseBetweenDownloads();
            if (!reply.ok())
                JobRun::failStatus(reply.status);
            const TiingoPrice price = readTiingoPrice(reply.body);
            if (!price.complete())
                return;
            Transaction tx(run.db(), true);
            Store::setPrice(run.db(), symbol, price.close, price.date, Store::kTiingoPrice, TextConv::nowSql());
            if (price.hasDividend()) {
                const QString amount = Store::amountText(price.divCash);
                Store::setDividend(run.db(), symbol, amount, price.date);
                Store::replaceDividend(run.db(), symbol, amount, price.date, Store::kTiingoDividend, price.date);
            }
            tx.commit();
        });
        endPriceJob(run);
    });
}

void storeMarketStackPrices(const Db &db, const QList<MarketStackRecord> &records, const QString &refreshStamp)
{
    Transaction tx(db, true);
    for (const MarketStackRecord &r : records) {
        if (!r.complete())
            continue;
        Store::setPrice(db, r.symbol, r.close, r.date, Store::kMarketstack, refreshStamp);
        if (!r.hasDividend())
            continue;
        const QString amount = Store::amountText(r.dividend);
        Store::setDividend(db, r.symbol, amount, r.date, Store::kMarketstack, refreshStamp);
        Store::replaceDividend(db, r.symbol, amount, r.date, Store::kMarketstack, refreshStamp);
    }
    tx.commit();
}

void marketStackPrices(JobRun &run, JobList &symbols)
{
    run.guard(QStringLiteral("The download from MarketStack"), true, [&] {
        const QString base = JobRun::base(run.settings().marketstackUrl);
        const QString stamp = TextConv::nowSql();

        // Sends one batch; false after an error reply, which ends the run with the reply on the banner.
        const auto send = [&](const QStringList &batch, bool full) {
            run.setCurrentBatch(batch);
            run.banner(QStringLiteral("Downloading %1 prices%2").arg(batch.size()).arg(full ? ".." : "..."),
                       kProgressSize);
            run.progressPause();
            QStringList encoded;
            for (const QString &s : batch)
                encoded << enc(s);
            const HttpReply reply =
                run.request(base + QStringLiteral("/v1/eod/latest?access_key=") + enc(run.accessKey()) +
                            QStringLiteral("&symbols=") + encoded.join(QLatin1Char(',')));
            run.pauseBetweenDownloads();
            const MarketStackPrices prices = readMarketStackPrices(reply.body);
            if (prices.error) {
                // The reply stays on the banner and the run ends there, reloading no grid.
                run.banner(run.shown(prices.errorText), kErrorSize, kErrorTextY);
                return false;
            }
            if (!reply.ok())
                JobRun::failStatus(reply.status);
            storeMarketStackPrices(run.db(), prices.records, stamp);
            for (const MarketStackRecord &r : prices.records) {
                run.banner(QStringLiteral("Updating price for ") + r.symbol, kProgressSize);
                run.progressPause();
                // Only the final request's records announce their dividends.
                if (!full && r.complete() && r.hasDividend()) {
                    run.banner(QStringLiteral("Dividend uppate for ") + r.symbol, kProgressSize);
                    run.progressPause();
                }
            }
            return true;
        };

        QStringList batch;
        QString symbol;
        for (int i = 0; symbols.at(i, &symbol); ++i) {
            run.checkStop();
            batch << symbol;
            if (batch.size() == kBatchSize) {
                if (!send(batch, true))
                    return;
                batch.clear();
            }
        }
        if (!batch.isEmpty() && !send(batch, false))
            return;
        endPriceJob(run);
    });
}

} // namespace MarketDataRuns
