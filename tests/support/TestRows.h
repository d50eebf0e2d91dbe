#pragma once

#include "app/Db.h"

#include <QString>
#include <QStringList>

// Writers and readers of the rows tests need. Column names come from the tests themselves; values are bound.
namespace TestRows
{

inline void marketData(const Db &db, const QString &symbol, const QString &company, const QString &price,
                       const QString &date)
{
    db.exec(
        QStringLiteral("INSERT INTO all_MarketData (symbol, companyName, priceClose, priceDate) VALUES (?, ?, ?, ?)"),
        {symbol, company, price, date});
}

// Sets columns of a followed stock's row: {column, value, column, value, ...}.
inline void setStock(const Db &db, const QString &symbol, const QStringList &columnsAndValues)
{
    for (int i = 0; i + 1 < columnsAndValues.size(); i += 2)
        db.exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET %1 = ? WHERE sd_symbol_symbol = ?")
                    .arg(columnsAndValues.at(i)),
                {columnsAndValues.at(i + 1), symbol});
}

// A followed stock, optionally with some of its columns.
inline void follow(const Db &db, const QString &symbol, const QStringList &columnsAndValues = {})
{
    db.exec(QStringLiteral("INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol) VALUES (?)"), {symbol});
    setStock(db, symbol, columnsAndValues);
}

inline QString stock(const Db &db, const QString &symbol, const QString &column)
{
    return db.scalarText(
        QStringLiteral("SELECT %1 FROM common_StockData_plus_ClientData WHERE sd_symbol_symbol = ?").arg(column),
        {symbol});
}

// A trade row of a client with the given columns: {column, value, ...}; the reference number among them.
inline void trade(const Db &db, const QString &key, const QStringList &columnsAndValues)
{
    QStringList columns, marks, values;
    for (int i = 0; i + 1 < columnsAndValues.size(); i += 2) {
        columns << columnsAndValues.at(i);
        marks << QStringLiteral("?");
        values << columnsAndValues.at(i + 1);
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(DbNames::tradeLog(key), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
}

inline QString tradeValue(const Db &db, const QString &key, const QString &ref, const QString &column)
{
    return db.scalarText(
        QStringLiteral("SELECT %1 FROM %2 WHERE tl_trade_referenceNumber = ?").arg(column, DbNames::tradeLog(key)),
        {ref});
}

inline int count(const Db &db, const QString &table, const QString &where = QString(), const QStringList &params = {})
{
    return int(db.scalarNumber(
        QStringLiteral("SELECT count(*) FROM %1 %2").arg(table, where.isEmpty() ? QString() : "WHERE " + where),
        params));
}

} // namespace TestRows
