/*
 * Runs StocksData against a temporary database and checks what it returns and what it leaves in
 * the tables. The load tests write rows straight into common_StockData_plus_ClientData, ask for
 * them through a Query and compare symbols, order, texts and numbers. The adding tests fill
 * all_MarketData instead, call addSymbols with typed text and read the followed rows back. Both
 * kinds share one fixture, whose SetUp has to create the shared and the client tables before a
 * test writes or loads a row.
 */
#include "pages/stocks/StocksData.h"
#include "app/Schema.h"
#include "pages/stocks/StocksCells.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

// The client tables are created under this key and query() asks with the same one. They must stay
// equal, since a load for a key without a position table reports loaded as false.
const QString kKey = QStringLiteral("v5_0123456789abcdef0123456789abcdef");

// GoogleTest builds a new fixture object for each test and runs SetUp on it, so a test has to
// insert its own rows, usually with followFive(), before it loads.
class StocksDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Schema::createSharedTables(t.db);
        Schema::createClientTables(t.db, kKey);
    }

    // Values as the program stores them: text, '' for none (REAL columns turn numbers into numbers).
    void follow(const QString &symbol, const QString &company, const QString &shares, const QString &yield,
                const QString &ttmYield, const QString &discount, const QString &note = QString(),
                const QString &lastPrice = QString(), const QString &frequency = QString())
    {
        // Writes the row directly instead of going through addSymbols, so a test can fix yields,
        // discounts and shares that no market data or trade stands behind. Columns not named here,
        // such as the price date, keep what the table gives them by default.
        t.db.exec(QStringLiteral("INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol, "
                                 "sd_symbol_companyName, sd_symbol_shares_totpos_shares, "
                                 "sd_symbol_divi_curr_freq_Annual_Yield_asPercentOverLastPrice, "
                                 "sd_symbol_divi_total_ttm_Yield_asPercentOverLastPrice, "
                                 "sd_symbol_discountPremium_asPercentOverTargetPrice, sd_symbol_note, "
                                 "sd_symbol_lastPrice, sd_symbol_divi_curr_freq_asWord) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {symbol, company, shares, yield, ttmYield, discount, note, lastPrice, frequency});
    }

    // Profit potential: MSFT 21, AAPL 15, KO 3, T 2 (its empty TTM yield hides its regular yield), ZZZ 0.
    void followFive()
    {
        // The potential is the greater of the two yields minus the discount figure, so a negative
        // discount adds to it. AAPL gives max(4, 5) + 10 = 15, KO max(8, 2) - 5 = 3 and MSFT 1 +
        // 20 = 21. T gives 0 + 2 = 2, because its yield of 6 does not count without a TTM yield. A
        // changed number here can shift the expected orders below.
        follow("AAPL", "Apple Inc", "10", "4", "5", "-10", QString(), "12.50", "Annual");
        follow("KO", "Coca-Cola", "5", "8", "2", "5");
        follow("MSFT", "Microsoft Corp", "", "1", "1", "-20");
        follow("T", "AT&T Inc", "0", "6", "", "-2", QString(), QString(), "Quarterly");
        follow("ZZZ", "Zed Holdings", "", "", "", "", "wait");
    }

    // Returns the symbols in the order the load gave them, so comparing the list checks the filter
    // and the sorting at once. The check inside is an EXPECT because GoogleTest's ASSERT macros
    // only work in functions that return void.
    QStringList symbols(const StocksData::Query &q)
    {
        const StocksData::Load load = StocksData::load(t.db, q);
        EXPECT_TRUE(load.loaded);
        QStringList out;
        for (const StocksRecord &r : load.records)
            out << r.text(StocksRecord::Symbol);
        return out;
    }

    // The values are passed by position and three of them are booleans, so two swapped arguments
    // would still compile and quietly ask a different question.
    static StocksData::Query query(const QString &search, bool symbolsOnly, bool showAll, bool profit)
    {
        return {kKey, search, symbolsOnly, showAll, profit};
    }

    TempDb t;
};

// Each case is one search over the same five rows. The expected list is in load order, which is by
// symbol unless profit is set, whatever order the words were typed in: "KO AAPL" still gives AAPL
// first.
TEST_F(StocksDataTest, FiltersAndOrders)
{
    followFive();
    struct LoadCase {
        const char *what;
        const char *search;
        bool symbolsOnly, showAll, profit;
        QStringList expected;
    };
    // The wanted rows follow from followFive(). "T" in any column finds MSFT and T by symbol and
    // ZZZ by its note "wait", while as a whole symbol it finds T alone. "INC" with held only drops
    // T, whose share total is 0. "12.5" finds AAPL although "12.50" was written, because the REAL
    // column keeps the number and not the typed zeros.
    const LoadCase cases[] = {
        {"everything by symbol", "", false, true, false, {"AAPL", "KO", "MSFT", "T", "ZZZ"}},
        {"held only: empty and zero share totals are not held", "", false, false, false, {"AAPL", "KO"}},
        {"profit potential, greatest first", "", false, true, true, {"MSFT", "AAPL", "KO", "T", "ZZZ"}},
        {"held only by profit potential", "", false, false, true, {"AAPL", "KO"}},
        {"symbols only matches the whole symbol", "T", true, true, false, {"T"}},
        {"any column contains the word, either case", "T", false, true, false, {"MSFT", "T", "ZZZ"}},
        {"several symbols", "KO AAPL", true, true, false, {"AAPL", "KO"}},
        {"several words", "APPLE WAIT", false, true, false, {"AAPL", "ZZZ"}},
        {"a stored number matches in its text form", "12.5", false, true, false, {"AAPL"}},
        {"words and held only", "INC", false, false, false, {"AAPL"}},
        {"words by profit potential", "INC MICRO", false, true, true, {"MSFT", "AAPL", "T"}},
        {"a repeated word", "KO KO", true, true, false, {"KO"}},
        {"nothing matches", "NOPE", false, true, false, {}},
    };
    for (const LoadCase &c : cases)
        EXPECT_EQ(symbols(query(QString::fromUtf8(c.search), c.symbolsOnly, c.showAll, c.profit)), c.expected)
            << c.what;
}

TEST_F(StocksDataTest, RecordsCarryTextAndNumbers)
{
    followFive();
    // Symbols only is set so that exactly one record comes back. With a search over all columns, a
    // later row mentioning AAPL in a note would break the size check.
    const StocksData::Load load = StocksData::load(t.db, query(QStringLiteral("AAPL"), true, true, false));
    ASSERT_EQ(load.records.size(), 1);
    const StocksRecord &r = load.records.first();
    EXPECT_EQ(r.text(StocksRecord::CompanyName), QStringLiteral("Apple Inc"));
    EXPECT_DOUBLE_EQ(r.number(StocksRecord::LastPrice), 12.5);
    EXPECT_DOUBLE_EQ(r.number(StocksRecord::Shares), 10);
    // followFive() never writes a price date or a cash value, so these two lines pin down what an
    // unset column gives: an empty text, and 0 when read as a number.
    EXPECT_EQ(r.text(StocksRecord::PriceDate), QString());
    EXPECT_DOUBLE_EQ(r.number(StocksRecord::CashValue), 0); // '' reads as 0
}

// A loaded record keeps the text of the text columns only; the grid must show from it exactly what it shows
// from a record that carries every column's stored text.
TEST_F(StocksDataTest, TheGridShowsOfALoadedRowWhatItsStoredTextsSay)
{
    followFive();
    // Fills the remaining columns for AAPL and KO only. The other three rows stay mostly blank, so
    // the comparison covers cells with figures as well as cells that have to cope with empty ones.
    t.db.exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_resource = 'Letter', "
                             "sd_symbol_analyst = 'Ann', sd_symbol_targetPrice = '14', "
                             "sd_symbol_discountPremium_asWord = 'Discounted', "
                             "sd_symbol_divi_curr_freq_Amount_inDollarsAndCents = '0.24', "
                             "sd_symbol_divi_curr_freq_Annual_inDollarsAndCents = '0.96', "
                             "sd_symbol_divi_total_ttm_inDollarsAndCents = '0.9', "
                             "sd_symbol_shares_totpos_initial_investment_inDollarsAndCents = '120.5', "
                             "sd_symbol_shares_totpos_uPL_dividendsReceived = '3.25', "
                             "sd_symbol_shares_totpos_uPL_PostDividendsPercent = '-1.5', "
                             "sd_symbol_shares_totpos_uPL_cashValue = '125', sd_symbol_priceDate = '2024-05-02' "
                             "WHERE sd_symbol_symbol IN ('AAPL', 'KO')"));
    const StocksData::Load load = StocksData::load(t.db, query(QString(), false, true, false));
    ASSERT_EQ(load.records.size(), 5);

    // The second reading must walk the rows in the same order as the load, since record r is
    // compared with step r. Ordering by symbol matches the load, which was asked for without the
    // profit order.
    Stmt stored = t.db.prepare(QStringLiteral("SELECT ") + StocksRecord::columnNames().join(QStringLiteral(", ")) +
                               QStringLiteral(" FROM common_StockData_plus_ClientData ORDER BY sd_symbol_symbol"));
    const StocksCells cells(StocksCells::captions(), StocksCells::Palette());
    for (int r = 0; r < load.records.size(); ++r) {
        ASSERT_TRUE(stored.step());
        StocksRecord full;
        // The select list is built from columnNames(), and result column c is stored under
        // Column(c). The two orders have to agree, or texts would land in the wrong fields of the
        // full record.
        for (int c = 0; c < StocksRecord::ColumnCount; ++c)
            full.set(StocksRecord::Column(c), stored.text(c));
        // Both records go through the same StocksCells with the same row number, so a difference
        // in text, colour or weight can only come from what the records carry.
        const QList<StocksCells::Cell> shown = cells.row(load.records.at(r), r);
        const QList<StocksCells::Cell> expected = cells.row(full, r);
        ASSERT_EQ(shown.size(), expected.size());
        for (int c = 0; c < shown.size(); ++c) {
            const std::string where =
                full.text(StocksRecord::Symbol).toStdString() + ", " + StocksCells::captions().at(c).toStdString();
            EXPECT_EQ(shown.at(c).text, expected.at(c).text) << where;
            EXPECT_EQ(shown.at(c).color, expected.at(c).color) << where;
            EXPECT_EQ(shown.at(c).bold, expected.at(c).bold) << where;
        }
    }
}

