#include "ClientsFixture.h"

#include "clients/ClientExportText.h"
#include "clients/ClientFileCodec.h"
#include "clients/ClientFileName.h"
#include "clients/ClientFileReader.h"
#include "clients/ClientImport.h"
#include "clients/ClientJobs.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

using ClientImport::Mode;
using Kind = ClientJobReport::Kind;
using Bar = ClientJobReport::Bar;

namespace
{

const QString kAnn = QStringLiteral("ann@example.com");
const QString kBob = QStringLiteral("bob@example.com");
const QString kNote = QStringLiteral("it's a \"good\" one\nline two\ttabbed: 50%\r\n'';--");
const QDateTime kStarted(QDate(2024, 1, 5), QTime(13, 45, 10, 0));

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ClientTransfer : public ClientsFixture
{
protected:
    // The client's file, written by the export-all job.
    QString exportClient(const QString &email)
    {
        ReportLog log;
        ClientJobs::exportAll(db(), {email}, docs, kStarted, log.sink());
        EXPECT_EQ(log.last(), Kind::Done);
        return ClientFileName::fileName(email, ClientFileName::stamp(kStarted));
    }

    ReportLog import(const QStringList &names, Mode mode)
    {
        ReportLog log;
        ClientJobs::importFiles(db(), names, docs, mode, log.sink());
        return log;
    }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(QDir(docs).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    void forget(const QString &email, const QString &key)
    {
        db().exec(QStringLiteral("DELETE FROM user_Clients WHERE email = ?"), {email});
        db().execScript(QStringLiteral("DROP TABLE %1").arg(DbNames::tradeLog(key)));
        db().execScript(QStringLiteral("DROP TABLE %1").arg(DbNames::symbolData(key)));
    }

    // Ann with two positions and three trades, one note full of quotes, breaks and tabs.
    QString addAnn()
    {
        const QString key = addClient(kAnn);
        addPosition(key, QStringLiteral("AAPL"), QStringLiteral("16.666666666666668"));
        addPosition(key, QStringLiteral("MSFT"), QStringLiteral("3"));
        addTrade(key, QStringLiteral("AAPL_1"), kNote);
        addTrade(key, QStringLiteral("AAPL_2"), QStringLiteral("caf\u00E9 \u00BD"), QStringLiteral("0.1"));
        addTrade(key, QStringLiteral("MSFT_3"));
        return key;
    }
};

TEST_F(ClientTransfer, TheExportTextIsTheWritersRecordsInOrder)
{
    const QString email = QStringLiteral("o'brien@example.com");
    const QString key = addClient(email);
    addPosition(key, QStringLiteral("AAPL"), QStringLiteral("10"));
    addPosition(key, QStringLiteral("MSFT"), QStringLiteral("2.5"));
    addTrade(key, QStringLiteral("AAPL_1"), QStringLiteral("o'clock"));
    addTrade(key, QStringLiteral("AAPL_2"));
    addTrade(key, QStringLiteral("MSFT_3"));

    const ClientExportText::Result r = ClientExportText::build(db(), email);
    ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
    QStringList records = r.text.split(QChar(29));
    ASSERT_EQ(records.size(), 11); // ten records and the line feed after the last separator
    EXPECT_EQ(records.takeLast(), QStringLiteral("\n"));
    QStringList keywords;
    for (const QString &rec : records) {
        EXPECT_EQ(rec.count(QChar(31)), 1);
        keywords << rec.section(QChar(31), 0, 0).trimmed();
    }
    EXPECT_EQ(keywords, QStringList({"clientEmail", "clientKey", "rowCount", "ddl_sd", "ddl_tl", "insert", "insert",
                                     "insert", "insert", "insert"}));
    EXPECT_EQ(records.at(0), QStringLiteral("clientEmail\x1fo'brien@example.com"));
    EXPECT_EQ(records.at(1), QStringLiteral("\nclientKey\x1f") + key);
    // Two position rows and three trade rows, said before them.
    EXPECT_EQ(records.takeAt(2), QStringLiteral("\nrowCount\x1f"
                                                "000000000002,000000000003"));
    // The stored definitions, made runnable on a database that has the table already.
    EXPECT_EQ(records.at(2), QStringLiteral("\nddl_sd\x1f") + Schema::symbolDataSql(key) + QLatin1Char(';'));
    EXPECT_EQ(records.at(3), QStringLiteral("\nddl_tl\x1f") + Schema::tradeLogSql(key) + QLatin1Char(';'));
    EXPECT_TRUE(
        records.at(2).contains(QStringLiteral("CREATE TABLE IF NOT EXISTS '") + key + QStringLiteral("_sd' (")));
    EXPECT_EQ(records.at(4),
              QStringLiteral("\ninsert\x1f INSERT OR IGNORE INTO ") + key + QStringLiteral("_sd  (") +
                  Schema::symbolDataColumns().join(QLatin1Char(',')) +
                  QStringLiteral(")VALUES( 'AAPL','10.0','','','','','','','','','','','','','','','','');"));
    EXPECT_TRUE(records.at(6).contains(QStringLiteral(",'o''clock',")));
    EXPECT_TRUE(records.at(8).contains(QStringLiteral("'MSFT_3');")));
}

TEST_F(ClientTransfer, ExportThenImportBringsTheClientBackUnchanged)
{
    const QString key = addAnn();
    db().exec(QStringLiteral("UPDATE %1 SET tl_trade_companyName = NULL WHERE tl_trade_referenceNumber = 'MSFT_3'")
                  .arg(DbNames::tradeLog(key)));
    const QStringList sd = dump(key + QStringLiteral("_sd"));
    QStringList tl = dump(key + QStringLiteral("_tl"));
    const QString name = exportClient(kAnn);
    forget(kAnn, key);

    const ReportLog log = import({name}, Mode::Merge);
    EXPECT_TRUE(log.texts(Kind::Refused).isEmpty()) << log.texts(Kind::Refused).value(0).toStdString();
    EXPECT_EQ(dump(key + QStringLiteral("_sd")), sd);
    // A NULL comes back as empty text; everything else as it was, numbers to the last digit.
    tl.replaceInStrings(QStringLiteral("null:NULL"), QStringLiteral("text:"));
    EXPECT_EQ(dump(key + QStringLiteral("_tl")), tl);
    EXPECT_EQ(TestRows::tradeValue(db(), key, QStringLiteral("AAPL_1"), QStringLiteral("tl_trade_note")), kNote);
    EXPECT_TRUE(clients().contains(kAnn + QLatin1Char('|') + key + QStringLiteral("|False")));
}

// A database the program accepts (a restored backup) may hold a column the program never made in a client's
// table: the export writes the program's own definitions and columns, so its import reads the file back.
TEST_F(ClientTransfer, AClientTableWithAnExtraColumnIsExportedSoItsImportReadsItBack)
{
    const QString key = addAnn();
    const QStringList sd = dump(key + QStringLiteral("_sd"));
    QStringList tl = dump(key + QStringLiteral("_tl"));
    for (const QString &table : {DbNames::tradeLog(key), DbNames::symbolData(key)})
        db().exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN extra TEXT").arg(table));
    db().exec(QStringLiteral("UPDATE %1 SET extra = 'kept by hand'").arg(DbNames::tradeLog(key)));
    const QString name = exportClient(kAnn);
    forget(kAnn, key);

    const ReportLog log = import({name}, Mode::Merge);
    EXPECT_TRUE(log.texts(Kind::Refused).isEmpty()) << log.texts(Kind::Refused).value(0).toStdString();
    // Every column the program knows comes back as it was; the hand-made one is not the program's.
    EXPECT_EQ(dump(key + QStringLiteral("_sd")), sd);
    tl.replaceInStrings(QStringLiteral("null:NULL"), QStringLiteral("text:"));
    EXPECT_EQ(dump(key + QStringLiteral("_tl")), tl);
}

// A file whose rows the tables cannot all hold (two trades under one reference number, exported from a table
// made without its UNIQUE constraint) is refused in both modes, and changes nothing.
TEST_F(ClientTransfer, AFileWithTwoRowsUnderOneReferenceNumberIsRefused)
{
    const QString key = addAnn();
    const QString table = DbNames::tradeLog(key);
    db().execScript(QStringLiteral("CREATE TABLE copied AS SELECT * FROM %1; DROP TABLE %1; ALTER TABLE copied RENAME "
                                   "TO %1")
                        .arg(table));
    db().exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %1 WHERE tl_trade_referenceNumber = 'AAPL_2'").arg(table));
    db().exec(
        QStringLiteral("UPDATE %1 SET tl_trade_shares = 99 WHERE rowid = (SELECT max(rowid) FROM %1)").arg(table));
    const QString name = exportClient(kAnn);
    forget(kAnn, key);
    const QStringList before = snapshot({key});
    for (Mode mode : {Mode::Merge, Mode::DeleteThenImport}) {
        const ReportLog log = import({name}, mode);
        ASSERT_EQ(log.texts(Kind::Refused).size(), 1);
        EXPECT_TRUE(
            log.texts(Kind::Refused)
                .first()
                .contains(QLatin1String("two of its trade rows have the same tl_trade_referenceNumber \"AAPL_2\"")))
            << log.texts(Kind::Refused).first().toStdString();
        EXPECT_EQ(snapshot({key}), before);
    }
}

TEST_F(ClientTransfer, DeleteThenImportLeavesExactlyTheFilesRows)
{
    const QString key = addAnn();
    const QStringList exported = snapshot({key});
    const QString name = exportClient(kAnn);
    // Changes made after the export: a new trade, a changed one, a position gone.
    addTrade(key, QStringLiteral("NEW_9"));
    db().exec(QStringLiteral("UPDATE %1 SET tl_trade_shares = 99 WHERE tl_trade_referenceNumber = 'AAPL_2'")
                  .arg(DbNames::tradeLog(key)));
    db().exec(QStringLiteral("DELETE FROM %1 WHERE sd_symbol_symbol = 'MSFT'").arg(DbNames::symbolData(key)));

    import({name}, Mode::DeleteThenImport);
    EXPECT_EQ(snapshot({key}), exported);
}

TEST_F(ClientTransfer, MergeAddsOnlyMissingRowsAndTwiceChangesNothing)
{
    const QString key = addAnn();
    const QString name = exportClient(kAnn);
    db().exec(QStringLiteral("UPDATE %1 SET tl_trade_shares = 99 WHERE tl_trade_referenceNumber = 'AAPL_2'")
                  .arg(DbNames::tradeLog(key)));
    db().exec(QStringLiteral("DELETE FROM %1 WHERE tl_trade_referenceNumber = 'MSFT_3'").arg(DbNames::tradeLog(key)));

    import({name}, Mode::Merge);
    const QStringList once = snapshot({key});
    EXPECT_EQ(TestRows::tradeValue(db(), key, QStringLiteral("AAPL_2"), QStringLiteral("tl_trade_shares")),
              QStringLiteral("99.0"));
    EXPECT_EQ(TestRows::count(db(), DbNames::tradeLog(key)), 3);
    import({name}, Mode::Merge);
    EXPECT_EQ(snapshot({key}), once);
}

TEST_F(ClientTransfer, ImportsLeaveTheCurrentClientAsItWas)
{
    const QString key = addAnn();
    const QString name = exportClient(kAnn);
    const QString demoKey = App::m_1_createClientKey(App::demoAccountEmail());
    forget(kAnn, key);

    // A new account comes in unselected: the demo account stays the one selected client.
    import({name}, Mode::Merge);
    EXPECT_EQ(clients(), QStringList({kAnn + "|" + key + "|False", App::demoAccountEmail() + "|" + demoKey + "|True"}));

    // Replacing the current client keeps it current.
    db().exec(QStringLiteral("UPDATE user_Clients SET selected = CASE WHEN email = ? THEN 'True' ELSE 'False' END"),
              {kAnn});
    import({name}, Mode::DeleteThenImport);
    EXPECT_EQ(clients(), QStringList({kAnn + "|" + key + "|True", App::demoAccountEmail() + "|" + demoKey + "|False"}));
}

TEST_F(ClientTransfer, TamperedFilesAreRefusedNamingTheFileAndChangeNothing)
{
    const QString key = addAnn();
    const QString good = exportClient(kAnn);
    const QString plain = ClientFileCodec::decode(readAll(QDir(docs).filePath(good))).text;
    // An account already in the database under Ann's e-mail spelt otherwise, and one under a stranger's key.
    addClient(QStringLiteral("zed@example.com"));

    auto encoded = [](const QString &text) { return ClientFileCodec::encode(text); };
    const QString otherKey = App::m_1_createClientKey(kBob);
    const std::pair<const char *, QByteArray> files[] = {
        {"odd", readAll(QDir(docs).filePath(good)) + "1\n"},
        {"not hex", QByteArray(readAll(QDir(docs).filePath(good))).replace(0, 1, "x")},
        {"out of range", "F0" + readAll(QDir(docs).filePath(good))},
        {"no e-mail", encoded(QString(plain).replace(kAnn, QString()))},
        {"second key", encoded(plain + ClientExportText::record(QStringLiteral("clientKey"), key))},
        {"foreign key", encoded(QString(plain).replace(QStringLiteral("clientKey\x1f") + key,
                                                       QStringLiteral("clientKey\x1f") + otherKey))},
        {"foreign ddl",
         encoded(QString(plain).replace(QStringLiteral("tl_trade_note TEXT"), QStringLiteral("tl_trade_note BLOB")))},
        {"foreign insert", encoded(QString(plain).replace(QStringLiteral("'MSFT_3');"),
                                                          QStringLiteral("'MSFT_3'); DROP TABLE user_Clients;")))},
    };
    const QStringList before = snapshot({key});
    for (const auto &[label, bytes] : files) {
        const QString name = QStringLiteral("%1_2024-01-05_13.45.10.123.client").arg(QLatin1String(label));
        writeFile(name, bytes);
        for (Mode mode : {Mode::Merge, Mode::DeleteThenImport}) {
            const ReportLog log = import({name}, mode);
            const QStringList refused = log.texts(Kind::Refused);
            ASSERT_EQ(refused.size(), 1) << label;
            EXPECT_TRUE(refused.first().startsWith(name + QStringLiteral(" was not imported: "))) << label;
            EXPECT_EQ(snapshot({key}), before) << label;
            // The end says that nothing was stored.
            EXPECT_EQ(log.stored(), 0);
        }
    }
}

TEST_F(ClientTransfer, AFileWhoseAccountClashesWithTheDatabaseIsRefused)
{
    const QString key = addAnn();
    const QString name = exportClient(kAnn);
    forget(kAnn, key);
    // Ann's e-mail spelt with capitals owns her key; then her e-mail under another key.
    const QList<std::pair<QString, QString>> clashes = {{QStringLiteral("Ann@Example.com"), key},
                                                        {kAnn, App::m_1_createClientKey(kBob)}};
    for (const auto &[email, storedKey] : clashes) {
        db().exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'False')"),
                  {email, storedKey});
        const QStringList before = snapshot({key, storedKey});
        for (Mode mode : {Mode::Merge, Mode::DeleteThenImport}) {
            const ReportLog log = import({name}, mode);
            EXPECT_EQ(log.texts(Kind::Refused).size(), 1) << email.toStdString();
            EXPECT_EQ(snapshot({key, storedKey}), before) << email.toStdString();
        }
        db().exec(QStringLiteral("DELETE FROM user_Clients WHERE email = ?"), {email});
    }
}

