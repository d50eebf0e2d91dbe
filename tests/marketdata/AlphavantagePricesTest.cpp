/*
 * Runs the Alpha Vantage price download against a local HTTP server and checks what reached the
 * table, the banners and the server. A handler chooses its canned reply by the "symbol" parameter,
 * so a test steers a run through the symbols it asks for and their order. Each test starts the
 * service, points the jobs at it, adds the rows, runs the job to its end and then reads stored
 * values, banner texts and request targets. The service has to be set up before the run, and the
 * expected banners are compared word for word, so a changed message in the jobs shows up here.
 */
#include "JobsFixture.h"

#include "app/TextConv.h"

namespace
{

// Alpha Vantage as the tests see it: a quote per known symbol, the notice for "LIMIT".
LocalService::Reply alphavantage(const httplib::Request &req)
{
    // The comparisons below are exact: "ibm" does not match "IBM" and gets the last reply, the one
    // for unknown symbols. A missing parameter reads as an empty string and ends there too.
    const std::string symbol = req.get_param_value("symbol");
    if (symbol == "IBM")
        return {200, fixture(QStringLiteral("av_quote_ibm.json")).toStdString()};
    if (symbol == "MSFT")
        return {200, fixture(QStringLiteral("av_quote_msft_crlf.json")).toStdString()};
    // Two symbols share one notice, so that asking for "LIMIT" and then "AGAIN" gives the same
    // text twice in a row under different names.
    if (symbol == "LIMIT" || symbol == "AGAIN")
        return {200, fixture(QStringLiteral("av_information.json")).toStdString()};
    if (symbol == "NOTE")
        return {200, "{\n    \"Note\": \"Our standard API call frequency is 5 calls per minute.\"\n}"};
    // The body is the one "LIMIT" gets at status 200. There it skips the symbol, while the 429
    // here ends the run at once, so the status decides and not the body.
    if (symbol == "RATE")
        return {429, fixture(QStringLiteral("av_information.json")).toStdString()};
    if (symbol == "KEY")
        return {401, "{\"Error Message\": \"the parameter apikey is invalid or missing.\"}"};
    // The banner is expected to show this page as plain "Forbidden", with the tags taken out.
    if (symbol == "FORBID")
        return {403, "<html>Forbidden</html>"};
    if (symbol == "AWAY")
        return LocalService::Reply::redirect("http://127.0.0.2:1/query");
    // The field name is in lower case and the text has no full stop, unlike the other notices; it
    // has to be recognised and quoted all the same.
    if (symbol == "lower")
        return {200, "{\n    \"information\": \"Please slow down\"\n}"};
    // The fields stand at the top level, with no "Global Quote" object around them, and the price
    // has one decimal: "12.5" is expected in the table as "12.50".
    if (symbol == "TWELVE")
        return {200, "{\n\"01. symbol\": \"TWELVE\",\n\"05. price\": \"12.5\",\n"
                     "\"07. latest trading day\": \"2024-01-04\"\n}"};
    // Twelve decimals, two more than are stored: 0.1234567898|76 is cut after the tenth decimal
    // and rounds up to 0.1234567899.
    if (symbol == "MANY")
        return {200, "{\n\"01. symbol\": \"MANY\",\n\"05. price\": \"0.123456789876\",\n"
                     "\"07. latest trading day\": \"2024-01-04\"\n}"};
    if (symbol == "CRASH")
        return {500, "<html>Internal Server Error</html>"};
    return {200, fixture(QStringLiteral("av_quote_unknown.json")).toStdString()};
}

} // namespace

// TEST_F takes its suite name from the fixture class, so an empty subclass gives these tests a
// suite of their own while the helpers stay in JobsFixture.
class AlphavantagePrices : public JobsFixture
{
};

