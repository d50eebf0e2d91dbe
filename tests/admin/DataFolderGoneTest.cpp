// A folder moved away after the start is a changed folder: each step that would use it stops, naming it and
// counting what it did not do; no database file is made where the folder was and no backup is kept. Every step
// reaches the data through one gate, which also keeps a step that must run alone from running beside a job.
#include "AdminFixture.h"

#include "admin/WinBackups.h"
#include "admin/WinFollowedStockSetBackups.h"
#include "app/AppConfig.h"
#include "app/StagedFile.h"
#include "backup/DatabaseBackup.h"
#include "backup/FollowedStockStore.h"
#include "clients/ClientJobs.h"
#include "marketdata/MarketDataJobs.h"
#include "platform/WorkerThread.h"
#include "support/LocalService.h"
#include "support/Wait.h"

#include <QSignalSpy>

#include <atomic>
#include <semaphore>

class DataFolderGone : public AdminFixture
{
protected:
    void TearDown() override
    {
        closeFileWindows();
        AdminFixture::TearDown();
        // The folder back where it was, for the fixture's own end.
        if (!moved.isEmpty() && !QFileInfo::exists(dataFolder))
            QDir().rename(moved, dataFolder);
    }
    void closeFileWindows()
    {
        if (WinBackups *w = WinBackups::existing())
            w->close();
        if (WinFollowedStockSetBackups *w = WinFollowedStockSetBackups::existing())
            w->close();
        if (WinBackupSingleClient *w = WinBackupSingleClient::existing())
            w->close();
        if (WinClientFiles *w = WinClientFiles::existing())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Runs a market data job from the window and gives its closing line.
    QString runJob(MarketDataJob job, const QStringList &items)
    {
        const JobEnds ends(window->marketDataJobs(), job);
        EXPECT_TRUE(window->marketDataJobs().start(job, items, QStringLiteral("key-1")));
        EXPECT_TRUE(ends.waitFor());
        return window->banner->p_Banner_Canvas_Message;
    }
    // A press on a button of a file window, and the first message it leads to.
    QString said(QWidget *button)
    {
        boxes.clear();
        press(button);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.isEmpty(); }, 30000));
        EXPECT_TRUE(QTest::qWaitFor([] { return !WorkerThread::anyRunning(); }, 30000));
        return boxes.value(0);
    }
    template <class W> static void pick(W *w, DataGrid *grid, int row, CanvasButton *button)
    {
        ASSERT_GE(row, 0);
        clickRow(grid, row);
        WAIT_TRUE(button->isEnabled());
        Q_UNUSED(w);
    }
    WinBackups *openBackups()
    {
        press(openAdmin()->Client_CanBtn_Backups);
        return WinBackups::existing();
    }
    WinFollowedStockSetBackups *openSets()
    {
        press(openAdmin()->Client_CanBtn_FollowedStockSetBackups);
        return WinFollowedStockSetBackups::existing();
    }

    QString dataFolder;
    QString moved;
};

