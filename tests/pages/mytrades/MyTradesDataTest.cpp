/*
 * Tests how stored trades are filtered, searched and turned into the texts and colours of grid
 * cells. Rows are written to a temporary database, read back through MyTradesData and handed to
 * MyTradesCells, so the expectations cover the whole path and not one step of it. The first
 * fixture gives each test fresh tables and a short text form of a loaded list; the second builds
 * on it to store a single trade and look at its cells. Rows must be written before a load, as
 * nothing is stored by the set-up itself. The last two tests need no database and check the column
 * tables alone.
 */
#include "pages/mytrades/MyTradesData.h"
#include "app/Db.h"
#include "pages/mytrades/MyTradesCells.h"
#include "support/Portfolio.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

namespace
{

using Filter = MyTradesData::Filter;
using T = MyTradesTrade;

// A fixed day keeps the stored dates independent of the clock. The sell dates expected below,
// 2025-05-16 and 2024-05-11, lie 30 and 400 days before it and are written out as literals, so
// look at them too when changing this day.
const QDate kToday(2025, 6, 15);

// The five colours all differ, so a cell that takes the wrong one cannot pass by chance.
const MyTradesCells::Palette kPalette(QColor(0x00, 0x77, 0xFF), QColor(0x00, 0x80, 0x00), QColor(0xFF, 0x00, 0x00),
                                      QColor(0x00, 0x00, 0x00), QColor(0xCB, 0xCB, 0xCB));

// GoogleTest makes a new fixture object for each test, so each has its own database and no rows
// carry over from one test to the next.
class MyTradesDataTest : public ::testing::Test
{
protected:
    // Makes the tables only. Each test adds its own trades, since some need the whole sample
    // portfolio and others just two or three rows whose every column matters.
    void SetUp() override { Portfolio::createTables(t.db); }

    // Each listed trade as "row:symbol:sell date", through the cells the grid shows.
    QStringList listed(Filter filter, const QString &search = {}, bool symbolsOnly = false)
    {
        // The query's fields are given by position: client key, search text, symbols only, filter.
        const QList<T> trades = MyTradesData::load(t.db, {Portfolio::kKey, search, symbolsOnly, filter});
        // The captions decide which cells a row has and in what order, so the indexes 0 to 2 below
        // have to follow this list.
        const MyTradesCells cells({"Row", "Symbol", "Sell To Close Date"}, kPalette);
        QStringList out;
        for (int i = 0; i < trades.size(); ++i) {
            // The index counts from 0 and the Row cell shows it plus one, so the numbers are
            // places in this result, not in the table: MSFT's open trade is 2 under Open but 3
            // under All.
            const QList<MyTradesCells::Cell> row = cells.row(trades.at(i), i);
            // An open trade has no sell date and so ends in a colon, as in "1:AAPL:". That is how
            // the expectations tell it from a closed trade of the same symbol.
            out << row[0].text + ':' + row[1].text + ':' + row[2].text;
        }
        return out;
    }

