// Another program opens the database file while the window is open, as the sqlcipher shell does, from a process of
// its own: whatever connection the program opened and closed before (the start and its damage check, a
// recalculation, a download, a file job, a client import, a backup, a restore), the program still holds its reading
// lock on the file, so the other program, closing, does not take itself for the file's last user: the log and its
// index stay, and neither the program's commits nor the other program's are lost.
#include "StoredFiguresFixture.h"
#include "admin/WinBackups.h"
#include "app/StagedFile.h"
#include "pages/marketdata/ServicePanelData.h"
#include "support/ProgramHoldsFile.h"
#include "support/Wait.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace
{

class OtherProgram : public StoredFiguresFixture
{
protected:
    void TearDown() override
    {
        StagedFile::setPublishHook({});
        // What the restore left open goes with the window that opened it.
        if (WinBackups *backups = WinBackups::existing())
            backups->close();
        if (WinAdmin *admin = WinAdmin::existing())
            admin->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StoredFiguresFixture::TearDown();
    }

    static QString run(const QStringList &arguments) { return ProgramHoldsFile::otherProgram(arguments); }
    // Statements the other program runs on the file with the key of the setting file, opening and closing it.
    QString otherRuns(const QString &statements) const
    {
        return run({QStringLiteral("sql"), file(), f.app.p_dbKey, statements});
    }
    QString file() const { return f.app.p_db_file; }

    // The other program opens the file, reads it, commits a row of its own and closes it; the program's reading
    // lock, its log and the log's index are still there, and a write the program makes next is read by a fresh
    // process.
    void visitAfter(const std::string &step, int n)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(otherRuns(QStringLiteral("SELECT count(*) > 0 FROM user_Clients; INSERT INTO all_MarketData "
                                           "(symbol, companyName) VALUES ('OTHER%1', 'the other program');")
                                .arg(n)),
                  QStringLiteral("1"));
        expectProgramsLock();
        TestRows::marketData(f.db(), QStringLiteral("OWN%1").arg(n), QStringLiteral("the program"),
                             QStringLiteral("12.5"), day(-1));
        EXPECT_EQ(
            otherRuns(
                QStringLiteral("SELECT count(*) FROM all_MarketData WHERE symbol IN ('OWN%1', 'OTHER%1')").arg(n)),
            QStringLiteral("2"))
            << "a fresh process does not read the program's write, or the other program's";
        expectProgramsLock();
    }
    void expectProgramsLock() const { ProgramHoldsFile::expectHeld(file()); }
    QString integrity() { return otherRuns(QStringLiteral("PRAGMA integrity_check")); }
};

} // namespace

TEST_F(OtherProgram, OpeningTheFileAfterEachKindOfConnectionOfTheProgramLosesNoCommit)
{
    QString backup; // the file Backup My Data wrote
    struct Step {
        std::string name;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"the start and its damage check", [&] { WAIT_TRUE_FOR(!w->damageCheckRunning(), 30000); }},
        {"a recalculation",
         [&] {
             press(w->stocksPage->TAB_Stocks_CanBtn_Clear);
             settle(*w);
         }},
        {"a download", [&] { download(ServicePanelData::kAlphavantage, true, {QStringLiteral("KO")}); }},
        {"a file job (Export All Clients)",
         [&] {
             inAdministration([&](WinAdmin *admin) {
                 press(admin->Client_CanBtn_ClientFiles);
                 WinClientFiles *window = WinClientFiles::existing();
                 ASSERT_TRUE(window);
                 press(window->canBtn_ExportAllClients);
                 WAIT_TRUE_FOR(f.boxes.contains(QStringLiteral("Complete")), 20000);
                 f.boxes.clear();
                 window->close();
             });
         }},
        {"a client import", [&] { clientFileImport(QStringLiteral("b@example.com"), QStringLiteral("KO_B"), "4"); }},
        {"a backup",
         [&] {
             inAdministration([&](WinAdmin *admin) {
                 press(admin->Client_CanBtn_Backups);
                 WinBackups *window = WinBackups::existing();
                 ASSERT_TRUE(window);
                 QStringList before;
                 for (int r = 0; r < window->DataView_FileNames->rowCount(); ++r)
                     before << window->DataView_FileNames->rowData(r).toString();
                 press(window->canBtn_BackupMyData);
                 WAIT_EQ(window->DataView_FileNames->rowCount(), before.size() + 1);
                 for (int r = 0; r < window->DataView_FileNames->rowCount(); ++r)
                     if (!before.contains(window->DataView_FileNames->rowData(r).toString()))
                         backup = window->DataView_FileNames->rowData(r).toString();
                 window->close();
             });
         }},
    };
    int n = 0;
    for (const Step &step : steps) {
        step.run();
        visitAfter(step.name, ++n);
    }

    // A clean close and the next start keep every commit, the program's and the other program's.
    f.closeWindow();
    f.app.closeDatabase();
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
    f.app.Event_Opening();
    w = &f.open();
    settle(*w);
    for (int i = 1; i <= n; ++i)
        for (const QString &symbol : {QStringLiteral("OWN%1").arg(i), QStringLiteral("OTHER%1").arg(i)})
            EXPECT_EQ(
                f.db().scalarNumber(QStringLiteral("SELECT count(*) FROM all_MarketData WHERE symbol = ?"), {symbol}),
                1)
                << text(symbol);
    visitAfter("the next start", ++n);

    // A restore: the copy of the data it replaces is taken through the program's own connection, whose lock the
    // other program finds still held as the copy gets its name; what is put in place is the chosen backup, whole.
    const int endsBefore = f.ends;
    bool visited = false;
    StagedFile::setPublishHook([&] {
        if (visited || !f.db().isOpen())
            return;
        visited = true;
        EXPECT_EQ(otherRuns(QStringLiteral("SELECT count(*) > 0 FROM user_Clients")), QStringLiteral("1"));
        expectProgramsLock();
    });
    press(w->MenuButton_Canvas_Admin);
    WinAdmin *admin = WinAdmin::existing();
    ASSERT_TRUE(admin);
    press(admin->Client_CanBtn_Backups);
    WinBackups *window = WinBackups::existing();
    ASSERT_TRUE(window);
    pressListRow(window->DataView_FileNames, backup);
    WAIT_TRUE(window->canBtn_RestoreMyData->isEnabled());
    press(window->canBtn_RestoreMyData);
    WAIT_EQ_FOR(f.ends, endsBefore + 1, 20000);
    EXPECT_TRUE(visited);
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
    // The backup was made in the sixth step, before its visit: it holds the two rows of each of the five visits
    // before it.
    EXPECT_EQ(otherRuns(QStringLiteral("SELECT count(*) FROM all_MarketData WHERE symbol GLOB 'O*[0-9]'")),
              QStringLiteral("10"));
}

