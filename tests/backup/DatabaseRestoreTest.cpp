#include "backup/DatabaseRestore.h"

#include "BackupFolders.h"
#include "app/App.h"
#include "app/DatabaseDamage.h"
#include "app/GridColumnDefaults.h"
#include "app/Schema.h"
#include "backup/DatabaseBackup.h"
#include "support/TestRows.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

namespace
{

class DatabaseRestoreTest : public BackupFolders
{
protected:
    void SetUp() override
    {
        BackupFolders::SetUp();
        TestRows::follow(db, QStringLiteral("ABC"), {QStringLiteral("sd_symbol_note"), QStringLiteral("before")});
    }
    QString backupNow(const QDateTime &when)
    {
        const DatabaseBackup::Result r = DatabaseBackup::write(db, dbFile, key, docs, when);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return QFileInfo(r.path).fileName();
    }
    QString note() { return TestRows::stock(db, QStringLiteral("ABC"), QStringLiteral("sd_symbol_note")); }
    QStringList appFiles() const { return QDir(appFolder).entryList(QDir::Files | QDir::Hidden); }
    DatabaseRestore::Result restore(const QString &name)
    {
        return DatabaseRestore::restore(db, key, dbFile, docs, name, QDateTime(QDate(2024, 2, 1), QTime(10, 0, 0, 5)));
    }
};

} // namespace

TEST_F(DatabaseRestoreTest, AGoodBackupTakesThePlaceOfTheDatabaseAfterTheCurrentDataIsSaved)
{
    const QString name = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    TestRows::setStock(db, QStringLiteral("ABC"), {QStringLiteral("sd_symbol_note"), QStringLiteral("after")});
    const QByteArray backupBytes = TestFiles::read(QDir(docs).filePath(name));
    const QByteArray currentBytes = TestFiles::read(dbFile);

    const DatabaseRestore::Result r = restore(name);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(TestFiles::read(dbFile), backupBytes);
    // The data replaced is one more backup, named for what it is, and no temporary file is left beside the database.
    EXPECT_EQ(r.silentBackup,
              QDir(docs).filePath(QStringLiteral("mervolin.db_2024-02-01_10.00.00.005-before-restore.backup")));
    EXPECT_TRUE(r.damage.isEmpty());
    EXPECT_EQ(TestFiles::read(r.silentBackup), currentBytes);
    EXPECT_EQ(appFiles(), QStringList{QStringLiteral("mervolin.db")});

    db.open(dbFile, key);
    EXPECT_EQ(note(), QStringLiteral("before"));
}

// Connections still open on the data when the restore puts the backup in place (a reader such as the start's
// integrity check, a job that stores): the rows committed into the replaced file's write-ahead log, which the reader
// keeps from being folded in, must not be read into the file put in its place.
TEST_F(DatabaseRestoreTest, TheLogOfTheReplacedFileIsNeverReadIntoTheRestoredOne)
{
    ASSERT_EQ(db.scalarText(QStringLiteral("PRAGMA journal_mode = WAL")), QStringLiteral("wal"));
    const QString name = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    Db job;
    job.open(dbFile, key);
    Db reader;
    reader.open(dbFile, key);
    DatabaseRestore::Ready ready = DatabaseRestore::prepare(key, dbFile, docs, name);
    ASSERT_TRUE(ready.saveCurrent(db, QDateTime(QDate(2024, 2, 1), QTime(10, 0, 0, 5)))) << ready.error().toStdString();
    reader.execScript(QStringLiteral("BEGIN"));
    reader.scalarNumber(QStringLiteral("SELECT count(*) FROM common_StockData_plus_ClientData"));
    // The fold before the rename gives up on the reader at once rather than after the busy timeout.
    sqlite3_busy_timeout(db.handle(), 0);
    // Stores of the job after the copy of the current data, many enough to touch the pages the backup's rows are on.
    {
        Transaction store(job);
        TestRows::setStock(job, QStringLiteral("ABC"), {QStringLiteral("sd_symbol_note"), QStringLiteral("after")});
        for (int i = 0; i < 200; ++i)
            TestRows::follow(job, QStringLiteral("S%1").arg(i));
        store.commit();
    }
    ASSERT_GT(QFileInfo(dbFile + QStringLiteral("-wal")).size(), 0);
    ASSERT_TRUE(ready.putInPlace(db)) << ready.error().toStdString();

    // The next start, with the job's connection still open on the replaced file.
    db.open(dbFile, key);
    EXPECT_EQ(note(), QStringLiteral("before"));
    EXPECT_EQ(db.scalarNumber(QStringLiteral("SELECT count(*) FROM common_StockData_plus_ClientData")), 1);
    EXPECT_TRUE(DatabaseDamage::integrityProblems(db).isEmpty()) << DatabaseDamage::integrityProblems(db).toStdString();
    db.close();
    reader.close();
    job.close();
}