    // Also gives its path, which the slices test needs to open a second connection to the same
    // file.
    TempDb t;
};

// The sample holds an open and a closed trade for each of two symbols. Open and Closed split these
// four between them, and All gives them together, still sorted by symbol first.
TEST_F(MyTradesDataTest, TheThreeFiltersWithoutWordsListInSymbolOrder)
{
    Portfolio::write(t.db, kToday);
    EXPECT_EQ(listed(Filter::Open), (QStringList{"1:AAPL:", "2:MSFT:"}));
    EXPECT_EQ(listed(Filter::Closed), (QStringList{"1:AAPL:2025-05-16", "2:MSFT:2024-05-11"}));
    // Trades of one symbol keep the order they were stored in.
    EXPECT_EQ(listed(Filter::All), (QStringList{"1:AAPL:", "2:AAPL:2025-05-16", "3:MSFT:", "4:MSFT:2024-05-11"}));
    // Blanks alone are no words.
    EXPECT_EQ(listed(Filter::All, "   "), listed(Filter::All));
}

// Runs the same few words through different filters and both search modes, because the mode
// changes what a word may match: "AAP" finds three trades as part of any column, but none as a
// whole symbol.
TEST_F(MyTradesDataTest, SearchWordsWithAndWithoutSymbolsOnly)
{
    Portfolio::write(t.db, kToday);
    struct Case {
        const char *search;
        bool symbolsOnly;
        Filter filter;
        QStringList expected;
    };
    // Under All, "AAP" leaves out only MSFT's closed trade, as the note that matches belongs to
    // the open one. "CORE 225" gives one trade of each symbol, which shows that the words are
    // joined by "or" across trades and columns.
    const QList<Case> cases = {
        // Anywhere in any column, letters in either case: AAPL's symbol and MSFT's note "watch aap".
        {"AAP", false, Filter::Open, {"1:AAPL:", "2:MSFT:"}},
        {"AAP", false, Filter::Closed, {"1:AAPL:2025-05-16"}},
        {"AAP", false, Filter::All, {"1:AAPL:", "2:AAPL:2025-05-16", "3:MSFT:"}},
        // Symbols only: the whole symbol or nothing.
        {"AAP", true, Filter::All, {}},
        {"AAPL", true, Filter::Open, {"1:AAPL:"}},
        {"AAPL", true, Filter::Closed, {"1:AAPL:2025-05-16"}},
        // Any one word is enough.
        {"MSFT XYZ", true, Filter::All, {"1:MSFT:", "2:MSFT:2024-05-11"}},
        {"CORE 225", false, Filter::All, {"1:AAPL:", "2:MSFT:2024-05-11"}},
        // Numbers are searched as the stored figures read.
        {"72000", false, Filter::Closed, {"1:AAPL:2025-05-16"}},
        // The reference number is not searched.
        {"1700000001", false, Filter::All, {}},
        {"V5_0123", false, Filter::All, {}},
    };
    // EXPECT lets the remaining cases run after a failure; the text after it names the search that
    // failed.
    for (const Case &c : cases)
        EXPECT_EQ(listed(c.filter, c.search, c.symbolsOnly), c.expected) << c.search << " " << c.symbolsOnly;
}

// With words, the All filter drops a trade whose shares are zero or absent; without words it lists
// them all. The rule belongs to All alone, since Open with the same word still finds such trades.
TEST_F(MyTradesDataTest, AllWithWordsLeavesOutTradesWithoutShares)
{
    TestRows::trade(t.db, Portfolio::kKey,
                    {"tl_trade_referenceNumber", "r1", "tl_trade_symbol", "KO", "tl_trade_shares", "0"});
    // No shares column is given here, as opposed to the stored "0" of r1: both have to count as no
    // shares.
    TestRows::trade(t.db, Portfolio::kKey, {"tl_trade_referenceNumber", "r2", "tl_trade_symbol", "KO"});
    // Half a share is enough to be kept, so shares must not be cut to a whole number before the
    // test. The sell date marks this trade in the results and takes it out of the Open list.
    TestRows::trade(t.db, Portfolio::kKey,
                    {"tl_trade_referenceNumber", "r3", "tl_trade_symbol", "KO", "tl_trade_shares", "0.5",
                     "tl_trade_sellToCloseDate", "2024-01-01"});
    // The date in the result proves that r3 is the one left, as all three share the symbol.
    EXPECT_EQ(listed(Filter::All, "KO"), (QStringList{"1:KO:2024-01-01"}));
    EXPECT_EQ(listed(Filter::All, "KO", true), (QStringList{"1:KO:2024-01-01"}));
    EXPECT_EQ(listed(Filter::All).size(), 3);
    // r1 and r2, the two that All left out for the same word.
    EXPECT_EQ(listed(Filter::Open, "KO").size(), 2);
}

TEST_F(MyTradesDataTest, WordsAreMatchedLiterallyAndBound)
{
    // The page's cleaning keeps none of these characters; the data layer still takes them as plain text.
    TestRows::trade(t.db, Portfolio::kKey,
                    {"tl_trade_referenceNumber", "r1", "tl_trade_symbol", "A", "tl_trade_note", "it's 5% off_x"});
    // A near miss of the first note. Were % and _ taken as LIKE wildcards, "5%" and "off_x" would
    // find this trade as well.
    TestRows::trade(t.db, Portfolio::kKey,
                    {"tl_trade_referenceNumber", "r2", "tl_trade_symbol", "B", "tl_trade_note", "5 offyx"});
    // An apostrophe would end a text literal if the word were pasted into the statement.
    EXPECT_EQ(listed(Filter::Open, "it's"), (QStringList{"1:A:"}));
    EXPECT_EQ(listed(Filter::Open, "5%"), (QStringList{"1:A:"}));
    EXPECT_EQ(listed(Filter::Open, "off_x"), (QStringList{"1:A:"}));
    // Split at its blanks, this is five words, none of which occurs in either trade, so the list
    // is empty. The table checked next must still be there, because the text is searched for and
    // not run.
    EXPECT_EQ(listed(Filter::Open, "x'); DROP TABLE user_Parameters; --"), QStringList{});
    EXPECT_TRUE(t.db.tableExists("user_Parameters"));
}

// Pins the limit from both sides. With 49 other words before it, MSFT is the 50th and is found;
// with 50 before it, it is the 51st and no longer counts.
TEST_F(MyTradesDataTest, ALongSearchUsesItsFirstFiftyWords)
{
    Portfolio::write(t.db, kToday);
    QStringList words;
    // Numbered, so that no two are alike. A repeated word is counted once and would not fill a
    // place.
    for (int i = 0; i < 49; ++i)
        words << QStringLiteral("NOPE%1").arg(i);
    EXPECT_EQ(listed(Filter::Open, (words + QStringList{"MSFT"}).join(' '), true), (QStringList{"1:MSFT:"}));
    // The plain "NOPE" differs from NOPE0 to NOPE48 and so takes the 50th place, pushing MSFT out.
    EXPECT_EQ(listed(Filter::Open, (words + QStringList{"NOPE", "MSFT"}).join(' '), true), QStringList{});
    // Far more words than that still make one statement that runs.
    for (int i = 49; i < 2000; ++i)
        words << QStringLiteral("NOPE%1").arg(i);
    EXPECT_NO_THROW(listed(Filter::All, words.join(' ')));
    // All 2000 words are distinct, so the size that comes back is the limit itself.
    EXPECT_EQ(MyTradesData::searchWords(words.join(' ')).size(), MyTradesData::MaxSearchWords);
    // Blanks at the ends or in a row give no empty words, and a repeated word is kept once, at its
    // first place.
    EXPECT_EQ(MyTradesData::searchWords(" AAPL  AAPL MSFT "), (QStringList{"AAPL", "MSFT"}));
}

// A load that cannot read the client's log raises an error instead of giving an empty list, so a
// wrong key is not mistaken for a client without trades. The second key holds a quote and a
// semicolon, which matter because the key becomes part of a table name.
TEST_F(MyTradesDataTest, AClientWithoutTradeLogOrAnInvalidKeyRaises)
{
    EXPECT_THROW(MyTradesData::load(t.db, {"v5_ffffffffffffffffffffffffffffffff", {}, false, Filter::All}), DbError);
    EXPECT_THROW(MyTradesData::load(t.db, {"v5_x\"; DROP TABLE user_Parameters; --", {}, false, Filter::All}), DbError);
}

// A load read a trade a slice at a time gives the whole load in its order, whatever the query, trades without a
// symbol (NULL or '') and several trades of one symbol among them; between two slices a writer on another
// connection takes the database at once.
TEST_F(MyTradesDataTest, ALoadReadInSlicesGivesTheWholeLoadAndLetsTheDatabaseGoBetweenSlices)
{
    Portfolio::write(t.db, kToday);
    // SQLite cannot bind a table name as a parameter, so the name is put into the statement text.
    const QString log = DbNames::tradeLog(Portfolio::kKey);
    // Adds three trades with an empty symbol and one more for AAPL. Equal symbols are the hard
    // part for slices: a reader that went on from the last symbol alone would skip or repeat
    // trades.
    for (const char *ref : {"N1", "N2", "E1", "A3"})
        TestRows::trade(t.db, Portfolio::kKey,
                        {"tl_trade_referenceNumber", ref, "tl_trade_symbol", ref[0] == 'A' ? "AAPL" : "",
                         "tl_trade_shares", "5", "tl_trade_note", "aap note"});
    // Turns N1 and N2 into NULL symbols and leaves E1 with ''. SQL compares the two differently,
    // as nothing equals NULL, so a reader that resumes by comparing symbols has to get past both
    // kinds.
    t.db.exec(QStringLiteral("UPDATE %1 SET tl_trade_symbol = NULL WHERE tl_trade_referenceNumber LIKE 'N%'").arg(log));
    // It has to be a second connection: SQLite's locks hold back other connections, not the one
    // that owns them.
    Db writer;
    writer.open(t.path(), QStringLiteral("test-key-0123456"));
    // A lock left held by a slice fails the write at once rather than after the program's 5 s.
    sqlite3_busy_timeout(writer.handle(), 50);

    struct Case {
        Filter filter;
        const char *search;
        bool symbolsOnly;
    };
    // Covers each filter without words, then words in any column and words as whole symbols, so
    // that slices are tried with each form of the query.
    for (const Case &c : {Case{Filter::Open, "", false}, Case{Filter::Closed, "", false}, Case{Filter::All, "", false},
                          Case{Filter::All, "aap", false}, Case{Filter::Open, "MSFT AAPL", true}}) {
        const MyTradesData::Query query{Portfolio::kKey, c.search, c.symbolsOnly, c.filter};
        QStringList whole;
        // This form of the load passes on one trade at a time. Its order is the measure for the
        // sliced read.
        MyTradesData::load(t.db, query, [&](const T &trade) { whole << trade.text(T::ReferenceNumber); });
        // Keeps the place in the list between reads. The database is passed to each read anew.
        MyTradesData::Slices slices(query);
        QStringList sliced;
        int slicesRead = 0;
        // With 0 as its limit a slice ends after one trade. A read returns false while it has to
        // be called again, so three trades take three such reads and a last one that returns true
        // and ends the loop.
        while (!slices.read(t.db, 0, [&](const T &trade) { sliced << trade.text(T::ReferenceNumber); })) {
            ++slicesRead;
            // Writes after each unfinished slice, committing so that the change really reaches the
            // file. It touches the market data and not the trade log, so the list being read stays
            // the same.
            EXPECT_NO_THROW({
                Transaction tx(writer);
                writer.exec(QStringLiteral("UPDATE all_MarketData SET priceDate = ? WHERE symbol = 'MSFT'"),
                            {QString::number(slicesRead)});
                tx.commit();
            }) << c.search;
        }
        EXPECT_EQ(sliced, whole) << c.search;
        EXPECT_EQ(slices.found(), whole.size()) << c.search;
        // Fewer reads would mean that a slice held several trades, and the writer would then not
        // have been tried after each one.
        EXPECT_EQ(slicesRead, whole.size()) << "a trade a slice: " << c.search;
        EXPECT_TRUE(slices.done());
    }
    // The trades without a symbol come first, as the whole load lists them.
    QStringList all;
    MyTradesData::load(t.db, {Portfolio::kKey, {}, false, Filter::All},
                       [&](const T &trade) { all << trade.text(T::ReferenceNumber); });
    // SQLite sorts NULL before any text and '' before other text, which puts N1 and N2 ahead of
    // E1, and E1 ahead of AAPL.
    EXPECT_EQ(all.mid(0, 3), (QStringList{"N1", "N2", "E1"}));
}

// The switch needs three things at once: nothing found, a filter other than All, and a field that
// is empty or blank. Each false case breaks one of them.
TEST_F(MyTradesDataTest, SwitchToAllOnlyWhenNothingIsFoundWithAnEmptyField)
{
    struct Case {
        int found;
        Filter filter;
        const char *field;
        bool wants;
    };
    // The list type is spelled out because a range-based for cannot deduce it from nested braces.
    for (const Case &c : std::initializer_list<Case>{
             {0, Filter::Open, "", true},
             {0, Filter::Closed, "  ", true},
             {0, Filter::All, "", false},   // already All: no further load
             {0, Filter::Open, "#", false}, // the field holds something, even if the search text is empty
             {0, Filter::Open, "ZZZ", false},
             {2, Filter::Open, "", false},
         })
        EXPECT_EQ(MyTradesData::wantsAll(c.found, c.filter, c.field), c.wants) << c.found << " '" << c.field << "'";
}

// ---------------------------------------------------------------- cells

enum Colour { None, Blue, Green, Red, Black };

// Maps the short names of the case table to palette colours. None gives an invalid QColor, which
// is what a cell without a colour rule carries, and which equals no palette colour.
QColor colourOf(Colour c)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a colour added later.
    switch (c) {
    case Blue:
        return kPalette.blueOnWhite;
    case Green:
        return kPalette.greenOnWhite;
    case Red:
        return kPalette.redOnWhite;
    case Black:
        return kPalette.black;
    case None:
        break;
    }
    return QColor();
}

