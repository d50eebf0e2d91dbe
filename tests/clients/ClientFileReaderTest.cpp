/*
 * Checks that the client file reader takes back what the writer lays out and refuses files that
 * differ from it. Parts holds the pieces of a good file for ann; a test changes one or more of
 * them, joins them with text() and passes the result to parse, or encodes it first and passes it
 * to read. The outcome is either a client with its position and trade rows or a refusal text.
 * Several tests depend on the order of the pieces, because refusals name a record, statement or
 * line by its number.
 */
#include "clients/ClientFileReader.h"

#include "app/App.h"
#include "app/Schema.h"
#include "clients/ClientExportText.h"
#include "clients/ClientFileCodec.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using ClientExportText::insertStatement;
using ClientExportText::record;

namespace
{

const QString kEmail = QStringLiteral("ann@example.com");

// Values are matched to Schema::tradeLogColumns() by position, so the list must have one entry per
// column. The indexes 2, 33 and 35 are places in that list and must move with it if columns are
// added or reordered.
QStringList tradeValues(const QString &ref, const QString &note)
{
    QStringList v(Schema::tradeLogColumns().size(), QString());
    v[2] = QStringLiteral("AAPL");
    v[33] = note;
    v[35] = ref;
    return v;
}

// Every column after the symbol holds 1.5, so the insert statement ends in '1.5'); and the
// tampering cases below can find the last value by that text.
QStringList positionValues(const QString &symbol)
{
    QStringList v(Schema::symbolDataColumns().size(), QStringLiteral("1.5"));
    v[0] = symbol;
    return v;
}

// A file's plain text as the writer lays it out, with parts that a test can replace.
struct Parts {
    QString email = kEmail;
    QString key = App::m_1_createClientKey(kEmail);
    // Set when the object is built: a test that later changes only email or key leaves the table
    // statements and inserts naming ann's key.
    QString ddlSd = Schema::symbolDataSql(App::m_1_createClientKey(kEmail)) + QLatin1Char(';');
    QString ddlTl = Schema::tradeLogSql(App::m_1_createClientKey(kEmail)) + QLatin1Char(';');
    // The position row is inserts[0] and the trade row inserts[1], which refusals call statement 1
    // and statement 2. Without a rowCount record they are records 5 and 6 of the file.
    QStringList inserts{
        insertStatement(App::m_1_createClientKey(kEmail), QStringLiteral("_sd"), Schema::symbolDataColumns(),
                        positionValues(QStringLiteral("AAPL"))),
        insertStatement(App::m_1_createClientKey(kEmail), QStringLiteral("_tl"), Schema::tradeLogColumns(),
                        tradeValues(QStringLiteral("AAPL_1"), QStringLiteral("it's \"fine\"\n\tsee: notes"))),
    };
    QString extra;    // records added at the end
    QString rowCount; // the rowCount record's value; none as in files written before it

    QString text() const
    {
        QString t = record(QStringLiteral("clientEmail"), email) + record(QStringLiteral("clientKey"), key);
        // An empty value leaves the record out altogether, so a rowCount record that is present
        // but empty has to be added through extra.
        if (!rowCount.isEmpty())
            t += record(QStringLiteral("rowCount"), rowCount);
        t += record(QStringLiteral("ddl_sd"), ddlSd) + record(QStringLiteral("ddl_tl"), ddlTl);
        for (const QString &i : inserts)
            t += record(QStringLiteral("insert"), i);
        return t + extra;
    }
};

} // namespace

TEST(ClientFileReader, ReadsTheWritersFileBackWithQuotesLineBreaksAndTabs)
{
    const Parts p;
    const ClientFileReader::Result r = ClientFileReader::read(ClientFileCodec::encode(p.text()));
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    EXPECT_EQ(r.client.email, kEmail);
    EXPECT_EQ(r.client.key, p.key);
    ASSERT_EQ(r.client.positionRows.size(), 1);
    EXPECT_EQ(r.client.positionRows.first(), positionValues(QStringLiteral("AAPL")));
    ASSERT_EQ(r.client.tradeRows.size(), 1);
    // The quotes, line feed and tab must come back exactly, so whatever quoting the insert
    // statement applied has to be undone by the reader.
    EXPECT_EQ(r.client.tradeRows.first().at(33), QStringLiteral("it's \"fine\"\n\tsee: notes"));
}

TEST(ClientFileReader, KeywordsIgnoreLetterCase)
{
    Parts p;
    QString text = p.text();
    text.replace(QStringLiteral("clientEmail"), QStringLiteral("CLIENTEMAIL"));
    // The separator in the search text limits the change to the record keyword; the SQL statement
    // that follows it is left alone.
    text.replace(QStringLiteral("insert\x1f"), QStringLiteral("Insert\x1f"));
    const ClientFileReader::Result r = ClientFileReader::parse(text);
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    EXPECT_EQ(r.client.tradeRows.size(), 1);
}

