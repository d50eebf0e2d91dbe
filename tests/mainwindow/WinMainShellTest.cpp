/*
 * Drives the whole main window through its real widgets and checks what reaches the screen, the
 * App fields and the stored tables. A test seeds clients, settings, market rows and trades in its
 * own WinMainFixture, then calls open(), so the window starts from that stored state.
 * Recalculations run beside the window and page loaders run on timers, so a test must call
 * settle() or a WAIT_ macro before it reads their results. Signals fired during opening can only
 * be caught through the beforeOpening hook, since a spy attached after open() comes too late.
 */
#include "admin/WinAdmin.h"
#include "app/App.h"
#include "app/GridColumnDefaults.h"
#include "app/TextConv.h"
#include "mainwindow/WinMain.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/details/DetailsPage.h"
#include "pages/marketdata/MarketDataDownloads.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/marketdata/MarketDataServicePanel.h"
#include "pages/mystats/MyStatsPage.h"
#include "pages/mytrades/MyTradesPage.h"
#include "pages/stocks/StocksCells.h"
#include "pages/stocks/StocksPage.h"
#include "platform/ActionTimer.h"
#include "platform/AppLook.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"
#include "platform/FontMap.h"
#include "platform/RadioGroup.h"
#include "support/GridMouse.h"
#include "support/LocalService.h"
#include "support/Wait.h"
#include "support/WidgetHelpers.h"
#include "support/WinMainFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace
{

// A grid's default captions in their stored order.
QStringList captionsOf(const QString &table)
{
    // The order is part of the result: tests compare this list as a whole with
    // DataGrid::captions(), so two swapped columns fail as surely as a missing one.
    QStringList out;
    for (const GridColumnRow &r : GridColumnDefaults::rows(table))
        out << r.headerCaption;
    return out;
}

// Stored figures come back as text, so they are parsed before comparing; "10" and "10.0000" then
// count as the same amount.
double number(const QString &text)
{
    return TextConv::toDouble(text);
}

} // namespace

// Stores non-default settings first and opens afterwards, so each expected value below either
// comes from a stored setting or is the default of a setting left alone.
TEST(WinMainOpening, RestoresEveryPagesSettingsAndMakesTheSelectedClientCurrentOnce)
{
    WinMainFixture f;
    const QString key = f.addClient(QStringLiteral("ann@example.com"));
    f.selectOnly(QStringLiteral("ann@example.com"));
    // This box is stored as "True" and the next one as "true"; both must come up ticked, so the
    // letter case of a stored flag must not matter.
    f.setSetting(QStringLiteral("TAB_Stocks_CheckBox_SymbolsOnly"), QStringLiteral("True"));
    f.setSetting(QStringLiteral("TAB_Stocks_CheckBox_SortByProfitPotential"), QStringLiteral("true"));
    f.setSetting(QStringLiteral("TAB_Stocks_DataView_FontSize"), QStringLiteral("15"));
    f.setSetting(QStringLiteral("TAB_MarketData_CheckBox_SymbolsOnly"), QStringLiteral("true"));
    f.setSetting(QStringLiteral("TAB_MyTrades_RadioGroupOpenClosedAll"), QStringLiteral("Closed"));
    f.setSetting(QStringLiteral("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds"), QStringLiteral("250"));
    QStringList switched;
    // The switch to the selected client happens while the window opens, so the listener has to be
    // connected beforehand. Collecting the emails, not just a count, shows both that it ran once
    // and for whom.
    f.beforeOpening = [&switched](WinMain &w) {
        QObject::connect(&w, &WinMain::clientSwitched, [&switched](const QString &email) { switched << email; });
    };
    WinMain &w = f.open(false);

    // The client marked selected is current, and its switch ran exactly once.
    EXPECT_EQ(switched, QStringList({"ann@example.com"}));
    EXPECT_EQ(f.app.p_clientEmail, "ann@example.com");
    EXPECT_EQ(f.app.p_clientKey, key);
    // Two entries for one added client: the demo account is in the selector as well.
    EXPECT_EQ(w.MenuComboBox_Clients->count(), 2);
    EXPECT_EQ(w.MenuComboBox_Clients->currentText(), "ann@example.com");
    EXPECT_EQ(f.selectedEmails(), QStringList({"ann@example.com"}));

    StocksPage &s = *w.stocksPage;
    EXPECT_TRUE(s.TAB_Stocks_CheckBox_SymbolsOnly->isChecked());
    EXPECT_TRUE(s.TAB_Stocks_CheckBox_ShowAllStocks->isChecked()); // the default "True", after the switch unticked it
    EXPECT_TRUE(s.TAB_Stocks_CheckBox_SortByProfitPotential->isChecked());
    EXPECT_EQ(s.TAB_Stocks_FontSize_Slider->value(), 15);
    // The zoom is the slider value divided by ten: the stored 15 gives 1.5, and a page without a
    // stored size starts at 12, which gives 1.2.
    EXPECT_DOUBLE_EQ(s.TAB_Stocks_DataView->zoom(), 1.5);
    EXPECT_EQ(s.TAB_Stocks_DataView->captions(), captionsOf(GridColumnDefaults::StocksTable));
    EXPECT_EQ(s.TAB_Stocks_DataView->columnWidth(3), 100);
    // The mask drops the vertical flags, so only left, centre or right is compared.
    EXPECT_EQ(s.TAB_Stocks_DataView->columnAlignment(3) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);    // Symbol
    EXPECT_EQ(s.TAB_Stocks_DataView->columnAlignment(5) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter); // Last Price
    EXPECT_EQ(s.TAB_Stocks_DataView->columnType(5), DataGrid::ValueType::Number);
    EXPECT_EQ(s.TAB_Stocks_DataView->fontName(), "Lucida Console");
    EXPECT_EQ(s.TAB_Stocks_DataView->look().highlightColor, AppLook::p_piDogData_List_Highlight_Color_LightBlue);

    EXPECT_TRUE(w.marketDataPage->TAB_MarketData_CheckBox_SymbolsOnly->isChecked());
    EXPECT_DOUBLE_EQ(w.marketDataPage->TAB_MarketData_DataView_Market->zoom(), 1.2);
    EXPECT_EQ(w.marketDataPage->TAB_MarketData_DataView_Market->captions(),
              captionsOf(GridColumnDefaults::MarketDataTable));
    EXPECT_EQ(w.myTradesPage->TAB_MyTrades_DataView->captions(), captionsOf(GridColumnDefaults::MyTradesTable));
    // The stored choice is a caption, the group works with an index: "Closed" is position 1.
    EXPECT_EQ(w.myTradesPage->TAB_MyTrades_RadioGroupOpenClosedAll->selectedIndex(), 1);
    EXPECT_DOUBLE_EQ(w.myTradesPage->TAB_MyTrades_DataView->zoom(), 1.2);
    EXPECT_DOUBLE_EQ(w.marketDataJobs().pauseBetweenDownloadsMs(), 250);
    EXPECT_EQ(w.detailsPage->tradesGrid->TAB_Details_FontSize_Slider->value(), 12);
    EXPECT_DOUBLE_EQ(w.detailsPage->tradesGrid->TAB_Details_Ledger_DataView->zoom(), 1.2);
    EXPECT_EQ(w.detailsPage->tradesGrid->TAB_Details_Ledger_DataView->fontName(), f.app.p_FontName);
    EXPECT_EQ(w.detailsPage->dividends->TAB_Details_Dividend_History_DataView->fontName(), "Lucida Console");
    // Today's date is written into the buy date; with no symbol chosen yet its own rule takes it out again.
    EXPECT_EQ(f.app.p_currentSelectionSymbol, "Symbol");
    EXPECT_TRUE(w.detailsPage->tradeForm->TAB_Details_Ledger_BuyDate_TextField->text().isEmpty());

    // It shows nothing itself: the Stocks page, its mark, no banner; the loaders run afterwards.
    EXPECT_EQ(w.winMain_PagePanel->currentIndex(), StocksPage::PageIndex);
    EXPECT_TRUE(w.MenuButton_Canvas_Stocks->isMarked());
    EXPECT_FALSE(w.Banner_Canvas->isVisible());
    // A timer still running means that its load is pending: opening only schedules the three
    // loaders.
    EXPECT_TRUE(w.stocksPage->TAB_Stocks_Timer_LoadStocks_Common->isRunning());
    EXPECT_TRUE(w.marketDataPage->TAB_MarketData_Timer_LoadStocks->isRunning());
    EXPECT_TRUE(w.myTradesPage->TAB_MyTrades_Timer_LoadMyTrades->isRunning());
}

