/*
 * Builds the SQL text that creates the database's tables and indexes, and runs part of it.
 * Constant arrays of column name and declaration feed both createSql() and names(), so a table's
 * statement and its column list cannot drift apart; only the dividend history grid's settings
 * table is written out by hand. The statements also serve as data: SchemaCheck parses them and
 * compares them with what a file holds, and uniqueColumns() reads the key columns back out of
 * them. Running them needs an order, a table before its index. Nothing is kept between calls
 * except the constants.
 */
#include "app/Schema.h"

#include "app/Db.h"
#include "app/GridColumnDefaults.h"

#include <QSet>

#include <span>
#include <utility>
#include <vector>

namespace
{

// One column as it stands in a statement: the name, then everything SQLite reads after it. Both
// are read as Latin-1 string literals, so the arrays own nothing and spans over them stay valid
// for the program's whole run.
struct Column {
    const char *name;
    const char *decl;
};

constexpr const char *kText = "TEXT";
constexpr const char *kTextDefault = "TEXT DEFAULT ''";
// The empty text is no number, so REAL affinity leaves it as text: a figure never filled in reads
// back as '' rather than 0 or NULL. Code that sums or compares such a column meets both numbers
// and ''.
constexpr const char *kRealDefault = "REAL DEFAULT ''";
// uniqueColumns() looks for exactly this wording at the end of a definition, so a key column
// spelled another way ("TEXT NOT NULL UNIQUE") would not be found. With no default, an insert that
// leaves such a column out fails.
constexpr const char *kUniqueKey = "TEXT UNIQUE NOT NULL";

// Prices and amounts are TEXT here, so they keep the digits they were written with: '12.50' stays
// '12.50', where a REAL column would hold 12.5. Columns without a default are NULL until written.
const Column kAllMarketData[] = {
    {"symbol", kUniqueKey},
    {"companyName", kText},
    {"priceClose", kText},
    {"priceDate", kText},
    {"priceSource", kText},
    {"priceMyRefreshDate", kText},
    {"divi_Frequency", kText},
    {"divi_Amount", kText},
    {"divi_exDividendDate", kText},
    {"divi_source", kText},
    {"divi_source_myRefreshDate", kText},
};

// No column is UNIQUE, because one symbol has many dividends; uniqueColumns() gives an empty list
// for this table. Symbol, amount and ex-dividend date have no default, so an insert must supply
// all three.
const Column kDividendHistory[] = {
    {"divi_symbol", "TEXT NOT NULL"}, {"divi_amount", "REAL NOT NULL"},     {"divi_exDividendDate", "TEXT NOT NULL"},
    {"divi_declarationDate", kText},  {"divi_recordDate", kText},           {"divi_paymentDate", kText},
    {"divi_source", kText},           {"divi_source_myRefreshDate", kText},
};

// The seventeen position totals, in the order both tables declare them.
const Column kPositionTotals[] = {
    {"sd_symbol_shares_totpos_shares", kRealDefault},
    {"sd_symbol_shares_totpos_initial_investment_inDollarsAndCents", kRealDefault},
    {"sd_symbol_shares_totpos_net_investment_inDollarsAndCents", kRealDefault},
    {"sd_symbol_shares_totpos_avg_start_costPosition_inDollarsAndCents", kRealDefault},
    {"sd_symbol_shares_totpos_avg_start_costPerShare_inDollarsAndCents", kRealDefault},
    {"sd_symbol_shares_totpos_avg_net_costPosition_inDollarsAndCents", kRealDefault},
    {"sd_symbol_shares_totpos_avg_net_costPerShare_inDollarsAndCents", kRealDefault},
    {"sd_symbol_shares_totpos_predicted_rev_curr_Annual", kRealDefault},
    {"sd_symbol_shares_totpos_predicted_rev_curr_Monthly", kRealDefault},
    {"sd_symbol_shares_totpos_predicted_rev_ttm_Annual", kRealDefault},
    {"sd_symbol_shares_totpos_predicted_rev_ttm_Monthly", kRealDefault},
    {"sd_symbol_shares_totpos_uPL_dividendsReceived", kRealDefault},
    {"sd_symbol_shares_totpos_uPL_PreDividendsDollars", kRealDefault},
    {"sd_symbol_shares_totpos_uPL_PreDividendsPercent", kRealDefault},
    {"sd_symbol_shares_totpos_uPL_PostDividendsDollars", kRealDefault},
    {"sd_symbol_shares_totpos_uPL_PostDividendsPercent", kRealDefault},
    {"sd_symbol_shares_totpos_uPL_cashValue", kRealDefault},
};

// Head and tail are apart so that the shared totals can stand between them: 15 columns, then the
// 17 totals, then sd_symbol_priceDate as the 33rd.
const Column kStockDataHead[] = {
    {"sd_symbol_resource", kTextDefault},
    {"sd_symbol_analyst", kTextDefault},
    {"sd_symbol_symbol", kUniqueKey},
    {"sd_symbol_companyName", kTextDefault},
    {"sd_symbol_lastPrice", kRealDefault},
    {"sd_symbol_targetPrice", kRealDefault},
    {"sd_symbol_note", kTextDefault},
    {"sd_symbol_discountPremium_asWord", kTextDefault},
    {"sd_symbol_discountPremium_asPercentOverTargetPrice", kRealDefault},
    {"sd_symbol_divi_curr_freq_asWord", kTextDefault},
    {"sd_symbol_divi_curr_freq_Amount_inDollarsAndCents", kRealDefault},
    {"sd_symbol_divi_curr_freq_Annual_inDollarsAndCents", kRealDefault},
    {"sd_symbol_divi_curr_freq_Annual_Yield_asPercentOverLastPrice", kRealDefault},
    {"sd_symbol_divi_total_ttm_inDollarsAndCents", kRealDefault},
    {"sd_symbol_divi_total_ttm_Yield_asPercentOverLastPrice", kRealDefault},
};
const Column kStockDataTail[] = {
    {"sd_symbol_priceDate", kTextDefault},
};

// E-mail and key are each unique on their own, not as a pair: a second row with either value is
// refused. A row inserted without "selected" holds the text 'True', not a number.
const Column kUserClients[] = {
    {"email", kUniqueKey},
    {"key", kUniqueKey},
    {"selected", "TEXT DEFAULT 'True'"},
};

// Neither column is unique, so the table itself does not keep two rows with the same parameterName
// apart.
const Column kUserParameters[] = {
    {"parameterName", kTextDefault},
    {"parameterSetting", kTextDefault},
};

// The reference number is the one column an insert must give; the others fall back to ''. It is
// also the last column, which is why uniqueColumns() has to accept a definition that ends in the
// statement's closing parenthesis.
const Column kTradeLog[] = {
    {"tl_trade_resource", kTextDefault},
    {"tl_trade_analyst", kTextDefault},
    {"tl_trade_symbol", kTextDefault},
    {"tl_trade_companyName", kTextDefault},
    {"tl_trade_lastPrice", kRealDefault},
    {"tl_trade_targetPrice", kRealDefault},
    {"tl_trade_symbol_note", kTextDefault},
    {"tl_trade_discountPremium_asWord", kTextDefault},
    {"tl_trade_discountPremium_asPercentOverTargetPrice", kRealDefault},
    {"tl_trade_divi_curr_freq_asWord", kTextDefault},
    {"tl_trade_divi_curr_freq_Amount_inDollarsAndCents", kRealDefault},
    {"tl_trade_divi_curr_freq_Annual_inDollarsAndCents", kRealDefault},
    {"tl_trade_divi_curr_freq_Annual_Yield_asPercentOverLastPrice", kRealDefault},
    {"tl_trade_divi_ttm_Annual_inDollarsAndCents", kRealDefault},
    {"tl_trade_divi_ttm_Yield_Annual_asPercentOverLastPrice", kRealDefault},
    {"tl_trade_amountInvested_initialCost", kRealDefault},
    {"tl_trade_shares", kRealDefault},
    {"tl_trade_amountInvested_netCost", kRealDefault},
    {"tl_trade_uPL_cashValue", kRealDefault},
    {"tl_trade_predicted_rev_curr_Annual", kRealDefault},
    {"tl_trade_predicted_rev_curr_Monthly", kRealDefault},
    {"tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents", kRealDefault},
    {"tl_trade_predicted_rev_ttm_Monthly_inDollarsAndCents", kRealDefault},
    {"tl_trade_uPL_dividendsReceived", kRealDefault},
    {"tl_trade_uPL_PreDividendsDollars", kRealDefault},
    {"tl_trade_uPL_PreDividendsPercent", kRealDefault},
    {"tl_trade_uPL_PostDividendsDollars", kRealDefault},
    {"tl_trade_uPL_PostDividendsPercent", kRealDefault},
    {"tl_trade_buyToOpenDate", kTextDefault},
    {"tl_trade_buyToOpenPrice", kRealDefault},
    {"tl_trade_daysHeld", kRealDefault},
    {"tl_trade_sellToCloseDate", kTextDefault},
    {"tl_trade_sellToClosePrice", kRealDefault},
    {"tl_trade_note", kTextDefault},
    {"tl_trade_priceDate", kTextDefault},
    {"tl_trade_referenceNumber", kUniqueKey},
};

// The layout every grid column settings table shares. The two UNIQUE keys are what keeps a user's saved
// row when the defaults are offered again at the next start.
const Column kGridColumns[] = {
    {"columnName", kUniqueKey}, {"headerCaption", kUniqueKey},   {"sortDir", kTextDefault},
    {"sortType", kTextDefault}, {"showHide", kTextDefault},      {"position", kTextDefault},
    {"width", kTextDefault},    {"previousWidth", kTextDefault}, {"minimumWidth", kTextDefault},
};

const Column kSymbolDataHead[] = {
    {"sd_symbol_symbol", kUniqueKey},
};

using Columns = std::span<const Column>;

// Joins the parts' columns in the order given. The table name goes in as it is, so a caller whose
// name needs quotes adds them first. Changing a declaration here does not alter tables that exist
// already, as creation skips them; SchemaCheck then measures those older tables against the new
// text, and a column added here is reported as lacking in them.
QString createSql(const QString &tableName, std::initializer_list<Columns> parts)
{
    QStringList defs;
    for (const Columns &part : parts)
        for (const Column &c : part)
            defs << QLatin1String(c.name) + QLatin1Char(' ') + QLatin1String(c.decl);
    // Both values are put in by one arg() call, so a percent sign inside either is not taken for
    // another place to fill.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(tableName, defs.join(QStringLiteral(", ")));
}

QStringList names(std::initializer_list<Columns> parts)
{
    QStringList out;
    for (const Columns &part : parts)
        for (const Column &c : part)
            out << QLatin1String(c.name);
    return out;
}

// '<key>_tl': single-quoted, as the client tables have always been created (export files copy the text).
QString singleQuotedClientTable(const QString &clientKey, const char *suffix)
{
    // The key is put between quotes without any escaping, so it must pass this check before it
    // becomes part of a statement.
    if (!DbNames::isValidClientKey(clientKey))
        throw DbError(QStringLiteral("invalid client key"));
    return QStringLiteral("'%1_%2'").arg(clientKey, QLatin1String(suffix));
}

} // namespace

