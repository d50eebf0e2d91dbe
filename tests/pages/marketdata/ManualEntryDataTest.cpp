/*
 * Tests the manual entry form's data functions against a temporary database with the shared
 * tables. An Entry carries the form's seven texts in a fixed order: symbol, company, price, price
 * date, dividend frequency, dividend amount and ex-dividend date. It is filled by openingFill()
 * from a grid row or by read() from the table, judged by problem(), and written by save();
 * remove() deletes a symbol again. The tests look at the tables directly to see which columns and
 * rows were touched.
 */
#include "pages/marketdata/ManualEntryData.h"

#include "app/Schema.h"
#include "support/TestRows.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

using Entry = ManualEntryData::Entry;

// A test starts with empty shared tables in its own database, so row counts can be stated as
// absolute numbers.
class ManualEntryDataTest : public ::testing::Test
{
protected:
    void SetUp() override { Schema::createSharedTables(t.db); }

    // The column is put into the SQL text because a bound parameter cannot stand for a name; the
    // symbol is bound.
    QString market(const QString &symbol, const QString &column) const
    {
        return t.db.scalarText(QStringLiteral("SELECT %1 FROM all_MarketData WHERE symbol = ?").arg(column), {symbol});
    }
    // Needed beside market(), because a NULL and an empty text both compare equal to QString()
    // there.
    bool isNull(const QString &symbol, const QString &column) const
    {
        return t.db.scalarText(QStringLiteral("SELECT %1 IS NULL FROM all_MarketData WHERE symbol = ?").arg(column),
                               {symbol}) == QStringLiteral("1");
    }
    void dividend(const QString &symbol, const QString &date)
    {
        t.db.exec(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) "
                                 "VALUES (?, '0.5', ?)"),
                  {symbol, date});
    }

    TempDb t;
};

TEST_F(ManualEntryDataTest, SaveInsertsANewSymbolTrimmed)
{
    ASSERT_TRUE(ManualEntryData::save(t.db, {"AB", " Abbey's Bakery ", " 12.5 ", "", "", "", ""}));
    EXPECT_EQ(market("AB", "companyName"), QStringLiteral("Abbey's Bakery"));
    EXPECT_EQ(market("AB", "priceClose"), QStringLiteral("12.5"));
    // Fields left blank in the form are stored as empty text, whereas the source and refresh
    // columns, which the form does not have, stay NULL.
    for (const char *c : {"priceDate", "divi_Frequency", "divi_Amount", "divi_exDividendDate"}) {
        EXPECT_FALSE(isNull("AB", c)) << c;
        EXPECT_EQ(market("AB", c), QString()) << c;
    }
    for (const char *c : {"priceSource", "priceMyRefreshDate", "divi_source", "divi_source_myRefreshDate"})
        EXPECT_TRUE(isNull("AB", c)) << c;
}

TEST_F(ManualEntryDataTest, SaveOverwritesAnExistingSymbolAndKeepsItsSources)
{
    t.db.exec(QStringLiteral("INSERT INTO all_MarketData VALUES ('KO', 'Coca-Cola', '60', '2024-01-02', "
                             "'Alphavantage', '2024-01-02 10:00:00', 'Quarterly', '0.46', '2023-11-30', "
                             "'Marketstack', '2024-01-03 09:00:00')"));
    ASSERT_TRUE(
        ManualEntryData::save(t.db, {"KO", "Coca-Cola Co", "61.25", "2024-02-01", "Monthly", "", "2024-02-15"}));
    // Still one row, so the save replaced the existing one instead of adding a second.
    EXPECT_EQ(TestRows::count(t.db, "all_MarketData"), 1);
    // Listed in table column order. The emptied dividend amount overwrites 0.46, while both
    // sources and both refresh stamps keep their old values.
    const QStringList expected = {
        "KO", "Coca-Cola Co", "61.25",       "2024-02-01",         "Alphavantage", "2024-01-02 10:00:00", "Monthly",
        "",   "2024-02-15",   "Marketstack", "2024-01-03 09:00:00"};
    const QStringList columns = Schema::allMarketDataColumns();
    for (int c = 0; c < columns.size(); ++c)
        EXPECT_EQ(market("KO", columns.at(c)), expected.at(c)) << columns.at(c).toStdString();
}

// Blanks do not count as a symbol or a price. The company name may be missing, as the last save
// with a price of 0.01 shows.
TEST_F(ManualEntryDataTest, SaveNeedsASymbolAndAPrice)
{
    EXPECT_FALSE(ManualEntryData::save(t.db, {"  ", "X", "1", "", "", "", ""}));
    EXPECT_FALSE(ManualEntryData::save(t.db, {"AB", "X", "", "", "", "", ""}));
    EXPECT_FALSE(ManualEntryData::save(t.db, {"AB", "X", "   ", "", "", "", ""}));
    EXPECT_EQ(TestRows::count(t.db, "all_MarketData"), 0);
    EXPECT_TRUE(ManualEntryData::save(t.db, {"AB", "", "0.01", "", "", "", ""}));
}

