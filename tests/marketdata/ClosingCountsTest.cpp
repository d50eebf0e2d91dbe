// Every run's closing line accounts for every symbol asked for: those that stored something, those skipped and,
// when the run stopped, those it did not get to add up to the symbols of the run. One table over the three
// services and both kinds of run, against replies in the services' own forms, their error replies among them.
#include "marketdata/MarketDataJobs.h"
#include "support/LocalService.h"

#include "JobsFixture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace
{

const std::string kUsageLimit = R"({"error":{"code":"usage_limit_reached","message":"Your monthly usage limit has )"
                                R"(been reached. Please upgrade your Subscription Plan."}})";

// The three services in one: OK1 and OK2 are known, BAD is not, the other symbols give the reply their name says.
LocalService::Reply services(const httplib::Request &req)
{
    const std::string tiingo = "/tiingo/daily/";
    const std::string symbol = req.path.rfind(tiingo, 0) == 0
                                   ? req.path.substr(tiingo.size(), req.path.find('/', tiingo.size()) - tiingo.size())
                               : req.has_param("symbol") ? req.get_param_value("symbol")
                                                         : req.get_param_value("symbols");
    const bool known = symbol == "OK1" || symbol == "OK2";
    if (symbol == "RATE")
        return {429, R"({"Information": "Please slow down."})"};
    if (symbol == "HTML")
        return {503, "<html><body><h1>503 Service Unavailable</h1></body></html>"};
    if (req.path == "/query" && req.get_param_value("function") == "GLOBAL_QUOTE") {
        if (symbol == "NOKEY")
            return {200, R"({"Error Message": "the parameter apikey is invalid or missing."})"};
        if (!known)
            return {200, R"({"Global Quote": {}})"};
        return {200, R"({"Global Quote": {"01. symbol": ")" + symbol +
                         R"(", "05. price": "12.50", "07. latest trading day": "2026-12-15"}})"};
    }
    if (req.path == "/query") {
        if (!known)
            return {200, R"({"symbol": ")" + symbol + R"(", "data": []})"};
        return {200, R"({"symbol": ")" + symbol +
                         R"(", "data": [{"ex_dividend_date": "2026-11-02", "declaration_date": "None", )"
                         R"("record_date": "None", "payment_date": "None", "amount": "0.25"}, {"ex_dividend_date": )"
                         R"("2026-08-03", "declaration_date": "None", "record_date": "None", "payment_date": "None", )"
                         R"("amount": "0.0"}]})"};
    }
    if (req.path.rfind("/tiingo/daily/", 0) == 0) {
        if (!known)
            return {404, R"({"detail": "Error: Ticker not found"})"};
        return {200, R"([{"date": "2026-12-15T00:00:00.000Z", "close": 12.5, "divCash": -0.5}])"};
    }
    if (req.path == "/v1/eod/latest") {
        if (symbol.find("LIMIT") != std::string::npos)
            return {200, kUsageLimit};
        std::string data;
        for (const char *s : {"OK1", "OK2"})
            if (symbol.find(s) != std::string::npos)
                data += std::string(data.empty() ? "" : ",") + R"({"close": 12.5, "dividend": 0.0, "symbol": ")" + s +
                        R"(", "date": "2026-12-15T00:00:00+0000"})";
        return {200, R"({"data": [)" + data + "]}"};
    }
    if (req.path == "/v1/dividends") {
        if (symbol == "LIMIT")
            return {200, kUsageLimit};
        if (symbol == "REFUSED")
            return {422, R"({"error": {"code": "validation_error", "message": "Request failed with validation )"
                         R"(error"}})"};
        if (!known)
            return {200, R"({"data": []})"};
        return {200, R"({"data": [{"date": "2026-11-02", "dividend": 0.25, "symbol": ")" + symbol + R"("}]})"};
    }
    return {404, "{}"};
}

struct Counts {
    int stored = 0; // symbols that stored something
    int skipped = 0;
    int notDownloaded = 0;
};

// The counts of a closing line, as the user reads them.
Counts countsOf(const QString &line)
{
    Counts c;
    const auto number = [](const QString &word) { return word == "no" || word == "No" ? 0 : word.toInt(); };
    const QRegularExpressionMatch stored =
        QRegularExpression(QStringLiteral("(\\d+|[Nn]o) (prices?|dividends?) stored( for (\\d+) symbols?)?"))
            .match(line);
    if (stored.hasMatch())
        c.stored = stored.capturedLength(3)                                ? stored.captured(4).toInt()
                   : stored.captured(2).startsWith(QLatin1String("price")) ? number(stored.captured(1))
                                                                           : 0;
    const QRegularExpressionMatch skipped = QRegularExpression(QStringLiteral("(\\d+) skipped")).match(line);
    c.skipped = skipped.hasMatch() ? skipped.captured(1).toInt() : 0;
    const QRegularExpressionMatch left = QRegularExpression(QStringLiteral("(\\d+) not downloaded")).match(line);
    c.notDownloaded = left.hasMatch() ? left.captured(1).toInt() : 0;
    return c;
}

class ClosingCounts : public JobsFixture
{
};

} // namespace

TEST_F(ClosingCounts, StoredSkippedAndNotDownloadedAddUpToTheSymbolsAskedFor)
{
    LocalService service(services);
    useService(service);
    addSymbols({"OK1", "OK2", "BAD", "RATE", "HTML", "NOKEY", "LIMIT", "REFUSED", "LATE"});
    const struct {
        const char *name;
        MarketDataJob job;
        QStringList symbols;
        Counts expected;
        const char *closing; // the start of the closing line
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
         "The download from Alpha Vantage stopped at \"NOKEY\": the service refused the access key"},
        {"Alpha Vantage prices, a page of markup",
         MarketDataJob::AlphavantagePrices,
         {"OK1", "HTML"},
         {1, 0, 1},
         "The download from Alpha Vantage stopped at \"HTML\": the service answered with HTTP status 503. 1 price"},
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
        {"MarketStack dividends, a refusal at 422",
         MarketDataJob::MarketStackDividends,
         {"REFUSED", "OK1"},
         {0, 0, 2},
         "The download from MarketStack stopped at \"REFUSED\": the service refused the request (Request failed "
         "with validation error)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        updates.clear();
        const int before = service.requestCount();
        run(c.job, c.symbols);
        const QString line = lastBanner();
        ASSERT_EQ(bannerReports().last().kind, Kind::Closing) << line.toStdString();
        EXPECT_TRUE(line.startsWith(QLatin1String(c.closing))) << line.toStdString();
        const Counts counts = countsOf(line);
        EXPECT_EQ(counts.stored, c.expected.stored) << line.toStdString();
        EXPECT_EQ(counts.skipped, c.expected.skipped) << line.toStdString();
        EXPECT_EQ(counts.notDownloaded, c.expected.notDownloaded) << line.toStdString();
        EXPECT_EQ(counts.stored + counts.skipped + counts.notDownloaded, c.symbols.size()) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1Char('<'))) << "no markup on the banner";
        // A run that stopped asked for nothing after the symbol it stopped at.
        if (counts.notDownloaded > 0 && c.job != MarketDataJob::MarketStackPrices) {
            EXPECT_EQ(service.requestCount() - before, int(c.symbols.size()) - counts.notDownloaded + 1);
        }
    }
}
