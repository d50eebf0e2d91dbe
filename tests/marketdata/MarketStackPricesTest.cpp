/*
 * Follows a MarketStack price run from its requests to its rows: a local service answers in the
 * shape of the real one, and the tests compare the targets it received, the banner lines, the
 * market data rows and the dividend history. The handler picks its reply by the names of the
 * symbols, so a test asks for an error, a missing record or a dividend simply by listing such a
 * symbol. This download updates rows that exist and adds none, which is why the tests add their
 * symbols before they expect a stored price. The banners gather over several runs, so a test that
 * compares the whole list after an earlier run clears the updates first.
 */
#include "JobsFixture.h"

#include "app/TextConv.h"

namespace
{

// One record per requested symbol, in the service's shape; "D..." symbols pay 0.24; "ERR..." gets the
// error reply, and a symbol in small letters gets the record of its capital form.
std::string record(const std::string &symbol, const std::string &dividend)
{
    // The dividend is pasted in as a bare JSON number, so the caller must pass number text. close
    // and adj_close differ on purpose: the tests expect 10.50, so it is the unadjusted price that
    // is stored. The time after the date is there to be cut off, leaving 2024-01-05.
    return R"({"open":10.0,"high":11.0,"low":9.5,"close":10.5,"volume":1000.0,"adj_high":11.0,"adj_low":9.5,)"
           R"("adj_close":10.25,"adj_open":10.0,"adj_volume":1000.0,"split_factor":1.0,"dividend":)" +
           dividend + R"(,"symbol":")" + symbol + R"(","exchange":"XNAS","date":"2024-01-05T00:00:00+0000"})";
}

LocalService::Reply marketstack(const httplib::Request &req)
{
    const QStringList symbols = QString::fromStdString(req.get_param_value("symbols")).split(QLatin1Char(','));
    std::string data;
    for (const QString &s : symbols) {
        // One such symbol turns the whole reply into an error and drops the records gathered
        // before it, as a request has a single status.
        if (s.startsWith(QLatin1String("ERR")))
            return {429, fixture(QStringLiteral("marketstack_error.json")).toStdString()};
        // Left out of a reply that otherwise succeeds, which is how a symbol without an answer
        // looks to the job.
        if (s == QLatin1String("GONE"))
            continue;
        // The comma goes before a record and not after it, so a symbol left out at either end
        // cannot leave a stray comma that breaks the JSON.
        if (!data.empty())
            data += ",";
        // The test for "D" looks at the spelling that was asked for, while the record carries the
        // capital form.
        data += record(s.toUpper().toStdString(), s.startsWith(QLatin1Char('D')) ? "0.24" : "0.0");
    }
    return {200, R"({"pagination":{"limit":100,"offset":0,"count":1,"total":1},"data":[)" + data + "]}"};
}

QStringList numbered(const QString &prefix, int n)
{
    QStringList s;
    // Three digits with leading zeros, so 7 with the prefix "S" becomes "S007".
    for (int i = 0; i < n; ++i)
        s << prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    return s;
}

// The symbols= value of each request, split.
QList<QStringList> batches(const LocalService &service)
{
    QList<QStringList> out;
    for (const QString &t : service.targets()) {
        // Takes everything after the marker, which works because symbols is the last parameter of
        // the target. The target is split as it was sent, so the commas must not be
        // percent-encoded.
        const QString symbols = t.section(QStringLiteral("&symbols="), 1);
        out << symbols.split(QLatin1Char(','));
    }
    return out;
}

} // namespace

class MarketStackPrices : public JobsFixture
{
};

