#pragma once

#include "app/App.h"
#include "app/Db.h"
#include "app/Schema.h"
#include "support/TestRows.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

// The program's database in a folder of its own, with the shared tables and the demo account, and an
// empty documents folder. Syncing is off: these tests are about content, not about surviving a crash.
class ClientsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        app.p_db_file = home.filePath(QStringLiteral("mervolin.db"));
        app.p_documentsFolder = home.filePath(QStringLiteral("Documents"));
        ASSERT_TRUE(QDir().mkpath(app.p_documentsFolder));
        app.p_db.open(app.p_db_file, QStringLiteral("test-key-0123456"));
        app.p_db.execScript(QStringLiteral("PRAGMA synchronous = OFF"));
        Schema::createSharedTables(app.p_db);
        app.m_0_CreateTable_user_Clients();
        docs = app.p_documentsFolder;
    }

    const Db &db() const { return app.p_db; }

    QString addClient(const QString &email, const QString &selected = QStringLiteral("False"))
    {
        const QString key = App::m_1_createClientKey(email);
        db().exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, ?)"),
                  {email, key, selected});
        Schema::createClientTables(db(), key);
        return key;
    }

    void addTrade(const QString &key, const QString &ref, const QString &note = QString(),
                  const QString &shares = QStringLiteral("10"))
    {
        TestRows::trade(db(), key,
                        {"tl_trade_symbol", "AAPL", "tl_trade_referenceNumber", ref, "tl_trade_note", note,
                         "tl_trade_shares", shares, "tl_trade_buyToOpenDate", "2024-01-05", "tl_trade_buyToOpenPrice",
                         "190.25", "tl_trade_amountInvested_netCost", "1902.5"});
    }

    void addPosition(const QString &key, const QString &symbol, const QString &shares)
    {
        db().exec(QStringLiteral("INSERT INTO %1 (sd_symbol_symbol, sd_symbol_shares_totpos_shares) VALUES (?, ?)")
                      .arg(DbNames::symbolData(key)),
                  {symbol, shares});
    }

    // Every row of a client table, each cell with its storage type, in rowid order: a table's content
    // as the database holds it.
    QStringList dump(const QString &table) const
    {
        QStringList out;
        if (!db().tableExists(table))
            return {QStringLiteral("<no table>")};
        const QStringList cols = db().columnNames(table);
        QStringList typed;
        for (const QString &c : cols)
            typed << QStringLiteral("typeof(%1) || ':' || ifnull(%1, 'NULL')").arg(DbNames::quoted(c));
        Stmt s = db().prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                  .arg(typed.join(QStringLiteral(",")), DbNames::quoted(table)));
        while (s.step()) {
            QStringList row;
            for (int i = 0; i < s.columnCount(); ++i)
                row << s.text(i);
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }

    QStringList clients() const
    {
        QStringList out;
        Stmt s = db().prepare(QStringLiteral("SELECT email, key, selected FROM user_Clients ORDER BY email"));
        while (s.step())
            out << s.text(0) + QLatin1Char('|') + s.text(1) + QLatin1Char('|') + s.text(2);
        return out;
    }

    // Everything a client file can touch, for "nothing changed" checks.
    QStringList snapshot(const QStringList &keys) const
    {
        QStringList out = clients();
        out << db().scalarText(QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master "
                                              "WHERE type = 'table' ORDER BY name)"));
        for (const QString &k : keys)
            out << dump(k + QStringLiteral("_sd")) << dump(k + QStringLiteral("_tl"));
        return out;
    }

    QStringList docFiles() const { return QDir(docs).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir home;
    App app;
    QString docs;
};

// Collects a job's reports in order.
struct ReportLog {
    QList<QVariantMap> reports;
    std::function<void(const QVariantMap &)> sink()
    {
        return [this](const QVariantMap &m) { reports << m; };
    }
    QStringList keys() const
    {
        QStringList out;
        for (const QVariantMap &m : reports)
            out << m.firstKey();
        return out;
    }
    QList<QVariant> values(const QString &key) const
    {
        QList<QVariant> out;
        for (const QVariantMap &m : reports)
            if (m.contains(key))
                out << m.value(key);
        return out;
    }
};
