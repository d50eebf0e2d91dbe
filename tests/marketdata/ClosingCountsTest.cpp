// Every run's closing line accounts for every symbol asked for: those that stored something, those skipped and,
// when the run stopped, those it did not get to add up to the symbols of the run. One table over the three
// services and both kinds of run, against replies in the services' own forms, their error replies among them.
#include "marketdata/MarketDataJobs.h"
#include "support/LocalService.h"

#include "JobsFixture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <optional>
#include <thread>

namespace
{

// "HOLD" keeps its request waiting until the test has pressed Clear.
std::atomic<bool> holding{false};
// Both flags are shared between the thread that answers requests and the test's own, hence atomic.
// The handler sets holding and waits; the test sees it, clears the list and sets released.
std::atomic<bool> released{false};

// MarketStack's refusal for a spent allowance, sent here with HTTP status 200, so the run has to
// recognise it by the error in the body.
const std::string kUsageLimit = R"({"error":{"code":"usage_limit_reached","message":"Your monthly usage limit has )"
                                R"(been reached. Please upgrade your Subscription Plan."}})";

// The words a service's error about one symbol may hold without refusing anything: each names a symbol W0, W1, ...
const char *const kRefusalWords[] = {"apikey",     "api key",       "api_key",    "access key",
                                     "access_key", "token",         "allocation", "usage limit",
                                     "rate limit", "request limit", "premium",    "subscription"};
// Tiingo's documented refusals in "detail", T0, T1, ...; MarketStack's documented refusal codes, C0, C1, ...
const char *const kTiingoRefusals[] = {"Invalid token.", "Please supply a token",
                                       "Authentication credentials were not provided.",
                                       "Error: You have run over your hourly request allocation. Please upgrade at "
                                       "https://api.tiingo.com/pricing to have your limits increased.",
                                       "Error: You have run over your daily request allocation."};
const char *const kMarketStackRefusals[] = {
    "invalid_access_key",         "missing_access_key",   "inactive_user",       "https_access_restricted",
    "function_access_restricted", "invalid_api_function", "usage_limit_reached", "rate_limit_reached"};

// The number after the letter of a symbol such as "W3", or -1.
int numbered(const std::string &symbol, char letter)
{
    // "W3" with 'W' gives 3; "W", "WX" and "OK1" give -1. Callers use the result as an index into
    // the tables above, so a test may ask only for numbers below the size of the table.
    if (symbol.size() < 2 || symbol[0] != letter || symbol.find_first_not_of("0123456789", 1) != std::string::npos)
        return -1;
    // At least one digit is certain here, so stoi has something to read.
    return std::stoi(symbol.substr(1));
}

// What a service sends for ASKS (a reply naming OK1, another symbol asked), NOTASKED (naming ZZZ, which has a row but
// is not asked for) and DUP (two records for one symbol), in each service's form; nothing for other symbols.
std::optional<LocalService::Reply> misnamed(const httplib::Request &req, const std::string &symbol)
{
    // rfind with position 0 looks at the start of the path alone, which makes it a test for a
    // prefix.
    const bool tiingo = req.path.rfind("/tiingo/daily/", 0) == 0;
    const std::string other = symbol == "ASKS" ? "OK1" : "ZZZ";
    // With nothing returned, services() goes on to its own replies for the symbol.
    if (symbol != "ASKS" && symbol != "NOTASKED" && symbol != "DUP")
        return std::nullopt;
    // Alpha Vantage serves prices and dividends under the same path; the "function" parameter
    // tells them apart.
    if (req.path == "/query" && req.get_param_value("function") == "GLOBAL_QUOTE") {
        // The two price fields differ in one space, "05. price" and "05.price", so they are
        // different names to a JSON parser. The download is expected to treat them as one field
        // given twice, and to store neither 12.50 nor 13.00.
        if (symbol == "DUP")
            return LocalService::Reply{200, R"({"Global Quote": {"01. symbol": "DUP", "05. price": "12.50", )"
                                            R"("05.price": "13.00", "07. latest trading day": "2026-12-15"}})"};
        return LocalService::Reply{200, R"({"Global Quote": {"01. symbol": ")" + other +
                                            R"(", "05. price": "55.00", "07. latest trading day": "2026-12-15"}})"};
    }
    if (req.path == "/query") {
        // %1 and %2 are filled in by QString::arg below with the date and the amount.
        const std::string record = R"({"ex_dividend_date": "%1", "declaration_date": "None", "record_date": "None", )"
                                   R"("payment_date": "None", "amount": "%2"})";
        const auto rec = [&](const char *date, const char *amount) {
            return QString::fromStdString(record).arg(date, amount).toStdString();
        };
        // The disputed date 2026-11-02 is to be left out and 2026-08-03 stored, so DUP still
        // counts as a symbol that stored something.
        if (symbol == "DUP") // one date twice with two amounts, beside a date of its own
            return LocalService::Reply{200, R"({"symbol": "DUP", "data": [)" + rec("2026-11-02", "0.25") + "," +
                                                rec("2026-11-02", "0.30") + "," + rec("2026-08-03", "0.25") + "]}"};
        return LocalService::Reply{200,
                                   R"({"symbol": ")" + other + R"(", "data": [)" + rec("2026-05-04", "9.99") + "]}"};
    }
    if (tiingo) {
        // The newest day comes first here and last in the MarketStack batch below. Both expect
        // 12.50, so the day must be chosen by its date and not by its place in the reply.
        if (symbol == "DUP") // two days, the newest first
            return LocalService::Reply{200, R"([{"date": "2026-12-15T00:00:00.000Z", "close": 12.5}, )"
                                            R"({"date": "2026-12-14T00:00:00.000Z", "close": 11}])"};
        return LocalService::Reply{200, R"([{"ticker": ")" + other +
                                            R"(", "date": "2026-12-15T00:00:00.000Z", "close": 55}])"};
    }
    if (req.path == "/v1/dividends") {
        // The pair for 2026-11-02 agrees and is to be stored once; the pair for 2026-05-04 gives
        // 0.2 and 0.3 and is to be left out, with the date named in the closing line.
        if (symbol == "DUP") // one dividend listed twice, and a date listed with two amounts
            return LocalService::Reply{200, R"({"data": [{"date": "2026-11-02", "dividend": 0.25, "symbol": "DUP"}, )"
                                            R"({"date": "2026-11-02", "dividend": 0.25, "symbol": "DUP"}, )"
                                            R"({"date": "2026-05-04", "dividend": 0.2, "symbol": "DUP"}, )"
                                            R"({"date": "2026-05-04", "dividend": 0.3, "symbol": "DUP"}]})"};
        return LocalService::Reply{200, R"({"data": [{"date": "2026-05-04", "dividend": 9.99, "symbol": ")" + other +
                                            R"("}]})"};
    }
    // MarketStack's price request ends here. It carries several symbols at once, so its records
    // are added to the batch by misnamedRecords().
    return std::nullopt;
}