// Position totals are kept per symbol in one table that serves whichever client is current. A
// switch must therefore clear the old client's totals as well as compute the new ones, which is
// why the two clients hold different stocks here.
TEST(WinMainClients, APickSwitchesOnceAndRecomputesThePositionsForTheNewClient)
{
    WinMainFixture f;
    const QString ann = f.addClient(QStringLiteral("ann@example.com"));
    const QString bob = f.addClient(QStringLiteral("bob@example.com"));
    f.selectOnly(QStringLiteral("ann@example.com"));
    f.market(QStringLiteral("AAPL"), QStringLiteral("Apple Inc."), QStringLiteral("200"));
    f.market(QStringLiteral("MSFT"), QStringLiteral("Microsoft"), QStringLiteral("400"));
    f.follow(QStringLiteral("AAPL"));
    f.follow(QStringLiteral("MSFT"));
    f.openTrade(ann, QStringLiteral("A1"), QStringLiteral("AAPL"), QStringLiteral("10"), QStringLiteral("150"));
    f.openTrade(bob, QStringLiteral("B1"), QStringLiteral("MSFT"), QStringLiteral("4"), QStringLiteral("300"));
    WinMain &w = f.open();
    // Ann's totals are stored by a recalculation that runs beside the window, so reading them
    // without this wait could find the old figures.
    settle(w);
    EXPECT_EQ(number(f.stock("AAPL", "sd_symbol_shares_totpos_shares")), 10);
    EXPECT_EQ(number(f.stock("MSFT", "sd_symbol_shares_totpos_shares")), 0);

    // Attached after opening, so the switch made at the start is not counted.
    QSignalSpy switches(&w, &WinMain::clientSwitched);
    w.stocksPage->TAB_Stocks_TextField_Symbols->setText(QStringLiteral("aapl"));
    // The index is looked up by email, so the test does not depend on the order of the entries.
    // Changing the current index runs the switch just as a pick from the list does.
    w.MenuComboBox_Clients->setCurrentIndex(w.MenuComboBox_Clients->findText(QStringLiteral("bob@example.com")));

    // Checked before settle(): the switch itself is finished when setCurrentIndex returns, only
    // the recalculation comes later.
    ASSERT_EQ(switches.count(), 1);
    // The recalculation the switch asked for runs beside the window.
    settle(w);
    EXPECT_EQ(f.selectedEmails(), QStringList({"bob@example.com"}));
    EXPECT_EQ(f.app.p_clientEmail, "bob@example.com");
    EXPECT_EQ(f.app.p_clientKey, bob);
    // Ann's figures are gone from the shared table; Bob's are computed: 4 shares at 400.
    EXPECT_EQ(number(f.stock("AAPL", "sd_symbol_shares_totpos_shares")), 0);
    EXPECT_EQ(number(f.stock("MSFT", "sd_symbol_shares_totpos_shares")), 4);
    // The cost is shares times the buying price: 4 x 300 = 1200.
    EXPECT_EQ(number(f.stock("MSFT", "sd_symbol_shares_totpos_initial_investment_inDollarsAndCents")), 1200);
    // Despite the column's name this is the present value of the whole position, 4 x 400 = 1600,
    // not the gain of 400 over its cost.
    EXPECT_EQ(number(f.stock("MSFT", "sd_symbol_shares_totpos_uPL_cashValue")), 1600);
    // The search is emptied and only the held stocks are listed, whatever was stored before.
    EXPECT_TRUE(w.stocksPage->TAB_Stocks_TextField_Symbols->text().isEmpty());
    EXPECT_FALSE(w.stocksPage->TAB_Stocks_CheckBox_ShowAllStocks->isChecked());
    EXPECT_EQ(f.setting("TAB_Stocks_CheckBox_ShowAllStocks"), "False");
    DataGrid *grid = w.stocksPage->TAB_Stocks_DataView;
    // The grid is filled by a timer, so the row count is waited for; the cells below may only be
    // read once the row is there.
    WAIT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->cellByCaption(0, "Symbol"), "MSFT");
    EXPECT_EQ(grid->cellByCaption(0, "Shares"), "4.0000");

    // A press on the selector refreshes it and runs the switch once more, for the same client.
    QTest::mousePress(w.MenuComboBox_Clients, Qt::LeftButton);
    // The press opens the drop-down list, which would otherwise stay open and keep taking the
    // input.
    w.MenuComboBox_Clients->hidePopup();
    EXPECT_EQ(switches.count(), 2);
    EXPECT_EQ(f.selectedEmails(), QStringList({"bob@example.com"}));
    // Ann, Bob and the demo account: refreshing the selector must neither double an entry nor lose
    // one.
    EXPECT_EQ(w.MenuComboBox_Clients->count(), 3);
    EXPECT_EQ(w.MenuComboBox_Clients->currentText(), "bob@example.com");
}

