/*
 * Builds the main window afresh in each test and checks what it is like before a user touches it:
 * geometry, defaults, visibility, keyboard order, idle timers and jobs, and painted pixels.
 * Controls are reached either through the page pointers of the window or by name through its form,
 * whose handler counter tells whether construction or a change ran a handler. Most tests show the
 * window first, because Qt reports a control as visible only when its ancestors are shown too. The
 * resize tests compare boxes at the 1222 by 800 design size with those of a larger window, so each
 * expected number is the design value plus the growth, or the design value itself where a control
 * stays put.
 */
#include "mainwindow/WinMain.h"
#include "app/App.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/details/DetailsPage.h"
#include "pages/marketdata/MarketDataDownloads.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/marketdata/MarketDataServicePanel.h"
#include "pages/mystats/MyStatsPage.h"
#include "pages/mytrades/MyTradesPage.h"
#include "pages/stocks/StocksPage.h"
#include "platform/ActionTimer.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"
#include "platform/RadioGroup.h"
#include "support/TestSupport.h"
#include "support/Wait.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>

namespace
{

// The keyboard order of the named controls of one page, from its first control on.
QStringList focusOrder(WinMain &w, QWidget *page, int count)
{
    QStringList seen;
    QWidget *start = nullptr;
    // The focus chain is a ring through the whole window, so the walk ends when it is back at the
    // page. Controls of other pages are on the same ring, which is why the ancestor test is
    // needed. A page without a Tab stop leaves start null, and the result is then an empty list.
    for (QWidget *c = page->nextInFocusChain(); c != page; c = c->nextInFocusChain())
        if ((c->focusPolicy() & Qt::TabFocus) && page->isAncestorOf(c)) {
            start = c;
            break;
        }
    QWidget *cur = start;
    // The ring has no end of its own. If the page had a single named control, the list would stay
    // at one entry and never reach count, so the step limit is what stops the walk.
    for (int i = 0; cur && i < 2000 && seen.size() < count; ++i, cur = cur->nextInFocusChain()) {
        // Only focus policy and ancestry count here, not whether the control is enabled or
        // visible. Pages that are not selected can therefore be examined, and disabled buttons
        // appear in the order.
        if (!(cur->focusPolicy() & Qt::TabFocus) || !page->isAncestorOf(cur))
            continue;
        // The widget that takes the focus may be an inner part of a control. Climbing to the
        // nearest ancestor the form knows reports it under the control's name; if there is none,
        // named ends as null and the widget is skipped.
        QWidget *named = cur;
        while (named && !w.form().contains(named->objectName()))
            named = named->parentWidget();
        // Neighbouring parts of one control collapse into one entry. Only the last name is
        // compared, so a name that comes up again after another one is listed a second time.
        if (named && (seen.isEmpty() || seen.last() != named->objectName()))
            seen << named->objectName();
    }
    return seen;
}

} // namespace

TEST(WinMain, WindowSettingsAndMinimumSize)
{
    WinMain w;
    EXPECT_EQ(w.windowTitle(), "Mervolin");
    EXPECT_EQ(w.size(), QSize(1222, 800));
    w.show();
    resizeTo(w, QSize(1400, 900));
    // The window was enlarged first, so ending at 1222 by 800 proves that this request was cut to
    // the minimum and not that the size simply never changed.
    w.resize(1000, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.size(), QSize(1222, 800)); // never below the design size
    EXPECT_EQ(w.minimumSize(), QSize(1222, 800));
    // The panel starts under the menu row and takes the rest of the height: 109 + 691 = 800.
    EXPECT_EQ(w.winMain_PagePanel->geometry(), QRect(0, 109, 1222, 691));
    EXPECT_EQ(w.winMain_PagePanel->currentIndex(), 0);
    EXPECT_EQ(w.winMain_PagePanel->count(), 5);
}