// A missing position table has to be told apart from an empty result: loaded is false here,
// whereas a search without matches, such as "NOPE" above, still counts as loaded. An unknown key
// and an empty key are both tried.
TEST_F(StocksDataTest, NoLoadWithoutTheClientsPositionTable)
{
    followFive();
    StocksData::Query q = query(QString(), false, true, false);
    q.clientKey = QStringLiteral("v5_ffffffffffffffffffffffffffffffff");
    EXPECT_FALSE(StocksData::load(t.db, q).loaded);
    q.clientKey.clear();
    EXPECT_FALSE(StocksData::load(t.db, q).loaded);
}

TEST_F(StocksDataTest, SearchTextNeverBecomesSql)
{
    followFive();
    t.db.execScript(QStringLiteral("CREATE TABLE x (a TEXT)"));
    for (const char *typed : {"a'; DROP TABLE x;--", "1'='1", "\")=(\"", "'||'"}) {
        // The typed text is matched with its punctuation. Were it stripped as addSymbols does, the
        // first text would leave the word A, which "Apple Inc" contains, and the list would not be
        // empty.
        EXPECT_EQ(symbols(query(QString::fromUtf8(typed), false, true, false)), QStringList()) << typed;
        EXPECT_EQ(symbols(query(QString::fromUtf8(typed), true, true, false)), QStringList()) << typed;
    }
    EXPECT_TRUE(t.db.tableExists(QStringLiteral("x")));
    // A plain load afterwards still lists all five rows, so the odd searches changed nothing in
    // the stock table either.
    EXPECT_EQ(symbols(query(QString(), false, true, false)).size(), 5);
}

