/*
 * Runs the dividend downloads of Alpha Vantage and MarketStack against a local HTTP service and a
 * temporary database, then compares the stored history, the market data rows, the requests made
 * and the reports posted. A test scripts the service's replies, points the jobs at it with
 * useService, and calls run, which waits until the job has finished; the last test also looks
 * while a request is still held. Reports pile up over the runs of one test, so their counts are
 * taken with earlier runs in mind. Where a frequency is derived, the dividend dates are reckoned
 * from the current day.
 */
#include "JobsFixture.h"

#include "app/TextConv.h"

#include <QDate>

#include <atomic>
#include <thread>

namespace
{

// Reckoned from the machine's date rather than fixed, so a dividend meant to lie inside the last
// 365 days still does whenever the test runs.
QString daysAgo(int days)
{
    return TextConv::sqlDate(QDate::currentDate().addDays(-days));
}

// An Alpha Vantage dividend reply with one record per date, each paying the amount given.
std::string alphavantageReply(const QString &symbol, const QStringList &dates, const QString &amount = "0.50")
{
    QString body = QStringLiteral("{\n    \"symbol\": \"%1\",\n    \"data\": [\n").arg(symbol);
    // The date fills three fields, and a comma follows a record only when another comes: two dates
    // give "}," and then "}". No dates leave an empty data array. The values go in through one arg
    // call, so text inside one of them is not taken for a further placeholder.
    for (int i = 0; i < dates.size(); ++i)
        body += QStringLiteral("        {\n            \"ex_dividend_date\": \"%1\",\n"
                               "            \"declaration_date\": \"None\",\n"
                               "            \"record_date\": \"%1\",\n            \"payment_date\": \"%1\",\n"
                               "            \"amount\": \"%2\"\n        }%3\n")
                    .arg(dates[i], amount, i + 1 < dates.size() ? "," : "");
    return (body + QStringLiteral("    ]\n}\n")).toStdString();
}

} // namespace

class AlphavantageDividends : public JobsFixture
{
};