namespace Schema
{

// Works on the text createSql() makes, not on SQL in general: definitions are split at ", " and
// the name is what precedes the first space. For user_Clients the pieces are "email TEXT UNIQUE
// NOT NULL", "key TEXT UNIQUE NOT NULL" and "selected TEXT DEFAULT 'True')", which gives email and
// key. A declaration that itself held ", " would be cut in two.
QStringList uniqueColumns(const QString &createSql)
{
    QStringList out;
    const QString marker = QLatin1Char(' ') + QLatin1String(kUniqueKey);
    for (const QString &definition : createSql.section(QLatin1Char('('), 1).split(QStringLiteral(", ")))
        if (definition.endsWith(marker) || definition.endsWith(marker + QLatin1Char(')')))
            out << definition.section(QLatin1Char(' '), 0, 0);
    return out;
}

QString allMarketDataSql()
{
    return createSql(QStringLiteral("all_MarketData"), {kAllMarketData});
}

QString commonDividendHistorySql()
{
    return createSql(QStringLiteral("common_DividendHistory"), {kDividendHistory});
}

QString commonStockDataSql()
{
    return createSql(QStringLiteral("common_StockData_plus_ClientData"),
                     {kStockDataHead, kPositionTotals, kStockDataTail});
}

QString userClientsSql()
{
    return createSql(QStringLiteral("user_Clients"), {kUserClients});
}

QString userParametersSql()
{
    return createSql(QStringLiteral("user_Parameters"), {kUserParameters});
}

QString tradeLogSql(const QString &clientKey)
{
    return createSql(singleQuotedClientTable(clientKey, "tl"), {kTradeLog});
}

QString symbolDataSql(const QString &clientKey)
{
    return createSql(singleQuotedClientTable(clientKey, "sd"), {kSymbolDataHead, kPositionTotals});
}

QString gridColumnsSql(const QString &table)
{
    return createSql(table, {kGridColumns});
}

// Written by hand because its layout is not kGridColumns: eight columns instead of nine, and none
// of them UNIQUE. The ", " between definitions is the same as createSql() writes, so
// uniqueColumns() can read this statement too and finds nothing.
QString gridDividendHistoryColumnsSql()
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + GridColumnDefaults::MarketDataDividendHistoryTable +
           QStringLiteral(" ("
                          "columnName TEXT DEFAULT '', "
                          "headerCaption TEXT DEFAULT '', "
                          "sort TEXT DEFAULT '', "
                          "showHide TEXT DEFAULT '', "
                          "position TEXT DEFAULT '', "
                          "width TEXT DEFAULT '', "
                          "previousWidth TEXT DEFAULT '', "
                          "minimumWidth TEXT DEFAULT '')");
}

