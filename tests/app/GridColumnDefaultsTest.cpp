/*
 * Checks the stored column layouts of the data grids against a real database: the steps that
 * create their tables, the builders that fill them with default rows, and the texts the defaults
 * come from. Two tables of member-function pointers drive most tests, so one loop runs the same
 * check on each step. The fixture hands a temporary database to an App, whose steps then work on
 * that connection. Tables have to be created before the builders run, and a start is both in that
 * order. Reading helpers return rows as lists of nine strings, compared with the defaults or with
 * an earlier snapshot.
 */
#include "app/GridColumnDefaults.h"
#include "app/App.h"
#include "app/Schema.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

namespace
{

using Step = void (App::*)();

// Table and message are written out for each step because neither can be derived from the method's
// name: the MyTrades_MyTrades step makes user_dvColumns_MyTrades, and the DividendsHistory step
// makes a table ending in DividendHistory.
struct TableStep {
    Step create;
    const char *table;
    // Compared with the whole text of the FatalError, so one changed letter in a message fails the
    // test.
    const char *failure;
};

// The nine creation steps, their tables and the message each ends the start with.
const TableStep kCreateSteps[] = {
    {&App::m_0_CreateTable_user_dvColumns_Stocks_Stocks, "user_dvColumns_Stocks_Stocks",
     "Failed to connect m_0_CreateTable_user_dvColumns_Stocks_Stocks"},
    {&App::m_0_CreateTable_user_dvColumns_Details_Dividends, "user_dvColumns_Details_Dividends",
     "Failed to connect m_0_CreateTable_user_dvColumns_Details_Dividends"},
    {&App::m_0_CreateTable_user_dvColumns_Details_Ledger, "user_dvColumns_Details_Ledger",
     "Failed to connect m_0_CreateTable_user_dvColumns_Details_Ledger"},
    {&App::m_0_CreateTable_user_dvColumns_MyTrades_MyTrades, "user_dvColumns_MyTrades",
     "Failed to connect m_0_CreateTable_user_dvColumns_MyTrades"},
    {&App::m_0_CreateTable_user_dvColumns_MarketData_MarketData, "user_dvColumns_MarketData_MarketData",
     "Failed to connect m_0_CreateTable_user_dvColumns_MarketData_MarketData"},
    {&App::m_0_CreateTable_user_dvColumns_MarketData_DividendsHistory, "user_dvColumns_MarketData_DividendHistory",
     "Failed to connect m_0_CreateTable_user_dvColumns_MarketData_DividendsHistory"},
    {&App::m_0_CreateTable_user_dvColumns_winBackups, "user_dvColumns_winBackups",
     "Failed to connect m_0_CreateTable_user_dvColumns_winBackups"},
    {&App::m_0_CreateTable_user_dvColumns_winClients, "user_dvColumns_winClients",
     "Failed to connect m_0_CreateTable_user_dvColumns_winClients"},
    {&App::m_0_CreateTable_user_dvColumns_winFollowedStocks, "user_dvColumns_winFollowedStocks",
     "Failed to connect m_0_CreateTable_user_dvColumns_winFollowedStocks"},
};

// One builder, the table it fills and the rows expected there after a first start. The
// DividendHistory table has no entry, so loops over kBuilders pass it by and tests that care about
// it name it themselves.
struct Builder {
    Step build;
    const char *table;
    int rows;
};

// The eight builders in start-up order, with the number of rows each supplies.
const Builder kBuilders[] = {
    {&App::m_1_buildDefaultGridColumnsStocks, "user_dvColumns_Stocks_Stocks", 34},
    {&App::m_1_buildDefaultGridColumnsMarketData, "user_dvColumns_MarketData_MarketData", 12},
    {&App::m_1_buildDefaultGridColumnsDetailsDividends, "user_dvColumns_Details_Dividends", 6},
    {&App::m_1_buildDefaultGridColumnsDetailsTrades, "user_dvColumns_Details_Ledger", 17},
    {&App::m_1_buildDefaultGridColumnsMyTrades, "user_dvColumns_MyTrades", 37},
    {&App::m_1_buildDefaultGridColumns_winBackups, "user_dvColumns_winBackups", 6},
    {&App::m_1_buildDefaultGridColumns_winClients, "user_dvColumns_winClients", 6},
    {&App::m_1_buildDefaultGridColumns_winFollowedStocks, "user_dvColumns_winFollowedStocks", 6},
};

// The order of these columns fixes the indexes used all through the tests: 0 name, 1 caption, 5
// position, 6 width, 7 previous width, 8 minimum width. The space at the end lets a WHERE or ORDER
// BY clause be appended directly.
const QString kSelectRow = QStringLiteral("SELECT columnName, headerCaption, sortDir, sortType, showHide, position, "
                                          "width, previousWidth, minimumWidth FROM %1 ");

// GoogleTest makes a new fixture object for each test, so each one begins with its own database
// and App, and nothing a test stores or drops reaches the next.
class GridColumns : public ::testing::Test
{
protected:
    // The open connection moves into the App, whose steps read p_db; from here on the tests use
    // app.p_db and no longer temp.db. No table is created yet, so a test can prepare its own state
    // first.
    void SetUp() override { app.p_db = std::move(temp.db); }