TEST(WinMain, BuildingRunsNoHandler)
{
    // Declared before the window, so it is destroyed after it.
    App app;
    WinMain w;
    // Construction gives the controls their initial values, and none of that may count as a user's
    // change.
    EXPECT_EQ(w.form().handlerCalls(), 0);
    // The bindings are live on every page and on the window: changes made now reach their handlers.
    w.stocksPage->TAB_Stocks_TextField_Symbols->setText("IBM");
    // The counts from here on are exact and cumulative: a change that reached no handler, or two,
    // would break this check and the ones after it.
    EXPECT_EQ(w.form().handlerCalls(), 1);
    w.myTradesPage->TAB_MyTrades_RadioGroupOpenClosedAll->setSelectedIndex(2);
    EXPECT_EQ(w.form().handlerCalls(), 2);
    // A combo box signals only a real change of index. It starts at 0, so 3 is a change; setting 0
    // would leave the counter where it was. The page switch to 4 below works the same way.
    w.marketDataPage->servicePanel->TAB_MarketData_ServiceFormat_ComboBox_DataFormat->setCurrentIndex(3);
    EXPECT_EQ(w.form().handlerCalls(), 3);
    w.winMain_PagePanel->setCurrentIndex(4);
    EXPECT_EQ(w.form().handlerCalls(), 4);
    // The timer fires from the event loop and not inside restart(), so the fifth call has to be
    // waited for.
    w.stocksPage->TAB_Stocks_Timer_LoadStocks_Common->restart();
    WAIT_EQ(w.form().handlerCalls(), 5);
    // The grids' Opening handlers wait for the window's opening (which needs the database).
    app.Event_Opening();
    w.Event_Opening();
    // Opening must add at least three calls to the five so far. The bound is a minimum because
    // opening may run further handlers.
    EXPECT_GE(w.form().handlerCalls(), 5 + 3);
}

TEST(WinMain, BuildingLeavesTheSettingsUntouched)
{
    App app;
    app.Event_Opening(); // a real database with its default settings
    // Reads the settings as sorted name=value lines, so that two readings can be compared as lists
    // whatever order the rows are stored in.
    auto settings = [&app] {
        QStringList rows;
        Stmt st =
            app.p_db.prepare("SELECT parameterName, parameterSetting FROM user_Parameters ORDER BY parameterName");
        while (st.step())
            rows << st.text(0) + "=" + st.text(1);
        return rows;
    };
    const QStringList before = settings();
    // Two empty readings would be equal as well, and the comparison at the end would prove
    // nothing.
    ASSERT_FALSE(before.isEmpty());
    {
        // The inner scope destroys the window before the second reading, so a setting written
        // while closing down would be noticed too.
        WinMain w;
        w.show();
        QCoreApplication::processEvents();
        // Showing the window makes it paint, and paint handlers are part of the total. Taking them
        // off leaves the handlers that could have changed something.
        EXPECT_EQ(w.form().handlerCalls() - w.form().paintCalls(), 0);
    }
    EXPECT_EQ(settings(), before);
}

TEST(WinMain, TimersIdleAndThreadsNotRunningAfterBuilding)
{
    WinMain w;
    struct T {
        const char *name;
        int period;
    };
    // The expected period of each timer by its control name. TAB_Stocks_Timer_LoadStocks_Common is
    // the one short period, 10 against 1000 for the others; a timer added to a page needs a row
    // here to be covered.
    const QList<T> timers = {
        {"TAB_Stocks_Timer_UpdateColumnWidths", 1000},
        {"TAB_Stocks_Timer_LoadStocks_Common", 10},
        {"TAB_Stocks_Timer_UpdateFontSize", 1000},
        {"TAB_MarketData_Timer_UpdateFontSize", 1000},
        {"TAB_MarketData_Timer_LoadStocks", 1000},
        {"TAB_MarketData_Timer_UpdateColumnWidths", 1000},
        {"TAB_Details_Ledger_Timer_UpdateFontSize", 1000},
        {"TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths", 1000},
        {"TAB_Details_Ledger_Timer_LoadStocks", 1000},
        {"TAB_MyTrades_Timer_UpdateFontSize", 1000},
        {"TAB_MyTrades_Timer_LoadMyTrades", 1000},
        {"TAB_MyTrades_DataView_Timer_UpdateColumnWidths", 1000},
        {"TAB_Stocks_DataView_Timer_HighliteARow", 1000},
        {"TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths", 1000},
    };
    for (const T &t : timers) {
        auto *timer = w.form().find<ActionTimer>(QString::fromLatin1(t.name));
        EXPECT_EQ(timer->period(), t.period) << t.name;
        // A period is set at creation, but the timer must wait for a restart: one running already
        // would call its handler with nobody having asked for it.
        EXPECT_FALSE(timer->isRunning()) << t.name;
    }
    for (MarketDataJob job :
         {MarketDataJob::AlphavantagePrices, MarketDataJob::TiingoPrices, MarketDataJob::MarketStackPrices,
          MarketDataJob::AlphavantageDividends, MarketDataJob::MarketStackDividends, MarketDataJob::MetaStockImport})
        EXPECT_FALSE(w.marketDataJobs().isRunning(job)) << int(job);
}

