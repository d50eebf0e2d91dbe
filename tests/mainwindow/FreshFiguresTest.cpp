// A press that asks for the full recalculation (Stocks' Clear, the administration window's close, a press on the
// client selector, the MetaStock price press with its file dialog cancelled, the dividend press of a service without
// dividends, the start) leaves every stored figure what a full recalculation stores, after any change before it,
// and runs none when nothing changed since the figures were stored. The presses and the changes go through the
// window as the user takes them; the recalculation runs beside it.
#include "StoredFiguresFixture.h"
#include "app/FiguresStamp.h"
#include "backup/DatabaseRestore.h"
#include "pages/marketdata/ServicePanelData.h"
#include "support/Recalculation.h"

#include <QFileDialog>

namespace
{

class FreshFigures : public StoredFiguresFixture
{
protected:
    // The full recalculations the window ran, by their announcement once committed.
    int recalculations = 0;

    void count(WinMain &window)
    {
        QObject::connect(
            &window.marketDataJobs(), &MarketDataJobs::reported, &window,
            [this](MarketDataJob, const MarketDataReport &r) { recalculations += r.recalculated ? 1 : 0; });
    }

    // The stored figures are what a full recalculation stores: it changes none of them.
    void expectCurrent(const char *what)
    {
        const QStringList stored = snapshot();
        Calc(f.db(), f.app.p_clientKey).recalculateAll();
        EXPECT_EQ(snapshot(), stored) << what << ": a stored figure was not current";
    }

    void start()
    {
        f.closeWindow();
        f.beforeOpening = [this](WinMain &window) { count(window); };
        w = &f.open(false);
        settle(*w);
    }

    void choosePriceService(const QString &name)
    {
        MarketDataPage &p = marketData();
        ASSERT_TRUE(chooseFromList(p.servicePanel->TAB_MarketData_ServiceFormat_ComboBox_DataFormat, name));
        QTableView *v = p.TAB_MarketData_DataView_Market->view();
        if (p.TAB_MarketData_DataView_Market->selectedRowCount() == 0)
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 1)).center());
        ASSERT_GT(p.TAB_MarketData_DataView_Market->selectedRowCount(), 0);
    }
};

} // namespace

TEST_F(FreshFigures, EveryPressLeavesWhatAFullRecalculationStoresAndRunsNoneWhenNothingChanged)
{
    count(*w);
    // The second client's book, whose own file the import below reads back.
    ASSERT_TRUE(chooseFromList(w->MenuComboBox_Clients, QStringLiteral("b@example.com")));
    settle(*w);
    struct Press {
        const char *name;
        std::function<void()> run;
    };
    const std::vector<Press> presses = {
        {"Stocks' Clear", [&] { press(w->stocksPage->TAB_Stocks_CanBtn_Clear); }},
        {"the administration window's close", [&] { inAdministration([](WinAdmin *) {}); }},
        {"a press on the client selector",
         [&] {
             QTest::mousePress(w->MenuComboBox_Clients, Qt::LeftButton);
             w->MenuComboBox_Clients->hidePopup();
         }},
        {"the MetaStock price press, its file dialog cancelled",
         [&] {
             choosePriceService(ServicePanelData::kMetaStock);
             QTimer::singleShot(50, [] {
                 if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
                     dialog->reject();
             });
             press(w->marketDataPage->downloads->TAB_MarketData_CanBtn_LoadDownloadPrice);
         }},
        {"the dividend press of a service without dividends",
         [&] {
             // The panel disables the button for such a service: its handler, as the form calls it.
             choosePriceService(ServicePanelData::kTiingo);
             w->marketDataPage->downloads->TAB_MarketData_CanBtn_LoadDownloadDividends_MouseDown(5, 5);
         }},
        {"a start", [&] { start(); }},
    };
    struct Change {
        const char *name;
        bool recalculates; // the press after it runs the full recalculation
        std::function<void()> run;
    };
    const std::vector<Change> changes = {
        {"nothing", false, [] {}},
        {"a trade Add", false,
         [&] {
             DetailsPage &d = details("KO");
             QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_Shares_TextField, QStringLiteral("2"));
             QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_BuyPrice_TextField, QStringLiteral("101"));
             press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
         }},
        {"a price", false,
         [&] {
             manualEntry([](WinMarketDataManualEntry *m) {
                 QTest::keyClicks(m->ManualEntry_TextField_Symbol, QStringLiteral("ZED"));
                 retype(m->ManualEntry_TextField_PriceClose, QStringLiteral("23.5"));
                 press(m->ManualEntry_CanBtn_Save);
             });
         }},
        // The window's close after the import recalculates; the press after it finds nothing changed.
        {"a client import", false,
         [&] { clientFileImport(QStringLiteral("b@example.com"), QStringLiteral("KO_B"), QStringLiteral("7")); }},
        {"a day passed", true,
         [&] {
             f.db().exec("UPDATE user_Parameters SET parameterSetting = replace(parameterSetting, ?, ?) "
                         "WHERE parameterName = 'figuresCurrentAt'",
                         {day(0), day(-1)});
         }},
    };
    for (const Change &change : changes)
        for (const Press &p : presses) {
            SCOPED_TRACE(std::string(p.name) + " after " + change.name);
            ++round;
            change.run();
            settle(*w);
            ASSERT_FALSE(HasFatalFailure());
            recalculations = 0;
            p.run();
            settle(*w);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(recalculations, change.recalculates ? 1 : 0);
            EXPECT_TRUE(f.notices.isEmpty()) << (f.notices.isEmpty() ? "" : text(f.notices.first().text));
            EXPECT_TRUE(f.boxes.isEmpty()) << text(f.boxes.join('|'));
            f.notices.clear();
            f.boxes.clear();
            expectCurrent(p.name);
        }
}