// Adds a way to get one real trade. Going through the database matters, because it turns the texts
// given here into its own numbers: "40" is read back as "40.0".
class MyTradesCellsTest : public MyTradesDataTest
{
protected:
    // The one trade stored with these columns, read back as the loader reads it.
    T stored(const QStringList &columnsAndValues)
    {
        // Tests call this many times over. Without the delete, earlier trades would be loaded too
        // and the count below would be wrong.
        t.db.exec("DELETE FROM " + DbNames::tradeLog(Portfolio::kKey));
        TestRows::trade(t.db, Portfolio::kKey, QStringList{"tl_trade_referenceNumber", "ref"} + columnsAndValues);
        // All without words is the one combination that lists open and closed trades alike and
        // keeps those without shares, which many cases below rely on.
        const QList<T> trades = MyTradesData::load(t.db, {Portfolio::kKey, {}, false, Filter::All});
        // An ASSERT cannot be used in a function that returns a value. If nothing was loaded,
        // value(0) gives a default trade instead of reading past the end.
        EXPECT_EQ(trades.size(), 1);
        return trades.value(0);
    }
};

// Runs one caption and one set of columns per case, giving the text, colour and weight to expect.
// Cases often come in pairs around the point where a rule turns: 364.9 days held are red and 365
// green, a discount of -5 % is green and 0 % already red.
TEST_F(MyTradesCellsTest, EveryRuleOfTheCells)
{
    struct Case {
        const char *caption;
        QStringList columns;
        const char *text;
        Colour colour;
        bool bold;
    };
    // Ten shares. Many colours apply only to a trade that holds shares, so cases appear with and
    // without this: a net cost of 1500 is black with it, while 7 without it has no colour.
    const QStringList held{"tl_trade_shares", "10"};
    // Colours follow the stored value, not the rounded text: a yield of 0.00004 shows as "0.0000
    // %" and is still green. Cash value with 10 shares at 140 is 1400; with 100 of dividends and a
    // cost of 1500 the return is 0, hence black, and without the dividends it is -100, hence red.
    // Related columns can differ: without shares the annual predicted revenue says "No
    // Dividends!", but the monthly average shows its figure uncoloured.
    const QList<Case> cases = {
        {"Row", {}, "1", None, false},
        {"Resource", {"tl_trade_resource", "Zacks"}, "Zacks", Blue, true},
        {"symbol", {"tl_trade_symbol", "brk.b"}, "brk.b", Blue, true}, // caption letter case ignored
        {"Company Name", {}, "", Blue, true},
        {"Symbol Note", {"tl_trade_symbol_note", "n"}, "n", Blue, true},
        {"Last Price", {"tl_trade_lastPrice", "12.34567"}, "12.3457", None, false},
        {"Target Price", {"tl_trade_targetPrice", "20"}, "20.0000", Blue, true},
        {"Discounted or Overpriced", {"tl_trade_discountPremium_asWord", "Discounted"}, "Discounted", Green, true},
        {"Discounted or Overpriced", {"tl_trade_discountPremium_asWord", "no discount"}, "no discount", Red, true},
        {"Discounted or Overpriced", {"tl_trade_discountPremium_asWord", "Overpriced"}, "Overpriced", Red, true},
        {"Discounted or Overpriced", {"tl_trade_discountPremium_asWord", "Maybe"}, "Maybe", None, false},
        {"Discounted or Overpriced (%)",
         {"tl_trade_discountPremium_asPercentOverTargetPrice", "-5"},
         "-5.0000 %",
         Green,
         true},
        {"Discounted or Overpriced (%)",
         {"tl_trade_discountPremium_asPercentOverTargetPrice", "0"},
         "0.0000 %",
         Red,
         true},
        {"Discounted or Overpriced (%)",
         {"tl_trade_discountPremium_asPercentOverTargetPrice", "7.5"},
         "7.5000 %",
         Red,
         true},
        {"Dividend Regular Schedule", {"tl_trade_divi_curr_freq_asWord", "monthly"}, "Monthly", Green, true},
        {"Dividend Regular Schedule", {"tl_trade_divi_curr_freq_asWord", "   "}, "No Dividends!", Red, true},
        {"Dividend Regular Amount ($)", {}, "No Dividends!", Red, true},
        {"Dividend Regular Amount ($)",
         {"tl_trade_divi_curr_freq_Amount_inDollarsAndCents", "0.24"},
         "0.2400",
         Green,
         true},
        {"Dividend Regular Annual ($)",
         {"tl_trade_divi_curr_freq_Annual_inDollarsAndCents", "0"},
         "No Dividends!",
         Red,
         true},
        {"Dividend Regular Annual Yield (%)",
         {"tl_trade_divi_curr_freq_Annual_Yield_asPercentOverLastPrice", "3.5"},
         "3.5000 %",
         Green,
         true},
        {"Dividend Regular Annual Yield (%)", {}, "No Dividends!", Red, true},
        {"Dividend TTM ($)", {"tl_trade_divi_ttm_Annual_inDollarsAndCents", "-1"}, "No Dividends!", Red, true},
        {"Dividend TTM Yield (%)",
         {"tl_trade_divi_ttm_Yield_Annual_asPercentOverLastPrice", "0.00004"},
         "0.0000 %",
         Green,
         true},
        {"Shares", held, "10.0000", Blue, true},
        {"Shares", {"tl_trade_shares", "0"}, "0.0000", None, false},
        {"Initial Cost", {"tl_trade_amountInvested_initialCost", "1500"}, "1500.0000", Blue, true},
        {"Initial Cost", {}, "0.0000", None, false},
        {"Net Cost",
         held + QStringList{"tl_trade_amountInvested_netCost", "1480", "tl_trade_uPL_dividendsReceived", "20"},
         "1480.0000", Green, true},
        {"Net Cost", held + QStringList{"tl_trade_amountInvested_netCost", "1500"}, "1500.0000", Black, true},
        {"Net Cost", {"tl_trade_uPL_dividendsReceived", "5"}, "0.0000", Green, true},
        {"Net Cost", {"tl_trade_amountInvested_netCost", "7"}, "7.0000", None, false},
        // Cash value: shares x last price, coloured by the return including dividends.
        {"Cash Value", held + QStringList{"tl_trade_lastPrice", "190", "tl_trade_amountInvested_initialCost", "1500"},
         "1900.0000", Green, true},
        {"Cash Value",
         held + QStringList{"tl_trade_lastPrice", "140", "tl_trade_amountInvested_initialCost", "1500",
                            "tl_trade_uPL_dividendsReceived", "100"},
         "1400.0000", Black, true},
        {"Cash Value", held + QStringList{"tl_trade_lastPrice", "140", "tl_trade_amountInvested_initialCost", "1500"},
         "1400.0000", Red, true},
        // A closed trade is still worth its shares at the latest price, not at its sell price.
        {"Cash Value",
         held + QStringList{"tl_trade_lastPrice", "2", "tl_trade_sellToClosePrice", "300", "tl_trade_sellToCloseDate",
                            "2024-01-01", "tl_trade_uPL_cashValue", "3000"},
         "20.0000", Green, true},
        {"Predicted Revenue Annual ($)", held + QStringList{"tl_trade_predicted_rev_curr_Annual", "12"}, "12.0000",
         Green, true},
        {"Predicted Revenue Annual ($)", {"tl_trade_predicted_rev_curr_Annual", "12"}, "No Dividends!", Red, true},
        {"Predicted Revenue Monthly Average ($)", {"tl_trade_predicted_rev_curr_Monthly", "5"}, "5.0000", None, false},
        {"Predicted Revenue Monthly Average ($)", held, "No Dividends!", Red, true},
        {"Predicted Revenue TTM Annual ($)",
         held + QStringList{"tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents", "9.5"}, "9.5000", Green, true},
        {"Predicted Revenue TTM Monthly Average ($)", held, "No Dividends!", Red, true},
        {"Dividends Received All ($)", held, "0.0000", Black, true},
        {"Dividends Received All ($)", held + QStringList{"tl_trade_uPL_dividendsReceived", "3"}, "3.0000", Green,
         true},
        {"Dividends Received All ($)", {"tl_trade_uPL_dividendsReceived", "3"}, "3.0000", None, false},
        {"ROI Excluding Dividends ($)", held + QStringList{"tl_trade_uPL_PreDividendsDollars", "0.00004"}, "0.0000",
         Green, true},
        {"ROI Excluding Dividends ($)", held, "0.0000", Red, true},
        {"ROI Excluding Dividends ($)", held + QStringList{"tl_trade_uPL_PreDividendsDollars", "-12.5"}, "-12.5000",
         Red, true},
        {"ROI Excluding Dividends (%)", held + QStringList{"tl_trade_uPL_PreDividendsPercent", "26.666666"},
         "26.6667 %", Green, true},
        {"ROI Including Dividends ($)", {"tl_trade_uPL_PostDividendsDollars", "4"}, "4.0000", None, false},
        {"ROI Including Dividends (%)", held + QStringList{"tl_trade_uPL_PostDividendsPercent", "-1"}, "-1.0000 %", Red,
         true},
        // The calculations store "NaN" and "Infinity" after a division by zero: they show as 0.
        {"ROI Including Dividends (%)", held + QStringList{"tl_trade_uPL_PostDividendsPercent", "NaN"}, "0.0000 %", Red,
         true},
        {"ROI Excluding Dividends (%)", held + QStringList{"tl_trade_uPL_PreDividendsPercent", "Infinity"}, "0.0000 %",
         Red, true},
        {"Buy To Open Date", {"tl_trade_buyToOpenDate", "2024-01-02"}, "2024-01-02", Blue, true},
        // Shown as the database holds them, not reformatted.
        {"Buy To Open Price", {"tl_trade_buyToOpenPrice", "40"}, "40.0", Blue, true},
        {"Buy To Open Price", {"tl_trade_buyToOpenPrice", "12.50"}, "12.5", Blue, true},
        {"Days Held", {"tl_trade_daysHeld", "364"}, "364.0", Red, true},
        {"Days Held", {"tl_trade_daysHeld", "365"}, "365.0", Green, true},
        {"Days Held", {"tl_trade_daysHeld", "364.9"}, "364.9", Red, true},
        {"Sell To Close Date", {}, "", Blue, true},
        {"Sell To Close Price", {}, "", None, false},
        {"Sell To Close Price", {"tl_trade_sellToClosePrice", "0"}, "", None, false},
        {"Sell To Close Price", {"tl_trade_sellToClosePrice", "180.25"}, "180.25", Blue, true},
        {"Sell To Close Price", {"tl_trade_sellToClosePrice", "42"}, "42.0", Blue, true},
        {"Trade Note", {"tl_trade_note", "sold half"}, "sold half", Blue, true},
        {"Price Date", {"tl_trade_priceDate", "2025-06-13"}, "2025-06-13", None, false},
        {"Reference Number", {}, "ref", None, false},
        {"No Such Column", {"tl_trade_symbol", "X"}, "", None, false},
    };
    for (const Case &c : cases) {
        const MyTradesCells cells({c.caption}, kPalette);
        // Index 0 is why the Row case expects "1". With one caption there is one cell, so value(0)
        // is the one under test.
        const MyTradesCells::Cell cell = cells.row(stored(c.columns), 0).value(0);
        const std::string what = std::string(c.caption) + " " + c.columns.join(' ').toStdString();
        EXPECT_EQ(cell.text, QString::fromUtf8(c.text)) << what;
        EXPECT_EQ(cell.color, colourOf(c.colour)) << what;
        EXPECT_EQ(cell.bold, c.bold) << what;
        // The sell date alone makes a trade closed. The cases that give only a sell price must
        // stay without a background.
        EXPECT_EQ(cell.background.isValid(), c.columns.contains("tl_trade_sellToCloseDate")) << what;
    }
}

