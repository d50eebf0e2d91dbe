/*
 * Gives each test a fresh database and documents folder, fills them with accounts, trades and
 * positions, and turns the resulting state into plain strings that can be compared. A test adds a
 * client first, since the returned key names the tables that trades and positions go into. It then
 * takes a snapshot, runs a job with a report log's sink as the callback, and compares a second
 * snapshot with the first. The log keeps the reports in arrival order and answers questions by
 * filtering that one list.
 */
#pragma once

#include "app/App.h"
#include "app/Db.h"
#include "app/Schema.h"
#include "clients/ClientJobReport.h"
#include "support/TestRows.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The program's database in a folder of its own, with the shared tables and the demo account, and an
// empty documents folder. Syncing is off: these tests are about content, not about surviving a crash.
class ClientsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here makes GoogleTest skip the test body, so no test runs against a
        // half-made folder or database.
        ASSERT_TRUE(home.isValid());
        app.p_db_file = home.filePath(QStringLiteral("mervolin.db"));
        app.p_documentsFolder = home.filePath(QStringLiteral("Documents"));
        ASSERT_TRUE(QDir().mkpath(app.p_documentsFolder));
        app.p_db.open(app.p_db_file, QStringLiteral("test-key-0123456"), Db::Create::IfMissing);
        app.p_db.execScript(QStringLiteral("PRAGMA synchronous = OFF"));
        Schema::createSharedTables(app.p_db);
        app.m_0_CreateTable_user_Clients();
        docs = app.p_documentsFolder;
    }

    const Db &db() const { return app.p_db; }

    // The default "False" leaves the demo account as the one selected client. The key is computed
    // from the e-mail, so a test can work it out again without keeping the returned value.
    QString addClient(const QString &email, const QString &selected = QStringLiteral("False"))
    {
        const QString key = App::m_1_createClientKey(email);
        db().exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, ?)"),
                  {email, key, selected});
        Schema::createClientTables(db(), key);
        return key;
    }

    // The symbol is AAPL whatever the reference says, even for "MSFT_3"; only the reference, note
    // and shares vary. The list alternates column name and value.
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
        // A table name cannot be a bound parameter, so it is put into the text while the values
        // are bound. Shares go in as text, yet "10" is exported as '10.0'.
        db().exec(QStringLiteral("INSERT INTO %1 (sd_symbol_symbol, sd_symbol_shares_totpos_shares) VALUES (?, ?)")
                      .arg(DbNames::symbolData(key)),
                  {symbol, shares});
    }

    // Every row of a client table, each cell with its storage type, in rowid order: a table's content
    // as the database holds it.
    QStringList dump(const QString &table) const
    {
        QStringList out;
        // The marker keeps a dropped table distinct from an empty one, which gives an empty list.
        if (!db().tableExists(table))
            return {QStringLiteral("<no table>")};
        const QStringList cols = db().columnNames(table);
        QStringList typed;
        // Joining NULL with || would make the whole cell NULL, hence ifnull. The type prefix then
        // tells a real NULL, "null:NULL", from the text "text:NULL", and an empty text is "text:".
        for (const QString &c : cols)
            typed << QStringLiteral("typeof(%1) || ':' || ifnull(%1, 'NULL')").arg(DbNames::quoted(c));
        // Rowids set the order but are not printed, so rows written again under other rowids still
        // compare equal if their order is the same.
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
        // Names of all tables go in, so one created or dropped outside the given keys shows up
        // too; row contents are compared only for those keys and the client list.
        out << db().scalarText(QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master "
                                              "WHERE type = 'table' ORDER BY name)"));
        for (const QString &k : keys)
            out << dump(k + QStringLiteral("_sd")) << dump(k + QStringLiteral("_tl"));
        return out;
    }

    // Hidden files are listed so that a leftover temporary with a dot name is counted as well.
    QStringList docFiles() const { return QDir(docs).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Declared before the App so that it is destroyed after it: the folder is removed once the
    // database object is gone.
    QTemporaryDir home;
    App app;
    QString docs;
};

// Collects a job's reports in order.
struct ReportLog {
    using Kind = ClientJobReport::Kind;
    using Bar = ClientJobReport::Bar;
    QList<ClientJobReport> reports;
    std::function<void(const ClientJobReport &)> sink()
    {
        // The callback holds a pointer to this log, so the log must outlive the job and a copy of
        // it receives nothing further.
        return [this](const ClientJobReport &r) { reports << r; };
    }
    QList<Kind> kinds() const
    {
        QList<Kind> out;
        for (const ClientJobReport &r : reports)
            out << r.kind;
        return out;
    }
    // An empty log answers Status, so a job that reported nothing is never taken for one that
    // ended with Done.
    Kind last() const { return reports.isEmpty() ? Kind::Status : reports.last().kind; }
    QStringList texts(Kind kind) const
    {
        QStringList out;
        for (const ClientJobReport &r : reports)
            if (r.kind == kind)
                out << r.text;
        return out;
    }
    // The positions and lengths reported for one bar.
    QList<std::pair<qint64, qint64>> progress(Bar bar) const
    {
        QList<std::pair<qint64, qint64>> out;
        for (const ClientJobReport &r : reports)
            if (r.kind == Kind::Progress && r.bar == bar)
                out << std::pair{r.position, r.length};
        return out;
    }
    // Positions on the items bar count from 1: a run over four files gives 1, 2, 3, 4, refused
    // files included.
    QList<qint64> items() const
    {
        QList<qint64> out;
        for (const auto &[position, length] : progress(Bar::Items))
            out << position;
        return out;
    }
    // How many the job said it wrote or imported; -1 when it did not end with Done.
    int stored() const { return last() == Kind::Done ? reports.last().stored : -1; }
};