// A MarketStack batch's records for ASKS, NOTASKED and DUP, as above.
std::string misnamedRecords(const std::string &batch)
{
    // The price is passed as text and goes into the JSON without quotes, as a number.
    const auto record = [](const char *symbol, const char *close, const char *date) {
        return std::string(R"({"close": )") + close + R"(, "dividend": 0.0, "symbol": ")" + symbol + R"(", "date": ")" +
               date + R"(T00:00:00+0000"})";
    };
    std::string data;
    // Puts a comma before each record but the first, so the result can stand inside a JSON array
    // as it is.
    const auto add = [&](const std::string &r) { data += (data.empty() ? "" : ",") + r; };
    // A search within the joined list is enough, because "NOTASKED" does not contain "ASKS". The
    // record added names OK1 with 55 for the day on which OK1's own record says 12.5. The batch
    // then holds two prices for OK1, and OK1 is the one skipped for it.
    if (batch.find("ASKS") != std::string::npos)
        add(record("OK1", "55", "2026-12-15"));
    if (batch.find("NOTASKED") != std::string::npos)
        add(record("ZZZ", "55", "2026-12-15"));
    // Two different days, the older first: 12.5 of 2026-12-15 is the price to store.
    if (batch.find("DUP") != std::string::npos) {
        add(record("DUP", "11", "2026-12-14"));
        add(record("DUP", "12.5", "2026-12-15"));
    }
    return data;
}