TEST_F(AlphavantageDividends, StoresTheHistoryCopiesTheNewestAndDerivesTheFrequency)
{
    // Four of the five dates, 10 to 280 days back, fall within 365 days and the one 400 days back
    // does not, which makes the derived frequency Quarterly. The newest must come first because a
    // check below reads recent.first().
    const QStringList recent{daysAgo(10), daysAgo(100), daysAgo(190), daysAgo(280), daysAgo(400)};
    LocalService service([&](const httplib::Request &req) -> LocalService::Reply {
        if (req.get_param_value("symbol") == "IBM")
            return {200, fixture(QStringLiteral("av_dividends_ibm.json")).toStdString()};
        if (req.get_param_value("symbol") == "QTR")
            return {200, alphavantageReply(QStringLiteral("QTR"), recent)};
        return {200, "{}"};
    });
    useService(service);
    addSymbols({"IBM", "QTR"});
    tdb.db.exec(QStringLiteral("UPDATE all_MarketData SET divi_Frequency = 'Monthly' WHERE symbol = 'IBM'"));
    // A row of the same date from another service is replaced; a row of another date stays.
    tdb.db.exec(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate, "
                               "divi_source) VALUES ('IBM', '9', '2024-02-08', 'Marketstack'), "
                               "('IBM', '1.5', '2020-01-01', 'Tiingo')"));
    const QString today = TextConv::todaySql();

    // The key holds a blank, which has to arrive percent-encoded: the request targets below expect
    // K%201.
    run(MarketDataJob::AlphavantageDividends, {"IBM", "QTR"}, QStringLiteral("K 1"));

    // history sorts by ex-dividend date and joins four columns with blanks. The Tiingo row was
    // inserted without a refresh date, so its text ends in a blank. The 2024-02-08 row shows 1.66
    // instead of 9: symbol and date decide which row is replaced, whatever its source.
    EXPECT_EQ(history("IBM"),
              (QStringList{"2020-01-01 1.5 Tiingo ", "2023-08-09 1.66 Alphavantage " + today,
                           "2023-11-09 1.66 Alphavantage " + today, "2024-02-08 1.66 Alphavantage " + today}));
    // A declaration date of None is stored as that text. In SQL a NULL in one of the three columns
    // would turn the whole joined text to NULL, so this one comparison also shows that none of
    // them is NULL.
    EXPECT_EQ(tdb.db.scalarText(QStringLiteral("SELECT divi_declarationDate || '|' || divi_recordDate || '|' || "
                                               "divi_paymentDate FROM common_DividendHistory WHERE divi_symbol = "
                                               "'IBM' AND divi_exDividendDate = '2023-08-09'")),
              "None|2023-08-10|2023-09-09");
    EXPECT_EQ(market("IBM", "divi_Amount"), "1.66");
    EXPECT_EQ(market("IBM", "divi_exDividendDate"), "2024-02-08");
    EXPECT_EQ(market("IBM", "divi_source"), "Alphavantage");
    EXPECT_TRUE(market("IBM", "divi_source_myRefreshDate").startsWith(today + QLatin1Char(' ')));
    EXPECT_EQ(market("IBM", "divi_Frequency"), "Monthly") << "a stored frequency stays";
    EXPECT_EQ(market("QTR", "divi_Frequency"), "Quarterly") << "four dividends in the last 365 days";
    EXPECT_EQ(market("QTR", "divi_exDividendDate"), recent.first());

    EXPECT_EQ(service.targets(), (QStringList{"/query?function=DIVIDENDS&symbol=IBM&apikey=K%201",
                                              "/query?function=DIVIDENDS&symbol=QTR&apikey=K%201"}));
    // The run's closing line stays on the banner; only the Market Data grid reloads, and the client's figures
    // follow the new dividends.
    EXPECT_EQ(banners(), (QStringList{"Loading dividends for IBM", "Loading dividends for QTR",
                                      "The download from Alpha Vantage ended: 8 dividends stored for 2 symbols, none "
                                      "skipped."}));
    EXPECT_EQ(bannerReports().last().kind, Kind::Closing);
    EXPECT_EQ(reportsWith(Reload::MarketData).size(), 1);

    // The reply carries QTR's same five dates again, so a count of five means that rows were
    // replaced and not added.
    run(MarketDataJob::AlphavantageDividends, {"QTR"});
    EXPECT_EQ(history("QTR").size(), 5) << "a second run replaces each row";
}

// A tiny dividend is the stock's current one as the plain decimal text the checks read, as every service
// stores it, not in the form the history's number takes ("1.0e-05").
TEST_F(AlphavantageDividends, ATinyDividendIsStoredAsPlainDecimalText)
{
    LocalService service([&](const httplib::Request &req) -> LocalService::Reply {
        const QString symbol = QString::fromStdString(req.get_param_value("symbol"));
        return {200, alphavantageReply(symbol, {daysAgo(10)}, QStringLiteral("0.00001"))};
    });
    useService(service);
    addSymbols({"TINY"});
    run(MarketDataJob::AlphavantageDividends, {"TINY"});
    EXPECT_EQ(market("TINY", "divi_Amount"), "0.00001");
}