// Backups written before the program kept a write-ahead log are byte copies of a file in the rollback journal mode;
// they restore as they did.
TEST_F(DatabaseRestoreTest, ABackupMadeInTheRollbackJournalModeStillRestores)
{
    ASSERT_EQ(db.scalarText(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    const QString name = QStringLiteral("mervolin.db_2023-12-01_09.00.00.000.backup");
    db.close();
    TestFiles::write(QDir(docs).filePath(name), TestFiles::read(dbFile));
    db.open(dbFile, key);
    ASSERT_EQ(db.scalarText(QStringLiteral("PRAGMA journal_mode = WAL")), QStringLiteral("wal"));
    TestRows::setStock(db, QStringLiteral("ABC"), {QStringLiteral("sd_symbol_note"), QStringLiteral("after")});

    const DatabaseRestore::Result r = restore(name);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    db.open(dbFile, key);
    EXPECT_EQ(note(), QStringLiteral("before"));
    EXPECT_TRUE(DatabaseDamage::integrityProblems(db).isEmpty());
    // The data it replaced, taken from the log too.
    Db saved;
    saved.open(r.silentBackup, key);
    EXPECT_EQ(TestRows::stock(saved, QStringLiteral("ABC"), QStringLiteral("sd_symbol_note")), QStringLiteral("after"));
}

// A backup kept with its write-ahead log beside it (as the start keeps a file it refused) restores whole: the rows
// committed into the log are in the database put in place, and nothing of the log is left beside it.
TEST_F(DatabaseRestoreTest, ABackupKeptWithItsLogRestoresWithTheLogsRows)
{
    const QString name = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    const QString backup = QDir(docs).filePath(name);
    QByteArray file;
    QByteArray wal;
    {
        // As a crash leaves it: the change committed into the log only.
        Db pair;
        pair.open(backup, key);
        ASSERT_EQ(pair.scalarText(QStringLiteral("PRAGMA journal_mode = WAL")), QStringLiteral("wal"));
        pair.execScript(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        TestRows::setStock(pair, QStringLiteral("ABC"),
                           {QStringLiteral("sd_symbol_note"), QStringLiteral("in the log")});
        file = TestFiles::read(backup);
        wal = TestFiles::read(backup + QStringLiteral("-wal"));
    }
    ASSERT_FALSE(wal.isEmpty());
    TestFiles::write(backup, file);
    TestFiles::write(backup + QStringLiteral("-wal"), wal);
    QFile::remove(backup + QStringLiteral("-shm"));
    TestRows::setStock(db, QStringLiteral("ABC"), {QStringLiteral("sd_symbol_note"), QStringLiteral("after")});

    const DatabaseRestore::Result r = restore(name);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(appFiles(), QStringList{QStringLiteral("mervolin.db")});
    // The backup and its log stay as they were, for another restore.
    EXPECT_EQ(TestFiles::read(backup), file);
    EXPECT_EQ(TestFiles::read(backup + QStringLiteral("-wal")), wal);
    db.open(dbFile, key);
    EXPECT_EQ(note(), QStringLiteral("in the log"));
    EXPECT_TRUE(DatabaseDamage::integrityProblems(db).isEmpty());
}

TEST_F(DatabaseRestoreTest, ABackupThatFailsItsCheckIsRefusedAndNothingChanges)
{
    const QString good = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    const QByteArray goodBytes = TestFiles::read(QDir(docs).filePath(good));
    // Truncated, a plain SQLite file of another program, one under another key, one without our tables,
    // bytes that are no database at all, an empty file.
    TestFiles::write(QDir(docs).filePath(QStringLiteral("truncated.backup")), goodBytes.left(goodBytes.size() / 2));
    {
        Db foreign;
        foreign.open(QDir(docs).filePath(QStringLiteral("plain.backup")), QString(), Db::Create::IfMissing);
        foreign.exec(QStringLiteral("CREATE TABLE t (a)"));
        Db otherKey;
        otherKey.open(QDir(docs).filePath(QStringLiteral("otherkey.backup")), QStringLiteral("another-key-1234"),
                      Db::Create::IfMissing);
        Schema::createSharedTables(otherKey);
        Db noTables;
        noTables.open(QDir(docs).filePath(QStringLiteral("notables.backup")), key, Db::Create::IfMissing);
        noTables.exec(QStringLiteral("CREATE TABLE user_Parameters (parameterName, parameterSetting)"));
    }
    TestFiles::write(QDir(docs).filePath(QStringLiteral("noise.backup")), QByteArray(8192, '\x5a'));
    TestFiles::write(QDir(docs).filePath(QStringLiteral("empty.backup")), QByteArray());
    // A link to a good backup, a name reaching outside the folder, a directory, a missing file.
    QFile::link(QDir(docs).filePath(good), QDir(docs).filePath(QStringLiteral("link.backup")));
    QFile::copy(QDir(docs).filePath(good), dir.filePath(QStringLiteral("outside.backup")));
    QDir(docs).mkdir(QStringLiteral("folder.backup"));

    const QStringList docsBefore = QDir(docs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    const QByteArray dbBefore = TestFiles::read(dbFile);
    const char *refused[] = {"truncated.backup",
                             "plain.backup",
                             "otherkey.backup",
                             "notables.backup",
                             "noise.backup",
                             "empty.backup",
                             "link.backup",
                             "../outside.backup",
                             "folder.backup",
                             "missing.backup",
                             "",
                             "."};
    for (const char *name : refused) {
        const DatabaseRestore::Result r = restore(QString::fromLatin1(name));
        EXPECT_FALSE(r.ok()) << name;
        EXPECT_FALSE(r.error.isEmpty()) << name;
        EXPECT_TRUE(r.silentBackup.isEmpty()) << name;
        ASSERT_TRUE(db.isOpen()) << name;
        EXPECT_EQ(note(), QStringLiteral("before")) << name;
    }
    EXPECT_EQ(TestFiles::read(dbFile), dbBefore);
    EXPECT_EQ(appFiles(), QStringList{QStringLiteral("mervolin.db")});
    EXPECT_EQ(QDir(docs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), docsBefore);
    // The connection still writes.
    EXPECT_NO_THROW(TestRows::follow(db, QStringLiteral("XYZ")));
}

TEST_F(DatabaseRestoreTest, NothingIsReplacedWhenTheCurrentDataCannotBeSavedFirst)
{
    const QString good = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    TestRows::setStock(db, QStringLiteral("ABC"), {QStringLiteral("sd_symbol_note"), QStringLiteral("after")});
    // A writer holds the lock the silent backup needs.
    Db writer;
    writer.open(dbFile, key);
    writer.execScript(QStringLiteral("BEGIN IMMEDIATE"));
    sqlite3_busy_timeout(db.handle(), 0);
    const DatabaseRestore::Result r = restore(good);
    writer.execScript(QStringLiteral("ROLLBACK"));
    EXPECT_FALSE(r.ok());
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(note(), QStringLiteral("after"));
    EXPECT_EQ(appFiles(), QStringList{QStringLiteral("mervolin.db")});
}

TEST_F(DatabaseRestoreTest, ABackupWhoseClientListTheStartWouldRefuseIsRefusedWithTheReason)
{
    const QString eveKey = App::m_1_createClientKey(QStringLiteral("eve@example.com"));
    const QString zoeKey = App::m_1_createClientKey(QStringLiteral("zoe@example.com"));
    const QStringList eve = {"INSERT INTO user_Clients (email, key, selected) VALUES ('eve@example.com', '" + eveKey +
                                 "', 'False')",
                             Schema::tradeLogSql(eveKey), Schema::symbolDataSql(eveKey)};
    const struct {
        const char *what;
        QStringList statements; // run on a copy of a good backup
        QString reason;
    } cases[] = {
        // Export All would write eve's trades as carol's, in a file that no import takes.
        {"a client whose key is another e-mail's",
         QStringList(eve) << "UPDATE user_Clients SET email = 'carol@example.com' WHERE key = '" + eveKey + "'",
         "the client \"carol@example.com\" has the key \"" + eveKey + "\", which is not the key of its e-mail"},
        // The key ignores letter case and blanks: the second row's own key is eve's.
        {"two rows of one e-mail",
         QStringList(eve) << "INSERT INTO user_Clients (email, key, selected) VALUES (' Eve@Example.COM', '" + zoeKey +
                                 "', 'False')"
                          << Schema::tradeLogSql(zoeKey) << Schema::symbolDataSql(zoeKey),
         "the clients \"eve@example.com\" and \" Eve@Example.COM\" are one e-mail"},
        {"the selected client's key is not one the program makes",
         {"UPDATE user_Clients SET selected = 'False'",
          "INSERT INTO user_Clients (email, key, selected) VALUES ('eve@example.com', 'v5_bad''key', 'True')"},
         "v5_bad'key"},
        {"a client without its tables",
         {"INSERT INTO user_Clients (email, key, selected) VALUES ('eve@example.com', '" + eveKey + "', 'False')"},
         "eve@example.com"},
        {"no demo account", {"DELETE FROM user_Clients"}, "demo@mervolin.local"},
        {"no client selected", {"UPDATE user_Clients SET selected = 'False'"}, "no client is selected"},
        {"two clients selected", QStringList(eve) << "UPDATE user_Clients SET selected = 'True'",
         "2 clients are selected instead of one: \"demo@mervolin.local\", \"eve@example.com\""},
    };
    const QString good = backupNow(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)));
    TestRows::setStock(db, QStringLiteral("ABC"), {QStringLiteral("sd_symbol_note"), QStringLiteral("after")});
    const QByteArray dbBefore = TestFiles::read(dbFile);
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("crafted%1.backup").arg(++n);
        QFile::copy(QDir(docs).filePath(good), QDir(docs).filePath(name));
        {
            Db crafted;
            crafted.open(QDir(docs).filePath(name), key);
            for (const QString &sql : c.statements)
                crafted.exec(sql);
        }
        const QStringList docsBefore = docFiles();
        const DatabaseRestore::Result r = restore(name);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.contains(c.reason)) << r.error.toStdString();
        EXPECT_TRUE(r.silentBackup.isEmpty());
        ASSERT_TRUE(db.isOpen());
        EXPECT_EQ(note(), QStringLiteral("after"));
        EXPECT_EQ(TestFiles::read(dbFile), dbBefore);
        EXPECT_EQ(appFiles(), QStringList{QStringLiteral("mervolin.db")});
        EXPECT_EQ(docFiles(), docsBefore);
    }
    // The good backup still passes.
    EXPECT_TRUE(restore(good).ok());
}