// The three services in one: OK1 and OK2 are known, BAD is not, the other symbols give the reply their name says.
LocalService::Reply services(const httplib::Request &req)
{
    const std::string tiingo = "/tiingo/daily/";
    // For Tiingo the symbol is part of the path: the prefix has 14 characters, so in
    // "/tiingo/daily/OK1/..." the next slash is at 17 and 17 - 14 = 3 characters are taken.
    // Without another slash the rest of the path is taken. The other services send "symbol" for
    // one symbol, or "symbols", which may hold a whole batch.
    const std::string symbol = req.path.rfind(tiingo, 0) == 0
                                   ? req.path.substr(tiingo.size(), req.path.find('/', tiingo.size()) - tiingo.size())
                               : req.has_param("symbol") ? req.get_param_value("symbol")
                                                         : req.get_param_value("symbols");
    // Searched for and not compared, since in a MarketStack batch "HOLD" is one name among many.
    // This check comes before the replies, so that the request is already waiting when the test
    // sees the flag; once released, it is answered like that of a known symbol.
    if (symbol.find("HOLD") != std::string::npos) {
        holding = true;
        while (!released)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One "STALL" in a batch leaves the whole batch without an answer, until the time-out of the
    // run ends the wait.
    if (symbol.find("STALL") != std::string::npos)
        return LocalService::Reply::hanging();
    if (const std::optional<LocalService::Reply> reply = misnamed(req, symbol))
        return *reply;
    // An exact comparison, which fits requests for one symbol. The MarketStack batch further down
    // does its own search for the known names.
    const bool known = symbol == "OK1" || symbol == "OK2" || symbol == "HOLD";
    // An error about the symbol holding a refusal word, in each service's own form.
    if (const int w = numbered(symbol, 'W'); w >= 0) {
        const std::string word = kRefusalWords[w];
        if (req.path == "/query")
            return {200, R"({"Error Message": "Invalid API call. The symbol )" + symbol + " is no " + word +
                             R"( symbol. Please retry or visit the documentation."})"};
        if (req.path.rfind("/tiingo/daily/", 0) == 0)
            return {404, R"({"detail": "Error: Ticker ')" + symbol + "' not found for this " + word + R"("})"};
        return {422, R"({"error": {"code": "no_valid_symbols_provided", "message": "The symbol )" + symbol +
                         " has no " + word + R"(."}})"};
    }
    // These refusals come with status 200, as do the MarketStack ones below, so the status gives
    // no hint and the run has to judge by the body.
    if (const int t = numbered(symbol, 'T'); t >= 0)
        return {200, std::string(R"({"detail": ")") + kTiingoRefusals[t] + R"("})"};
    if (const int c = numbered(symbol, 'C'); c >= 0)
        return {200,
                std::string(R"({"error": {"code": ")") + kMarketStackRefusals[c] + R"(", "message": "Refused."}})"};
    // This and the page of markup below are sent whatever the service, since no path has been
    // looked at yet.
    if (symbol == "RATE")
        return {429, R"({"Information": "Please slow down."})"};
    if (symbol == "HTML")
        return {503, "<html><body><h1>503 Service Unavailable</h1></body></html>"};
    if (req.path == "/query" && req.get_param_value("function") == "GLOBAL_QUOTE") {
        if (symbol == "NOKEY")
            return {200, R"({"Error Message": "the parameter apikey is invalid or missing."})"};
        // Alpha Vantage's answer to a symbol it does not know.
        if (symbol.rfind("UNK", 0) == 0)
            return {200, R"({"Error Message": "Invalid API call. Please retry or visit the documentation )"
                         R"((https://www.alphavantage.co/documentation/) for GLOBAL_QUOTE."})"};
        // "BAD" ends here: a well-formed reply with an empty quote, where the "UNK" symbols above
        // get an error text. Both are expected to skip the symbol, with different reasons in the
        // closing line.
        if (!known)
            return {200, R"({"Global Quote": {}})"};
        return {200, R"({"Global Quote": {"01. symbol": ")" + symbol +
                         R"(", "05. price": "12.50", "07. latest trading day": "2026-12-15"}})"};
    }
    if (req.path == "/query") {
        if (!known)
            return {200, R"({"symbol": ")" + symbol + R"(", "data": []})"};
        // Two dividends, the older one of 0.0. The first is to be stored and the second refused,
        // so the symbol counts as stored and the closing line mentions it under "stored without".
        return {200, R"({"symbol": ")" + symbol +
                         R"(", "data": [{"ex_dividend_date": "2026-11-02", "declaration_date": "None", )"
                         R"("record_date": "None", "payment_date": "None", "amount": "0.25"}, {"ex_dividend_date": )"
                         R"("2026-08-03", "declaration_date": "None", "record_date": "None", "payment_date": "None", )"
                         R"("amount": "0.0"}]})"};
    }
    if (req.path.rfind("/tiingo/daily/", 0) == 0) {
        // Tiingo refuses a token and its hourly allocation at HTTP 200.
        if (symbol == "TOKEN")
            return {200, R"({"detail": "Invalid token."})"};
        if (symbol == "NOTOKEN")
            return {200, R"({"detail": "Please supply a token"})"};
        if (symbol == "HOURLY")
            return {200, R"({"detail": "Error: You have run over your hourly request allocation. Please upgrade )"
                         R"(at https://api.tiingo.com/pricing to have your limits increased."})"};
        if (!known)
            return {404, R"({"detail": "Error: Ticker not found"})"};
        // The negative dividend beside the price must not keep the price from being stored: the
        // Tiingo cases count OK1 and OK2 as stored.
        return {200, R"([{"date": "2026-12-15T00:00:00.000Z", "close": 12.5, "divCash": -0.5}])"};
    }
    if (req.path == "/v1/eod/latest") {
        // One "LIMIT" refuses the whole batch, so OK1, asked in the same request, gets no price
        // either.
        if (symbol.find("LIMIT") != std::string::npos)
            return {200, kUsageLimit};
        std::string data;
        // The known names found in the batch get a record, in this order and not in that of the
        // request. Other symbols are left out without an error, as "BAD" is, and the run has to
        // notice their absence. With none known the array is empty.
        for (const char *s : {"OK1", "OK2", "HOLD"})
            if (symbol.find(s) != std::string::npos)
                data += std::string(data.empty() ? "" : ",") + R"({"close": 12.5, "dividend": 0.0, "symbol": ")" + s +
                        R"(", "date": "2026-12-15T00:00:00+0000"})";
        // The misnamed records come after the proper ones, so OK1's price of 12.5 stands before
        // the 55 that disputes it.
        const std::string more = misnamedRecords(symbol);
        if (!more.empty())
            data += (data.empty() ? "" : ",") + more;
        return {200, R"({"data": [)" + data + "]}"};
    }
    if (req.path == "/v1/dividends") {
        // Compared whole, unlike in the batch above, because dividends are requested symbol by
        // symbol.
        if (symbol == "LIMIT")
            return {200, kUsageLimit};
        // This error and the next have status 422 but concern the symbol alone. They must skip it,
        // where the refusal codes at status 200 end the run.
        if (symbol == "SYMERR")
            return {422, R"({"error": {"code": "no_valid_symbols_provided", "message": "At least one valid )"
                         R"(symbol must be provided."}})"};
        if (symbol == "INVALID")
            return {422, R"({"error": {"code": "validation_error", "message": "Request failed with validation )"
                         R"(error"}})"};
        if (!known)
            return {200, R"({"data": []})"};
        return {200, R"({"data": [{"date": "2026-11-02", "dividend": 0.25, "symbol": ")" + symbol + R"("}]})"};
    }
    return {404, "{}"};
}

// The three groups that the symbols of a run fall into. The tables below fill it in this order, so
// {2, 1, 0} means 2 stored, 1 skipped and none left.
struct Counts {
    int stored = 0; // symbols that stored something
    int skipped = 0;
    int notDownloaded = 0;
};