TEST_F(DataFolderGone, EachStepStopsNamingTheFolderAndNothingIsMadeInItsPlace)
{
    LocalService service(LocalService::Reply(200, "{}"));
    pointServicesAt(service.baseUrl());
    const QString ann = QStringLiteral("ann@example.com");
    addClient(ann);
    market(QStringLiteral("KO"), QStringLiteral("Coca-Cola Co"), QStringLiteral("150.25"));
    follow(QStringLiteral("KO"), {QStringLiteral("sd_symbol_note"), QStringLiteral("mine")});
    QTemporaryDir files;
    const QString metaStock = files.filePath(QStringLiteral("prices.txt"));
    TestFiles::write(metaStock, "KO,20261201,1,1,1,155.5,100\nZED,20261201,1,1,1,19.75,100\n");
    // A file of each kind for the steps that read one.
    const QString backup =
        QFileInfo(DatabaseBackup::write(app.p_db, app.p_db_file, app.p_dbKey, docs()).path).fileName();
    ASSERT_FALSE(backup.isEmpty());
    ClientJobs::exportAll(db(), {ann}, docs(), QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)),
                          [](const ClientJobReport &) {});
    const QString clientFile = docFiles(QStringLiteral("client")).value(0);
    ASSERT_FALSE(clientFile.isEmpty());
    db().exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_note = 'from the set'"));
    const QString setFile = QFileInfo(FollowedStockStore::exportTo(db(), docs()).path).fileName();
    ASSERT_FALSE(setFile.isEmpty());
    db().exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_note = 'mine'"));
    settle(*window);
    const QStringList docsBefore = QDir(docs()).entryList(QDir::Files | QDir::Hidden);

    dataFolder = QFileInfo(app.p_db_file).absolutePath();
    moved = dataFolder + QStringLiteral(".moved");
    ASSERT_TRUE(QDir().rename(dataFolder, moved));
    const QString named = QStringLiteral("The folder %1 cannot be used: it is gone").arg(dataFolder);

    const struct {
        const char *step;
        std::function<QString()> run;
        QString tail; // what the step says it did not do
    } steps[] = {
        {"a price download",
         [&] {
             return runJob(MarketDataJob::AlphavantagePrices, {QStringLiteral("KO"), QStringLiteral("ZED")});
         },
         QStringLiteral("No prices stored, none skipped; 2 not downloaded.")},
        {"a MetaStock import", [&] { return runJob(MarketDataJob::MetaStockImport, {metaStock}); },
         QStringLiteral("No prices stored, no lines skipped; 2 lines not read.")},
        {"Backup My Data", [&] { return said(openBackups()->canBtn_BackupMyData); },
         QStringLiteral("The backup failed: ")},
        {"Restore My Data",
         [&] {
             WinBackups *w = openBackups();
             pick(w, w->DataView_FileNames, rowOf(w, backup), w->canBtn_RestoreMyData);
             return said(w->canBtn_RestoreMyData);
         },
         QStringLiteral("Nothing was restored.")},
        {"Export All Clients", [&] { return said(openClientFiles()->canBtn_ExportAllClients); }, QString()},
        {"Export One Client",
         [&] {
             press(openClientFiles()->canBtn_ExportSingleClient);
             WinBackupSingleClient *w = WinBackupSingleClient::existing();
             int row = -1;
             for (int r = 0; r < w->DataView_Clients->rowCount(); ++r)
                 if (w->DataView_Clients->cell(r, 1).trimmed() == ann)
                     row = r;
             pick(w, w->DataView_Clients, row, w->canBtn_ExportSingleClient);
             return said(w->canBtn_ExportSingleClient);
         },
         QString()},
        {"Import Selected",
         [&] {
             WinClientFiles *w = openClientFiles();
             pick(w, w->DataView_FileNames, rowOf(w, clientFile), w->canBtn_ImportSelected);
             return said(w->canBtn_ImportSelected);
         },
         QStringLiteral("Nothing was imported.")},
        {"the followed stock set export", [&] { return said(openSets()->canBtn_ExportFollowedStocks); },
         QStringLiteral("Nothing was exported.")},
        {"the followed stock set import",
         [&] {
             WinFollowedStockSetBackups *w = openSets();
             pick(w, w->DataView_FileNames, rowOf(w, setFile), w->canBtn_ImportSelected);
             return said(w->canBtn_ImportSelected);
         },
         QStringLiteral("Nothing was imported.")},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        const QString text = s.run();
        EXPECT_TRUE(text.contains(named)) << text.toStdString();
        EXPECT_TRUE(text.startsWith(s.tail) || text.endsWith(s.tail)) << text.toStdString();
        EXPECT_TRUE(notices.isEmpty());
        closeFileWindows();
    }
    EXPECT_EQ(service.requestCount(), 0) << "nothing is sent for a database that cannot be written";
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(QDir(docs()).entryList(QDir::Files | QDir::Hidden), docsBefore) << "no file is written";

    // Nothing was made where the folder was; the moved database is as it was.
    EXPECT_FALSE(QFileInfo::exists(dataFolder));
    Db mine;
    mine.open(QDir(moved).filePath(QStringLiteral("mervolin.db")), app.p_dbKey);
    EXPECT_EQ(mine.scalarText(QStringLiteral("SELECT priceClose FROM all_MarketData WHERE symbol = 'KO'")),
              QStringLiteral("150.25"));
    EXPECT_EQ(mine.scalarText(QStringLiteral("SELECT sd_symbol_note FROM common_StockData_plus_ClientData")),
              QStringLiteral("mine"));
}

// A folder moved away during a run: the data folder between two stores stops the run at the next store, naming the
// folder (not a refusal of the database's); the settings folder, whose addresses the run asks, stops it at the next
// request, nothing more being sent. Either way the run counts what it did not get to, and nothing is made where the
// folder was.
TEST_F(DataFolderGone, AFolderMovedDuringARunStopsItAtItsNextUseNamingTheFolder)
{
    const QString data = QFileInfo(app.p_db_file).absolutePath();
    const QString settings = AppConfig::folderPath();
    const struct {
        const char *what;
        QString folder;
        int movedAtRequest; // as that request is answered
        int requestsSent;
    } cases[] = {
        {"the data folder, as the second symbol is asked for after the first was stored", data, 2, 2},
        {"the settings folder, as the first symbol is asked for", settings, 1, 1},
    };
    for (const char *symbol : {"KO", "ZED", "IBM"})
        market(QString::fromLatin1(symbol), QStringLiteral("Co"), QStringLiteral("150.25"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = c.folder;
        const QString elsewhere = folder + QStringLiteral(".moved");
        std::atomic<int> requests{0};
        LocalService service([&](const httplib::Request &req) -> LocalService::Reply {
            if (++requests == c.movedAtRequest)
                QDir().rename(folder, elsewhere);
            const std::string symbol = req.get_param_value("symbol");
            return {200, "{\"Global Quote\": {\"01. symbol\": \"" + symbol +
                             "\", \"05. price\": \"160.25\", \"07. latest trading day\": \"2026-12-15\"}}"};
        });
        pointServicesAt(service.baseUrl());
        settle(*window);

        const QString line = runJob(MarketDataJob::AlphavantagePrices, {"KO", "ZED", "IBM"});
        EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing is made where the folder was";
        ASSERT_TRUE(QDir().rename(elsewhere, folder));
        EXPECT_TRUE(line.startsWith(QStringLiteral("The download from Alpha Vantage stopped at \"ZED\": The folder %1 "
                                                   "cannot be used: it is gone")
                                        .arg(folder)))
            << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("readonly"))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QStringLiteral("1 price stored, none skipped; 2 not downloaded.")))
            << line.toStdString();
        EXPECT_EQ(requests.load(), c.requestsSent);
    }
}