TEST_F(AlphavantagePrices, StoresEachQuoteAndShowsItsProgress)
{
    LocalService service(alphavantage);
    useService(service);
    addSymbols({"IBM", "MSFT", "TWELVE", "MANY"});
    // Taken before the run, so that a refresh stamp written by the run cannot be earlier. The
    // check below compares the two as text, which needs a format that sorts by time.
    const QString before = TextConv::nowSql();

    // The key holds a space and an ampersand on purpose. Sent as it stands, the "&" would end the
    // apikey parameter after "my key"; the targets below must show it as my%20key%261.
    run(MarketDataJob::AlphavantagePrices, {"IBM", "MSFT", "TWELVE", "MANY"}, QStringLiteral("my key&1"));

    EXPECT_EQ(market("IBM", "priceClose"), "160.86");
    EXPECT_EQ(market("IBM", "priceDate"), "2024-01-05");
    EXPECT_EQ(market("IBM", "priceSource"), "Alphavantage");
    EXPECT_GE(market("IBM", "priceMyRefreshDate"), before);
    EXPECT_EQ(market("MSFT", "priceDate"), "2024-01-05") << "no carriage return from a CRLF reply";
    EXPECT_EQ(market("TWELVE", "priceClose"), "12.50");
    EXPECT_EQ(market("MANY", "priceClose"), "0.1234567899") << "ten decimals, the last rounded";
    EXPECT_EQ(market("IBM", "companyName"), "IBM Inc") << "nothing else of the row changes";

    // One progress line per symbol, in the order asked, and then the closing line. The whole list
    // is compared, so an extra banner fails the test as well.
    EXPECT_EQ(banners(), (QStringList{"Loading price for IBM", "Loading price for MSFT", "Loading price for TWELVE",
                                      "Loading price for MANY",
                                      "The download from Alpha Vantage ended: 4 prices stored, none skipped."}));
    EXPECT_EQ(bannerReports().first().kind, Kind::Progress);
    EXPECT_EQ(bannerReports().last().kind, Kind::Closing) << "the end says so, and reloads";
    EXPECT_EQ(bannerReports().last().reload, Reload::Grids);
    EXPECT_EQ(service.targets(), (QStringList{"/query?function=GLOBAL_QUOTE&symbol=IBM&apikey=my%20key%261",
                                              "/query?function=GLOBAL_QUOTE&symbol=MSFT&apikey=my%20key%261",
                                              "/query?function=GLOBAL_QUOTE&symbol=TWELVE&apikey=my%20key%261",
                                              "/query?function=GLOBAL_QUOTE&symbol=MANY&apikey=my%20key%261"}));
    // One entry for the whole run, not one per symbol.
    EXPECT_EQ(finished, QList<MarketDataJob>{MarketDataJob::AlphavantagePrices});
}

// This has to match the text in av_information.json, since banners are compared with it. It ends
// in a full stop, which the tests take off with chopped(1) where the closing line adds its own
// punctuation.
const QString kLimitNotice = QStringLiteral(
    "Thank you for using Alpha Vantage! Our standard API rate limit is 25 requests per day. Please subscribe to any "
    "of the premium plans at https://www.alphavantage.co/premium/ to instantly remove all daily rate limits.");

TEST_F(AlphavantagePrices, ANoticeSkipsItsSymbolWithTheServicesText)
{
    LocalService service(alphavantage);
    useService(service);
    // "LIMIT" and "lower" are asked one right after the other, and both give a notice. Their texts
    // differ, so this is not the same notice twice and the run goes on.
    addSymbols({"IBM", "LIMIT", "lower", "NOTE"});

    // Notices with a reply between them are not in a row: the run goes on. In the closing line's list a notice goes
    // without its own full stop.
    run(MarketDataJob::AlphavantagePrices, {"LIMIT", "lower", "IBM", "NOTE", "LIMIT"});

    EXPECT_TRUE(priceUntouched("LIMIT"));
    EXPECT_TRUE(priceUntouched("NOTE"));
    EXPECT_EQ(market("IBM", "priceClose"), "160.86");
    // "LIMIT" is asked twice and has two lines of its own, but the closing line counts and names
    // it once: five requests give 1 stored and 3 skipped.
    EXPECT_EQ(banners(),
              (QStringList{"Loading price for LIMIT", "\"LIMIT\": " + kLimitNotice, "Loading price for lower",
                           "\"lower\": Please slow down", "Loading price for IBM", "Loading price for NOTE",
                           "\"NOTE\": Our standard API call frequency is 5 calls per minute.",
                           "Loading price for LIMIT", "\"LIMIT\": " + kLimitNotice,
                           "The download from Alpha Vantage ended: 1 price stored, 3 skipped: \"LIMIT\": " +
                               kLimitNotice.chopped(1) +
                               "; \"lower\": Please slow down; \"NOTE\": Our standard API call frequency is 5 calls "
                               "per minute."}));
    EXPECT_EQ(service.requestCount(), 5);
}