// The counts of a closing line, as the user reads them.
Counts countsOf(const QString &line)
{
    Counts c;
    // The closing line writes a count of 0 as "No" or "no" before "prices"; toInt() would also
    // give 0 for them, but this says it outright.
    const auto number = [](const QString &word) { return word == "no" || word == "No" ? 0 : word.toInt(); };
    // The group for "for N symbols" is optional: "2 dividends stored for 2 symbols" has it, "2
    // prices stored" does not.
    const QRegularExpressionMatch stored =
        QRegularExpression(QStringLiteral("(\\d+|[Nn]o) (prices?|dividends?) stored( for (\\d+) symbols?)?"))
            .match(line);
    // Dividends are counted by symbol and not by dividend, as a symbol can store several: "3
    // dividends stored for 2 symbols" gives 2. A price line has no such part, and its first number
    // is the count. "No dividends stored" has neither and gives 0.
    if (stored.hasMatch())
        c.stored = stored.capturedLength(3)                                ? stored.captured(4).toInt()
                   : stored.captured(2).startsWith(QLatin1String("price")) ? number(stored.captured(1))
                                                                           : 0;
    // Takes both "1 skipped" and the import's "4 lines skipped". "none skipped" holds no digits,
    // does not match and gives 0.
    const QRegularExpressionMatch skipped =
        QRegularExpression(QStringLiteral("(\\d+) (?:lines? )?skipped")).match(line);
    c.skipped = skipped.hasMatch() ? skipped.captured(1).toInt() : 0;
    const QRegularExpressionMatch left = QRegularExpression(QStringLiteral("(\\d+) not downloaded")).match(line);
    c.notDownloaded = left.hasMatch() ? left.captured(1).toInt() : 0;
    return c;
}

class ClosingCounts : public JobsFixture
{
};

// An overload of the function above that goes the other way and builds names. numbered("F", 99)
// gives F000 to F098, padded to three digits. None of them is known to services(), so they serve
// to fill up a batch.
QStringList numbered(const QString &prefix, int count)
{
    QStringList symbols;
    for (int i = 0; i < count; ++i)
        symbols << prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    return symbols;
}

// "A", "B", "C"
QString named(const QStringList &items)
{
    // The separator closes one quote and opens the next, so the outer pair completes the first and
    // last items. An empty list would give a pair of quotes with nothing in it; the callers pass
    // lists with items.
    return QLatin1Char('"') + items.join(QStringLiteral("\", \"")) + QLatin1Char('"');
}

} // namespace