    void createTables()
    {
        // The parentheses around app.*s.create are required, because a call binds tighter than the
        // .* operator.
        for (const TableStep &s : kCreateSteps)
            (app.*s.create)();
    }
    void buildAll()
    {
        for (const Builder &b : kBuilders)
            (app.*b.build)();
    }
    // A start as far as these tables go.
    void start()
    {
        // The builders insert into the tables made here, so this call has to come first.
        createTables();
        buildAll();
    }

    // Stored rows in grid order, each as its nine fields.
    QList<QStringList> stored(const QString &table, const QString &where = QString(),
                              const QStringList &params = {}) const
    {
        QList<QStringList> rows;
        // Positions are text, so the order is right only because they have two digits: '02' sorts
        // before '10', where '2' would sort after it. Rows sharing a position fall back to the
        // order they were inserted in. The clause in where is put in as SQL, and its values are
        // bound from params.
        Stmt s = app.p_db.prepare(kSelectRow.arg(table) + where + QStringLiteral(" ORDER BY position, rowid"));
        s.bindAll(params);
        while (s.step()) {
            QStringList row;
            // Nine is the number of columns in kSelectRow; the two have to change together.
            for (int i = 0; i < 9; ++i)
                row << s.text(i);
            rows << row;
        }
        return rows;
    }
    QStringList storedRow(const QString &table, const QString &caption) const
    {
        // The caption is unique in each table that has defaults, so at most one row matches. A
        // missing row gives an empty list, which fails a comparison cleanly, but a caller that
        // indexes the result with at() needs the row to exist.
        const auto rows = stored(table, QStringLiteral("WHERE headerCaption = ?"), {caption});
        return rows.isEmpty() ? QStringList() : rows.first();
    }
    int count(const QString &table) const
    {
        return int(app.p_db.scalarNumber(QStringLiteral("SELECT count(*) FROM ") + table));
    }
    // Every row of every table, to compare two states of the database.
    QList<QStringList> snapshot() const
    {
        QList<QStringList> all;
        // Walks kBuilders, so the snapshot covers the eight tables with defaults and leaves out
        // DividendHistory.
        for (const Builder &b : kBuilders)
            for (QStringList row : stored(b.table)) {
                // The table name goes in front because the window tables hold similar rows;
                // without it, a row that moved from one table to another could go unnoticed. It
                // shifts each field of the row up by one index.
                row.prepend(b.table);
                all << row;
            }
        return all;
    }

