#include "app/Schema.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

namespace
{

// Has the shape the schema code accepts: "v5_" followed by 32 lowercase hex digits. The refused
// keys further down include near misses of this one.
const QString kKey = QStringLiteral("v5_9f8829c71c75bdc6cb8acc7d5864cb4a");

// Each column as "<name> <type>[ NOT NULL][ DEFAULT <x>][ UNIQUE]", read back from the database itself.
QStringList describe(const Db &db, const QString &table)
{
    // table_info does not report uniqueness, so the names of unique columns are collected first
    // from the table's indexes. A unique index over several columns would mark each of them
    // UNIQUE, as if each were unique alone.
    QSet<QString> unique;
    Stmt idx = db.prepare(QStringLiteral("PRAGMA index_list(%1)").arg(DbNames::quoted(table)));
    while (idx.step()) {
        // Column 2 of index_list is the unique flag. Plain indexes must be skipped, or a lookup
        // index such as the trade log's symbol index would make tl_trade_symbol read as UNIQUE.
        if (idx.integer(2) != 1)
            continue;
        Stmt info = db.prepare(QStringLiteral("PRAGMA index_info(%1)").arg(DbNames::quoted(idx.text(1))));
        while (info.step())
            unique << info.text(2);
    }
    QStringList out;
    Stmt s = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(DbNames::quoted(table)));
    while (s.step()) {
        QString d = s.text(1) + QLatin1Char(' ') + s.text(2);
        // table_info gives name, type, not-null flag, default and primary-key position in columns
        // 1 to 5. The suffixes are always added in this order, so expected strings must use it
        // too: "email TEXT NOT NULL UNIQUE" matches, "email TEXT UNIQUE NOT NULL" would not.
        if (s.integer(3))
            d += QStringLiteral(" NOT NULL");
        // The default comes back as the SQL text of its expression, so an empty-string default
        // prints as DEFAULT '' with its quotes. Only a column without a default gives NULL here.
        if (!s.isNull(4))
            d += QStringLiteral(" DEFAULT ") + s.text(4);
        if (unique.contains(s.text(1)))
            d += QStringLiteral(" UNIQUE");
        // No expected column carries PK, so turning one into a primary key fails the comparison.
        if (s.integer(5))
            d += QStringLiteral(" PK");
        out << d;
    }
    return out;
}

// Gives every name the same declaration and keeps the order: "tl_trade_shares" with "REAL DEFAULT
// ''" becomes "tl_trade_shares REAL DEFAULT ''".
QStringList withDecl(const QStringList &names, const QString &decl)
{
    QStringList out;
    for (const QString &n : names)
        out << n + QLatin1Char(' ') + decl;
    return out;
}

// These 17 names appear in both the common stock table and the per-client _sd table, and are also
// compared with Schema::positionTotalColumns(). Order matters in all three places.
const QStringList kTotals = {
    "sd_symbol_shares_totpos_shares",
    "sd_symbol_shares_totpos_initial_investment_inDollarsAndCents",
    "sd_symbol_shares_totpos_net_investment_inDollarsAndCents",
    "sd_symbol_shares_totpos_avg_start_costPosition_inDollarsAndCents",
    "sd_symbol_shares_totpos_avg_start_costPerShare_inDollarsAndCents",
    "sd_symbol_shares_totpos_avg_net_costPosition_inDollarsAndCents",
    "sd_symbol_shares_totpos_avg_net_costPerShare_inDollarsAndCents",
    "sd_symbol_shares_totpos_predicted_rev_curr_Annual",
    "sd_symbol_shares_totpos_predicted_rev_curr_Monthly",
    "sd_symbol_shares_totpos_predicted_rev_ttm_Annual",
    "sd_symbol_shares_totpos_predicted_rev_ttm_Monthly",
    "sd_symbol_shares_totpos_uPL_dividendsReceived",
    "sd_symbol_shares_totpos_uPL_PreDividendsDollars",
    "sd_symbol_shares_totpos_uPL_PreDividendsPercent",
    "sd_symbol_shares_totpos_uPL_PostDividendsDollars",
    "sd_symbol_shares_totpos_uPL_PostDividendsPercent",
    "sd_symbol_shares_totpos_uPL_cashValue",
};

// One table's name with its column descriptions in creation order, in the format describe()
// produces.
struct TableCase {
    QString table;
    QStringList columns;
};

