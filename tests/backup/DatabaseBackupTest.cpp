#include "backup/DatabaseBackup.h"

#include "BackupFolders.h"
#include "app/App.h"
#include "app/Schema.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <semaphore>
#include <thread>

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

TEST_F(DatabaseBackupTest, TheBackupIsTheDatabaseByteForByteAndOpensWithTheKey)
{
    const QDateTime when(QDate(2024, 1, 5), QTime(13, 45, 10, 7));
    const DatabaseBackup::Result r = DatabaseBackup::write(db, dbFile, key, docs, when);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.path, QDir(docs).filePath(QStringLiteral("mervolin.db_2024-01-05_13.45.10.007.backup")));
    EXPECT_EQ(TestFiles::read(r.path), TestFiles::read(dbFile));
    EXPECT_EQ(docFiles(), QStringList({QStringLiteral("mervolin.db_2024-01-05_13.45.10.007.backup")}));
    Db copy;
    copy.open(r.path, key);
    EXPECT_EQ(copy.scalarText(QStringLiteral("SELECT parameterSetting FROM user_Parameters WHERE parameterName = 'a'")),
              QStringLiteral("1"));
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

TEST_F(DatabaseBackupTest, AWriterWaitsForTheBackupWhichHoldsTheDataBeforeItsWrite)
{
    // A second connection, as a job has, whose busy handler tells when it starts waiting.
    Db writer;
    writer.open(dbFile, key);
    std::binary_semaphore waiting(0);
    std::atomic<bool> signalled = false;
    std::pair<std::binary_semaphore *, std::atomic<bool> *> handlerArg{&waiting, &signalled};
    sqlite3_busy_handler(
        writer.handle(),
        [](void *arg, int) -> int {
            auto *pair = static_cast<std::pair<std::binary_semaphore *, std::atomic<bool> *> *>(arg);
            if (!pair->second->exchange(true))
                pair->first->release();
            sqlite3_sleep(5);
            return 1;
        },
        &handlerArg);
    std::atomic<bool> written = false;
    std::thread thread;

    const DatabaseBackup::Result r = DatabaseBackup::write(db, dbFile, key, docs, QDateTime::currentDateTime(), [&] {
        // A writer with no patience is refused outright while the backup holds the lock.
        Db impatient;
        impatient.open(dbFile, key);
        sqlite3_busy_timeout(impatient.handle(), 0);
        EXPECT_THROW(impatient.exec(QStringLiteral("INSERT INTO user_Parameters VALUES ('b', '2')")), DbError);
        thread = std::thread([&] {
            writer.exec(QStringLiteral("INSERT INTO user_Parameters VALUES ('c', '3')"));
            written = true;
        });
        waiting.acquire();
        EXPECT_FALSE(written.load());
    });
    thread.join();
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(written.load());
    Db copy;
    copy.open(r.path, key);
    EXPECT_EQ(copy.scalarNumber(QStringLiteral("SELECT count(*) FROM user_Parameters")), 1);
    EXPECT_EQ(db.scalarNumber(QStringLiteral("SELECT count(*) FROM user_Parameters")), 2);
}

TEST_F(DatabaseBackupTest, AFailedBackupIsReportedAndLeavesNothing)
{
    // A folder that cannot be made (a file stands in its path), a database file that does not exist, and a
    // lock that cannot be had.
    TestFiles::write(dir.filePath(QStringLiteral("blocker")), "x");
    EXPECT_FALSE(DatabaseBackup::write(db, dbFile, key, dir.filePath(QStringLiteral("blocker/sub"))).ok());
    EXPECT_FALSE(DatabaseBackup::write(db, dir.filePath(QStringLiteral("gone.db")), key, docs).ok());
    Db writer;
    writer.open(dbFile, key);
    sqlite3_busy_timeout(db.handle(), 0);
    writer.execScript(QStringLiteral("BEGIN IMMEDIATE"));
    const DatabaseBackup::Result busy = DatabaseBackup::write(db, dbFile, key, docs);
    writer.execScript(QStringLiteral("ROLLBACK"));
    EXPECT_FALSE(busy.ok());
    EXPECT_FALSE(busy.error.isEmpty());
    EXPECT_TRUE(docFiles().isEmpty());
    // The connection is usable afterwards.
    EXPECT_NO_THROW(db.exec(QStringLiteral("INSERT INTO user_Parameters VALUES ('d', '4')")));
}