    // Declared before app, so it is destroyed after it: the App and the connection it holds are
    // gone before the temporary database object is.
    TempDb temp;
    App app;
};

// "name TYPE [NOT NULL] [DEFAULT x]" per column, then the column lists of the unique indexes.
QString describe(const Db &db, const QString &table)
{
    QStringList parts;
    Stmt info = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(DbNames::quoted(table)));
    while (info.step()) {
        QString col = info.text(1) + QLatin1Char(' ') + info.text(2);
        if (info.integer(3))
            col += QStringLiteral(" NOT NULL");
        // The default is NULL when none was declared. Otherwise it is the SQL text of the
        // expression, so an empty-string default appears as two quote marks.
        if (!info.isNull(4))
            col += QStringLiteral(" DEFAULT ") + info.text(4);
        if (info.integer(5))
            col += QStringLiteral(" PK");
        parts << col;
    }
    QStringList uniques;
    Stmt list = db.prepare(QStringLiteral("PRAGMA index_list(%1)").arg(DbNames::quoted(table)));
    while (list.step()) {
        if (!list.integer(2))
            continue;
        QStringList cols;
        Stmt idx = db.prepare(QStringLiteral("PRAGMA index_info(%1)").arg(DbNames::quoted(list.text(1))));
        while (idx.step())
            cols << idx.text(2);
        uniques << QStringLiteral("UNIQUE(") + cols.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // Sorted so that the result does not depend on the order in which SQLite lists the indexes:
    // UNIQUE(columnName) comes before UNIQUE(headerCaption).
    uniques.sort();
    return (parts + uniques).join(QStringLiteral("; "));
}

QStringList fields(const char *line)
{
    // Empty parts are kept, so two tabs in a row give an empty field and the later fields keep
    // their indexes.
    return QString::fromUtf8(line).split(QLatin1Char('\t'));
}

} // namespace

// ---------------------------------------------------------------- tables

TEST_F(GridColumns, EachTableHasExactlyItsColumnsAndKeys)
{
    createTables();
    const QString layout = QStringLiteral(
        "columnName TEXT NOT NULL; headerCaption TEXT NOT NULL; sortDir TEXT DEFAULT ''; sortType TEXT DEFAULT ''; "
        "showHide TEXT DEFAULT ''; position TEXT DEFAULT ''; width TEXT DEFAULT ''; previousWidth TEXT DEFAULT ''; "
        "minimumWidth TEXT DEFAULT ''; UNIQUE(columnName); UNIQUE(headerCaption)");
    for (const Builder &b : kBuilders)
        EXPECT_EQ(describe(app.p_db, b.table), layout) << b.table;

    // The unused table: eight columns, one "sort", no keys.
    EXPECT_EQ(describe(app.p_db, "user_dvColumns_MarketData_DividendHistory"),
              "columnName TEXT DEFAULT ''; headerCaption TEXT DEFAULT ''; sort TEXT DEFAULT ''; "
              "showHide TEXT DEFAULT ''; position TEXT DEFAULT ''; width TEXT DEFAULT ''; "
              "previousWidth TEXT DEFAULT ''; minimumWidth TEXT DEFAULT ''");
}

TEST_F(GridColumns, CreateStepWithoutConnectionEndsWithItsMessage)
{
    // No table was made before the close, so each step has to reach for the connection and cannot
    // succeed because its table is already there.
    app.p_db.close();
    for (const TableStep &s : kCreateSteps) {
        try {
            (app.*s.create)();
            // ADD_FAILURE notes the failure without leaving the test, so the remaining steps are
            // still tried.
            ADD_FAILURE() << "no error for " << s.table;
        } catch (const FatalError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(s.failure));
        }
    }
}

TEST_F(GridColumns, ExistingTableIsLeftAsItIs)
{
    // A table of the right name with quite different columns: the step has to go by the name
    // alone, neither replacing nor altering what is there.
    app.p_db.exec("CREATE TABLE user_dvColumns_Stocks_Stocks (a TEXT, b TEXT)");
    app.p_db.exec("INSERT INTO user_dvColumns_Stocks_Stocks VALUES ('x', 'y')");
    app.m_0_CreateTable_user_dvColumns_Stocks_Stocks();
    EXPECT_EQ(app.p_db.columnNames("user_dvColumns_Stocks_Stocks"), QStringList({"a", "b"}));
    EXPECT_EQ(app.p_db.scalarText("SELECT a || b FROM user_dvColumns_Stocks_Stocks"), "xy");
}