QList<TableCase> expectedTables()
{
    const QStringList allMarketData = {
        "symbol TEXT NOT NULL UNIQUE",
        "companyName TEXT",
        "priceClose TEXT",
        "priceDate TEXT",
        "priceSource TEXT",
        "priceMyRefreshDate TEXT",
        "divi_Frequency TEXT",
        "divi_Amount TEXT",
        "divi_exDividendDate TEXT",
        "divi_source TEXT",
        "divi_source_myRefreshDate TEXT",
    };
    const QStringList dividendHistory = {
        "divi_symbol TEXT NOT NULL", "divi_amount REAL NOT NULL",      "divi_exDividendDate TEXT NOT NULL",
        "divi_declarationDate TEXT", "divi_recordDate TEXT",           "divi_paymentDate TEXT",
        "divi_source TEXT",          "divi_source_myRefreshDate TEXT",
    };
    // The totals sit between the dividend columns and the price date, giving 15 + 17 + 1 = 33
    // columns. Numeric columns also default to '', which SQLite keeps as text in a REAL column.
    const QStringList stockData =
        QStringList{
            "sd_symbol_resource TEXT DEFAULT ''",
            "sd_symbol_analyst TEXT DEFAULT ''",
            "sd_symbol_symbol TEXT NOT NULL UNIQUE",
            "sd_symbol_companyName TEXT DEFAULT ''",
            "sd_symbol_lastPrice REAL DEFAULT ''",
            "sd_symbol_targetPrice REAL DEFAULT ''",
            "sd_symbol_note TEXT DEFAULT ''",
            "sd_symbol_discountPremium_asWord TEXT DEFAULT ''",
            "sd_symbol_discountPremium_asPercentOverTargetPrice REAL DEFAULT ''",
            "sd_symbol_divi_curr_freq_asWord TEXT DEFAULT ''",
            "sd_symbol_divi_curr_freq_Amount_inDollarsAndCents REAL DEFAULT ''",
            "sd_symbol_divi_curr_freq_Annual_inDollarsAndCents REAL DEFAULT ''",
            "sd_symbol_divi_curr_freq_Annual_Yield_asPercentOverLastPrice REAL DEFAULT ''",
            "sd_symbol_divi_total_ttm_inDollarsAndCents REAL DEFAULT ''",
            "sd_symbol_divi_total_ttm_Yield_asPercentOverLastPrice REAL DEFAULT ''",
        } +
        withDecl(kTotals, "REAL DEFAULT ''") + QStringList{"sd_symbol_priceDate TEXT DEFAULT ''"};
    const QStringList clients = {"email TEXT NOT NULL UNIQUE", "key TEXT NOT NULL UNIQUE",
                                 "selected TEXT DEFAULT 'True'"};
    const QStringList parameters = {"parameterName TEXT DEFAULT ''", "parameterSetting TEXT DEFAULT ''"};
    // Split into runs wherever the type changes, because the comparison follows column order.
    // Merging all TEXT or all REAL names into one run would break the match even with the same set
    // of columns.
    const QStringList tradeLog =
        withDecl({"tl_trade_resource", "tl_trade_analyst", "tl_trade_symbol", "tl_trade_companyName"},
                 "TEXT DEFAULT ''") +
        withDecl({"tl_trade_lastPrice", "tl_trade_targetPrice"}, "REAL DEFAULT ''") +
        withDecl({"tl_trade_symbol_note", "tl_trade_discountPremium_asWord"}, "TEXT DEFAULT ''") +
        withDecl({"tl_trade_discountPremium_asPercentOverTargetPrice"}, "REAL DEFAULT ''") +
        withDecl({"tl_trade_divi_curr_freq_asWord"}, "TEXT DEFAULT ''") +
        withDecl({"tl_trade_divi_curr_freq_Amount_inDollarsAndCents",
                  "tl_trade_divi_curr_freq_Annual_inDollarsAndCents",
                  "tl_trade_divi_curr_freq_Annual_Yield_asPercentOverLastPrice",
                  "tl_trade_divi_ttm_Annual_inDollarsAndCents", "tl_trade_divi_ttm_Yield_Annual_asPercentOverLastPrice",
                  "tl_trade_amountInvested_initialCost", "tl_trade_shares", "tl_trade_amountInvested_netCost",
                  "tl_trade_uPL_cashValue", "tl_trade_predicted_rev_curr_Annual", "tl_trade_predicted_rev_curr_Monthly",
                  "tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents",
                  "tl_trade_predicted_rev_ttm_Monthly_inDollarsAndCents", "tl_trade_uPL_dividendsReceived",
                  "tl_trade_uPL_PreDividendsDollars", "tl_trade_uPL_PreDividendsPercent",
                  "tl_trade_uPL_PostDividendsDollars", "tl_trade_uPL_PostDividendsPercent"},
                 "REAL DEFAULT ''") +
        withDecl({"tl_trade_buyToOpenDate"}, "TEXT DEFAULT ''") +
        withDecl({"tl_trade_buyToOpenPrice", "tl_trade_daysHeld"}, "REAL DEFAULT ''") +
        withDecl({"tl_trade_sellToCloseDate"}, "TEXT DEFAULT ''") +
        withDecl({"tl_trade_sellToClosePrice"}, "REAL DEFAULT ''") +
        withDecl({"tl_trade_note", "tl_trade_priceDate"}, "TEXT DEFAULT ''") +
        QStringList{"tl_trade_referenceNumber TEXT NOT NULL UNIQUE"};
    const QStringList symbolData =
        QStringList{"sd_symbol_symbol TEXT NOT NULL UNIQUE"} + withDecl(kTotals, "REAL DEFAULT ''");
    // The size checks in the first test pick the trade log and the symbol data by position, 5 and
    // 6, so a new table belongs after them or those indexes must change.
    return {
        {"all_MarketData", allMarketData},
        {"common_DividendHistory", dividendHistory},
        {"common_StockData_plus_ClientData", stockData},
        {"user_Clients", clients},
        {"user_Parameters", parameters},
        {kKey + "_tl", tradeLog},
        {kKey + "_sd", symbolData},
    };
}