// Dates have to exist in the calendar: there is no month 13, and 2023 had no 29 February. Price
// and dividend have to be plausible numbers, and a symbol may not contain a blank.
TEST_F(ManualEntryDataTest, SaveRefusesImplausibleMarketData)
{
    const struct {
        ManualEntryData::Entry entry;
        const char *problem;
    } cases[] = {
        {{"AB", "", "0", "", "", "", ""}, "the price \"0\" is 0"},
        {{"AB", "", "1e308", "", "", "", ""}, "the price \"1e308\" is too large"},
        {{"AB", "", "1", "2026-13-15", "", "", ""}, "the date \"2026-13-15\" is not a real date"},
        {{"AB", "", "1", "", "", "-0.5", ""}, "the dividend \"-0.5\" is below 0"},
        {{"AB", "", "1", "", "", "0.5", "2023-02-29"}, "the date \"2023-02-29\" is not a real date"},
        {{"A B", "", "1", "", "", "", ""}, "the symbol \"A B\" is not made of the characters symbols use"},
    };
    // problem() words the reason and save() has to refuse the same entry; the count after the loop
    // confirms that nothing was written.
    for (const auto &c : cases) {
        EXPECT_EQ(ManualEntryData::problem(c.entry), QString::fromUtf8(c.problem));
        EXPECT_FALSE(ManualEntryData::save(t.db, c.entry)) << c.problem;
    }
    EXPECT_EQ(TestRows::count(t.db, "all_MarketData"), 0);
}

TEST_F(ManualEntryDataTest, DeleteTakesTheRowAndItsDividendsOnly)
{
    ManualEntryData::save(t.db, {"KO", "Coca-Cola", "60", "", "", "", ""});
    ManualEntryData::save(t.db, {"T", "AT&T", "17", "", "", "", ""});
    dividend("KO", "2023-11-30");
    dividend("KO", "2024-03-14");
    dividend("T", "2024-01-09");
    // Adds the row of a followed stock, which remove() must leave alone; its count is checked
    // below.
    TestRows::follow(t.db, "KO");

    // The blanks around the symbol are trimmed, otherwise no row would match. The rows of T stay,
    // one in each table.
    ManualEntryData::remove(t.db, " KO ");
    EXPECT_EQ(TestRows::count(t.db, "all_MarketData", "symbol = 'KO'"), 0);
    EXPECT_EQ(TestRows::count(t.db, "common_DividendHistory", "divi_symbol = 'KO'"), 0);
    EXPECT_EQ(TestRows::count(t.db, "all_MarketData"), 1);
    EXPECT_EQ(TestRows::count(t.db, "common_DividendHistory"), 1);
    EXPECT_EQ(TestRows::count(t.db, "common_StockData_plus_ClientData"), 1);
    EXPECT_EQ(ManualEntryData::deleteQuestion(" KO "), QStringLiteral("Delete symbol and dividends for \nKO"));
}

TEST_F(ManualEntryDataTest, OpeningFillFromTheSelectedRow)
{
    // A fixed day is passed in, so the date filled in for a blank one does not depend on when the
    // test runs.
    const QDate today(2024, 3, 5);
    const QStringList captions = {"Row",
                                  "Symbol",
                                  "Company Name",
                                  "Price",
                                  "Price Date",
                                  "Price Source",
                                  "Dividend Frequency",
                                  "Dividend Amount",
                                  "Ex-Dividend Date"};
    struct Case {
        const char *what;
        QStringList captions;
        QStringList cells;
        Entry expected;
    };
    // Cells are found by caption, in any order and letter case. A blank price becomes 0.01 and a
    // blank date becomes today, but a price of "0" is kept. "quarterly" turns into the form's
    // "Quarterly", while the unknown "Fortnightly" is dropped. Without a Price column the price is
    // "0.0000" instead of 0.01.
    const Case cases[] = {
        {"a full row",
         captions,
         {"3", "KO", "Coca-Cola", "60", "2024-01-02", "Alphavantage", "quarterly", "0.46", "2023-11-30"},
         {"KO", "Coca-Cola", "60", "2024-01-02", "Quarterly", "0.46", "2023-11-30"}},
        {"no row selected", captions, {}, {"", "", "0.01", "2024-03-05", "", "", ""}},
        {"blank price and date; a price of 0 stays",
         captions,
         {"1", "AB", "", "  ", "", "", "Fortnightly", "", ""},
         {"AB", "", "0.01", "2024-03-05", "", "", ""}},
        {"price 0 stays",
         captions,
         {"1", "AB", "", "0", "2024-01-02", "", "", "", ""},
         {"AB", "", "0", "2024-01-02", "", "", ""}},
        {"columns in another order and case",
         {"price", "SYMBOL", "ex-dividend date"},
         {"9.5", "ZZ", "2024-01-01"},
         {"ZZ", "", "9.5", "2024-03-05", "", "", "2024-01-01"}},
        {"no Price column keeps the form's price", {"Symbol"}, {"ZZ"}, {"ZZ", "", "0.0000", "2024-03-05", "", "", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ManualEntryData::openingFill(c.captions, c.cells, today), c.expected) << c.what;
}

// An unknown symbol gives no entry at all. Unlike openingFill(), read() leaves an empty price and
// date empty, but it also turns "monthly" into "Monthly"; the columns left NULL come back as empty
// texts.
TEST_F(ManualEntryDataTest, ReadGivesTheStoredRow)
{
    EXPECT_FALSE(ManualEntryData::read(t.db, "KO").has_value());
    t.db.exec(QStringLiteral("INSERT INTO all_MarketData (symbol, companyName, priceClose, divi_Frequency) "
                             "VALUES ('KO', 'Coca-Cola', '', 'monthly')"));
    EXPECT_EQ(ManualEntryData::read(t.db, "KO"), (Entry{"KO", "Coca-Cola", "", "", "Monthly", "", ""}));
}

} // namespace