TEST_F(AlphavantagePrices, TheSameNoticeTwiceInARowEndsTheRun)
{
    LocalService service(alphavantage);
    useService(service);
    addSymbols({"IBM", "LIMIT", "AGAIN", "MSFT"});

    // IBM is stored, "LIMIT" is skipped with its notice, and "AGAIN" brings the same text, which
    // ends the run before MSFT is asked for.
    run(MarketDataJob::AlphavantagePrices, {"IBM", "LIMIT", "AGAIN", "MSFT"});

    EXPECT_EQ(market("IBM", "priceClose"), "160.86");
    EXPECT_TRUE(priceUntouched("MSFT"));
    EXPECT_EQ(service.requestCount(), 3) << "no call after the limit is spent";
    // The symbol the run stopped at counts as not downloaded although it was requested: 1 stored,
    // 1 skipped, and "AGAIN" and "MSFT" left make the 4 asked for.
    EXPECT_EQ(lastBanner(), "The download from Alpha Vantage stopped at \"AGAIN\": the service gave the same notice "
                            "as for \"LIMIT\" again, so it will give nothing more for now. 1 price stored, 1 skipped: "
                            "\"LIMIT\": " +
                                kLimitNotice.chopped(1) + "; 2 not downloaded.");
    EXPECT_EQ(bannerReports().last().kind, Kind::Closing);
}

