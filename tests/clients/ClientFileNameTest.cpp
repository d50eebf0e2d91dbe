/*
 * Checks how client file names are built, recognised, shown and listed. A stamp made from a date
 * and time is joined to the e-mail by fileName, and the result must pass isClientFileName.
 * Recognition and shownName both depend on the fixed layout of the name's tail, so a change to the
 * stamp's format affects them as well.
 */
#include "clients/ClientFileName.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ClientFileName;

// Each part is padded with zeros, so 50 ms becomes 050 and the stamp keeps its 23 characters.
// Recognition, which counts from the end of the name, needs that fixed width.
TEST(ClientFileName, StampHasThreeDigitMilliseconds)
{
    const QDate d(2024, 1, 5);
    const std::pair<QTime, const char *> cases[] = {
        {QTime(13, 45, 10, 123), "2024-01-05_13.45.10.123"},
        {QTime(13, 45, 10, 0), "2024-01-05_13.45.10.000"},
        {QTime(9, 5, 3, 5), "2024-01-05_09.05.03.005"},
        {QTime(23, 59, 59, 50), "2024-01-05_23.59.59.050"},
    };
    for (const auto &[t, s] : cases)
        EXPECT_EQ(stamp(QDateTime(d, t)), QString::fromLatin1(s));
}

TEST(ClientFileName, NameIsTheEmailTheStampAndTheExtensionAndStaysInItsFolder)
{
    const QString s = QStringLiteral("2024-01-05_13.45.10.123");
    EXPECT_EQ(fileName(QStringLiteral("ann@example.com"), s),
              QStringLiteral("ann@example.com_2024-01-05_13.45.10.123.client"));
    EXPECT_EQ(fileName(QStringLiteral("o'brien x@y.z"), s),
              QStringLiteral("o'brien x@y.z_2024-01-05_13.45.10.123.client"));
    // Separators, colons and control characters cannot stand in the name.
    EXPECT_EQ(fileName(QStringLiteral("../../etc/passwd"), s),
              QStringLiteral(".._.._etc_passwd_2024-01-05_13.45.10.123.client"));
    EXPECT_EQ(fileName(QStringLiteral("a\\b:c\td"), s), QStringLiteral("a_b_c_d_2024-01-05_13.45.10.123.client"));
    // A very long e-mail is cut so the name fits the file system.
    const QString longName = fileName(QString(400, QChar(0xE9)), s);
    // The limit is in bytes, not characters: 400 letters of two UTF-8 bytes make 800. The tail
    // takes 31 bytes, which leaves at most 224 for the e-mail, and the cut must spare the tail or
    // the name would not be recognised.
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_TRUE(isClientFileName(longName));
    for (const QString &email : {QStringLiteral("ann_x-y.z@example.com"), QStringLiteral("a")})
        EXPECT_TRUE(isClientFileName(fileName(email, s))) << email.toStdString();
}

// The tail is an underscore, the 23-character stamp and the seven characters of the extension, 31
// in all. Its separators must stand in their places, while the extension may be in either letter
// case.
TEST(ClientFileName, RecognitionLooksAtTheLastThirtyOneCharactersAndTheExtension)
{
    const std::pair<const char *, bool> cases[] = {
        {"client7_2024-01-05_13.45.10.123.client", true},
        {"x_abcd-ef-gh_ij.kl.mn.opq.client", true}, // the digits are not tested
        {"_2024-01-05_13.45.10.123.client", true},  // an empty e-mail part
        {"a_2024-01-05_13.45.10.123.CLIENT", true},
        {"a_2024-01-05_13.45.10.123.Client", true},
        {"notes.client", false},
        {"a_2024-01-05_13.45.10.123.backup", false},
        {"a_2024-01-05_13.45.10.123.clients", false},
        {"a_2024-01-05-13.45.10.123.client", false},
        {"a_2024-01-05_13:45:10.123.client", false},
        {"mervolin.db_2024-01-05_13.45.10.123.backup", false},
    };
    for (const auto &[name, listed] : cases)
        EXPECT_EQ(isClientFileName(QString::fromLatin1(name)), listed) << name;
}

// Only the two dots between hours, minutes and seconds turn into colons. Dots in the e-mail and
// before the milliseconds stay, and the extension is shown in lower case.
TEST(ClientFileName, ShownNameWritesTheTimeWithColons)
{
    const std::pair<const char *, const char *> cases[] = {
        {"client7_2024-01-05_13.45.10.123.client", "client7_2024-01-05_13:45:10.123.client"},
        {"x_abcd-ef-gh_ij.kl.mn.opq.client", "x_abcd-ef-gh_ij:kl:mn.opq.client"},
        {"a.b_c_2024-01-05_13.45.10.123.CLIENT", "a.b_c_2024-01-05_13:45:10.123.client"},
    };
    for (const auto &[name, shown] : cases)
        EXPECT_EQ(shownName(QString::fromLatin1(name)), QString::fromLatin1(shown)) << name;
}

TEST(ClientFileName, TheListTakesRegularFilesThatPassTheTest)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    for (const char *name : {"ann@x.y_2024-01-05_13.45.10.123.client", "B_2024-01-05_13.45.10.123.CLIENT",
                             "notes.client", "mervolin.db_2024-01-05_13.45.10.123.backup"}) {
        QFile f(d.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder whose name passes the test, to show that the name alone is not enough to be listed.
    d.mkdir(QStringLiteral("dir_2024-01-05_13.45.10.123.client"));
    QStringList names;
    for (const DirectoryEntry &e : listed(dir.path()))
        names << e.name;
    // Sorted here so that the comparison does not depend on the order in which listed returns the
    // entries.
    names.sort();
    EXPECT_EQ(names, QStringList({"B_2024-01-05_13.45.10.123.CLIENT", "ann@x.y_2024-01-05_13.45.10.123.client"}));
}
