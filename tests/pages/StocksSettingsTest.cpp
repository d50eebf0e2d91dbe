/*
 * Tests the reading and writing of settings kept as text rows in user_Parameters. The fixture puts
 * raw rows in and reads them back with its own SQL, so StocksSettings is checked against the
 * stored text and not against itself.
 */
#include "pages/StocksSettings.h"
#include "app/Schema.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

class StocksSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { Schema::createSharedTables(t.db); }
    void setting(const QString &name, const QString &value)
    {
        t.db.exec(QStringLiteral("INSERT INTO user_Parameters (parameterName, parameterSetting) VALUES (?, ?)"),
                  {name, value});
    }
    QString stored(const QString &name)
    {
        return t.db.scalarText(QStringLiteral("SELECT parameterSetting FROM user_Parameters WHERE parameterName = ?"),
                               {name});
    }
    // GoogleTest builds a new fixture object for each test, so rows written in one test do not
    // reach the next.
    TempDb t;
};

TEST_F(StocksSettingsTest, FlagsReadTrueOrFalseInAnyCase)
{
    struct FlagCase {
        const char *stored;
        // An empty optional keeps "not a flag" apart from a stored false. Blanks are not trimmed:
        // " True" reads as no flag.
        std::optional<bool> read;
    };
    const FlagCase cases[] = {
        {"True", true},        {"true", true},     {"FALSE", false},        {"False", false},
        {"yes", std::nullopt}, {"", std::nullopt}, {" True", std::nullopt},
    };
    for (const FlagCase &c : cases) {
        // The table is emptied first, so that the row of the previous case cannot answer for this
        // one.
        t.db.execScript(QStringLiteral("DELETE FROM user_Parameters"));
        setting(StocksSettings::kSymbolsOnly, QString::fromUtf8(c.stored));
        EXPECT_EQ(StocksSettings::readFlag(t.db, StocksSettings::kSymbolsOnly), c.read) << c.stored;
    }
    EXPECT_EQ(StocksSettings::readFlag(t.db, StocksSettings::kShowAllStocks), std::nullopt); // no row
}

TEST_F(StocksSettingsTest, WritesOnlyUpdateExistingRows)
{
    setting(StocksSettings::kShowAllStocks, "True");
    setting(StocksSettings::kFontSize, "12");

    EXPECT_TRUE(StocksSettings::writeFlag(t.db, StocksSettings::kShowAllStocks, false));
    EXPECT_EQ(stored(StocksSettings::kShowAllStocks), QStringLiteral("False"));
    EXPECT_TRUE(StocksSettings::writeFontSize(t.db, 37));
    EXPECT_EQ(stored(StocksSettings::kFontSize), QStringLiteral("37"));

    // This setting has no row, so the write reports false and the count stays at the two rows
    // inserted above.
    EXPECT_FALSE(StocksSettings::writeFlag(t.db, StocksSettings::kSortByProfitPotential, true));
    EXPECT_EQ(t.db.scalarNumber(QStringLiteral("SELECT count(*) FROM user_Parameters")), 2);

    // Names and values are bound: a quote in either is stored as text.
    EXPECT_FALSE(StocksSettings::write(t.db, QStringLiteral("x' OR '1'='1"), QStringLiteral("hacked")));
    EXPECT_EQ(stored(StocksSettings::kFontSize), QStringLiteral("37"));
}

TEST_F(StocksSettingsTest, FontSizeStaysInTheSlidersRange)
{
    // A missing row gives no value, unlike text that is no number, which gives the minimum of 8.
    EXPECT_EQ(StocksSettings::readFontSize(t.db), std::nullopt);
    struct SizeCase {
        const char *stored;
        int value;
    };
    // Values are held between 8 and 100: 500 becomes 100 and 3 becomes 8. A fraction is cut off,
    // so 13.7 reads as 13.
    const SizeCase cases[] = {{"12", 12}, {"8", 8}, {"100", 100}, {"500", 100}, {"3", 8}, {"abc", 8}, {"13.7", 13}};
    for (const SizeCase &c : cases) {
        t.db.execScript(QStringLiteral("DELETE FROM user_Parameters"));
        setting(StocksSettings::kFontSize, QString::fromUtf8(c.stored));
        EXPECT_EQ(StocksSettings::readFontSize(t.db), c.value) << c.stored;
    }
    EXPECT_DOUBLE_EQ(StocksSettings::zoomFor(12), 1.2);
}

} // namespace