// A reply about the key or the rate ends the run with the service's text, whatever its body; the symbols
// after it are never asked for.
TEST_F(AlphavantagePrices, KeyAndRateRefusalsEndTheRunWithTheServicesText)
{
    const struct {
        const char *symbol;
        // The reason as the closing line gives it, between the symbol and the counts.
        QString stop;
    } cases[] = {
        {"RATE", "the service answered with HTTP status 429 (" + kLimitNotice + ")"},
        {"KEY", "the service answered with HTTP status 401 (the parameter apikey is invalid or missing.)"},
        {"FORBID", "the service answered with HTTP status 403 (Forbidden)"},
        {"AWAY", "the service redirected the request to another address, which was refused (HTTP status 302)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.symbol);
        // A new service for each case starts with an empty list of targets, so the comparison
        // below covers one run.
        LocalService service(alphavantage);
        useService(service);
        addSymbols({"AAPL", "ZED"});
        // Reports of the case before would otherwise be counted with this run's, and exactly one
        // reload of the grids is expected.
        updates.clear();

        run(MarketDataJob::AlphavantagePrices, {"AAPL", QString::fromLatin1(c.symbol), "ZED"});

        // "AAPL" has no reply of its own, so it is skipped for want of a price and the run goes
        // on. "ZED" must be missing here, being behind the refusal.
        EXPECT_EQ(
            service.targets(),
            (QStringList{
                "/query?function=GLOBAL_QUOTE&symbol=AAPL&apikey=KEY123",
                QStringLiteral("/query?function=GLOBAL_QUOTE&symbol=%1&apikey=KEY123").arg(QLatin1String(c.symbol))}));
        // Both values go into one arg() call, which fills the places in a single pass. In chained
        // calls, a percent sign with a digit in the first value could be taken for a place to
        // fill.
        EXPECT_EQ(lastBanner(), QStringLiteral("The download from Alpha Vantage stopped at \"%1\": %2. No prices "
                                               "stored, 1 skipped: \"AAPL\": the reply held no price; 2 not "
                                               "downloaded.")
                                    .arg(QLatin1String(c.symbol), c.stop));
        EXPECT_EQ(bannerReports().last().kind, Kind::Closing);
        EXPECT_EQ(reportsWith(Reload::Grids).size(), 1);
        EXPECT_TRUE(priceUntouched("ZED"));
        // The next case adds the same symbols again and must find no rows left from this one.
        tdb.db.exec(QStringLiteral("DELETE FROM all_MarketData"));
    }
}

TEST_F(AlphavantagePrices, RepliesWithoutAQuoteChangeNoRow)
{
    LocalService service(alphavantage);
    useService(service);
    // "IBM" and "ibm" are two rows here, so a store that ignored letter case would show up in the
    // second.
    addSymbols({"IBM", "UNKNOWN", "ibm"});

    // A reply for another letter case names "IBM": the row "ibm" stays; an unknown symbol right after a
    // stored one writes nothing of the earlier reply.
    run(MarketDataJob::AlphavantagePrices, {"IBM", "UNKNOWN", "", "ibm"});

    EXPECT_TRUE(priceUntouched("UNKNOWN"));
    EXPECT_TRUE(priceUntouched("ibm"));
    EXPECT_EQ(market("IBM", "priceClose"), "160.86");
    // A reply without a quote skips its symbol, named on the banner and in the last message; a blank symbol
    // is never asked for.
    EXPECT_EQ(banners(),
              (QStringList{"Loading price for IBM", "Loading price for UNKNOWN", "\"UNKNOWN\": the reply held no price",
                           "Loading price for ", "Loading price for ibm", "\"ibm\": the reply held no price",
                           "The download from Alpha Vantage ended: 1 price stored, 2 skipped: \"UNKNOWN\", "
                           "\"ibm\": the reply held no price."}));
    // Four symbols were given and three were requested. The blank one has its progress line but is
    // counted neither as stored nor as skipped, so the closing line adds up to 3.
    EXPECT_EQ(service.targets().size(), 3);
    EXPECT_FALSE(service.targets().contains("/query?function=GLOBAL_QUOTE&symbol=&apikey=KEY123"));
    EXPECT_EQ(reportsWith(Reload::Grids).size(), 1);
}

TEST_F(AlphavantagePrices, AFailedRequestEndsTheRunNamingServiceAndSymbol)
{
    LocalService service(alphavantage);
    useService(service);
    addSymbols({"IBM", "MSFT"});

    // A key that is easy to find in a text, for the search through the banners below.
    run(MarketDataJob::AlphavantagePrices, {"IBM", "CRASH", "MSFT"}, QStringLiteral("SECRETKEY"));

    EXPECT_EQ(market("IBM", "priceClose"), "160.86") << "what was stored stays";
    EXPECT_TRUE(priceUntouched("MSFT"));
    EXPECT_EQ(service.requestCount(), 2) << "no request after the failure";
    const QString failure = lastBanner();
    EXPECT_EQ(failure, "The download from Alpha Vantage stopped at \"CRASH\": the service answered with HTTP status "
                       "500 (Internal Server Error). 1 price stored, none skipped; 2 not downloaded.");
    EXPECT_EQ(bannerReports().last().kind, Kind::Closing);
    EXPECT_EQ(reportsWith(Reload::Grids).size(), 1);
    // All the banners are searched, not just the last, because neither the key nor the address of
    // the service may be shown to the user at any point of a run.
    for (const QString &text : banners()) {
        EXPECT_FALSE(text.contains(QLatin1String("SECRETKEY")));
        EXPECT_FALSE(text.contains(QLatin1String("127.0.0.1")));
    }
    EXPECT_FALSE(jobs.isRunning(MarketDataJob::AlphavantagePrices));
}

// A reply that stalls past the time-out skips its symbol; a second in a row ends the run.
TEST_F(AlphavantagePrices, ARepliesThatStallsSkipsItsSymbolAndTwoInARowEndTheRun)
{
    // Only "TWELVE" is answered; the other symbols hang, "MANY" among them, although
    // alphavantage() has a quote for it.
    LocalService silent([](const httplib::Request &req) {
        const std::string symbol = req.get_param_value("symbol");
        return symbol == "TWELVE" ? alphavantage(req) : LocalService::Reply::hanging();
    });
    // A time-out of 300 ms keeps the test short, as three requests have to run into it.
    useService(silent, 300);
    addSymbols({"IBM", "TWELVE", "MSFT", "MANY", "ZED"});

    run(MarketDataJob::AlphavantagePrices, {"IBM", "TWELVE", "MSFT", "MANY", "ZED"});

    // IBM stalls and is skipped, TWELVE answers and so breaks the row, MSFT stalls and is skipped,
    // MANY stalls right after it and ends the run. MANY and ZED are the 2 not downloaded.
    EXPECT_EQ(lastBanner(), "The download from Alpha Vantage stopped at \"MANY\": the service did not answer in time. "
                            "1 price stored, 2 skipped: \"IBM\", \"MSFT\": the service did not answer in time; 2 not "
                            "downloaded.");
    EXPECT_EQ(silent.requestCount(), 4);
    EXPECT_EQ(market("TWELVE", "priceClose"), "12.50");
    EXPECT_TRUE(priceUntouched("IBM"));
}

// Alpha Vantage says an unknown or missing key in a reply of status 200: the run ends at once with its words.
// "Invalid API call" is its answer to an unknown symbol: that symbol is skipped, however many come in a row.
TEST_F(AlphavantagePrices, AnErrorAboutTheKeyEndsTheRunAndErrorsAboutSymbolsSkipThem)
{
    const std::string keyError = "{\"Error Message\": \"the parameter apikey is invalid or missing. Please claim "
                                 "your free API key on (https://www.alphavantage.co/support/#api-key).\"}";
    const std::string callError = "{\"Error Message\": \"Invalid API call. Please retry or visit the "
                                  "documentation for GLOBAL_QUOTE.\"}";
    // The handler holds references to the two texts above. They are declared before the service,
    // so they are destroyed after it and stay valid for as long as it can answer.
    LocalService service([&](const httplib::Request &req) -> LocalService::Reply {
        const std::string symbol = req.get_param_value("symbol");
        if (symbol == "NOKEY")
            return {200, keyError};
        if (symbol == "BAD" || symbol == "BAE")
            return {200, callError};
        return alphavantage(req);
    });
    useService(service);
    addSymbols({"NOKEY", "IBM", "BAD", "BAE", "ZED", "TWELVE"});

    run(MarketDataJob::AlphavantagePrices, {"NOKEY", "IBM", "ZED"});
    EXPECT_EQ(service.requestCount(), 1);
    // The service's text is quoted whole, with its own closing bracket and full stop, which is why
    // the banner reads ").)." at that place.
    EXPECT_EQ(lastBanner(), "The download from Alpha Vantage stopped at \"NOKEY\": the service refused the request "
                            "(the parameter apikey is invalid or missing. Please claim your free API key on "
                            "(https://www.alphavantage.co/support/#api-key).). No prices stored, none skipped; 3 not "
                            "downloaded.");

    run(MarketDataJob::AlphavantagePrices, {"BAD", "BAE", "IBM", "TWELVE"});
    // The service keeps counting over both runs: 1 request from the first and 4 from this one.
    EXPECT_EQ(service.requestCount(), 5);
    EXPECT_EQ(lastBanner(), "The download from Alpha Vantage ended: 2 prices stored, 2 skipped: \"BAD\", \"BAE\": "
                            "Invalid API call. Please retry or visit the documentation for GLOBAL_QUOTE.");
    EXPECT_EQ(market("TWELVE", "priceClose"), "12.50");
}

TEST_F(AlphavantagePrices, AnUnreachableServiceEndsTheRun)
{
    int port;
    {
        // The service lives just long enough to learn a free port. It is gone at the end of the
        // block, so the run below finds nothing listening there. The braces matter: with round
        // brackets the line would declare a function.
        LocalService gone{LocalService::Reply()};
        port = gone.port();
    }
    // The settings are filled in by hand, since there is no running service left to give to
    // useService().
    MarketDataSettings s;
    s.databasePath = tdb.path();
    s.databaseKey = QStringLiteral("test-key-0123456");
    s.alphavantageUrl = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    s.progressPauseMs = 0;
    jobs.setSettings(s);

    run(MarketDataJob::AlphavantagePrices, {"IBM"});

    EXPECT_EQ(lastBanner(), "The download from Alpha Vantage stopped at \"IBM\": the service could not be reached. "
                            "No prices stored, none skipped; 1 not downloaded.");
}

TEST_F(AlphavantagePrices, APriceThatIsNoPlainNumberOrShowsAs0IsRefused)
{
    // Each text looks like a price but is refused: a decimal comma, grouped digits, a space
    // inside, exponents (1.5e2 would be 150), and 0.00000000001, which at ten decimals would show
    // as 0.
    const struct {
        const char *symbol;
        const char *price;
    } cases[] = {
        {"COMMA", "1,50"}, {"GROUPED", "12,345"}, {"SPACED", "1 50"},
        {"EXP", "1.5e2"},  {"TINY", "1e-300"},    {"SMALL", "0.00000000001"},
    };
    LocalService service([&](const httplib::Request &req) -> LocalService::Reply {
        const std::string symbol = req.get_param_value("symbol");
        for (const auto &c : cases)
            if (symbol == c.symbol)
                return {200, "{\n    \"Global Quote\": {\n        \"01. symbol\": \"" + symbol +
                                 "\",\n        \"05. price\": \"" + c.price +
                                 "\",\n        \"07. latest trading day\": \"2024-01-05\"\n    }\n}"};
        // The reply for "EDGE", the one symbol asked for outside the table. Its price has a 1 in
        // the tenth decimal, the last one kept, so it is accepted while "SMALL", a tenth of it, is
        // not.
        return {200, "{\n\"01. symbol\": \"EDGE\",\n\"05. price\": \"0.0000000001\",\n"
                     "\"07. latest trading day\": \"2024-01-05\"\n}"};
    });
    useService(service);
    QStringList symbols;
    for (const auto &c : cases)
        symbols << QString::fromLatin1(c.symbol);
    addSymbols(symbols + QStringList{"EDGE"});

    run(MarketDataJob::AlphavantagePrices, symbols + QStringList{"EDGE"});

    // The banners are joined so that each refusal can be looked for without depending on which
    // line holds it. Just the beginning common to the refusals is checked.
    const QString shown = banners().join(QLatin1Char('\n'));
    for (const auto &c : cases) {
        EXPECT_TRUE(priceUntouched(QString::fromLatin1(c.symbol))) << c.symbol;
        EXPECT_TRUE(shown.contains(QStringLiteral("the price \"%1\" is").arg(QString::fromLatin1(c.price))))
            << c.symbol;
    }
    EXPECT_EQ(market("EDGE", "priceClose"), "0.0000000001") << "the smallest price the stored text shows";
}