TEST_F(GridColumns, KeysRefuseARepeatedNameOrCaptionAndAMissingOne)
{
    createTables();
    const QString insert = QStringLiteral("INSERT INTO user_dvColumns_winClients (columnName, headerCaption) "
                                          "VALUES (?, ?)");
    app.p_db.exec(insert, {"name", "Name"});
    EXPECT_THROW(app.p_db.exec(insert, {"name", "Other"}), DbError);
    EXPECT_THROW(app.p_db.exec(insert, {"other", "Name"}), DbError);
    EXPECT_THROW(app.p_db.exec("INSERT INTO user_dvColumns_winClients (headerCaption) VALUES ('Lone')"), DbError);
    EXPECT_THROW(app.p_db.exec("INSERT INTO user_dvColumns_winClients (columnName) VALUES ('lone')"), DbError);
    // Exact comparison: another letter case is another caption.
    EXPECT_NO_THROW(app.p_db.exec(insert, {"NAME", "NAME"}));
    // The rows left are name/Name and NAME/NAME; none of the four refused inserts stored anything.
    EXPECT_EQ(count("user_dvColumns_winClients"), 2);
}

// ---------------------------------------------------------------- default rows

TEST_F(GridColumns, FirstStartFillsEachTableWithItsDefaultsInOrder)
{
    start();
    int total = 0;
    for (const Builder &b : kBuilders) {
        const QList<QStringList> rows = stored(b.table);
        // ASSERT rather than EXPECT, here and for the defaults below, because the loop reads both
        // lists by index up to b.rows.
        ASSERT_EQ(rows.size(), b.rows) << b.table;
        const QList<GridColumnRow> defaults = GridColumnDefaults::rows(b.table);
        ASSERT_EQ(defaults.size(), b.rows) << b.table;
        for (int i = 0; i < b.rows; ++i) {
            EXPECT_EQ(rows.at(i), defaults.at(i).fields()) << b.table << " row " << i;
            // Positions are the grid index as two digits, which the width updates rely on.
            EXPECT_EQ(rows.at(i).at(5), QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))) << b.table;
        }
        total += rows.size();
    }
    // 34 + 12 + 6 + 17 + 37 + 6 + 6 + 6, the row counts in kBuilders.
    EXPECT_EQ(total, 124);
    EXPECT_EQ(count("user_dvColumns_MarketData_DividendHistory"), 0);
}

