#include "AdminFixture.h"

#include "app/DatabaseDamage.h"

#include "admin/WinBackups.h"
#include "backup/DatabaseBackup.h"
#include "backup/DatabaseRestore.h"
#include "backup/FollowedStockStore.h"
#include "calc/Calc.h"
#include "clients/ClientAccounts.h"
#include "clients/ClientJobs.h"
#include "pages/details/TradeEntryData.h"
#include "pages/marketdata/ManualEntryData.h"
#include "pages/stocks/StocksData.h"
#include "support/Wait.h"
#include "support/WriteLock.h"

#include <QFileInfo>
#include <QMap>

#include <functional>

namespace
{

const QString kEve = QStringLiteral("eve@example.com");

// One table of the program as the start made it, read at run time from the file: its statement, its columns, one
// without rules of its own (`plain`), its UNIQUE column and a NOT NULL one (empty where it has none), the indexes
// made on it, and how a refusal names it.
struct Kind {
    QString table;
    QString sql;
    QStringList columns;
    QString plain;
    QString key;
    QString notNull;
    QStringList indexSql;
    QString what;
};

// Every table of the file, each with what a refusal of it must name.
QList<Kind> kindsOf(const Db &db)
{
    QList<Kind> out;
    Stmt tables = db.prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (tables.step()) {
        Kind k;
        k.table = tables.text(0);
        k.sql = tables.text(1);
        QStringList unique;
        {
            Stmt list = db.prepare(QStringLiteral("PRAGMA index_list(%1)").arg(DbNames::quoted(k.table)));
            while (list.step())
                if (list.text(3) == QLatin1String("u")) {
                    Stmt info = db.prepare(QStringLiteral("PRAGMA index_info(%1)").arg(DbNames::quoted(list.text(1))));
                    while (info.step())
                        unique << info.text(2);
                }
        }
        Stmt info = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(DbNames::quoted(k.table)));
        while (info.step()) {
            const QString name = info.text(1);
            k.columns << name;
            const bool notNull = info.number(3) != 0;
            if (unique.contains(name) && k.key.isEmpty())
                k.key = name;
            else if (notNull && k.notNull.isEmpty())
                k.notNull = name;
            if (!notNull && !unique.contains(name))
                k.plain = name;
        }
        if (k.notNull.isEmpty() && !k.key.isEmpty())
            k.notNull = k.key;
        Stmt indexes = db.prepare(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"));
        indexes.bind(1, k.table);
        while (indexes.step())
            k.indexSql << indexes.text(0);
        const QString name = k.table.toLower();
        const QString email =
            db.scalarText(QStringLiteral("SELECT email FROM user_Clients WHERE key = ?"), {name.chopped(3)});
        if (name.endsWith(QLatin1String("_tl")) && !email.isEmpty())
            k.what = QStringLiteral("the trade table of the client \"%1\"").arg(email);
        else if (name.endsWith(QLatin1String("_sd")) && !email.isEmpty())
            k.what = QStringLiteral("the position table of the client \"%1\"").arg(email);
        else
            k.what = QStringLiteral("the table ") + k.table;
        out << k;
    }
    return out;
}

// The statement with the declaration of `column` changed (an empty result removes the column). The program's own
// statements part their definitions with ", ".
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

// The columns in the reverse order.
QString reversed(const QString &sql)
{
    const qsizetype open = sql.indexOf(QLatin1Char('('));
    QStringList defs = sql.mid(open + 1).chopped(1).split(QStringLiteral(", "));
    std::reverse(defs.begin(), defs.end());
    return sql.left(open + 1) + defs.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The table made again from the statement, with every row it can take, and the indexes it had.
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

// One part of SQLite's table grammar used on a table: the statements that change a copy of a backup, and what the
// refusal must name beside the table (empty: the restore takes it, and every write of the program succeeds on it).
struct Case {
    QString rule;
    QStringList statements;
    QString reason;
};

QList<Case> casesOf(const Kind &k)
{
    const QString t = DbNames::quoted(k.table);
    const QString p = k.plain;
    const QString key = k.key.isEmpty() ? k.columns.first() : k.key;
    auto change = [&](const QString &column, const QString &added) {
        return rebuilt(k, withColumn(k.sql, column, [&](const QString &d) { return d + QLatin1Char(' ') + added; }));
    };
    auto extra = [&](const QString &definition) { return rebuilt(k, withDefinition(k.sql, definition)); };
    QList<Case> out = {
        // Every column constraint.
        {"PRIMARY KEY", change(p, "PRIMARY KEY"), "its column " + p + " holds the table's PRIMARY KEY"},
        {"NOT NULL added", change(p, "NOT NULL"), "its column " + p + " refuses NULL (NOT NULL)"},
        {"NULL", change(p, "NULL"), "its column " + p + " has the rule \"NULL\""},
        {"UNIQUE added", change(p, "UNIQUE"), "it keeps its column " + p + " unique"},
        {"CHECK", change(p, "CHECK (length(" + p + ") < 100)"), "its column " + p + " holds a CHECK rule"},
        {"another DEFAULT", change(p, "DEFAULT 'x'"), "its column " + p + " has the default 'x'"},
        {"a DEFAULT expression", change(p, "DEFAULT (nullif(1,1))"), "its column " + p + " has the default (nullif"},
        {"COLLATE", change(key, "COLLATE NOCASE"), "its column " + key + " has the collation NOCASE"},
        {"REFERENCES", change(p, "REFERENCES all_MarketData (symbol)"), "its column " + p + " has a REFERENCES rule"},
        {"a named constraint", change(p, "CONSTRAINT c_named CHECK (1)"), "its column " + p + " has a rule named"},
        // Where the table has no NOT NULL column, the rule adds one, which is named first.
        {"ON CONFLICT", change(k.notNull.isEmpty() ? p : k.notNull, "NOT NULL ON CONFLICT IGNORE"),
         k.notNull.isEmpty() ? "refuses NULL (NOT NULL)" : "has an ON CONFLICT rule"},
        // What SQLite does not tell apart.
        {"the columns in another order", rebuilt(k, reversed(k.sql)), ""},
        {"a type spelled otherwise within its affinity",
         rebuilt(k, withColumn(k.sql, p,
                               [](const QString &d) {
                                   return (d.startsWith(QLatin1String("REAL")) ? QStringLiteral("DOUBLE PRECISION")
                                                                               : QStringLiteral("VARCHAR(30)")) +
                                          d.mid(d.startsWith(QLatin1String("REAL")) ||
                                                        d.startsWith(QLatin1String("TEXT"))
                                                    ? 4
                                                    : d.size());
                               })),
         ""},
        {"another affinity",
         rebuilt(k, withColumn(k.sql, p, [](const QString &d) { return QStringLiteral("INTEGER") + d.mid(4); })),
         "its column " + p + " takes values as INTEGER"},
        {"a missing column", rebuilt(k, withColumn(k.sql, p, [](const QString &) { return QString(); })),
         "has no column " + p},
        // Every table constraint and option.
        {"PRIMARY KEY of the table", extra("PRIMARY KEY (" + key + ")"), "PRIMARY KEY of the whole table"},
        {"UNIQUE of the table", extra("UNIQUE (" + p + ")"), "UNIQUE rule of the whole table"},
        {"CHECK of the table", extra("CHECK (1)"), "CHECK rule of the whole table"},
        {"FOREIGN KEY of the table", extra("FOREIGN KEY (" + p + ") REFERENCES all_MarketData (symbol)"),
         "FOREIGN KEY of the whole table"},
        {"a named table constraint", extra("CONSTRAINT c_named UNIQUE (" + p + ")"), "named rule of the whole table"},
        {"WITHOUT ROWID", rebuilt(k, withDefinition(k.sql, "PRIMARY KEY (" + key + ")") + " WITHOUT ROWID"),
         "WITHOUT ROWID"},
        // A column the program does not know, with each kind of default and rule.
        {"an extra column", extra("x_extra TEXT"), ""},
        {"an extra column NOT NULL with a text default", extra("x_extra TEXT NOT NULL DEFAULT 'e'"), ""},
        {"an extra column with a negative number default", extra("x_extra INTEGER NOT NULL DEFAULT -1"), ""},
        {"an extra column with a real default", extra("x_extra REAL DEFAULT 1.5e3"), ""},
        {"an extra column with a blob default", extra("x_extra BLOB NOT NULL DEFAULT x'00'"), ""},
        {"an extra column with the time as default", extra("x_extra TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP"), ""},
        {"an extra column with NULL as default", extra("x_extra DEFAULT NULL"), ""},
        {"an extra column NOT NULL whose default evaluates to NULL", extra("x_extra NOT NULL DEFAULT (nullif(1,1))"),
         "its column x_extra, which the program does not know, has the default (nullif(1,1)), which is not a "
         "constant"},
        {"an extra column with a default expression", extra("x_extra DEFAULT (1)"), "has the default (1)"},
        {"an extra column NOT NULL without a default", extra("x_extra TEXT NOT NULL"),
         "its column x_extra, which the program does not know, refuses NULL (NOT NULL) and has no default"},
        {"an extra column NOT NULL DEFAULT NULL", extra("x_extra TEXT NOT NULL DEFAULT NULL"),
         "its column x_extra, which the program does not know, refuses NULL (NOT NULL) and its default is NULL"},
        {"an extra UNIQUE column", extra("x_extra TEXT UNIQUE"), "its column x_extra, which the program does not know"},
        {"an extra column with a CHECK", extra("x_extra TEXT CHECK (x_extra <> 'a')"), "holds a CHECK rule"},
        {"an extra column with a collation", extra("x_extra TEXT COLLATE NOCASE"), "has the collation NOCASE"},
        {"an extra column that refers to another table", extra("x_extra TEXT REFERENCES all_MarketData (symbol)"),
         "has a REFERENCES rule"},
        // SQLite's names of the row id, in any letter case: the column hides the row id the program's updates name
        // rows by, and every trade would get one trade's figures.
        {"an extra column named rowid", extra("rowid INTEGER DEFAULT 1"),
         "its column rowid, which the program does "
         "not know, hides the row id"},
        {"an extra column named OID", extra("OID INTEGER DEFAULT 1"),
         "its column OID, which the program does not "
         "know, hides the row id"},
        {"an extra column named _RowId_", extra("\"_RowId_\" TEXT"),
         "its column _RowId_, which the program does not "
         "know, hides the row id"},
        // Indexes.
        {"an index the program does not make",
         {"CREATE INDEX x_index ON " + t + " (" + p + ")"},
         "it has the index \"x_index\""},
        {"a unique expression index",
         {"CREATE UNIQUE INDEX x_unique ON " + t + " (lower(" + key + "))"},
         "it has the index \"x_unique\""},
        // Objects beside the table.
        {"a trigger",
         {"CREATE TRIGGER x_trigger AFTER INSERT ON " + t + " BEGIN SELECT 1; END"},
         "it holds the trigger \"x_trigger\""},
        {"a view", {"CREATE VIEW x_view AS SELECT * FROM " + t}, "it holds the view \"x_view\""},
        // A copy of the table under a name of its own: it would stand in the way of a table the program makes later.
        {"a table the program never makes",
         {"CREATE TABLE x_copy AS SELECT * FROM " + t},
         "it holds the table \"x_copy\", which this program never makes"},
    };
    if (!k.key.isEmpty())
        out.append({"UNIQUE dropped",
                    rebuilt(k, withColumn(k.sql, k.key, [](QString d) { return d.remove(QStringLiteral(" UNIQUE")); })),
                    "it does not keep its column " + k.key + " unique"});
    for (const QString &index : k.indexSql) {
        const QString name = index.section(QLatin1Char(' '), 2, 2);
        out.append({"the program's index dropped", {"DROP INDEX " + name}, ""});
        QString descending = index;
        descending.replace(QLatin1Char(')'), QStringLiteral(" DESC)"));
        out.append({"the program's index made otherwise", {"DROP INDEX " + name, descending}, "it has the index"});
    }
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
        eve = addClient(kEve);
        market(QStringLiteral("KEEP"), QStringLiteral("Keep Co"), QStringLiteral("10"));
        follow(QStringLiteral("KEEP"));
        openTrade(eve, QStringLiteral("R1"), QStringLiteral("KEEP"), QStringLiteral("3"), QStringLiteral("9"));
        db().exec(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) "
                                 "VALUES ('KEEP', 0.5, '2024-03-01')"));
    }
    void TearDown() override
    {
        if (WinBackups *w = WinBackups::existing())
            w->close();
        AdminFixture::TearDown();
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
        WAIT_TRUE(w->canBtn_RestoreMyData->isEnabled());
        ends = 0;
        restoreSelected(w);
        ASSERT_EQ(ends, 1) << boxes.join(QLatin1Char('\n')).toStdString();
        // What the next start says, alone.
        boxes.clear();
        notices.clear();
        app.Event_Opening();
        Schema::createTradeLogIndexes(app.p_db);
        w->close();
        WinAdmin::existing()->close();
        closeWindow();
        open();
    }

    // Export All, then each import mode: every client but the demo account is written, and every client reads back
    // as it was (`before`: each e-mail's rows).
    void exportAllAndImportBack(const QStringList &emails, const QMap<QString, QStringList> &before, int day)
    {
        QStringList problems;
        int stored = -1;
        const ClientJobs::Report report = [&](const ClientJobReport &r) {
            if (r.kind == ClientJobReport::Kind::Refused || r.kind == ClientJobReport::Kind::Error)
                problems << r.text;
            if (r.kind == ClientJobReport::Kind::Done)
                stored = r.stored;
        };
        const QStringList filesBefore = docFiles(QStringLiteral("*"));
        ClientJobs::exportAll(db(), emails, docs(), QDateTime(QDate(2024, 6, day), QTime(9, 0)), report);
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

    QString eve;
};