TEST_F(ClosingCounts, StoredSkippedAndNotDownloadedAddUpToTheSymbolsAskedFor)
{
    // One service answers all the cases, so its request count keeps growing and each case works
    // with the difference.
    LocalService service(services);
    addSymbols({"OK1", "OK2", "BAD", "RATE", "HTML", "NOKEY", "LIMIT", "INVALID", "LATE", "HOLD", "TOKEN", "NOTOKEN",
                "HOURLY", "UNK1", "UNK2", "SYMERR"});
    // A MetaStock file of 6 lines: two stored, two bad lines of one symbol, two of another layout.
    QTemporaryDir dir;
    // The file is written in a block of its own, so that it is flushed and closed before the
    // import opens it.
    const QString file = dir.filePath(QStringLiteral("prices.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("OK1,20261215,1,2,0.5,12.5,100\n"
                "BAD,20261215,1,2,0.5,-1,100\n"
                "BAD,20261216,1,2,0.5,x,100\n"
                "OK2;20261215;1;2;0.5;12.5;100\n"
                "OK2,20261215,1,2,0.5,12.5,100\n"
                "Comma, Inc,CMA,20261215,1,2,3,4,5\n");
    }
    // A stalled MarketStack batch, then one that answers.
    const QStringList stalledBatch = QStringList{"STALL"} + numbered(QStringLiteral("F"), 99) + QStringList{"OK1"};
    // One MarketStack batch held while the user clears the list, which leaves the second unsent.
    const QStringList heldBatch = QStringList{"HOLD"} + numbered(QStringLiteral("F"), 100) + QStringList{"OK1"};
    // The sizes of the two lists above rest on 100 symbols to a batch. The stalled list has 101:
    // the first 100 stall and OK1 goes alone in the second request, giving 1 stored and 100
    // skipped. The held list has 102: HOLD and F000 to F098 are answered, giving 1 stored and 99
    // skipped, while F099 and OK1 stay unsent, the 2 not downloaded.
    const struct {
        const char *name;
        MarketDataJob job;
        // For the MetaStock import this holds the path of the file in place of symbols.
        QStringList symbols;
        Counts expected;
        QString closing;    // the start of the closing line
        bool clear = false; // the user presses Clear while "HOLD" is asked for
        // The entries are filled by position, so a case that sets this or the next field has to
        // write out the ones before it, hence the plain "false" in some of them. The stalled batch
        // uses 500 ms so as not to wait the full five seconds.
        int timeoutMs = 5000;
        // The import case needs it: one file is passed, but its 6 lines are what the closing line
        // accounts for.
        int asked = -1; // what the counts add up to, when not the symbols (the lines of a file)
    } cases[] = {
        {"Alpha Vantage prices",
         MarketDataJob::AlphavantagePrices,
         {"OK1", "BAD", "OK2"},
         {2, 1, 0},
         "The download from Alpha Vantage ended: 2 prices stored, 1 skipped: \"BAD\": the reply held no price."},
        {"Alpha Vantage prices, a rate refusal",
         MarketDataJob::AlphavantagePrices,
         {"OK1", "BAD", "RATE", "LATE"},
         {1, 1, 2},
         "The download from Alpha Vantage stopped at \"RATE\": the service answered with HTTP status 429"},
        {"Alpha Vantage prices, an invalid key",
         MarketDataJob::AlphavantagePrices,
         {"NOKEY", "OK1", "OK2"},
         {0, 0, 3},
         "The download from Alpha Vantage stopped at \"NOKEY\": the service refused the request"},
        {"Alpha Vantage prices, two unknown symbols in a row and two known after them",
         MarketDataJob::AlphavantagePrices,
         {"UNK1", "UNK2", "OK1", "OK2"},
         {2, 2, 0},
         "The download from Alpha Vantage ended: 2 prices stored, 2 skipped: \"UNK1\", \"UNK2\": Invalid API call."},
        {"Alpha Vantage prices, a page of markup",
         MarketDataJob::AlphavantagePrices,
         {"OK1", "HTML"},
         {1, 0, 1},
         "The download from Alpha Vantage stopped at \"HTML\": the service answered with HTTP status 503 (503 Service "
         "Unavailable). 1 price"},
        {"Tiingo prices, a dividend below 0 beside its price",
         MarketDataJob::TiingoPrices,
         {"OK1", "BAD", "OK2"},
         {2, 1, 0},
         "The download from Tiingo ended: 2 prices stored, 1 skipped: \"BAD\": Error: Ticker not found"},
        {"Tiingo prices, a rate refusal",
         MarketDataJob::TiingoPrices,
         {"OK1", "RATE", "LATE"},
         {1, 0, 2},
         "The download from Tiingo stopped at \"RATE\""},
        {"Tiingo prices, an invalid token at 200",
         MarketDataJob::TiingoPrices,
         {"OK1", "TOKEN", "OK2"},
         {1, 0, 2},
         "The download from Tiingo stopped at \"TOKEN\": the service refused the request (Invalid token.). 1 price "
         "stored, none skipped"},
        {"Tiingo prices, no token at 200",
         MarketDataJob::TiingoPrices,
         {"NOTOKEN", "OK1"},
         {0, 0, 2},
         "The download from Tiingo stopped at \"NOTOKEN\": the service refused the request (Please supply a token)."},
        {"Tiingo prices, the hourly allocation spent, at 200",
         MarketDataJob::TiingoPrices,
         {"OK1", "HOURLY", "OK2"},
         {1, 0, 2},
         "The download from Tiingo stopped at \"HOURLY\": the service refused the request (Error: You have run over "
         "your hourly request allocation."},
        {"MarketStack prices",
         MarketDataJob::MarketStackPrices,
         {"OK1", "BAD", "OK2"},
         {2, 1, 0},
         "The download from MarketStack ended: 2 prices stored, 1 skipped: \"BAD\": the reply held no price."},
        {"MarketStack prices, a usage limit",
         MarketDataJob::MarketStackPrices,
         {"OK1", "LIMIT", "OK2"},
         {0, 0, 3},
         "The download from MarketStack stopped at \"OK1\" and 2 more: the service refused the request (Your "
         "monthly usage limit"},
        {"MarketStack prices, a stalled batch, then one that answers",
         MarketDataJob::MarketStackPrices,
         stalledBatch,
         {1, 100, 0},
         "The download from MarketStack ended: 1 price stored, 100 skipped: " +
             named(QStringList{"STALL"} + numbered(QStringLiteral("F"), 99)) + ": the service did not answer in time.",
         false,
         500},
        {"Alpha Vantage dividends, a dividend of 0 beside one stored",
         MarketDataJob::AlphavantageDividends,
         {"OK1", "BAD", "OK2"},
         {2, 1, 0},
         "The download from Alpha Vantage ended: 2 dividends stored for 2 symbols, 1 skipped: \"BAD\": the reply "
         "held no dividend; stored without: \"OK1\", \"OK2\": the dividend \"0.0\" is not above 0."},
        {"Alpha Vantage dividends, a rate refusal",
         MarketDataJob::AlphavantageDividends,
         {"OK1", "RATE", "LATE"},
         {1, 0, 2},
         "The download from Alpha Vantage stopped at \"RATE\""},
        {"MarketStack dividends",
         MarketDataJob::MarketStackDividends,
         {"OK1", "BAD"},
         {1, 1, 0},
         "The download from MarketStack ended: 1 dividend stored for 1 symbol, 1 skipped: \"BAD\": the reply held "
         "no dividend."},
        {"MarketStack dividends, a usage limit",
         MarketDataJob::MarketStackDividends,
         {"OK1", "LIMIT", "OK2"},
         {1, 0, 2},
         "The download from MarketStack stopped at \"LIMIT\": the service refused the request (Your monthly usage "
         "limit has been reached. Please upgrade your Subscription Plan.). 1 dividend stored for 1 symbol, none "
         "skipped; 2 not downloaded."},
        {"MarketStack dividends, a validation error about the symbol at 422",
         MarketDataJob::MarketStackDividends,
         {"INVALID", "OK1"},
         {1, 1, 0},
         "The download from MarketStack ended: 1 dividend stored for 1 symbol, 1 skipped: \"INVALID\": Request failed "
         "with validation error."},
        {"MarketStack dividends, an error about the symbol at 422",
         MarketDataJob::MarketStackDividends,
         {"SYMERR", "OK1"},
         {1, 1, 0},
         "The download from MarketStack ended: 1 dividend stored for 1 symbol, 1 skipped: \"SYMERR\": At least one "
         "valid symbol must be provided."},
        {"Alpha Vantage prices, stopped by Clear",
         MarketDataJob::AlphavantagePrices,
         {"OK1", "HOLD", "OK2", "LATE"},
         {2, 0, 2},
         "The download from Alpha Vantage stopped: the list was cleared. 2 prices stored, none skipped; 2 not "
         "downloaded.",
         true},
        {"Tiingo prices, stopped by Clear",
         MarketDataJob::TiingoPrices,
         {"HOLD", "OK1"},
         {1, 0, 1},
         "The download from Tiingo stopped: the list was cleared. 1 price stored, none skipped",
         true},
        {"MarketStack prices, stopped by Clear",
         MarketDataJob::MarketStackPrices,
         heldBatch,
         {1, 99, 2},
         "The download from MarketStack stopped: the list was cleared. 1 price stored, 99 skipped: " +
             named(numbered(QStringLiteral("F"), 99)) + ": the reply held no price; 2 not downloaded.",
         true},
        {"Alpha Vantage dividends, stopped by Clear",
         MarketDataJob::AlphavantageDividends,
         {"OK1", "HOLD", "OK2"},
         {2, 0, 1},
         "The download from Alpha Vantage stopped: the list was cleared. 2 dividends stored for 2 symbols",
         true},
        {"MarketStack dividends, stopped by Clear",
         MarketDataJob::MarketStackDividends,
         {"HOLD", "OK1", "OK2"},
         {1, 0, 2},
         "The download from MarketStack stopped: the list was cleared. 1 dividend stored for 1 symbol, none skipped; "
         "2 not downloaded.",
         true},
        {"a MetaStock file, two bad lines of one symbol and lines of another layout",
         MarketDataJob::MetaStockImport,
         {file},
         {2, 4, 0},
         "The MetaStock import ended: 2 prices stored, 4 lines skipped: \"prices.txt, line 4\", \"prices.txt, line "
         "6\": "
         "the line does not hold 7 or 8 values separated by commas; \"prices.txt, line 2\": the price \"-1\" is below "
         "0; \"prices.txt, line 3\": the price \"x\" is not a number.",
         false,
         5000,
         6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        updates.clear();
        // Called for each case, because the time-out can differ even though the service is the
        // same.
        useService(service, c.timeoutMs);
        const int before = service.requestCount();
        if (c.clear) {
            // Both flags are still true after an earlier Clear case. Left so, the wait below would
            // end at once and the handler would not hold the request.
            holding = released = false;
            // The number of runs finished so far, taken before the start, so that waitForEnd()
            // waits for the end of this run and not of an earlier one.
            const qsizetype finishedBefore = finished.size();
            // start() and not run(), because the test has to act while the job is still under way.
            ASSERT_TRUE(jobs.start(c.job, c.symbols, QStringLiteral("KEY123")));
            // qWaitFor keeps handling events while it waits, so the job can go on in the meantime.
            ASSERT_TRUE(QTest::qWaitFor([] { return holding.load(); }, 30000));
            // The request is in the service's hands at this moment, and its reply still counts:
            // with OK1 done and HOLD in hand, 2 prices are expected as stored.
            jobs.clearSymbols();
            // Only after the list is cleared. Released earlier, the run could get its reply and
            // ask for the next symbol before Clear took effect, and the counts would vary.
            released = true;
            waitForEnd(finishedBefore);
        } else {
            run(c.job, c.symbols);
        }
        const int asked = c.asked >= 0 ? c.asked : int(c.symbols.size());
        const QString line = lastBanner();
        // An assertion and not an expectation: the checks below read the counts out of this line,
        // which means nothing if it is not the closing one.
        ASSERT_EQ(bannerReports().last().kind, Kind::Closing) << line.toStdString();
        // Just the beginning is compared, since several entries stop in the middle of the line;
        // the counts are checked on their own below.
        EXPECT_TRUE(line.startsWith(c.closing)) << line.toStdString();
        const Counts counts = countsOf(line);
        EXPECT_EQ(counts.stored, c.expected.stored) << line.toStdString();
        EXPECT_EQ(counts.skipped, c.expected.skipped) << line.toStdString();
        EXPECT_EQ(counts.notDownloaded, c.expected.notDownloaded) << line.toStdString();
        // The rule this table is about. It is checked on the line itself, apart from the expected
        // counts, so a mistake in the table cannot hide a symbol that was lost.
        EXPECT_EQ(counts.stored + counts.skipped + counts.notDownloaded, asked) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1Char('<'))) << "no markup on the banner";
        // A run that stopped asked for nothing after the symbol it stopped at, nor after the one in hand at Clear.
        if (counts.notDownloaded > 0 && c.job != MarketDataJob::MarketStackPrices) {
            // The symbol a run stopped at was requested but counts as not downloaded, hence the 1:
            // OK1, BAD, RATE, LATE with 2 left gives 4 - 2 + 1 = 3 requests. After Clear the
            // symbol in hand is stored, so OK1, HOLD, OK2, LATE gives 4 - 2 = 2. MarketStack's
            // prices are left out because one request covers many symbols.
            EXPECT_EQ(service.requestCount() - before,
                      int(c.symbols.size()) - counts.notDownloaded + (c.clear ? 0 : 1));
        }
    }
}

