// The grid column settings tables and their default rows.

#include "app/App.h"
#include "app/GridColumnDefaults.h"
#include "app/Schema.h"

#include <optional>

namespace
{

// Runs one CREATE TABLE IF NOT EXISTS after the connection test; an existing table is left as it is.
void createTable(const Db &db, const QString &sql, const QString &failure)
{
    // A lost connection is reported here as FatalError, in words that name the calling step, and
    // the statement is then not run.
    if (!db.test())
        throw FatalError(failure);
    db.execScript(sql);
}

// Eight of the nine tables share the layout of Schema::gridColumnsSql and are made through here;
// the dividend history table has its own statement and calls createTable directly.
void createGridColumnsTable(const Db &db, const QString &table, const QString &failure)
{
    createTable(db, Schema::gridColumnsSql(table), failure);
}

} // namespace

// The name comes from the constant that m_1_buildDefaultGridColumnsStocks also uses, so both work
// on the same table. This step must have run at least once before that one, whose INSERT needs the
// table. The other grids below are paired in the same way, except the dividend history.
void App::m_0_CreateTable_user_dvColumns_Stocks_Stocks()
{
    createGridColumnsTable(p_db, GridColumnDefaults::StocksTable,
                           QStringLiteral("Failed to connect m_0_CreateTable_user_dvColumns_Stocks_Stocks"));
}

void App::m_0_CreateTable_user_dvColumns_Details_Dividends()
{
    createGridColumnsTable(p_db, GridColumnDefaults::DetailsDividendsTable,
                           QStringLiteral("Failed to connect m_0_CreateTable_user_dvColumns_Details_Dividends"));
}

// Its default rows come from m_1_buildDefaultGridColumnsDetailsTrades: the method names differ,
// but both use DetailsLedgerTable.
void App::m_0_CreateTable_user_dvColumns_Details_Ledger()
{
    createGridColumnsTable(p_db, GridColumnDefaults::DetailsLedgerTable,
                           QStringLiteral("Failed to connect m_0_CreateTable_user_dvColumns_Details_Ledger"));
}

void App::m_0_CreateTable_user_dvColumns_MyTrades_MyTrades()
{
    createGridColumnsTable(p_db, GridColumnDefaults::MyTradesTable,
                           QStringLiteral("Failed to connect m_0_CreateTable_user_dvColumns_MyTrades"));
}

void App::m_0_CreateTable_user_dvColumns_MarketData_MarketData()
{
    createGridColumnsTable(p_db, GridColumnDefaults::MarketDataTable,
                           QStringLiteral("Failed to connect m_0_CreateTable_user_dvColumns_MarketData_MarketData"));
}

// No m_1_ method here fills this table, and m_10_buildDefaultColumns could not: its INSERT names
// sortDir and sortType, which this table lacks.
void App::m_0_CreateTable_user_dvColumns_MarketData_DividendsHistory()
{
    // One "sort" column in place of sortDir and sortType; nothing writes to it, but the schema keeps it.
    createTable(p_db, Schema::gridDividendHistoryColumnsSql(),
                QStringLiteral("Failed to connect m_0_CreateTable_user_dvColumns_MarketData_DividendsHistory"));
}

void App::m_0_CreateTable_user_dvColumns_winBackups()
{
    createGridColumnsTable(p_db, GridColumnDefaults::winBackupsTable,
                           QStringLiteral("Failed to connect m_0_CreateTable_user_dvColumns_winBackups"));
}

void App::m_0_CreateTable_user_dvColumns_winClients()
{
    createGridColumnsTable(p_db, GridColumnDefaults::winClientsTable,
                           QStringLiteral("Failed to connect m_0_CreateTable_user_dvColumns_winClients"));
}

void App::m_0_CreateTable_user_dvColumns_winFollowedStocks()
{
    createGridColumnsTable(p_db, GridColumnDefaults::winFollowedStocksTable,
                           QStringLiteral("Failed to connect m_0_CreateTable_user_dvColumns_winFollowedStocks"));
}