TEST(WinMain, EveryTableControlLiesOnItsPageUnderItsName)
{
    WinMain w;
    struct P {
        int index;
        QList<FormControl> rows;
    };
    // Each page supplies its own table of names and boxes, so the expectation follows the table.
    // What is tested is that the built widgets agree with it and that PageIndex matches the page's
    // place in the form.
    const QList<P> pages = {{StocksPage::PageIndex, StocksPage::controls()},
                            {DetailsPage::PageIndex, DetailsPage::controls()},
                            {MyStatsPage::PageIndex, MyStatsPage::controls()},
                            {MyTradesPage::PageIndex, MyTradesPage::controls()},
                            {MarketDataPage::PageIndex, MarketDataPage::controls()}};
    for (const P &p : pages)
        for (const FormControl &r : p.rows) {
            auto *c = w.form().find<QWidget>(r.name);
            EXPECT_EQ(c->objectName(), r.name);
            EXPECT_TRUE(w.form().page(p.index)->isAncestorOf(c)) << r.name.toStdString();
            // The window still has its design size here, which the boxes in the tables are for.
            // After a resize this comparison would fail for every control that moves or stretches.
            EXPECT_EQ(windowBox(c), r.box) << r.name.toStdString();
        }
}

TEST(WinMain, OnlyTheStocksPageShowsAfterCreation)
{
    WinMain w;
    w.show();
    // The stacked panel hides all pages but the current one, so one control of a page stands for
    // the whole page.
    EXPECT_TRUE(w.stocksPage->TAB_Stocks_DataView->isVisible());
    EXPECT_FALSE(w.myTradesPage->TAB_MyTrades_DataView->isVisible());
    EXPECT_FALSE(w.marketDataPage->TAB_MarketData_DataView_Market->isVisible());
    EXPECT_FALSE(w.myTradesPage->TAB_MyTrades_TextField_Symbols->isVisible());
    // Window controls show whatever page is selected.
    EXPECT_TRUE(w.MenuComboBox_Clients->isVisible());
    EXPECT_TRUE(w.LabelVersion->isVisible());
}

