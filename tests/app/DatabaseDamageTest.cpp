// Damage is told in the program's words: what cannot be read (the table, a client's table by the client's e-mail) and
// the way out, by the damage check the window runs and by every statement that meets it; SQLite's own lines, which
// name pages and its routines' codes, go to the log only.
#include "app/DatabaseDamage.h"
#include "app/App.h"
#include "app/Db.h"
#include "app/Schema.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace
{

const QString kKey = QStringLiteral("test-key-0123456");
const QString kAnn = QStringLiteral("ann@example.com");

// SQLite's words for damage, which the user never reads.
const char *const kSqliteWords[] = {"Page ",     "page ",         "btree",           "error code",
                                    "malformed", "more problems", "SQL logic error", "disk image"};

// What the program logs meanwhile.
QStringList &logged()
{
    static QStringList lines;
    return lines;
}

void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        logged() << text;
}

class DatabaseDamageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_handler = qInstallMessageHandler(keepWarnings);
        logged().clear();
        // A book large enough that each table and index of it spans pages under a root page of its own.
        Db db;
        db.open(sound(), kKey, Db::Create::IfMissing);
        Schema::createSharedTables(db);
        for (const QString &email : {App::demoAccountEmail(), kAnn}) {
            db.exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, ?)"),
                    {email, App::m_1_createClientKey(email),
                     email == kAnn ? QStringLiteral("True") : QStringLiteral("False")});
            Schema::createClientTables(db, App::m_1_createClientKey(email));
        }
        for (int i = 0; i < 5; ++i) {
            const QString email = QStringLiteral("c%1@example.com").arg(i);
            db.exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'False')"),
                    {email, App::m_1_createClientKey(email)});
            Schema::createClientTables(db, App::m_1_createClientKey(email));
        }
        Transaction many(db);
        for (int i = 0; i < 400; ++i) {
            const QString symbol = QStringLiteral("S%1").arg(i);
            for (const QString &email : {kAnn, QStringLiteral("c0@example.com"), QStringLiteral("c1@example.com"),
                                         QStringLiteral("c2@example.com"), QStringLiteral("c3@example.com"),
                                         QStringLiteral("c4@example.com")}) {
                const QString key = App::m_1_createClientKey(email);
                db.exec(QStringLiteral("INSERT INTO %1 (tl_trade_symbol, tl_trade_shares, tl_trade_referenceNumber) "
                                       "VALUES (?, 10, ?)")
                            .arg(DbNames::tradeLog(key)),
                        {symbol, QStringLiteral("R%1").arg(i)});
                db.exec(QStringLiteral("INSERT INTO %1 (sd_symbol_symbol) VALUES (?)").arg(DbNames::symbolData(key)),
                        {symbol});
            }
            db.exec(QStringLiteral("INSERT INTO all_MarketData (symbol, companyName) VALUES (?, ?)"),
                    {symbol, QStringLiteral("Company %1").arg(i)});
        }
        many.commit();
    }
    void TearDown() override { qInstallMessageHandler(m_handler); }

    QString sound() const { return m_dir.filePath(QStringLiteral("sound.db")); }
    // A copy of the sound file whose named tables' and indexes' first pages no longer read, as a bad sector leaves
    // them.
    QString damaged(const QStringList &objects)
    {
        QList<qint64> pages;
        qint64 pageSize = 0;
        {
            Db db;
            db.open(sound(), kKey);
            pageSize = qint64(db.scalarNumber(QStringLiteral("PRAGMA page_size")));
            for (const QString &name : objects)
                pages << qint64(
                    db.scalarNumber(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {name}));
        }
        QByteArray bytes = TestFiles::read(sound());
        for (const qint64 page : std::as_const(pages)) {
            EXPECT_GT(page, 1);
            for (qint64 i = (page - 1) * pageSize + 100; i < (page - 1) * pageSize + 300; ++i)
                bytes[i] = char(bytes[i] ^ 0x5a);
        }
        const QString path = m_dir.filePath(QStringLiteral("damaged%1.db").arg(++m_copies));
        TestFiles::write(path, bytes);
        return path;
    }

    QTemporaryDir m_dir;
    QtMessageHandler m_handler = nullptr;
    int m_copies = 0;
};

void expectProgramWords(const QString &said)
{
    for (const char *sqlite : kSqliteWords)
        EXPECT_FALSE(said.contains(QLatin1String(sqlite))) << said.toStdString();
}

} // namespace