// An import takes its backup and changes the database: while a download runs it is refused, as a backup and a
// restore are, with nothing backed up or imported; once the download has ended it goes on.
TEST_F(DataFolderGone, AClientImportIsRefusedWhileADownloadRuns)
{
    const QString ann = QStringLiteral("ann@example.com");
    addClient(ann);
    ClientJobs::exportAll(db(), {ann}, docs(), QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)),
                          [](const ClientJobReport &) {});
    const QString clientFile = docFiles(QStringLiteral("client")).value(0);
    std::binary_semaphore release(0);
    LocalService service([&](const httplib::Request &) -> LocalService::Reply {
        release.acquire();
        return {200, "{}"};
    });
    pointServicesAt(service.baseUrl());
    market(QStringLiteral("KO"), QStringLiteral("Co"), QStringLiteral("150.25"));
    settle(*window);
    const JobEnds finished(window->marketDataJobs(), MarketDataJob::AlphavantagePrices);
    ASSERT_TRUE(window->marketDataJobs().start(MarketDataJob::AlphavantagePrices, {QStringLiteral("KO")},
                                               QStringLiteral("key-1")));
    WAIT_EQ_FOR(service.requestCount(), 1, 20000);

    WinClientFiles *w = openClientFiles();
    pick(w, w->DataView_FileNames, rowOf(w, clientFile), w->canBtn_ImportSelected);
    boxes.clear();
    press(w->canBtn_ImportSelected);
    release.release();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("An import cannot be done while a download runs. Try again when it has ended.\n"
                                       "Nothing was imported."));
    EXPECT_TRUE(docFiles(QStringLiteral("backup")).isEmpty()) << "no backup is taken for an import refused";
    EXPECT_FALSE(w->Thread_ImportSelectedClients->isRunning());
    ASSERT_TRUE(finished.waitFor());
    WAIT_TRUE_FOR(!WorkerThread::anyRunning(), 20000);

    boxes.clear();
    {
        DialogAnswerer answer(
            QStringLiteral("Import missing client records - doesn't touch and doesn't merge existing records."));
        press(w->canBtn_ImportSelected);
    }
    waitForBox(QStringLiteral("Complete"));
    EXPECT_EQ(docFiles(QStringLiteral("backup")).size(), 1);
}

// A full disk: each writer of a file says that the disk is full, in the start's words, naming the folder (never its
// hidden temporary file), and leaves nothing behind.
TEST_F(DataFolderGone, AFullDiskIsNamedByItsCauseAndFolder)
{
    addClient(QStringLiteral("ann@example.com"));
    follow(QStringLiteral("KO"));
    settle(*window);
    const QStringList docsBefore = QDir(docs()).entryList(QDir::Files | QDir::Hidden);
    StagedFile::setDeviceForTests(QStringLiteral("/dev/full"));
    const struct {
        const char *writer;
        std::function<QString()> run;
    } writers[] = {
        {"Backup My Data", [&] { return said(openBackups()->canBtn_BackupMyData); }},
        {"Export All Clients", [&] { return said(openClientFiles()->canBtn_ExportAllClients); }},
        {"the followed stock set export", [&] { return said(openSets()->canBtn_ExportFollowedStocks); }},
    };
    for (const auto &w : writers) {
        SCOPED_TRACE(w.writer);
        const QString text = w.run();
        closeFileWindows();
        EXPECT_TRUE(text.contains(QStringLiteral("the folder %1 cannot be written in: the disk is full").arg(docs())))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral(".mervolin-staged")) || text.contains(QStringLiteral("Unknown")))
            << text.toStdString();
    }
    StagedFile::setDeviceForTests(QString());
    EXPECT_EQ(QDir(docs()).entryList(QDir::Files | QDir::Hidden), docsBefore);
}