// A record the reader does not know refuses the whole file, named by its line: the reader never passes over
// what it cannot read.
TEST(ClientFileReader, ARecordOfAnotherKindRefusesTheFileNamingItsLine)
{
    // Each case makes one record unknown. The four leading records and two inserts make six, so
    // changing the last keyword is reported as record 6 and anything added behind it as record 7.
    // A lone separator in front makes an empty record 1.
    const struct {
        const char *name;
        std::function<QString(const Parts &)> text;
        QString refusal;
    } cases[] = {
        {"a changed keyword",
         [](const Parts &p) {
             QString t = p.text();
             t.replace(t.lastIndexOf(QStringLiteral("insert\x1f")), 6, QStringLiteral("intert"));
             return t;
         },
         "its record 6 is of a kind this program does not write (\"intert\")"},
        {"a record added at the end",
         [](const Parts &p) { return p.text() + record(QStringLiteral("comment"), QStringLiteral("DROP TABLE x;")); },
         "its record 7 is of a kind this program does not write (\"comment\")"},
        {"text after the last separator", [](const Parts &p) { return p.text() + QStringLiteral("stray"); },
         "its record 7 is of a kind this program does not write (\"stray\")"},
        {"an empty record between two", [](const Parts &p) { return QString(p.text()).insert(0, QChar(29)); },
         "its record 1 is of a kind this program does not write (\"\")"},
    };
    for (const auto &c : cases) {
        const QString text = c.text(Parts());
        const ClientFileReader::Result r = ClientFileReader::parse(text);
        EXPECT_EQ(r.refusal, c.refusal) << c.name;
        // Read from a file, the record is named by the line of the file where its first digit stands.
        ASSERT_GE(r.unknownRecordAt, 0) << c.name;
        const qsizetype digitsBefore = ClientFileCodec::encode(text.left(r.unknownRecordAt)).size() -
                                       ClientFileCodec::encode(text.left(r.unknownRecordAt)).count('\n');
        const ClientFileReader::Result fromFile = ClientFileReader::read(ClientFileCodec::encode(text));
        EXPECT_EQ(fromFile.refusal, QStringLiteral("its line %1 starts a record of a kind this program does not write "
                                                   "(\"%2\")")
                                        .arg(digitsBefore / 32 + 1)
                                        .arg(r.unknownKeyword))
            << c.name;
    }
}

// New files say how many rows they hold, before the rows: one cut at a line boundary (an interrupted copy) is
// refused; a file written before the count was added reads as it stands.
TEST(ClientFileReader, AFileCutShortIsRefusedByItsRowCount)
{
    Parts p;
    p.rowCount = ClientExportText::rowCountValue(1, 1);
    // Shows that the uncut file is accepted with its count, so the refusal that follows comes from
    // the missing row.
    ASSERT_TRUE(ClientFileReader::parse(p.text()).ok());

    Parts cut = p;
    cut.inserts.removeLast();
    EXPECT_EQ(ClientFileReader::parse(cut.text()).refusal,
              "it holds 1 of its 1 position rows and 0 of its 1 trade rows: it was cut short or changed");

    // The same missing row with no count to compare against: the reader cannot notice the loss and
    // accepts the file.
    Parts older = cut;
    older.rowCount.clear();
    EXPECT_TRUE(ClientFileReader::parse(older.text()).ok());

    // Each value breaks the form of two twelve-digit numbers joined by a comma: no leading zeros,
    // a semicolon, a letter among the digits, and nothing at all.
    for (const char *value : {"1,1", "000000000001;000000000001", "00000000000a,000000000001", ""}) {
        Parts odd = p;
        odd.rowCount = QString::fromLatin1(value);
        if (odd.rowCount.isEmpty())
            odd.extra = record(QStringLiteral("rowCount"), QString());
        const QString refusal = ClientFileReader::parse(odd.text()).refusal;
        EXPECT_FALSE(refusal.isEmpty()) << value;
    }
}

// The e-mail, the key and the two table statements are required, but inserts are not; an account
// without rows yields two empty lists.
TEST(ClientFileReader, AnAccountWithoutRowsIsFourRecords)
{
    Parts p;
    p.inserts.clear();
    const ClientFileReader::Result r = ClientFileReader::parse(p.text());
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    EXPECT_TRUE(r.client.positionRows.isEmpty());
    EXPECT_TRUE(r.client.tradeRows.isEmpty());
}