// Googletest builds a new fixture object for each test, so every test starts with its own TempDb
// holding the five shared tables and the two tables of kKey, and rows inserted by one test are not
// seen by another.
class SchemaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Schema::createSharedTables(t.db);
        Schema::createClientTables(t.db, kKey);
    }
    TempDb t;
};

} // namespace

TEST_F(SchemaTest, EveryTableHasExactlyItsColumns)
{
    for (const TableCase &c : expectedTables()) {
        SCOPED_TRACE(c.table.toStdString());
        EXPECT_EQ(describe(t.db, c.table), c.columns);
    }
    // Guards the expected lists themselves: 36 trade log columns, and 18 for symbol data, which is
    // the symbol plus the 17 totals.
    EXPECT_EQ(expectedTables().at(5).columns.size(), 36);
    EXPECT_EQ(expectedTables().at(6).columns.size(), 18);
    // Five shared and two client tables. An extra table that the list above does not name would
    // pass the loop but fail here.
    EXPECT_EQ(t.db.scalarNumber("SELECT count(*) FROM sqlite_master WHERE type='table'"), 7);
}

TEST_F(SchemaTest, ColumnListsMatchTheCreatedTables)
{
    const QList<QPair<QString, QStringList>> lists = {
        {"all_MarketData", Schema::allMarketDataColumns()},
        {"common_DividendHistory", Schema::commonDividendHistoryColumns()},
        {"common_StockData_plus_ClientData", Schema::commonStockDataColumns()},
        {"user_Clients", Schema::userClientsColumns()},
        {"user_Parameters", Schema::userParametersColumns()},
        {kKey + "_tl", Schema::tradeLogColumns()},
        {kKey + "_sd", Schema::symbolDataColumns()},
    };
    // The column lists in Schema are kept apart from the CREATE statements as far as callers can
    // tell, so names and order are both compared with the live table.
    for (const auto &[table, names] : lists)
        EXPECT_EQ(t.db.columnNames(table), names) << table.toStdString();
    EXPECT_EQ(Schema::positionTotalColumns(), kTotals);
}

TEST_F(SchemaTest, ClientTablesAreCreatedByASingleQuotedNameThatCarriesNoQuotes)
{
    const QString sql = Schema::tradeLogSql(kKey);
    EXPECT_TRUE(sql.startsWith("CREATE TABLE IF NOT EXISTS '" + kKey + "_tl' ("));
    EXPECT_TRUE(Schema::symbolDataSql(kKey).startsWith("CREATE TABLE IF NOT EXISTS '" + kKey + "_sd' ("));
    // In LIKE the underscore matches any one character, but here only the trade log's name ends
    // this way. Equality with the bare name shows that the single quotes in the CREATE statement
    // did not become part of it.
    EXPECT_EQ(t.db.scalarText("SELECT name FROM sqlite_master WHERE name LIKE '%_tl'"), kKey + "_tl");
    // Bare and double-quoted names reach the same table.
    t.db.exec("INSERT INTO " + kKey + "_tl (tl_trade_referenceNumber) VALUES (?)", {"X_1"});
    EXPECT_EQ(t.db.scalarNumber("SELECT count(*) FROM " + DbNames::tradeLog(kKey)), 1);
}

