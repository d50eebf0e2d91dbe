/*
 * Runs the Tiingo price job from end to end: a local HTTP service gives prepared replies, the job
 * asks it for one symbol at a time and writes to the test database, and the tests read back stored
 * prices, dividend history, banners and requested paths. In each test useService has to come
 * before run, or the job would not reach the local service. A bad reply for one symbol is skipped
 * and named in the last banner, while a refused key or a spent allowance ends the whole run.
 */
#include "JobsFixture.h"

#include "app/TextConv.h"

namespace
{

// Answers by path alone; the token is in the query, which req.path leaves out, so the symbol and
// not the key decides which refusal comes back. Paths that are not listed, such as that of XBAD,
// get the not-found fixture, whose text names ZZZZ whatever symbol was asked.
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
    if (req.path == "/tiingo/daily/NGINX/prices")
        return {401, "<html>\r\n<head><title>401 Authorization Required</title></head>\r\n<body>\r\n<center><h1>401 "
                     "Authorization Required</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n"};
    if (req.path == "/tiingo/daily/DOT/prices")
        return {404, R"({"detail":"Error: Ticker 'DOT' not found."})"};
    return {404, fixture(QStringLiteral("tiingo_not_found.json")).toStdString()};
}

} // namespace

// Adds nothing to JobsFixture; TEST_F takes the suite name from the class, so this gives the tests
// a name of their own.
class TiingoPrices : public JobsFixture
{
};

TEST_F(TiingoPrices, StoresThePriceAndADividendOnThePriceDate)
{
    LocalService service(tiingo);
    useService(service);
    addSymbols({"AAPL", "DIV"});
    // Gives both rows a dividend before the run, so that a column left alone can be told from one
    // written: AAPL must keep its 0.10, while DIV must change amount and date but not source or
    // frequency.
    tdb.db.exec(QStringLiteral("UPDATE all_MarketData SET divi_Amount = '0.10', divi_exDividendDate = '2023-01-01', "
                               "divi_source = 'Manual', divi_Frequency = 'Quarterly'"));
    // Taken before the run as the lower bound for the refresh stamp. The check compares text,
    // which works only while the stamp's format sorts in order of time.
    const QString before = TextConv::nowSql();

    // The key holds a slash to show that it is percent-encoded: the requested targets below carry
    // tok%2Fen.
    run(MarketDataJob::TiingoPrices, {"AAPL", "DIV"}, QStringLiteral("tok/en"));

    EXPECT_EQ(market("AAPL", "priceClose"), "181.18");
    EXPECT_EQ(market("AAPL", "priceDate"), "2024-01-05");
    EXPECT_EQ(market("AAPL", "priceSource"), "Tingo");
    EXPECT_GE(market("AAPL", "priceMyRefreshDate"), before);
    EXPECT_EQ(market("AAPL", "divi_Amount"), "0.10") << "divCash 0.0 stores no dividend";
    EXPECT_TRUE(history("AAPL").isEmpty());

    EXPECT_EQ(market("DIV", "priceClose"), "188.85");
    EXPECT_EQ(market("DIV", "divi_Amount"), "0.24");
    // The dividend takes the date of the price record that carried it. PRETTY, in a later test,
    // shows the same date in both places.
    EXPECT_EQ(market("DIV", "divi_exDividendDate"), "2024-02-09");
    EXPECT_EQ(market("DIV", "divi_source"), "Manual") << "the dividend's source and frequency stay";
    EXPECT_EQ(market("DIV", "divi_Frequency"), "Quarterly");
    EXPECT_EQ(history("DIV"), QStringList{"2024-02-09 0.24 Tiingo 2024-02-09"});

    EXPECT_EQ(banners(), (QStringList{"Updating price for AAPL", "Updating price for DIV",
                                      "The download from Tiingo ended: 2 prices stored, none skipped."}));
    EXPECT_EQ(service.targets(),
              (QStringList{"/tiingo/daily/AAPL/prices?token=tok%2Fen", "/tiingo/daily/DIV/prices?token=tok%2Fen"}));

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
    // A refused dividend does not take the price with it: NEG keeps its close of 3, stored with
    // two decimals. It does not work the other way round, as the null close above drops its
    // dividend of 0.5.
    EXPECT_EQ(market("NEG", "priceClose"), "3.00");
    EXPECT_TRUE(marketIsNull("NEG", "divi_Amount"));
    // One request for each symbol: none of these replies ends the run or is asked for again.
    EXPECT_EQ(service.requestCount(), 3);
    // Each refusal is named; the price of NEG stands (it counts as stored once), its dividend below 0 does not.
    EXPECT_EQ(lastBanner(),
              "The download from Tiingo ended: 1 price stored, 2 skipped: \"NULL\": the reply held no price; "
              "\"EMPTY\": the reply was not the expected JSON; stored without: \"NEG\": the dividend \"-0.5\" is "
              "below 0.");
}