// The cells shown as stored give the database's own text of the number, also where its digits, its exponent or
// its sign are the hard part, and through a row kept packed until it is shown.
TEST_F(MyTradesCellsTest, ANumberShownAsStoredIsTheDatabasesOwnText)
{
    const MyTradesCells cells({"Buy To Open Price"}, kPalette);
    // Among them are an integer above 2^53, which a double cannot hold exactly, the smallest
    // normal double, and values on both sides of where exponents come into use.
    for (const char *value : {"40", "12.50", "0.1", "0.3333333333333333", "123456789012345678", "1e20", "1.5e-7",
                              "-0.5", "99999999999999.99", "2.2250738585072014e-308", "1e308", "-7.0e15"}) {
        const T trade = stored({"tl_trade_buyToOpenPrice", value});
        // Reads the one row that stored() has just written, so it has to follow that call.
        const QString asStored = t.db.scalarText(QStringLiteral("SELECT CAST(tl_trade_buyToOpenPrice AS TEXT) FROM %1")
                                                     .arg(DbNames::tradeLog(Portfolio::kKey)));
        EXPECT_EQ(trade.storedText(T::BuyPrice), asStored) << value;
        // The same text must survive packing: the trade goes into a record and the cell is made
        // from that.
        EXPECT_EQ(cells.rowOfRecord(MyTradesCells::record(trade, 0)).value(0).text, asStored) << value;
    }
}

