/*
 * Checks how a count of dividends becomes a frequency word, how the start of the one-year window
 * is worked out, and how both combine to fill the database column. The first two tests call pure
 * functions; the last seeds market and dividend rows through a fixture, runs the derivation inside
 * a transaction and reads the column back.
 */
#include "marketdata/DividendFrequency.h"

#include "app/Schema.h"
#include "support/TestRows.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace DividendFrequency;

// Counts near a regular schedule share its word, so 3 to 5 give Quarterly. The gaps between bands
// (6, 10, 15 to 50), zero, negatives and anything above 54 give the empty text.
TEST(DividendFrequency, CountsMapToTheirWords)
{
    const struct {
        int count;
        const char *word;
    } table[] = {
        {0, ""},         {1, "Annual"},     {2, "Semi-Annual"}, {3, "Quarterly"},  {4, "Quarterly"}, {5, "Quarterly"},
        {6, ""},         {7, "Bi-Monthly"}, {8, "Bi-Monthly"},  {9, "Bi-Monthly"}, {10, ""},         {11, "Monthly"},
        {12, "Monthly"}, {13, "Monthly"},   {14, "Monthly"},    {15, ""},          {50, ""},         {51, "Weekly"},
        {52, "Weekly"},  {53, "Weekly"},    {54, "Weekly"},     {55, ""},          {365, ""},        {-1, ""},
    };
    for (const auto &row : table)
        EXPECT_EQ(word(row.count), QString::fromLatin1(row.word)) << row.count;
}

TEST(DividendFrequency, TheCutoffLies365DaysBack)
{
    // The 365 days span 29 February, so the result lands on the 16th, not the 15th.
    EXPECT_EQ(cutoffDate(QDateTime(QDate(2024, 6, 15), QTime(9, 0))), "2023-06-16") << "2024 has a 29 February";
    EXPECT_EQ(cutoffDate(QDateTime(QDate(2023, 6, 15), QTime(23, 59))), "2022-06-15");
    EXPECT_EQ(cutoffDate(QDateTime(QDate(2024, 3, 1), QTime(0, 0))), "2023-03-02");
}

class DividendFrequencyDb : public ::testing::Test
{
protected:
    DividendFrequencyDb() { Schema::createSharedTables(tdb.db); }
    // A null frequency skips the update and leaves the column NULL, while "" stores empty text;
    // the derivation treats both as missing.
    void symbol(const QString &s, const char *frequency)
    {
        TestRows::marketData(tdb.db, s, s, QStringLiteral("1"), QStringLiteral("2024-01-01"));
        if (frequency)
            tdb.db.exec(QStringLiteral("UPDATE all_MarketData SET divi_Frequency = ? WHERE symbol = ?"),
                        {QString::fromLatin1(frequency), s});
    }
    void dividends(const QString &s, const QStringList &dates)
    {
        for (const QString &d : dates)
            tdb.db.exec(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, "
                                       "divi_exDividendDate) VALUES (?, '0.5', ?)"),
                        {s, d});
    }
    // Spells NULL out as a word so that a test can tell it from empty text.
    QString frequency(const QString &s) const
    {
        return tdb.db.scalarText(QStringLiteral("SELECT CASE WHEN divi_Frequency IS NULL THEN 'NULL' ELSE "
                                                "divi_Frequency END FROM all_MarketData WHERE symbol = ?"),
                                 {s});
    }
    TempDb tdb;
    // Fixed so that the cut-off is 2023-06-16 on every run.
    const QDateTime now{QDate(2024, 6, 15), QTime(12, 0)};
};

TEST_F(DividendFrequencyDb, FillsOnlyMissingFrequenciesFromTheLastYearsDividends)
{
    symbol("QTR", nullptr);
    dividends("QTR", {"2023-09-01", "2023-12-01", "2024-03-01", "2024-06-01", "2022-01-01"});
    symbol("EDGE", "");
    dividends("EDGE", {"2023-06-16", "2023-06-17"}); // the cut-off day itself does not count
    symbol("KEEP", "Monthly");
    dividends("KEEP", {"2024-01-01"});
    symbol("NONE", nullptr);
    symbol("ODD", nullptr);
    // The fourth character decides: '4' sorts after the '3' of 2023-06-16.
    dividends("ODD", {"20240101"}); // compared as text: counts
    symbol("NOTLISTED", nullptr);
    dividends("NOTLISTED", {"2024-01-01"});

    {
        Transaction tx(tdb.db);
        // The result follows input order and includes NONE, though its word is empty. KEEP already
        // has a value, and MISSING has no row.
        EXPECT_EQ(deriveInto(tdb.db, {"QTR", "EDGE", "KEEP", "NONE", "ODD", "MISSING", ""}, now),
                  (QStringList{"QTR", "EDGE", "NONE", "ODD"}));
        tx.commit();
    }

    EXPECT_EQ(frequency("QTR"), "Quarterly");
    EXPECT_EQ(frequency("EDGE"), "Annual");
    EXPECT_EQ(frequency("KEEP"), "Monthly");
    EXPECT_EQ(frequency("NONE"), "") << "NULL becomes the empty text";
    EXPECT_EQ(frequency("ODD"), "Annual");
    EXPECT_EQ(frequency("NOTLISTED"), "NULL");
    EXPECT_EQ(TestRows::count(tdb.db, QStringLiteral("all_MarketData")), 6) << "no row is added";
}