// Guards the order of recalculation and loading. Each run of the loader is recorded as one line of
// text, so the test can check the last picture, the number of loads and that no load in between
// showed the wrong client's figures.
TEST(WinMainClients, TheStartAndASwitchLoadTheStocksGridWithTheRecalculatedTotalsOnceStored)
{
    WinMainFixture f;
    const QString ann = f.addClient(QStringLiteral("ann@example.com"));
    const QString bob = f.addClient(QStringLiteral("bob@example.com"));
    f.selectOnly(QStringLiteral("ann@example.com"));
    f.market(QStringLiteral("AAPL"), QStringLiteral("Apple Inc."), QStringLiteral("200"));
    f.market(QStringLiteral("MSFT"), QStringLiteral("Microsoft"), QStringLiteral("400"));
    f.follow(QStringLiteral("AAPL"));
    f.follow(QStringLiteral("MSFT"));
    f.openTrade(ann, QStringLiteral("A1"), QStringLiteral("AAPL"), QStringLiteral("10"), QStringLiteral("150"));
    f.openTrade(bob, QStringLiteral("B1"), QStringLiteral("MSFT"), QStringLiteral("4"), QStringLiteral("300"));
    // Each run of the Stocks loader: what the grid shows right after it.
    QStringList loads;
    // Connected before opening so that the first load is recorded too. Qt calls slots in the order
    // they were connected, so the grid is read after its refill only as long as the page has
    // connected its own slot first.
    f.beforeOpening = [&loads](WinMain &w) {
        DataGrid *grid = w.stocksPage->TAB_Stocks_DataView;
        QObject::connect(w.stocksPage->TAB_Stocks_Timer_LoadStocks_Common, &ActionTimer::action, [grid, &loads] {
            QStringList rows;
            // Rows are joined with a comma, so two stocks read "AAPL 10.0000, MSFT 0.0000" and an
            // empty grid gives an empty string.
            for (int r = 0; r < grid->rowCount(); ++r)
                rows << grid->cellByCaption(r, "Symbol") + " " + grid->cellByCaption(r, "Shares");
            loads << rows.join(QStringLiteral(", "));
        });
    };
    WinMain &w = f.open();
    ActionTimer *loader = w.stocksPage->TAB_Stocks_Timer_LoadStocks_Common;
    settle(w);
    // Both conditions are needed. Without the first the wait could end before any load had run;
    // without the second a load still pending would be missed and last() would be read too early.
    WAIT_TRUE(!loads.isEmpty() && !loader->isRunning());
    // Every followed stock (the stored show-all box), with Ann's totals once the start's recalculation, which runs
    // beside the window, has stored them: the grid loads at most once before it, with what was stored.
    EXPECT_EQ(loads.last(), "AAPL 10.0000, MSFT 0.0000");
    // One load may show what was stored before and one shows the recalculated totals; a third
    // would mean that the loader was started once too often.
    EXPECT_LE(loads.size(), 2) << loads.join('|').toStdString();

    // Forgets the loads of the start, so that the limit and the checks below cover the switch
    // alone.
    loads.clear();
    w.MenuComboBox_Clients->setCurrentIndex(w.MenuComboBox_Clients->findText(QStringLiteral("bob@example.com")));
    settle(w);
    WAIT_TRUE(!loads.isEmpty() && !loader->isRunning());
    // The switch unticks the box: Bob's holding alone, with his totals once recalculated; no load shows Ann's (until
    // then the grid lists nothing held).
    EXPECT_EQ(loads.last(), "MSFT 4.0000");
    EXPECT_LE(loads.size(), 2) << loads.join('|').toStdString();
    // Accepts an empty grid or a single MSFT row. "MSFT 0.0000" would pass, while "AAPL 10.0000"
    // fails on the prefix and "MSFT 4.0000, AAPL 10.0000" on the comma.
    for (const QString &load : loads)
        EXPECT_TRUE(load.isEmpty() || (load.startsWith("MSFT ") && !load.contains(','))) << load.toStdString();
}

