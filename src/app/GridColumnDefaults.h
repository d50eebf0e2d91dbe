#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One row of a grid column settings table, fields in the table's column order.
struct GridColumnRow {
    QString columnName;
    QString headerCaption;
    QString sortDir;
    QString sortType;
    QString showHide;
    QString position;
    QString width;
    QString previousWidth;
    QString minimumWidth;

    static constexpr int fieldCount = 9;
    // Nine fields in table column order; false (row untouched) for any other count.
    bool setFields(const QStringList &fields);
    QStringList fields() const;
    bool operator==(const GridColumnRow &) const = default;
};

// The built-in column layout of every data grid: the rows offered to the grid column settings tables at
// each start. A table keeps whatever rows it already holds, so these are only the first layout.
class GridColumnDefaults
{
public:
    // The eight tables, one per grid.
    static const QString StocksTable;
    static const QString MarketDataTable;
    static const QString DetailsDividendsTable;
    static const QString DetailsLedgerTable;
    static const QString MyTradesTable;
    static const QString winBackupsTable;
    static const QString winClientsTable;
    static const QString winFollowedStocksTable;
    // Part of the schema but never written or read; it has one "sort" column in place of two.
    static const QString MarketDataDividendHistoryTable;

    // The eight tables in the order their defaults are inserted.
    static QStringList tables();

    // A table's default rows as one text: rows joined by line feeds (none after the last),
    // nine fields per row joined by tabs. Empty for a table without defaults.
    static QString text(const QString &table);

    // The same rows parsed, in position order. Empty for a table without defaults.
    static QList<GridColumnRow> rows(const QString &table);

    // Splits a default column text into its rows' fields (no check of the field count).
    static QList<QStringList> split(const QString &text);
};
