// Writes pictures of pages for a person to look at (scripts/page-shots.sh): the My Stats page and the Details
// page as a new window shows them, and the Details page after a real start with a followed stock, its market
// data and two trades (shown, with an unsaved edit, with the trades grid enlarged), every page of that started
// program, and the administration window and its file windows.
// Usage: mervolin_page_shots <folder>. Runs on its own empty HOME; exits non-zero when a picture is missing.
#include "admin/WinAdmin.h"
#include "admin/WinBackupSingleClient.h"
#include "admin/WinBackups.h"
#include "admin/WinClientFiles.h"
#include "admin/WinFollowedStockSetBackups.h"
#include "app/App.h"
#include "app/Db.h"
#include "backup/FollowedStockStore.h"
#include "mainwindow/WinMain.h"
#include "pages/details/DetailsInfoSection.h"
#include "pages/details/DetailsPage.h"
#include "pages/details/DetailsTradesGrid.h"
#include "pages/mystats/MyStatsPage.h"
#include "platform/ActionTimer.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "support/PrivateHome.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

namespace
{

bool save(QWidget &window, const QString &folder, const QString &name)
{
    const bool saved = window.grab().save(QDir(folder).filePath(name));
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(QDir(folder).filePath(name)));
    return saved;
}

// A new main window without a start-up, showing one page.
bool newWindowShot(const QString &folder, int page, const QString &name)
{
    WinMain w;
    w.show();
    w.winMain_PagePanel->setCurrentIndex(page);
    QCoreApplication::processEvents();
    return save(w, folder, name);
}

// The administration window and the file windows, each opened as its button opens it and closed again.
template <class W> bool adminShot(WinMain &w, const QString &folder, const QString &name)
{
    W *window = W::open(w);
    if (!window || !QTest::qWaitForWindowExposed(window))
        return false;
    QTest::qWait(300);
    const bool saved = save(*window, folder, name);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return saved;
}

bool adminShots(WinMain &w, const QString &folder)
{
    bool saved = adminShot<WinAdmin>(w, folder, "admin.png");
    saved = adminShot<WinClientFiles>(w, folder, "admin-client-files.png") && saved;
    saved = adminShot<WinBackupSingleClient>(w, folder, "admin-one-client.png") && saved;
    saved = adminShot<WinBackups>(w, folder, "admin-backups.png") && saved;
    return adminShot<WinFollowedStockSetBackups>(w, folder, "admin-followed-stock-sets.png") && saved;
}