// The selector can list a client whose row has been deleted since it was filled. Picking one must
// fall back to the demo account in the same single switch, leaving the selector, the App fields
// and the stored selection in agreement.
TEST(WinMainClients, PickingAClientWhoseRowIsGoneMakesTheDemoAccountCurrent)
{
    WinMainFixture f;
    f.addClient(QStringLiteral("ann@example.com"));
    f.addClient(QStringLiteral("gone@example.com"));
    f.selectOnly(QStringLiteral("ann@example.com"));
    WinMain &w = f.open();
    // Deleted directly in the database after opening, so the selector does not learn of it and
    // still offers the entry.
    f.db().exec(QStringLiteral("DELETE FROM user_Clients WHERE email = 'gone@example.com'"));

    QSignalSpy switches(&w, &WinMain::clientSwitched);
    w.MenuComboBox_Clients->setCurrentIndex(w.MenuComboBox_Clients->findText(QStringLiteral("gone@example.com")));

    // The fallback belongs to the switch already under way; a second signal would make listeners
    // reload twice.
    EXPECT_EQ(switches.count(), 1);
    EXPECT_EQ(f.selectedEmails(), QStringList({App::demoAccountEmail()}));
    EXPECT_EQ(f.app.p_clientEmail, App::demoAccountEmail());
    // A client key is derived from the email, so the expected key can be computed here without
    // reading the table.
    EXPECT_EQ(f.app.p_clientKey, App::m_1_createClientKey(App::demoAccountEmail()));
    // findText returns -1 when nothing matches: the stale entry went when the selector was
    // refilled.
    EXPECT_EQ(w.MenuComboBox_Clients->findText(QStringLiteral("gone@example.com")), -1);
    EXPECT_EQ(w.MenuComboBox_Clients->currentText(), App::demoAccountEmail());
    // The fallback is silent, with no message window for the user to close.
    EXPECT_TRUE(f.notices.isEmpty());
}

// QStackedWidget reports a change only when its index really changes, so loading must hang on
// setPage itself. Each page is therefore set while it is already showing too, or its loader is
// stopped first to prove that setPage starts it.
TEST(WinMainPages, SettingAPageLoadsItAlsoWhenItIsShowing)
{
    WinMainFixture f;
    WinMain &w = f.open();
    settle(w);
    QSignalSpy loads(&w, &WinMain::pageLoaded);

    // My Trades: its loader runs 10 ms later, each time.
    for (int round = 0; round < 2; ++round) {
        // Stopped by hand so that a running timer afterwards can only come from setPage. In the
        // second round the page is already showing, which is the case that matters.
        w.myTradesPage->TAB_MyTrades_Timer_LoadMyTrades->stop();
        w.setPage(MyTradesPage::PageIndex);
        EXPECT_EQ(w.winMain_PagePanel->currentIndex(), MyTradesPage::PageIndex);
        EXPECT_TRUE(w.myTradesPage->TAB_MyTrades_Timer_LoadMyTrades->isRunning()) << round;
        EXPECT_EQ(w.myTradesPage->TAB_MyTrades_Timer_LoadMyTrades->period(), 10);
    }
    EXPECT_EQ(loads.count(), 2);

    // Details: the symbol trades loader, 10 ms.
    w.detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->stop();
    w.setPage(DetailsPage::PageIndex);
    EXPECT_TRUE(w.detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->isRunning());
    EXPECT_EQ(w.detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->period(), 10);

    // My Stats: every figure back to its plain zero, also on the page already showing.
    MyStatsPage &s = *w.myStatsPage;
    for (int round = 0; round < 2; ++round) {
        // Plants a figure and a bold caption in each round; without them the checks would pass
        // even if setPage left the labels untouched.
        s.TAB_MyStats_Label_CostOfMyPortfolioData->setText(QStringLiteral("12.00"));
        QFont bold = s.TAB_MyStats_Label_CostOfMyPortfolio->font();
        bold.setBold(true);
        s.TAB_MyStats_Label_CostOfMyPortfolio->setFont(bold);
        w.setPage(MyStatsPage::PageIndex);
        EXPECT_EQ(s.TAB_MyStats_Label_CostOfMyPortfolioData->text(), "0.00") << round;
        EXPECT_EQ(s.TAB_MyStats_Label_uROIPercentIncludingDividendsData->text(), "0.00 %");
        EXPECT_EQ(s.TAB_MyStats_Label_ClosedTradesAvgROIPercentAllData->text(), "0.00 %");
        EXPECT_EQ(s.TAB_MyStats_Label_EstimatedMonthlyRevenueDataTTM->text(), "0.00");
        EXPECT_FALSE(s.TAB_MyStats_Label_CostOfMyPortfolio->font().bold());
        EXPECT_EQ(s.TAB_MyStats_Label_CostOfMyPortfolioData->palette().color(QPalette::WindowText),
                  AppLook::p_colorWhiteOnBrown);
        EXPECT_EQ(s.TAB_MyStats_Label_CostOfMyPortfolio->palette().color(QPalette::WindowText),
                  AppLook::p_colorWhiteOnBrown);
    }
    // Two loads of My Trades, one of Details and two of My Stats make five.
    EXPECT_EQ(loads.count(), 5);
    EXPECT_EQ(loads.last().at(0).toInt(), MyStatsPage::PageIndex);

    // A client switch reloads the page showing, Market Data too (its "Open Trades Only" set is the client's).
    f.addClient(QStringLiteral("b@example.com"));
    // This client was added after the window had opened, so the handler is called directly with
    // the email instead of going through a pick. The count goes from 5 to 6 for My Stats, to 7
    // when Market Data is set, and to 8 when the next switch reloads Market Data.
    w.MenuComboBox_Clients_SelectionChanged(0, QStringLiteral("b@example.com"));
    EXPECT_EQ(loads.count(), 6);
    w.setPage(MarketDataPage::PageIndex);
    EXPECT_EQ(loads.count(), 7);
    w.MenuComboBox_Clients_SelectionChanged(0, App::demoAccountEmail());
    EXPECT_EQ(loads.count(), 8);
    EXPECT_EQ(loads.last().at(0).toInt(), MarketDataPage::PageIndex);
}

