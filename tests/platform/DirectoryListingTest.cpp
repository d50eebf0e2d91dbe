/*
 * Runs the folder listing, staged writing and row building against real files and hand-made
 * entries. The listing tests fill a temporary folder with files, folders and symbolic links, then
 * compare what is found, refused or removed with what is on disk. The staged file test uses the
 * same listing to look into the folder before a file is published. The row test needs no disk: it
 * feeds two entries through a caption list and compares the text of the cells.
 */
#include "platform/DirectoryListing.h"
#include "app/StagedFile.h"
#include "platform/FileListRows.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

namespace
{

// A failed ASSERT here leaves only this helper, so the calling test carries on. The QFile closes
// on return, which puts the bytes on disk before the caller lists the folder.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Sorted, so the tests don't depend on the order of the listing. The order is by character code:
// "." comes before "B", and "B" before "a".
QStringList names(const QList<DirectoryEntry> &entries)
{
    QStringList out;
    for (const DirectoryEntry &e : entries)
        out << e.name;
    out.sort();
    return out;
}

} // namespace

TEST(DirectoryListing, ListsRegularFilesOnlyWithSizesAndDates)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    // File times can be coarser than the clock or lag slightly behind it, so without the two
    // seconds a new file could seem older than the test.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    writeFile(d.filePath("a_2024-01-05_13.45.10.123.client"), QByteArray(1234, 'x'));
    writeFile(d.filePath("B_2024-01-05_13.45.10.123.CLIENT"), "12345");
    writeFile(d.filePath("mervolin.db_2024-01-05_13.45.10.123.backup"), "");
    writeFile(d.filePath("noextension"), "1");
    writeFile(d.filePath(".hidden.client"), "1");
    // Neither a folder nor a link is a file of the folder, whatever its name.
    d.mkdir("dir_2024-01-05_13.45.10.123.client");
    // The relative target resolves from the link's own folder to a real file, so a check that
    // followed links would wrongly list it.
    ASSERT_EQ(::symlink("a_2024-01-05_13.45.10.123.client",
                        QFile::encodeName(d.filePath("link_2024-01-05_13.45.10.123.client")).constData()),
              0);
    ASSERT_EQ(::symlink("/etc/passwd", QFile::encodeName(d.filePath("outside.client")).constData()), 0);

    const QList<DirectoryEntry> all = DirectoryListing::regularFiles(dir.path());
    EXPECT_EQ(names(all),
              QStringList({".hidden.client", "B_2024-01-05_13.45.10.123.CLIENT", "a_2024-01-05_13.45.10.123.client",
                           "mervolin.db_2024-01-05_13.45.10.123.backup", "noextension"}));
    // The extension filter ignores case, so "client" also finds the ".CLIENT" file, while the
    // entry keeps the spelling on disk.
    const QList<DirectoryEntry> clients = DirectoryListing::regularFiles(dir.path(), QStringLiteral("client"));
    EXPECT_EQ(names(clients),
              QStringList({".hidden.client", "B_2024-01-05_13.45.10.123.CLIENT", "a_2024-01-05_13.45.10.123.client"}));
    for (const DirectoryEntry &e : all) {
        if (e.name == QLatin1String("a_2024-01-05_13.45.10.123.client")) {
            EXPECT_EQ(e.size, 1234);
            // The blocks the file system reports for it.
            struct stat st;
            ASSERT_EQ(::stat(QFile::encodeName(QDir(dir.path()).filePath(e.name)).constData(), &st), 0);
            // st_blocks counts units of 512 bytes whatever the block size of the file system: 8
            // blocks make 4096 bytes, even for a file of 1234.
            EXPECT_EQ(e.allocated, qint64(st.st_blocks) * 512);
            EXPECT_EQ(e.extension, QStringLiteral("client"));
        }
        if (e.name == QLatin1String("B_2024-01-05_13.45.10.123.CLIENT")) {
            EXPECT_EQ(e.extension, QStringLiteral("CLIENT"));
        }
        if (e.name == QLatin1String("noextension")) {
            EXPECT_EQ(e.extension, QString());
        }
        EXPECT_GE(e.modified, before);
        EXPECT_GE(e.added, before);
        EXPECT_LE(e.modified, QDateTime::currentDateTime());
        // Not every file system records a creation time, so an invalid one is accepted.
        if (e.created.isValid()) {
            EXPECT_GE(e.created, before);
        }
    }
    EXPECT_TRUE(DirectoryListing::regularFiles(d.filePath("missing")).isEmpty());
}