// The check the window runs once it shows, and each statement that meets the damage (a page's load, a job's read, a
// step's write), name what does not read, a client's tables by the client's e-mail, whatever page of it is damaged:
// its table's or its index's; many damaged tables are named the first few and counted.
TEST_F(DatabaseDamageTest, DamageIsToldByWhatCannotBeRead)
{
    const QString ann = App::m_1_createClientKey(kAnn);
    const QString trades = ann + QStringLiteral("_tl");
    const QString positions = ann + QStringLiteral("_sd");
    const QString annTrades = QStringLiteral("the trade table of the client \"ann@example.com\"");
    QStringList fiveTradeTables;
    for (int i = 0; i < 5; ++i)
        fiveTradeTables << App::m_1_createClientKey(QStringLiteral("c%1@example.com").arg(i)) + QStringLiteral("_tl");
    const struct {
        const char *what;
        QStringList objects; // whose first page is damaged
        QString statement;   // a read that meets the damage
        QStringList found;   // in the check's words
        QString read;        // in the statement's
    } cases[] = {
        {"a client's trade table",
         {trades},
         QStringLiteral("SELECT sum(tl_trade_shares) FROM \"%1\"").arg(trades),
         {QStringLiteral("The trade table of the client \"ann@example.com\" cannot be read.")},
         annTrades},
        {"the index of a client's trade table",
         {trades + QStringLiteral("_symbol")},
         QStringLiteral("SELECT tl_trade_symbol FROM \"%1\" WHERE tl_trade_symbol = 'S7'").arg(trades),
         {QStringLiteral("The trade table of the client \"ann@example.com\" cannot be read.")},
         annTrades},
        {"a client's position table",
         {positions},
         QStringLiteral("SELECT * FROM \"%1\"").arg(positions),
         {QStringLiteral("The position table of the client \"ann@example.com\" cannot be read.")},
         QStringLiteral("the position table of the client \"ann@example.com\"")},
        {"a shared table",
         {QStringLiteral("all_MarketData")},
         QStringLiteral("SELECT * FROM all_MarketData"),
         {QStringLiteral("The table all_MarketData cannot be read.")},
         QStringLiteral("the table all_MarketData")},
        {"five clients' trade tables",
         fiveTradeTables,
         QStringLiteral("SELECT sum(tl_trade_shares) FROM \"%1\"").arg(fiveTradeTables.last()),
         {QStringLiteral("The trade table of the client \"c0@example.com\", "),
          QStringLiteral("the trade table of the client \"c2@example.com\" and 2 more tables cannot be read.")},
         QStringLiteral("the trade table of the client \"c4@example.com\"")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Db db;
        db.open(damaged(c.objects), kKey);
        logged().clear();
        const QString found = DatabaseDamage::found(db);
        EXPECT_TRUE(found.startsWith(QStringLiteral("The database is damaged"))) << found.toStdString();
        for (const QString &words : c.found)
            EXPECT_TRUE(found.contains(words)) << found.toStdString();
        EXPECT_TRUE(found.endsWith(DatabaseDamage::wayOut())) << found.toStdString();
        EXPECT_LE(found.count(QLatin1Char('\n')), 3) << found.toStdString();
        expectProgramWords(found);
        // SQLite's own findings are kept in the log.
        const QString log = logged().join(QLatin1Char('\n'));
        EXPECT_TRUE(std::any_of(std::begin(kSqliteWords), std::end(kSqliteWords), [&log](const char *w) {
            return log.contains(QLatin1String(w));
        })) << log.toStdString();

        // Alone, and inside a write, after which the connection reads nothing until the transaction has ended.
        for (const bool inWrite : {false, true}) {
            SCOPED_TRACE(inWrite ? "inside a write" : "alone");
            try {
                std::optional<Transaction> write;
                if (inWrite)
                    write.emplace(db);
                Stmt q = db.prepare(c.statement);
                while (q.step()) {
                }
                ADD_FAILURE() << "the damaged table read";
            } catch (const DbError &e) {
                ASSERT_TRUE(e.unreadableFile()) << e.what();
                const QString told = DatabaseDamage::described(e);
                EXPECT_TRUE(told.startsWith(QStringLiteral("The database is damaged: "))) << told.toStdString();
                EXPECT_TRUE(told.contains(c.read + QStringLiteral(" cannot be read.\n"))) << told.toStdString();
                EXPECT_TRUE(told.endsWith(DatabaseDamage::wayOut())) << told.toStdString();
                expectProgramWords(told);
                expectProgramWords(e.plainWords());
            }
        }
    }
}