TEST_F(GridColumns, StoredRowsMatchTheDocumentedValuesFieldByField)
{
    start();
    struct Case {
        const char *table;
        const char *row;
    };
    // Rows whose sort types, captions or widths are easy to get wrong.
    const Case cases[] = {
        {"user_dvColumns_Stocks_Stocks", "Row\tRow\tAsc\tREAL\tShow\t00\t72\t72\t72"},
        {"user_dvColumns_Stocks_Stocks",
         "Discounted_Or_Overpriced_InPercent\tDiscounted or Overpriced (%)\tAsc\tREAL\tShow\t09\t229\t229\t229"},
        {"user_dvColumns_Stocks_Stocks",
         "Dividend_Regular_Schedule\tDividend Regular Schedule\tAsc\tREAL\tShow\t10\t215\t215\t215"},
        {"user_dvColumns_Stocks_Stocks", "Price_Date\tPrice Date\tAsc\tTEXT\tShow\t33\t240\t240\t240"},
        {"user_dvColumns_MarketData_MarketData", "priceClose\tPrice\tAsc\tREAL\tShow\t03\t188\t188\t188"},
        {"user_dvColumns_MarketData_MarketData",
         "divi_source_myRefreshDate\tDividend My Refresh Date\tAsc\tTEXT\tShow\t11\t215\t215\t215"},
        {"user_dvColumns_Details_Dividends", "divi_declarationDate\tDeclared Date\tAsc\tTEXT\tShow\t02\t131\t131\t131"},
        {"user_dvColumns_Details_Ledger", "row\tRow\tAsc\tTEXT\tShow\t00\t50\t50\t50"},
        {"user_dvColumns_Details_Ledger", "tradeNote\tTrade Note\tAsc\tREAL\tShow\t15\t100\t100\t100"},
        {"user_dvColumns_Details_Ledger", "referenceNumber\tReference Number\tAsc\tREAL\tShow\t16\t0\t0\t0"},
        {"user_dvColumns_MyTrades", "Row\tRow\tAsc\tREAL\tShow\t00\t100\t100\t100"},
        {"user_dvColumns_MyTrades", "tl_trade_shares\tShares\tAsc\tREAL\tShow\t17\t100\t100\t100"},
        {"user_dvColumns_MyTrades", "tl_trade_note\tTrade Note\tAsc\tTEXT\tShow\t34\t100\t100\t100"},
        {"user_dvColumns_MyTrades", "tl_trade_referenceNumber\tReference Number\tAsc\tTEXT\tShow\t36\t0\t0\t0"},
        {"user_dvColumns_winBackups", "row\tRow\tAsc\tREAL\tShow\t00\t50\t50\t50"},
        {"user_dvColumns_winClients", "size\tSize\tAsc\tTEXT\tShow\t02\t131\t131\t131"},
        {"user_dvColumns_winFollowedStocks", "dateAdded\tDate Added\tAsc\tTEXT\tShow\t05\t131\t131\t131"},
    };
    for (const Case &c : cases) {
        const QStringList expected = fields(c.row);
        // The caption in the expected line is also the search key, so a wrong caption shows up as
        // an empty list instead of a row with one differing field.
        EXPECT_EQ(storedRow(c.table, expected.at(1)), expected) << c.table;
    }
}

TEST_F(GridColumns, HeadingsAndWidthsInGridOrder)
{
    start();
    struct Case {
        const char *table;
        const char *captions;
        const char *widths;
    };
    const Case cases[] = {
        {"user_dvColumns_MarketData_MarketData",
         "Row|Symbol|Company Name|Price|Price Date|Price Source|Price My Refresh Date|Dividend Frequency|"
         "Dividend Amount|Ex-Dividend Date|Dividend Source|Dividend My Refresh Date",
         "72,100,435,188,185,185,185,215,215,215,215,215"},
        {"user_dvColumns_Details_Dividends", "Row|Amount|Declared Date|Ex-Dividend Date|Payment Date|Record Date",
         "50,70,131,131,131,131"},
        {"user_dvColumns_Details_Ledger",
         "Row|Symbol|Shares|Buy To Open Date|Buy To Open Price|Initial Cost|Dividends Received|Net Cost|"
         "Sell To Close Date|Sell To Close Price|Days Held|ROI Excluding Dividends ($)|ROI Excluding Dividends (%)|"
         "ROI Including Dividends ($)|ROI Including Dividends (%)|Trade Note|Reference Number",
         "50,75,100,122,117,76,119,136,100,141,100,158,161,100,100,100,0"},
        {"user_dvColumns_winClients", "Row|Name|Size|Date Modified|Date Created|Date Added", "50,350,131,131,131,131"},
    };
    for (const Case &c : cases) {
        QStringList captions, widths;
        // The rows come back in position order, so the joined strings check the order of the
        // columns as well as their captions and widths.
        for (const QStringList &row : stored(c.table)) {
            captions << row.at(1);
            widths << row.at(6);
        }
        EXPECT_EQ(captions.join('|'), QString::fromUtf8(c.captions)) << c.table;
        EXPECT_EQ(widths.join(','), QString::fromUtf8(c.widths)) << c.table;
    }
}

