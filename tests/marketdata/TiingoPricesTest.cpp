#include "JobsFixture.h"

#include "platform/TextConv.h"

using namespace MarketDataUpdate;

namespace
{

LocalService::Reply tiingo(const httplib::Request &req)
{
    if (req.path == "/tiingo/daily/AAPL/prices")
        return {200, fixture(QStringLiteral("tiingo_prices_aapl.json")).toStdString()};
    if (req.path == "/tiingo/daily/DIV/prices")
        return {200, fixture(QStringLiteral("tiingo_prices_dividend.json")).toStdString()};
    if (req.path == "/tiingo/daily/NULL/prices")
        return {200, R"([{"date":"2024-01-05T00:00:00.000Z","close":null,"divCash":0.5}])"};
    if (req.path == "/tiingo/daily/EMPTY/prices")
        return {200, ""};
    if (req.path == "/tiingo/daily/NEG/prices")
        return {200, R"([{"date":"2024-01-05T00:00:00.000Z","close":3,"divCash":-0.5}])"};
    if (req.path == "/tiingo/daily/LIMIT/prices")
        return {429, R"({"detail":"Error: You have run over your hourly request allocation."})"};
    if (req.path == "/tiingo/daily/BADKEY/prices")
        return {401, R"({"detail":"Invalid token."})"};
    return {404, fixture(QStringLiteral("tiingo_not_found.json")).toStdString()};
}

} // namespace

class TiingoPrices : public JobsFixture
{
};

TEST_F(TiingoPrices, StoresThePriceAndADividendOnThePriceDate)
{
    LocalService service(tiingo);
    useService(service);
    addSymbols({"AAPL", "DIV"});
    tdb.db.exec(QStringLiteral("UPDATE all_MarketData SET divi_Amount = '0.10', divi_exDividendDate = '2023-01-01', "
                               "divi_source = 'Manual', divi_Frequency = 'Quarterly'"));
    const QString before = TextConv::nowSql();

    run(MarketDataJob::TiingoPrices, {"AAPL", "DIV"}, QStringLiteral("tok/en"));

    EXPECT_EQ(market("AAPL", "priceClose"), "181.18");
    EXPECT_EQ(market("AAPL", "priceDate"), "2024-01-05");
    EXPECT_EQ(market("AAPL", "priceSource"), "Tingo");
    EXPECT_GE(market("AAPL", "priceMyRefreshDate"), before);
    EXPECT_EQ(market("AAPL", "divi_Amount"), "0.10") << "divCash 0.0 stores no dividend";
    EXPECT_TRUE(history("AAPL").isEmpty());

    EXPECT_EQ(market("DIV", "priceClose"), "188.85");
    EXPECT_EQ(market("DIV", "divi_Amount"), "0.24");
    EXPECT_EQ(market("DIV", "divi_exDividendDate"), "2024-02-09");
    EXPECT_EQ(market("DIV", "divi_source"), "Manual") << "the dividend's source and frequency stay";
    EXPECT_EQ(market("DIV", "divi_Frequency"), "Quarterly");
    EXPECT_EQ(history("DIV"), QStringList{"2024-02-09 0.24 Tiingo 2024-02-09"});

    EXPECT_EQ(banners(), (QStringList{"Updating price for AAPL", "Updating price for DIV", ""}));
    EXPECT_EQ(service.targets(),
              (QStringList{"/tiingo/daily/AAPL/prices?token=tok%2Fen", "/tiingo/daily/DIV/prices?token=tok%2Fen"}));
    EXPECT_EQ(updatesWith(Recalculate).size(), 1);

    // A second run replaces the history row instead of adding one.
    run(MarketDataJob::TiingoPrices, {"DIV"});
    EXPECT_EQ(history("DIV"), QStringList{"2024-02-09 0.24 Tiingo 2024-02-09"});
}

TEST_F(TiingoPrices, RepliesWithoutACloseOrWithANonPositiveDividendStoreNothingOfIt)
{
    LocalService service(tiingo);
    useService(service);
    addSymbols({"NULL", "EMPTY", "NEG"});

    run(MarketDataJob::TiingoPrices, {"NULL", "EMPTY", "NEG"});

    EXPECT_TRUE(priceUntouched("NULL"));
    EXPECT_TRUE(history("NULL").isEmpty()) << "a null close stores no dividend either";
    EXPECT_TRUE(priceUntouched("EMPTY"));
    EXPECT_EQ(market("NEG", "priceClose"), "3.00");
    EXPECT_TRUE(marketIsNull("NEG", "divi_Amount"));
    EXPECT_EQ(service.requestCount(), 3);
    EXPECT_EQ(lastBanner(), "");
}

TEST_F(TiingoPrices, DotAndEmptySymbolsAreNeverSentAsAPath)
{
    LocalService service(tiingo);
    useService(service);
    addSymbols({"AAPL"});

    run(MarketDataJob::TiingoPrices, {"", ".", "..", "AAPL", "A/B"});

    EXPECT_EQ(service.targets(),
              (QStringList{"/tiingo/daily/AAPL/prices?token=KEY123", "/tiingo/daily/A%2FB/prices?token=KEY123"}));
    EXPECT_EQ(banners().mid(0, 3),
              (QStringList{"Updating price for ", "Updating price for .", "Updating price for .."}));
    EXPECT_TRUE(lastBanner().startsWith(QLatin1String("The download from Tiingo stopped at \"A/B\"")))
        << "an unknown symbol's 404 ends the run";
}

TEST_F(TiingoPrices, HttpErrorsEndTheRunAndNameTheSymbol)
{
    const struct {
        const char *symbol;
        int status;
    } cases[] = {{"BADKEY", 401}, {"ZZZZ", 404}, {"LIMIT", 429}};
    for (const auto &c : cases) {
        LocalService service(tiingo);
        useService(service);
        updates.clear();
        run(MarketDataJob::TiingoPrices, {QString::fromLatin1(c.symbol), "AAPL"}, QStringLiteral("SECRETKEY"));
        EXPECT_EQ(lastBanner(), QStringLiteral("The download from Tiingo stopped at \"%1\": the service answered with "
                                               "HTTP status %2.")
                                    .arg(QLatin1String(c.symbol))
                                    .arg(c.status));
        EXPECT_EQ(service.requestCount(), 1) << c.symbol;
        EXPECT_EQ(updatesWith(ReloadGrids).size(), 1);
        EXPECT_EQ(updatesWith(Recalculate).size(), 1);
    }
}
