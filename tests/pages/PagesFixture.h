/*
 * Gives tests a temporary database that the constructor fills with the shared tables and two
 * clients. Tests then add rows through the small writers and read single values or counts back as
 * the code under test left them. Order matters: a client's tables must exist before trade() writes
 * to them, and follow() must come before setStock(), which updates existing rows.
 */
#pragma once

#include "app/Db.h"
#include "app/Schema.h"
#include "support/TestSupport.h"

#include <QString>
#include <QStringList>

// A database with the shared tables and two clients, and small writers for the rows the tests need.
class PagesFixture
{
public:
    // The key also picks the client's own trade table through DbNames::tradeLog().
    static inline const QString kClientA = QStringLiteral("v5_0123456789abcdef0123456789abcdef");
    static inline const QString kClientB = QStringLiteral("v5_fedcba9876543210fedcba9876543210");

    PagesFixture()
    {
        // The shared tables come first, because addClient() starts with an insert into one of
        // them.
        Schema::createSharedTables(db());
        addClient(QStringLiteral("a@example.com"), kClientA);
        addClient(QStringLiteral("b@example.com"), kClientB);
    }

    const Db &db() const { return m_temp.db; }

    // With withTables false the client is listed, but its own tables are not created here.
    void addClient(const QString &email, const QString &key, bool withTables = true)
    {
        db().exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'False')"),
                  {email, key});
        if (withTables)
            Schema::createClientTables(db(), key);
    }

    void marketData(const QString &symbol, const QString &company, const QString &price, const QString &date)
    {
        db().exec(QStringLiteral("INSERT INTO all_MarketData (symbol, companyName, priceClose, priceDate) "
                                 "VALUES (?, ?, ?, ?)"),
                  {symbol, company, price, date});
    }

    void follow(const QString &symbol)
    {
        db().exec(QStringLiteral("INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol) VALUES (?)"),
                  {symbol});
    }

    // Sets columns of the followed stock's row: {column, value, column, value, ...}.
    void setStock(const QString &symbol, const QStringList &columnsAndValues)
    {
        // Column names cannot be bound as SQL parameters, so they go into the text and the value
        // is bound. Each pair is an UPDATE of its own; a last entry without a partner is ignored,
        // so three entries set one column.
        for (int i = 0; i + 1 < columnsAndValues.size(); i += 2)
            db().exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET %1 = ? WHERE sd_symbol_symbol = ?")
                          .arg(columnsAndValues.at(i)),
                      {columnsAndValues.at(i + 1), symbol});
    }

    QString stock(const QString &symbol, const QString &column) const
    {
        return db().scalarText(
            QStringLiteral("SELECT %1 FROM common_StockData_plus_ClientData WHERE sd_symbol_symbol = ?").arg(column),
            {symbol});
    }

    // A trade row with the given columns: {column, value, ...}; the reference number is required.
    void trade(const QString &key, const QStringList &columnsAndValues)
    {
        // The three lists grow in step, which keeps marks and values matched: {"a", "1", "b", "2"}
        // gives (a,b) VALUES (?,?) with 1 and 2 bound in that order.
        QStringList columns, marks, values;
        for (int i = 0; i + 1 < columnsAndValues.size(); i += 2) {
            columns << columnsAndValues.at(i);
            marks << QStringLiteral("?");
            values << columnsAndValues.at(i + 1);
        }
        db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(DbNames::tradeLog(key), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                  values);
    }

    QString tradeValue(const QString &key, const QString &ref, const QString &column) const
    {
        return db().scalarText(
            QStringLiteral("SELECT %1 FROM %2 WHERE tl_trade_referenceNumber = ?").arg(column, DbNames::tradeLog(key)),
            {ref});
    }

    // The condition is passed without the word WHERE, and params fill its question marks in order.
    // An empty condition counts the whole table.
    int count(const QString &table, const QString &where = QString(), const QStringList &params = {}) const
    {
        return int(db().scalarNumber(
            QStringLiteral("SELECT count(*) FROM %1 %2").arg(table, where.isEmpty() ? QString() : "WHERE " + where),
            params));
    }

private:
    TempDb m_temp;
};
