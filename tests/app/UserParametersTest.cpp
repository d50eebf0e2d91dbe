#include "app/UserParameters.h"
#include "app/Schema.h"
#include "platform/GridZoom.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QThread>

namespace
{

class UserParametersTest : public ::testing::Test
{
protected:
    void SetUp() override { Schema::createSharedTables(t.db); }
    // Rows as a user's older database may hold them, written without the class under test.
    void setting(const QString &name, const QString &value)
    {
        t.db.exec(QStringLiteral("INSERT INTO user_Parameters (parameterName, parameterSetting) VALUES (?, ?)"),
                  {name, value});
    }
    QStringList stored(const QString &name)
    {
        QStringList out;
        Stmt s = t.db.prepare(QStringLiteral("SELECT parameterSetting FROM user_Parameters WHERE parameterName = ?"));
        s.bind(1, name);
        while (s.step())
            out << s.text(0);
        return out;
    }
    TempDb t;
    UserParameters parameters{t.db};
};

TEST_F(UserParametersTest, FlagsReadTrueOrFalseInAnyCase)
{
    struct FlagCase {
        const char *stored;
        std::optional<bool> read;
    };
    const FlagCase cases[] = {
        {"True", true},        {"true", true},     {"FALSE", false},        {"False", false},
        {"yes", std::nullopt}, {"", std::nullopt}, {" True", std::nullopt},
    };
    for (const FlagCase &c : cases) {
        t.db.execScript(QStringLiteral("DELETE FROM user_Parameters"));
        setting(Param::TAB_Stocks_CheckBox_SymbolsOnly, QString::fromUtf8(c.stored));
        EXPECT_EQ(parameters.flag(Param::TAB_Stocks_CheckBox_SymbolsOnly), c.read) << c.stored;
    }
    EXPECT_EQ(parameters.flag(Param::TAB_Stocks_CheckBox_ShowAllStocks), std::nullopt); // no row
}

TEST_F(UserParametersTest, TextIsTheFirstRowOfTheName)
{
    EXPECT_EQ(parameters.text(Param::selectedDataService), std::nullopt);
    setting(Param::selectedDataService, QString());
    EXPECT_EQ(parameters.text(Param::selectedDataService), QString()); // an empty row is a value
    setting(Param::TAB_MarketData_ComboBox_SymbolSet, "All Stocks");
    setting(Param::TAB_MarketData_ComboBox_SymbolSet, "Followed");
    EXPECT_EQ(parameters.text(Param::TAB_MarketData_ComboBox_SymbolSet), QStringLiteral("All Stocks"));
}

TEST_F(UserParametersTest, WritesOnlyUpdateExistingRows)
{
    setting(Param::TAB_Stocks_CheckBox_ShowAllStocks, "True");
    setting(Param::TAB_Stocks_DataView_FontSize, "12");

    EXPECT_TRUE(parameters.writeFlag(Param::TAB_Stocks_CheckBox_ShowAllStocks, false));
    EXPECT_EQ(stored(Param::TAB_Stocks_CheckBox_ShowAllStocks), QStringList{"False"});
    EXPECT_TRUE(parameters.writeNumber(Param::TAB_Stocks_DataView_FontSize, 37));
    EXPECT_EQ(stored(Param::TAB_Stocks_DataView_FontSize), QStringList{"37"});

    EXPECT_FALSE(parameters.writeFlag(Param::TAB_Stocks_CheckBox_SortByProfitPotential, true));
    EXPECT_EQ(t.db.scalarNumber(QStringLiteral("SELECT count(*) FROM user_Parameters")), 2);

    // Names and values are bound: a quote in either is stored as text.
    EXPECT_FALSE(parameters.write(QStringLiteral("x' OR '1'='1"), QStringLiteral("hacked")));
    EXPECT_EQ(stored(Param::TAB_Stocks_DataView_FontSize), QStringList{"37"});
}

TEST_F(UserParametersTest, InsertIfMissingKeepsAnyRowAndStoreInsertsOrUpdates)
{
    setting(Param::selectedDataService, "Tiingo");
    EXPECT_FALSE(parameters.insertIfMissing(Param::selectedDataService, "Alphavantage"));
    EXPECT_EQ(stored(Param::selectedDataService), QStringList{"Tiingo"});
    EXPECT_TRUE(parameters.insertIfMissing(Param::Tiingo, "key'1"));
    EXPECT_EQ(stored(Param::Tiingo), QStringList{"key'1"});

    parameters.store(Param::MarketStack, "first");
    parameters.store(Param::MarketStack, "second");
    EXPECT_EQ(stored(Param::MarketStack), QStringList{"second"});
    // Inside a caller's transaction it joins it: a rollback leaves nothing.
    {
        Transaction tx(t.db);
        parameters.store(Param::Alphavantage, "gone");
    }
    EXPECT_TRUE(stored(Param::Alphavantage).isEmpty());
}

TEST_F(UserParametersTest, SliderValuesStayInTheSlidersRange)
{
    EXPECT_EQ(parameters.sliderValue(Param::TAB_Stocks_DataView_FontSize, 8, 100), std::nullopt);
    struct SizeCase {
        const char *stored;
        std::optional<int> leading;
        std::optional<int> wholeText;
    };
    const SizeCase cases[] = {
        {"12", 12, 12},           {"8", 8, 8},      {"100", 100, 100},          {"500", 100, 100},     {"3", 8, 8},
        {"abc", 8, std::nullopt}, {"13.7", 13, 13}, {"20px", 20, std::nullopt}, {"", 8, std::nullopt},
    };
    for (const SizeCase &c : cases) {
        t.db.execScript(QStringLiteral("DELETE FROM user_Parameters"));
        setting(Param::TAB_Stocks_DataView_FontSize, QString::fromUtf8(c.stored));
        EXPECT_EQ(parameters.sliderValue(Param::TAB_Stocks_DataView_FontSize, 8, 100), c.leading) << c.stored;
        EXPECT_EQ(
            parameters.sliderValue(Param::TAB_Stocks_DataView_FontSize, 8, 100, UserParameters::Reading::WholeText),
            c.wholeText)
            << c.stored;
    }
    EXPECT_DOUBLE_EQ(GridZoom::forSlider(12), 1.2);
}

// A job thread reads and writes through its own connection to the same file.
TEST_F(UserParametersTest, WorksFromAnotherThreadOnItsOwnConnection)
{
    setting(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds, "1000");
    std::optional<QString> seen;
    QThread *job = QThread::create([&] {
        Db own;
        own.open(t.path(), QStringLiteral("test-key-0123456"));
        const UserParameters mine(own);
        seen = mine.text(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds);
        mine.write(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds, "250");
    });
    job->start();
    job->wait();
    delete job;
    EXPECT_EQ(seen, QStringLiteral("1000"));
    EXPECT_EQ(parameters.text(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds), QStringLiteral("250"));
}

} // namespace