TEST_F(SchemaTest, InvalidClientKeysAreRefusedBeforeAnySqlIsBuilt)
{
    // In turn: a null string, the prefix alone, uppercase hex, a quote as the last of the 32
    // digits, one character too many, and text that would close the quoted name and run a second
    // statement.
    for (const QString &bad :
         {QString(), QString("v5_"), QString("v5_9F8829C71C75BDC6CB8ACC7D5864CB4A"),
          QString("v5_9f8829c71c75bdc6cb8acc7d5864cb4'"), kKey + "x", QString("x' (a); DROP TABLE user_Clients; --")}) {
        EXPECT_THROW(Schema::tradeLogSql(bad), DbError) << bad.toStdString();
        EXPECT_THROW(Schema::createClientTables(t.db, bad), DbError) << bad.toStdString();
    }
    // Still present only if the DROP in the last key never ran.
    EXPECT_TRUE(t.db.tableExists("user_Clients"));
}

TEST_F(SchemaTest, CreatingAgainKeepsRowsAndAForeignShapedTableAsItIs)
{
    t.db.exec("INSERT INTO all_MarketData (symbol, priceClose) VALUES (?, ?)", {"AAA", "1.5"});
    // Leaves user_Parameters with one column instead of two, so the next calls meet an existing
    // table whose shape differs from theirs.
    t.db.execScript("DROP TABLE user_Parameters; CREATE TABLE user_Parameters (parameterName TEXT)");
    Schema::createSharedTables(t.db);
    Schema::createClientTables(t.db, kKey);
    EXPECT_EQ(t.db.scalarText("SELECT priceClose FROM all_MarketData WHERE symbol='AAA'"), "1.5");
    EXPECT_EQ(t.db.columnNames("user_Parameters"), QStringList{"parameterName"});
}

TEST_F(SchemaTest, ValuesFollowTheDeclaredTypesAndDefaults)
{
    // REAL columns turn numeric text into numbers and keep '' as text; TEXT columns keep the text.
    t.db.exec("INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol, sd_symbol_companyName, "
              "sd_symbol_lastPrice) VALUES (?, ?, ?)",
              {"AAA", "Aaa Inc", "12.50"});
    // 12.50 was stored as a number, so its trailing zero is gone; the TEXT priceClose below keeps
    // "12.50".
    EXPECT_EQ(t.db.scalarText("SELECT sd_symbol_lastPrice FROM common_StockData_plus_ClientData"), "12.5");
    EXPECT_EQ(t.db.scalarNumber("SELECT count(*) FROM common_StockData_plus_ClientData WHERE sd_symbol_targetPrice "
                                "= '' AND sd_symbol_priceDate = '' AND sd_symbol_shares_totpos_uPL_cashValue = ''"),
              1);
    t.db.exec("INSERT INTO all_MarketData (symbol, priceClose, priceDate) VALUES (?, ?, ?)",
              {"AAA", "12.50", "2024-01-02"});
    EXPECT_EQ(t.db.scalarText("SELECT priceClose FROM all_MarketData"), "12.50");
    EXPECT_EQ(t.db.scalarNumber("SELECT count(*) FROM all_MarketData WHERE companyName IS NULL AND divi_source IS "
                                "NULL"),
              1);

    // Unique symbols compare exactly, letter case included.
    EXPECT_THROW(t.db.exec("INSERT INTO all_MarketData (symbol) VALUES (?)", {"AAA"}), DbError);
    EXPECT_NO_THROW(t.db.exec("INSERT INTO all_MarketData (symbol) VALUES (?)", {"aaa"}));
    // NOT NULL is needed beside UNIQUE, since SQLite lets a unique column hold many NULLs.
    EXPECT_THROW(t.db.exec("INSERT INTO all_MarketData (symbol) VALUES (NULL)"), DbError);

    // Dividend history: no key at all, '' passes NOT NULL, NULL does not.
    const QString div = "INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) "
                        "VALUES (?, ?, ?)";
    t.db.exec(div, {"AAA", "0.25", "2024-01-02"});
    t.db.exec(div, {"AAA", "0.25", "2024-01-02"});
    t.db.exec(div, {"AAA", "", "2024-02-02"});
    // divi_amount is left out and has no default, so it would be NULL.
    EXPECT_THROW(t.db.exec("INSERT INTO common_DividendHistory (divi_symbol, divi_exDividendDate) VALUES (?, ?)",
                           {"AAA", "2024-03-02"}),
                 DbError);
    // The two identical rows and the one with an empty amount; the refused insert adds nothing.
    EXPECT_EQ(t.db.scalarNumber("SELECT count(*) FROM common_DividendHistory"), 3);

    // A client row left without `selected` starts as the current one.
    t.db.exec("INSERT INTO user_Clients (email, key) VALUES (?, ?)", {"x@y", kKey});
    EXPECT_EQ(t.db.scalarText("SELECT selected FROM user_Clients"), "True");
    // The email is new, so it is the repeated key that is refused.
    EXPECT_THROW(t.db.exec("INSERT INTO user_Clients (email, key) VALUES (?, ?)", {"other@y", kKey}), DbError);

    // Per-client rows: everything but the key defaults to ''.
    t.db.exec("INSERT INTO " + DbNames::symbolData(kKey) + " (sd_symbol_symbol) VALUES (?)", {"AAA"});
    // Joining type and value checks both at once: '' gives "text", while a stored 0 would give
    // "real0.0".
    EXPECT_EQ(t.db.scalarText("SELECT typeof(sd_symbol_shares_totpos_shares) || sd_symbol_shares_totpos_shares FROM " +
                              DbNames::symbolData(kKey)),
              "text");
    EXPECT_THROW(t.db.exec("INSERT INTO " + DbNames::symbolData(kKey) + " (sd_symbol_symbol) VALUES (?)", {"AAA"}),
                 DbError);
}