TEST_F(ClientTransfer, SeveralFilesAreTakenInOrderEachWithItsOwnAccount)
{
    const QString annKey = addAnn();
    const QString bobKey = addClient(kBob);
    addTrade(bobKey, QStringLiteral("B_1"));
    ReportLog exportLog;
    ClientJobs::exportAll(db(), {kAnn, kBob}, docs, kStarted, exportLog.sink());
    const QString stamp = ClientFileName::stamp(kStarted);
    // A file between them without an e-mail must not take Ann's.
    const QString bobPlain =
        ClientFileCodec::decode(readAll(QDir(docs).filePath(ClientFileName::fileName(kBob, stamp)))).text;
    writeFile(QStringLiteral("x_2024-01-05_13.45.10.123.client"),
              ClientFileCodec::encode(QString(bobPlain).remove(0, bobPlain.indexOf(QChar(29)) + 1)));
    forget(kAnn, annKey);
    forget(kBob, bobKey);

    const QStringList names = {ClientFileName::fileName(kAnn, stamp),
                               QStringLiteral("x_2024-01-05_13.45.10.123.client"),
                               ClientFileName::fileName(kBob, stamp), QStringLiteral("gone.client")};
    const ReportLog log = import(names, Mode::Merge);
    QStringList statuses;
    for (const QString &text : log.texts(Kind::Status))
        if (text.startsWith(QLatin1String("Importing ")))
            statuses << text;
    EXPECT_EQ(statuses, QStringList({"Importing " + names[0], "Importing " + names[1], "Importing " + names[2],
                                     "Importing " + names[3]}));
    EXPECT_EQ(log.items(), QList<qint64>({1, 2, 3, 4}));
    for (const auto &[position, count] : log.progress(Bar::Items))
        EXPECT_EQ(count, 4);
    const QStringList refused = log.texts(Kind::Refused);
    ASSERT_EQ(refused.size(), 2);
    EXPECT_TRUE(refused.at(0).contains(QLatin1String("no e-mail")));
    EXPECT_TRUE(refused.at(1).startsWith(QLatin1String("gone.client was not imported")));
    EXPECT_EQ(TestRows::count(db(), DbNames::tradeLog(annKey)), 3);
    EXPECT_EQ(TestRows::count(db(), DbNames::tradeLog(bobKey)), 1);
    EXPECT_EQ(log.kinds().count(Kind::Done), 1);
    EXPECT_EQ(log.stored(), 2);
}

