#pragma once

#include "app/Db.h"
#include "app/Schema.h"
#include "support/TestRows.h"
#include "support/TestSupport.h"

#include <QString>
#include <QStringList>

// A database with the shared tables and two clients, and small writers for the rows the tests need.
class PagesFixture
{
public:
    static inline const QString kClientA = QStringLiteral("v5_0123456789abcdef0123456789abcdef");
    static inline const QString kClientB = QStringLiteral("v5_fedcba9876543210fedcba9876543210");

    PagesFixture()
    {
        Schema::createSharedTables(db());
        addClient(QStringLiteral("a@example.com"), kClientA);
        addClient(QStringLiteral("b@example.com"), kClientB);
    }

    const Db &db() const { return m_temp.db; }

    void addClient(const QString &email, const QString &key, bool withTables = true)
    {
        db().exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'False')"),
                  {email, key});
        if (withTables)
            Schema::createClientTables(db(), key);
    }

    void marketData(const QString &symbol, const QString &company, const QString &price, const QString &date)
    {
        TestRows::marketData(db(), symbol, company, price, date);
    }

    void follow(const QString &symbol) { TestRows::follow(db(), symbol); }

    // Sets columns of the followed stock's row: {column, value, column, value, ...}.
    void setStock(const QString &symbol, const QStringList &columnsAndValues)
    {
        TestRows::setStock(db(), symbol, columnsAndValues);
    }

    QString stock(const QString &symbol, const QString &column) const { return TestRows::stock(db(), symbol, column); }

    // A trade row with the given columns: {column, value, ...}; the reference number is required.
    void trade(const QString &key, const QStringList &columnsAndValues)
    {
        TestRows::trade(db(), key, columnsAndValues);
    }

    QString tradeValue(const QString &key, const QString &ref, const QString &column) const
    {
        return TestRows::tradeValue(db(), key, ref, column);
    }

    int count(const QString &table, const QString &where = QString(), const QStringList &params = {}) const
    {
        return TestRows::count(db(), table, where, params);
    }

private:
    TempDb m_temp;
};