TEST_F(TiingoPrices, DotAndEmptySymbolsAreNeverSentAsAPath)
{
    LocalService service(tiingo);
    useService(service);
    addSymbols({"AAPL"});

    // In a URL "." and ".." are steps within the path and a slash starts a new segment, so these
    // symbols would ask for something other than a price. AAPL stands among them to show that the
    // run goes on.
    run(MarketDataJob::TiingoPrices, {"", ".", "..", "AAPL", "A/B"});

    // Only a symbol made of the characters symbols use is asked for; the others are named.
    EXPECT_EQ(service.targets(), QStringList{"/tiingo/daily/AAPL/prices?token=KEY123"});
    // A symbol is announced before it is checked, so even the empty one has its banner. It is not
    // among the three skipped in the last message, though.
    EXPECT_EQ(banners().mid(0, 2), (QStringList{"Updating price for ", "Updating price for ."}));
    EXPECT_EQ(lastBanner(),
              "The download from Tiingo ended: 1 price stored, 3 skipped: \".\": the symbol \".\" is not made of the "
              "characters symbols use; \"..\": the symbol \"..\" is not made of the characters symbols "
              "use; \"A/B\": the symbol \"A/B\" is not made of the characters symbols use.");
}

TEST_F(TiingoPrices, AnUnknownTickerIsSkippedAndTheRunGoesOn)
{
    LocalService service(tiingo);
    useService(service);
    addSymbols({"AAPL", "XBAD", "DIV"});

    // XBAD stands in the middle, so the price of DIV shows that a 404 does not end the run.
    run(MarketDataJob::TiingoPrices, {"AAPL", "XBAD", "DIV"});

    EXPECT_EQ(market("AAPL", "priceClose"), "181.18");
    EXPECT_EQ(market("DIV", "priceClose"), "188.85");
    EXPECT_TRUE(priceUntouched("XBAD"));
    EXPECT_EQ(service.requestCount(), 3);
    // The service's own text, on the banner at once and in the last message.
    EXPECT_TRUE(banners().contains("\"XBAD\": Error: Ticker 'ZZZZ' not found"));
    EXPECT_EQ(lastBanner(),
              "The download from Tiingo ended: 2 prices stored, 1 skipped: \"XBAD\": Error: Ticker 'ZZZZ' not found.");
    // Two prices were stored but the grids are told to reload once, for the run as a whole.
    EXPECT_EQ(reportsWith(Reload::Grids).size(), 1);

    // A service text that ends its sentence ends the last message once.
    addSymbols({"DOT"});
    run(MarketDataJob::TiingoPrices, {"DOT"});
    EXPECT_EQ(lastBanner(),
              "The download from Tiingo ended: no prices stored, 1 skipped: \"DOT\": Error: Ticker 'DOT' not found.");
}

// A proxy in front of the service refuses with its own page of markup: the run ends naming the page once.
TEST_F(TiingoPrices, AServersErrorPageIsNamedOnce)
{
    LocalService service(tiingo);
    useService(service);
    addSymbols({"NGINX", "AAPL"});
    // Unlike a 404, a 401 stops the run, since the next symbol would be sent with the same key.
    // The 2 not downloaded are NGINX itself and AAPL, which was never asked for.
    run(MarketDataJob::TiingoPrices, {"NGINX", "AAPL"});
    EXPECT_EQ(lastBanner(), "The download from Tiingo stopped at \"NGINX\": the service answered with HTTP status 401 "
                            "(401 Authorization Required). No prices stored, none skipped; 2 not downloaded.");
}