TEST_F(ClientTransfer, ExportAllWritesOneFilePerClientButTheDemoWithOneStamp)
{
    addAnn();
    addClient(kBob);
    const QStringList emails = {QStringLiteral("  ") + kAnn + QStringLiteral(" "), kBob,
                                App::demoAccountEmail().toUpper(), QString(), App::demoAccountEmail()};
    ReportLog log;
    QStringList filesAtEnd;
    ClientJobs::exportAll(db(), emails, docs, kStarted, [&](const ClientJobReport &r) {
        log.reports << r;
        if (r.kind == Kind::Done)
            filesAtEnd = docFiles();
    });
    const QString stamp = ClientFileName::stamp(kStarted);
    const QStringList expected = {ClientFileName::fileName(kAnn, stamp), ClientFileName::fileName(kBob, stamp)};
    // Every file is complete and named (no temporary left) when the end is reported.
    EXPECT_EQ(filesAtEnd, expected);
    EXPECT_EQ(log.items(), QList<qint64>({1, 2, 3, 4, 5}));
    EXPECT_EQ(log.kinds().count(Kind::Done), 1);
    EXPECT_EQ(log.stored(), 2);
    // Each position report carries its text's length; each text starts at 0 and ends at its last character.
    const QList<std::pair<qint64, qint64>> positions = log.progress(Bar::Characters);
    ASSERT_GE(positions.size(), 4);
    EXPECT_EQ(positions.first().first, 0);
    EXPECT_EQ(positions.last().first, positions.last().second - 1);
    for (const auto &[pos, len] : positions)
        EXPECT_TRUE(pos >= 0 && pos < len);
    // A later run has its own stamp and leaves these files alone.
    const QByteArray annFile = readAll(QDir(docs).filePath(expected.first()));
    ClientJobs::exportAll(db(), {kAnn}, docs, kStarted.addMSecs(5), ReportLog().sink());
    EXPECT_EQ(docFiles().size(), 3);
    EXPECT_EQ(readAll(QDir(docs).filePath(expected.first())), annFile);
}