TEST(DirectoryListing, ActsOnlyOnRegularFilesDirectlyInsideTheFolder)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    d.mkdir("sub");
    writeFile(d.filePath("sub/inner.client"), "1");
    writeFile(d.filePath("x.CLIENT"), "1");
    ASSERT_EQ(::symlink("sub/inner.client", QFile::encodeName(d.filePath("link.client")).constData()), 0);

    for (const char *name : {"sub/inner.client", "../x.CLIENT", "sub", "link.client", ".", "..", "", "missing"}) {
        EXPECT_TRUE(DirectoryListing::regularFilePath(dir.path(), QString::fromLatin1(name)).isEmpty()) << name;
        // A fresh string on each pass, so a message from an earlier name can't satisfy the check.
        QString error;
        EXPECT_FALSE(DirectoryListing::removeRegularFile(dir.path(), QString::fromLatin1(name), &error)) << name;
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(QFile::exists(d.filePath("sub/inner.client")));
    // QFile::exists follows links, so this holds only while both the link and its target are
    // there.
    EXPECT_TRUE(QFile::exists(d.filePath("link.client")));
    // The capitalised name is usable as it stands.
    EXPECT_EQ(DirectoryListing::regularFilePath(dir.path(), "x.CLIENT"), d.filePath("x.CLIENT"));
    // Unlike the extension filter, the lookup of a name is exact about case.
    EXPECT_TRUE(DirectoryListing::regularFilePath(dir.path(), "x.client").isEmpty());
    QString error;
    EXPECT_TRUE(DirectoryListing::removeRegularFile(dir.path(), "x.CLIENT", &error));
    EXPECT_FALSE(QFile::exists(d.filePath("x.CLIENT")));
}

TEST(StagedFile, ShowsUnderItsNameOnlyWhenCompleteAndNeverReplaces)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    {
        StagedFile f;
        ASSERT_TRUE(f.open(dir.path()));
        f.write(QByteArray("hello"));
        EXPECT_TRUE(DirectoryListing::regularFiles(dir.path(), "txt").isEmpty());
        ASSERT_TRUE(f.publish("one.txt"));
        EXPECT_EQ(f.path(), d.filePath("one.txt"));
    }
    {
        StagedFile f;
        ASSERT_TRUE(f.open(dir.path()));
        f.write(QByteArray("other"));
        // The name is taken, so publishing fails and alreadyExists() tells why. The same object
        // can then publish under a free name.
        EXPECT_FALSE(f.publish("one.txt"));
        EXPECT_TRUE(f.alreadyExists());
        ASSERT_TRUE(f.publish("two.txt"));
    }
    {
        // Goes out of scope unpublished and must leave nothing behind.
        StagedFile abandoned;
        ASSERT_TRUE(abandoned.open(dir.path()));
        abandoned.write(QByteArray("half"));
    }
    // Hidden files are included so that a leftover staging file with a dot name would show up too.
    EXPECT_EQ(d.entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({"one.txt", "two.txt"}));
    QFile one(d.filePath("one.txt"));
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    EXPECT_EQ(one.readAll(), QByteArray("hello"));
}

TEST(FileListRows, CellsFollowTheCaptionsAndKeepTheRealName)
{
    // The dates run created, modified, added. All three differ, so a swapped column shows.
    DirectoryEntry a{QStringLiteral("a_2024-01-05_13.45.10.123.CLIENT"),
                     QStringLiteral("CLIENT"),
                     1234,
                     QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10)),
                     QDateTime(QDate(2024, 1, 6), QTime(9, 5, 3)),
                     QDateTime(QDate(2024, 1, 7), QTime(23, 0, 0)),
                     4096};
    // The allocated size is left out here, and the Size cell is expected to read "0".
    DirectoryEntry b{QStringLiteral("b.client"),
                     QStringLiteral("client"),
                     0,
                     QDateTime(),
                     QDateTime(QDate(2024, 2, 1), QTime(0, 0, 0)),
                     QDateTime(QDate(2024, 2, 1), QTime(0, 0, 1))};
    // Cells follow the order of the captions, rows count from 1, and an unknown caption such as
    // "Other" gives an empty cell. The function changes only the text under "Name".
    const QList<FileListRows::Row> rows =
        FileListRows::rows({a, b}, {"Date Added", "Name", "Row", "Size", "Date Created", "Date Modified", "Other"},
                           [](const QString &name) { return name.toUpper(); });
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].fileName, a.name);
    // Size is the space allocated, not the length.
    EXPECT_EQ(rows[0].cells, QStringList({"2024-01-07 23:00:00", "A_2024-01-05_13.45.10.123.CLIENT", "1", "4096",
                                          "2024-01-05 13:45:10", "2024-01-06 09:05:03", ""}));
    // No birth time kept: its cell stays empty.
    EXPECT_EQ(rows[1].cells, QStringList({"2024-02-01 00:00:01", "B.CLIENT", "2", "0", "", "2024-02-01 00:00:00", ""}));
}