// Compares two trades that differ only in the sell date. With it, each known column takes the
// closed background; without it none does, though both have a sell price.
TEST_F(MyTradesCellsTest, EveryRuledCellOfAClosedTradeStandsOnTheClosedBackground)
{
    const QStringList captions = MyTradesCells::captions() + QStringList{"Unknown"};
    const MyTradesCells cells(captions, kPalette);
    const QList<MyTradesCells::Cell> closed =
        cells.row(stored({"tl_trade_sellToCloseDate", "2024-01-01", "tl_trade_sellToClosePrice", "9"}), 0);
    // This call deletes the closed trade's row, which is fine as its cells have been made already.
    const QList<MyTradesCells::Cell> open = cells.row(stored({"tl_trade_sellToClosePrice", "9"}), 0);
    // 37 known captions and the unknown one. The indexes below rely on this, so the test stops
    // here if it fails.
    ASSERT_EQ(closed.size(), 38);
    for (int i = 0; i < 37; ++i) {
        EXPECT_EQ(closed[i].background, kPalette.closedTradeBackground) << captions[i].toStdString();
        EXPECT_FALSE(open[i].background.isValid()) << captions[i].toStdString();
    }
    // A caption without a rule gets no background even on a closed trade.
    EXPECT_FALSE(closed[37].background.isValid());
    EXPECT_EQ(closed[captions.indexOf("Sell To Close Price")].text, "9.0"); // as stored
}