TEST_F(TiingoPrices, RepliesInAnyJsonLayoutAreRead)
{
    LocalService service([](const httplib::Request &req) -> LocalService::Reply {
        if (req.path == "/tiingo/daily/PRETTY/prices") // blanks, line breaks, another key order and number form
            return {200, "[\n  {\n    \"divCash\" : 2.5E-1,\n    \"close\" : 1.0425e2,\n"
                         "    \"date\" : \"2026-12-15T00:00:00.000Z\"\n  }\n]\n"};
        // 1e308 still fits a double, so it reads as a valid number and has to be refused for its
        // size.
        if (req.path == "/tiingo/daily/HUGE/prices")
            return {200, R"([{"date":"2024-01-05T00:00:00.000Z","close":1e308,"divCash":0}])"};
        if (req.path == "/tiingo/daily/MINUS/prices")
            return {200, R"([{"date":"2024-01-05T00:00:00.000Z","close":-5,"divCash":0}])"};
        if (req.path == "/tiingo/daily/BADDATE/prices")
            return {200, R"([{"date":"2026-13-15T00:00:00.000Z","close":5,"divCash":0}])"};
        // ODD ends up here: valid JSON, but an object where the reader needs an array, which is
        // reported in the same words as a body that is no JSON.
        return {200, R"({"rows": []})"};
    });
    useService(service);
    addSymbols({"PRETTY", "HUGE", "MINUS", "BADDATE", "ODD"});

    run(MarketDataJob::TiingoPrices, {"PRETTY", "HUGE", "MINUS", "BADDATE", "ODD"});

    // The exponent forms are worked out before storing: 1.0425e2 is 104.25, and 2.5E-1 is the 0.25
    // in the history row below.
    EXPECT_EQ(market("PRETTY", "priceClose"), "104.25");
    EXPECT_EQ(market("PRETTY", "priceDate"), "2026-12-15");
    EXPECT_EQ(history("PRETTY"), QStringList{"2026-12-15 0.25 Tiingo 2026-12-15"});
    for (const char *refused : {"HUGE", "MINUS", "BADDATE", "ODD"})
        EXPECT_TRUE(priceUntouched(refused)) << refused;
    // Written out, 1e308 has 309 digits, so the message shows the first of them and dots. They are
    // not all zeros because the nearest double is not exactly 1e308.
    EXPECT_EQ(lastBanner(),
              "The download from Tiingo ended: 1 price stored, 4 skipped: \"HUGE\": the price \"1000000000000000010979"
              "06...\" is too large; \"MINUS\": the price \"-5\" is below 0; \"BADDATE\": the date "
              "\"2026-13-15\" is not a real date; \"ODD\": the reply was not the expected JSON.");

    // A run in which every reply was refused says so.
    updates.clear();
    run(MarketDataJob::TiingoPrices, {"ODD"});
    EXPECT_EQ(lastBanner(), "The download from Tiingo ended: no prices stored, 1 skipped: \"ODD\": the reply was "
                            "not the expected JSON.");
}

TEST_F(TiingoPrices, KeyAndRateErrorsEndTheRunWithTheServicesText)
{
    const struct {
        const char *symbol;
        int status;
        const char *text;
    } cases[] = {{"BADKEY", 401, "Invalid token."},
                 {"LIMIT", 429, "Error: You have run over your hourly request allocation."}};
    for (const auto &c : cases) {
        // A new service for each case, so that the request count below starts from zero.
        LocalService service(tiingo);
        useService(service);
        updates.clear();
        run(MarketDataJob::TiingoPrices, {QString::fromLatin1(c.symbol), "AAPL"}, QStringLiteral("SECRETKEY"));
        // The banner is compared whole, so the key given to this run would fail the test if it
        // turned up in the message.
        EXPECT_EQ(lastBanner(), QStringLiteral("The download from Tiingo stopped at \"%1\": the service answered with "
                                               "HTTP status %2 (%3). No prices stored, none skipped; 2 not "
                                               "downloaded.")
                                    .arg(QLatin1String(c.symbol))
                                    .arg(c.status)
                                    .arg(QLatin1String(c.text)));
        // One request means that the refused symbol was not tried again and that AAPL was not
        // asked for. The grids are still told to reload once, although nothing was stored.
        EXPECT_EQ(service.requestCount(), 1) << c.symbol;
        EXPECT_EQ(reportsWith(Reload::Grids).size(), 1);
    }
}

TEST_F(TiingoPrices, AmountsThatWouldBeStoredAs0AreRefused)
{
    // 1e-300 is above 0 and passes a check of the sign alone, but with the few decimals that are
    // stored it would become 0. The last reply, for GROUPED, sends its close as text with a
    // thousands comma, which does not count as a number.
    LocalService service([](const httplib::Request &req) -> LocalService::Reply {
        if (req.path == "/tiingo/daily/TINY/prices")
            return {200, R"([{"date":"2024-01-05T00:00:00.000Z","close":1e-300,"divCash":0}])"};
        if (req.path == "/tiingo/daily/TINYDIV/prices")
            return {200, R"([{"date":"2024-01-05T00:00:00.000Z","close":5,"divCash":1e-300}])"};
        return {200, R"([{"date":"2024-01-05T00:00:00.000Z","close":"1,000.00","divCash":0}])"};
    });
    useService(service);
    addSymbols({"TINY", "TINYDIV", "GROUPED"});

    run(MarketDataJob::TiingoPrices, {"TINY", "TINYDIV", "GROUPED"});

    EXPECT_TRUE(priceUntouched("TINY"));
    EXPECT_TRUE(priceUntouched("GROUPED"));
    EXPECT_EQ(market("TINYDIV", "priceClose"), "5.00") << "the price stands without its dividend";
    EXPECT_TRUE(marketIsNull("TINYDIV", "divi_Amount"));
    EXPECT_TRUE(history("TINYDIV").isEmpty());
    // The tiny amounts are written out in plain decimals, a long run of zeros, so only the start
    // of each message is looked for, in all banners joined together.
    const QString shown = banners().join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QLatin1String("\"TINY\": the price \"0.0000"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QLatin1String("\"TINYDIV\": the dividend \"0.0000"))) << shown.toStdString();
}