// Three symbols show three outcomes: HALF sends a notice together with a record, HAND an empty
// object, LIMIT a notice alone. A notice does not stop the run: HAND is still loaded after HALF's,
// and the closing line says ended rather than stopped.
TEST_F(AlphavantageDividends, NoticesAndEmptyRepliesKeepWhatIsStored)
{
    LocalService service([](const httplib::Request &req) -> LocalService::Reply {
        const std::string symbol = req.get_param_value("symbol");
        if (symbol == "LIMIT")
            return {200, fixture(QStringLiteral("av_information.json")).toStdString()};
        if (symbol == "HALF") // a record beside the notice
            return {200, "{\"Information\": \"Please slow down\", \"symbol\": \"HALF\", \"data\": [{"
                         "\"ex_dividend_date\": \"2024-01-02\", \"declaration_date\": \"2023-12-01\", "
                         "\"record_date\": \"2024-01-03\", \"payment_date\": \"2024-01-10\", \"amount\": \"0.5\"}]}"};
        return {200, "{}"};
    });
    useService(service);
    addSymbols({"LIMIT", "HAND", "HALF"});
    tdb.db.exec(QStringLiteral("UPDATE all_MarketData SET divi_Amount = '0.33', divi_exDividendDate = '2023-03-03', "
                               "divi_source = 'Manual' WHERE symbol IN ('LIMIT', 'HAND')"));

    run(MarketDataJob::AlphavantageDividends, {"HALF", "HAND", "LIMIT"});

    EXPECT_EQ(history("HALF").size(), 1);
    EXPECT_EQ(market("HALF", "divi_exDividendDate"), "2024-01-02");
    // Without a history row the hand-typed dividend stays.
    EXPECT_EQ(market("HAND", "divi_Amount"), "0.33");
    EXPECT_EQ(market("HAND", "divi_source"), "Manual");
    EXPECT_EQ(market("LIMIT", "divi_source"), "Manual");
    EXPECT_EQ(banners().mid(0, 3),
              (QStringList{"Loading dividends for HALF", "\"HALF\": Please slow down", "Loading dividends for HAND"}));
    // HALF stored its record beside its notice: it counts as stored, and the notice is named as what it stored
    // without.
    EXPECT_TRUE(lastBanner().startsWith(
        QLatin1String("The download from Alpha Vantage ended: 1 dividend stored for 1 symbol, 2 skipped: \"HAND\": "
                      "the reply held no dividend; \"LIMIT\": Thank you for using Alpha Vantage!")))
        << lastBanner().toStdString();
    // The closing line is checked at its two ends because the rest of LIMIT's notice, taken from
    // the fixture, stands between them.
    EXPECT_TRUE(lastBanner().endsWith(QLatin1String("; stored without: \"HALF\": Please slow down.")))
        << lastBanner().toStdString();
}

// Every record the run passes over is counted and named: an amount that is no number, none at all, a
// record without all its values.
TEST_F(AlphavantageDividends, RecordsThatCannotBeStoredAreCountedAndNamed)
{
    // Six records, one of them storable. NaN and None are refused in different words, while the
    // empty text and null share the reason "no dividend", so five refusals give four reasons. The
    // May record lacks its declaration, record and payment dates altogether; the June one has None
    // in those three and is stored, so None counts as a value there.
    LocalService service(LocalService::Reply(
        200, R"({"symbol": "IBM", "data": [)"
             R"({"ex_dividend_date": "2024-01-02", "declaration_date": "None", "record_date": "None", )"
             R"("payment_date": "None", "amount": "NaN"},)"
             R"({"ex_dividend_date": "2024-02-02", "declaration_date": "None", "record_date": "None", )"
             R"("payment_date": "None", "amount": "None"},)"
             R"({"ex_dividend_date": "2024-03-02", "declaration_date": "None", "record_date": "None", )"
             R"("payment_date": "None", "amount": ""},)"
             R"({"ex_dividend_date": "2024-04-02", "declaration_date": "None", "record_date": "None", )"
             R"("payment_date": "None", "amount": null},)"
             R"({"ex_dividend_date": "2024-05-02", "amount": "0.5"},)"
             R"({"ex_dividend_date": "2024-06-03", "declaration_date": "None", "record_date": "None", )"
             R"("payment_date": "None", "amount": "1.67"}]})"));
    useService(service);
    addSymbols({"IBM"});

    run(MarketDataJob::AlphavantageDividends, {"IBM"});

    EXPECT_EQ(history("IBM"), QStringList{"2024-06-03 1.67 Alphavantage " + TextConv::todaySql()});
    // The symbol stored a dividend: its refused records are named once per reason as what it stored without.
    EXPECT_EQ(lastBanner(), "The download from Alpha Vantage ended: 1 dividend stored for 1 symbol, none skipped; "
                            "stored without: \"IBM\": the dividend \"NaN\" is not a finite number; \"IBM\": the "
                            "dividend \"None\" is not a number; \"IBM\": no dividend; \"IBM\": a dividend record "
                            "lacked some of its values.");
}