// One verdict per reply, from each service's own fields: an error about one symbol skips it whatever words its text
// holds, and the symbols after it are stored; each documented refusal ends the run, counting what it did not get to.
TEST_F(ClosingCounts, ASymbolsErrorSkipsItWhateverItsWordsAndEachDocumentedRefusalEndsTheRun)
{
    LocalService service(services);
    // The four jobs that ask for one symbol at a time, so that an error in a reply belongs to one
    // symbol. MarketStack's prices go by batch and are not among them.
    const struct {
        const char *service;
        MarketDataJob job;
    } perSymbol[] = {{"Alpha Vantage", MarketDataJob::AlphavantagePrices},
                     {"Tiingo", MarketDataJob::TiingoPrices},
                     {"Alpha Vantage", MarketDataJob::AlphavantageDividends},
                     {"MarketStack", MarketDataJob::MarketStackDividends}};
    QStringList words;
    // W0 to W11, one for each refusal word; the index in the name is what numbered() reads back in
    // the handler.
    for (int w = 0; w < int(std::size(kRefusalWords)); ++w)
        words << QStringLiteral("W%1").arg(w);
    addSymbols(QStringList{"OK1", "OK2"} + words);
    for (const auto &r : perSymbol)
        for (const QString &symbol : words) {
            SCOPED_TRACE(std::string(r.service) + " " + std::to_string(int(r.job)) + ", " + symbol.toStdString());
            updates.clear();
            useService(service);
            // The symbol with the error goes first, so a stored OK1 proves that the run went on
            // after it.
            run(r.job, {symbol, "OK1"});
            const QString line = lastBanner();
            EXPECT_TRUE(line.startsWith(QStringLiteral("The download from %1 ended: ").arg(QLatin1String(r.service))))
                << line.toStdString();
            EXPECT_TRUE(line.contains(QStringLiteral("1 skipped: \"%1\": ").arg(symbol))) << line.toStdString();
            const Counts counts = countsOf(line);
            EXPECT_EQ(counts.stored, 1) << line.toStdString();
            // OK1 is the one stored, which leaves exactly one symbol for the other two counts.
            EXPECT_EQ(counts.skipped + counts.notDownloaded, 1) << line.toStdString();
        }

    struct Refusal {
        QString service;
        MarketDataJob job;
        QString symbol;
    };
    // 5 for Tiingo, 8 codes for each of MarketStack's two jobs and 2 for Alpha Vantage make 23
    // runs.
    QList<Refusal> refusals;
    for (int t = 0; t < int(std::size(kTiingoRefusals)); ++t)
        refusals.append({QStringLiteral("Tiingo"), MarketDataJob::TiingoPrices, QStringLiteral("T%1").arg(t)});
    for (int c = 0; c < int(std::size(kMarketStackRefusals)); ++c)
        for (const MarketDataJob job : {MarketDataJob::MarketStackPrices, MarketDataJob::MarketStackDividends})
            refusals.append({QStringLiteral("MarketStack"), job, QStringLiteral("C%1").arg(c)});
    // Alpha Vantage is covered by an error about the key at status 200 for prices and by a status
    // of 429 for dividends.
    refusals.append({QStringLiteral("Alpha Vantage"), MarketDataJob::AlphavantagePrices, QStringLiteral("NOKEY")});
    refusals.append({QStringLiteral("Alpha Vantage"), MarketDataJob::AlphavantageDividends, QStringLiteral("RATE")});
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.service.toStdString() + " " + std::to_string(int(r.job)) + ", " + r.symbol.toStdString());
        updates.clear();
        useService(service);
        const int before = service.requestCount();
        // MarketStack's prices come in one batch: the refusal is that of the batch.
        const bool batch = r.job == MarketDataJob::MarketStackPrices;
        // The batch holds the refused symbol alone. In "OK1,C0,OK2" the handler would not find the
        // code, as numbered() wants the letter at the start and nothing but digits after it. The
        // other jobs ask for OK1 first, to have a success before the refusal.
        run(r.job, batch ? QStringList{r.symbol} : QStringList{"OK1", r.symbol, "OK2"});
        const QString line = lastBanner();
        // The text stops after "the service " because what follows differs: most refusals read
        // "refused the request", and the 429 names its status.
        EXPECT_TRUE(line.startsWith(
            QStringLiteral("The download from %1 stopped at \"%2\": the service ").arg(r.service, r.symbol)))
            << line.toStdString();
        const Counts counts = countsOf(line);
        // The refused symbol and OK2 behind it; in the batch, the one symbol there is.
        EXPECT_EQ(counts.notDownloaded, batch ? 1 : 2) << line.toStdString();
        // OK1 and the refused symbol were requested, OK2 was not.
        EXPECT_EQ(service.requestCount() - before, batch ? 1 : 2) << "nothing asked after the refusal";
    }
}

