/*
 * Checks the reader of MetaStock price text from the bottom up: how bytes are split into lines,
 * how one line becomes a Line with a form, how a date is rewritten, and last how readFile joins
 * these steps for a whole file. The small cases pass literals, the whole-file cases mostly load
 * fixture bytes, so editing a fixture changes what those tests must expect. The tests share no
 * state and may run in any order.
 */
#include "marketdata/MetaStockReader.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace MetaStockReader;
using Form = Line::Form;

namespace
{

// Opens without QIODevice::Text, so the CR and LF bytes that the line-ending cases depend on
// arrive unchanged. A file that cannot be opened fails the test but does not stop it; the caller
// goes on with an empty array.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(MERVOLIN_FIXTURES "/marketdata/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QStringList symbols(const File &file)
{
    QStringList s;
    for (const Line &l : file.lines)
        s << l.symbol;
    return s;
}

} // namespace

TEST(MetaStockReader, LinesEndInLfCrlfOrCr)
{
    // CRLF is one line end, but LF followed by CR is two, hence the empty line in the middle of
    // "a\n\rb". An end closes a line and does not open another: "a\nb\n" gives two lines, "\n" one
    // empty line, and empty input none.
    struct Case {
        QByteArray bytes;
        QList<QByteArray> lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"", {}},
        {"\n", {""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitLines(c.bytes), c.lines) << c.bytes.toStdString();
}

TEST(MetaStockReader, EightAndSevenFieldLinesAreReadAsTheyStand)
{
    const Line eight = readLine("McDonald's Corp,MCD,20240105,293.10,295.03,292.50,294.13,2890000");
    EXPECT_EQ(eight.form, Form::EightFields);
    EXPECT_EQ(eight.companyName, "McDonald's Corp");
    EXPECT_EQ(eight.symbol, "MCD");
    EXPECT_EQ(eight.date, "2024-01-05");
    EXPECT_EQ(eight.close, "294.13");

    const Line seven = readLine("AAPL,20240108,182.09,185.60,181.50,185.56,59144500");
    EXPECT_EQ(seven.form, Form::SevenFields);
    EXPECT_EQ(seven.symbol, "AAPL");
    EXPECT_EQ(seven.date, "2024-01-08") << "every path stores a date as YYYY-MM-DD";
    EXPECT_EQ(seven.fileDate, "20240108");
    EXPECT_EQ(readLine("AAPL,2024-01-08,1,1,1,185.56,5").date, "2024-01-08");
    EXPECT_EQ(seven.close, "185.56");
    EXPECT_TRUE(seven.companyName.isEmpty());

    // No trimming, quotes kept, nothing checked.
    const Line raw = readLine("\"Q Co\", QQ ,x,1,2,3, 1.5 ,9");
    EXPECT_EQ(raw.companyName, "\"Q Co\"");
    EXPECT_EQ(raw.symbol, " QQ ");
    EXPECT_EQ(raw.close, " 1.5 ");
}

TEST(MetaStockReader, EightFieldDatesAreCutWhateverTheyHold)
{
    // The cut goes by position: four characters, two, two, joined by dashes. "2024-01-05" falls
    // into "2024", "-0" and "1-", which gives "2024--0-1-". Short text keeps both dashes, and what
    // follows the eighth character is dropped.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {{"20240105", "2024-01-05"},
                 {"2024-01-05", "2024--0-1-"},
                 {"2024", "2024--"},
                 {"", "--"},
                 {"202401051200", "2024-01-05"}};
    for (const auto &c : cases)
        EXPECT_EQ(rewriteDate(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(MetaStockReader, LinesOfOtherWidthsAreSkipped)
{
    // Fields are counted by commas alone, so "Comma, Inc" makes its line nine fields wide. Six and
    // nine are the nearest widths to the accepted seven and eight.
    const char *lines[] = {
        "", "no commas", "a,b", "Comma, Inc,CMA,20240105,1,2,3,4,5", "a,b,c,d,e,f", "a,b,c,d,e,f,g,h,i"};
    for (const char *l : lines)
        EXPECT_EQ(readLine(l).form, Form::Skipped) << l;
}

TEST(MetaStockReader, FixtureFilesGiveTheirStoredLines)
{
    const File eight = readFile(fixture("metastock_8col.txt"));
    EXPECT_FALSE(eight.intraday);
    EXPECT_EQ(symbols(eight), (QStringList{"AAPL", "MCD", "QQ"})) << "the company name with a comma is skipped";
    EXPECT_EQ(eight.lines[1].companyName, "McDonald's Corp");

    const File seven = readFile(fixture("metastock_7col.txt"));
    EXPECT_EQ(symbols(seven), (QStringList{"AAPL", "O'NEIL", "MSFT"}));

    // A 7-field header is read like any line; blank and short lines are skipped; CRLF leaves no "\r".
    const File mixed = readFile(fixture("metastock_mixed_crlf.txt"));
    EXPECT_EQ(symbols(mixed), (QStringList{"Symbol", "IBM", "TSLA"}));
    EXPECT_EQ(mixed.lines[1].close, "160.86");
    EXPECT_EQ(mixed.lines[2].date, "2024-01-05");

    const File cr = readFile(fixture("metastock_cr.txt"));
    EXPECT_EQ(symbols(cr), (QStringList{"OLDM", "CRO"}));
}

TEST(MetaStockReader, ThreeDayMarksMakeAnIntradayFile)
{
    const File intraday = readFile(fixture("metastock_intraday.txt"));
    EXPECT_TRUE(intraday.intraday);
    // An intraday file hands back no lines, so only the flag tells it from an empty one.
    EXPECT_TRUE(intraday.lines.isEmpty());

    const File two = readFile(fixture("metastock_two_d.txt"));
    EXPECT_FALSE(two.intraday);
    EXPECT_EQ(symbols(two), (QStringList{"ABC", "XYZ"}));

    const struct {
        const char *line;
        // The second field must be exactly D or d: "A,,D" has it third, and "A, D,1" has a blank
        // before it.
        bool mark;
    } marks[] = {{"A,D", true}, {"A,d,1", true}, {"A,DD,1", false}, {"A, D,1", false}, {"D", false}, {"A,,D", false}};
    for (const auto &m : marks)
        EXPECT_EQ(isIntradayMark(m.line), m.mark) << m.line;
}

TEST(MetaStockReader, UndecodableBytesAreReadWithoutHarm)
{
    static const char raw[] = "Caf\xe9 \xff\xfe,S\xc3,20240105,1,2,3,4,5\n\x00\x01,\x80,\r\n";
    // The size is passed because the bytes hold a NUL; a plain C string would end there. The
    // second line has three fields and is skipped, which leaves one.
    const QByteArray bytes(raw, sizeof raw - 1);
    const File file = readFile(bytes);
    ASSERT_EQ(file.lines.size(), 1);
    EXPECT_EQ(file.lines[0].date, "2024-01-05");
    EXPECT_EQ(file.lines[0].close, "4");
}