// A new shared table has to be added here as well as created: SchemaCheck::foreignObjects()
// refuses a file holding a table that is neither in this list, nor a client's, nor SQLite's own.
// Each name must match the one in its statement, since SchemaCheck::columns() looks the table up
// by it and passes over a name the file does not have.
QList<Table> sharedTables()
{
    QList<Table> out = {
        {QStringLiteral("all_MarketData"), allMarketDataSql()},
        {QStringLiteral("common_DividendHistory"), commonDividendHistorySql()},
        {QStringLiteral("common_StockData_plus_ClientData"), commonStockDataSql()},
        {QStringLiteral("user_Clients"), userClientsSql()},
        {QStringLiteral("user_Parameters"), userParametersSql()},
        {GridColumnDefaults::MarketDataDividendHistoryTable, gridDividendHistoryColumnsSql()},
    };
    for (const QString &table : GridColumnDefaults::tables())
        out.append({table, gridColumnsSql(table)});
    return out;
}

QStringList allMarketDataColumns()
{
    return names({kAllMarketData});
}

QStringList commonDividendHistoryColumns()
{
    return names({kDividendHistory});
}

QStringList commonStockDataColumns()
{
    return names({kStockDataHead, kPositionTotals, kStockDataTail});
}

QStringList userClientsColumns()
{
    return names({kUserClients});
}