TEST_F(ClientTransfer, AnExportNeverReplacesAFileAndLeavesNoTemporaryBehind)
{
    addAnn();
    const QString stamp = ClientFileName::stamp(kStarted);
    const QString name = ClientFileName::fileName(kAnn, stamp);
    writeFile(name, "earlier content\n");
    ReportLog log;
    ClientJobs::exportAll(db(), {kAnn}, docs, kStarted, log.sink());
    // The earlier file is left as it is; the client gets a name of its own beside it.
    EXPECT_EQ(log.stored(), 1);
    EXPECT_EQ(readAll(QDir(docs).filePath(name)), QByteArray("earlier content\n"));
    const QString copy = ClientFileName::fileName(kAnn, stamp, 2);
    QStringList files = docFiles();
    files.sort();
    EXPECT_EQ(files, QStringList({name, copy}));
    EXPECT_TRUE(ClientFileName::isClientFileName(copy));

    // A folder that cannot be made (a file stands in its path): the failure is reported, nothing is written.
    const ClientJobs::Written w = ClientJobs::writeClientFile(
        QStringLiteral("x"), QDir(docs).filePath(name + QStringLiteral("/sub")), [&](int) { return name; });
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(docFiles().size(), 2);
}

TEST_F(ClientTransfer, TheOneClientJobReadsAndWritesTheTextAndEndsWithComplete)
{
    addAnn();
    const ClientExportText::Result text = ClientExportText::build(db(), kAnn);
    ASSERT_TRUE(text.ok());
    const QString stamp = ClientFileName::stamp(kStarted);
    const QString name = ClientFileName::fileName(kAnn, stamp);
    ReportLog log;
    ClientJobs::exportOne(db(), kAnn, docs, stamp, log.sink());
    EXPECT_EQ(log.last(), Kind::Done);
    const QList<std::pair<qint64, qint64>> positions = log.progress(Bar::Characters);
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_EQ(positions.first().first, 0);
    EXPECT_EQ(positions.last().first, text.text.size() - 1);
    EXPECT_EQ(ClientFileCodec::decode(readAll(QDir(docs).filePath(name))).text, text.text);

    // The same stamp again: a name of its own, the first file untouched.
    const QByteArray first = readAll(QDir(docs).filePath(name));
    ReportLog again;
    ClientJobs::exportOne(db(), kAnn, docs, stamp, again.sink());
    EXPECT_EQ(again.last(), Kind::Done);
    EXPECT_EQ(readAll(QDir(docs).filePath(name)), first);
    EXPECT_EQ(ClientFileCodec::decode(readAll(QDir(docs).filePath(ClientFileName::fileName(kAnn, stamp, 2)))).text,
              text.text);
}