TEST_F(RestoreRulesTest, EveryTableWithOneRuleChangedIsRefusedNamingTableAndColumnOrTaken)
{
    const QString good = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    // One copy of the backup, each case changed in a transaction that is taken back after the restore's check.
    Db copy;
    copy.open(copyOf(good, QStringLiteral("case.backup"), {}), app.p_dbKey);
    const QList<Kind> kinds = kindsOf(db());
    ASSERT_GE(kinds.size(), 18) << "the shared tables, the grid settings and two clients' tables";
    for (const Kind &k : kinds)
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
            // An object beside the table is named by its own name.
            if (!c.rule.startsWith(QStringLiteral("a trigger")) && !c.rule.startsWith(QStringLiteral("a view")) &&
                !c.rule.startsWith(QStringLiteral("a table the program"))) {
                EXPECT_TRUE(problem.contains(k.what + QStringLiteral(" "))) << problem.toStdString();
            }
        }
}

// What the restore takes, every write of the program succeeds on and stores as on the program's own tables: each case
// of the grammar above that the check takes, used on every table of the file at once, restored through the window;
// the next start makes the program's missing indexes again and finds nothing to tell. The same writes on the backup
// as the program made it give the rows every case must end with.
TEST_F(RestoreRulesTest, ABackupTheRestoreTakesTakesEveryWriteOfTheProgramAndExportsAndImportsBackWhole)
{
    const QString good = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    const QString demo = App::m_1_createClientKey(App::demoAccountEmail());
    QStringList rules;
    QMap<QString, QStringList> taken; // rule -> its statements on every table
    for (const Kind &k : kindsOf(db()))
        for (const Case &c : casesOf(k))
            if (c.reason.isEmpty()) {
                if (!rules.contains(c.rule))
                    rules << c.rule;
                taken[c.rule] << c.statements;
            }
    ASSERT_GE(rules.size(), 9);
    // First the backup as the program made it: what it stores after the writes below is what every case must store.
    const QString own = QStringLiteral("the program's own tables");
    rules.prepend(own);
    QMap<QString, QStringList> ownRows; // e-mail -> rows after the writes
    int n = 0;
    for (const QString &rule : rules) {
        SCOPED_TRACE(rule.toStdString());
        const QStringList &statements = taken[rule];
        ++n;
        const QString name =
            QStringLiteral("mervolin.db_2024-02-%1_13.45.10.123.backup").arg(n, 2, 10, QLatin1Char('0'));
        copyOf(good, name, statements);
        restoreAndStartAgain(name);
        EXPECT_EQ(DatabaseDamage::found(db()), QString());
        EXPECT_EQ(boxes, QStringList());
        EXPECT_TRUE(notices.isEmpty()) << notices.first().text.toStdString();

        for (const QString &index :
             {QStringLiteral("common_DividendHistory_symbol"), eve + "_tl_symbol", demo + "_tl_symbol"})
            EXPECT_EQ(db().scalarNumber(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                                       "name = ?"),
                                        {index}),
                      1)
                << index.toStdString();

        // A trade added, a price stored, a stock followed, a set of followed stocks imported, a client created.
        Calc calc(db(), eve);
        const TradeEntryData::Result added = TradeEntryData::add(
            db(), calc, {QStringLiteral("KEEP"), QStringLiteral("Keep Co"), {}, {}, {}, {}, QStringLiteral("10.0000")},
            {QStringLiteral("2"), QStringLiteral("2024-02-01"), QStringLiteral("11"), {}, {}, {}}, 1717000000);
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
            // The stock whose price was just stored followed, as the Stocks page's Add follows it.
            Transaction tx(db());
            EXPECT_EQ(StocksData::addSymbols(db(), QStringLiteral("NEWP")).added, QStringList{QStringLiteral("NEWP")});
            tx.commit();
        }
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
        if (rule == own)
            ownRows = before;
        EXPECT_EQ(before, ownRows);
        exportAllAndImportBack(emails, before, n);
    }
}

