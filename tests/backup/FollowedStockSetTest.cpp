/*
 * These tests pin the file format of a followed stock set: records of five text values become
 * labelled text, that text becomes UTF-8, and its bytes become upper-case hex digits. In the text
 * the character 1F ends each keyword and each value, and 1D closes each group. The expected digits
 * are spelled out as constants, so encode is checked against fixed bytes and not only against
 * read. The later tests cover what read refuses, how file names are built and shown, which
 * directory entries are listed, and how control characters inside values survive the round trip.
 */
#include "backup/FollowedStockSet.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using FollowedStockSet::Record;

namespace
{

// One followed stock whose five values are empty: 106 characters and the group separator, 214 digits.
const QByteArray kEmptyRecordHex =
    "2073645F73796D626F6C5F7265736F757263653A1F1F2073645F73796D626F6C5F616E616C7973743A1F1F2073645F73796D626F6C5F"
    "73796D626F6C3A1F1F2073645F73796D626F6C5F74617267657450726963653A1F1F2073645F73796D626F6C5F6E6F74653A1F1F1D";

// Values with a quote, a letter outside ASCII (two bytes, C3A9) and a line break (0A) in the note.
const Record kFilled{QStringLiteral("Motley"), QStringLiteral("Ann O'Neil"), QStringLiteral("ABC"),
                     QStringLiteral("12.5"), QStringLiteral("Caf\u00e9\nline \"two\"")};
// The digits of kFilled without a count in front. The tests use them both as a record that follows
// countHex and, alone, as a complete file without a count. A change to kFilled needs the matching
// change here.
const QByteArray kFilledHex =
    "2073645F73796D626F6C5F7265736F757263653A1F4D6F746C65791F2073645F73796D626F6C5F616E616C7973743A1F416E6E204F27"
    "4E65696C1F2073645F73796D626F6C5F73796D626F6C3A1F4142431F2073645F73796D626F6C5F74617267657450726963653A1F3132"
    "2E351F2073645F73796D626F6C5F6E6F74653A1F436166C3A90A6C696E65202274776F221F1D";

// The text goes to UTF-8 before it goes to hex, so a letter outside ASCII takes more than two
// digits: é gives C3A9. toHex writes lower-case digits, hence the toUpper.
QByteArray hexOf(const QString &text)
{
    return text.toUtf8().toHex().toUpper();
}

// The record count a file starts with.
QByteArray countHex(int records)
{
    // For 0 records this is 17 characters: 13 for the keyword with its leading blank and colon,
    // one digit, two 1F and the closing 1D.
    return hexOf(QStringLiteral(" recordCount:\x1f%1\x1f\x1d").arg(records));
}

} // namespace

TEST(FollowedStockSetFile, WritesTheRecordsAsUpperCaseHexOfTheirUtf8Text)
{
    // The count of the records comes first, a group of its own.
    EXPECT_EQ(FollowedStockSet::encode({}), countHex(0));
    // A default Record still writes all five keywords, so an empty value differs from a missing
    // field.
    const QByteArray empty = FollowedStockSet::encode({Record{}});
    EXPECT_EQ(empty, countHex(1) + kEmptyRecordHex);
    EXPECT_EQ(kEmptyRecordHex.size(), 214);
    // The 17 characters of the count group for a one-digit count, then 106 for the empty record
    // and 1 for its group separator. Those 107 characters are the 214 digits above.
    EXPECT_EQ(FollowedStockSet::text({Record{}}).size(), 17 + 107);
    EXPECT_EQ(FollowedStockSet::encode({kFilled}), countHex(1) + kFilledHex);
    // The line break in the note appears only as the digits 0A, so the encoded file stays on one
    // line.
    EXPECT_FALSE(FollowedStockSet::encode({kFilled}).contains('\n'));
    // Records follow one another, each closed by its own group separator.
    EXPECT_EQ(FollowedStockSet::encode({kFilled, Record{}}), countHex(2) + kFilledHex + kEmptyRecordHex);
}