// The mark is kept twice, as a flag on the window and as the button's own state. Both are compared
// for each button after each press, so they cannot drift apart and no two pages can be marked at
// once.
TEST(WinMainMenuRow, PageButtonsMarkTheirPageAndShowIt)
{
    WinMainFixture f;
    WinMain &w = f.open();
    settle(w);
    QSignalSpy loads(&w, &WinMain::pageLoaded);
    // Listed in the order of the page indexes, because the loop uses one number both as the
    // position here and as the page in the stack. A new page must be added here and in marks() at
    // the same position.
    const QList<CanvasButton *> buttons = {w.MenuButton_Canvas_Stocks, w.MenuButton_Canvas_Details,
                                           w.MenuButton_Canvas_MyStats, w.MenuButton_Canvas_MyTrades,
                                           w.MenuButton_Canvas_MarketData};
    // A function rather than a stored list, since the flags change with each press and have to be
    // read anew.
    auto marks = [&w] {
        return QList<bool>{w.p_MenuButton_Stocks_UnderlineTF, w.p_MenuButton_Details_UnderlineTF,
                           w.p_MenuButton_MyStats_UnderlineTF, w.p_MenuButton_MyTrades_UnderlineTF,
                           w.p_MenuButton_MarketData_UnderlineTF};
    };
    // Visits the five pages out of order, presses My Stats twice in a row, and ends on Stocks
    // because the checks after the loop expect page 0.
    for (int page : {3, 1, 4, 2, 2, 0}) {
        QTest::mouseClick(buttons[page], Qt::LeftButton);
        EXPECT_EQ(w.winMain_PagePanel->currentIndex(), page);
        EXPECT_EQ(loads.last().at(0).toInt(), page);
        for (int b = 0; b < buttons.size(); ++b) {
            EXPECT_EQ(marks()[b], b == page) << "page " << page << " button " << b;
            EXPECT_EQ(buttons[b]->isMarked(), b == page) << "page " << page << " button " << b;
        }
    }
    EXPECT_EQ(loads.count(), 6); // the second press on My Stats loaded it again
    // The Stocks button reloads the grid itself, 10 ms later.
    EXPECT_TRUE(w.stocksPage->TAB_Stocks_Timer_LoadStocks_Common->isRunning());
    EXPECT_EQ(w.stocksPage->TAB_Stocks_Timer_LoadStocks_Common->period(), 10);

    // Admin changes neither the page nor the marks: it hides the window behind the administration window.
    QTest::mouseClick(w.MenuButton_Canvas_Admin, Qt::LeftButton);
    EXPECT_EQ(w.winMain_PagePanel->currentIndex(), 0);
    EXPECT_EQ(marks(), QList<bool>({true, false, false, false, false}));
    EXPECT_FALSE(w.isVisible());
    // An assertion that stops the test, because the next line uses the pointer.
    ASSERT_TRUE(WinAdmin::existing());
    // Closing the administration window must bring the main window back, otherwise the user would
    // be left with no window at all.
    WinAdmin::existing()->close();
    EXPECT_TRUE(w.isVisible());
}

// Compares the drawing values of each button state with a table. face(state) can be asked for any
// state without bringing the button into it, so no mouse movement is needed for this part.
TEST(WinMainMenuRow, ButtonLooks)
{
    WinMainFixture f;
    WinMain &w = f.open();
    using S = CanvasButton::State;
    // One expected look: where the caption starts, its size, weight and underline, and the fill
    // behind it.
    struct Look {
        CanvasButton *button;
        S state;
        QPoint at;
        int size;
        bool bold;
        bool underline;
        QColor fill;
    };
    const QColor idle(0x00, 0x7A, 0xE0), hover(0x68, 0xC3, 0xFD);
    // The mark shows as an underline and hovering as bold on the lighter fill, so MarkedHover has
    // both. Positions differ between states of the same button because a larger or bolder caption
    // needs another starting point.
    const QList<Look> looks = {
        {w.MenuButton_Canvas_Stocks, S::Normal, {5, 24}, 20, false, false, idle},
        {w.MenuButton_Canvas_Stocks, S::Marked, {5, 24}, 21, false, true, idle},
        {w.MenuButton_Canvas_Stocks, S::Hover, {2, 25}, 21, true, false, hover},
        {w.MenuButton_Canvas_Stocks, S::MarkedHover, {2, 25}, 21, true, true, hover},
        {w.MenuButton_Canvas_MarketData, S::Normal, {13, 24}, 20, false, false, idle},
        {w.MenuButton_Canvas_MarketData, S::Marked, {10, 24}, 21, false, true, idle},
        {w.MenuButton_Canvas_MarketData, S::Hover, {10, 25}, 21, true, false, hover},
        {w.MenuButton_Canvas_MarketData, S::MarkedHover, {10, 25}, 21, true, true, hover},
        {w.MenuButton_Canvas_Admin, S::Normal, {12, 19}, 20, false, false, idle},
        {w.MenuButton_Canvas_Admin, S::Hover, {7, 19}, 21, true, false, hover},
        {w.stocksPage->TAB_Stocks_CanBtn_Clear, S::Normal, {7, 25}, 20, false, false, idle},
        {w.stocksPage->TAB_Stocks_CanBtn_Clear, S::Hover, {3, 27}, 24, true, false, hover},
        {w.stocksPage->TAB_Stocks_CanBtn_Clear, S::Disabled, {7, 25}, 20, false, false, QColor(0x80, 0x80, 0x80)},
        {w.stocksPage->TAB_Stocks_CanBtn_Add, S::Normal, {12, 25}, 20, false, false, idle},
        {w.stocksPage->TAB_Stocks_CanBtn_Add, S::Hover, {8, 27}, 21, true, false, hover},
    };
    for (const Look &l : looks) {
        const CanvasButton::Face face = l.button->face(l.state);
        // The rows share one loop, so the button's object name and the state number are added to
        // tell which row failed.
        const std::string name = l.button->objectName().toStdString() + " state " + std::to_string(int(l.state));
        // The caption position is optional. A missing one becomes (-1, -1), which no row of the
        // table uses, so it fails the comparison instead of being read while empty.
        EXPECT_EQ(face.captionAt.value_or(QPoint(-1, -1)), l.at) << name;
        EXPECT_EQ(face.pixelSize, l.size) << name;
        EXPECT_EQ(face.bold, l.bold) << name;
        EXPECT_EQ(face.underline, l.underline) << name;
        EXPECT_EQ(face.fill, l.fill) << name;
    }
    EXPECT_EQ(w.MenuButton_Canvas_MyTrades->caption(), "My Trades");
    EXPECT_EQ(w.MenuButton_Canvas_Admin->caption(), "Admin");
    EXPECT_EQ(w.MenuButton_Canvas_Stocks->fontName(), "Helvitica");
    // The name as spelt finds the sans font the forms use, whose widths fit the captions in their buttons.
    const QFont caption = FontMap::font(w.MenuButton_Canvas_MyTrades->fontName(), 20);
    EXPECT_EQ(caption.family(), FontMap::sansFamily());
    // The measured width of the caption at size 20 plus 5 pixels has to fit in the button; a wider
    // substitute font would be caught here.
    EXPECT_LE(QFontMetrics(caption).horizontalAdvance(QStringLiteral("My Trades")) + 5,
              w.MenuButton_Canvas_MyTrades->width());

    // Hover follows the mouse; the button keeps it.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(w.MenuButton_Canvas_MyStats, &enter);
    EXPECT_TRUE(w.MenuButton_Canvas_MyStats->isHover());
    EXPECT_EQ(w.MenuButton_Canvas_MyStats->state(), S::Hover);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w.MenuButton_Canvas_MyStats, &leave);
    EXPECT_FALSE(w.MenuButton_Canvas_MyStats->isHover());
    EXPECT_EQ(w.MenuButton_Canvas_MyStats->state(), S::Normal);
}