TEST_F(MarketStackPrices, SendsTheSymbolsInBatchesOfAHundred)
{
    LocalService service(marketstack);
    useService(service);
    const QStringList symbols = numbered(QStringLiteral("S"), 250);
    addSymbols(symbols);

    // The "&" in the key would end the access_key parameter if it were sent as it is; the target
    // checked below holds it as %26.
    run(MarketDataJob::MarketStackPrices, symbols, QStringLiteral("k&y"));

    const QList<QStringList> sent = batches(service);
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0], symbols.mid(0, 100));
    EXPECT_EQ(sent[1], symbols.mid(100, 100));
    EXPECT_EQ(sent[2], symbols.mid(200));
    EXPECT_TRUE(service.targets()[0].startsWith(QLatin1String("/v1/eod/latest?access_key=k%26y&symbols=S000,S001,")));

    const QStringList shown = banners();
    // A request for a full hundred is announced with two dots and one for fewer with three; the
    // texts are compared exactly, so the difference matters.
    EXPECT_EQ(shown.count(QStringLiteral("Downloading 100 prices..")), 2);
    EXPECT_EQ(shown.count(QStringLiteral("Downloading 50 prices...")), 1);
    EXPECT_EQ(shown.first(), "Downloading 100 prices..");
    EXPECT_EQ(shown.at(1), "Updating price for S000");
    // The positions follow from one heading per batch: heading 0, symbols 1 to 100, heading 101,
    // symbols 102 to 201, heading 202, symbols 203 to 252, and the closing line at 253, 254 lines
    // in total.
    EXPECT_EQ(shown.at(101), "Downloading 100 prices..");
    EXPECT_EQ(shown.at(202), "Downloading 50 prices...");
    EXPECT_EQ(shown.last(), "The download from MarketStack ended: 250 prices stored, none skipped.");
    EXPECT_EQ(shown.size(), 3 + 250 + 1);

    // One symbol out of each of the three batches.
    for (const QString &s : {QStringLiteral("S000"), QStringLiteral("S149"), QStringLiteral("S249")}) {
        EXPECT_EQ(market(s, "priceClose"), "10.50");
        EXPECT_EQ(market(s, "priceDate"), "2024-01-05");
        EXPECT_EQ(market(s, "priceSource"), "Marketstack");
    }
    EXPECT_EQ(tdb.db.scalarNumber(QStringLiteral("SELECT count(DISTINCT priceMyRefreshDate) FROM all_MarketData")), 1)
        << "one refresh stamp for the whole run";
}

TEST_F(MarketStackPrices, ExactlyAHundredSymbolsMakeOneRequestAndOneMakesTheFinalOne)
{
    LocalService service(marketstack);
    useService(service);
    // A hundred symbols must not lead to a second, empty request. No rows were added for them, as
    // only the request and its heading matter here.
    run(MarketDataJob::MarketStackPrices, numbered(QStringLiteral("S"), 100));
    EXPECT_EQ(service.requestCount(), 1);
    EXPECT_EQ(banners().first(), "Downloading 100 prices..");

    // The banners of the second run are compared as a whole, so those of the first have to go. The
    // service's own count is not reset and therefore reaches 2.
    updates.clear();
    addSymbols({"ONE"});
    run(MarketDataJob::MarketStackPrices, {"ONE"});
    EXPECT_EQ(service.requestCount(), 2);
    EXPECT_EQ(banners(), (QStringList{"Downloading 1 prices...", "Updating price for ONE",
                                      "The download from MarketStack ended: 1 price stored, none skipped."}));
}

