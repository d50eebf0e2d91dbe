/*
 * Checks the two halves of the backup list: shownName turns a file name into the text for the
 * user, and listed reads a folder for the files to offer. The listing is run on a real temporary
 * folder that mixes backups with entries that only resemble them.
 */
#include "backup/BackupFileList.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(BackupFileList, ShownNamesWriteTheTimeOfDayWithColons)
{
    // Only the dots between hours, minutes and seconds become colons. The dot before the fraction
    // stays and the fraction keeps its digits, so 025 does not shrink to 25. The extension comes
    // out in lower case. A name without a stamp goes through the same pattern with empty parts,
    // which gives notes.backup__::..backup.
    const std::pair<const char *, const char *> cases[] = {
        {"mervolin.db_2024-01-05_13.45.10.123.backup", "mervolin.db_2024-01-05_13:45:10.123.backup"},
        {"mervolin.db_2024-01-05_13.45.10.025.backup", "mervolin.db_2024-01-05_13:45:10.025.backup"},
        {"mervolin.db_2024-01-05_13.45.10.123456789.backup", "mervolin.db_2024-01-05_13:45:10.123456789.backup"},
        {"mervolin.db_2024-01-05_13.45.10.0.backup", "mervolin.db_2024-01-05_13:45:10.0.backup"},
        {"mervolin.db_2024-01-05_13.45.10.025 copy.backup", "mervolin.db_2024-01-05_13:45:10.025 copy.backup"},
        {"mervolin.db_2024-01-05_13.45.10.123.BACKUP", "mervolin.db_2024-01-05_13:45:10.123.backup"},
        // The copies a restore keeps of the data it replaced.
        {"mervolin.db_2024-01-05_13.45.10.123-before-restore.backup",
         "mervolin.db_2024-01-05_13:45:10.123-before-restore.backup"},
        {"mervolin.db_2024-01-05_13.45.10.123-before-restore-damaged.backup",
         "mervolin.db_2024-01-05_13:45:10.123-before-restore-damaged.backup"},
        {"notes.backup", "notes.backup__::..backup"},
    };
    for (const auto &[name, shown] : cases)
        EXPECT_EQ(BackupFileList::shownName(QString::fromLatin1(name)), QString::fromLatin1(shown)) << name;
}

TEST(BackupFileList, ListsTheRegularBackupFilesWithTheirSizes)
{
    QTemporaryDir dir;
    const auto touch = [&](const QString &name, int bytes) {
        TestFiles::write(dir.filePath(name), QByteArray(bytes, 'x'));
    };
    touch(QStringLiteral("mervolin.db_2024-01-05_13.45.10.123.backup"), 4096);
    touch(QStringLiteral("mervolin.db_2024-01-06_08.00.00.000.BACKUP"), 10);
    touch(QStringLiteral("a@b.c_2024-01-05_13.45.10.123.client"), 5);
    touch(QStringLiteral("archive.backup.zip"), 5);
    // The directory and the link below have well-formed backup names, so only their kind can keep
    // them out of the list.
    QDir(dir.path()).mkdir(QStringLiteral("mervolin.db_2024-01-07_13.45.10.123.backup"));
    QFile::link(dir.filePath(QStringLiteral("mervolin.db_2024-01-05_13.45.10.123.backup")),
                dir.filePath(QStringLiteral("mervolin.db_2024-01-08_13.45.10.123.backup")));

    // Keyed by name, the comparison does not depend on the order in which the folder is read.
    QMap<QString, qint64> sizes;
    for (const DirectoryEntry &e : BackupFileList::listed(dir.path())) {
        sizes.insert(e.name, e.size);
        EXPECT_TRUE(e.modified.isValid());
        EXPECT_TRUE(e.added.isValid());
        EXPECT_LE(qAbs(e.modified.secsTo(QDateTime::currentDateTime())), 60);
    }
    // The names are those on disk, with dots in the time and BACKUP in capitals, not the shown
    // form.
    EXPECT_EQ(sizes, (QMap<QString, qint64>{{QStringLiteral("mervolin.db_2024-01-05_13.45.10.123.backup"), 4096},
                                            {QStringLiteral("mervolin.db_2024-01-06_08.00.00.000.BACKUP"), 10}}));
}