bool detailsRunShots(const QString &folder)
{
    App a;
    a.Event_Opening();
    a.p_clientKey = a.p_db.scalarText("SELECT key FROM user_Clients WHERE selected = 'True'");
    if (!DbNames::isValidClientKey(a.p_clientKey))
        return false;
    const QString log = DbNames::tradeLog(a.p_clientKey);
    a.p_db.exec("INSERT INTO all_MarketData (symbol, companyName, priceClose, priceDate) VALUES "
                "('KO', 'The Coca-Cola Company', '62.87', '2024-05-03')");
    // The followed stock and its trades priced as the calculations leave them at 62.87, so every page's
    // figures agree from the first picture on.
    a.p_db.exec("INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol, sd_symbol_companyName, "
                "sd_symbol_lastPrice, sd_symbol_priceDate, sd_symbol_resource, sd_symbol_analyst, "
                "sd_symbol_targetPrice, sd_symbol_note) VALUES ('KO', 'The Coca-Cola Company', '62.87', "
                "'2024-05-03', 'Newsletter', 'J. Smith', '70', 'Dividend king; watch sugar taxes')");
    const QString cols = "(tl_trade_referenceNumber, tl_trade_shares, tl_trade_buyToOpenDate, "
                         "tl_trade_buyToOpenPrice, tl_trade_amountInvested_initialCost, tl_trade_sellToCloseDate, "
                         "tl_trade_sellToClosePrice, tl_trade_note, tl_trade_uPL_dividendsReceived, "
                         "tl_trade_amountInvested_netCost, tl_trade_daysHeld, tl_trade_uPL_PreDividendsDollars, "
                         "tl_trade_uPL_PreDividendsPercent, tl_trade_uPL_PostDividendsDollars, "
                         "tl_trade_uPL_PostDividendsPercent, tl_trade_uPL_cashValue, tl_trade_symbol, "
                         "tl_trade_companyName, tl_trade_lastPrice, tl_trade_priceDate)";
    const auto addTrade = [&](const QStringList &own) {
        const QStringList row = own + QStringList{"KO", "The Coca-Cola Company", "62.87", "2024-05-03"};
        const QString marks = QStringList(row.size(), QStringLiteral("?")).join(QLatin1Char(','));
        a.p_db.exec(QStringLiteral("INSERT INTO %1 %2 VALUES (%3)").arg(log, cols, marks), row);
    };
    // clang-format off
    addTrade({"KO_" + a.p_clientKey + "_1700000000", "100", "2023-11-14", "58.1", "5810", "", "", "core", "92",
              "5718", "171", "477", "8.2100", "569", "9.7934", "6287"});
    addTrade({"KO_" + a.p_clientKey + "_1600000000", "10.5", "2020-09-13", "50", "525", "2021-03-01", "48", "trimmed",
              "8.61", "516.39", "169", "-21", "-4", "-12.39", "-2.36", "504"});
    // clang-format on
    // The followed stock's own fields as the program writes them: the open trade copies them, beside the premium
    // of the target.
    FollowedStockStore::writeFields(a.p_db, "KO", {"Newsletter", "J. Smith", "70", "Dividend king; watch sugar taxes"});

    WinMain w;
    w.Event_Opening();
    // The start's recalculation runs beside the window: the pictures show what it stored.
    if (!QTest::qWaitFor([&w] { return !w.marketDataJobs().isRunning(MarketDataJob::Recalculation); }, 30000))
        return false;
    w.detailsPage->tradesGrid->restoreFontSize();
    w.detailsPage->tradesGrid->m_TAB_Details_Ledger_DataView_SetupColumns();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return false;
    a.p_currentSelectionSymbol = "KO";
    a.p_currentSelectionCompany = "The Coca-Cola Company";
    w.winMain_PagePanel->setCurrentIndex(DetailsPage::PageIndex);
    w.detailsPage->info->m_TAB_Details_01_LoadDetails_Info();
    w.detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->setPeriod(10);
    w.detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->restart();
    QTest::qWait(300);
    if (w.detailsPage->tradesGrid->TAB_Details_Ledger_DataView->rowCount() != 2) {
        std::printf("the Details page did not load the two trades\n");
        return false;
    }
    bool saved = save(w, folder, "details-run.png");

    w.detailsPage->info->TAB_Details_Info_TextField_Analyst->setText("J. Smith, CFA");
    QTest::qWait(100);
    saved = save(w, folder, "details-edited.png") && saved;

    QTest::mouseClick(w.detailsPage->tradesGrid->TAB_Details_Ledger_CanBtn_MaxMin, Qt::LeftButton);
    QTest::qWait(100);
    saved = save(w, folder, "details-enlarged.png") && saved;
    QTest::mouseClick(w.detailsPage->tradesGrid->TAB_Details_Ledger_CanBtn_MaxMin, Qt::LeftButton);

    // Every page of the started program with that portfolio (its stored figures, as the inserts give them),
    // each given time for its loading timers.
    for (int page = 0; page < w.winMain_PagePanel->count(); ++page) {
        w.showPageMarked(page); // as a press on the page's menu button
        QTest::qWait(1500);
        saved = save(w, folder, QStringLiteral("run-page%1.png").arg(page)) && saved;
    }
    return adminShots(w, folder) && saved;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder for the pictures>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir home;
    usePrivateHome(home);
    QApplication application(argc, argv);
    if (!QDir().mkpath(folder))
        return 1;

    bool ok = newWindowShot(folder, MyStatsPage::PageIndex, "mystats.png");
    ok = newWindowShot(folder, DetailsPage::PageIndex, "details.png") && ok;
    ok = detailsRunShots(folder) && ok;
    return ok ? 0 : 1;
}