TEST_F(MarketStackPrices, DividendsAreStoredAndAnnouncedOnlyInTheFinalRequest)
{
    LocalService service(marketstack);
    useService(service);
    // 99 plain symbols and DFULL fill the first batch, which leaves DLAST alone in the second.
    QStringList symbols = numbered(QStringLiteral("S"), 99);
    symbols << "DFULL"
            << "DLAST";
    addSymbols(symbols);
    // Taken before the run as a lower bound for the refresh stamp. The two are compared as text,
    // which relies on a form that sorts by time.
    const QString before = TextConv::nowSql();

    run(MarketDataJob::MarketStackPrices, symbols);

    const QStringList shown = banners();
    // Heading 0 and 99 plain symbols put DFULL at 100. The next heading follows directly at 101,
    // so the dividend of DFULL was stored without a line of its own.
    EXPECT_EQ(shown.at(100), "Updating price for DFULL");
    EXPECT_EQ(shown.at(101), "Downloading 1 prices...");
    EXPECT_EQ(shown.mid(102), (QStringList{"Updating price for DLAST", "Dividend uppate for DLAST",
                                           "The download from MarketStack ended: 101 prices stored, none skipped."}));

    for (const QString &s : {QStringLiteral("DFULL"), QStringLiteral("DLAST")}) {
        EXPECT_EQ(market(s, "divi_Amount"), "0.24");
        EXPECT_EQ(market(s, "divi_exDividendDate"), "2024-01-05");
        EXPECT_EQ(market(s, "divi_source"), "Marketstack");
        EXPECT_GE(market(s, "divi_source_myRefreshDate"), before);
        // Price and dividend of one record share the stamp of the run.
        EXPECT_EQ(market(s, "divi_source_myRefreshDate"), market(s, "priceMyRefreshDate"));
        ASSERT_EQ(history(s).size(), 1);
        EXPECT_TRUE(history(s).first().startsWith(QLatin1String("2024-01-05 0.24 Marketstack ")));
    }
    // A dividend of 0.0 means none was paid: the column stays null and does not become 0.
    EXPECT_TRUE(marketIsNull("S000", "divi_Amount"));

    run(MarketDataJob::MarketStackPrices, {"DLAST"});
    EXPECT_EQ(history("DLAST").size(), 1) << "a second run replaces the row";
}

TEST_F(MarketStackPrices, RecordsNameTheirRow)
{
    LocalService service(marketstack);
    useService(service);
    addSymbols({"lower", "LOWER", "GONE"});

    // "lower" is answered as LOWER, the service's spelling of it: its price is lower's, and the row LOWER, not asked
    // for, keeps its own; GONE is not in the reply; DNEW has no row.
    run(MarketDataJob::MarketStackPrices, {"lower", "GONE", "DNEW"});

    EXPECT_EQ(market("lower", "priceClose"), "10.50");
    EXPECT_TRUE(priceUntouched("LOWER"));
    EXPECT_TRUE(priceUntouched("GONE"));
    EXPECT_EQ(TestRows::count(tdb.db, QStringLiteral("all_MarketData")), 3) << "no row is added";
    // DNEW begins with "D", so its record carries a dividend. The history does not depend on a
    // market data row, unlike the price.
    EXPECT_EQ(history("DNEW").size(), 1) << "a dividend of a symbol without a row still reaches the history";
    // A price with no row to take it, and a symbol the reply does not answer, are named.
    EXPECT_EQ(lastBanner(), "The download from MarketStack ended: 1 price stored, 2 skipped: \"DNEW\": no market "
                            "data row has the symbol; \"GONE\": the reply held no price.");
}