// The client list takes the demo account written in another letter case or with blanks (its key is still the demo
// account's): a restore of such a backup opens, and Export All skips the demo account as it skips it written as the
// program writes it, so that every file it writes imports back.
TEST_F(RestoreRulesTest, ABackupWhoseDemoAccountIsWrittenOtherwiseExportsAllFilesThatImportBack)
{
    const QString good = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    const QString demoKey = App::m_1_createClientKey(App::demoAccountEmail());
    const QString name = QStringLiteral("mervolin.db_2024-02-01_13.45.10.123.backup");
    copyOf(good, name,
           {QStringLiteral("UPDATE user_Clients SET email = ' Demo @Mervolin.LOCAL' WHERE key = '%1'").arg(demoKey)});
    restoreAndStartAgain(name);
    EXPECT_EQ(boxes, QStringList());
    const QStringList emails = ClientAccounts::emails(db());
    ASSERT_EQ(emails, (QStringList{QStringLiteral(" Demo @Mervolin.LOCAL"), kEve}));

    QMap<QString, QStringList> before;
    for (const QString &email : emails)
        before[email] = rowsOf(db(), ClientAccounts::keyOf(db(), email));
    exportAllAndImportBack(emails, before, 1);
    EXPECT_FALSE(before[kEve].isEmpty()) << "eve has a trade";
}

