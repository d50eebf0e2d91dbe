/*
 * Tests how the market data grid gets its rows from the database. A query names a symbol set,
 * search words, whether just symbols are searched, and a sort; load() turns it into records, and
 * rows() or cellText() lay these out under the user's captions. refill() lists a whole set without
 * words and leaves out sources and refresh stamps. Most tests share the stocks of fill(), whose
 * values are picked so that a wrongly included row or column changes the expected list.
 */
#include "pages/marketdata/MarketDataGridData.h"

#include "app/Schema.h"
#include "support/TestRows.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

using Data = MarketDataGridData;

class MarketDataGridDataTest : public ::testing::Test
{
protected:
    void SetUp() override { Schema::createSharedTables(t.db); }

    // A full all_MarketData row: {symbol, company, price, price date, price source, price refresh,
    // frequency, amount, ex-dividend date, dividend source, dividend refresh}.
    void market(const QStringList &values)
    {
        // The values are bound by position, so a row needs exactly eleven in the order of
        // columnNames().
        t.db.exec(QStringLiteral("INSERT INTO all_MarketData (") + Data::columnNames().join(QLatin1Char(',')) +
                      QStringLiteral(") VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                  values);
    }

    // Followed: AAPL (10 shares), AA (empty total), IBM (0 shares), MSFT (5 shares), GONE (no market data).
    // Not followed: XOM, KO.
    void fill()
    {
        // This row has a value in all eleven columns; the refill test relies on that to show which
        // ones are left out.
        market({"AAPL", "Apple Inc", "150.25", "2024-03-01", "Alphavantage", "2024-03-02 10:00:00", "Quarterly", "0.24",
                "2024-02-09", "Marketstack", "2024-03-02 10:00:01"});
        market({"AA", "Alcoa Corp", "38.5", "2023-12-29", "", "", "Quarterly", "0.1", "2023-11-02", "", ""});
        market({"IBM", "Intl Business Machines", "185", "2023-12-29", "", "", "", "", "", "", ""});
        market({"MSFT", "Microsoft Corp", "410", "2023-12-29", "Tiingo", "2024-01-05 08:00:00", "", "", "", "", ""});
        market({"XOM", "Exxon Mobil", "100", "2023-12-29", "", "2024-06-01 00:00:00", "", "", "", "", ""});
        market({"KO", "Coca-Cola Co", "60", "2023-12-29", "", "", "Quarterly", "0.46", "2024-03-14", "", ""});
        TestRows::follow(t.db, "AAPL", {"sd_symbol_shares_totpos_shares", "10"});
        TestRows::follow(t.db, "AA");
        TestRows::follow(t.db, "IBM", {"sd_symbol_shares_totpos_shares", "0"});
        TestRows::follow(t.db, "MSFT", {"sd_symbol_shares_totpos_shares", "5"});
        // Followed with 3 shares but without market data, so it must appear in neither the tracked
        // nor the open trades list.
        TestRows::follow(t.db, "GONE", {"sd_symbol_shares_totpos_shares", "3"});
    }

    // Keeps the order of the records, so comparisons check the sorting as well as the selection.
    static QStringList symbols(const QList<Data::Record> &records)
    {
        QStringList out;
        for (const Data::Record &r : records)
            out << r[Data::Symbol];
        return out;
    }

    // Passes an empty sort, which means ascending by symbol.
    QStringList load(const QString &set, const QString &search, bool symbolsOnly)
    {
        return symbols(Data::load(t.db, {set, search, symbolsOnly, {}}));
    }

    TempDb t;
};

TEST_F(MarketDataGridDataTest, SymbolSetsWithAndWithoutWords)
{
    fill();
    const QString tracked = Data::kMyTrackedSymbols, open = Data::kOpenTradesOnly, all = Data::kEntireMarket;
    struct Case {
        const char *what;
        QString set;
        const char *search;
        bool symbolsOnly;
        QStringList expected;
    };
    // One matching word is enough, so "IBM MSFT" lists both. In the symbols-only mode a word has
    // to equal the symbol, letter case included; otherwise it may occur anywhere in a searched
    // column in either case. "2024" finds AAPL by its price date and KO by its ex-dividend date,
    // but not MSFT or XOM, which have that year just in their refresh stamps.
    const Case cases[] = {
        {"followed stocks that have market data, by symbol", tracked, "", false, {"AA", "AAPL", "IBM", "MSFT"}},
        {"open trades: a total above 0; empty and 0 are left out", open, "", false, {"AAPL", "MSFT"}},
        {"every row", all, "", false, {"AA", "AAPL", "IBM", "KO", "MSFT", "XOM"}},
        {"blank search text is no word", all, "   ", true, {"AA", "AAPL", "IBM", "KO", "MSFT", "XOM"}},
        {"symbols only: AA is not AAPL", tracked, "AA", true, {"AA"}},
        {"symbols only, two words", all, "IBM MSFT", true, {"IBM", "MSFT"}},
        {"symbols only is exact", all, "aa", true, {}},
        {"any column: AA in symbols and names, either case", all, "AA", false, {"AA", "AAPL"}},
        {"words within the set", open, "AA", false, {"AAPL"}},
        {"a word found only outside the set", tracked, "XOM", false, {}},
        {"a year finds price and ex-dividend dates, not refresh stamps", all, "2024", false, {"AAPL", "KO"}},
        {"a price", all, "150.2", false, {"AAPL"}},
        {"a frequency and a company word", tracked, "QUARTERLY MICROSOFT", false, {"AA", "AAPL", "MSFT"}},
        {"sources are not searched", all, "TIINGO", false, {}},
        {"a row matching several words is listed once", all, "APPLE AAPL", false, {"AAPL"}},
        {"a leading and trailing blank", all, " KO ", true, {"KO"}},
        {"a set name in any letter case", " entire market", "IBM", true, {"IBM"}},
        {"no set chosen lists nothing", "", "", false, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(load(c.set, QString::fromUtf8(c.search), c.symbolsOnly), c.expected) << c.what;
}

// An empty table gives an empty list. Typed quotes and SQL have to be treated as plain search
// text: if "1'='1" ended the quoted word, the condition could hold for every row.
TEST_F(MarketDataGridDataTest, EmptyTableAndWordsThatCannotBecomeSql)
{
    EXPECT_TRUE(Data::load(t.db, {Data::kEntireMarket, {}, false, {}}).isEmpty());
    fill();
    // A table for the typed DROP to aim at; that it still exists at the end shows that the text
    // was not run as SQL.
    t.db.execScript(QStringLiteral("CREATE TABLE x (a TEXT)"));
    for (const char *typed : {"a'; DROP TABLE x;--", "1'='1", "\")=(\""}) {
        EXPECT_TRUE(load(Data::kEntireMarket, QString::fromUtf8(typed), false).isEmpty()) << typed;
        EXPECT_TRUE(load(Data::kEntireMarket, QString::fromUtf8(typed), true).isEmpty()) << typed;
    }
    EXPECT_TRUE(t.db.tableExists(QStringLiteral("x")));
}

// Column, type and direction are looked up in any letter case and written in their fixed spelling,
// so "priceclose" becomes priceClose. Whatever is not known falls back to symbol, TEXT and Asc;
// the grid caption "Price" is not a column name and falls back too.
TEST_F(MarketDataGridDataTest, OrderComesOnlyFromFixedNames)
{
    struct Case {
        Data::Sort sort;
        const char *clause;
    };
    const Case cases[] = {
        {{}, "ORDER BY CAST(symbol AS TEXT) Asc"},
        {{"priceclose", "real", "DESC"}, "ORDER BY CAST(priceClose AS REAL) Desc"},
        {{"divi_Amount", "NUMERIC", "asc"}, "ORDER BY CAST(divi_Amount AS NUMERIC) Asc"},
        {{"symbol; DROP TABLE all_MarketData", "TEXT) --", "Asc, 1"}, "ORDER BY CAST(symbol AS TEXT) Asc"},
        {{"Price", "BLOB", ""}, "ORDER BY CAST(symbol AS TEXT) Asc"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Data::orderClause(c.sort), QString::fromUtf8(c.clause));

    fill();
    Data::Query q{Data::kEntireMarket, {}, false, {"priceClose", "REAL", "Desc"}};
    // Sorted as numbers from 410 down to 38.5. As text, "60" would come before "410" and KO would
    // lead the list.
    EXPECT_EQ(symbols(Data::load(t.db, q)), (QStringList{"MSFT", "IBM", "AAPL", "XOM", "KO", "AA"}));
}

TEST_F(MarketDataGridDataTest, CellsFollowTheCaptionsInTheUsersOrder)
{
    fill();
    const QList<Data::Record> records = Data::load(t.db, {Data::kMyTrackedSymbols, "AAPL", true, {}});
    ASSERT_EQ(records.size(), 1);
    // A moved order, captions in another letter case, a design caption the loader does not know.
    const QStringList captions = {
        "Price Source", "row",  "SYMBOL", "Dividend Value", "Ex-Dividend Date", "Dividend My Refresh Date",
        "Company Name", "Price"};
    // A cell is chosen by its caption and not by its position. The unknown "Dividend Value" stays
    // as an empty cell, so the columns after it do not shift.
    const QList<QStringList> rows = Data::rows(records, captions);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first(), (QStringList{"Alphavantage", "1", "AAPL", "", "2024-02-09", "2024-03-02 10:00:01",
                                         "Apple Inc", "150.25"}));
    // cellText() has to give the same text for a single cell; it takes the row index from 0, and
    // the Row column shows that index plus one.
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(Data::cellText(captions.at(c), records.first(), 0), rows.first().at(c))
            << captions.at(c).toStdString();

    // Empty records are enough here, because the row number comes from the position in the list.
    QList<Data::Record> many(1234);
    EXPECT_EQ(Data::rows(many, {"Row"}).last(), QStringList{"1234"}); // plain digits, no separators
}

TEST_F(MarketDataGridDataTest, RefillListsTheWholeSetWithoutSourcesOrRefreshStamps)
{
    fill();
    struct Case {
        QString set;
        QStringList expected;
    };
    // Both ways of listing a set are compared with the same expectation, so refill() and load()
    // cannot drift apart in what a set contains or how it is ordered.
    for (const Case &c :
         {Case{Data::kMyTrackedSymbols, {"AA", "AAPL", "IBM", "MSFT"}}, Case{Data::kOpenTradesOnly, {"AAPL", "MSFT"}},
          Case{Data::kEntireMarket, {"AA", "AAPL", "IBM", "KO", "MSFT", "XOM"}}}) {
        const QList<Data::Record> records = Data::refill(t.db, c.set);
        EXPECT_EQ(symbols(records), c.expected) << c.set.toStdString();
        // The loader lists the same symbols for the set.
        EXPECT_EQ(load(c.set, {}, false), c.expected) << c.set.toStdString();
    }
    // The open trades are AAPL and MSFT in symbol order, so the first record is AAPL.
    const Data::Record aapl = Data::refill(t.db, Data::kOpenTradesOnly).first();
    EXPECT_EQ(aapl[Data::CompanyName], QStringLiteral("Apple Inc"));
    EXPECT_EQ(aapl[Data::DiviExDividendDate], QStringLiteral("2024-02-09"));
    // fill() stores a value in all four of these columns for AAPL, so empty texts here mean that
    // refill() left them out.
    for (Data::Column c :
         {Data::PriceSource, Data::PriceMyRefreshDate, Data::DiviSource, Data::DiviSourceMyRefreshDate})
        EXPECT_EQ(aapl[c], QString()) << c;
}

} // namespace