TEST_F(GridColumns, SecondStartChangesNothing)
{
    start();
    // Taken between the two starts. Equality afterwards means that the second run added no row,
    // changed no field and left the order within each table alone.
    const auto before = snapshot();
    start();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(GridColumns, UsersLayoutSurvivesARestart)
{
    start();
    // The user moved "Price Date" to the front, "Row" to the end, and widened "Company Name".
    app.p_db.exec("UPDATE user_dvColumns_Stocks_Stocks SET position = '00' WHERE headerCaption = 'Price Date'");
    // 33 is the last position of this grid, whose 34 rows are numbered from 00.
    app.p_db.exec("UPDATE user_dvColumns_Stocks_Stocks SET position = '33' WHERE headerCaption = 'Row'");
    app.p_db.exec("UPDATE user_dvColumns_Stocks_Stocks SET width = '500', previousWidth = '500' "
                  "WHERE headerCaption = 'Company Name'");
    app.p_db.exec("UPDATE user_dvColumns_winClients SET width = '200', previousWidth = '200' WHERE position = '01'");
    const auto before = snapshot();
    start();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(storedRow("user_dvColumns_Stocks_Stocks", "Price Date").at(5), "00");
    // mid(6) leaves width, previous width and minimum width. The update set the first two, so the
    // minimum is still the default 435.
    EXPECT_EQ(storedRow("user_dvColumns_Stocks_Stocks", "Company Name").mid(6), QStringList({"500", "500", "435"}));
    // The other file lists are not touched by a change in one of them.
    EXPECT_EQ(storedRow("user_dvColumns_winBackups", "Name").at(6), "350");
}

TEST_F(GridColumns, DeletedDefaultRowComesBackAlone)
{
    start();
    app.p_db.exec("UPDATE user_dvColumns_Stocks_Stocks SET width = '99', previousWidth = '99' "
                  "WHERE headerCaption = 'Symbol'");
    app.p_db.exec("DELETE FROM user_dvColumns_Stocks_Stocks WHERE headerCaption = 'Price Date'");
    app.p_db.exec("UPDATE user_dvColumns_winClients SET width = '222' WHERE headerCaption = 'Name'");
    app.p_db.exec("DELETE FROM user_dvColumns_winClients WHERE headerCaption = 'Size'");
    // Taken after the edits and deletions, so it holds the changed widths and lacks the two
    // deleted rows.
    auto expected = snapshot();
    start();
    const auto after = snapshot();
    // Two more rows, with each expected row still present unchanged, leaves room for nothing but
    // the two restored defaults.
    EXPECT_EQ(after.size(), expected.size() + 2);
    for (const QStringList &row : expected)
        EXPECT_TRUE(after.contains(row)) << row.join(' ').toStdString();
    EXPECT_EQ(storedRow("user_dvColumns_Stocks_Stocks", "Price Date"),
              fields("Price_Date\tPrice Date\tAsc\tTEXT\tShow\t33\t240\t240\t240"));
    EXPECT_EQ(storedRow("user_dvColumns_winClients", "Size"), fields("size\tSize\tAsc\tTEXT\tShow\t02\t131\t131\t131"));
    EXPECT_EQ(storedRow("user_dvColumns_Stocks_Stocks", "Symbol").at(6), "99");
}

TEST_F(GridColumns, StoredRowWithTheSameNameOrCaptionKeepsTheDefaultOut)
{
    struct Case {
        const char *columnName;
        const char *headerCaption;
    };
    // Either key alone is enough.
    const Case cases[] = {{"Symbol", "Ticker"}, {"Ticker", "Symbol"}};
    for (const Case &c : cases) {
        // The table is dropped so that the second case does not meet the rows built in the first.
        app.p_db.execScript("DROP TABLE IF EXISTS user_dvColumns_Stocks_Stocks");
        app.m_0_CreateTable_user_dvColumns_Stocks_Stocks();
        app.p_db.exec("INSERT INTO user_dvColumns_Stocks_Stocks (columnName, headerCaption, position, width) "
                      "VALUES (?, ?, '03', '55')",
                      {c.columnName, c.headerCaption});
        app.m_1_buildDefaultGridColumnsStocks();
        // The stored row plus 33 defaults: the Symbol default is refused, by its name in the first
        // case and by its caption in the second, and the others still go in.
        EXPECT_EQ(count("user_dvColumns_Stocks_Stocks"), 34) << c.columnName;
        EXPECT_EQ(app.p_db.scalarNumber("SELECT count(*) FROM user_dvColumns_Stocks_Stocks "
                                        "WHERE columnName = 'Symbol' OR headerCaption = 'Symbol'"),
                  1.0);
        // The stored row keeps its own values; the fields it was not given stay at the table's
        // empty defaults instead of being filled from the refused row.
        EXPECT_EQ(storedRow("user_dvColumns_Stocks_Stocks", c.headerCaption),
                  QStringList({c.columnName, c.headerCaption, "", "", "", "03", "55", "", ""}));
    }
}

// ---------------------------------------------------------------- the inserter

TEST_F(GridColumns, InserterStoresEachFieldExactlyAsWritten)
{
    createTables();
    // Quotes, SQL inside a name, double and trailing spaces, empty fields, and numbers that would
    // change if converted: 007 would become 7, and 7.50 would become 7.5.
    const QString rows = QStringLiteral("o'brien\tO'Brien's  Caption \tAsc\tTEXT\tShow\t00\t0\t0\t0\n"
                                        "x\"); DROP TABLE user_dvColumns_winBackups; --\t"
                                        "a,b\t\t\t\t01\t007\t7.50\t 7");
    app.m_10_buildDefaultColumns("user_dvColumns_winBackups", rows);
    EXPECT_EQ(stored("user_dvColumns_winBackups"), GridColumnDefaults::split(rows));
}

TEST_F(GridColumns, InserterStopsAtARowWithoutNineFields)
{
    createTables();
    // The middle row has eight fields, as one width is missing; the rows around it are complete.
    const QString rows = QStringLiteral("a\tA\tAsc\tTEXT\tShow\t00\t1\t1\t1\n"
                                        "b\tB\tAsc\tTEXT\tShow\t01\t1\t1\n"
                                        "c\tC\tAsc\tTEXT\tShow\t02\t1\t1\t1");
    EXPECT_THROW(app.m_10_buildDefaultColumns("user_dvColumns_winBackups", rows), DbError);
    // The row before stays written; the one after is not tried.
    EXPECT_EQ(app.p_db.scalarText("SELECT group_concat(columnName) FROM user_dvColumns_winBackups"), "a");
}

TEST_F(GridColumns, TableNameCannotCarryStatements)
{
    createTables();
    // Only the table name is bad here; the text is the real one for winBackups, so the error
    // cannot come from the rows.
    EXPECT_THROW(app.m_10_buildDefaultColumns("user_dvColumns_winBackups (columnName) VALUES ('x'); "
                                              "DROP TABLE user_dvColumns_winClients; --",
                                              GridColumnDefaults::text("user_dvColumns_winBackups")),
                 DbError);
    EXPECT_TRUE(app.p_db.tableExists("user_dvColumns_winClients"));
    EXPECT_EQ(count("user_dvColumns_winBackups"), 0);
}

TEST_F(GridColumns, BuilderWithoutConnectionEndsNamingItsTable)
{
    createTables();
    // Closed only after the tables exist, so the missing connection is the one thing that can stop
    // a builder.
    app.p_db.close();
    for (const Builder &b : kBuilders) {
        try {
            (app.*b.build)();
            ADD_FAILURE() << "no error for " << b.table;
        } catch (const FatalError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Failed to create default columns ") + b.table);
        }
    }
}

// ---------------------------------------------------------------- the texts

TEST(GridColumnDefaultsText, EveryTextHasItsRowsInTheDocumentedForm)
{
    struct Case {
        const char *table;
        int rows;
        // Tabs and line breaks count too, so a stray or lost character anywhere in a text changes
        // it.
        int length; // characters of the whole text
    };
    const Case cases[] = {
        {"user_dvColumns_Stocks_Stocks", 34, 2659},   {"user_dvColumns_MarketData_MarketData", 12, 673},
        {"user_dvColumns_Details_Dividends", 6, 324}, {"user_dvColumns_Details_Ledger", 17, 981},
        {"user_dvColumns_MyTrades", 37, 2924},        {"user_dvColumns_winBackups", 6, 271},
        {"user_dvColumns_winClients", 6, 271},        {"user_dvColumns_winFollowedStocks", 6, 271},
    };
    QStringList tables;
    for (const Case &c : cases) {
        tables << c.table;
        const QString text = GridColumnDefaults::text(c.table);
        EXPECT_EQ(text.size(), c.length) << c.table;
        EXPECT_FALSE(text.endsWith('\n')) << c.table;
        EXPECT_FALSE(text.contains('\'')) << c.table;
        const QList<QStringList> lines = GridColumnDefaults::split(text);
        ASSERT_EQ(lines.size(), c.rows) << c.table;
        QSet<QString> names, captions;
        for (const QStringList &f : lines) {
            // Has to stop the test on a short line, since the checks below read up to index 8.
            ASSERT_EQ(f.size(), 9) << c.table;
            EXPECT_EQ(f.at(2), "Asc");
            EXPECT_TRUE(f.at(3) == "REAL" || f.at(3) == "TEXT") << f.at(3).toStdString();
            EXPECT_EQ(f.at(4), "Show");
            // A default column starts at its minimum width, with the previous width equal to both.
            EXPECT_EQ(f.at(7), f.at(6)) << f.at(1).toStdString();
            EXPECT_EQ(f.at(8), f.at(6)) << f.at(1).toStdString();
            for (const QString &v : f)
                EXPECT_EQ(v, v.trimmed()) << c.table;
            names << f.at(0);
            captions << f.at(1);
        }
        // A repeated key would silently drop a default row.
        EXPECT_EQ(names.size(), c.rows) << c.table;
        EXPECT_EQ(captions.size(), c.rows) << c.table;
    }
    // Compares order as well as content, so the cases above have to be listed in the order
    // tables() returns.
    EXPECT_EQ(GridColumnDefaults::tables(), tables);
    EXPECT_TRUE(GridColumnDefaults::text("user_dvColumns_MarketData_DividendHistory").isEmpty());
    EXPECT_TRUE(GridColumnDefaults::rows("no_such_table").isEmpty());
}

// The My Trades grid shows the trade log column by column: its defaults must follow that table.
TEST_F(GridColumns, MyTradesDefaultsFollowTheTradeLogColumns)
{
    // The name has to have the form of a client key, since DbNames::tradeLog throws DbError for
    // one that does not.
    const QString key = QStringLiteral("v5_0123456789abcdef0123456789abcdef");
    Schema::createClientTables(app.p_db, key);
    QStringList names, types;
    // tradeLog returns the name already in double quotes, so it is not passed through
    // DbNames::quoted as describe() does.
    Stmt info = app.p_db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(DbNames::tradeLog(key)));
    while (info.step()) {
        names << info.text(1);
        types << info.text(2);
    }
    ASSERT_EQ(names.size(), 36);

    const QList<GridColumnRow> rows = GridColumnDefaults::rows(GridColumnDefaults::MyTradesTable);
    // One more than the 36 columns of the trade log: the grid begins with a Row column that the
    // table does not have.
    ASSERT_EQ(rows.size(), 37);
    EXPECT_EQ(rows.first().columnName, "Row");
    for (int i = 0; i < names.size(); ++i) {
        // Shifted by one for that first row: table column 16 belongs to the default at position
        // 17, tl_trade_shares.
        EXPECT_EQ(rows.at(i + 1).columnName, names.at(i));
        // The sort type has to equal the type declared for the column, so changing a type in the
        // trade log means changing the default text with it.
        EXPECT_EQ(rows.at(i + 1).sortType, types.at(i)) << names.at(i).toStdString();
    }
}