// A file written by this program's first version of the writer must always read back.
TEST_F(ClientTransfer, TheStoredSampleFileReadsBack)
{
    const QString name = QStringLiteral("sample@example.com_2024-01-05_13.45.10.123.client");
    QFile::copy(QStringLiteral(MERVOLIN_FIXTURES "/clients/") + name, QDir(docs).filePath(name));
    const ReportLog log = import({name}, Mode::Merge);
    ASSERT_TRUE(log.texts(Kind::Refused).isEmpty()) << log.texts(Kind::Refused).value(0).toStdString();
    const QString key = App::m_1_createClientKey(QStringLiteral("sample@example.com"));
    EXPECT_EQ(TestRows::count(db(), DbNames::symbolData(key)), 1);
    EXPECT_EQ(TestRows::count(db(), DbNames::tradeLog(key)), 2);
    EXPECT_EQ(TestRows::tradeValue(db(), key, QStringLiteral("KO_2"), QStringLiteral("tl_trade_note")),
              QStringLiteral("bought 'cheap'\nsold:\tnever"));
}

// Clients whose e-mails make the same file name each get a file of their own, and the clients after them
// are exported too; all of them read back.
TEST_F(ClientTransfer, ClientsWhoseNamesCollideAreAllExportedAndReadBack)
{
    const QString longA = QString(230, QLatin1Char('x')) + QStringLiteral("a@example.com");
    const QString longB = QString(230, QLatin1Char('x')) + QStringLiteral("b@example.com");
    const QStringList emails = {QStringLiteral("a:b@x.com"), QStringLiteral("a_b@x.com"), longA, longB,
                                QStringLiteral("c@x.com")};
    QStringList keys;
    for (const QString &email : emails) {
        keys << addClient(email);
        addTrade(keys.last(), QStringLiteral("T_") + QString::number(keys.size()));
    }
    ReportLog log;
    ClientJobs::exportAll(db(), emails, docs, kStarted, log.sink());
    EXPECT_TRUE(log.texts(Kind::Refused).isEmpty()) << log.texts(Kind::Refused).join('\n').toStdString();
    EXPECT_EQ(log.stored(), 5);
    const QStringList files = docFiles();
    ASSERT_EQ(files.size(), 5);
    for (const QString &f : files) {
        EXPECT_TRUE(ClientFileName::isClientFileName(f)) << f.toStdString();
        EXPECT_LE(f.toUtf8().size(), 255);
    }

    for (qsizetype i = 0; i < emails.size(); ++i)
        forget(emails[i], keys[i]);
    const ReportLog back = import(files, Mode::Merge);
    EXPECT_TRUE(back.texts(Kind::Refused).isEmpty()) << back.texts(Kind::Refused).join('\n').toStdString();
    EXPECT_EQ(back.stored(), 5);
    for (qsizetype i = 0; i < keys.size(); ++i)
        EXPECT_EQ(TestRows::tradeValue(db(), keys[i], QStringLiteral("T_%1").arg(i + 1),
                                       QStringLiteral("tl_trade_referenceNumber")),
                  QStringLiteral("T_%1").arg(i + 1));
}

