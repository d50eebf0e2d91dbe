/*
 * Feeds reply bodies of Alpha Vantage, Tiingo and MarketStack to the functions that turn them into
 * records, and checks which values come out and which replies are refused. The bodies are fixtures
 * or literals, so no network is used. Later cases take the next step: matchPrices and onePerExDate
 * settle records that repeat or disagree, while serviceText and bannerText make text fit to show.
 * Bad input gives empty or incomplete results, so it is complete(), whole or unexpected that tells
 * whether there is something to store, not the mere presence of a record.
 */
#include "marketdata/ServiceReplies.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace ServiceReplies;

namespace
{

// A missing file marks the test as failed but lets it run on with an empty body, which the readers
// accept as input too. When several expectations break at once, look for the failed open first.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(MERVOLIN_FIXTURES "/marketdata/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

} // namespace

TEST(AlphavantageQuote, ReadsTheQuoteLinesOfAReply)
{
    const AlphavantageQuote q = readAlphavantageQuote(fixture("av_quote_ibm.json"));
    EXPECT_FALSE(q.hasNotice);
    EXPECT_EQ(q.symbol, "IBM");
    // The price is held as text with the zeros the service sent, so this compares characters:
    // "160.86" would not match.
    EXPECT_EQ(q.price, "160.8600");
    EXPECT_EQ(q.date, "2024-01-05");
    EXPECT_TRUE(q.complete());

    // A CRLF reply leaves no carriage return in the trading day.
    const AlphavantageQuote crlf = readAlphavantageQuote(fixture("av_quote_msft_crlf.json"));
    EXPECT_EQ(crlf.date, "2024-01-05");
    EXPECT_EQ(crlf.symbol, "MSFT");
    EXPECT_TRUE(crlf.complete());
}

TEST(AlphavantageQuote, NoticesInAnyLetterCaseStopTheReading)
{
    const AlphavantageQuote q = readAlphavantageQuote(fixture("av_information.json"));
    ASSERT_TRUE(q.hasNotice);
    // The service's own text, blanks and all.
    EXPECT_EQ(q.notice, "Thank you for using Alpha Vantage! Our standard API rate limit is 25 requests per day. Please "
                        "subscribe to any of the premium plans at https://www.alphavantage.co/premium/ to instantly "
                        "remove all daily rate limits.");
    EXPECT_FALSE(q.complete());

    // The value has colons of its own, which a reader that cut each line at its colons would lose.
    const AlphavantageQuote lower = readAlphavantageQuote("{\n \"information\": \"slow: down: now\",\n"
                                                          " \"01. symbol\": \"IBM\"\n}");
    EXPECT_TRUE(lower.hasNotice);
    EXPECT_EQ(lower.notice, "slow: down: now");
    EXPECT_TRUE(lower.symbol.isEmpty()) << "lines after the notice are not read";

    const AlphavantageQuote note = readAlphavantageQuote("{\n \"Note\": \"5 calls per minute.\"\n}");
    EXPECT_TRUE(note.hasNotice);
    EXPECT_EQ(note.notice, "5 calls per minute.");
    // On one line, as the service may send it.
    const AlphavantageQuote oneLine = readAlphavantageQuote(R"({"Information": "Please slow down."})");
    EXPECT_TRUE(oneLine.hasNotice);
    EXPECT_EQ(oneLine.notice, "Please slow down.");
    // A reply that is no JSON holds no notice and no quote.
    const AlphavantageQuote plain = readAlphavantageQuote("Information: slow: down: now\n");
    EXPECT_FALSE(plain.hasNotice);
    EXPECT_FALSE(plain.complete());
}