// Runs the same position checks at the opening size and again in a wider window, where the centred
// parts must all have moved by the same amount.
TEST(WinMainFrame, MenuRowAndServicePanelStayCentredWhenTheWindowWidens)
{
    WinMainFixture f;
    WinMain &w = f.open();
    const QList<QWidget *> row = {w.MenuButton_Canvas_Stocks,     w.MenuButton_Canvas_Details,
                                  w.MenuButton_Canvas_MyStats,    w.MenuButton_Canvas_MyTrades,
                                  w.MenuButton_Canvas_MarketData, w.MenuComboBox_Clients,
                                  w.MenuButton_Canvas_Admin};
    const QList<int> lefts = {175, 261, 345, 445, 559, 711, 963};
    MarketDataPage &m = *w.marketDataPage;
    // Centred content moves by half the width gained, so a shift of 50 stands for 100 more pixels.
    // The first pass uses the opening size and does not resize.
    for (int shift : {0, 50}) {
        if (shift)
            resizeTo(w, QSize(1322, 900));
        for (int i = 0; i < row.size(); ++i)
            EXPECT_EQ(windowBox(row[i]).left(), lefts[i] + shift) << row[i]->objectName().toStdString();
        EXPECT_EQ(windowBox(w.Title_Label_Mervolin).left(), 488 + shift);
        // Only the left edge moves; the separator keeps its width of 971 and does not stretch with
        // the window.
        EXPECT_EQ(windowBox(w.MenuButtons_Rectangle_Separator), QRect(119 + shift, 108, 971, 1));
        // The service panel: label, service, key, Edit, Cancel, 12 apart, centred together.
        EXPECT_EQ(windowBox(m.servicePanel->TAB_MarektData_ServiceFormat_Label_DataService).left(), 224 + shift);
        EXPECT_EQ(windowBox(m.servicePanel->TAB_MarketData_ServiceFormat_ComboBox_DataFormat).left(),
                  224 + 97 + 12 + shift);
        // The left edge of Cancel is the start of the panel, plus the widths of the four items
        // before it, plus four gaps of 12 (48): 916 before the shift.
        EXPECT_EQ(windowBox(m.servicePanel->TAB_MarketData_CanBtn_ServiceFormatCancel).left(),
                  224 + 97 + 356 + 113 + 78 + 48 + shift);
        EXPECT_EQ(windowBox(m.servicePanel->TAB_MarketData_ServiceSeparator_Rectangle).left(), 205 + shift);
        // Both buttons are measured inside their parent, so the distance of 138 holds at each
        // window width and needs no shift.
        EXPECT_EQ(m.downloads->TAB_MarketData_ServiceFormat_CanBtn_Throttle->x(),
                  m.downloads->TAB_MarketData_CanBtn_LoadDownloadPrice->x() + 138);
    }
}

// Scaling an already scaled picture loses detail each time. The window therefore keeps the
// original and derives the backdrop from it, which the test proves by shrinking the window and
// growing it again.
TEST(WinMainFrame, BackdropIsScaledFromTheKeptPictureAtEachResize)
{
    WinMainFixture f;
    WinMain &w = f.open();
    const QPixmap original = w.background6();
    ASSERT_FALSE(original.isNull());
    // The comparison is pixel by pixel, so the aspect and transformation modes here must match
    // those the window uses.
    auto fresh = [&original](QSize s) {
        return original.scaled(s, Qt::IgnoreAspectRatio, Qt::FastTransformation).toImage();
    };
    resizeTo(w, QSize(1600, 1000));
    EXPECT_EQ(w.backdrop().size(), QSize(1600, 1000));
    // The step down is what gives the test its value: a backdrop scaled from the previous one
    // would now start from this small copy.
    resizeTo(w, QSize(1230, 805));
    resizeTo(w, QSize(1600, 1000));
    // Grown back from the small copy it would be coarser: it equals a fresh scaling of the kept picture.
    EXPECT_EQ(w.backdrop().toImage(), fresh(QSize(1600, 1000)));
    // Equal cache keys mean the same pixmap contents, so the resizes never replaced the kept
    // picture by a scaled one.
    EXPECT_EQ(w.background6().cacheKey(), original.cacheKey());
}