QStringList userParametersColumns()
{
    return names({kUserParameters});
}

QStringList gridColumnsColumns()
{
    return names({kGridColumns});
}

QStringList tradeLogColumns()
{
    return names({kTradeLog});
}

QStringList tradeLogRealColumns()
{
    QStringList out;
    for (const Column &c : kTradeLog) {
        // Compares the text of the declaration, not the pointer, so a column counts as REAL only
        // with this exact declaration, default included.
        if (qstrcmp(c.decl, kRealDefault) == 0)
            out << QString::fromLatin1(c.name);
    }
    return out;
}

QStringList symbolDataColumns()
{
    return names({kSymbolDataHead, kPositionTotals});
}

QStringList positionTotalColumns()
{
    return names({kPositionTotals});
}

// The dividend history comes before its index, which cannot be made without it. The grid column
// settings tables are in sharedTables() but are not made here. No transaction is opened, so unless
// the caller holds one, a failing statement leaves the tables before it in place; running it again
// is harmless.
void createSharedTables(const Db &db)
{
    for (const QString &sql : {allMarketDataSql(), commonDividendHistorySql(), dividendHistoryIndexSql(),
                               commonStockDataSql(), userClientsSql(), userParametersSql()})
        db.execScript(sql);
}

QString dividendHistoryIndexSql()
{
    // The symbol alone: a symbol's rows are then read in the order they were stored, as a scan reads them, so
    // that a sum over them adds up in the same order to the same last digit.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS common_DividendHistory_symbol ON common_DividendHistory "
                          "(divi_symbol)");
}

void createClientTables(const Db &db, const QString &clientKey)
{
    // Building this statement checks the key, so an invalid one throws before anything is written.
    // The index comes last because it needs the trade log.
    db.execScript(tradeLogSql(clientKey));
    db.execScript(symbolDataSql(clientKey));
    db.execScript(tradeLogSymbolIndexSql(clientKey));
}

QString tradeLogSymbolIndexSql(const QString &clientKey)
{
    // The key is checked by tradeLog(); the index name is made from it alone.
    const QString table = DbNames::tradeLog(clientKey);
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (tl_trade_symbol)")
        .arg(DbNames::quoted(clientKey + QStringLiteral("_tl_symbol")), table);
}

