#include "AdminFixture.h"

#include "app/GridColumnDefaults.h"

#include "admin/WinBackups.h"
#include "backup/DatabaseBackup.h"
#include "backup/DatabaseRestore.h"
#include "backup/FollowedStockStore.h"
#include "calc/Calc.h"
#include "clients/ClientAccounts.h"
#include "clients/ClientJobs.h"
#include "pages/details/TradeEntryData.h"
#include "pages/marketdata/ManualEntryData.h"

#include <QFileInfo>
#include <QMap>

#include <functional>

namespace
{

const QString kEve = QStringLiteral("eve@example.com");

// One of the program's tables as a backup holds it: its statement, a column without rules of its own (`plain`),
// its UNIQUE column and its NOT NULL one (empty where it has none), and the indexes the program makes on it.
struct Kind {
    QString table;
    QString sql;
    QStringList columns;
    QString plain;
    QString key;
    QString notNull;
    QStringList indexSql;
    QString what; // how a refusal names it
};

// The statement with the declaration of `column` changed (an empty result removes the column).
QString withColumn(const QString &sql, const QString &column, const std::function<QString(const QString &)> &change)
{
    const qsizetype open = sql.indexOf(QLatin1Char('('));
    QStringList defs = sql.mid(open + 1).chopped(1).split(QStringLiteral(", "));
    for (qsizetype i = 0; i < defs.size(); ++i) {
        const QString name = defs.at(i).section(QLatin1Char(' '), 0, 0);
        if (name != column)
            continue;
        const QString decl = change(defs.at(i).mid(name.size() + 1));
        if (decl.isEmpty())
            defs.removeAt(i);
        else
            defs[i] = name + QLatin1Char(' ') + decl;
        break;
    }
    return sql.left(open + 1) + defs.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString withDefinition(const QString &sql, const QString &definition)
{
    return sql.chopped(1) + QStringLiteral(", ") + definition + QLatin1Char(')');
}

// The table made again from the statement, with every row it can take, and the program's indexes on it.
QStringList rebuilt(const Kind &k, const QString &sql, bool indexes = true)
{
    QStringList kept;
    for (const QString &c : k.columns)
        if (sql.contains(QLatin1Char(' ') + c + QLatin1Char(' ')) ||
            sql.contains(QLatin1Char('(') + c + QLatin1Char(' ')))
            kept << c;
    const QString cols = kept.join(QStringLiteral(", "));
    QStringList out = {
        QStringLiteral("ALTER TABLE %1 RENAME TO x_old").arg(DbNames::quoted(k.table)), sql,
        QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %2 FROM x_old").arg(DbNames::quoted(k.table), cols),
        QStringLiteral("DROP TABLE x_old")};
    if (indexes)
        out << k.indexSql;
    return out;
}

// One rule of a table changed: the statements that change it on a copy of a backup, and the words of the
// refusal (empty: the restore takes it).
struct Case {
    QString rule;
    QStringList statements;
    QString reason;
};

QString stripped(QString decl, const char *word)
{
    return decl.remove(QLatin1Char(' ') + QLatin1String(word));
}

QList<Case> casesOf(const Kind &k)
{
    const QString t = DbNames::quoted(k.table);
    const QString p = k.plain;
    auto change = [&](const QString &column, const std::function<QString(const QString &)> &f) {
        return rebuilt(k, withColumn(k.sql, column, f));
    };
    QList<Case> out = {
        {"NOT NULL added", change(p, [](const QString &d) { return d + QStringLiteral(" NOT NULL"); }),
         "its column " + p + " refuses NULL (NOT NULL), which the program's own takes"},
        {"UNIQUE added", change(p, [](const QString &d) { return d + QStringLiteral(" UNIQUE"); }),
         "it keeps its column " + p + " unique, which the program's own table does not"},
        {"another type", change(p, [](const QString &d) { return QStringLiteral("INTEGER") + d.mid(4); }),
         "its column " + p + " takes values as INTEGER, where the program's takes them as"},
        {"another default",
         change(p, [](const QString &d) { return d.section(QStringLiteral(" DEFAULT"), 0, 0) + " DEFAULT 'x'"; }),
         "its column " + p + " has the default 'x', where the program's has"},
        {"a CHECK", change(p, [&](const QString &d) { return d + " CHECK (length(" + p + ") < 100)"; }),
         "its column " + p + " holds a CHECK rule"},
        {"a CHECK of the table", rebuilt(k, withDefinition(k.sql, QStringLiteral("CHECK (1)"))),
         "it holds a CHECK rule of the whole table"},
        {"a collation", change(k.key.isEmpty() ? p : k.key, [](const QString &d) { return d + " COLLATE NOCASE"; }),
         "its column " + (k.key.isEmpty() ? p : k.key) + " has the collation NOCASE, where the program's has none"},
        {"a missing column", change(p, [](const QString &) { return QString(); }), "has no column " + p},
        {"an extra column the program's writes cannot fill",
         rebuilt(k, withDefinition(k.sql, QStringLiteral("x_extra TEXT NOT NULL"))),
         "its column x_extra, which the program does not know, refuses NULL (NOT NULL) and has no default"},
        {"an extra column with NOT NULL and a default",
         rebuilt(k, withDefinition(k.sql, QStringLiteral("x_extra TEXT NOT NULL DEFAULT 'e'"))), ""},
        {"an extra column", rebuilt(k, withDefinition(k.sql, QStringLiteral("x_extra TEXT"))), ""},
        {"an added index",
         {"CREATE INDEX x_index ON " + t + " (" + p + ")"},
         "it has the index \"x_index\" on " + p + ", which the program does not make"},
        {"a unique expression index",
         {"CREATE UNIQUE INDEX x_unique ON " + t + " (lower(" + (k.key.isEmpty() ? k.columns.first() : k.key) + "))"},
         "it has the unique index \"x_unique\" on an expression, which the program does not make"},
        {"a trigger",
         {"CREATE TRIGGER x_trigger AFTER INSERT ON " + t + " BEGIN SELECT 1; END"},
         "it holds the trigger \"x_trigger\""},
        {"a view", {"CREATE VIEW x_view AS SELECT * FROM " + t}, "it holds the view \"x_view\""},
    };
    if (!k.key.isEmpty()) {
        out.append({"UNIQUE dropped", change(k.key, [](const QString &d) { return stripped(d, "UNIQUE"); }),
                    "it does not keep its column " + k.key + " unique, as the program's own table does"});
    }
    if (!k.notNull.isEmpty()) {
        // An insert that meets the rule would be dropped or would replace a stored row without a word.
        out.append({"an ON CONFLICT rule",
                    change(k.notNull, [](const QString &d) { return d + QStringLiteral(" ON CONFLICT IGNORE"); }),
                    "its column " + k.notNull + " has an ON CONFLICT rule, which the program's own does not"});
        out.append({"NOT NULL dropped", change(k.notNull, [](const QString &d) { return stripped(d, "NOT NULL"); }),
                    "its column " + k.notNull + " takes NULL, which the program's own refuses (NOT NULL)"});
    }
    for (const QString &index : k.indexSql)
        out.append({"the program's index dropped",
                    {"DROP INDEX " + DbNames::quoted(index.section(QLatin1Char(' '), 5, 5).remove(QLatin1Char('"')))},
                    ""});
    return out;
}

// Every row of the client's two tables, in the program's columns.
QStringList rowsOf(const Db &db, const QString &key)
{
    QStringList out;
    for (const auto &[table, columns] : {std::pair{DbNames::tradeLog(key), Schema::tradeLogColumns()},
                                         std::pair{DbNames::symbolData(key), Schema::symbolDataColumns()}}) {
        Stmt s = db.prepare(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(columns.join(QStringLiteral(" || '|' || ")), table));
        while (s.step())
            out << s.text(0);
    }
    return out;
}

} // namespace

class RestoreRulesTest : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        WinBackups::endProgram() = [this] { ++ends; };
        eve = addClient(kEve);
        market(QStringLiteral("KEEP"), QStringLiteral("Keep Co"), QStringLiteral("10"));
        follow(QStringLiteral("KEEP"));
        openTrade(eve, QStringLiteral("R1"), QStringLiteral("KEEP"), QStringLiteral("3"), QStringLiteral("9"));
        db().exec(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) "
                                 "VALUES ('KEEP', 0.5, '2024-03-01')"));
    }
    void TearDown() override
    {
        WinBackups::endProgram() = [] { QCoreApplication::exit(0); };
        if (WinBackups *w = WinBackups::existing())
            w->close();
        AdminFixture::TearDown();
    }

    QList<Kind> kinds() const
    {
        const QString email = QStringLiteral("the %1 of the client \"") + kEve + QLatin1Char('"');
        return {
            {"all_MarketData",
             Schema::allMarketDataSql(),
             Schema::allMarketDataColumns(),
             "companyName",
             "symbol",
             "symbol",
             {},
             "the table all_MarketData"},
            {"common_DividendHistory",
             Schema::commonDividendHistorySql(),
             Schema::commonDividendHistoryColumns(),
             "divi_source",
             "",
             "divi_symbol",
             {Schema::dividendHistoryIndexSql()},
             "the table common_DividendHistory"},
            {"common_StockData_plus_ClientData",
             Schema::commonStockDataSql(),
             Schema::commonStockDataColumns(),
             "sd_symbol_note",
             "sd_symbol_symbol",
             "sd_symbol_symbol",
             {},
             "the table common_StockData_plus_ClientData"},
            {"user_Clients",
             Schema::userClientsSql(),
             Schema::userClientsColumns(),
             "selected",
             "email",
             "key",
             {},
             "the table user_Clients"},
            {"user_Parameters",
             Schema::userParametersSql(),
             Schema::userParametersColumns(),
             "parameterSetting",
             "",
             "",
             {},
             "the table user_Parameters"},
            {"user_dvColumns_MyTrades",
             Schema::gridColumnsSql("user_dvColumns_MyTrades"),
             Schema::gridColumnsColumns(),
             "sortDir",
             "columnName",
             "headerCaption",
             {},
             "the table user_dvColumns_MyTrades"},
            {eve + "_tl",
             Schema::tradeLogSql(eve),
             Schema::tradeLogColumns(),
             "tl_trade_note",
             "tl_trade_referenceNumber",
             "tl_trade_referenceNumber",
             {Schema::tradeLogSymbolIndexSql(eve)},
             email.arg("trade table")},
            {eve + "_sd",
             Schema::symbolDataSql(eve),
             Schema::symbolDataColumns(),
             "sd_symbol_shares_totpos_shares",
             "sd_symbol_symbol",
             "sd_symbol_symbol",
             {},
             email.arg("position table")},
        };
    }
    QString backupNow(const QDateTime &when)
    {
        const DatabaseBackup::Result r = DatabaseBackup::write(app.p_db, app.p_db_file, app.p_dbKey, docs(), when);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return QFileInfo(r.path).fileName();
    }
    QString copyOf(const QString &good, const QString &name, const QStringList &statements)
    {
        const QString path = QDir(docs()).filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QDir(docs()).filePath(good), path));
        Db crafted;
        crafted.open(path, app.p_dbKey);
        for (const QString &sql : statements)
            crafted.execScript(sql);
        return path;
    }
    // Restores the backup through the window, then starts the program on it as the next launch does.
    void restoreAndStartAgain(const QString &name)
    {
        press(openAdmin()->Client_CanBtn_Backups);
        WinBackups *w = WinBackups::existing();
        ASSERT_TRUE(w);
        const int row = rowOf(w, name);
        ASSERT_GE(row, 0);
        clickRow(w->DataView_FileNames, row);
        QTRY_VERIFY(w->canBtn_RestoreMyData->isEnabled());
        ends = 0;
        press(w->canBtn_RestoreMyData);
        ASSERT_EQ(ends, 1) << boxes.join(QLatin1Char('\n')).toStdString();
        app.Event_Opening();
        Schema::createTradeLogIndexes(app.p_db);
        w->close();
        WinAdmin::existing()->close();
        closeWindow();
        open();
    }

    QString eve;
    int ends = 0;
};