TEST_F(StocksDataTest, HighlightRowAndShowAllFallback)
{
    followFive();
    const StocksData::Load all = StocksData::load(t.db, query(QString(), false, true, false));
    // The lookup ignores case and counts rows from 0: with AAPL, KO, MSFT, T, ZZZ loaded, "ko" is
    // row 1 and "ZZZ" row 4. A symbol that is not among the records gives -1, and so does an empty
    // list.
    EXPECT_EQ(StocksData::rowOfSymbol(all.records, QStringLiteral("ko")), 1);
    EXPECT_EQ(StocksData::rowOfSymbol(all.records, QStringLiteral("ZZZ")), 4);
    EXPECT_EQ(StocksData::rowOfSymbol(all.records, QStringLiteral("Symbol")), -1);
    // A current symbol filtered out of the grid highlights nothing, not the first row.
    const StocksData::Load held = StocksData::load(t.db, query(QString(), false, false, false));
    EXPECT_EQ(StocksData::rowOfSymbol(held.records, QStringLiteral("MSFT")), -1);
    EXPECT_EQ(StocksData::rowOfSymbol({}, QStringLiteral("MSFT")), -1);

    const StocksData::Load none = StocksData::load(t.db, query(QStringLiteral("NOPE"), false, true, false));
    // The fallback needs three things together: a load that worked, no records in it, and a search
    // field with nothing but blanks. Each of the following lines breaks one of them and must give
    // false.
    EXPECT_TRUE(StocksData::wantsShowAll(none, QStringLiteral("  ")));
    EXPECT_FALSE(StocksData::wantsShowAll(none, QStringLiteral("!!"))); // the field holds text
    EXPECT_FALSE(StocksData::wantsShowAll(all, QString()));
    EXPECT_FALSE(StocksData::wantsShowAll(StocksData::Load(), QString())); // nothing loaded
}