// Each tampering of a good file, and the words of its refusal.
TEST(ClientFileReader, RefusesEveryFileThatIsNotTheWritersOwn)
{
    const QString demoKey = App::m_1_createClientKey(App::demoAccountEmail());
    const QString otherKey = App::m_1_createClientKey(QStringLiteral("bob@example.com"));
    const QString key = App::m_1_createClientKey(kEmail);
    const QString tl = Schema::tradeLogSql(key) + QLatin1Char(';');
    // Pairs the words expected in the refusal with the change that causes it. The statements are
    // held to the writer's exact text, so one blank fewer before the bracket, a missing semicolon
    // or an added statement is enough. ann's e-mail with the demo's key also breaks the match
    // between key and e-mail, yet the demo refusal must be the one given.
    const std::pair<const char *, std::function<void(Parts &)>> cases[] = {
        {"no e-mail", [](Parts &p) { p.email.clear(); }},
        {"no client key", [](Parts &p) { p.key.clear(); }},
        {"more than one clientEmail",
         [](Parts &p) { p.extra = record(QStringLiteral("clientEmail"), QStringLiteral("bob@example.com")); }},
        {"more than one clientKey", [&](Parts &p) { p.extra = record(QStringLiteral("clientKey"), otherKey); }},
        {"more than one ddl_tl", [&](Parts &p) { p.extra = record(QStringLiteral("ddl_tl"), tl); }},
        {"not a client key", [](Parts &p) { p.key = QStringLiteral("v5_123"); }},
        {"not a client key", [](Parts &p) { p.key = QStringLiteral("v5_0123456789ABCDEF0123456789abcdef"); }},
        {"not the key of its e-mail", [&](Parts &p) { p.key = otherKey; }},
        {"demo account", [&](Parts &p) { p.key = demoKey; }},
        {"demo account",
         [&](Parts &p) {
             // In capitals, to show that the demo's e-mail is recognised whatever its letter case.
             p.email = App::demoAccountEmail().toUpper();
             p.key = demoKey;
         }},
        {"longer than 255",
         [](Parts &p) {
             p.email = QString(300, QLatin1Char('a'));
             // The key is made again for the long e-mail, so that its length is the only fault.
             p.key = App::m_1_createClientKey(p.email);
         }},
        {"position totals table is not", [](Parts &p) { p.ddlSd = QStringLiteral("DROP TABLE user_Clients;"); }},
        {"position totals table is not",
         [](Parts &p) { p.ddlSd.replace(QStringLiteral("REAL"), QStringLiteral("TEXT")); }},
        {"trade log table is not", [&](Parts &p) { p.ddlTl = Schema::tradeLogSql(otherKey) + QLatin1Char(';'); }},
        {"trade log table is not", [](Parts &p) { p.ddlTl.chop(1); }},
        {"statement 1", [](Parts &p) { p.inserts[0] = QStringLiteral(" DELETE FROM user_Clients;"); }},
        {"statement 2", [](Parts &p) { p.inserts[1].replace(QStringLiteral("_tl  ("), QStringLiteral("_tl (")); }},
        {"statement 2",
         [&](Parts &p) { p.inserts[1].replace(key + QStringLiteral("_tl"), otherKey + QStringLiteral("_tl")); }},
        {"statement 2", [](Parts &p) { p.inserts[1].replace(QStringLiteral("tl_trade_note,"), QString()); }},
        {"statement 1",
         [](Parts &p) { p.inserts[0].replace(QStringLiteral("'1.5');"), QStringLiteral("'1.5','x');")); }},
        {"statement 1", [](Parts &p) { p.inserts[0].replace(QStringLiteral(",'1.5');"), QStringLiteral(");")); }},
        {"statement 1", [](Parts &p) { p.inserts[0] += QStringLiteral(" DROP TABLE user_Clients;"); }},
        {"statement 1", [](Parts &p) { p.inserts[0].replace(QStringLiteral("'AAPL'"), QStringLiteral("AAPL")); }},
        {"statement 1", [](Parts &p) { p.inserts[0].replace(QStringLiteral("'AAPL'"), QStringLiteral("'AA'PL'")); }},
        {"statement 2",
         [](Parts &p) {
             p.inserts[1].replace(QStringLiteral("INSERT OR IGNORE"), QStringLiteral("INSERT OR REPLACE"));
         }},
    };
    for (const auto &[why, tamper] : cases) {
        // A fresh good file for each case, so changes do not add up. If a replace in tamper finds
        // nothing, the file stays good and the check on ok() fails, which exposes a case that no
        // longer fits the writer's text.
        Parts p;
        tamper(p);
        const ClientFileReader::Result r = ClientFileReader::parse(p.text());
        EXPECT_FALSE(r.ok()) << why;
        EXPECT_TRUE(r.refusal.contains(QLatin1String(why))) << why << " -> " << r.refusal.toStdString();
    }
}

TEST(ClientFileReader, ABrokenEncodingIsRefusedBeforeAnyRecordIsRead)
{
    QByteArray file = ClientFileCodec::encode(Parts().text());
    file[40] = 'G';
    const ClientFileReader::Result r = ClientFileReader::read(file);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.refusal.contains(QLatin1String("hexadecimal")));
}
