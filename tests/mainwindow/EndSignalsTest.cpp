// The program ended by a signal, as a session's logout, Ctrl+C or a closed terminal ends it: the real program, another
// process, on a home of its own.
#include "app/App.h"
#include "app/AppConfig.h"
#include "app/Db.h"
#include "support/StoppedProcess.h"
#include "support/TestRows.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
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

// Mervolin started as the user starts it (or a process of its own that runs it as main() does and presses what a user
// presses: tests/support/PressedProgram.cpp), its log read as it writes it.
class Program
{
public:
    explicit Program(const Home &home, const QStringList &pressed = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.dir.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.dir.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.dir.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.dir.filePath(QStringLiteral(".cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.start(QString::fromUtf8(pressed.isEmpty() ? MERVOLIN_PROGRAM : MERVOLIN_PRESSED_PROGRAM), pressed);
        EXPECT_TRUE(m_process.waitForStarted(20000)) << m_process.errorString().toStdString();
    }
    ~Program()
    {
        // A program a failed test left running (or stopped) is ended by its id.
        if (m_process.state() != QProcess::NotRunning) {
            goOn();
            m_process.kill();
            m_process.waitForFinished(20000);
        }
    }

    // Its log holds the words, read as they come.
    bool said(const QString &words, int ms = 60000)
    {
        return TestWait::until(
            [&] {
                readLog();
                return m_log.contains(words);
            },
            ms);
    }
    pid_t pid() const { return pid_t(m_process.processId()); }
    void send(int signal) { ::kill(pid(), signal); }
    // Stopped where it is, until it goes on: what it does meanwhile waits, its clocks go on.
    bool stop()
    {
        send(SIGSTOP);
        return TestWait::until([&] { return processState(pid()) == 'T'; }, 20000);
    }
    void goOn() { send(SIGCONT); }
    // Ended, with its status; -1 where it did not end or crashed.
    int ended()
    {
        if (!m_process.waitForFinished(60000) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        readLog();
        return m_process.exitCode();
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    const QString &log()
    {
        readLog();
        return m_log;
    }

private:
    void readLog() { m_log += QString::fromLocal8Bit(m_process.readAllStandardError()); }

    QProcess m_process;
    QString m_log;
};

const QString kOpen = QStringLiteral("Mervolin is open on ");
const QString kAtWork = QStringLiteral("Mervolin is starting: ");

struct Signal {
    int number;
    const char *name;
};
const Signal kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

QString endsWords(const Signal &s)
{
    return QString::fromLatin1(s.name) + QStringLiteral(": the program ends as its window's close ends it");
}

// Where the words are in the log, -1 where they are not.
qsizetype at(const QString &log, const QString &words)
{
    return log.indexOf(words);
}

const QString kDemoKey = App::m_1_createClientKey(App::demoAccountEmail());
// Enough trades that making their index runs on a while after the start has been held past its window's wait.
constexpr int kOldTrades = 400000;

// The books a start finds, each made once: what a first start of the program leaves (the demo account), the same with
// a followed stock, and a file from before the trade log's symbol index, its trades many.
struct Books {
    QByteArray demo;
    QByteArray followed;
    QByteArray beforeTheSymbolIndex;
    qint64 pageSize = 0;
    qint64 pages = 0;

    static const Books &made()
    {
        static const Books books = [] {
            Books b;
            Home home;
            {
                Program first(home);
                EXPECT_TRUE(first.said(kOpen)) << first.log().toStdString();
                first.send(SIGTERM);
                EXPECT_EQ(first.ended(), 0) << first.log().toStdString();
            }
            b.demo = TestFiles::read(home.database());
            {
                Db db;
                db.open(home.database(), AppConfig::defaultDatabaseKey());
                TestRows::marketData(db, QStringLiteral("KO"), QStringLiteral("Coca-Cola"), QStringLiteral("60"),
                                     QStringLiteral("2024-05-01"));
                TestRows::follow(db, QStringLiteral("KO"));
            }
            b.followed = TestFiles::read(home.database());
            TestFiles::write(home.database(), b.demo);
            {
                Db db;
                db.open(home.database(), AppConfig::defaultDatabaseKey());
                // The index goes first: the trades' pages then lie together at the end of the file.
                db.execScript(
                    QStringLiteral("DROP INDEX %1").arg(DbNames::quoted(kDemoKey + QStringLiteral("_tl_symbol"))));
                db.execScript(
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                   "INSERT INTO %2 (tl_trade_symbol, tl_trade_shares, tl_trade_referenceNumber) "
                                   "SELECT 'S' || (i % 500), 10, 'R' || i FROM n")
                        .arg(kOldTrades)
                        .arg(DbNames::tradeLog(kDemoKey)));
                b.pageSize = qint64(db.scalarNumber(QStringLiteral("PRAGMA page_size")));
                b.pages = qint64(db.scalarNumber(QStringLiteral("PRAGMA page_count")));
            }
            b.beforeTheSymbolIndex = TestFiles::read(home.database());
            return b;
        }();
        return books;
    }
};

// Holds the start in a step that reads the file until it has run past the wait its window takes to show, then lets it
// go on and waits for the window: false where the start had ended first. `inTheSteps` tells that a step runs.
bool heldWhileTheStartsWindowShows(Program &program, const std::function<bool()> &inTheSteps)
{
    if (!TestWait::until([&] { return inTheSteps() || program.log().contains(kOpen); }, 60000)) {
        ADD_FAILURE() << "the start came to none of its steps: " << program.log().toStdString();
        return false;
    }
    if (program.log().contains(kOpen) || !program.stop())
        return false;
    // The window shows once the start has run a second: stopped longer than that, the step has run long.
    QThread::msleep(1200);
    program.goOn();
    return TestWait::until([&] { return program.log().contains(kAtWork) || program.log().contains(kOpen); }, 60000) &&
           at(program.log(), kAtWork) >= 0 &&
           (at(program.log(), kOpen) < 0 || at(program.log(), kAtWork) < at(program.log(), kOpen));
}

} // namespace

// Each signal ends the program as closing its window does, wherever it lands: its log folded into the file and gone,
// its lock released, status 0, and the next start no crash start. One that comes during the start lets the start finish
// first, also where it is read by the window a long step of the start shows, before the program's loop runs, clean or
// after a crash, and a second one there is not lost either; one that comes while a window of the program runs a loop
// of its own, or a question waits, ends it as one that comes with the window idle.
TEST(EndSignals, EachEndsTheProgramAsClosingItsWindowDoesWheneverItComes)
{
    const Books &books = Books::made();
    // Sends the signal once what PressedProgram pressed waits on the screen.
    const auto whileHolding = [](const char *shown) {
        return [shown](Program &p, const Home &, const Signal &s) {
            EXPECT_TRUE(p.said(QStringLiteral("Holding: ") + QLatin1String(shown))) << p.log().toStdString();
            p.send(s.number);
            return true;
        };
    };
    const auto anywhere = [](const QString &, const Signal &) { return true; };
    const struct Moment {
        const char *when;
        const QByteArray *book; // none: the first start
        bool crashed;           // a log left beside the file, as a crash leaves it
        QStringList pressed;    // what PressedProgram presses; none: the program itself
        // Reaches the moment and sends the signal(s); false where the program went past the moment first.
        std::function<bool(Program &, const Home &, const Signal &)> signalled;
        // The log's order that shows the signal landed there.
        std::function<bool(const QString &log, const Signal &)> landed;
    } moments[] = {
        {"before the program's loop runs",
         nullptr,
         false,
         {},
         [](Program &p, const Home &home, const Signal &s) {
             EXPECT_TRUE(TestWait::until([&] { return QFileInfo::exists(home.database()) || !p.running(); }, 60000));
             p.send(s.number);
             return true;
         },
         anywhere},
        {"while the start's window shows",
         &books.beforeTheSymbolIndex,
         false,
         {},
         [](Program &p, const Home &home, const Signal &s) {
             if (!heldWhileTheStartsWindowShows(p, [&] { return QFileInfo::exists(home.database() + "-wal"); }) ||
                 !p.stop())
                 return false;
             // Stopped as it comes, so that the step goes on after it.
             p.send(s.number);
             p.goOn();
             // A second one, once the first was read, leaves nothing running either.
             if (p.said(endsWords(s)))
                 p.send(s.number == SIGTERM ? SIGINT : SIGTERM);
             return true;
         },
         [](const QString &log, const Signal &s) {
             return at(log, kAtWork) < at(log, endsWords(s)) && at(log, endsWords(s)) < at(log, kOpen);
         }},
        {"while the start's window shows after a crash",
         &books.beforeTheSymbolIndex,
         true,
         {},
         [](Program &p, const Home &home, const Signal &s) {
             // The copy checked first is made in the documents folder.
             if (!heldWhileTheStartsWindowShows(p, [&] { return !home.documentFiles().isEmpty(); }) || !p.stop())
                 return false;
             p.send(s.number);
             p.goOn();
             return true;
         },
         [](const QString &log, const Signal &s) {
             return at(log, kAtWork) < at(log, endsWords(s)) && at(log, endsWords(s)) < at(log, kOpen);
         }},
        {"while a window runs a loop of its own",
         &books.followed,
         false,
         {QStringLiteral("manual-entry")},
         whileHolding("WinMarketDataManualEntry"),
         anywhere},
        {"while the file picker runs its loop",
         &books.followed,
         false,
         {QStringLiteral("file-picker")},
         whileHolding("QFileDialog MetaStockFilePicker"),
         anywhere},
        {"while a question waits",
         &books.followed,
         false,
         {QStringLiteral("question")},
         whileHolding("QMessageBox MessageDialog"),
         anywhere},
        {"with the window idle",
         &books.demo,
         false,
         {},
         [](Program &p, const Home &, const Signal &s) {
             EXPECT_TRUE(p.said(kOpen)) << p.log().toStdString();
             p.send(s.number);
             return true;
         },
         [](const QString &log, const Signal &s) { return at(log, kOpen) < at(log, endsWords(s)); }},
    };
    int row = 0;
    for (const Moment &m : moments) {
        // Every signal with the window idle, and each at some other moments: they are handled as one.
        const Signal &chosen = kSignals[row++ % 3];
        for (const Signal &s : kSignals) {
            if (std::string(m.when) != "with the window idle" && &s != &chosen)
                continue;
            SCOPED_TRACE(std::string(s.name) + " " + m.when);
            Home home;
            bool landed = false;
            // A start the test could not hold where it wanted is tried anew.
            for (int attempt = 0; attempt < 5 && !landed && !HasFailure(); ++attempt) {
                QDir(home.data()).removeRecursively();
                QDir(home.documents()).removeRecursively();
                if (m.book) {
                    QDir().mkpath(home.data());
                    TestFiles::write(home.database(), *m.book);
                    if (m.crashed)
                        TestFiles::write(home.database() + QStringLiteral("-wal"), QByteArray());
                }
                Program program(home, m.pressed);
                const bool signalled = m.signalled(program, home, s);
                ASSERT_TRUE(signalled || program.running()) << program.log().toStdString();
                if (!signalled) {
                    program.send(SIGTERM);
                    ASSERT_EQ(program.ended(), 0) << program.log().toStdString();
                    continue;
                }
                // Ended as the window's close ends it, in its time.
                ASSERT_EQ(program.ended(), 0) << program.log().toStdString();
                EXPECT_TRUE(program.log().contains(kOpen))
                    << "the start went to its end: " << program.log().toStdString();
                EXPECT_TRUE(program.log().contains(endsWords(s))) << program.log().toStdString();
                landed = m.landed(program.log(), s);
            }
            EXPECT_TRUE(landed) << "the signal never came at that moment";
            // The log was folded into the file and removed, as at the last connection's close.
            EXPECT_EQ(home.beside(), QStringList{QStringLiteral("mervolin.db")});
            {
                Db db;
                db.open(home.database(), AppConfig::defaultDatabaseKey());
                EXPECT_EQ(db.scalarText(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
                EXPECT_EQ(db.scalarText(QStringLiteral("SELECT email FROM user_Clients")), App::demoAccountEmail());
                if (m.book == &books.beforeTheSymbolIndex) {
                    EXPECT_EQ(
                        db.scalarNumber(QStringLiteral("SELECT count(*) FROM %1").arg(DbNames::tradeLog(kDemoKey))),
                        kOldTrades);
                    EXPECT_EQ(db.scalarNumber(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"),
                                              {kDemoKey + QStringLiteral("_tl_symbol")}),
                              1);
                }
            }
            // The lock is free and the next start opens the file as after a clean close, and ends so too.
            Program next(home);
            ASSERT_TRUE(next.said(kOpen)) << next.log().toStdString();
            next.send(SIGTERM);
            EXPECT_EQ(next.ended(), 0) << next.log().toStdString();
            EXPECT_EQ(home.beside(), QStringList{QStringLiteral("mervolin.db")});
        }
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

// A signal that came during the start's steps ends the start's way back, once the start has refused the file, as its
// Quit does: after a crash, the copy checked first of a file from before the symbol index has a damaged page among its
// trades, which the start reads after its window has shown. The file and its log stay as they were found.
TEST(EndSignals, OneThatCameDuringTheStartEndsItsWayBackAsItsQuitDoes)
{
    const Books &books = Books::made();
    QByteArray bytes = books.beforeTheSymbolIndex;
    // A page among the trades', which lie together at the end of the file, damaged as a bad sector leaves it.
    const qint64 page = books.pages * 3 / 4;
    for (qint64 i = page * books.pageSize + 100; i < page * books.pageSize + 300; ++i)
        bytes[i] = char(bytes[i] ^ 0x5a);
    Home home;
    bool landed = false;
    for (int attempt = 0; attempt < 5 && !landed && !HasFailure(); ++attempt) {
        QDir(home.data()).removeRecursively();
        QDir(home.documents()).removeRecursively();
        QDir().mkpath(home.data());
        TestFiles::write(home.database(), bytes);
        TestFiles::write(home.database() + QStringLiteral("-wal"), QByteArray());
        Program program(home);
        if (heldWhileTheStartsWindowShows(program, [&] { return !home.documentFiles().isEmpty(); }) && program.stop()) {
            program.send(SIGTERM);
            program.goOn();
        } else {
            program.send(SIGTERM);
        }
        ASSERT_EQ(program.ended(), 1) << program.log().toStdString();
        const QString log = program.log();
        const qsizetype refused = at(log, QStringLiteral("The start ended: "));
        EXPECT_GE(refused, 0) << log.toStdString();
        EXPECT_FALSE(log.contains(kOpen)) << log.toStdString();
        landed = at(log, kAtWork) >= 0 && at(log, kAtWork) < at(log, endsWords(kSignals[0])) &&
                 at(log, endsWords(kSignals[0])) < refused;
        EXPECT_EQ(TestFiles::read(home.database()), bytes);
        EXPECT_EQ(home.beside(), (QStringList{QStringLiteral("mervolin.db"), QStringLiteral("mervolin.db-wal")}));
        EXPECT_EQ(home.documentFiles(), QStringList());
    }
    EXPECT_TRUE(landed) << "the signal never came during the start's steps";
}