TEST_F(AlphavantageDividends, AnHttpErrorWithoutANoticeEndsTheRun)
{
    LocalService service(LocalService::Reply(503, "Service Unavailable"));
    useService(service);
    run(MarketDataJob::AlphavantageDividends, {"IBM", "MSFT"}, QStringLiteral("SECRETKEY"));
    // IBM alone was requested: the failed status ends the run instead of moving on to MSFT. The 2
    // not downloaded in the banner are IBM itself and MSFT.
    EXPECT_EQ(service.requestCount(), 1);
    EXPECT_EQ(lastBanner(), "The download from Alpha Vantage stopped at \"IBM\": the service answered with HTTP "
                            "status 503 (Service Unavailable). No dividends stored, none skipped; 2 not downloaded.");
    EXPECT_EQ(reportsWith(Reload::Grids).size(), 1);
    EXPECT_TRUE(reportsWith(Reload::MarketData).isEmpty());
}

class MarketStackDividends : public JobsFixture
{
};

TEST_F(MarketStackDividends, StoresUnderTheRequestedSymbolAndCopiesTheNewest)
{
    // The symbol odd is requested in small letters while its records say ODD. They are not refused
    // as another symbol's, and the row goes under the name asked for. The record that names no
    // symbol draws no complaint either.
    LocalService service([](const httplib::Request &req) -> LocalService::Reply {
        if (req.get_param_value("symbols") == "AAPL")
            return {200, fixture(QStringLiteral("marketstack_dividends_aapl.json")).toStdString()};
        // A record of another symbol; one dividend listed twice, named in the service's capitals and not named.
        if (req.get_param_value("symbols") == "odd")
            return {200, R"({"data":[{"date":"2024-02-09","dividend":0.1,"symbol":"OTHER"},)"
                         R"({"date":"2024-03-08","dividend":0.2,"symbol":"ODD"},{"date":"2024-03-08","dividend":0.2},)"
                         R"({"date":"","dividend":0.3,"symbol":"ODD"},{"date":"2024-03-01","dividend":null}]})"};
        return {200, R"({"pagination":{},"data":[]})"};
    });
    useService(service);
    addSymbols({"AAPL", "odd", "NONE"});
    // A later dividend stored by another job is the newest, whatever its source.
    tdb.db.exec(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate, "
                               "divi_source) VALUES ('AAPL', '0.25', '2024-05-10', 'Tiingo')"));
    const QString today = TextConv::todaySql();

    run(MarketDataJob::MarketStackDividends, {"AAPL", "odd", "NONE"}, QStringLiteral("K"));

    EXPECT_EQ(history("AAPL"),
              (QStringList{"2023-08-11 0.24 Marketstack " + today, "2023-11-10 0.24 Marketstack " + today,
                           "2024-02-09 0.24 Marketstack " + today, "2024-05-10 0.25 Tiingo "}));
    EXPECT_EQ(market("AAPL", "divi_Amount"), "0.25");
    EXPECT_EQ(market("AAPL", "divi_exDividendDate"), "2024-05-10");
    // The amount and date were copied from the Tiingo row, yet the source reads Marketstack: after
    // a run this column names the service of the job that made the copy, not the one that
    // delivered the copied row.
    EXPECT_EQ(market("AAPL", "divi_source"), "Marketstack");
    EXPECT_TRUE(market("AAPL", "divi_source_myRefreshDate").startsWith(today + QLatin1Char(' ')));

    EXPECT_EQ(history("odd"), QStringList{"2024-03-08 0.2 Marketstack " + today});
    EXPECT_EQ(
        TestRows::count(tdb.db, QStringLiteral("common_DividendHistory"), QStringLiteral("divi_symbol = 'OTHER'")), 0);
    EXPECT_EQ(TestRows::count(tdb.db, QStringLiteral("common_DividendHistory"),
                              QStringLiteral("divi_exDividendDate = 'no data' OR divi_amount = 'no data'")),
              0);
    EXPECT_TRUE(marketIsNull("NONE", "divi_Amount"));
    EXPECT_EQ(market("NONE", "divi_Frequency"), "") << "the derivation ran over the job's symbols";

    EXPECT_EQ(service.targets(),
              (QStringList{"/v1/dividends?access_key=K&symbols=AAPL", "/v1/dividends?access_key=K&symbols=odd",
                           "/v1/dividends?access_key=K&symbols=NONE"}));
    // The records without a date or an amount, or of another symbol, are counted and named.
    EXPECT_EQ(banners(),
              (QStringList{"Loading dividends for AAPL", "Loading dividends for odd", "\"odd\": no date",
                           "\"odd\": no dividend", "\"odd\": the reply named \"OTHER\"", "Loading dividends for NONE",
                           "\"NONE\": the reply held no dividend",
                           "The download from MarketStack ended: 4 dividends stored for 2 symbols, 1 skipped: "
                           "\"NONE\": the reply held no dividend; stored without: \"odd\": no date; \"odd\": no "
                           "dividend; \"odd\": the reply named \"OTHER\"."}));
    EXPECT_EQ(reportsWith(Reload::MarketData).size(), 1);

    run(MarketDataJob::MarketStackDividends, {"AAPL"});
    EXPECT_EQ(history("AAPL").size(), 4) << "a second run replaces each row";
}