// A batch the reply does not answer is named once, each symbol counted.
TEST_F(MarketStackPrices, ABatchTheReplyDoesNotAnswerIsCountedAndNamedOnce)
{
    // The first reply is well formed but its data list is empty; the second is valid JSON without
    // a data list. The two lead to different reasons, though neither is an HTTP error.
    const struct {
        const char *body;
        const char *reason;
    } cases[] = {
        {R"({"pagination":{"limit":100,"offset":0,"count":0,"total":0},"data":[]})", "the reply held no price"},
        {R"({"message":"busy"})", "the reply was not the expected JSON"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        LocalService service(LocalService::Reply(200, c.body));
        useService(service);
        addSymbols({"AAPL", "MSFT"});
        // Each case compares its complete banner list, so the lines of the case before must be
        // gone.
        updates.clear();

        run(MarketDataJob::MarketStackPrices, {"AAPL", "MSFT"});

        // The reason shows up twice, on a line of its own when the batch is handled and again in
        // the closing line, which counts both symbols.
        EXPECT_EQ(banners(),
                  (QStringList{"Downloading 2 prices...", QStringLiteral("\"AAPL\", \"MSFT\": %1").arg(c.reason),
                               QStringLiteral("The download from MarketStack ended: no prices stored, 2 "
                                              "skipped: \"AAPL\", \"MSFT\": %1.")
                                   .arg(c.reason)}));
        EXPECT_TRUE(priceUntouched("AAPL"));
        // Empties the table so that the next case adds its two symbols anew.
        tdb.db.exec(QStringLiteral("DELETE FROM all_MarketData"));
    }
}

TEST_F(MarketStackPrices, AnErrorReplyStopsTheRunAndStaysOnTheBanner)
{
    LocalService service(marketstack);
    useService(service);
    QStringList symbols = numbered(QStringLiteral("S"), 100);
    // The groups match the batches: 100 that succeed, 100 that fail and 50 that are not reached.
    symbols << numbered(QStringLiteral("ERR"), 100) << numbered(QStringLiteral("T"), 50);
    addSymbols(symbols);

    run(MarketDataJob::MarketStackPrices, symbols, QStringLiteral("SECRETKEY"));

    EXPECT_EQ(service.requestCount(), 2) << "the batches after the error are not sent";
    EXPECT_EQ(market("S050", "priceClose"), "10.50");
    EXPECT_TRUE(priceUntouched("T000"));
    const MarketDataReport last = bannerReports().last();
    // The 150 not downloaded are the 100 of the failed batch and the 50 behind it. The text is
    // compared whole, so the key passed to the run cannot appear in it unnoticed.
    EXPECT_EQ(last.text, "The download from MarketStack stopped at \"ERR000\" and 99 more: the service answered "
                         "with HTTP status 429 (Your monthly usage limit has been reached. Please upgrade your "
                         "Subscription Plan.). 100 prices stored, none skipped; 150 not downloaded.");
    EXPECT_EQ(last.kind, Kind::Closing);
    // The prices of the first batch reach the grids and the calculations.
    EXPECT_EQ(reportsWith(Reload::Grids).size(), 1);
}

TEST_F(MarketStackPrices, OtherFailuresNameTheBatch)
{
    // The body is not JSON, so it is shown as it came, in brackets after the status.
    LocalService service(LocalService::Reply(500, "oops"));
    useService(service);
    run(MarketDataJob::MarketStackPrices, {"AAA", "BBB", "CCC"});
    EXPECT_EQ(lastBanner(), "The download from MarketStack stopped at \"AAA\" and 2 more: the service answered "
                            "with HTTP status 500 (oops). No prices stored, none skipped; 3 not downloaded.");

    // An error object is read by its code at any status: one about the symbols skips the batch with the
    // service's words, any other ends the run with them.
    LocalService symbolError(LocalService::Reply(422, R"({"error":{"code":"no_valid_symbols_provided","message":)"
                                                      R"("At least one valid symbol must be provided"}})"));
    useService(symbolError);
    run(MarketDataJob::MarketStackPrices, {"AAA"});
    EXPECT_EQ(lastBanner(), "The download from MarketStack ended: no prices stored, 1 skipped: \"AAA\": At least one "
                            "valid symbol must be provided.");
    // The status is 422 as before and only the code differs, so the status alone cannot decide the
    // outcome. Here the run "stopped" and the symbol counts as not downloaded; with the code about
    // symbols the run "ended" and the symbol counted as skipped.
    LocalService refusing(LocalService::Reply(422, R"({"error":{"code":"invalid_api_function","message":"This API )"
                                                   R"(Function does not exist."}})"));
    useService(refusing);
    run(MarketDataJob::MarketStackPrices, {"AAA"});
    EXPECT_EQ(lastBanner(), "The download from MarketStack stopped at \"AAA\": the service answered with HTTP status "
                            "422 (This API Function does not exist.). No prices stored, none skipped; 1 not "
                            "downloaded.");

    LocalService empty(LocalService::Reply(200, ""));
    useService(empty);
    // Drops the banners of the three runs above, since the whole list is compared next.
    updates.clear();
    addSymbols({"AAA"});
    run(MarketDataJob::MarketStackPrices, {"AAA"});
    // A reply that is not JSON stores nothing and says so, never ending as a success.
    EXPECT_EQ(banners(), (QStringList{"Downloading 1 prices...", "\"AAA\": the reply was not the expected JSON",
                                      "The download from MarketStack ended: no prices stored, 1 skipped: \"AAA\": the "
                                      "reply was not the expected JSON."}));
    EXPECT_TRUE(priceUntouched("AAA"));
}