QStringList indexSql(const QString &table)
{
    // Letter case is ignored here and below because SQLite ignores it in table names, and the name
    // may come from a file.
    if (table.compare(QLatin1String("common_DividendHistory"), Qt::CaseInsensitive) == 0)
        return {dividendHistoryIndexSql()};
    // Takes off "_tl", leaving the client key in lower case for the check.
    const QString key = table.chopped(3).toLower();
    if (table.endsWith(QLatin1String("_tl"), Qt::CaseInsensitive) && DbNames::isValidClientKey(key))
        return {tradeLogSymbolIndexSql(key)};
    return {};
}

QStringList tradeLogsWithoutSymbolIndex(const Db &db)
{
    // One read of the list: the list has no index, and a lookup per trade table would read it once per client.
    QStringList tradeLogs;
    QSet<QString> indexes;
    {
        Stmt q = db.prepare(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'index')"));
        while (q.step()) {
            if (q.text(0) == QLatin1String("index"))
                indexes.insert(q.text(1));
            else if (q.text(1).endsWith(QLatin1String("_tl"), Qt::CaseInsensitive))
                tradeLogs << q.text(1);
        }
    }
    // Compared only after the whole list is read, as an index may be listed before its table. The
    // name looked for is the one tradeLogSymbolIndexSql() gives: table "<key>_tl" needs
    // "<key>_tl_symbol". A table that merely ends in "_tl" without a valid key is passed over.
    QStringList missing;
    for (const QString &table : std::as_const(tradeLogs)) {
        const QString key = table.chopped(3);
        if (DbNames::isValidClientKey(key) && !indexes.contains(table + QStringLiteral("_symbol")))
            missing << key;
    }
    return missing;
}

int createTradeLogIndexes(const Db &db, const QStringList &clientKeys)
{
    // With nothing to make, neither the cache setting nor a transaction is touched.
    if (clientKeys.isEmpty())
        return 0;
    // With the connection's cache of pages held to a few megabytes meanwhile, the making of a large trade log's index
    // takes less time, holds a third less memory at its peak, and its sort, which SQLite runs in memory in one piece
    // (the cipher keeps temporary data in memory) with no step of the statement that would pulse the start's window
    // (StartWork), half as long (two million trades: 2.4 s instead of 3 s, 0.45 s instead of 0.85 s).
    const QString cache = db.scalarText(QStringLiteral("PRAGMA cache_size"));
    // Gives the connection its former cache size on every way out, a throw included; otherwise the
    // small cache would stay for all later work on it. It refers to the text read above, which is
    // declared first and so outlives it.
    struct CacheBack {
        const Db &db;
        const QString &pages;
        ~CacheBack()
        {
            // An exception must not leave a destructor, least of all while another is on its way
            // out; a failure here costs only the cache size.
            try {
                db.execScript(QStringLiteral("PRAGMA cache_size = %1").arg(pages.toLongLong()));
            } catch (const DbError &) {
            }
        }
    } back{db, cache};
    // A negative value is a size in KiB rather than a number of pages, so this is 4 MiB whatever
    // the page size.
    db.execScript(QStringLiteral("PRAGMA cache_size = -4096"));
    // Declared after the cache guard, so it ends first: the old cache size returns once the
    // transaction is committed or undone.
    Transaction tx(db);
    for (const QString &key : clientKeys)
        db.execScript(tradeLogSymbolIndexSql(key));
    tx.commit();
    // Counts the keys given, and IF NOT EXISTS passes silently over an index already there, so the
    // number is that of new indexes only for keys whose index was lacking.
    return int(clientKeys.size());
}

int createTradeLogIndexes(const Db &db)
{
    // The list is read in full before the other overload opens its transaction.
    return createTradeLogIndexes(db, tradeLogsWithoutSymbolIndex(db));
}

// Has to run before the index exists: with it, SQLite would answer max() from one end of the index
// and leave the table's rows unread. The value itself is dropped; only the reading, or its
// failure, matters.
void readWhatTheSymbolIndexReads(const Db &db, const QStringList &clientKeys)
{
    // Every row's symbol, through the table itself (it has no index to read instead), as the index's making reads it.
    for (const QString &key : clientKeys)
        db.scalarText(QStringLiteral("SELECT max(tl_trade_symbol) FROM %1").arg(DbNames::tradeLog(key)));
}

} // namespace Schema