TEST_F(MyTradesCellsTest, CellsFollowTheirCaptionsInAnyColumnOrder)
{
    const T trade = stored({"tl_trade_symbol", "AAPL", "tl_trade_shares", "10", "tl_trade_lastPrice", "190",
                            "tl_trade_amountInvested_initialCost", "2000", "tl_trade_uPL_dividendsReceived", "50"});
    // The figures a cell takes from other columns come from the trade, wherever those columns stand or
    // whether they stand at all.
    const QList<MyTradesCells::Cell> row =
        MyTradesCells({"Cash Value", "Net Cost", "Symbol", "Row"}, kPalette).row(trade, 4);
    // 10 shares at 190.
    EXPECT_EQ(row[0].text, "1900.0000");
    EXPECT_EQ(row[0].color, kPalette.redOnWhite); // 1900 + 50 - 2000
    // Green because dividends were received; the overall loss of 50 that turns the cash value red
    // has no say here.
    EXPECT_EQ(row[1].color, kPalette.greenOnWhite);
    EXPECT_EQ(row[2].text, "AAPL");
    // Index 4, counted from 1.
    EXPECT_EQ(row[3].text, "5");
}

// A row kept packed until it is shown shows exactly the cells made from the trade itself: texts of any script and
// length, numbers to their last bit, words in number columns, a closed trade's background, the row's number.
TEST_F(MyTradesCellsTest, ARowKeptAsARecordShowsTheCellsOfItsTrade)
{
    const MyTradesCells cells(MyTradesCells::captions() + QStringList{"Unknown"}, kPalette);
    // Each trade strains another part of the packing: a double that needs all 17 digits,
    // characters of one to four bytes in UTF-8 with a line break, a negative share count, lengths
    // beyond what 16 bits can hold, and a trade with hardly a column filled.
    const QList<QStringList> trades = {
        {"tl_trade_symbol", "KO", "tl_trade_shares", "10", "tl_trade_lastPrice", "0.30000000000000004",
         "tl_trade_amountInvested_initialCost", "1234.5678"},
        {"tl_trade_symbol", "NESN.SW", "tl_trade_note", "Soci\u00e9t\u00e9 \u20ac \U0001F600\nsecond line",
         "tl_trade_shares", "abc", "tl_trade_lastPrice", "NaN"},
        {"tl_trade_symbol", "X", "tl_trade_sellToCloseDate", "2024-01-01", "tl_trade_sellToClosePrice", "9",
         "tl_trade_shares", "-3"},
        // Texts of more than 64 KB together, the last column's among them.
        {"tl_trade_symbol", "LONG", "tl_trade_note", QString(70000, u'n') + u'\u00e9', "tl_trade_referenceNumber",
         QString(40000, u'r'), "tl_trade_shares", "2"},
        {},
    };
    for (const QStringList &columns : trades) {
        const T trade = stored(columns);
        // Both calls must be given the same index, since the record carries the row number: each
        // shows 42.
        const QList<MyTradesCells::Cell> made = cells.row(trade, 41);
        const QList<MyTradesCells::Cell> kept = cells.rowOfRecord(MyTradesCells::record(trade, 41));
        // The loop reads both lists by the same index, so differing sizes have to end the test
        // first.
        ASSERT_EQ(kept.size(), made.size());
        for (qsizetype i = 0; i < made.size(); ++i) {
            EXPECT_EQ(kept[i].text, made[i].text) << i << " " << columns.join(',').toStdString();
            EXPECT_EQ(kept[i].color, made[i].color) << i;
            EXPECT_EQ(kept[i].background, made[i].background) << i;
            EXPECT_EQ(kept[i].bold, made[i].bold) << i;
        }
    }
}

