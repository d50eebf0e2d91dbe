#include "app/StartWork.h"
#include "app/Db.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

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