TEST_F(MarketStackDividends, AnEmptyListMakesNoRequestAndAnErrorStatusEndsTheRun)
{
    LocalService service(LocalService::Reply(401, R"({"error":{"code":"invalid_access_key","message":"No key."}})"));
    useService(service);

    // An empty list is accepted: start succeeds, and the run still posts its closing line and asks
    // for the reload.
    run(MarketDataJob::MarketStackDividends, {});
    EXPECT_EQ(service.requestCount(), 0);
    EXPECT_EQ(banners(), QStringList{"The download from MarketStack ended: no dividends stored, none skipped."});
    EXPECT_EQ(reportsWith(Reload::MarketData).size(), 1);

    // The 401 at the first symbol ends the run before MSFT, and AAPL itself counts among the 2 not
    // downloaded. The words in brackets come from the message field of the reply's error object.
    run(MarketDataJob::MarketStackDividends, {"AAPL", "MSFT"});
    EXPECT_EQ(service.requestCount(), 1);
    EXPECT_EQ(lastBanner(), "The download from MarketStack stopped at \"AAPL\": the service answered with HTTP "
                            "status 401 (No key.). No dividends stored, none skipped; 2 not downloaded.");
}

// A run stopped by the service's usage limit at its third symbol: the frequencies of the symbols it stored are
// derived, as a run asked for them alone would derive them.
TEST_F(MarketStackDividends, ARunThatStopsDerivesTheFrequencyOfWhatItStored)
{
    const QDate today = QDate::currentDate();
    LocalService service([today](const httplib::Request &req) -> LocalService::Reply {
        const std::string symbol = req.get_param_value("symbols");
        if (symbol == "LIMIT")
            return {200, R"({"error":{"code":"usage_limit_reached","message":"Your monthly usage limit has been )"
                         R"(reached."}})"};
        std::string data;
        // The four dates lie 20 to 290 days back, within the 365 days, which makes Quarterly. The
        // first record gets no leading comma because data is still empty.
        for (int days : {20, 110, 200, 290})
            data += std::string(data.empty() ? "" : ",") + R"({"date": ")" +
                    today.addDays(-days).toString(Qt::ISODate).toStdString() + R"(", "dividend": 0.3})";
        return {200, R"({"data": [)" + data + "]}"};
    });
    useService(service);
    addSymbols({"AAPL", "MSFT", "LIMIT", "KO"});

    run(MarketDataJob::MarketStackDividends, {"AAPL", "MSFT", "LIMIT", "KO"});

    EXPECT_TRUE(lastBanner().startsWith(QLatin1String("The download from MarketStack stopped at \"LIMIT\"")))
        << lastBanner().toStdString();
    // The derivation has to run on the stopping path as well; were it tied to a run's normal end,
    // these two would be left without a frequency.
    EXPECT_EQ(market("AAPL", "divi_Frequency"), "Quarterly");
    EXPECT_EQ(market("MSFT", "divi_Frequency"), "Quarterly");
    EXPECT_TRUE(market("KO", "divi_Frequency").isEmpty()) << "not asked for, nothing derived";
}

// A dividend run of either service over ten symbols, its eighth request held: at that moment (what a kill -9 would
// leave) and after the window's close stops the run, every symbol whose history was stored has the frequency the
// unstopped run derives, and no other symbol has one.
class DividendRunEnds : public JobsFixture
{
};