// A store that cannot be completed (the figures that follow it fail) is rolled back whole: the closing line counts
// nothing of it as stored, and the run's counts still add up.
TEST_F(ClosingCounts, AStoreRolledBackIsNotCountedAsStored)
{
    LocalService service(services);
    addSymbols({"OK1", "OK2", "LATE"});
    // Stands in for the figures worked out after a store. It throws as soon as OK2 is among the
    // stored symbols, which must undo that store and leave one made before it, OK1's, in place.
    jobs.setAfterStore([](const Db &, const QStringList &symbols) {
        if (symbols.contains(QStringLiteral("OK2")))
            throw DbError(QStringLiteral("disk I/O error"));
    });
    const MarketDataJob kinds[] = {MarketDataJob::AlphavantagePrices, MarketDataJob::TiingoPrices,
                                   MarketDataJob::MarketStackPrices, MarketDataJob::AlphavantageDividends,
                                   MarketDataJob::MarketStackDividends};
    for (const MarketDataJob job : kinds) {
        SCOPED_TRACE(int(job));
        updates.clear();
        useService(service);
        // OK1 comes before the failure and LATE after it, so the counts show what happened on
        // either side.
        run(job, {"OK1", "OK2", "LATE"});
        const QString line = lastBanner();
        EXPECT_TRUE(line.contains(QStringLiteral("disk I/O error"))) << line.toStdString();
        const Counts counts = countsOf(line);
        // MarketStack's prices come in one batch, stored in one transaction.
        const int stored = job == MarketDataJob::MarketStackPrices ? 0 : 1;
        EXPECT_EQ(counts.stored, stored) << line.toStdString();
        // The sum alone is checked, which leaves open whether OK2 counts as skipped or as not
        // downloaded.
        EXPECT_EQ(counts.stored + counts.skipped + counts.notDownloaded, 3) << line.toStdString();
        // Read from the table and not from the banner. The rows are kept from one job to the next,
        // so a price left behind by an earlier job would be found here too.
        const QString price =
            tdb.db.scalarText(QStringLiteral("SELECT priceClose FROM all_MarketData WHERE symbol = 'OK2'"));
        EXPECT_NE(price, QStringLiteral("12.50")) << "OK2's store was rolled back";
    }
}

