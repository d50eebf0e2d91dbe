#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Db;

// The database schema: every table's CREATE statement, in one place.
// No table declares a primary key; rows are named by a unique text column.
// Creation is always "IF NOT EXISTS": an existing table keeps its columns and rows.
namespace Schema
{

// Statements of the shared tables.
QString allMarketDataSql();
QString commonDividendHistorySql();
QString commonStockDataSql(); // common_StockData_plus_ClientData
QString userClientsSql();
QString userParametersSql();
// A grid column settings table (the eight user_dvColumns_* tables the grids read share one layout).
QString gridColumnsSql(const QString &table);
// The market data page's dividend history grid settings, whose one "sort" column stands for sortDir and sortType.
QString gridDividendHistoryColumnsSql();

// Every table the program makes beside the clients' own, with its statement: the shared tables and the grid
// column settings tables. The start's and the restore's check know a file's tables by this list.
struct Table {
    QString name;
    QString sql;
};
QList<Table> sharedTables();

// Statements of a client's trade log ("<key>_tl") and position totals ("<key>_sd").
// The table name is written between single quotes, the form that client export files copy.
// Throws DbError for a key that is not a valid client key.
QString tradeLogSql(const QString &clientKey);
QString symbolDataSql(const QString &clientKey);

// Column names in declared order.
QStringList allMarketDataColumns();
QStringList commonDividendHistoryColumns();
QStringList commonStockDataColumns();
QStringList userClientsColumns();
QStringList userParametersColumns();
QStringList gridColumnsColumns();
QStringList tradeLogColumns();     // 36
QStringList tradeLogRealColumns(); // the 24 of them declared REAL
QStringList symbolDataColumns();   // 18
// The columns a table's statement declares UNIQUE: the names that keep its rows apart (a trade's reference
// number, a symbol, a client's e-mail and key).
QStringList uniqueColumns(const QString &createSql);
// The seventeen sd_symbol_shares_totpos_* columns shared by "<key>_sd" and common_StockData_plus_ClientData.
QStringList positionTotalColumns();

// all_MarketData, common_DividendHistory, common_StockData_plus_ClientData, user_Clients (table only),
// user_Parameters. Throws DbError when a statement fails.
void createSharedTables(const Db &db);
// "<key>_tl" and "<key>_sd", and the trade log's symbol index. Throws DbError for an invalid key or a failing
// statement.
void createClientTables(const Db &db, const QString &clientKey);

// The index on the dividend history's symbol: a symbol's dividends are found without reading the whole history
// (a refresh of several symbols looks them up one symbol at a time).
QString dividendHistoryIndexSql();

// The index on a trade log's symbol column ("<key>_tl_symbol"), so that one symbol's trades are found
// without reading the whole log. Not part of the client file: the program adds it where it is missing.
QString tradeLogSymbolIndexSql(const QString &clientKey);
// The indexes the program makes on the table beside those of its UNIQUE columns, as their CREATE statements: the
// start's and the restore's table check refuse any other index, so an index the program comes to make is listed here.
QStringList indexSql(const QString &table);

// The client keys whose trade log lacks its symbol index (a file from before that index).
QStringList tradeLogsWithoutSymbolIndex(const Db &db);
// Creates the symbol index of every client trade log that lacks it, in one transaction; returns how many.
// Throws DbError (nothing created).
int createTradeLogIndexes(const Db &db);
// The same for the trade logs of `clientKeys` (tradeLogsWithoutSymbolIndex()).
int createTradeLogIndexes(const Db &db, const QStringList &clientKeys);
// Reads what making the symbol index of the trade logs of `clientKeys` reads, every trade's symbol, and writes
// nothing: a damaged page or record on the way throws the DbError the making would meet.
void readWhatTheSymbolIndexReads(const Db &db, const QStringList &clientKeys);

} // namespace Schema