// A database of the program without a key, for a test that changes the file's own bytes or its list of tables.
static void makePlainDatabase(const QString &path)
{
    Db plain;
    plain.open(path, QString(), Db::Create::IfMissing);
    Schema::createSharedTables(plain);
    const QString demoKey = App::m_1_createClientKey(App::demoAccountEmail());
    plain.exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'True')"),
               {App::demoAccountEmail(), demoKey});
    Schema::createClientTables(plain, demoKey);
    ASSERT_TRUE(DatabaseRestore::checkOpen(plain).isEmpty());
}

// SQLite's integrity check reads the header's count of free pages as a signed number and walks the free-page list
// only while it is above zero: a count past two thousand million passes it, and the first write that needs a new
// page then fails "database disk image is malformed". Such a file is refused by the check a restore and the start
// share.
TEST_F(DatabaseRestoreTest, AFileWhoseHeaderCountsMoreFreePagesThanItHoldsIsRefused)
{
    const QString path = dir.filePath(QStringLiteral("plain.db"));
    makePlainDatabase(path);
    QByteArray bytes = TestFiles::read(path);
    // Offset 32: the first page of the free-page list; 36: how many pages the list holds.
    const char header[] = {'\x00', '\x00', '\xff', '\xff', '\xff', '\xf6', '\x00', '\x00'};
    bytes.replace(32, 8, QByteArray(header, 8));
    TestFiles::write(path, bytes);

    Db damaged;
    damaged.open(path, QString(), Db::Create::Never);
    const QString refusal = DatabaseRestore::checkOpen(damaged);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("The backup file is damaged:"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("free pages"))) << refusal.toStdString();
    EXPECT_TRUE(DatabaseDamage::found(damaged).contains(QStringLiteral("Restore My Data")));
    // What the refusal spares the user: a write of a row longer than a page fails on this file.
    EXPECT_THROW(TestRows::follow(damaged, QStringLiteral("LONG"),
                                  {QStringLiteral("sd_symbol_note"), QString(20000, QLatin1Char('n'))}),
                 DbError);
}