// Offers each row to the table; a row whose columnName or headerCaption is already stored is skipped,
// so the user's saved order and widths survive, and a default row that is missing comes back alone.
// Each row commits on its own: rows written before a failure stay.
void App::m_10_buildDefaultColumns(const QString &table, const QString &rows)
{
    const QString failure = QStringLiteral("Failed to create default columns ") + table;
    // A table name cannot be a bound parameter in SQLite, so it is quoted into the text; the nine
    // values are bound. The fields of a default row must stand in the order of this column list.
    const QString sql = QStringLiteral("INSERT INTO ") + DbNames::quoted(table) +
                        QStringLiteral(" (columnName, headerCaption, sortDir, sortType, showHide, position, width, "
                                       "previousWidth, minimumWidth) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Prepared at the first row that passes both checks below, then reused for the rest. Preparing
    // it before the loop would let a lost connection fail in prepare, without the FatalError that
    // names the table.
    std::optional<Stmt> insert;
    for (const QStringList &fields : GridColumnDefaults::split(rows)) {
        // Tested again for each row, so a connection lost halfway through is still reported with
        // this table's name.
        if (!p_db.test())
            throw FatalError(failure);
        // Fields meet their placeholders by place alone: with one field dropped, each later value
        // would move into its neighbour's column, a position into showHide for example. The count
        // is therefore checked before anything is bound.
        if (fields.size() != GridColumnRow::fieldCount)
            throw DbError(QStringLiteral("A default column row of %1 has %2 fields in place of %3")
                              .arg(table)
                              .arg(fields.size())
                              .arg(GridColumnRow::fieldCount));
        if (!insert)
            insert.emplace(p_db.prepare(sql));
        // Each row has passed the count check, so it replaces every value the previous row left in
        // the reused statement.
        insert->bindAll(fields);
        insert->insertUnlessStored();
    }
}

// Both arguments must name the same table: the first says where the rows go, the second which
// default text is read. A mismatch would put one grid's columns into another's settings.
void App::m_1_buildDefaultGridColumnsStocks()
{
    m_10_buildDefaultColumns(GridColumnDefaults::StocksTable,
                             GridColumnDefaults::text(GridColumnDefaults::StocksTable));
}

void App::m_1_buildDefaultGridColumnsMarketData()
{
    m_10_buildDefaultColumns(GridColumnDefaults::MarketDataTable,
                             GridColumnDefaults::text(GridColumnDefaults::MarketDataTable));
}

void App::m_1_buildDefaultGridColumnsDetailsDividends()
{
    m_10_buildDefaultColumns(GridColumnDefaults::DetailsDividendsTable,
                             GridColumnDefaults::text(GridColumnDefaults::DetailsDividendsTable));
}

void App::m_1_buildDefaultGridColumnsDetailsTrades()
{
    m_10_buildDefaultColumns(GridColumnDefaults::DetailsLedgerTable,
                             GridColumnDefaults::text(GridColumnDefaults::DetailsLedgerTable));
}

void App::m_1_buildDefaultGridColumnsMyTrades()
{
    m_10_buildDefaultColumns(GridColumnDefaults::MyTradesTable,
                             GridColumnDefaults::text(GridColumnDefaults::MyTradesTable));
}

void App::m_1_buildDefaultGridColumns_winBackups()
{
    m_10_buildDefaultColumns(GridColumnDefaults::winBackupsTable,
                             GridColumnDefaults::text(GridColumnDefaults::winBackupsTable));
}

void App::m_1_buildDefaultGridColumns_winClients()
{
    m_10_buildDefaultColumns(GridColumnDefaults::winClientsTable,
                             GridColumnDefaults::text(GridColumnDefaults::winClientsTable));
}

void App::m_1_buildDefaultGridColumns_winFollowedStocks()
{
    m_10_buildDefaultColumns(GridColumnDefaults::winFollowedStocksTable,
                             GridColumnDefaults::text(GridColumnDefaults::winFollowedStocksTable));
}
