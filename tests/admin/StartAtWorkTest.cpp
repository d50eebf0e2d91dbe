#include "admin/WinStartAtWork.h"
#include "app/App.h"
#include "app/AppConfig.h"
#include "app/Startup.h"
#include "mainwindow/WinMain.h"
#include "support/PrivateHome.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace
{

const QString kDemoKey = App::m_1_createClientKey(App::demoAccountEmail());
const QString kMaking = QStringLiteral("Making the index of the trades by symbol, which a file from an older version "
                                       "gets once…");
const QString kReading = QStringLiteral("Reading every trade of the copy, as a file from an older version gets the "
                                        "index of its trades…");

// What the start's window showed, each change once, and whether it was on screen each time.
struct Seen {
    QStringList words;
    bool onScreen = true;
    QString title;
};

} // namespace

// A start whose step runs long shows the window that says what the start does while it does it (here from its first
// long statement on, where the program waits a second), and the window has gone before the main window opens. A file
// from before the symbol index says that it gets that index, once; after a crash, the copy checked first reads the
// trades as the making of the index will, which is made once, on the file itself. A file that has its index never
// says so.
TEST(StartAtWork, AStepThatRunsLongShowsWhatTheStartDoesUntilTheStartHasEnded)
{
    const struct {
        const char *what;
        bool withoutIndex;
        bool crashed;
        QStringList says; // in this order, each once, among the other steps' words
        QStringList never;
    } cases[] = {
        {"a file from before the symbol index", true, false, {kMaking}, {kReading}},
        {"a file from before the symbol index, after a crash", true, true, {kReading, kMaking}, {}},
        {"a file that has its index, after a crash", false, true, {}, {kReading, kMaking}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        usePrivateHome(home);
        QString file;
        {
            App first;
            ASSERT_TRUE(Startup::open(first, {}));
            file = first.p_db_file;
            first.p_db.execScript(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                               "INSERT INTO %1 (tl_trade_symbol, tl_trade_shares, tl_trade_referenceNumber) "
                               "SELECT 'S' || (i % 50), 10, 'R' || i FROM n")
                    .arg(DbNames::tradeLog(kDemoKey)));
            if (c.withoutIndex)
                first.p_db.execScript(QStringLiteral("DROP INDEX %1").arg(DbNames::quoted(kDemoKey + "_tl_symbol")));
        }
        if (c.crashed) {
            // The log a crash leaves beside the file, which the start checks on a copy first.
            TestFiles::write(file + QStringLiteral("-wal"), QByteArray());
        }

        Seen seen;
        App app;
        app.setStartNotice(
            [&seen](const QString &words) {
                WinStartAtWork::tell(words);
                WinStartAtWork *window = WinStartAtWork::shown();
                if (words.isEmpty()) {
                    EXPECT_EQ(window, nullptr);
                    return;
                }
                ASSERT_NE(window, nullptr);
                seen.onScreen = seen.onScreen && window->isVisible();
                seen.title = window->windowTitle();
                if (seen.words.isEmpty() || seen.words.last() != window->words_Label->text())
                    seen.words << window->words_Label->text();
            },
            0);
        WinMain window;
        bool noticeGone = false;
        ASSERT_TRUE(Startup::open(app, [&] {
            noticeGone = WinStartAtWork::shown() == nullptr;
            window.Event_Opening();
        }));
        EXPECT_TRUE(noticeGone) << "the start's window was still open as the main window opened";
        EXPECT_TRUE(seen.onScreen);
        if (!seen.words.isEmpty()) {
            EXPECT_EQ(seen.title, QStringLiteral("Mervolin"));
        }
        qsizetype from = 0;
        for (const QString &words : c.says) {
            EXPECT_EQ(seen.words.count(words), 1) << words.toStdString();
            const qsizetype at = seen.words.indexOf(words, from);
            EXPECT_GE(at, from) << words.toStdString() << " came before what it follows";
            from = at + 1;
        }
        for (const QString &words : c.never)
            EXPECT_FALSE(seen.words.contains(words)) << words.toStdString();
        EXPECT_EQ(app.p_db.scalarNumber(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"),
                                        {kDemoKey + QStringLiteral("_tl_symbol")}),
                  1);
        window.close();
    }
}

// The window shows the start's words whole, however long they are and whichever came first; it shows in the middle of
// the screen (also where no window manager places it).
TEST(StartAtWork, TheWordsShowWholeInTheMiddleOfTheScreen)
{
    const QString longWords = QStringLiteral("Copying the database file and its log to check them first, as Mervolin "
                                             "did not close the last time, into the documents folder, where the copy "
                                             "is checked before the file itself is opened");
    for (const QString &words : {QStringLiteral("Opening the database file"), longWords, QStringLiteral("Reading")}) {
        SCOPED_TRACE(words.toStdString());
        WinStartAtWork::tell(words);
        WinStartAtWork *window = WinStartAtWork::shown();
        ASSERT_NE(window, nullptr);
        const QLabel *label = window->words_Label;
        EXPECT_EQ(label->text(), words + QStringLiteral("…"));
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_TRUE(window->rect().contains(label->geometry())) << "the words go past the window's edge";
        const QRect screen = window->screen()->availableGeometry();
        if (words == QStringLiteral("Opening the database file")) {
            EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 10);
        }
        EXPECT_TRUE(screen.contains(window->geometry()));
    }
    WinStartAtWork::tell(QString());
    EXPECT_EQ(WinStartAtWork::shown(), nullptr);
}