// SQLite's integrity check reads every page but no row's record: a record whose header gives a value more bytes than
// the row holds passes it, and every read of the row's values and every update of the row then fails "database disk
// image is malformed". Such a file is refused by the check a restore and the start share, whichever value of the row
// the header gets wrong.
TEST_F(DatabaseRestoreTest, AFileWithARowWhoseRecordDoesNotReadIsRefused)
{
    const QString grid = GridColumnDefaults::MarketDataDividendHistoryTable;
    const QString handMade = QStringLiteral("hand_made");
    const struct {
        const char *what;
        QString table;
        int values; // the columns of the row's record, each a text of 4 bytes
        int wrong;  // the value whose size the header gets wrong
        int size;   // the size the header gives it instead
    } cases[] = {
        {"the second of two values 2 bytes longer", QStringLiteral("user_Parameters"), 2, 1, 6},
        {"the first of eight values 2 bytes longer", grid, 8, 0, 6},
        {"a middle value 2 bytes longer", grid, 8, 3, 6},
        {"the last value 2 bytes longer", grid, 8, 7, 6},
        {"the first value 1 byte shorter, the header's values filling less than the row", grid, 8, 0, 3},
        // Its last column names the rowid, which is kept outside the record.
        {"a middle value 2 bytes longer, beside a rowid column", handMade, 3, 1, 6},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("record%1.db").arg(++n));
        makePlainDatabase(path);
        QByteArray values;
        QStringList texts;
        {
            Db plain;
            plain.open(path, QString(), Db::Create::IfMissing);
            if (c.table == grid)
                plain.execScript(Schema::gridDividendHistoryColumnsSql());
            if (c.table == handMade)
                plain.execScript(QStringLiteral("CREATE TABLE hand_made (a TEXT, b TEXT, c TEXT, "
                                                "id INTEGER PRIMARY KEY)"));
            const QStringList columns = plain.columnNames(c.table).mid(0, c.values);
            ASSERT_EQ(columns.size(), c.values);
            for (int i = 0; i < c.values; ++i)
                texts << QStringLiteral("v%1_%2").arg(n).arg(i).leftJustified(4, QLatin1Char('x'), true);
            plain.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(DbNames::quoted(c.table), columns.join(QLatin1Char(',')),
                                QStringList(c.values, QStringLiteral("?")).join(QLatin1Char(','))),
                       texts);
        }
        // The record: its header's size, the type of each value (a text of 4 bytes: 21; the rowid's place: NULL),
        // the values.
        QByteArray record(1, char(1 + c.values + (c.table == handMade ? 1 : 0)));
        record += QByteArray(c.values, '\x15');
        if (c.table == handMade)
            record += '\0';
        record += texts.join(QString()).toUtf8();
        QByteArray bytes = TestFiles::read(path);
        const qsizetype at = bytes.indexOf(record);
        ASSERT_GE(at, 0);
        ASSERT_EQ(bytes.indexOf(record, at + 1), -1);
        bytes[at + 1 + c.wrong] = char(13 + 2 * c.size);
        TestFiles::write(path, bytes);

        Db damaged;
        damaged.open(path, QString(), Db::Create::Never);
        ASSERT_EQ(damaged.scalarText(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_TRUE(DatabaseDamage::integrityProblems(damaged).startsWith(
            QStringLiteral("A row of the table %1 cannot be read").arg(c.table)))
            << DatabaseDamage::integrityProblems(damaged).toStdString();
        const QString refusal = DatabaseRestore::checkOpen(damaged);
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("The backup file is damaged:"))) << refusal.toStdString();
        EXPECT_TRUE(DatabaseDamage::found(damaged).contains(QStringLiteral("Restore My Data")));
        // What the refusal spares the user: an update of the row's values fails on this file.
        EXPECT_THROW(damaged.exec(QStringLiteral("UPDATE %1 SET %2 = %2")
                                      .arg(DbNames::quoted(c.table), damaged.columnNames(c.table).first())),
                     DbError);
    }
}

