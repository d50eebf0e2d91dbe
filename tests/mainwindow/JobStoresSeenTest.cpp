// A long MetaStock import seen from the main window, as the user needs it: a trade entered meanwhile is stored, and
// the page on screen follows the run's stores without redrawing at each one.
#include "mainwindow/StatusBanner.h"
#include "mainwindow/WinMain.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/details/DetailsPage.h"
#include "pages/details/DetailsTradeForm.h"
#include "pages/marketdata/MarketDataPage.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "support/WinMainFixture.h"
#include "support/WriteLock.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

// A MetaStock file of one day's close for each symbol.
QString dayFile(const QTemporaryDir &dir, const QStringList &symbols)
{
    const QString path = dir.filePath(QStringLiteral("day.txt"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QString &symbol : symbols)
        file.write((symbol + QStringLiteral(",20240108,150,151,149,155.5,1000\n")).toLatin1());
    return path;
}

QStringList manySymbols(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0'));
    return out;
}

class JobStoresSeen : public ::testing::Test
{
protected:
    WinMain &open()
    {
        WinMain &w = f.open();
        settle(w);
        return w;
    }
    WinMainFixture f;
};

} // namespace

// A trade Add pressed on Details while a 2,000-symbol import runs is stored: the import holds the database for one
// short batch at a time, and the Add's write, waiting as the window's connection waits (5 s, asking every
// millisecond), finds it free between two batches. The import's store is made slow, as on a slow disk, in proportion
// to the symbols it holds: one transaction for the whole file would hold it past the wait.
TEST_F(JobStoresSeen, ATradeAddPressedDuringALargeImportIsStored)
{
    f.market(QStringLiteral("IBM"), QStringLiteral("IBM Corp"), QStringLiteral("150.00"));
    f.follow(QStringLiteral("IBM"));
    QTemporaryDir dir;
    const QString file = dayFile(dir, manySymbols(2000));
    const QString key = App::m_1_createClientKey(App::demoAccountEmail());
    WinMain &w = open();
    f.app.p_currentSelectionSymbol = QStringLiteral("IBM");
    QTest::mouseClick(w.MenuButton_Canvas_Details, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(WriteLock::waitForIdleTimers(&w));

    ModalCloser closer; // a failing write fails the test instead of waiting
    std::atomic<int> stores{0};
    MarketDataJobs &jobs = w.marketDataJobs();
    MarketDataSettings slow = jobs.settings();
    slow.insideStore = [&](const QStringList &symbols) {
        ++stores;
        std::this_thread::sleep_for(std::chrono::milliseconds(4 * symbols.size()));
    };
    jobs.setSettings(slow);

    ASSERT_TRUE(jobs.start(MarketDataJob::MetaStockImport, {file}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stores.load() > 0; }, 30000));
    DetailsTradeForm *form = w.detailsPage->tradeForm;
    QTest::keyClicks(form->TAB_Details_Ledger_Shares_TextField, QStringLiteral("7"));
    QTest::keyClicks(form->TAB_Details_Ledger_BuyPrice_TextField, QStringLiteral("150"));
    QTest::mouseClick(form->TAB_Details_Ledger_CanBtn_TradeAddOrDup, Qt::LeftButton, {}, QPoint(5, 5));

    EXPECT_TRUE(jobs.isRunning(MarketDataJob::MetaStockImport)) << "the Add was pressed while the import ran";
    EXPECT_TRUE(f.notices.isEmpty()) << f.notices.value(0).text.toStdString();
    EXPECT_TRUE(closer.titles.isEmpty()) << closer.titles.value(0).toStdString();
    EXPECT_EQ(f.db().scalarText("SELECT count(*) FROM " + DbNames::tradeLog(key) + " WHERE tl_trade_shares = '7'"),
              "1");
    jobs.stopAll();
}

// While a run stores batch after batch, the page on screen shows what they changed at most about once a second, and
// does show it during the run, not only at its end. Seen on the Market Data grid, which lists the followed symbols the
// run stores: each time the page shows stores, its rows change at once.
TEST_F(JobStoresSeen, ThePageOnScreenFollowsARunsStoresAtMostAboutOnceASecond)
{
    const QStringList symbols = manySymbols(400);
    for (const QString &symbol : symbols) {
        f.market(symbol, symbol + QStringLiteral(" Co"), QStringLiteral("10.00"));
        f.follow(symbol);
    }
    QTemporaryDir dir;
    const QString file = dayFile(dir, symbols);
    WinMain &w = open();
    QTest::mouseClick(w.MenuButton_Canvas_MarketData, Qt::LeftButton, {}, QPoint(10, 10));
    DataGrid *grid = w.marketDataPage->TAB_MarketData_DataView_Market;
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->rowCount() == symbols.size(); }, 30000)) << grid->rowCount();
    ASSERT_TRUE(WriteLock::waitForIdleTimers(&w));

    QElapsedTimer clock;
    QList<qint64> changes; // when the grid's rows changed, in ms
    qint64 closedAt = -1;
    // What the run's end shows (its last stores at once, then the page afresh) comes with its closing line.
    const auto changed = [&] {
        if (!w.banner->p_Banner_Canvas_Message.startsWith(QStringLiteral("The MetaStock import ended")))
            changes << clock.elapsed();
    };
    QAbstractItemModel *model = grid->view()->model();
    QObject::connect(model, &QAbstractItemModel::dataChanged, &w, changed);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &w, changed);
    QObject::connect(model, &QAbstractItemModel::modelReset, &w, changed);
    MarketDataJobs &jobs = w.marketDataJobs();
    QObject::connect(&jobs, &MarketDataJobs::reported, &w, [&](MarketDataJob, const MarketDataReport &r) {
        if (r.kind == MarketDataReport::Kind::Closing && closedAt < 0)
            closedAt = clock.elapsed();
    });
    // Each batch of the run takes a moment, so that the run lasts a few seconds.
    MarketDataSettings slow = jobs.settings();
    slow.insideStore = [](const QStringList &) { std::this_thread::sleep_for(std::chrono::milliseconds(180)); };
    jobs.setSettings(slow);
    const JobEnds finished(jobs, MarketDataJob::MetaStockImport);
    clock.start();
    ASSERT_TRUE(jobs.start(MarketDataJob::MetaStockImport, {file}));
    ASSERT_TRUE(finished.waitFor(1, 60000));
    ASSERT_GE(closedAt, 2500) << "the run lasted a few seconds";
    EXPECT_EQ(f.db().scalarText("SELECT count(*) FROM all_MarketData WHERE priceClose = '155.50'"), "400");

    // The changes of one showing come together; a showing is apart from the next.
    QList<qint64> shown;
    for (const qint64 at : std::as_const(changes))
        if ((shown.isEmpty() || at - shown.last() > 100))
            shown << at;
    EXPECT_GE(shown.size(), 2) << "the page follows the run while it runs";
    for (qsizetype i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i] - shown[i - 1], 800) << "showing " << i << " of " << shown.size() << " at " << shown[i];
}
