#include "app/StartWork.h"
#include "app/Db.h"
#include "app/LiveFile.h"
#include "app/StagedFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace
{

// A statement long enough to pulse many times over.
void longStatement(const Db &db)
{
    db.scalarText(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                                 "SELECT count(*) FROM n"));
}

} // namespace

// The start's notice is told the words of the step that runs once the steps under way have run past the wait, the
// outer step's words again once an inner one has ended, and the empty words once the work has ended; a start whose
// steps end before the wait tells nothing. A connection of another thread (a job's) never tells: the notice shows a
// window, which only the start's thread may touch.
TEST(StartWork, TellsTheWordsOfTheStepThatRunsPastTheWaitUntilTheWorkHasEnded)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("work.db"));
    const struct {
        const char *what;
        int showAfterMs;
        bool onAnotherThread;
        QStringList told; // each change once
    } cases[] = {
        {"steps past the wait", 0, false, {"reading", "making the index", "reading", ""}},
        {"steps within the wait", 3600 * 1000, false, {}},
        {"a statement of another thread", 0, true, {"reading", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList told;
        {
            StartWork work(
                [&told](const QString &words) {
                    if (told.isEmpty() || told.last() != words)
                        told << words;
                },
                c.showAfterMs);
            const StartWork::Step outer(QStringLiteral("reading"));
            const auto statements = [&] {
                Db db;
                db.open(path, QString(), Db::Create::IfMissing);
                longStatement(db);
                const StartWork::Step inner(QStringLiteral("making the index"));
                longStatement(db);
            };
            if (c.onAnotherThread)
                std::thread(statements).join();
            else
                statements();
            // The outer step goes on.
            Db db;
            db.open(path);
            longStatement(db);
        }
        EXPECT_EQ(told, c.told);
    }
}

namespace
{

// A file in write-ahead log mode whose connection keeps its log: `rows` rows written, none folded into the file.
std::unique_ptr<Db> withLog(const QString &path, int rows)
{
    auto db = std::make_unique<Db>();
    db->open(path, QString(), Db::Create::IfMissing);
    db->scalarText(QStringLiteral("PRAGMA journal_mode = WAL"));
    db->scalarText(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    db->execScript(QStringLiteral("CREATE TABLE t (x)"));
    db->execScript(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO t SELECT randomblob(200) FROM n")
                       .arg(rows));
    return db;
}

} // namespace

// Each kind of work a step of the start does keeps the start's window painted: a long statement, the first read of a
// file whose log a crash left (SQLite reads the log back in), the close of a connection that folds its log into the
// file, a byte copy of the file, and a wait for another connection's lock. Nothing pulsed before the work began, so
// what was told came from the work.
TEST(StartWork, EveryKindOfWorkOfAStepPulses)
{
    QTemporaryDir folder;
    struct Work {
        std::function<void()> run;
        std::function<void()> onceTold; // what goes on beside the work once the window has been told
    };
    const struct {
        const char *kind;
        // What comes before the start (none of it pulses: no StartWork exists), and gives the work.
        std::function<Work(const QString &file)> prepare;
    } kinds[] = {
        {"a long statement",
         [](const QString &) {
             return Work{[] {
                             Db db;
                             db.open(QStringLiteral(":memory:"), QString(), Db::Create::IfMissing);
                             longStatement(db);
                         },
                         {}};
         }},
        {"the first read of a file whose log a crash left",
         [](const QString &file) {
             const std::unique_ptr<Db> writer = withLog(file, 2000);
             // The file and its log as a crash leaves them: copied while the connection is open.
             const QString crashed = file + QStringLiteral(".crashed");
             for (const char *ending : {"", "-wal"})
                 EXPECT_TRUE(QFile::copy(file + QLatin1String(ending), crashed + QLatin1String(ending)));
             return Work{[crashed] {
                             Db db;
                             db.open(crashed);
                         },
                         {}};
         }},
        {"the close of a connection that folds its log into the file",
         [](const QString &file) {
             const std::shared_ptr<Db> writer = withLog(file, 2000);
             return Work{[writer] { writer->close(); }, {}};
         }},
        {"a byte copy of the file",
         [&folder](const QString &file) {
             withLog(file, 10);
             return Work{[&folder, file] {
                             StagedFile copy;
                             ASSERT_TRUE(copy.open(folder.path()));
                             EXPECT_EQ(LiveFile::copyInto(file, copy, file, QStringLiteral("Its copy")), QString());
                         },
                         {}};
         }},
        {"a wait for another connection's lock",
         [](const QString &file) {
             const std::shared_ptr<Db> holder = withLog(file, 10);
             auto waiter = std::make_shared<Db>();
             waiter->open(file);
             holder->execScript(QStringLiteral("BEGIN IMMEDIATE"));
             return Work{[waiter] {
                             waiter->execScript(QStringLiteral("BEGIN IMMEDIATE"));
                             waiter->execScript(QStringLiteral("ROLLBACK"));
                         },
                         [holder] { holder->execScript(QStringLiteral("ROLLBACK")); }};
         }},
    };
    int n = 0;
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        Work work = k.prepare(folder.filePath(QStringLiteral("kind%1.db").arg(++n)));
        QStringList told;
        {
            const StartWork start(
                [&](const QString &words) {
                    told << words;
                    if (work.onceTold)
                        std::exchange(work.onceTold, {})();
                },
                0);
            const StartWork::Step step(QString::fromLatin1(k.kind));
            work.run();
        }
        if (told.isEmpty()) {
            ADD_FAILURE() << "the work never pulsed";
            continue;
        }
        EXPECT_EQ(told.first(), QString::fromLatin1(k.kind));
        EXPECT_EQ(told.last(), QString());
    }
}

// The wait is the start's, whichever of its steps runs then: steps that each run less than the wait, one after the
// other, show the window once together they have run past it.
TEST(StartWork, TheWaitCountsFromTheStartOverEveryStep)
{
    constexpr int kWaitMs = 50;
    QStringList told;
    {
        const StartWork start([&told](const QString &words) { told << words; }, kWaitMs);
        {
            const StartWork::Step first(QStringLiteral("copying"));
            // A step's work that pulses nowhere, longer than the wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * kWaitMs));
        }
        const StartWork::Step second(QStringLiteral("checking"));
        StartWork::pulse();
    }
    EXPECT_EQ(told, (QStringList{QStringLiteral("checking"), QString()}));
}