class AddSymbolsTest : public StocksDataTest
{
protected:
    // Writes one market row. A null company is bound as SQL NULL rather than as an empty text,
    // which lets a test cover a symbol whose name is missing.
    void market(const QString &symbol, const QVariant &company, const QString &price)
    {
        Stmt s = t.db.prepare(
            QStringLiteral("INSERT INTO all_MarketData (symbol, companyName, priceClose) VALUES (?, ?, ?)"));
        s.bind(1, symbol);
        if (company.isNull())
            s.bindNull(2);
        else
            s.bind(2, company.toString());
        s.bind(3, price);
        s.exec();
    }

    // Returns the eight selected columns as text, or an empty list when the symbol is not
    // followed. typeof() is among them to show how SQLite stored the price, since the text alone
    // would not tell a number from a string.
    QStringList followedRow(const QString &symbol)
    {
        Stmt s = t.db.prepare(QStringLiteral(
            "SELECT sd_symbol_companyName, sd_symbol_lastPrice, typeof(sd_symbol_lastPrice), sd_symbol_resource, "
            "sd_symbol_analyst, sd_symbol_targetPrice, sd_symbol_note, sd_symbol_priceDate "
            "FROM common_StockData_plus_ClientData WHERE sd_symbol_symbol = ?"));
        s.bind(1, symbol);
        QStringList row;
        if (s.step()) {
            for (int i = 0; i < 8; ++i)
                row << s.text(i);
        }
        return row;
    }

    int followedCount()
    {
        return int(t.db.scalarNumber(QStringLiteral("SELECT count(*) FROM common_StockData_plus_ClientData")));
    }
};

TEST_F(AddSymbolsTest, AddsFoundSymbolsAndReportsTheOthers)
{
    market("AAPL", "Apple Inc", "189.50");
    market("MCD", "McDonald's", "250");
    market("BRK.B", QVariant(), "400");

    // Typed text is put in upper case and loses its comma but keeps the dot of BRK.B. The added
    // symbols come back in typed order, not sorted, and BRK.B is added although its company is
    // NULL.
    const StocksData::AddResult r = StocksData::addSymbols(t.db, QStringLiteral("aapl xyz, mcd brk.b"));
    EXPECT_EQ(r.added, QStringList({"AAPL", "MCD", "BRK.B"}));
    EXPECT_EQ(r.refreshed, QStringList());
    EXPECT_EQ(r.messages, QStringList({"XYZ not found in Market Data."}));
    EXPECT_EQ(followedCount(), 3);
    EXPECT_EQ(followedRow("AAPL"), QStringList({"Apple Inc", "189.5", "real", "", "", "", "", ""}));
    EXPECT_EQ(followedRow("MCD").first(), QStringLiteral("McDonald's"));
    EXPECT_TRUE(followedRow("XYZ").isEmpty());
}