TEST_F(RestoreRulesTest, EveryTableWithOneRuleChangedIsRefusedNamingTableAndColumnOrTaken)
{
    const QString good = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    // One copy of the backup, each case changed in a transaction that is taken back after the restore's check.
    Db copy;
    copy.open(copyOf(good, QStringLiteral("case.backup"), {}), app.p_dbKey);
    for (const Kind &k : kinds())
        for (const Case &c : casesOf(k)) {
            SCOPED_TRACE((k.table + QStringLiteral(": ") + c.rule).toStdString());
            QString problem;
            {
                Transaction tx(copy);
                for (const QString &sql : c.statements)
                    copy.execScript(sql);
                problem = DatabaseRestore::checkOpen(copy);
            }
            if (c.reason.isEmpty()) {
                EXPECT_EQ(problem, QString());
                continue;
            }
            EXPECT_TRUE(problem.startsWith(QStringLiteral("The backup cannot be restored: "))) << problem.toStdString();
            EXPECT_TRUE(problem.contains(c.reason)) << problem.toStdString();
            if (!c.rule.startsWith(QStringLiteral("a trigger")) && !c.rule.startsWith(QStringLiteral("a view"))) {
                EXPECT_TRUE(problem.contains(k.what + QStringLiteral(" "))) << problem.toStdString();
            }
        }
}