// A table declared as only a later SQLite reads it (STRICT, a generated column): this program's SQLite cannot read
// the file's table statements at all. The file reads with the key, so the refusal says so rather than blame the key,
// and names the table SQLite names.
TEST_F(RestoreRulesTest, ATableOfALaterSqliteIsRefusedWithoutBlamingTheKey)
{
    const QString good = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    const struct {
        const char *rule;
        std::function<QString(const Kind &)> statement;
    } later[] = {
        {"STRICT", [](const Kind &k) { return k.sql + QStringLiteral(" STRICT"); }},
        {"a generated column",
         [](const Kind &k) { return withDefinition(k.sql, QStringLiteral("x_generated TEXT AS ('x') VIRTUAL")); }},
    };
    for (const Kind &k : kindsOf(db()))
        for (const auto &c : later) {
            SCOPED_TRACE((k.table + QStringLiteral(": ") + QLatin1String(c.rule)).toStdString());
            const QString path = copyOf(good, QStringLiteral("later.backup"), {});
            {
                Db crafted;
                crafted.open(path, app.p_dbKey);
                crafted.execScript(QStringLiteral("PRAGMA writable_schema = ON"));
                crafted.exec(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?"),
                             {c.statement(k), k.table});
                const qint64 version = qint64(crafted.scalarNumber(QStringLiteral("PRAGMA schema_version")));
                crafted.execScript(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
            }
            const QString problem = DatabaseRestore::check(path, app.p_dbKey);
            EXPECT_TRUE(problem.startsWith(QStringLiteral("The backup cannot be restored: it opens with this "
                                                          "program's key")))
                << problem.toStdString();
            EXPECT_TRUE(problem.contains(k.table)) << problem.toStdString();
        }
}

// The backups a user brings that the restore once took and the program then failed on, restored through the window:
// each is refused naming the table and what differs, and the data stays as it was.
TEST_F(RestoreRulesTest, ABackupWithoutRowidOrWithAColumnItsDefaultCannotFillIsRefusedInTheWindow)
{
    const QString good = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    const QString tl = DbNames::tradeLog(eve);
    const QString tlSql = Schema::tradeLogSql(eve);
    const QString tlColumns = Schema::tradeLogColumns().join(QStringLiteral(", "));
    const QString md = Schema::allMarketDataColumns().join(QStringLiteral(", "));
    const QString clients = Schema::userClientsColumns().join(QStringLiteral(", "));
    // The rows kept; a column of its own gets a value in each, as the one who added it would give.
    const auto rebuild = [](const QString &table, const QString &sql, const QString &columns,
                            const QString &added = QString()) {
        const QString into = added.isEmpty() ? columns : columns + QStringLiteral(", ") + added;
        const QString from = added.isEmpty() ? columns : columns + QStringLiteral(", 'z'");
        return QStringList{QStringLiteral("ALTER TABLE %1 RENAME TO x_old").arg(table), sql,
                           QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM x_old").arg(table, into, from),
                           QStringLiteral("DROP TABLE x_old")};
    };
    const struct {
        const char *name;
        QStringList statements;
        QString reason;
    } cases[] = {
        {"trade-table-without-rowid.backup",
         rebuild(tl, withDefinition(tlSql, "PRIMARY KEY (tl_trade_referenceNumber)") + " WITHOUT ROWID", tlColumns),
         "the trade table of the client \"eve@example.com\" is not the program's own: it is declared WITHOUT ROWID"},
        {"market-data-without-rowid.backup",
         rebuild("all_MarketData",
                 withDefinition(Schema::allMarketDataSql(), "PRIMARY KEY (symbol)") + " WITHOUT ROWID", md),
         "the table all_MarketData is not the program's own: it is declared WITHOUT ROWID"},
        {"trade-table-default-null.backup",
         rebuild(tl, withDefinition(tlSql, "tl_z TEXT NOT NULL DEFAULT (nullif(1,1))"), tlColumns, "tl_z"),
         "the trade table of the client \"eve@example.com\" is not the program's own: its column tl_z, which the "
         "program does not know, has the default (nullif(1,1)), which is not a constant value"},
        {"followed-stocks-default-null.backup",
         rebuild("common_StockData_plus_ClientData",
                 withDefinition(Schema::commonStockDataSql(), "sd_z TEXT NOT NULL DEFAULT (nullif(1,1))"),
                 Schema::commonStockDataColumns().join(QStringLiteral(", ")), "sd_z"),
         "the table common_StockData_plus_ClientData is not the program's own: its column sd_z"},
        // The column hides the row id by which the recalculation updates each trade.
        {"trade-table-rowid-column.backup",
         {QStringLiteral("ALTER TABLE %1 ADD COLUMN rowid INTEGER DEFAULT 1").arg(tl)},
         "the trade table of the client \"eve@example.com\" is not the program's own: its column rowid, which the "
         "program does not know, hides the row id"},
        {"clients-without-rowid.backup",
         rebuild("user_Clients", withDefinition(Schema::userClientsSql(), "PRIMARY KEY (key)") + " WITHOUT ROWID",
                 clients),
         "the table user_Clients is not the program's own: it is declared WITHOUT ROWID"},
    };
    for (const auto &c : cases)
        copyOf(good, QString::fromLatin1(c.name), c.statements);
    press(openAdmin()->Client_CanBtn_Backups);
    WinBackups *w = WinBackups::existing();
    ASSERT_TRUE(w);
    ASSERT_TRUE(WriteLock::waitForIdleTimers(window.get()));
    ASSERT_TRUE(WriteLock::waitForIdleTimers(w));
    const QByteArray before = TestFiles::read(app.p_db_file);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const int row = rowOf(w, QString::fromLatin1(c.name));
        ASSERT_GE(row, 0);
        clickRow(w->DataView_FileNames, row);
        WAIT_TRUE(w->canBtn_RestoreMyData->isEnabled());
        restoreSelected(w);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("The backup cannot be restored: ") + c.reason))
            << boxes[0].toStdString();
        EXPECT_EQ(ends, 0);
        EXPECT_EQ(TestFiles::read(app.p_db_file), before);
    }
}