// Another client made current has its figures recalculated, and so has the first one when it is made current again;
// a second switch to the same client runs nothing.
TEST_F(FreshFigures, AClientSwitchRecalculatesTheClientItMakesCurrent)
{
    count(*w);
    for (const QString &to : {QStringLiteral("b@example.com"), App::demoAccountEmail()}) {
        SCOPED_TRACE(text(to));
        recalculations = 0;
        // A pick in the list (its popup, opened by the press below the time before, takes no second pick here).
        const int row = w->MenuComboBox_Clients->findText(to);
        ASSERT_GE(row, 0);
        w->MenuComboBox_Clients->setCurrentIndex(row);
        settle(*w);
        EXPECT_EQ(f.app.p_clientEmail, to);
        EXPECT_EQ(recalculations, 1);
        expectCurrent("the switch");
        // The selector pressed again switches to the same client: nothing to recalculate.
        recalculations = 0;
        QTest::mousePress(w->MenuComboBox_Clients, Qt::LeftButton);
        w->MenuComboBox_Clients->hidePopup();
        settle(*w);
        EXPECT_EQ(f.app.p_clientEmail, to);
        EXPECT_EQ(recalculations, 0);
        expectCurrent("the selector pressed again");
    }
}

// A restored file is whatever the backup held: the next start recalculates it, whatever stamp it carries.
TEST_F(FreshFigures, TheStartAfterARestoreRecalculatesWhatTheBackupHeld)
{
    // A backup whose figures are stale beside its stamp: a copy of the database as another program left it.
    const QString backupName = QStringLiteral("mervolin.db_2024-01-05_13.45.00.000.backup");
    const QString backup = f.app.p_documentsFolder;
    f.db().exec("UPDATE " + DbNames::tradeLog(kDemoKey) +
                " SET tl_trade_uPL_cashValue = '1' WHERE tl_trade_referenceNumber = 'KO_1'");
    ASSERT_TRUE(QFile::copy(f.app.p_db_file, QDir(backup).filePath(backupName)));
    f.closeWindow();
    const DatabaseRestore::Result r =
        DatabaseRestore::restore(f.app.p_db, f.app.p_dbKey, f.app.p_db_file, f.app.p_documentsFolder, backupName,
                                 QDateTime(QDate(2024, 1, 6), QTime(9, 0)));
    ASSERT_TRUE(r.error.isEmpty()) << text(r.error);
    f.app.p_db.open(f.app.p_db_file, f.app.p_dbKey);
    f.beforeOpening = [this](WinMain &window) { count(window); };
    recalculations = 0;
    w = &f.open(false);
    settle(*w);
    EXPECT_EQ(recalculations, 1);
    EXPECT_NE(TestRows::tradeValue(f.db(), kDemoKey, "KO_1", "tl_trade_uPL_cashValue"), "1");
    expectCurrent("the start after the restore");
}

// A recalculation asked while one runs is not lost: it runs once more after it, and sees a change made meanwhile,
// which the one running read too early to see.
TEST_F(FreshFigures, ARecalculationAskedWhileOneRunsRunsOnceMoreAfterIt)
{
    count(*w);
    // The first batch of the first recalculation waits inside its transaction until the test lets it go.
    std::atomic<bool> entered = false, release = false, first = true;
    MarketDataJobs &jobs = w->marketDataJobs();
    const MarketDataSettings before = jobs.settings();
    MarketDataSettings held = before;
    held.insideStore = [&](const QStringList &) {
        if (!first.exchange(false))
            return;
        entered = true;
        for (int i = 0; i < 2000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    jobs.setSettings(held);
    f.db().exec("UPDATE user_Parameters SET parameterSetting = replace(parameterSetting, ?, ?) "
                "WHERE parameterName = 'figuresCurrentAt'",
                {day(0), day(-1)});
    recalculations = 0;
    press(w->stocksPage->TAB_Stocks_CanBtn_Clear);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entered.load(); }, 10000));
    // Asked again while it runs; then a trade changed by hand, a change that refreshed nothing, after the running
    // one read the book.
    press(w->stocksPage->TAB_Stocks_CanBtn_Clear);
    release = true;
    f.db().exec("UPDATE " + DbNames::tradeLog(kDemoKey) +
                " SET tl_trade_shares = '12' WHERE tl_trade_referenceNumber = 'KO_1'");
    FiguresStamp::changed(f.db());
    settle(*w);
    jobs.setSettings(before);
    EXPECT_EQ(recalculations, 2);
    expectCurrent("the second recalculation");
}