// What the restore takes, every write of the program succeeds on: each table with a column the program does not
// know (nullable, or NOT NULL with a default) and without the indexes the program makes, which the start makes
// again.
TEST_F(RestoreRulesTest, ABackupTheRestoreTakesTakesEveryWriteOfTheProgramAndExportsAndImportsBackWhole)
{
    const QString good = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    const QString extras[] = {QStringLiteral("x_extra TEXT"), QStringLiteral("x_extra TEXT NOT NULL DEFAULT 'e'")};
    int n = 0;
    for (const QString &extra : extras) {
        SCOPED_TRACE(extra.toStdString());
        QStringList statements;
        QList<Kind> all = kinds();
        const QString demo = App::m_1_createClientKey(App::demoAccountEmail());
        all.append({demo + "_tl", Schema::tradeLogSql(demo), Schema::tradeLogColumns(), "", "", "", {}, ""});
        all.append({demo + "_sd", Schema::symbolDataSql(demo), Schema::symbolDataColumns(), "", "", "", {}, ""});
        for (const QString &grid : GridColumnDefaults::tables())
            if (grid != QLatin1String("user_dvColumns_MyTrades"))
                all.append({grid, Schema::gridColumnsSql(grid), Schema::gridColumnsColumns(), "", "", "", {}, ""});
        for (const Kind &k : all)
            statements << rebuilt(k, withDefinition(k.sql, extra), false);
        const QString name = QStringLiteral("mervolin.db_2024-01-0%1_13.45.10.123.backup").arg(++n + 5);
        copyOf(good, name, statements);
        restoreAndStartAgain(name);

        for (const QString &index :
             {QStringLiteral("common_DividendHistory_symbol"), eve + "_tl_symbol", demo + "_tl_symbol"})
            EXPECT_EQ(db().scalarNumber(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                                       "name = ?"),
                                        {index}),
                      1)
                << index.toStdString();

        // A trade added, a price stored, a set of followed stocks imported, a client created.
        Calc calc(db(), eve);
        const TradeEntryData::Result added = TradeEntryData::add(
            db(), calc, {QStringLiteral("KEEP"), QStringLiteral("Keep Co"), {}, {}, {}, {}, QStringLiteral("10.0000")},
            {QStringLiteral("2"), QStringLiteral("2024-02-01"), QStringLiteral("11"), {}, {}, {}}, 1717000000 + n);
        EXPECT_EQ(added.status, TradeEntryData::Status::Done)
            << (added.message ? added.message->text.toStdString() : std::string());
        EXPECT_TRUE(ManualEntryData::save(db(),
                                          {QStringLiteral("NEWP"),
                                           QStringLiteral("New Co"),
                                           QStringLiteral("12.5"),
                                           QStringLiteral("2024-05-01"),
                                           {},
                                           {},
                                           {}},
                                          eve));
        {
            Transaction tx(db());
            EXPECT_EQ(FollowedStockStore::write(db(),
                                                {{QStringLiteral("r"), QStringLiteral("a"), QStringLiteral("KEEP"),
                                                  QStringLiteral("20"), QStringLiteral("n")}},
                                                {true, true, true, FollowedStockStore::OverwriteNotes}),
                      QStringList{QStringLiteral("KEEP")});
            tx.commit();
        }
        const ClientAccounts::Created zed = ClientAccounts::create(app, QStringLiteral("zed@example.com"));
        EXPECT_EQ(zed.email, QStringLiteral("zed@example.com"));
        EXPECT_EQ(db().scalarText(QStringLiteral("SELECT email FROM user_Clients WHERE selected = 'True'")),
                  QStringLiteral("zed@example.com"));

        // Export All, then each import mode: every client reads back as it was.
        const QStringList emails = ClientAccounts::emails(db());
        QMap<QString, QStringList> before;
        for (const QString &email : emails)
            before[email] = rowsOf(db(), ClientAccounts::keyOf(db(), email));
        QStringList problems;
        int stored = -1;
        const ClientJobs::Report report = [&](const ClientJobReport &r) {
            if (r.kind == ClientJobReport::Kind::Refused || r.kind == ClientJobReport::Kind::Error)
                problems << r.text;
            if (r.kind == ClientJobReport::Kind::Done)
                stored = r.stored;
        };
        const QStringList filesBefore = docFiles(QStringLiteral("*"));
        ClientJobs::exportAll(db(), emails, docs(), QDateTime(QDate(2024, 6, n), QTime(9, 0)), report);
        EXPECT_EQ(problems, QStringList());
        EXPECT_EQ(stored, emails.size() - 1);
        QStringList files;
        for (const QString &f : docFiles(QStringLiteral("*")))
            if (!filesBefore.contains(f))
                files << f;
        ASSERT_EQ(files.size(), emails.size() - 1);
        for (const ClientImport::Mode mode : {ClientImport::Mode::Merge, ClientImport::Mode::DeleteThenImport}) {
            stored = -1;
            ClientJobs::importFiles(db(), files, docs(), mode, report);
            EXPECT_EQ(problems, QStringList());
            EXPECT_EQ(stored, files.size());
            for (const QString &email : emails)
                EXPECT_EQ(rowsOf(db(), ClientAccounts::keyOf(db(), email)), before[email]) << email.toStdString();
        }
        for (const QString &f : files)
            QFile::remove(QDir(docs()).filePath(f));
    }
}