// A client that cannot be written does not stop the run: the others are written, and it is named.
TEST_F(ClientTransfer, AClientThatCannotBeExportedIsNamedAndTheRunGoesOn)
{
    addAnn();
    addClient(kBob);
    // Bob's tables are gone: his text cannot be built.
    db().execScript(QStringLiteral("DROP TABLE %1").arg(DbNames::tradeLog(App::m_1_createClientKey(kBob))));
    const QString cat = QStringLiteral("cat@example.com");
    addClient(cat);
    ReportLog log;
    ClientJobs::exportAll(db(), {kAnn, kBob, cat}, docs, kStarted, log.sink());
    const QStringList refused = log.texts(Kind::Refused);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().startsWith(kBob + QStringLiteral(" was not exported")))
        << refused.first().toStdString();
    EXPECT_EQ(log.stored(), 2);
    const QString stamp = ClientFileName::stamp(kStarted);
    EXPECT_EQ(docFiles(), QStringList({ClientFileName::fileName(kAnn, stamp), ClientFileName::fileName(cat, stamp)}));
}

// A stop asked for at any step ends the export there: no report of its end, only whole files left.
TEST_F(ClientTransfer, AnExportAskedToStopLeavesOnlyWholeFiles)
{
    const QString key = addAnn();
    {
        Transaction t(db());
        for (int n = 0; n < 3000; ++n)
            addTrade(key, QStringLiteral("BULK_%1").arg(n), QString(200, QLatin1Char('n')));
        t.commit();
    }
    addClient(kBob);
    for (const int stopAt : {1, 2, 5, 40, 300}) {
        for (const QString &f : docFiles())
            QFile::remove(QDir(docs).filePath(f));
        int asked = 0;
        ReportLog log;
        ClientJobs::exportAll(db(), {kAnn, kBob}, docs, kStarted, log.sink(), [&] { return ++asked >= stopAt; });
        EXPECT_NE(log.last(), Kind::Done) << stopAt;
        for (const QString &f : docFiles()) {
            EXPECT_TRUE(ClientFileName::isClientFileName(f)) << f.toStdString();
            EXPECT_TRUE(ClientFileReader::read(readAll(QDir(docs).filePath(f))).ok()) << f.toStdString();
        }
    }
}