TEST(AlphavantageQuote, RepliesWithoutAWholeQuoteStoreNothing)
{
    // complete() asks for symbol, price and date together. Three of these bodies give two of them
    // and leave the third out or, for the price, put the word None in its place. The body cut
    // short is not valid JSON, so the symbol and price it does show are of no use.
    struct Case {
        const char *body;
        const char *why;
    } cases[] = {
        {"", "empty body"},
        {"{\n    \"Global Quote\": {}\n}", "unknown symbol"},
        {"{\"Global Quote\": {\"01. symbol\": \"IBM\", \"05. price\": \"1\"", "cut short"},
        {"{\n\"01. symbol\": \"IBM\",\n\"05. price\": \"None\",\n\"07. latest trading day\": \"2024-01-05\"\n}",
         "price not a number"},
        {"{\n\"01. symbol\": \"IBM\",\n\"05. price\": \"12.5\"\n}", "no date"},
        {"{\n\"05. price\": \"12.5\",\n\"07. latest trading day\": \"2024-01-05\"\n}", "no symbol"},
        {"{\n\"Error Message\": \"Invalid API call.\"\n}", "error text"},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(readAlphavantageQuote(c.body).complete()) << c.why;
}

TEST(AlphavantageQuote, IsReadAsJsonWhateverItsLayout)
{
    // On one line, the keys in another order and letter case, the price a JSON number.
    const AlphavantageQuote q = readAlphavantageQuote(
        QStringLiteral("{\"x\": \"\u00e9\", \"Global Quote\": {\"07. Latest Trading Day\": \"2024-01-05\", "
                       "\"05. price\": 1.5, \"01. symbol\": \"IBM\"}}")
            .toUtf8());
    EXPECT_EQ(q.symbol, "IBM");
    EXPECT_EQ(q.price, "1.5");
    EXPECT_TRUE(q.complete());
    // A value keeps the blanks it arrived with, for the check to refuse.
    EXPECT_EQ(readAlphavantageQuote(R"({"Global Quote": {"05. price": " 1.5 "}})").price, " 1.5 ");
    // Bytes that are not UTF-8 are read without harm.
    EXPECT_FALSE(readAlphavantageQuote(QByteArray("\xff\xfe\x80:\x00\xc3", 6)).complete());
}

TEST(TiingoPrice, CutsCloseDateAndDividendFromTheReply)
{
    const TiingoPrice p = readTiingoPrice(fixture("tiingo_prices_aapl.json"));
    EXPECT_EQ(p.close, "181.18");
    EXPECT_EQ(p.date, "2024-01-05") << "the date is cut before its T";
    EXPECT_EQ(p.divCash, "0") << "a number as its shortest text";
    EXPECT_TRUE(p.complete());
    // A dividend of 0 leaves the reply complete: complete() speaks for the price and its date,
    // hasDividend() for the dividend alone, and a caller needs both answers.
    EXPECT_FALSE(p.hasDividend());
    EXPECT_TRUE(readTiingoPrice(fixture("tiingo_prices_dividend.json")).hasDividend());

    // Keys as a whole in any letter case, the exact name first; adjClose is not close.
    const TiingoPrice q = readTiingoPrice(R"([{"CLOSE":1.5,"adjClose":9,"Date":"2024-01-04","date":"2024-01-05"}])");
    EXPECT_EQ(q.close, "1.5");
    // Both "Date" and "date" are present. The first one met holds 2024-01-04, but the exact
    // spelling wins although it stands later, which gives 2024-01-05.
    EXPECT_EQ(q.date, "2024-01-05");
    // Several days: the last is the latest.
    EXPECT_EQ(readTiingoPrice(R"([{"close":1,"date":"2024-01-04"},{"close":2,"date":"2024-01-05"}])").close, "2");
}

TEST(TiingoPrice, ErrorRepliesAndNullsGiveNothingToStore)
{
    // The fourth body has a date and a dividend of 0.5 but a null close, and the fifth a close
    // without a date; either gap makes the reply incomplete. The last is valid JSON with no day in
    // it, so an empty list has to be handled as well as an unreadable body.
    const char *bodies[] = {
        "",
        R"({"detail":"Error: Ticker 'ZZZZ' not found"})",
        R"({"detail":"Invalid token."})",
        R"([{"date":"2024-01-05T00:00:00.000Z","close":null,"divCash":0.5}])",
        R"([{"close":12.0}])",
        "[]",
    };
    for (const char *body : bodies)
        EXPECT_FALSE(readTiingoPrice(body).complete()) << body;
}

TEST(MarketStackPrices, CutsOneRecordPerSymbol)
{
    const MarketStackPrices r = readMarketStackPrices(fixture("marketstack_eod_latest.json"));
    ASSERT_FALSE(r.error);
    // ASSERT ends the test here on a wrong count, since the indexing below would reach past the
    // end of a shorter list.
    ASSERT_EQ(r.records.size(), 2);
    EXPECT_EQ(r.records[0].symbol, "AAPL");
    EXPECT_EQ(r.records[0].close, "187.4") << "adj_close is not close";
    EXPECT_EQ(r.records[0].date, "2024-01-05");
    EXPECT_FALSE(r.records[0].hasDividend());
    // The last record carries the reply's closing braces; they are no part of its date.
    EXPECT_EQ(r.records[1].symbol, "MSFT");
    EXPECT_EQ(r.records[1].date, "2024-01-05");
    EXPECT_EQ(r.records[1].dividend, "0.75");
    EXPECT_TRUE(r.records[1].hasDividend());

    const MarketStackPrices last =
        readMarketStackPrices(R"({"data":[{"SYMBOL":"X","close":2.5,"date":"2024-01-05"}]})");
    ASSERT_EQ(last.records.size(), 1);
    EXPECT_EQ(last.records[0].symbol, "X");
    EXPECT_EQ(last.records[0].date, "2024-01-05");
    // The body names no dividend and the record is still complete: a dividend is an extra, not a
    // condition for storing the price.
    EXPECT_TRUE(last.records[0].complete());
}

TEST(MarketStackPrices, ErrorRepliesAndEmptyListsGiveNoRecord)
{
    const MarketStackPrices e = readMarketStackPrices(fixture("marketstack_error.json"));
    EXPECT_TRUE(e.error);
    // The error text is the whole body as received, not a message picked out of it. Reducing such
    // a body to one sentence is the work of serviceText, tested further down.
    EXPECT_EQ(e.errorText, QString::fromUtf8(fixture("marketstack_error.json")));
    EXPECT_TRUE(e.records.isEmpty());

    // No records does not mean error. These bodies leave the error flag false; the empty one and
    // the "Not found" one set unexpected instead, as a later test checks, so a caller has to look
    // at both flags.
    const char *empty[] = {"", R"({"pagination":{},"data":[]})", R"({"message":"Not found"})"};
    for (const char *body : empty) {
        const MarketStackPrices r = readMarketStackPrices(body);
        EXPECT_FALSE(r.error) << body;
        EXPECT_TRUE(r.records.isEmpty()) << body;
    }
    // A record with a null close or no date is read but has nothing to store.
    const MarketStackPrices nulls =
        readMarketStackPrices(R"({"data":[{"symbol":"A","close":null,"date":"2024-01-05"},{"symbol":"B","close":3}]})");
    ASSERT_EQ(nulls.records.size(), 2);
    EXPECT_FALSE(nulls.records[0].complete());
    EXPECT_FALSE(nulls.records[1].complete());
}

TEST(AlphavantageDividends, StoresEveryWholeRecordOfTheReply)
{
    const AlphavantageDividends d = readAlphavantageDividends(fixture("av_dividends_ibm.json"));
    EXPECT_FALSE(d.hasNotice);
    EXPECT_EQ(d.symbol, "IBM");
    ASSERT_EQ(d.records.size(), 3);
    // Values are picked by key into fields of their own, so the four dates of a record must not
    // change places. They differ from each other here, which makes a mix-up show.
    EXPECT_EQ(d.records[0].exDividendDate, "2024-02-08");
    EXPECT_EQ(d.records[0].declarationDate, "2024-01-30");
    EXPECT_EQ(d.records[0].recordDate, "2024-02-09");
    EXPECT_EQ(d.records[0].paymentDate, "2024-03-09");
    EXPECT_EQ(d.records[0].amount, "1.66");
    // Values as the reply gives them: a word for a date, an amount with four decimals.
    EXPECT_EQ(d.records[2].declarationDate, "None");
    EXPECT_EQ(d.records[2].amount, "1.6600");
}

TEST(AlphavantageDividends, ARecordWithoutAllItsValuesIsNotWhole)
{
    // A record without its payment date, then a whole one; the values of the first never reach the second.
    const AlphavantageDividends d = readAlphavantageDividends(
        "{\n\"symbol\": \"X\",\n\"data\": [\n{\n\"ex_dividend_date\": \"2024-01-01\",\n\"declaration_date\": \"a\",\n"
        "\"record_date\": \"b\",\n\"amount\": \"1\"\n},\n{\n\"ex_dividend_date\": \"2024-02-01\",\n"
        "\"declaration_date\": \"c\",\n\"record_date\": \"d\",\n\"payment_date\": \"e\",\n\"amount\": "
        "\"2\"\n}\n]\n}");
    ASSERT_EQ(d.records.size(), 2);
    // This record gives four of the five values and lacks payment_date. It stays in the list with
    // whole set to false, so a caller must test whole on each record and cannot go by the size of
    // the list.
    EXPECT_FALSE(d.records[0].whole);
    EXPECT_TRUE(d.records[1].whole);
    EXPECT_EQ(d.records[1].exDividendDate, "2024-02-01");
    EXPECT_EQ(d.records[1].paymentDate, "e");
    EXPECT_EQ(d.records[1].amount, "2");

    // A symbol with an empty data array and a body with nothing in it give the same empty list.
    // The flag unexpected, checked in the next test, is what marks the empty body.
    const char *nothing[] = {"", "{\n    \"symbol\": \"X\",\n    \"data\": []\n}", "{}",
                             "{\n\"Error Message\": \"Invalid API call.\"\n}"};
    for (const char *body : nothing)
        EXPECT_TRUE(readAlphavantageDividends(body).records.isEmpty()) << body;
}

TEST(AlphavantageDividends, ANoticeKeepsTheRecordsBesideItAndABrokenReplyIsUnexpected)
{
    const AlphavantageDividends d = readAlphavantageDividends(
        R"({"data":[{"ex_dividend_date":"2024-02-01","declaration_date":"c","record_date":"d","payment_date":"e",)"
        R"("amount":2}],"INFORMATION":"rate: limit"})");
    // A notice ends the reading of a quote, but here the record beside it is kept, so hasNotice
    // does not mean that there is nothing to store.
    EXPECT_TRUE(d.hasNotice);
    EXPECT_EQ(d.notice, "rate: limit") << "the service's whole text";
    ASSERT_EQ(d.records.size(), 1);
    EXPECT_EQ(d.records[0].exDividendDate, "2024-02-01");
    EXPECT_EQ(d.records[0].amount, "2");

    // Four ways of having no readable data array: no body, an array at the top level, an object
    // where the list should be, and JSON that breaks off before its closing brackets.
    for (const char *body : {"", "[]", R"({"data":{}})", "{\"data\": [\n{\n\"ex_dividend_date\": \"2024-02-01\"\n}\n"})
        EXPECT_TRUE(readAlphavantageDividends(body).unexpected) << body;
}

TEST(MarketStackDividends, CutsTheDividendList)
{
    const QList<MarketStackDividend> d = readMarketStackDividends(fixture("marketstack_dividends_aapl.json")).records;
    ASSERT_EQ(d.size(), 3);
    EXPECT_EQ(d[0].date, "2024-02-09");
    EXPECT_EQ(d[0].amount, "0.24");
    EXPECT_EQ(d[2].date, "2023-08-11");

    // A date with a time is the date.
    const QList<MarketStackDividend> t =
        readMarketStackDividends(R"({"data":[{"DATE":"2024-02-09T00:00:00","Dividend":0.5}]})").records;
    ASSERT_EQ(t.size(), 1);
    // The keys are "DATE" and "Dividend" in this body, so they too are matched without regard to
    // case. The text is cut at the T, and the number 0.5 becomes text.
    EXPECT_EQ(t[0].date, "2024-02-09");
    EXPECT_EQ(t[0].amount, "0.5");
}

TEST(MarketStackDividends, RecordsWithoutADateOrAnAmountAreKeptEmpty)
{
    // Kept for the job to count and name; a missing or null value is empty.
    const QList<MarketStackDividend> d =
        readMarketStackDividends(
            R"({"data":[{"date":"2024-01-01"},{"dividend":0.3},{"date":"2024-02-02","dividend":null},{"date":"2024-03-03","dividend":0.4}]})")
            .records;
    // Four records go in and four come out, in the order of the reply. Dropping the incomplete
    // ones would leave one record and hide that three were refused.
    ASSERT_EQ(d.size(), 4);
    EXPECT_EQ(d[0].amount, "");
    EXPECT_EQ(d[1].date, "");
    EXPECT_EQ(d[2].amount, "");
    EXPECT_EQ(d[3].date, "2024-03-03");
    EXPECT_EQ(d[3].amount, "0.4");

    const char *none[] = {"", R"({"data":[]})", R"({"error":{"code":"x","message":"y"}})"};
    for (const char *body : none)
        EXPECT_TRUE(readMarketStackDividends(body).records.isEmpty()) << body;
}

TEST(BannerText, ServiceTextsArePlainAndCut)
{
    // The tab, the control character and U+202E, which would turn the direction of the text after
    // it, each become one blank, while the line break stays. The literal is split after \x01
    // because a hex escape takes in every hex digit that follows, and c is one.
    EXPECT_EQ(bannerText(QStringLiteral("a\tb\x01"
                                        "c\nd\u202e")),
              QStringLiteral("a b c\nd "));
    // A service's sentence, however wordy, stays whole; a reply that is no sentence is cut.
    EXPECT_EQ(bannerText(QString(600, QLatin1Char('x'))), QString(600, QLatin1Char('x')));
    // The limit of 2000 characters includes the dots: 1997 of the text and three dots.
    EXPECT_EQ(bannerText(QString(5000, QLatin1Char('x'))), QString(1997, QLatin1Char('x')) + "...");
}

TEST(MarketStackPrices, AnyLayoutIsReadAndOtherShapesAreUnexpected)
{
    const MarketStackPrices pretty = readMarketStackPrices(
        "{ \"pagination\": { \"limit\": 100 },\n  \"data\": [\n    { \"date\": \"2024-01-05T00:00:00+0000\",\n"
        "      \"symbol\": \"AAPL\", \"close\": 1.874E2, \"dividend\": 0 }\n  ]\n}\n");
    ASSERT_FALSE(pretty.unexpected);
    ASSERT_EQ(pretty.records.size(), 1);
    // A number in exponent form is written out in plain decimals, so 1.874E2 becomes 187.4 and
    // compares equal to the same price sent the usual way.
    EXPECT_EQ(pretty.records[0].close, "187.4");
    EXPECT_EQ(pretty.records[0].date, "2024-01-05");
    EXPECT_TRUE(pretty.records[0].complete());

    // This reader wants an object with a data array in it. A bare array, the form of a Tiingo
    // reply, counts as unexpected here.
    for (const char *body : {"", "<html>busy</html>", "[]", R"({"data":{}})", R"({"message":"Not found"})"})
        EXPECT_TRUE(readMarketStackPrices(body).unexpected) << body;
}

TEST(AlphavantageQuote, AValueCutByAByteOutsideAsciiIsNoNumber)
{
    // A reader that stopped at the bad byte would be left with "9.", which could pass for a price
    // of 9. The literal is split after \xff so that the digits behind it are not taken into the
    // escape.
    const AlphavantageQuote q = readAlphavantageQuote("{\n\"01. symbol\": \"IBM\",\n\"05. price\": \"9.\xff"
                                                      "99\",\n\"07. latest trading day\": \"2024-01-05\"\n}");
    EXPECT_FALSE(q.complete());

    const AlphavantageQuote error = readAlphavantageQuote("{\n    \"Error Message\": \"Invalid API call.\"\n}");
    EXPECT_EQ(error.errorText, "Invalid API call.");
}

TEST(ServiceText, TheServicesOwnWords)
{
    // JSON is searched in the places where the services put their message: "detail", "message"
    // inside "error", and "Error Message". Plain text loses its outer blanks, and inner runs, line
    // breaks included, become one blank. The page with a TITLE of blanks only falls through to its
    // H1, whose inner b tags are taken out. In "a 1 < 2" the sign is followed by a blank and opens
    // no tag, so it stays.
    const struct {
        const char *body;
        const char *text;
    } cases[] = {
        {R"({"detail":"Error: Ticker 'XBAD' not found"})", "Error: Ticker 'XBAD' not found"},
        {R"({"error":{"code":"x","message":"No key."}})", "No key."},
        {R"({"Error Message":"Invalid API call."})", "Invalid API call."},
        {"  Service\n Unavailable ", "Service Unavailable"},
        {"", ""},
        // A server's page of markup is named once: by its title, else its first heading, else its words without
        // tags, styles or scripts, blanks joined.
        {"<html><head><title>502 Bad Gateway</title><style>body{color:red}</style></head>\n<body>\n<center><h1>502 "
         "Bad Gateway</h1></center>\n<script>x()</script><hr><center>nginx</center>\n</body></html>",
         "502 Bad Gateway"},
        {"<html><head><TITLE>\n  </TITLE></head><body><H1 class=\"x\">Service <b>Unavailable</b></H1><p>Try "
         "later</p></body></html>",
         "Service Unavailable"},
        {"<p>a 1 < 2</p>", "a 1 < 2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(serviceText(c.body), QString::fromUtf8(c.text)) << c.body;
    // A long page is cut short.
    const QString page = serviceText(("<html><body>" + QString(400, QLatin1Char('w')) + "</body></html>").toUtf8());
    // The limit of 120 includes the dots, so 117 of the 400 letters remain. It is far tighter than
    // the 2000 of bannerText.
    EXPECT_EQ(page.size(), 120);
    EXPECT_TRUE(page.endsWith(QLatin1String("...")));
}

// Records are matched to the symbols asked in the services' spelling (capitals, whatever case was asked), one per
// symbol: the newest by date wherever it stands, none when those of that date disagree.
TEST(MatchPrices, OneRecordPerSymbolAskedAndNoneForAnother)
{
    const auto rec = [](const char *symbol, const char *close, const char *date) {
        return PriceRecord{QString::fromLatin1(symbol), QString::fromLatin1(close), QString::fromLatin1(date), {}};
    };
    // Five symbols are asked and nine records arrive. KO has two dates, and the newer one gives 2.
    // MSFT has 4 and 5 for the same date and is refused. PEP has 6 and 6.0, which are equal as
    // numbers, so the first is kept. AAPL has no record and shows up neither as stored nor as
    // refused.
    const MatchedPrices m =
        matchPrices({rec("BRK.B", "1", "2026-12-15"), rec("KO", "2", "2026-12-15"), rec("KO", "3", "2026-12-14"),
                     rec("MSFT", "4", "2026-12-15"), rec("MSFT", "5", "2026-12-15"), rec("PEP", "6", "2026-12-15"),
                     rec("PEP", "6.0", "2026-12-15"), rec("ZZZ", "7", "2026-12-15"), rec("", "8", "2026-12-15")},
                    {"brk.b", "KO", "MSFT", "PEP", "AAPL"}, false);
    QStringList stored;
    for (const PriceRecord &r : m.records)
        stored << r.symbol + QLatin1Char(' ') + r.close;
    // The symbol comes back in the spelling asked, "brk.b", and not in the reply's "BRK.B", so a
    // caller can find its own symbol again.
    EXPECT_EQ(stored, (QStringList{"brk.b 1", "KO 2", "PEP 6"}));
    ASSERT_EQ(m.refused.size(), 1);
    EXPECT_EQ(m.refused.first().first, "MSFT");
    EXPECT_EQ(m.refused.first().second, "the reply held different prices for 2026-12-15");
    // With false as the last argument a record without a symbol belongs to nobody. It is handed
    // back as unasked, like ZZZ, and not given to AAPL, which had no record of its own.
    EXPECT_EQ(m.unasked, (QStringList{"ZZZ", ""}));

    // One symbol asked: a record naming none is its own, one naming only another refuses it, naming it.
    EXPECT_EQ(matchPrices({rec("", "8", "2026-12-15")}, {"KO"}, true).records.size(), 1);
    const MatchedPrices other =
        matchPrices({rec("ko", "8", "2026-12-15"), rec("PEP", "9", "2026-12-15")}, {"PEP"}, true);
    // One record names PEP, so the KO record beside it does no harm. The refusal below comes when
    // the one record there is names another symbol.
    EXPECT_EQ(other.records.first().close, "9");
    const MatchedPrices only = matchPrices({rec("KO", "8", "2026-12-15")}, {"PEP"}, true);
    ASSERT_EQ(only.refused.size(), 1);
    EXPECT_EQ(only.refused.first().second, "the reply named \"KO\"");
}

TEST(OnePerExDate, ADividendListedTwiceIsOneAndDisagreeingOnesAreNone)
{
    QStringList refused;
    // The result holds positions in this list, not records. Positions 0 and 1 agree as numbers, so
    // 0 stays. Positions 2 and 4 give 0.2 and 0.3 for one date and both fall out, although another
    // date stands between them; an entry is therefore settled only once the whole list has been
    // seen.
    const QList<int> kept = onePerExDate({{"2026-11-02", "0.25"},
                                          {"2026-11-02", "0.250"},
                                          {"2026-08-03", "0.2"},
                                          {"2026-05-04", "0.2"},
                                          {"2026-08-03", "0.3"}},
                                         &refused);
    EXPECT_EQ(kept, (QList<int>{0, 3}));
    EXPECT_EQ(refused, QStringList{"the reply held different dividends for 2026-08-03"});
}

TEST(AlphavantageQuote, AFieldGivenTwiceWithTwoValuesIsNothingToStore)
{
    const AlphavantageQuote q = readAlphavantageQuote(
        R"({"Global Quote": {"01. symbol": "PEP", "05. price": "170.10", "01.Symbol": "KO", "07. latest trading day": )"
        R"("2026-12-15"}})");
    // The two keys differ in letter case and in the blank after the dot, yet count as one field,
    // and twice holds the later spelling. With both PEP and KO named there is no telling whose
    // price 170.10 is.
    EXPECT_EQ(q.twice, "01.Symbol");
    EXPECT_FALSE(q.complete());
    EXPECT_TRUE(readAlphavantageQuote(R"({"Global Quote": {"01. symbol": "PEP", "01.symbol": "PEP", "05. price": )"
                                      R"("1", "07. latest trading day": "2026-12-15"}})")
                    .complete())
        << "the same value twice is one";
}