TEST_F(AddSymbolsTest, ReAddingRefreshesCompanyAndPriceAndKeepsNotes)
{
    market("AAPL", "Apple Inc", "189.50");
    StocksData::addSymbols(t.db, QStringLiteral("AAPL"));
    t.db.exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_resource = 'Letter', "
                             "sd_symbol_analyst = 'Ann', sd_symbol_targetPrice = '200', sd_symbol_note = 'keep me', "
                             "sd_symbol_priceDate = '2024-05-01' WHERE sd_symbol_symbol = 'AAPL'"));
    t.db.exec(
        QStringLiteral("UPDATE all_MarketData SET companyName = 'Apple', priceClose = '191' WHERE symbol = 'AAPL'"));

    // The symbol is typed twice on purpose. Both mentions are reported as refreshed, yet there is
    // still one row, so a repeat neither fails nor inserts a second one.
    const StocksData::AddResult r = StocksData::addSymbols(t.db, QStringLiteral("aapl aapl"));
    EXPECT_EQ(r.added, QStringList());
    EXPECT_EQ(r.refreshed, QStringList({"AAPL", "AAPL"}));
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(followedRow("AAPL"),
              QStringList({"Apple", "191.0", "real", "Letter", "Ann", "200.0", "keep me", "2024-05-01"}));
    EXPECT_EQ(followedCount(), 1);
}

// The market data decides whether a symbol is found, not the list of followed stocks. OLD is
// followed already, yet it is reported as not found and its company, price and note stay as they
// were.
TEST_F(AddSymbolsTest, FollowedSymbolWithoutMarketDataIsLeftAlone)
{
    follow("OLD", "Old Co", "", "", "", "", "mine", "10");
    const StocksData::AddResult r = StocksData::addSymbols(t.db, QStringLiteral("old"));
    EXPECT_EQ(r.messages, QStringList({"OLD not found in Market Data."}));
    EXPECT_TRUE(r.refreshed.isEmpty());
    EXPECT_EQ(followedRow("OLD").mid(0, 2), QStringList({"Old Co", "10.0"}));
    EXPECT_EQ(followedRow("OLD").at(6), QStringLiteral("mine"));
}

TEST_F(AddSymbolsTest, SymbolsAreExactlyTheCleanedText)
{
    market("AAPL", "Apple Inc", "1");
    // A blank before a removed character leaves an empty last symbol, looked up like any other.
    StocksData::AddResult r = StocksData::addSymbols(t.db, QStringLiteral("AAPL !"));
    EXPECT_EQ(r.added, QStringList({"AAPL"}));
    EXPECT_EQ(r.messages, QStringList({" not found in Market Data."}));

    // Text made only of blanks and removed characters gives no symbol at all, hence no message,
    // unlike the trailing blank above. The count of 1 is the AAPL row from the first call.
    r = StocksData::addSymbols(t.db, QStringLiteral(" !! "));
    EXPECT_TRUE(r.added.isEmpty() && r.refreshed.isEmpty() && r.messages.isEmpty());
    EXPECT_EQ(followedCount(), 1);
}

TEST_F(AddSymbolsTest, TypedSqlHarmsNothing)
{
    market("AAPL", "Apple Inc", "1");
    StocksData::addSymbols(t.db, QStringLiteral("AAPL"));
    t.db.execScript(QStringLiteral("CREATE TABLE x (a TEXT); INSERT INTO x VALUES ('kept');"));

    const StocksData::AddResult r = StocksData::addSymbols(t.db, QStringLiteral("a'; DROP TABLE x;--"));
    EXPECT_TRUE(r.added.isEmpty());
    // The quote and the semicolons are dropped while the hyphens stay, which leaves four words.
    // None has market data, so each gives one message and nothing is added.
    EXPECT_EQ(r.messages.size(), 4); // A, DROP, TABLE, X--
    EXPECT_EQ(t.db.scalarText(QStringLiteral("SELECT a FROM x")), QStringLiteral("kept"));
    EXPECT_EQ(followedCount(), 1);
    EXPECT_EQ(t.db.scalarNumber(QStringLiteral("SELECT count(*) FROM all_MarketData")), 1);
}

} // namespace