TEST(WinMain, StocksPageAtDesignSizeAndAfterResize)
{
    WinMain w;
    w.show();
    StocksPage &s = *w.stocksPage;
    // Boxes are measured from the window's corner, not from the page's: the page panel itself
    // starts at y 109, and this field lies 8 pixels below that.
    EXPECT_EQ(windowBox(s.TAB_Stocks_TextField_Symbols), QRect(20, 117, 201, 32));
    EXPECT_EQ(s.TAB_Stocks_TextField_Symbols->placeholderText(), "Symbol1 Symbol2 ...");
    EXPECT_EQ(s.TAB_Stocks_TextField_Symbols->font().pixelSize(), 18);
    EXPECT_EQ(windowBox(s.TAB_Stocks_CheckBox_SymbolsOnly), QRect(390, 124, 158, 19));
    EXPECT_EQ(s.TAB_Stocks_CheckBox_SymbolsOnly->text(), "Seach Symbols Only");
    EXPECT_EQ(s.TAB_Stocks_CheckBox_ShowAllColumns->text(), "Show All Columms");
    EXPECT_FALSE(s.TAB_Stocks_CheckBox_ShowAllStocks->isChecked());
    EXPECT_EQ(s.TAB_Stocks_FontSize_Slider->minimum(), 8);
    EXPECT_EQ(s.TAB_Stocks_FontSize_Slider->maximum(), 100);
    EXPECT_EQ(s.TAB_Stocks_FontSize_Slider->value(), 13);
    EXPECT_EQ(s.TAB_Stocks_DataView->columnCount(), 35);
    EXPECT_EQ(s.TAB_Stocks_Rectangle_ShowAllColumns_Background->borderThickness(), 1);
    EXPECT_EQ(s.TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle->borderThickness(), 0);
    // These labels stay hidden although their page is the selected one, so the result comes from
    // the labels themselves and not from a hidden parent.
    for (QLabel *hidden : {s.Label_Clear, s.Label_Add, s.Label_Panel_Stocks})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_TRUE(s.TAB_Stocks_DataView->isVisible());

    resizeTo(w, QSize(1400, 900));
    // The window grows by 178 (1400 - 1222) and 100 (900 - 800), and the grid takes up both. It
    // then ends at y 161 + 699 = 860, 4 pixels above the slider.
    EXPECT_EQ(windowBox(s.TAB_Stocks_DataView), QRect(20, 161, 1182 + 178, 599 + 100));
    EXPECT_EQ(windowBox(s.TAB_Stocks_FontSize_Slider), QRect(20, 864, 1360, 30)); // keeps 6 to the bottom
    EXPECT_EQ(windowBox(s.TAB_Stocks_FontSize_Slider_Background_Rectangle), QRect(20, 765, 1360, 1));
    // The frame around the check box keeps its place and size while the grid below it stretches.
    EXPECT_EQ(windowBox(s.TAB_Stocks_Rectangle_ShowAllColumns_Background), QRect(935, 117, 157, 32));
    EXPECT_EQ(windowBox(s.Label_Panel_Stocks), QRect(1156, 138, 46, 20));
}

TEST(WinMain, StocksKeyboardOrder)
{
    WinMain w;
    w.show();
    EXPECT_EQ(focusOrder(w, w.form().page(0), 6),
              QStringList({"TAB_Stocks_TextField_Symbols", "TAB_Stocks_CheckBox_SymbolsOnly",
                           "TAB_Stocks_CheckBox_ShowAllStocks", "TAB_Stocks_CheckBox_SortByProfitPotential",
                           "TAB_Stocks_CheckBox_ShowAllColumns", "TAB_Stocks_FontSize_Slider"}));
}

