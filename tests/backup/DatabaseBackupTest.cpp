#include "backup/DatabaseBackup.h"

#include "BackupFolders.h"
#include "app/App.h"
#include "app/Schema.h"
#include "backup/DatabaseRestore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

namespace
{

class DatabaseBackupTest : public BackupFolders
{
protected:
    void SetUp() override
    {
        BackupFolders::SetUp();
        db.exec(QStringLiteral("INSERT INTO user_Parameters VALUES ('a', '1')"));
    }
};

} // namespace

TEST(DatabaseBackupName, StampWithThreeDigitMilliseconds)
{
    const std::pair<QTime, const char *> cases[] = {
        {QTime(13, 45, 10, 123), "mervolin.db_2024-01-05_13.45.10.123.backup"},
        {QTime(9, 5, 3, 0), "mervolin.db_2024-01-05_09.05.03.000.backup"},
        {QTime(9, 5, 3, 25), "mervolin.db_2024-01-05_09.05.03.025.backup"},
        {QTime(9, 5, 3, 250), "mervolin.db_2024-01-05_09.05.03.250.backup"},
    };
    for (const auto &[t, name] : cases)
        EXPECT_EQ(DatabaseBackup::fileName(QDateTime(QDate(2024, 1, 5), t)), QString::fromLatin1(name));
}

// Every table's rows, in one text, to compare two files that hold the same data in other bytes.
QString contents(const Db &db)
{
    QString all;
    QStringList tables;
    Stmt list = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (list.step())
        tables << list.text(0);
    for (const QString &table : tables) {
        all += table + QLatin1Char('\n');
        Stmt rows = db.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(DbNames::quoted(table)));
        while (rows.step())
            for (int c = 0; c < rows.columnCount(); ++c)
                all += rows.text(c) + (c + 1 < rows.columnCount() ? QLatin1Char('|') : QLatin1Char('\n'));
    }
    return all;
}

TEST_F(DatabaseBackupTest, TheBackupHoldsTheDatabaseOpensWithTheKeyAndNeedsNoLogBesideIt)
{
    const struct {
        const char *mode;
    } modes[] = {{"delete"}, {"wal"}};
    int n = 0;
    for (const auto &m : modes) {
        SCOPED_TRACE(m.mode);
        ASSERT_EQ(db.scalarText(QStringLiteral("PRAGMA journal_mode = ") + QLatin1String(m.mode)),
                  QLatin1String(m.mode));
        // A row that waits in the log (another connection stays open, so none folds it in).
        Db other;
        other.open(dbFile, key);
        other.exec(QStringLiteral("INSERT INTO user_Parameters VALUES (?, '2')"), {QStringLiteral("b%1").arg(n)});
        const QDateTime when(QDate(2024, 1, 5), QTime(13, 45, 10, 7 + n++));
        const DatabaseBackup::Result r = DatabaseBackup::write(db, dbFile, key, docs, when);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.path, QDir(docs).filePath(DatabaseBackup::fileName(when)));
        // One file, and nothing else left in the folder.
        EXPECT_EQ(docFiles().size(), n);
        const QString copied = r.path;
        ASSERT_GT(QFileInfo(copied).size(), 0);
        EXPECT_TRUE(DatabaseRestore::check(copied, key).isEmpty()) << DatabaseRestore::check(copied, key).toStdString();
        Db copy;
        copy.open(copied, key);
        EXPECT_EQ(copy.scalarText(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
        EXPECT_EQ(contents(copy), contents(db));
        copy.close();
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(copied + QLatin1String(suffix))) << suffix;
    }
    db.scalarText(QStringLiteral("PRAGMA journal_mode = DELETE"));
}

TEST_F(DatabaseBackupTest, AnExistingNameIsNeverReplaced)
{
    const QDateTime when(QDate(2024, 1, 5), QTime(13, 45, 10, 999));
    QFile other(QDir(docs).filePath(DatabaseBackup::fileName(when)));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("someone else's");
    other.close();
    const DatabaseBackup::Result r = DatabaseBackup::write(db, dbFile, key, docs, when);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(QFileInfo(r.path).fileName(), QStringLiteral("mervolin.db_2024-01-05_13.45.11.000.backup"));
    EXPECT_EQ(TestFiles::read(other.fileName()), QByteArray("someone else's"));
}

// A job writes while the backup copies: its write is neither held nor refused, and the copy holds every row
// committed before the backup began and none after.
TEST_F(DatabaseBackupTest, AJobWritesWhileTheBackupCopiesAndTheCopyHoldsWhatWasCommittedBeforeIt)
{
    ASSERT_EQ(db.scalarText(QStringLiteral("PRAGMA journal_mode = WAL")), QStringLiteral("wal"));
    Db job;
    job.open(dbFile, key);
    // No patience at all: a write that had to wait for the backup fails at once.
    sqlite3_busy_timeout(job.handle(), 0);
    job.exec(QStringLiteral("INSERT INTO user_Parameters VALUES ('b', '2')"));
    bool written = false;
    const DatabaseBackup::Result r = DatabaseBackup::write(db, dbFile, key, docs, QDateTime::currentDateTime(), [&] {
        Transaction store(job);
        job.exec(QStringLiteral("INSERT INTO user_Parameters VALUES ('c', '3')"));
        store.commit();
        written = true;
    });
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(written);
    Db copy;
    copy.open(r.path, key);
    const QString names = QStringLiteral("SELECT group_concat(parameterName) FROM (SELECT parameterName FROM "
                                         "user_Parameters ORDER BY 1)");
    EXPECT_EQ(copy.scalarText(names), QStringLiteral("a,b"));
    EXPECT_EQ(db.scalarText(names), QStringLiteral("a,b,c"));
}

TEST_F(DatabaseBackupTest, AFailedBackupIsReportedAndLeavesNothing)
{
    // A folder that cannot be made (a file stands in its path), a database file that does not exist, and a
    // database that cannot be read (a writer of the rollback journal holds it whole).
    TestFiles::write(dir.filePath(QStringLiteral("blocker")), "x");
    EXPECT_FALSE(DatabaseBackup::write(db, dbFile, key, dir.filePath(QStringLiteral("blocker/sub"))).ok());
    EXPECT_FALSE(DatabaseBackup::write(db, dir.filePath(QStringLiteral("gone.db")), key, docs).ok());
    Db writer;
    writer.open(dbFile, key);
    sqlite3_busy_timeout(db.handle(), 0);
    writer.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    const DatabaseBackup::Result busy = DatabaseBackup::write(db, dbFile, key, docs);
    writer.execScript(QStringLiteral("ROLLBACK"));
    EXPECT_FALSE(busy.ok());
    EXPECT_FALSE(busy.error.isEmpty());
    EXPECT_TRUE(docFiles().isEmpty());
    // The connection is usable afterwards.
    EXPECT_NO_THROW(db.exec(QStringLiteral("INSERT INTO user_Parameters VALUES ('d', '4')")));
}