TEST(FollowedStockSetFile, ReadsBackWhatItWrites)
{
    // The symbol has a dot, the target price is empty, and the last note mixes CR LF, a tab and
    // both kinds of quote. None of these may be trimmed or normalised on the way.
    const QList<Record> records = {kFilled, Record{}, Record{"r", "a", "xyz.b", "", QStringLiteral("a\r\nb\tc'\"")}};
    const FollowedStockSet::Reading r = FollowedStockSet::read(FollowedStockSet::encode(records));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.records, records);
    // A set without records is valid because its count group says 0. A file without any bytes is
    // refused in the next test.
    EXPECT_TRUE(FollowedStockSet::read(FollowedStockSet::encode({})).ok());
    EXPECT_TRUE(FollowedStockSet::read(FollowedStockSet::encode({})).records.isEmpty());
    // A file written before the count reads as it did; lower-case digits and keywords without their leading
    // blank read too.
    EXPECT_EQ(FollowedStockSet::read(kFilledHex).records, QList<Record>{kFilled});
    // toLower touches only the hex digits here. The letters of the values are coded by those
    // digits, so they keep their case.
    EXPECT_EQ(FollowedStockSet::read(kFilledHex.toLower()).records, QList<Record>{kFilled});
    const QString bare =
        QStringLiteral("sd_symbol_resource:\x1fR\x1fsd_symbol_analyst:\x1f\x1fsd_symbol_symbol:\x1fS\x1f"
                       "sd_symbol_targetPrice:\x1f\x1fsd_symbol_note:\x1fN\x1f\x1d");
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(FollowedStockSet::read(hexOf(bare)).records, (QList<Record>{{"R", "", "S", "", "N"}}));
    // The literal is split after \x1f because a hex escape takes every hex digit that follows.
    // Written as \x1f1 it would be one escape and not a separator followed by the digit 1.
    EXPECT_EQ(FollowedStockSet::read(hexOf(QStringLiteral("recordCount:\x1f"
                                                          "1\x1f\x1d") +
                                           bare))
                  .records,
              (QList<Record>{{"R", "", "S", "", "N"}}));
}

TEST(FollowedStockSetFile, RefusesAnythingButAWholeSet)
{
    QString missingKeyword = FollowedStockSet::text({kFilled});
    // Only one letter is added to the keyword, so the number of fields stays right and the keyword
    // itself must be what gets checked.
    missingKeyword.replace(QStringLiteral(" sd_symbol_analyst:"), QStringLiteral(" sd_symbol_analysts:"));
    const QString swapped = QStringLiteral(" sd_symbol_analyst:\x1f"
                                           "A\x1f sd_symbol_resource:\x1fR\x1f sd_symbol_symbol:\x1fS\x1f"
                                           " sd_symbol_targetPrice:\x1f\x1f sd_symbol_note:\x1f\x1f\x1d");
    QString extraField = FollowedStockSet::text({kFilled});
    // The last character is the closing group separator, so the insert puts a sixth field inside
    // the record and not behind it.
    extraField.insert(extraField.size() - 1, QStringLiteral("more\x1f"));
    const QByteArray three = FollowedStockSet::encode({kFilled, Record{}, kFilled});
    // Since kFilledHex alone is an accepted file, the cases built from it fail for the one thing
    // changed in them. Cutting 2 digits removes one byte, the final 1D, while cutting 1 digit
    // leaves half a byte. FF never occurs in UTF-8.
    const std::pair<const char *, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"cut after its count", countHex(3)},
        {"cut after its first record", countHex(3) + kFilledHex},
        {"cut after its second record", countHex(3) + kFilledHex + kEmptyRecordHex},
        {"a record more than its count", three + kFilledHex},
        {"a count that is no number", hexOf(QStringLiteral(" recordCount:\x1f-1\x1f\x1d")) + kFilledHex},
        {"a count with a field more", hexOf(QStringLiteral(" recordCount:\x1f"
                                                           "1\x1fx\x1f\x1d")) +
                                          kFilledHex},
        {"not hex", "2073645F73796D626F6C5G"},
        {"a blank between digits", "2073 645F"},
        {"a line end after the digits", kFilledHex + "\n"},
        {"an odd number of digits", kFilledHex.left(kFilledHex.size() - 1)},
        {"truncated in its last record", kFilledHex.left(kFilledHex.size() - 40)},
        {"without the last group separator", kFilledHex.left(kFilledHex.size() - 2)},
        {"not UTF-8", "2073FF1D"},
        {"a keyword missing", hexOf(missingKeyword)},
        {"keywords in another order", hexOf(swapped)},
        {"a sixth field", hexOf(extraField)},
        {"an empty record between two", kFilledHex + "1D" + kFilledHex},
        {"plain text", "Hello, this is a note"},
    };
    for (const auto &[what, bytes] : cases) {
        const FollowedStockSet::Reading r = FollowedStockSet::read(bytes);
        EXPECT_FALSE(r.ok()) << what;
        // Whole records ahead of the fault are not handed out either: the file cut after its
        // second record holds two good ones of three, and the result must still be empty.
        EXPECT_TRUE(r.records.isEmpty()) << what;
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("This is not a followed stock set file"))) << what;
    }
    // A file of words is refused for its first character, not for its length.
    EXPECT_TRUE(FollowedStockSet::read("hello").error.contains(QLatin1String("character 1 is not a hexadecimal digit")))
        << FollowedStockSet::read("hello").error.toStdString();
}

