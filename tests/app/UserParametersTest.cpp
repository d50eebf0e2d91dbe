/*
 * Checks how settings kept as name and text rows in user_Parameters are read, updated and
 * inserted. The fixture makes the table in a temporary database, and its helpers write and read
 * rows with plain SQL, so a fault in UserParameters cannot hide behind itself. Reads tell a
 * missing row from an empty one through std::optional, and writes report by their result whether
 * the name has a row. The later tests add a second connection to the same file, to see that locks,
 * transactions and threads are respected.
 */
#include "app/UserParameters.h"
#include "app/Schema.h"
#include "platform/GridZoom.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QThread>

#include <sqlcipher/sqlite3.h>

namespace
{

// Every test gets its own fixture, and with it a table that holds none of the rows other tests
// wrote.
class UserParametersTest : public ::testing::Test
{
protected:
    void SetUp() override { Schema::createSharedTables(t.db); }
    // Rows as a user's older database may hold them, written without the class under test.
    void setting(const QString &name, const QString &value)
    {
        // A plain insert, so calling it twice with one name leaves two rows, which the tests of
        // duplicate names rely on.
        t.db.exec(QStringLiteral("INSERT INTO user_Parameters (parameterName, parameterSetting) VALUES (?, ?)"),
                  {name, value});
    }
    // Returns every row of the name, not just the first, so that a comparison with a list of one
    // also proves that no duplicate was added.
    QStringList stored(const QString &name)
    {
        QStringList out;
        Stmt s = t.db.prepare(QStringLiteral("SELECT parameterSetting FROM user_Parameters WHERE parameterName = ?"));
        s.bind(1, name);
        while (s.step())
            out << s.text(0);
        return out;
    }
    // Must stay declared before parameters, which is initialised from t.db: members are built in
    // this order and destroyed in reverse.
    TempDb t;
    UserParameters parameters{t.db};
};

TEST_F(UserParametersTest, FlagsReadTrueOrFalseInAnyCase)
{
    // No value means the text is neither word. Letter case is ignored but spaces are not, so "
    // True" is unreadable rather than true.
    struct FlagCase {
        const char *stored;
        std::optional<bool> read;
    };
    const FlagCase cases[] = {
        {"True", true},        {"true", true},     {"FALSE", false},        {"False", false},
        {"yes", std::nullopt}, {"", std::nullopt}, {" True", std::nullopt},
    };
    for (const FlagCase &c : cases) {
        // Clears the row of the case before, since a read takes the first row of a name and would
        // go on seeing the old one.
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

    // No row has this name, so the write returns false and the count stays at the two rows
    // inserted above.
    EXPECT_FALSE(parameters.writeFlag(Param::TAB_Stocks_CheckBox_SortByProfitPotential, true));
    EXPECT_EQ(t.db.scalarNumber(QStringLiteral("SELECT count(*) FROM user_Parameters")), 2);

    // Names and values are bound: a quote in either is stored as text.
    EXPECT_FALSE(parameters.write(QStringLiteral("x' OR '1'='1"), QStringLiteral("hacked")));
    EXPECT_EQ(stored(Param::TAB_Stocks_DataView_FontSize), QStringList{"37"});
}

// A write of what the rows hold already changes nothing and is not made: it takes no write lock, so it neither waits
// for another connection's transaction nor fails on it. Any other text is written, another letter case too.
TEST_F(UserParametersTest, AWriteOfTheStoredTextIsNotMade)
{
    // The rows hold one name's values, and made tells whether an UPDATE is expected. A single
    // differing row is enough: with "12" and "13" stored, writing "12" updates both rows. NULL is
    // not the same as the empty text, so writing "" over it is a real write.
    struct WriteCase {
        QStringList rows; // stored beforehand; an entry "NULL" is a NULL
        const char *written;
        bool made;
    };
    const WriteCase cases[] = {
        {{"12"}, "12", false},       {{"True"}, "true", true},   {{"true"}, "True", true}, {{"12"}, "12 ", true},
        {{"12", "12"}, "12", false}, {{"12", "13"}, "12", true}, {{"NULL"}, "", true},     {{""}, "", false},
    };
    const QString name = Param::TAB_Stocks_DataView_FontSize;
    for (const WriteCase &c : cases) {
        t.db.execScript(QStringLiteral("DELETE FROM user_Parameters"));
        for (const QString &row : c.rows)
            if (row == QLatin1String("NULL"))
                t.db.exec(
                    QStringLiteral("INSERT INTO user_Parameters (parameterName, parameterSetting) VALUES (?, NULL)"),
                    {name});
            else
                setting(name, row);
        // Taken after the setup, whose deletes and inserts count too. SQLite counts each row an
        // UPDATE touches even when its value stays the same, so a needless write shows up in the
        // difference though the stored text would not reveal it.
        const int changesBefore = sqlite3_total_changes(t.db.handle());
        // True here means that the name has a row, not that anything was written.
        EXPECT_TRUE(parameters.write(name, QString::fromUtf8(c.written))) << c.written;
        EXPECT_EQ(sqlite3_total_changes(t.db.handle()) - changesBefore, c.made ? c.rows.size() : 0)
            << c.rows.join('|').toStdString() << " <- " << c.written;
        EXPECT_EQ(stored(name), QStringList(c.rows.size(), QString::fromUtf8(c.written))) << c.written;
    }

    // Another connection holds the write lock: the unchanged write returns without it.
    t.db.execScript(QStringLiteral("DELETE FROM user_Parameters"));
    // Both rows have to be in place before the other connection takes the lock, because these
    // inserts need it themselves.
    setting(Param::TAB_Stocks_DataView_FontSize, "12");
    setting(Param::TAB_Stocks_CheckBox_ShowAllStocks, "True");
    Db other;
    other.open(t.path(), QStringLiteral("test-key-0123456"));
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until the first
    // statement that needs it.
    other.execScript(QStringLiteral("BEGIN IMMEDIATE"));
    EXPECT_NO_THROW(EXPECT_TRUE(parameters.writeNumber(Param::TAB_Stocks_DataView_FontSize, 12)));
    EXPECT_NO_THROW(EXPECT_TRUE(parameters.writeFlag(Param::TAB_Stocks_CheckBox_ShowAllStocks, true)));
    EXPECT_NO_THROW(parameters.store(Param::TAB_Stocks_DataView_FontSize, QStringLiteral("12")));
    // A missing row is still no write, and says so.
    EXPECT_NO_THROW(EXPECT_FALSE(parameters.writeNumber(Param::TAB_Details_DataView_FontSize, 12)));
    other.execScript(QStringLiteral("ROLLBACK"));
}

// insertIfMissing returns true only when it added the row, and leaves an existing value alone;
// store always ends with the given text, inserting at first and updating after that.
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
        // Goes out of scope without a commit, which rolls it back. A store that committed on its
        // own would leave its row behind.
        Transaction tx(t.db);
        parameters.store(Param::Alphavantage, "gone");
    }
    EXPECT_TRUE(stored(Param::Alphavantage).isEmpty());
}

TEST_F(UserParametersTest, SliderValuesStayInTheSlidersRange)
{
    EXPECT_EQ(parameters.sliderValue(Param::TAB_Stocks_DataView_FontSize, 8, 100), std::nullopt);
    // Both readings clamp a number to 8..100, so "500" gives 100 and "3" gives 8. They part on
    // texts that are not wholly a number: the leading one reads "20px" as 20 and falls to the
    // minimum for "abc", where WholeText gives no value.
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
    // The row must exist beforehand, as the job's write only updates.
    setting(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds, "1000");
    std::optional<QString> seen;
    QThread *job = QThread::create([&] {
        // Opened inside the lambda, so the connection is made, used and closed on the job's
        // thread.
        Db own;
        own.open(t.path(), QStringLiteral("test-key-0123456"));
        const UserParameters mine(own);
        seen = mine.text(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds);
        mine.write(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds, "250");
    });
    job->start();
    // The lambda works on this function's locals by reference, so the thread must have ended
    // before seen is read; a QThread must not be deleted while it runs either.
    job->wait();
    delete job;
    EXPECT_EQ(seen, QStringLiteral("1000"));
    EXPECT_EQ(parameters.text(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds), QStringLiteral("250"));
}

} // namespace