// A stop asked for at any step of an import leaves the database as it was.
TEST_F(ClientTransfer, AnImportAskedToStopChangesNothing)
{
    const QString key = addAnn();
    {
        Transaction t(db());
        for (int n = 0; n < 3000; ++n)
            addTrade(key, QStringLiteral("BULK_%1").arg(n));
        t.commit();
    }
    const QString name = exportClient(kAnn);
    addTrade(key, QStringLiteral("AFTER_1"));
    db().exec(
        QStringLiteral("DELETE FROM %1 WHERE tl_trade_referenceNumber LIKE 'BULK_1%'").arg(DbNames::tradeLog(key)));
    const QStringList before = snapshot({key});
    for (const Mode mode : {Mode::Merge, Mode::DeleteThenImport}) {
        for (const int stopAt : {1, 2, 6, 13}) {
            int asked = 0;
            ReportLog log;
            ClientJobs::importFiles(db(), {name}, docs, mode, log.sink(), [&] { return ++asked >= stopAt; });
            EXPECT_NE(log.last(), Kind::Done) << stopAt;
            EXPECT_EQ(snapshot({key}), before) << stopAt;
        }
    }
}

// A row the import meant to write and could not (a column of the client list or of a trade table that the
// program's writes leave empty refuses it) is named, and the client is left as it was: the account, its two
// tables and every row.
TEST_F(ClientTransfer, ARowAnImportCouldNotWriteIsNamedAndTheClientStaysAsItWas)
{
    const QString key = addAnn();
    const QString name = exportClient(kAnn);
    db().exec(QStringLiteral("DELETE FROM %1 WHERE tl_trade_referenceNumber = 'MSFT_3'").arg(DbNames::tradeLog(key)));
    const struct {
        const char *what;
        QString table;
        QString created;
        Mode mode;
        QString named;
    } cases[] = {
        {"the trade table, merged", key + "_tl",
         Schema::tradeLogSql(key).chopped(1) + QStringLiteral(", tl_extra TEXT NOT NULL)"), Mode::Merge,
         "the column tl_extra of the table " + key + "_tl cannot be left empty"},
        {"the client list, deleted then imported", "user_Clients",
         "CREATE TABLE user_Clients (email TEXT UNIQUE NOT NULL, key TEXT UNIQUE NOT NULL, selected TEXT DEFAULT "
         "'True', cl_extra TEXT NOT NULL)",
         Mode::DeleteThenImport, "the column cl_extra of the table user_Clients cannot be left empty"},
    };
    // The trade table first: a Delete then import makes it again as the program's own.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Db &live = app.p_db;
        {
            Transaction tx(live);
            live.execScript(QStringLiteral("ALTER TABLE %1 RENAME TO old_table").arg(DbNames::quoted(c.table)));
            live.execScript(c.created);
            // Every row kept, the new column given a value.
            live.execScript(QStringLiteral("INSERT INTO %1 SELECT *, '' FROM old_table").arg(DbNames::quoted(c.table)));
            live.execScript(QStringLiteral("DROP TABLE old_table"));
            tx.commit();
        }
        const QStringList before = snapshot({key});

        const ReportLog log = import({name}, c.mode);
        ASSERT_EQ(log.texts(Kind::Refused).size(), 1);
        EXPECT_TRUE(log.texts(Kind::Refused).first().contains(c.named))
            << log.texts(Kind::Refused).first().toStdString();
        EXPECT_EQ(log.reports.last().stored, 0);
        EXPECT_EQ(snapshot({key}), before);
    }
}