// The banner's message and font size are plain fields; a change shows only after refresh(), which
// also decides on visibility and on the height of the text. The steps build on each other, as the
// font size left by one message applies to the next.
TEST(WinMainBanner, ShowsTextHidesWhenEmptyAndAPressDismissesIt)
{
    WinMainFixture f;
    WinMain &w = f.open();
    QWidget *banner = w.Banner_Canvas;
    EXPECT_FALSE(banner->isVisible());

    w.banner->p_Banner_Canvas_Message = QStringLiteral("Downloading AAPL 1 of 3");
    w.banner->p_Banner_Canvas_Fontsize = 40;
    w.banner->refresh();
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(w.banner->p_Banner_Canvas_textY, 49);
    const QImage shot = banner->grab().toImage();
    // Sampled three pixels from the left edge, where the background is expected and not a letter
    // of the message.
    EXPECT_EQ(shot.pixelColor(3, 50), AppLook::p_colorCanvasBackgroundOnBrown);

    // Blanks alone count as no message, so an invisible text cannot leave an empty bar on the
    // screen.
    w.banner->p_Banner_Canvas_Message = QStringLiteral("   ");
    w.banner->refresh();
    EXPECT_FALSE(banner->isVisible());

    // A thank-you, in any letter case, is drawn smaller and higher, and so are the messages after it.
    w.banner->p_Banner_Canvas_Message = QStringLiteral("thank you for waiting");
    w.banner->refresh();
    // refresh() itself overwrites the size of 40 set above, and nothing sets it back; that is why
    // the next message is still placed at 27 instead of 49.
    EXPECT_EQ(w.banner->p_Banner_Canvas_Fontsize, 21);
    EXPECT_EQ(w.banner->p_Banner_Canvas_textY, 27);
    w.banner->p_Banner_Canvas_Message = QStringLiteral("Service says <b>no</b>");
    w.banner->refresh();
    EXPECT_EQ(w.banner->p_Banner_Canvas_textY, 27);
    EXPECT_TRUE(banner->isVisible());

    QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(500, 50));
    // The press also clears the message. Hiding alone would not last, as the next refresh() would
    // show the old text again.
    EXPECT_TRUE(w.banner->p_Banner_Canvas_Message.isEmpty());
    EXPECT_FALSE(banner->isVisible());
}

// The message window is not opened for real: the fixture collects each notice, so the title, text
// and icon can be compared without anyone having to close a dialog.
TEST(WinMainBanner, InfoLabelExplainsTheReturnsInTheMessageWindow)
{
    WinMainFixture f;
    WinMain &w = f.open();
    // The label lies on the Details page, which has to be showing before it can be clicked.
    w.setPage(DetailsPage::PageIndex);
    QTest::mouseClick(w.detailsPage->reportCard->LabelInfo, Qt::LeftButton);
    ASSERT_EQ(f.notices.size(), 1);
    EXPECT_EQ(f.notices[0].title, "uROIs (Unrealized Return On Investments");
    EXPECT_EQ(f.notices[0].text,
              "uROIs (Unrealized Return On Investments)\n\nIncludes dividend payments already received.");
    EXPECT_EQ(f.notices[0].icon, "Note");
}