// SQLite builds each table and index from its statement and finds it by the name of its entry in the file's list:
// an entry that disagrees with its statement passes the integrity check and every read, and breaks a later write.
// The list is taken only where every entry is one SQLite writes.
TEST_F(DatabaseRestoreTest, AFileWhoseListOfTablesDisagreesWithItsStatementsIsRefused)
{
    const QString positions = App::m_1_createClientKey(App::demoAccountEmail()) + QStringLiteral("_sd");
    const struct {
        const char *what;
        QString change; // of sqlite_master, on a plain copy
        QString named;  // in the refusal
    } cases[] = {
        {"an entry of a kind SQLite never writes",
         QStringLiteral("UPDATE sqlite_master SET type = 'symbo' WHERE name = '%1'").arg(positions),
         QStringLiteral("symbo")},
        {"a table listed under another name than its statement makes",
         QStringLiteral("UPDATE sqlite_master SET name = 'user_Settings' WHERE name = '%1'").arg(positions),
         QStringLiteral("user_Settings")},
        {"an index listed as of another table",
         QStringLiteral("UPDATE sqlite_master SET tbl_name = 'all_MarketData' WHERE name = "
                        "'common_DividendHistory_symbol'"),
         QStringLiteral("common_DividendHistory_symbol")},
        {"an index with a statement listed as a table",
         QStringLiteral("UPDATE sqlite_master SET type = 'table' WHERE name = 'common_DividendHistory_symbol'"),
         QStringLiteral("common_DividendHistory_symbol")},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("listed%1.db").arg(++n));
        makePlainDatabase(path);
        {
            Db plain;
            plain.open(path, QString(), Db::Create::Never);
            plain.execScript(QStringLiteral("PRAGMA writable_schema = ON"));
            plain.exec(c.change);
            ASSERT_EQ(plain.changes(), 1);
            const qint64 version = qint64(plain.scalarNumber(QStringLiteral("PRAGMA schema_version")));
            plain.execScript(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
            plain.execScript(QStringLiteral("PRAGMA writable_schema = OFF"));
        }
        Db changed;
        changed.open(path, QString(), Db::Create::Never);
        const QString refusal = DatabaseRestore::checkOpen(changed);
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("The backup cannot be restored:"))) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(c.named)) << refusal.toStdString();
        const QString found = DatabaseDamage::found(changed);
        EXPECT_TRUE(found.contains(QStringLiteral("Restore My Data"))) << found.toStdString();
    }
}