// A reply or a record is matched to the symbol asked: one naming another symbol asked (ASKS's reply names OK1) or a
// symbol not asked (NOTASKED's names ZZZ, which has a row) stores nothing under either and skips the symbol asked
// naming what the reply named; two records for one symbol store one value, the newest, or none when they disagree.
// The counts add up to the symbols asked, for every service and both kinds of run.
TEST_F(ClosingCounts, ARecordOfAnotherSymbolIsStoredUnderNeitherAndTheCountsAddUp)
{
    LocalService service(services);
    // OK1 comes before ASKS, so a reply to ASKS stored under the name it gives would overwrite
    // OK1's own value. OK2 comes last, to show that the run gets past all the odd replies.
    const QStringList asked{"OK1", "ASKS", "NOTASKED", "DUP", "OK2"};
    const struct {
        const char *name;
        MarketDataJob job;
        // With Alpha Vantage prices, OK1 and OK2 are stored. Tiingo adds DUP, whose newest day
        // counts. In the MarketStack batch OK2 and DUP are stored, and OK1 is skipped for its two
        // prices. For dividends DUP counts as stored, since one of its dates is in order.
        Counts expected;
        QStringList named; // in the closing line
        QString dupPrice;  // DUP's stored price, empty when none
        // DUP's stored dividends as date and amount; empty for the price jobs, which must add
        // none.
        QStringList dupHistory;
    } cases[] = {
        {"Alpha Vantage prices",
         MarketDataJob::AlphavantagePrices,
         {2, 3, 0},
         {"\"ASKS\": the reply named \"OK1\"", "\"NOTASKED\": the reply named \"ZZZ\"",
          "\"DUP\": the reply gave \"05.price\" twice"},
         {},
         {}},
        {"Tiingo prices",
         MarketDataJob::TiingoPrices,
         {3, 2, 0},
         {"\"ASKS\": the reply named \"OK1\"", "\"NOTASKED\": the reply named \"ZZZ\""},
         "12.50",
         {}},
        {"MarketStack prices",
         MarketDataJob::MarketStackPrices,
         {2, 3, 0},
         {"\"OK1\": the reply held different prices for 2026-12-15", "\"ASKS\", \"NOTASKED\": the reply held no price"},
         "12.50",
         {}},
        {"Alpha Vantage dividends",
         MarketDataJob::AlphavantageDividends,
         {3, 2, 0},
         {"\"ASKS\": the reply named \"OK1\"", "\"NOTASKED\": the reply named \"ZZZ\"",
          "\"DUP\": the reply held different dividends for 2026-11-02"},
         {},
         {"2026-08-03 0.25"}},
        {"MarketStack dividends",
         MarketDataJob::MarketStackDividends,
         {3, 2, 0},
         {"3 dividends stored for 3 symbols", "\"ASKS\": the reply named \"OK1\"",
          "\"NOTASKED\": the reply named \"ZZZ\"", "\"DUP\": the reply held different dividends for 2026-05-04"},
         {},
         {"2026-11-02 0.25"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied because each job is judged by what it stored itself, and the
        // jobs write to the same symbols.
        tdb.db.exec(QStringLiteral("DELETE FROM all_MarketData"));
        tdb.db.exec(QStringLiteral("DELETE FROM common_DividendHistory"));
        // "ZZZ" has a row but is not asked for. Without the row, a price wrongly stored under it
        // would have nowhere to show.
        addSymbols(asked + QStringList{"ZZZ"});
        updates.clear();
        useService(service);

        run(c.job, asked);

        const QString line = lastBanner();
        const Counts counts = countsOf(line);
        EXPECT_EQ(counts.stored, c.expected.stored) << line.toStdString();
        EXPECT_EQ(counts.skipped, c.expected.skipped) << line.toStdString();
        EXPECT_EQ(counts.stored + counts.skipped + counts.notDownloaded, int(asked.size())) << line.toStdString();
        // The texts are looked for anywhere in the line, as their place depends on how the reasons
        // are grouped.
        for (const QString &n : c.named)
            EXPECT_TRUE(line.contains(n)) << n.toStdString() << " in " << line.toStdString();
        // Nothing under a symbol not asked for that reply.
        EXPECT_TRUE(priceUntouched("ZZZ"));
        EXPECT_TRUE(priceUntouched("ASKS"));
        EXPECT_TRUE(priceUntouched("NOTASKED"));
        EXPECT_TRUE(history("ZZZ").isEmpty());
        EXPECT_TRUE(history("ASKS").isEmpty());
        // 55 is the price in the replies that misname their symbol. The check is for that value
        // and not for 12.50, because OK1 has no price after the MarketStack batch or the dividend
        // jobs.
        EXPECT_NE(market("OK1", "priceClose"), "55.00");
        // After a price job the history is empty and the loop checks nothing. After a dividend
        // job, the 9.99 of 2026-05-04 from the reply to ASKS would fail here. The blank at the end
        // of the prefix keeps an amount such as 0.255 from passing as 0.25.
        for (const QString &row : history("OK1"))
            EXPECT_TRUE(row.startsWith(QLatin1String("2026-11-02 0.25 "))) << row.toStdString();
        if (c.dupPrice.isEmpty())
            EXPECT_TRUE(priceUntouched("DUP"));
        else
            EXPECT_EQ(market("DUP", "priceClose"), c.dupPrice);
        QStringList dup;
        // section() with 0 and 1 keeps the first two fields of the row, the date and the amount,
        // and drops the rest, which this test does not judge.
        for (const QString &row : history("DUP"))
            dup << row.section(QLatin1Char(' '), 0, 1);
        // The whole list is compared, so a repeated date stored twice would fail as much as a
        // disputed one stored at all.
        EXPECT_EQ(dup, c.dupHistory);
    }
}