// Sorts each caption into left-aligned or not, and text or number. Both lists name the exceptions:
// 12 captions are text, which leaves 25 as numbers.
TEST(MyTradesColumns, AlignmentAndValueTypeByCaption)
{
    using VT = MyTradesCells::ValueType;
    const QStringList left{"Resource", "Analyst", "Symbol", "Company Name", "Symbol Note", "Trade Note"};
    // Left-aligned columns are all text, but not the other way round: dates and the reference
    // number are text without being aligned left.
    const QStringList text = left + QStringList{"Discounted or Overpriced",
                                                "Dividend Regular Schedule",
                                                "Buy To Open Date",
                                                "Sell To Close Date",
                                                "Price Date",
                                                "Reference Number"};
    const QStringList all = MyTradesCells::captions();
    // A caption added later fails here, which is the reminder to decide whether it belongs in the
    // lists above.
    ASSERT_EQ(all.size(), 37);
    for (const QString &c : all) {
        // Asks in lower case, as captions are matched without regard to letter case.
        const MyTradesCells::ColumnKind k = MyTradesCells::columnKind(c.toLower());
        EXPECT_EQ(bool(k.alignment & Qt::AlignLeft), left.contains(c)) << c.toStdString();
        EXPECT_EQ(k.type, text.contains(c) ? VT::Text : VT::Number) << c.toStdString();
    }
    // An unknown caption falls back to a centred number column.
    EXPECT_EQ(MyTradesCells::columnKind("Something Else").type, VT::Number);
    EXPECT_EQ(MyTradesCells::columnKind("Something Else").alignment, Qt::AlignCenter);
}

// The trade's column constants are positions in the schema's column list, so the two must keep the
// same order. A column added to just one of them changes the count; the named checks also catch a
// shift or swap that leaves the count as it was, for the columns they name.
TEST(MyTradesColumns, TheTradeReadsTheTradeLogInTableOrder)
{
    const QStringList columns = Schema::tradeLogColumns();
    // Stops the test before the constants are used as indexes into a list of another length.
    ASSERT_EQ(columns.size(), T::ColumnCount);
    EXPECT_EQ(columns[T::Shares], "tl_trade_shares");
    EXPECT_EQ(columns[T::InitialCost], "tl_trade_amountInvested_initialCost");
    EXPECT_EQ(columns[T::SellDate], "tl_trade_sellToCloseDate");
    EXPECT_EQ(columns[T::ReferenceNumber], "tl_trade_referenceNumber");
}

} // namespace