// A file from before the symbol index: each client's trade log gets it, once, and the table itself (what a
// client file copies) stays as it was created.
TEST(SchemaIndex, EveryClientTradeLogWithoutItGetsTheSymbolIndexOnce)
{
    TempDb t;
    const QString other = QStringLiteral("v5_fedcba9876543210fedcba9876543210");
    Schema::createSharedTables(t.db);
    // Runs the table statements directly, because createClientTables would also add the index and
    // leave nothing to test.
    for (const QString &key : {kKey, other}) {
        t.db.execScript(Schema::tradeLogSql(key));
        t.db.execScript(Schema::symbolDataSql(key));
    }
    t.db.execScript("CREATE TABLE notes_tl (tl_trade_symbol)"); // not a client's
    // Returns SQLite's plan for a lookup by symbol. The last column of each plan row is its
    // readable detail, which names an index only when the query uses one.
    const auto plan = [&t](const QString &key) {
        QStringList details;
        Stmt q =
            t.db.prepare("EXPLAIN QUERY PLAN SELECT * FROM " + DbNames::tradeLog(key) + " WHERE tl_trade_symbol = ?");
        q.bind(1, "AAPL");
        while (q.step())
            details << q.text(q.columnCount() - 1);
        return details.join(' ');
    };
    EXPECT_FALSE(plan(kKey).contains("INDEX"));
    const QString tableSql = "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?";
    const QString before = t.db.scalarText(tableSql, {kKey + "_tl"});

    // One index for each of the two clients; notes_tl is not counted although its name ends in _tl
    // and it has a tl_trade_symbol column.
    EXPECT_EQ(Schema::createTradeLogIndexes(t.db), 2);
    for (const QString &key : {kKey, other})
        EXPECT_TRUE(plan(key).contains("USING INDEX " + key + "_tl_symbol")) << plan(key).toStdString();
    // An index gets its own row in sqlite_master, so the table's stored SQL must be unchanged.
    EXPECT_EQ(t.db.scalarText(tableSql, {kKey + "_tl"}), before);
    EXPECT_EQ(t.db.scalarNumber("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'notes_tl'"),
              0);
    EXPECT_EQ(Schema::createTradeLogIndexes(t.db), 0);
    // A new client's tables come with it.
    const QString third = QStringLiteral("v5_00000000000000000000000000000003");
    Schema::createClientTables(t.db, third);
    EXPECT_TRUE(plan(third).contains("USING INDEX"));
}