// Closes the window at the worst moment, with a download unanswered and two delayed saves pending.
// The download must be dropped without touching the stored price, while the saves must be written
// at once.
TEST(WinMainClosing, StopsRunningJobsWritesPendingSavesAndEndsWithExitCodeZero)
{
    // Accepts requests but never answers. Declared before the fixture, it is destroyed after it,
    // so the service is still there while the window and its download are taken down.
    LocalService silent(LocalService::Reply::hanging());
    WinMainFixture f;
    f.pointServicesAt(silent.baseUrl());
    f.market(QStringLiteral("AAA"), QStringLiteral("AAA Inc"), QStringLiteral("5.00"));
    WinMain &w = f.open();
    settle(w);
    // A download waiting for its reply.
    ASSERT_TRUE(w.marketDataJobs().start(MarketDataJob::TiingoPrices, {"AAA", "BBB"}, QStringLiteral("KEY")));
    // Two symbols but one request: the second waits for the first to be answered. Waiting for it
    // makes sure that the download is really under way when the window closes.
    WAIT_EQ(silent.requestCount(), 1);

    // Changed just before closing: both saves are still waiting for their second.
    DataGrid *grid = w.stocksPage->TAB_Stocks_DataView;
    // 321 as stored: shown times the zoom.
    grid->header()->resizeSection(grid->header()->logicalIndex(grid->columnIndexByCaption("Symbol")),
                                  qRound(321 * grid->zoom()));
    w.stocksPage->TAB_Stocks_FontSize_Slider->setValue(30);
    // Proves that the save is still pending; had it been written already, the check after closing
    // would say nothing about closing.
    ASSERT_NE(f.setting("TAB_Stocks_DataView_FontSize"), "30");

    // Queued so that the close happens inside the event loop. exec() has to be running when the
    // window asks the application to end, otherwise it would start afterwards and wait for good.
    QTimer::singleShot(0, &w, [&w] { w.close(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(w.marketDataJobs().isRunning(MarketDataJob::TiingoPrices));
    // Still one request: stopping the job also keeps it from going on to the second symbol.
    EXPECT_EQ(silent.requestCount(), 1);
    // In SQL, joining text with NULL gives NULL, so IFNULL turns a missing refresh date into a
    // word. "5.00 none" means that neither the price nor its date was written.
    EXPECT_EQ(f.db().scalarText("SELECT priceClose || ' ' || IFNULL(priceMyRefreshDate, 'none') FROM all_MarketData "
                                "WHERE symbol = 'AAA'"),
              "5.00 none");
    EXPECT_EQ(f.setting("TAB_Stocks_DataView_FontSize"), "30");
    // The stored width does not depend on the zoom: it stays 321 although the slider was moved to
    // 30 after the column was resized.
    EXPECT_EQ(f.db().scalarText("SELECT width FROM user_dvColumns_Stocks_Stocks WHERE headerCaption = 'Symbol'"),
              "321");
}

// Opens two windows in turn over the same fixture; whatever the second one shows must have come
// from storage.
TEST(WinMainRestart, KeepsAMovedColumnAResizedColumnAndTheZoom)
{
    WinMainFixture f;
    {
        // The inner block ends the use of this window before the next one opens, so no reference
        // or grid pointer to the closed window is left in scope.
        WinMain &w = f.open();
        settle(w);
        DataGrid *grid = w.stocksPage->TAB_Stocks_DataView;
        QHeaderView *h = grid->header();
        // moveSection takes positions as shown on screen, whereas sectionSize and resizeSection
        // want logical indexes; that is why other places convert with logicalIndex() first.
        h->moveSection(grid->columnIndexByCaption("Symbol"), 0);
        // Dragged to 360 pixels on screen at the page's zoom of 1.2: 300 as the column's own width.
        ASSERT_DOUBLE_EQ(grid->zoom(), 1.2);
        ASSERT_TRUE(dragColumnEdge(*grid, grid->columnIndexByCaption("Company Name"), 360));
        // Two changes in quick succession: only the last value, 17, is waited for and expected
        // after the restart.
        w.stocksPage->TAB_Stocks_FontSize_Slider->setValue(14);
        w.stocksPage->TAB_Stocks_FontSize_Slider->setValue(17);
        // Saved one second after the last change.
        WAIT_EQ(f.setting("TAB_Stocks_DataView_FontSize"), QString("17"));
        WAIT_EQ(
            f.db().scalarText("SELECT width FROM user_dvColumns_Stocks_Stocks WHERE headerCaption = 'Company Name'"),
            QString("300"));
        f.closeWindow();
    }
    WinMain &again = f.open();
    DataGrid *grid = again.stocksPage->TAB_Stocks_DataView;
    EXPECT_EQ(grid->headerAt(0), "Symbol");
    // Moving Symbol to the front pushes Row, which was first, one place to the right.
    EXPECT_EQ(grid->headerAt(1), "Row");
    EXPECT_EQ(grid->columnWidth(grid->columnIndexByCaption("Company Name")), 300);
    // The column's own width of 300 is multiplied by the restored zoom: 300 x 1.7 = 510 pixels on
    // screen.
    EXPECT_EQ(grid->header()->sectionSize(grid->header()->logicalIndex(grid->columnIndexByCaption("Company Name"))),
              510);                                                                // at the zoom of 1.7
    EXPECT_EQ(grid->columnAlignment(0) & Qt::AlignHorizontal_Mask, Qt::AlignLeft); // the caption's kind moved with it
    EXPECT_EQ(again.stocksPage->TAB_Stocks_FontSize_Slider->value(), 17);
    EXPECT_DOUBLE_EQ(grid->zoom(), 1.7);
}

// A stray wheel turn or key over a plain combo box changes its entry, and here that would switch
// the client and recalculate the positions. The selector must ignore both but must not trap the
// keyboard focus.
TEST(WinMainClients, TheSelectorTakesNoWheelNorTypedKeysAndTabMovesTheFocusOn)
{
    WinMainFixture f;
    f.addClient(QStringLiteral("ann@example.com"));
    f.addClient(QStringLiteral("bob@example.com"));
    f.selectOnly(QStringLiteral("ann@example.com"));
    WinMain &w = f.open();
    settle(w);
    // Keyboard focus is only given in an active window, so the focus checks below depend on this.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QComboBox *clients = w.MenuComboBox_Clients;
    QSignalSpy switches(&w, &WinMain::clientSwitched);

    // One notch of the wheel each way over the selector chooses nobody.
    for (int notch : {-120, 120}) {
        // Both directions are tried because an entry at either end of the list has a neighbour on
        // one side only; a single direction could pass by chance.
        const QPoint at = clients->rect().center();
        QWheelEvent wheel(at, clients->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(clients, &wheel);
    }
    EXPECT_EQ(switches.count(), 0);
    EXPECT_EQ(clients->currentText(), "ann@example.com");
    EXPECT_EQ(f.selectedEmails(), QStringList({"ann@example.com"}));

    // Typed keys stay swallowed; Tab and Shift+Tab leave it, each way.
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        // Set again in each round, since the Tab of the round before moved the focus away.
        clients->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([clients] { return clients->hasFocus(); }, 30000));
        QTest::keyClicks(clients, "b");
        QTest::keyClick(clients, Qt::Key_Down);
        EXPECT_EQ(clients->currentText(), "ann@example.com");
        // A keyboard sends Backtab together with Shift, so the modifier is added to match.
        QTest::keyClick(clients, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_FALSE(clients->hasFocus()) << "key " << key;
    }
    EXPECT_EQ(switches.count(), 0);
}

// The copy key goes to the window, not to the grid, so the window has to find the grid on the page
// showing and pass the request on.
TEST(WinMainEdit, TheCopyKeyOnTheWindowCopiesTheRowPressedInTheGridShowing)
{
    WinMainFixture f;
    f.market(QStringLiteral("AAPL"), QStringLiteral("Apple Inc."), QStringLiteral("200"));
    f.market(QStringLiteral("MSFT"), QStringLiteral("Microsoft"), QStringLiteral("400"));
    f.follow(QStringLiteral("AAPL"));
    f.follow(QStringLiteral("MSFT"));
    WinMain &w = f.open();
    settle(w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    DataGrid *grid = w.stocksPage->TAB_Stocks_DataView;
    ASSERT_EQ(grid->rowCount(), 2);

    QTableView *view = grid->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    // Waits before asking for the selected row, so that the row read is the one left after any
    // pending reload.
    settle(w);
    const int row = grid->selectedRow();
    // Without a selected row the index would be negative and the cell lookup below would have no
    // meaning.
    ASSERT_GE(row, 0);
    // A known text put there first, so a copy that did nothing cannot pass on leftovers of an
    // earlier one.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
    // Taken before copySelectedRows() is called in the last check, so nothing that call does can
    // change the text being compared.
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(grid->cellByCaption(row, QStringLiteral("Symbol")))) << copied.toStdString();
    EXPECT_EQ(copied, grid->copySelectedRows(false));
}
