// The program ended by a signal, as a session's logout, Ctrl+C or a closed terminal ends it: the real program, another
// process, on a home of its own.
#include "app/App.h"
#include "app/AppConfig.h"
#include "app/Db.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

namespace
{

// What the user's folders hold: the data folder and the documents folder of a home.
struct Home {
    QTemporaryDir dir;
    QString data() const { return dir.filePath(QStringLiteral(".local/share/quorvend-mervolin")); }
    QString database() const { return data() + QStringLiteral("/mervolin.db"); }
    QString documents() const { return dir.filePath(QStringLiteral("Documents/quorvend-mervolin")); }
    QStringList beside() const { return QDir(data()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QStringList documentFiles() const { return QDir(documents()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

// Mervolin started as the user starts it, its log read as it writes it.
class Program
{
public:
    explicit Program(const Home &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.dir.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.dir.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.dir.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.dir.filePath(QStringLiteral(".cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(MERVOLIN_PROGRAM), QStringList());
        EXPECT_TRUE(m_process.waitForStarted(20000)) << m_process.errorString().toStdString();
    }
    ~Program()
    {
        // A program a failed test left running is ended by its id.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(20000);
        }
    }

    // Its log holds the words, read as they come.
    bool said(const QString &words, int ms = 60000)
    {
        return TestWait::until(
            [&] {
                m_log += QString::fromLocal8Bit(m_process.readAllStandardError());
                return m_log.contains(words);
            },
            ms);
    }
    void send(int signal) { ::kill(pid_t(m_process.processId()), signal); }
    // Ended, with its status; -1 where it did not end or crashed.
    int ended()
    {
        if (!m_process.waitForFinished(60000) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        m_log += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_process.exitCode();
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    const QString &log() const { return m_log; }

private:
    QProcess m_process;
    QString m_log;
};

const QString kOpen = QStringLiteral("Mervolin is open on ");

struct Signal {
    int number;
    const char *name;
};
const Signal kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

} // namespace

// Each signal ends the program as closing its window does, whenever it comes: its log folded into the file and gone,
// its lock released, status 0, and the next start no crash start. One that comes during the start, as the data is
// being made, lets the start make all of it first.
TEST(EndSignals, EachEndsTheProgramAsClosingItsWindowDoes)
{
    const struct {
        const char *when;
        std::function<bool(Program &, const Home &)> reached;
    } moments[] = {
        {"during the start", [](Program &, const Home &home) { return QFileInfo::exists(home.database()); }},
        {"with the window open", [](Program &p, const Home &) { return p.said(kOpen, 0); }},
    };
    for (const Signal &s : kSignals)
        for (const auto &m : moments) {
            SCOPED_TRACE(std::string(s.name) + " " + m.when);
            Home home;
            {
                Program program(home);
                ASSERT_TRUE(TestWait::until([&] { return m.reached(program, home) || !program.running(); }, 60000));
                ASSERT_TRUE(program.running()) << program.log().toStdString();
                program.send(s.number);
                EXPECT_EQ(program.ended(), 0) << program.log().toStdString();
                EXPECT_TRUE(program.log().contains(kOpen))
                    << "the start went to its end: " << program.log().toStdString();
                EXPECT_TRUE(program.log().contains(QLatin1String(s.name))) << program.log().toStdString();
            }
            // The log was folded into the file and removed, as at the last connection's close.
            EXPECT_EQ(home.beside(), QStringList{QStringLiteral("mervolin.db")});
            {
                Db db;
                db.open(home.database(), AppConfig::defaultDatabaseKey());
                EXPECT_EQ(db.scalarText(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
                EXPECT_EQ(db.scalarText(QStringLiteral("SELECT email FROM user_Clients")), App::demoAccountEmail());
            }
            // The lock is free and the next start opens the file as after a clean close, and ends so too.
            Program next(home);
            ASSERT_TRUE(next.said(kOpen)) << next.log().toStdString();
            next.send(SIGTERM);
            EXPECT_EQ(next.ended(), 0) << next.log().toStdString();
            EXPECT_EQ(home.beside(), QStringList{QStringLiteral("mervolin.db")});
        }
}

// A signal while the start waits in a loop of its own ends the start as its Quit does, with status 1: the start's
// "Major Error" (here a second Mervolin on the data of one that runs, which goes on undisturbed) and its way back from
// a file it refused (a damaged page of the trade table), which stays as it was found, nothing beside it and no
// backup taken.
TEST(EndSignals, TheStartsOwnLoopsEndAsTheirQuitDoes)
{
    for (const Signal &s : kSignals) {
        SCOPED_TRACE(s.name);
        Home home;
        Program first(home);
        ASSERT_TRUE(first.said(kOpen)) << first.log().toStdString();
        {
            Program second(home);
            ASSERT_TRUE(second.said(QStringLiteral("The start ended: Mervolin is already running")))
                << second.log().toStdString();
            second.send(s.number);
            EXPECT_EQ(second.ended(), 1) << second.log().toStdString();
        }
        EXPECT_TRUE(first.running()) << first.log().toStdString();
        first.send(SIGTERM);
        EXPECT_EQ(first.ended(), 0) << first.log().toStdString();

        // The demo account's trades, their table's first page then damaged as a bad sector leaves it.
        qint64 page = 0;
        qint64 pageSize = 0;
        {
            Db db;
            db.open(home.database(), AppConfig::defaultDatabaseKey());
            const QString key = App::m_1_createClientKey(App::demoAccountEmail());
            db.execScript(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                               "INSERT INTO %1 (tl_trade_symbol, tl_trade_shares, tl_trade_referenceNumber) "
                               "SELECT 'S' || (i % 50), 10, 'R' || i FROM n")
                    .arg(DbNames::tradeLog(key)));
            db.execScript(QStringLiteral("DROP INDEX %1").arg(DbNames::quoted(key + QStringLiteral("_tl_symbol"))));
            page = qint64(db.scalarNumber(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"),
                                          {key + QStringLiteral("_tl")}));
            pageSize = qint64(db.scalarNumber(QStringLiteral("PRAGMA page_size")));
        }
        QByteArray bytes = TestFiles::read(home.database());
        for (qint64 i = (page - 1) * pageSize + 100; i < (page - 1) * pageSize + 300; ++i)
            bytes[i] = char(bytes[i] ^ 0x5a);
        TestFiles::write(home.database(), bytes);
        const QStringList documents = home.documentFiles();

        Program refused(home);
        ASSERT_TRUE(refused.said(QStringLiteral("The start ended: The database file "))) << refused.log().toStdString();
        refused.send(s.number);
        EXPECT_EQ(refused.ended(), 1) << refused.log().toStdString();
        EXPECT_EQ(TestFiles::read(home.database()), bytes);
        EXPECT_EQ(home.beside(), QStringList{QStringLiteral("mervolin.db")});
        EXPECT_EQ(home.documentFiles(), documents);
    }
}