// The second start, as another process: the test program run again with the first one's folders (below).
TEST(SecondStart, AsAnotherProcess)
{
    const QByteArray home = qgetenv("MERVOLIN_SECOND_START_HOME");
    if (home.isEmpty())
        GTEST_SKIP() << "run by OtherProgram.ASecondMervolinOnTheSameDataIsToldSoAndTouchesNothing";
    for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        qputenv(name, qgetenv((QByteArray("MERVOLIN_SECOND_START_") + name).constData()));
    App app;
    try {
        app.Event_Opening();
        std::printf("opened\n");
    } catch (const FatalError &e) {
        std::printf("%s\n", e.what());
    }
}

// A second Mervolin started on the data folder of one that runs is told so in plain words before it reads, makes or
// changes anything: on the same folders, and on the data folder reached through a link from a home whose documents
// and setting folders are not there yet, which the refused start leaves not there. The first one's lock, log and
// commits stay.
TEST_F(OtherProgram, ASecondMervolinOnTheSameDataIsToldSoAndTouchesNothing)
{
    visitAfter("the start", 1);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString linkedData = elsewhere.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(linkedData));
    ASSERT_TRUE(QFile::link(QFileInfo(file()).absolutePath(), linkedData + QStringLiteral("/quorvend-mervolin")));
    const QString home = elsewhere.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString config = elsewhere.filePath(QStringLiteral("config"));
    struct Case {
        std::string name;
        QString home, data, config;
    };
    const std::vector<Case> cases = {
        {"the same folders", QString::fromLocal8Bit(qgetenv("HOME")), QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")),
         QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))},
        {"the data folder through a link, from another home", home, linkedData, config},
    };
    int n = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MERVOLIN_SECOND_START_HOME"), QStringLiteral("1"));
        for (const auto &[name, value] :
             {std::pair{"HOME", c.home}, std::pair{"XDG_DATA_HOME", c.data}, std::pair{"XDG_CONFIG_HOME", c.config}})
            env.insert(QStringLiteral("MERVOLIN_SECOND_START_") + QLatin1String(name), value);
        second.setProcessEnvironment(env);
        second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SecondStart.*")});
        ASSERT_TRUE(second.waitForFinished(60000));
        const QString said = QString::fromLocal8Bit(second.readAllStandardOutput());
        EXPECT_TRUE(said.contains(QStringLiteral("Mervolin is already running: another Mervolin window has your data "
                                                 "open")))
            << text(said);
        EXPECT_FALSE(said.contains(QStringLiteral("\nopened\n"))) << text(said);
        visitAfter("a second Mervolin's start", ++n);
    }
    EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
        << "the refused start made a folder in its home";
    EXPECT_FALSE(QFileInfo::exists(config)) << "the refused start made its setting folder";
    // Once the first has closed, the next start opens the data.
    f.closeWindow();
    f.app.closeDatabase();
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
}