TEST(WinMain, MyTradesPageAtDesignSizeAndAfterResize)
{
    WinMain w;
    w.show();
    // The page has to be selected before the visibility checks below. On an unselected page every
    // label would count as hidden, and those checks would pass without testing anything.
    w.winMain_PagePanel->setCurrentIndex(MyTradesPage::PageIndex);
    MyTradesPage &t = *w.myTradesPage;
    EXPECT_EQ(windowBox(t.TAB_MyTrades_CanBtn_Clear), QRect(343, 117, 98, 33));
    // Clear is disabled but keeps its focus policy, so it holds its place in the Tab order for
    // when it is enabled.
    EXPECT_FALSE(t.TAB_MyTrades_CanBtn_Clear->isEnabled());
    EXPECT_EQ(t.TAB_MyTrades_CanBtn_Clear->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(t.TAB_MyTrades_RadioGroupOpenClosedAll->items(), QStringList({"Open", "Closed", "All"}));
    EXPECT_EQ(t.TAB_MyTrades_RadioGroupOpenClosedAll->selectedIndex(), 0);
    EXPECT_EQ(t.TAB_MyTrades_RectangleCheckboxes->cornerSize(), 16);
    EXPECT_EQ(t.TAB_MyTrades_CheckBox_SymbolsOnly->text(), "Search Symbols Only");
    EXPECT_EQ(t.TAB_MyTrades_CheckBox_ShowAllColumns->text(), "Show All Columns");
    EXPECT_FALSE(t.TAB_MyTrades_CheckBox_SymbolsOnly->isChecked());
    EXPECT_EQ(t.TAB_MyTrades_FontSize_Slider->minimum(), 8);
    EXPECT_EQ(t.TAB_MyTrades_FontSize_Slider->maximum(), 72);
    EXPECT_EQ(t.TAB_MyTrades_FontSize_Slider->value(), 12);
    // Before trades are loaded the grid has a single column.
    EXPECT_EQ(t.TAB_MyTrades_DataView->columnCount(), 1);
    EXPECT_EQ(t.TAB_MyTrades_DataView->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(t.TAB_MyTrades_TextField_Symbols->text().isEmpty());
    EXPECT_TRUE(t.TAB_MyTrades_TextField_Symbols->placeholderText().isEmpty());
    EXPECT_FALSE(t.TAB_MyTrades_CanBtn_Clear_Label->isVisible());
    EXPECT_FALSE(t.Label_Panel_MyTrades->isVisible());

    resizeTo(w, QSize(1400, 900));
    // The right and bottom edges follow the window: 20 + 1360 leaves 20 of 1400, and 159 + 701 =
    // 860 leaves the slider its strip.
    EXPECT_EQ(windowBox(t.TAB_MyTrades_DataView), QRect(20, 159, 1360, 701));
    EXPECT_EQ(windowBox(t.TAB_MyTrades_FontSize_Slider), QRect(20, 864, 1360, 30));
    EXPECT_EQ(windowBox(t.TAB_MyTrades_FontSize_Slider_BackGround_Rectangle), QRect(20, 877, 1360, 1));
    EXPECT_EQ(windowBox(t.TAB_MyTrades_RadioGroupOpenClosedAll), QRect(832, 122, 228, 27));
    EXPECT_EQ(windowBox(t.TAB_MyTrades_CanBtn_Clear), QRect(343, 117, 98, 33));
}

TEST(WinMain, MarketDataPageAtDesignSizeAndAfterResize)
{
    WinMain w;
    w.show();
    w.winMain_PagePanel->setCurrentIndex(MarketDataPage::PageIndex);
    MarketDataPage &m = *w.marketDataPage;
    auto *service = m.servicePanel->TAB_MarketData_ServiceFormat_ComboBox_DataFormat;
    EXPECT_EQ(service->count(), 5);
    EXPECT_EQ(service->currentIndex(), 0);
    EXPECT_EQ(service->itemText(0), "");
    EXPECT_EQ(service->itemText(4), "EODData MetaStock ASCII Format (Load From Disk)");
    EXPECT_EQ(m.TAB_MarketData_ComboBox_SymbolSet->currentText(), "My Tracked Symbols");
    auto *key = m.servicePanel->TAB_MarketData_ServiceFormat_TextField_Key;
    // With the first entry selected, the key field and its Edit and Cancel buttons are disabled,
    // while both download buttons can be pressed.
    EXPECT_FALSE(key->isEnabled());
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_EQ(key->placeholderText(), "Key ...");
    EXPECT_FALSE(m.servicePanel->TAB_MarketData_CanBtn_ServiceFormatEditKey->isEnabled());
    EXPECT_FALSE(m.servicePanel->TAB_MarketData_CanBtn_ServiceFormatCancel->isEnabled());
    EXPECT_TRUE(m.downloads->TAB_MarketData_CanBtn_LoadDownloadPrice->isEnabled());
    EXPECT_TRUE(m.downloads->TAB_MarketData_CanBtn_LoadDownloadDividends->isEnabled());
    EXPECT_EQ(m.servicePanel->p_TAB_MarketData_CanBtn_ServiceFormatEditKey_Caption, "Edit");
    EXPECT_EQ(m.TAB_MarketData_DataView_Market->columnCount(), 8);
    // Column indexes count from 0, so 5 is the sixth of the eight columns. A column inserted
    // before it changes this number.
    EXPECT_EQ(m.TAB_MarketData_DataView_Market->columnIndexByCaption("Dividend Frequency"), 5);
    EXPECT_EQ(m.TAB_MarketData_FontSize_Slider->maximum(), 72);
    EXPECT_EQ(m.TAB_MarketData_FontSize_Slider->value(), 12);
    EXPECT_EQ(m.Label1->text(), "Show");
    EXPECT_EQ(m.servicePanel->TAB_MarektData_ServiceFormat_Label_DataService->text(), "Data Service");
    for (QLabel *hidden :
         {m.TAB_MarketData_Label_Clear, m.servicePanel->TAB_MarketData_CanBtn_ServiceFormatEditKey_Label,
          m.Label_Details_MarketData, m.downloads->TAB_MarketData_CanBtn_Label_LoadDownloadDividends,
          m.downloads->TAB_MarketData_CanBtn_Label_LoadDownloadPrices,
          m.downloads->TAB_MarketData_CanBtn_Label_EnterPriceManually,
          m.servicePanel->TAB_MarketData_CanBtn_ServiceFormatCancel_Label,
          m.downloads->TAB_MarketData_ServiceFormat_CanBtn_Throttle_Label})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();

    resizeTo(w, QSize(1400, 900));
    // The action buttons keep their distance to the right edge; the search row stays.
    EXPECT_EQ(windowBox(m.downloads->TAB_MarketData_CanBtn_LoadDownloadDividends), QRect(937 + 178, 184, 265, 34));
    // All three buttons shift by the same 178 and keep their y, so the gaps between them stay 12
    // pixels: 565 + 137 = 702 against 714, and 714 + 211 = 925 against 937.
    EXPECT_EQ(windowBox(m.downloads->TAB_MarketData_CanBtn_LoadDownloadPrice), QRect(714 + 178, 184, 211, 34));
    EXPECT_EQ(windowBox(m.downloads->TAB_MarketData_CanBtn_EnterPriceManually), QRect(565 + 178, 184, 137, 34));
    EXPECT_EQ(windowBox(m.TAB_MarketData_DataView_Market), QRect(20, 222, 1360, 638));
    EXPECT_EQ(windowBox(m.TAB_MarketData_FontSize_Slider), QRect(20, 864, 1360, 30));
    EXPECT_EQ(windowBox(m.TAB_MarketData_FontSize_Slider_BackGround_Rectangle), QRect(21, 877, 1360, 1));
    EXPECT_EQ(windowBox(m.TAB_MarketData_TextField_Symbols), QRect(20, 187, 217, 32));
    EXPECT_EQ(windowBox(m.TAB_MarketData_Rectangle_ShowAllColumns), QRect(323, 187, 178, 30));
}

TEST(WinMain, MenuRowAndFrameControls)
{
    WinMain w;
    w.show();
    EXPECT_EQ(w.Title_Label_Mervolin->text(), "Mervolin");
    const QFont title = w.Title_Label_Mervolin->font();
    // The design's 46 pixels, or a little less where the underline would not fit the box.
    EXPECT_LE(title.pixelSize(), 46);
    EXPECT_GE(title.pixelSize(), 40);
    EXPECT_TRUE(title.bold() && title.italic() && title.underline());
    EXPECT_EQ(w.Title_Label_Mervolin->palette().color(QPalette::WindowText), QColor(0x00, 0x64, 0x00));
    EXPECT_EQ(w.MenuComboBox_Clients->count(), 0);
    // An empty combo box has no current entry, which Qt reports as -1.
    EXPECT_EQ(w.MenuComboBox_Clients->currentIndex(), -1);
    EXPECT_EQ(w.MenuComboBox_Clients->focusPolicy(), Qt::StrongFocus);
    // The menu buttons take no focus, so neither Tab nor a click on one moves the keyboard focus
    // away from the page.
    for (CanvasButton *b : {w.MenuButton_Canvas_Stocks, w.MenuButton_Canvas_Details, w.MenuButton_Canvas_MyStats,
                            w.MenuButton_Canvas_MyTrades, w.MenuButton_Canvas_MarketData, w.MenuButton_Canvas_Admin})
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();
    for (QLabel *hidden :
         {w.Label_MarketData, w.Label_MyTrades, w.Label_MyStats, w.Label_details, w.Label_stocks, w.Label_Menu_Clients})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_EQ(w.LabelVersion->text(), "5.0");
    EXPECT_EQ(w.LabelVersion->font().pixelSize(), 9);
    EXPECT_TRUE(w.LabelVersion->alignment() & Qt::AlignRight);
    EXPECT_EQ(w.Banner_Canvas->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(w.Banner_Canvas->isVisible());
    // The banner, created last, lies above the page's grid and lets a press there reach the grid; the version
    // label stands in the bottom right corner, right of the slider.
    EXPECT_TRUE(w.stocksPage->TAB_Stocks_DataView->isAncestorOf(w.childAt(QPoint(600, 480))));
    EXPECT_TRUE(w.LabelVersion->alignment() & Qt::AlignBottom);
    // The label ends at 1203 + 18 = 1221 and 780 + 18 = 798, 1 pixel from the right edge and 2
    // from the bottom. The box after the resize, 1303 and 880, keeps both distances.
    EXPECT_EQ(windowBox(w.LabelVersion), QRect(1203, 780, 18, 18));
    EXPECT_EQ(w.childAt(QPoint(1150, 785)), w.stocksPage->TAB_Stocks_FontSize_Slider);

    // Taken before the resize, as the reference for the shift checked below.
    const QRect admin = windowBox(w.MenuButton_Canvas_Admin);
    resizeTo(w, QSize(1322, 900));
    // The banner stands in the band above the menu row, as wide as the window less its margins.
    EXPECT_EQ(windowBox(w.Banner_Canvas), QRect(10, 2, 1302, 70));
    EXPECT_EQ(windowBox(w.LabelVersion), QRect(1303, 880, 18, 18));
    // The row, its title and its separator stay centred: 50 pixels further right, the separator as wide.
    EXPECT_EQ(windowBox(w.MenuButtons_Rectangle_Separator), QRect(119 + 50, 108, 971, 1));
    // The window is 100 wider, and a centred row moves by half of that without changing size or
    // height.
    EXPECT_EQ(windowBox(w.MenuButton_Canvas_Admin), admin.translated(50, 0));
    EXPECT_EQ(w.winMain_PagePanel->geometry(), QRect(0, 109, 1322, 791));
}

TEST(WinMain, MyTradesAndMarketDataKeyboardOrder)
{
    WinMain w;
    w.show();
    // Neither page is selected here; focusOrder does not need it. Clear is listed though it is
    // disabled at the start.
    EXPECT_EQ(focusOrder(w, w.form().page(MyTradesPage::PageIndex), 6),
              QStringList({"TAB_MyTrades_TextField_Symbols", "TAB_MyTrades_CanBtn_Clear",
                           "TAB_MyTrades_CheckBox_SymbolsOnly", "TAB_MyTrades_CheckBox_ShowAllColumns",
                           "TAB_MyTrades_RadioGroupOpenClosedAll", "TAB_MyTrades_FontSize_Slider"}));
    // The service controls come first and the search row after them. The order is that of the
    // focus chain, which need not follow the positions on the page.
    EXPECT_EQ(focusOrder(w, w.form().page(MarketDataPage::PageIndex), 7),
              QStringList({"TAB_MarketData_ServiceFormat_ComboBox_DataFormat",
                           "TAB_MarketData_ServiceFormat_TextField_Key", "TAB_MarketData_CheckBox_SymbolsOnly",
                           "TAB_MarketData_ComboBox_SymbolSet", "TAB_MarketData_TextField_Symbols",
                           "TAB_MarketData_CheckBox_ShowAllColumns", "TAB_MarketData_FontSize_Slider"}));
}

TEST(WinMain, TabStaysOnTheMyTradesClearButton)
{
    WinMain w;
    w.show();
    // Keyboard focus exists only in an active window, and activation may arrive late from the
    // window system, hence the wait before the key is sent.
    w.activateWindow();
    w.winMain_PagePanel->setCurrentIndex(MyTradesPage::PageIndex);
    auto *clear = w.myTradesPage->TAB_MyTrades_CanBtn_Clear;
    // The button starts disabled, and a disabled widget does not accept focus. Its page must also
    // be selected by now, since a hidden widget cannot hold the focus either.
    clear->setEnabled(true);
    clear->setFocus();
    WAIT_TRUE(clear->hasFocus());
    QTest::keyClick(clear, Qt::Key_Tab);
    EXPECT_TRUE(clear->hasFocus()); // the Tab key is handed to the button
}

TEST(WinMain, BackdropShowsThroughEveryPage)
{
    WinMain w;
    w.show();
    // Without a loaded backdrop the colours below would say nothing about the pages, so the test
    // stops here.
    ASSERT_FALSE(w.background6().isNull());
    const QString shots = qEnvironmentVariable("MERVOLIN_SHOTS"); // a folder to keep the pictures in
    for (int page = 0; page < 5; ++page) {
        w.winMain_PagePanel->setCurrentIndex(page);
        // Lets the page change and its pending layout and paint events run before the picture is
        // taken.
        QCoreApplication::processEvents();
        const QImage img = w.grab().toImage();
        // Left of the page's controls and below the menu row the window's own backdrop shows: brown, not white.
        const QColor c = img.pixelColor(8, 400);
        // White fails both checks: its red equals its blue at 255, and its lightness is 255. A
        // page that painted its own white background over the backdrop is caught this way.
        EXPECT_GT(c.red(), c.blue()) << "page " << page;
        EXPECT_LT(c.lightness(), 200) << "page " << page;
        // With the variable unset the string is empty and no picture is written; otherwise each
        // page leaves page0.png to page4.png in that folder.
        if (!shots.isEmpty())
            img.save(QStringLiteral("%1/page%2.png").arg(shots).arg(page));
    }
}

// Every underlined title on every page shows its underline: drawn alone on black, some row of the label is lit
// across most of the text's width, as only a line is.
TEST(WinMain, UnderlinedTitlesShowTheirUnderline)
{
    WinMain w;
    w.show();
    // Names already measured, kept across pages: the window's own labels are visible on each page
    // and would otherwise be measured five times.
    QStringList titles;
    for (int page = 0; page < 5; ++page) {
        w.winMain_PagePanel->setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (QLabel *label : w.findChildren<QLabel *>()) {
            // Labels of unselected pages are not visible yet; they get their turn when the loop
            // reaches their page.
            if (!label->isVisible() || !label->font().underline() || label->text().trimmed().isEmpty() ||
                titles.contains(label->objectName()))
                continue;
            titles << label->objectName();
            QImage image(label->size(), QImage::Format_RGB32);
            image.fill(Qt::black);
            label->render(&image);
            // Text longer than its label is cut off at the label's edge, so the underline cannot
            // be expected to run beyond the label's width.
            const int textWidth = qMin(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
            int widest = 0;
            for (int y = 0; y < image.height(); ++y) {
                int lit = 0;
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // A pixel is lit when its three channels add up to more than 90. The dark
                    // green of the window title (0, 100, 0) gives 100 and still counts, while
                    // fainter edge pixels do not. The comparison adds 1 or 0.
                    lit += c.red() + c.green() + c.blue() > 90;
                }
                widest = qMax(widest, lit);
            }
            // Nine tenths in whole numbers, multiplied before dividing: a width of 57 gives 513 /
            // 10 = 51 pixels.
            EXPECT_GE(widest, textWidth * 9 / 10) << label->objectName().toStdString();
        }
    }
    // If the filter let no label through, the loop would check nothing and still succeed. Two
    // titles from different pages must therefore have been seen; on failure the names found are
    // printed.
    EXPECT_TRUE(titles.contains("TAB_Details_Label_OpenPositionsReportCard")) << titles.join(' ').toStdString();
    EXPECT_TRUE(titles.contains("TAB_MyStats_Label_OpenTrades")) << titles.join(' ').toStdString();
}