TEST(FollowedStockSetFile, NamesAndTheirShownForm)
{
    EXPECT_EQ(FollowedStockSet::fileName(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123))),
              QStringLiteral("FollowedStocks_2024-01-05_13.45.10.123.followedStocks"));
    // Milliseconds keep their zeros: 50 ms is .050, never .005 or .05.
    EXPECT_EQ(FollowedStockSet::fileName(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3, 50))),
              QStringLiteral("FollowedStocks_2024-03-07_09.05.03.050.followedStocks"));

    // Only the two dots within the time become colons; the dot before the milliseconds stays, and
    // so do dots in the prefix, as in my_set.v2. The stamp is matched by the places of its
    // punctuation, which is why letters pass for digits. The suffix matches in either letter case
    // and is shown in its usual form, and the prefix may be empty.
    const std::pair<const char *, const char *> listed[] = {
        {"P_2024-01-05_13.45.10.123.followedStocks", "P_2024-01-05_13:45:10.123.followedStocks"},
        {"P_2024-01-05_13.45.10.123.FOLLOWEDSTOCKS", "P_2024-01-05_13:45:10.123.followedStocks"},
        {"P_abcd-ef-gh_ij.kl.mn.opq.followedStocks", "P_abcd-ef-gh_ij:kl:mn.opq.followedStocks"},
        {"my_set.v2_2024-01-05_13.45.10.123.followedStocks", "my_set.v2_2024-01-05_13:45:10.123.followedStocks"},
        {"_2024-01-05_13.45.10.123.followedStocks", "_2024-01-05_13:45:10.123.followedStocks"},
    };
    for (const auto &[name, shown] : listed) {
        EXPECT_TRUE(FollowedStockSet::isListedName(QString::fromLatin1(name))) << name;
        EXPECT_EQ(FollowedStockSet::shownName(QString::fromLatin1(name)), QString::fromLatin1(shown));
    }
    // The stamp needs three characters of milliseconds and an underscore before it, and the suffix
    // must follow it directly and end the name.
    const char *notListed[] = {
        "P_2024-01-05_13.45.10.12.followedStocks",
        "P_2024-01-05_13.45.10.1234.followedStocks",
        "P_2024-01-05_13.45.10.123 copy.followedStocks",
        "P_2024-01-05_13.45.10.123.followedStocks.txt",
        "P_2024-01-05_13.45.10.123.backup",
        "2024-01-05_13.45.10.123.followedStocks",
        "followedStocks",
    };
    for (const char *name : notListed)
        EXPECT_FALSE(FollowedStockSet::isListedName(QString::fromLatin1(name))) << name;
}

TEST(FollowedStockSetFile, ListsOnlyRegularFilesWithAStampTail)
{
    QTemporaryDir dir;
    const auto touch = [&](const QString &name, const QByteArray &bytes) {
        TestFiles::write(dir.filePath(name), bytes);
    };
    touch(QStringLiteral("FollowedStocks_2024-01-05_13.45.10.123.followedStocks"), kFilledHex);
    touch(QStringLiteral("FollowedStocks_2024-01-05_13.45.10.12.followedStocks"), "");
    touch(QStringLiteral("mervolin.db_2024-01-05_13.45.10.123.backup"), "x");
    // The directory and the link both have names that fit the pattern, so only their kind can keep
    // them out of the list.
    QDir(dir.path()).mkdir(QStringLiteral("FollowedStocks_2024-01-06_13.45.10.123.followedStocks"));
    QFile::link(dir.filePath(QStringLiteral("FollowedStocks_2024-01-05_13.45.10.123.followedStocks")),
                dir.filePath(QStringLiteral("FollowedStocks_2024-01-07_13.45.10.123.followedStocks")));
    const QList<DirectoryEntry> files = FollowedStockSet::listed(dir.path());
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].name, QStringLiteral("FollowedStocks_2024-01-05_13.45.10.123.followedStocks"));
    EXPECT_EQ(files[0].size, kFilledHex.size());
}

// Every control character, the two separators among them, reads back in every field; so does the mark
// that carries the separators, and a file of an earlier version holding no mark reads as before.
TEST(FollowedStockSetFile, EveryControlCharacterInEveryFieldReadsBack)
{
    QList<Record> records;
    for (int field = 0; field < 5; ++field) {
        for (int code = 0; code < 32; ++code) {
            QString values[5] = {QStringLiteral("r"), QStringLiteral("a"), QStringLiteral("S"), QStringLiteral("1"),
                                 QStringLiteral("n")};
            // The control character stands once in the middle and once at the end of the value,
            // where it directly meets the separator that ends the field. Five fields with 32 codes
            // each give 160 records.
            values[field] = QStringLiteral("x") + QChar(code) + QStringLiteral("y") + QChar(code);
            records << Record{values[0], values[1], values[2], values[3], values[4]};
        }
    }
    records << Record{QStringLiteral("\uFDD0"), QStringLiteral("\uFDD0U"), QStringLiteral("\uFDD0\x1f"),
                      QStringLiteral("\uFDD0G\uFDD00"), QStringLiteral("a\uFDD0")};
    const FollowedStockSet::Reading r = FollowedStockSet::read(FollowedStockSet::encode(records));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(r.records.size(), records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        EXPECT_EQ(r.records[i], records[i]) << "record " << i;
    // Values without a separator are written exactly as before, after the count.
    EXPECT_EQ(FollowedStockSet::encode({kFilled}), countHex(1) + kFilledHex);
}