TEST_F(DividendRunEnds, EveryWayARunEndsLeavesTheStoredSymbolsFrequencies)
{
    const QDate today = QDate::currentDate();
    const QStringList symbols = {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9"};
    addSymbols(symbols);
    // Folds a symbol's state into one text, such as S0=Semi-Annual or S7=no history, so that one
    // comparison covers the ten symbols.
    const auto frequencies = [&] {
        QStringList out;
        for (const QString &s : symbols)
            out << s + QLatin1Char('=') +
                       (history(s).isEmpty() ? QStringLiteral("no history") : market(s, "divi_Frequency"));
        return out;
    };
    for (const MarketDataJob job : {MarketDataJob::AlphavantageDividends, MarketDataJob::MarketStackDividends}) {
        for (const bool unstopped : {true, false}) {
            SCOPED_TRACE(std::string(job == MarketDataJob::AlphavantageDividends ? "Alpha Vantage" : "MarketStack") +
                         (unstopped ? ", run to its end" : ", closed at the eighth request"));
            // The four rounds share one database. History left by an earlier round would hide a
            // symbol that was not stored this time, and a frequency left over could pass for a
            // newly derived one.
            tdb.db.exec(QStringLiteral("DELETE FROM common_DividendHistory"));
            tdb.db.exec(QStringLiteral("UPDATE all_MarketData SET divi_Frequency = NULL"));
            // The handler changes or reads these while the test waits on them, hence atomic. They
            // are declared before the service, whose handler refers to them, so they are destroyed
            // after it.
            std::atomic<int> requests{0};
            std::atomic<bool> held{!unstopped};
            LocalService service([&](const httplib::Request &req) -> LocalService::Reply {
                // The count goes up before the wait, so the test can see the eighth request while
                // it is unanswered. Only that request waits, looking at held every 5 ms; in the
                // uninterrupted round held is false and it passes straight on.
                if (++requests == 8)
                    while (held)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                const std::string symbol =
                    req.has_param("symbol") ? req.get_param_value("symbol") : req.get_param_value("symbols");
                // Two dividends within the year: "Semi-Annual".
                const QStringList dates = {TextConv::sqlDate(today.addDays(-30)),
                                           TextConv::sqlDate(today.addDays(-200))};
                if (req.path == "/query")
                    return {200, alphavantageReply(QString::fromStdString(symbol), dates)};
                return {200, R"({"data": [{"date": ")" + dates[0].toStdString() + R"(", "dividend": 0.3}, {"date": ")" +
                                 dates[1].toStdString() + R"(", "dividend": 0.3}]})"};
            });
            useService(service);
            QStringList expected;
            if (unstopped) {
                run(job, symbols);
                for (const QString &s : symbols)
                    expected << s + QStringLiteral("=Semi-Annual");
                EXPECT_EQ(frequencies(), expected);
                continue;
            }
            // start is called directly because run would wait for an end that cannot come while
            // the eighth reply is held. The number of finished jobs is not zero here, as the
            // uninterrupted rounds have added to it.
            const qsizetype before = finished.size();
            ASSERT_TRUE(jobs.start(job, symbols, QStringLiteral("KEY123")));
            ASSERT_TRUE(QTest::qWaitFor([&] { return requests.load() >= 8; }, 30000));
            // Symbols are requested one after another, so at the eighth request S0 to S6 are
            // stored, S7 is the one being held, and S8 and S9 have not been asked for.
            for (int i = 0; i < symbols.size(); ++i)
                expected << symbols[i] + (i < 7 ? QStringLiteral("=Semi-Annual") : QStringLiteral("=no history"));
            // Killed now: the database holds what was committed.
            EXPECT_EQ(frequencies(), expected);
            // The window's close stops the run.
            std::thread release([&] {
                // This thread frees the handler while the test's own thread is busy in stopAll.
                // The 100 ms give the stop time to come first, so that it meets a run still
                // waiting for its reply.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                held = false;
            });
            jobs.stopAll();
            // The thread refers to held, and destroying a std::thread that was not joined would
            // terminate the program.
            release.join();
            EXPECT_EQ(frequencies(), expected);
            EXPECT_EQ(finished.size(), before) << "a run the close stopped says nothing more";
        }
    }
}
