// The data folder moved away after the start is a changed folder: each step that would use it stops, naming it
// and counting what it did not do; no database file is made where the folder was and no backup is kept.
#include "AdminFixture.h"

#include "admin/WinBackups.h"
#include "marketdata/MarketDataJobs.h"
#include "platform/WorkerThread.h"
#include "support/LocalService.h"

#include <QSignalSpy>

#include <atomic>

class DataFolderGone : public AdminFixture
{
protected:
    void TearDown() override
    {
        if (WinBackups *w = WinBackups::existing())
            w->close();
        AdminFixture::TearDown();
        // The folder back where it was, for the fixture's own end.
        if (!moved.isEmpty() && !QFileInfo::exists(dataFolder))
            QDir().rename(moved, dataFolder);
    }
    // Runs a market data job from the window and gives its closing line.
    QString runJob(MarketDataJob job, const QStringList &items)
    {
        QSignalSpy finished(&window->marketDataJobs(), &MarketDataJobs::jobFinished);
        EXPECT_TRUE(window->marketDataJobs().start(job, items, QStringLiteral("key-1")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000));
        return window->banner->p_Banner_Canvas_Message;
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
    QTemporaryDir files;
    const QString metaStock = files.filePath(QStringLiteral("prices.txt"));
    {
        QFile f(metaStock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("KO,20261201,1,1,1,155.5,100\nZED,20261201,1,1,1,19.75,100\n");
    }
    settle(*window);

    dataFolder = QFileInfo(app.p_db_file).absolutePath();
    moved = dataFolder + QStringLiteral(".moved");
    ASSERT_TRUE(QDir().rename(dataFolder, moved));
    const QString named = QStringLiteral("The folder %1 cannot be used: it is gone").arg(dataFolder);

    const QString priceRun = runJob(MarketDataJob::AlphavantagePrices, {QStringLiteral("KO"), QStringLiteral("ZED")});
    EXPECT_TRUE(priceRun.contains(named)) << priceRun.toStdString();
    EXPECT_TRUE(priceRun.endsWith(QStringLiteral("No prices stored, none skipped; 2 not downloaded.")))
        << priceRun.toStdString();
    EXPECT_EQ(service.requestCount(), 0) << "nothing is sent for a database that cannot be written";

    const QString load = runJob(MarketDataJob::MetaStockImport, {metaStock});
    EXPECT_TRUE(load.contains(named)) << load.toStdString();
    EXPECT_TRUE(load.endsWith(QStringLiteral("No prices stored, no lines skipped; 2 lines not read.")))
        << load.toStdString();

    press(openAdmin()->Client_CanBtn_Backups);
    WinBackups *backups = WinBackups::existing();
    ASSERT_TRUE(backups);
    press(backups->canBtn_BackupMyData);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(named)) << boxes.first().toStdString();
    EXPECT_TRUE(docFiles(QStringLiteral("backup")).isEmpty()) << "no backup is kept";
    backups->close();
    boxes.clear();

    WinClientFiles *clientFiles = openClientFiles();
    press(clientFiles->canBtn_ExportAllClients);
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.isEmpty(), 20000);
    EXPECT_TRUE(boxes.first().contains(named)) << boxes.first().toStdString();
    EXPECT_TRUE(docFiles(QStringLiteral("client")).isEmpty());
    clientFiles->close();
    QTRY_VERIFY_WITH_TIMEOUT(!WorkerThread::anyRunning(), 20000);

    // Nothing was made where the folder was; the moved database is as it was.
    EXPECT_FALSE(QFileInfo::exists(dataFolder));
    Db mine;
    mine.open(QDir(moved).filePath(QStringLiteral("mervolin.db")), app.p_dbKey, Db::Create::Never);
    EXPECT_EQ(mine.scalarText(QStringLiteral("SELECT priceClose FROM all_MarketData WHERE symbol = 'KO'")),
              QStringLiteral("150.25"));
}

// The data folder moved away during a run, between two stores: the run stops at the next store naming the folder
// (not a refusal of the database's), counts what it did not get to, and nothing is made where the folder was.
TEST_F(DataFolderGone, AFolderMovedDuringARunStopsItAtTheNextStoreNamingTheFolder)
{
    dataFolder = QFileInfo(app.p_db_file).absolutePath();
    moved = dataFolder + QStringLiteral(".moved");
    const QString from = dataFolder;
    const QString to = moved;
    std::atomic<int> requests{0};
    LocalService service([&](const httplib::Request &req) -> LocalService::Reply {
        // The folder goes as the second symbol is asked for, after the first was stored.
        if (++requests == 2)
            QDir().rename(from, to);
        const std::string symbol = req.get_param_value("symbol");
        return {200, "{\"Global Quote\": {\"01. symbol\": \"" + symbol +
                         "\", \"05. price\": \"160.25\", \"07. latest trading day\": \"2026-12-15\"}}"};
    });
    pointServicesAt(service.baseUrl());
    for (const char *symbol : {"KO", "ZED", "IBM"})
        market(QString::fromLatin1(symbol), QStringLiteral("Co"), QStringLiteral("150.25"));
    settle(*window);

    const QString line = runJob(MarketDataJob::AlphavantagePrices, {"KO", "ZED", "IBM"});
    EXPECT_TRUE(line.startsWith(QStringLiteral("The download from Alpha Vantage stopped at \"ZED\": The folder %1 "
                                               "cannot be used: it is gone")
                                    .arg(dataFolder)))
        << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("readonly"))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("1 price stored, none skipped; 2 not downloaded."))) << line.toStdString();
    EXPECT_EQ(requests.load(), 2);
    EXPECT_FALSE(QFileInfo::exists(dataFolder));
}
