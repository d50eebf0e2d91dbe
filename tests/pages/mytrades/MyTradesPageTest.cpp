#include "pages/mytrades/MyTradesPage.h"
#include "app/UserParameters.h"
#include "pages/details/DetailsInfoSection.h"
#include "pages/details/DetailsPage.h"
#include "pages/stocks/StocksPage.h"
#include "platform/ActionTimer.h"
#include "platform/AppLook.h"
#include "support/Portfolio.h"
#include "support/Recalculation.h"
#include "support/Wait.h"
#include "support/WidgetHelpers.h"
#include "support/WinMainFixture.h"
#include "support/WriteLock.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>

namespace
{

const QString kDemoKey = App::m_1_createClientKey(App::demoAccountEmail());

// The demo client's trade log holds the small portfolio, its sales dated from today.
void writePortfolio(WinMainFixture &f)
{
    Portfolio::write(f.db(), QDate::currentDate(), kDemoKey);
}

struct TradesPage {
    explicit TradesPage(WinMainFixture &f, bool show = true) : w(f.open()), p(*w.myTradesPage)
    {
        settle(w);
        if (show)
            QTest::mouseClick(w.MenuButton_Canvas_MyTrades, Qt::LeftButton, {}, QPoint(20, 16));
        loaded();
    }
    // The loader has run (and any run it armed itself).
    void loaded() { WAIT_TRUE_FOR(!p.TAB_MyTrades_Timer_LoadMyTrades->isRunning(), 30000); }

    DataGrid *grid() const { return p.TAB_MyTrades_DataView; }
    QStringList column(const QString &caption) const
    {
        QStringList out;
        for (int r = 0; r < grid()->rowCount(); ++r)
            out << grid()->cellByCaption(r, caption);
        return out;
    }
    // Each row as "symbol sell-date".
    QStringList rows() const
    {
        QStringList out;
        const QStringList symbols = column("Symbol");
        const QStringList sold = column("Sell To Close Date");
        for (int r = 0; r < symbols.size(); ++r)
            out << (symbols[r] + ' ' + sold[r]).trimmed();
        return out;
    }
    QPoint cellCentre(int row, const QString &caption) const
    {
        const int logical = grid()->header()->logicalIndex(grid()->columnIndexByCaption(caption));
        return grid()->view()->visualRect(grid()->view()->model()->index(row, logical)).center();
    }
    void clickRadio(int index) const
    {
        QRadioButton *b = p.TAB_MyTrades_RadioGroupOpenClosedAll->button(index);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }

    WinMain &w;
    MyTradesPage &p;
};

QString sold(int daysAgo)
{
    return QDate::currentDate().addDays(-daysAgo).toString(Qt::ISODate);
}

} // namespace

TEST(MyTradesPageLoader, ShowingThePageListsTheOpenTradesWithTheirCells)
{
    WinMainFixture f;
    writePortfolio(f);
    TradesPage t(f);
    EXPECT_EQ(t.w.winMain_PagePanel->currentIndex(), MyTradesPage::PageIndex);
    EXPECT_EQ(t.rows(), QStringList({"AAPL", "MSFT"}));
    EXPECT_EQ(t.column("Row"), QStringList({"1", "2"}));
    EXPECT_EQ(t.column("Cash Value"), QStringList({"19000.0000", "14000.0000"}));
    // As stored: the start's recalculation wrote the days held as numbers.
    EXPECT_EQ(t.column("Days Held"), QStringList({"500.0", "200.0"}));
    EXPECT_EQ(t.column("Dividend Regular Schedule"), QStringList({"Quarterly", "No Dividends!"}));
    EXPECT_EQ(t.column("Buy To Open Price"), QStringList({"150.0", "300.0"}));
    // Long texts wrap as in the other grids.
    EXPECT_TRUE(t.grid()->textWrap());
    DataGrid *g = t.grid();
    const int cash = g->columnIndexByCaption("Cash Value");
    EXPECT_EQ(g->cellTextColor(0, cash), AppLook::p_colorGreenOnWhite);
    EXPECT_EQ(g->cellTextColor(1, cash), AppLook::p_colorRedOnWhite);
    EXPECT_TRUE(g->cellBold(1, cash));
    EXPECT_EQ(g->cellTextColor(1, g->columnIndexByCaption("Days Held")), AppLook::p_colorRedOnWhite);
    EXPECT_FALSE(g->cellBackground(0, cash).isValid());
    // The profile: symbols left, figures centred, sorted as numbers.
    EXPECT_TRUE(g->columnAlignment(g->columnIndexByCaption("Symbol")) & Qt::AlignLeft);
    EXPECT_TRUE(g->columnAlignment(cash) & Qt::AlignHCenter);
    EXPECT_EQ(g->columnType(cash), DataGrid::ValueType::Number);
    EXPECT_EQ(g->columnType(g->columnIndexByCaption("Sell To Close Date")), DataGrid::ValueType::Text);
    EXPECT_EQ(g->columnCount(), 37);
    EXPECT_FALSE(g->isColumnVisible(g->columnIndexByCaption("Reference Number")));
    EXPECT_EQ(t.p.TAB_MyTrades_Timer_LoadMyTrades->period(), 1000);
}

// At the start the Stocks grid fills and the hidden My Trades page lists nothing, whatever its filter (a
// filter other than Open used to load it before the Stocks grid); its first showing lists the trades.
TEST(MyTradesPageLoader, AHiddenPageLoadsWhenItIsFirstShown)
{
    for (const char *filter : {"0", "2"}) {
        WinMainFixture f;
        writePortfolio(f);
        f.setSetting("TAB_MyTrades_RadioGroupOpenClosedAll", filter);
        TradesPage t(f, false);
        WAIT_TRUE_FOR(t.w.stocksPage->TAB_Stocks_DataView->rowCount() > 0, 30000);
        EXPECT_EQ(t.grid()->rowCount(), 0) << filter;
        QTest::mouseClick(t.w.MenuButton_Canvas_MyTrades, Qt::LeftButton, {}, QPoint(20, 16));
        t.loaded();
        EXPECT_EQ(t.grid()->rowCount(), QString(filter) == "2" ? 4 : 2) << filter;
    }
}

// A recalculation while the page shows lists the trades again a slice at a time, the window answering between
// slices: the grid shows what it showed until the last slice, a writer on another connection goes through mid-way,
// a job's store of a symbol already read shows as stored, and the user's row stays chosen. Typing a search
// mid-way drops the slices for the search's own load.
TEST(MyTradesPageLoader, ARecalculationListsTheTradesAgainInSlicesAndShowsWhatWasStoredMeanwhile)
{
    WinMainFixture f;
    writePortfolio(f);
    TradesPage t(f);
    ASSERT_EQ(t.rows(), QStringList({"AAPL", "MSFT"}));
    QTest::mouseClick(t.grid()->view()->viewport(), Qt::LeftButton, {}, t.cellCentre(1, "Symbol"));
    t.p.setSliceMs(0);
    ActionTimer *loader = t.p.TAB_MyTrades_Timer_LoadMyTrades;
    for (const char *table : {"UPDATE all_MarketData SET priceClose = '300' WHERE symbol = 'MSFT'",
                              "UPDATE common_StockData_plus_ClientData SET sd_symbol_lastPrice = '300' "
                              "WHERE sd_symbol_symbol = 'MSFT'"})
        f.db().exec(QString::fromLatin1(table));
    ASSERT_TRUE(recalculateAfterHandWrites(t.w));

    // The first slice: AAPL's trade, read and not shown yet.
    loader->stop();
    t.p.TAB_MyTrades_Timer_LoadMyTrades_Action();
    EXPECT_TRUE(t.p.isReading());
    EXPECT_EQ(t.column("Cash Value"), QStringList({"19000.0000", "14000.0000"}));
    // A job stores AAPL's price on its own connection, which the slices leave free, and announces it.
    EXPECT_NO_THROW(
        writeElsewhere(f.app,
                       QStringLiteral("UPDATE %1 SET tl_trade_lastPrice = 200 WHERE tl_trade_referenceNumber = ?")
                           .arg(DbNames::tradeLog(kDemoKey)),
                       {Portfolio::ref(kDemoKey, "AAPL", 1)}));
    t.p.refreshSymbols({"AAPL"});
    EXPECT_EQ(t.column("Cash Value"), QStringList({"20000.0000", "14000.0000"}));

    t.loaded();
    EXPECT_FALSE(t.p.isReading());
    EXPECT_EQ(t.rows(), QStringList({"AAPL", "MSFT"}));
    EXPECT_EQ(t.column("Cash Value"), QStringList({"20000.0000", "15000.0000"}));
    ASSERT_EQ(t.grid()->selectedRows().size(), 1);
    EXPECT_EQ(t.grid()->cellByCaption(t.grid()->selectedRows().first(), "Symbol"), "MSFT");

    // Typed mid-way, a search lists its own trades.
    ASSERT_TRUE(recalculateAfterHandWrites(t.w));
    loader->stop();
    t.p.TAB_MyTrades_Timer_LoadMyTrades_Action();
    ASSERT_TRUE(t.p.isReading());
    QTest::keyClicks(t.p.TAB_MyTrades_TextField_Symbols, "MSFT");
    EXPECT_FALSE(t.p.isReading());
    t.loaded();
    EXPECT_EQ(t.rows(), QStringList({"MSFT"}));
    EXPECT_TRUE(f.notices.isEmpty());
}

// The page's press answers at once and lists the book a slice at a time between the window's events: the grid shows
// what it showed until the last slice, then the trades as stored, in the user's sort, the user's row still chosen. A
// search typed mid-way lists its own trades, and another client's book never shows this client's trades meanwhile.
TEST(MyTradesPageLoader, ThePagesPressListsTheBookInSlicesKeepingTheUsersPlaceAndNoOtherClientsTrades)
{
    WinMainFixture f;
    writePortfolio(f);
    const QString other = f.addClient(QStringLiteral("b@example.com"));
    TestRows::trade(f.db(), other,
                    {"tl_trade_referenceNumber", "KO_B", "tl_trade_symbol", "KO", "tl_trade_shares", "3",
                     "tl_trade_buyToOpenDate", sold(100), "tl_trade_buyToOpenPrice", "40"});
    TradesPage t(f);
    // Symbol descending, by two presses on its heading; the AAPL row chosen.
    QHeaderView *h = t.grid()->header();
    const int symbol = h->logicalIndex(t.grid()->columnIndexByCaption("Symbol"));
    for (int press = 0; press < 2; ++press)
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(symbol) + h->sectionSize(symbol) / 2, h->height() / 2));
    ASSERT_EQ(t.rows(), QStringList({"MSFT", "AAPL"}));
    QTest::mouseClick(t.grid()->view()->viewport(), Qt::LeftButton, {}, t.cellCentre(1, "Symbol"));

    QTest::mouseClick(t.w.MenuButton_Canvas_Stocks, Qt::LeftButton, {}, QPoint(20, 16));
    f.db().exec(QStringLiteral("UPDATE %1 SET tl_trade_daysHeld = 501 WHERE tl_trade_symbol = 'AAPL'")
                    .arg(DbNames::tradeLog(kDemoKey)));
    t.p.setSliceMs(0);
    ActionTimer *loader = t.p.TAB_MyTrades_Timer_LoadMyTrades;
    QTest::mouseClick(t.w.MenuButton_Canvas_MyTrades, Qt::LeftButton, {}, QPoint(20, 16));
    EXPECT_EQ(t.w.winMain_PagePanel->currentIndex(), MyTradesPage::PageIndex);
    // The loader's first run reads one trade and shows nothing new yet.
    loader->stop();
    t.p.TAB_MyTrades_Timer_LoadMyTrades_Action();
    EXPECT_TRUE(t.p.isReading());
    EXPECT_EQ(t.column("Days Held"), QStringList({"200.0", "500.0"}));
    t.loaded();
    EXPECT_FALSE(t.p.isReading());
    EXPECT_EQ(t.rows(), QStringList({"MSFT", "AAPL"}));
    EXPECT_EQ(t.column("Days Held"), QStringList({"200.0", "501.0"}));
    ASSERT_EQ(t.grid()->selectedRows().size(), 1);
    EXPECT_EQ(t.grid()->cellByCaption(t.grid()->selectedRows().first(), "Symbol"), "AAPL");

    // Typed while the press's load reads, a search lists its own trades.
    QTest::mouseClick(t.w.MenuButton_Canvas_MyTrades, Qt::LeftButton, {}, QPoint(20, 16));
    loader->stop();
    t.p.TAB_MyTrades_Timer_LoadMyTrades_Action();
    ASSERT_TRUE(t.p.isReading());
    QTest::keyClicks(t.p.TAB_MyTrades_TextField_Symbols, "MSFT");
    t.loaded();
    EXPECT_EQ(t.rows(), QStringList({"MSFT"}));
    QTest::mouseClick(t.p.TAB_MyTrades_CanBtn_Clear, Qt::LeftButton, {}, QPoint(40, 16));
    t.loaded();
    ASSERT_EQ(t.rows().size(), 2);

    // Another client: from the choice on, the grid holds none of the demo client's trades, and then the new book.
    ASSERT_TRUE(chooseFromList(t.w.MenuComboBox_Clients, QStringLiteral("b@example.com")));
    EXPECT_FALSE(t.rows().contains("MSFT"));
    EXPECT_FALSE(t.rows().contains("AAPL"));
    settle(t.w);
    t.loaded();
    EXPECT_EQ(t.rows(), QStringList({"KO"}));
    EXPECT_EQ(t.grid()->selectedRowCount(), 0);
    EXPECT_TRUE(f.notices.isEmpty());
}

TEST(MyTradesPageLoader, ClosedTradesStandOnGreyAndCellsFollowMovedColumns)
{
    WinMainFixture f;
    writePortfolio(f);
    f.setSetting("TAB_MyTrades_RadioGroupOpenClosedAll", "2");
    TradesPage t(f);
    QHeaderView *h = t.grid()->header();
    h->moveSection(h->visualIndex(h->logicalIndex(t.grid()->columnIndexByCaption("Cash Value"))), 0);
    t.p.restartLoader(10);
    t.loaded();
    DataGrid *g = t.grid();
    EXPECT_EQ(g->headerAt(0), "Cash Value");
    EXPECT_EQ(t.rows(), QStringList({"AAPL", "AAPL " + sold(30), "MSFT", "MSFT " + sold(400)}));
    // The closed AAPL trade: still worth its shares at the latest price, every cell on the closed background.
    EXPECT_EQ(g->cell(1, 0), "76000.0000");
    EXPECT_EQ(t.column("Sell To Close Price"), QStringList({"", "180.0", "", "225.0"}));
    for (int c = 0; c < g->columnCount(); ++c) {
        EXPECT_EQ(g->cellBackground(1, c), AppLook::p_colorClosedTradeBackground) << g->headerAt(c).toStdString();
        EXPECT_FALSE(g->cellBackground(0, c).isValid()) << g->headerAt(c).toStdString();
    }
}

TEST(MyTradesPageFilters, RadioGroupSearchFieldSymbolsOnlyAndClearAsAUserUsesThem)
{
    WinMainFixture f;
    writePortfolio(f);
    TradesPage t(f);
    MyTradesPage &p = t.p;

    t.clickRadio(1);
    EXPECT_EQ(f.setting("TAB_MyTrades_RadioGroupOpenClosedAll"), "1");
    EXPECT_EQ(p.TAB_MyTrades_Timer_LoadMyTrades->period(), 10);
    t.loaded();
    EXPECT_EQ(t.rows(), QStringList({"AAPL " + sold(30), "MSFT " + sold(400)}));

    t.clickRadio(2);
    t.loaded();
    EXPECT_EQ(f.setting("TAB_MyTrades_RadioGroupOpenClosedAll"), "2");
    EXPECT_EQ(t.rows().size(), 4);

    // Typed words are cleaned and upper-cased; the field keeps what was typed. The reload follows a second
    // after the last key.
    EXPECT_FALSE(p.TAB_MyTrades_CanBtn_Clear->isEnabled());
    QTest::keyClicks(p.TAB_MyTrades_TextField_Symbols, QStringLiteral("aap, #x"));
    EXPECT_EQ(p.TAB_MyTrades_TextField_Symbols->text(), "aap, #x");
    EXPECT_EQ(f.app.p_Searchbox_MyTrades, "AAP X");
    EXPECT_TRUE(p.TAB_MyTrades_CanBtn_Clear->isEnabled());
    EXPECT_TRUE(p.TAB_MyTrades_Timer_LoadMyTrades->isRunning());
    EXPECT_EQ(p.TAB_MyTrades_Timer_LoadMyTrades->period(), 1000);
    t.loaded();
    // AAP in AAPL's symbol and in MSFT's note "watch aap"; All with words lists trades holding shares.
    EXPECT_EQ(t.rows(), QStringList({"AAPL", "AAPL " + sold(30), "MSFT"}));

    QCheckBox *only = p.TAB_MyTrades_CheckBox_SymbolsOnly;
    QTest::mouseClick(only, Qt::LeftButton, {}, QPoint(8, only->height() / 2));
    EXPECT_TRUE(only->isChecked());
    EXPECT_EQ(f.setting("TAB_MyTrades_CheckBox_SymbolsOnly"), "True");
    EXPECT_EQ(p.TAB_MyTrades_Timer_LoadMyTrades->period(), 100);
    t.loaded();
    EXPECT_TRUE(t.rows().isEmpty()); // neither AAP nor X is a symbol
    // Nothing found while the field holds words: the radio group stays where it is.
    EXPECT_EQ(p.TAB_MyTrades_RadioGroupOpenClosedAll->selectedIndex(), 2);

    p.TAB_MyTrades_TextField_Symbols->selectAll();
    QTest::keyClicks(p.TAB_MyTrades_TextField_Symbols, QStringLiteral("msft"));
    t.loaded();
    EXPECT_EQ(t.rows(), QStringList({"MSFT", "MSFT " + sold(400)}));

    // Clear empties the field (and nothing else), greys itself and reloads 10 ms later.
    QTest::mouseClick(p.TAB_MyTrades_CanBtn_Clear, Qt::LeftButton, {}, QPoint(40, 16));
    EXPECT_EQ(p.TAB_MyTrades_TextField_Symbols->text(), "");
    EXPECT_EQ(f.app.p_Searchbox_MyTrades, "");
    EXPECT_FALSE(p.TAB_MyTrades_CanBtn_Clear->isEnabled());
    EXPECT_EQ(p.TAB_MyTrades_Timer_LoadMyTrades->period(), 10);
    EXPECT_TRUE(only->isChecked());
    EXPECT_EQ(p.TAB_MyTrades_RadioGroupOpenClosedAll->selectedIndex(), 2);
    t.loaded();
    EXPECT_EQ(t.rows().size(), 4);

    // A press on the greyed button does nothing.
    QTest::mouseClick(p.TAB_MyTrades_CanBtn_Clear, Qt::LeftButton, {}, QPoint(40, 16));
    EXPECT_FALSE(p.TAB_MyTrades_Timer_LoadMyTrades->isRunning());

    // The choices come back at the next start.
    f.closeWindow();
    TradesPage again(f, false);
    EXPECT_EQ(again.p.TAB_MyTrades_RadioGroupOpenClosedAll->selectedIndex(), 2);
    EXPECT_TRUE(again.p.TAB_MyTrades_CheckBox_SymbolsOnly->isChecked());
}

TEST(MyTradesPageFilters, NothingOpenAndNothingSearchedSwitchesToAllAndStoresIt)
{
    WinMainFixture f;
    TestRows::trade(
        f.db(), kDemoKey,
        {"tl_trade_referenceNumber", "c1", "tl_trade_symbol", "KO", "tl_trade_sellToCloseDate", "2024-01-02"});
    TradesPage t(f);
    EXPECT_EQ(t.p.TAB_MyTrades_RadioGroupOpenClosedAll->selectedIndex(), 2);
    EXPECT_EQ(f.setting("TAB_MyTrades_RadioGroupOpenClosedAll"), "2");
    EXPECT_EQ(t.rows(), QStringList({"KO 2024-01-02"}));

    // A field of removed characters alone is not empty: Open keeps its place although nothing is found.
    t.p.TAB_MyTrades_TextField_Symbols->setText("#");
    t.clickRadio(0);
    t.loaded();
    EXPECT_EQ(t.p.TAB_MyTrades_RadioGroupOpenClosedAll->selectedIndex(), 0);
    EXPECT_TRUE(t.rows().isEmpty());
}

TEST(MyTradesPageFilters, SettingsWrittenByHandAreRestoredAtTheStart)
{
    struct Case {
        const char *radio;
        const char *symbolsOnly;
        int index;
        bool ticked;
    };
    for (const Case c : {Case{"1", "True", 1, true}, Case{"Closed", "false", 1, false}, Case{"All", "TRUE", 2, true},
                         Case{"7", "maybe", 0, false}}) {
        WinMainFixture f;
        writePortfolio(f);
        f.setSetting("TAB_MyTrades_RadioGroupOpenClosedAll", c.radio);
        f.setSetting("TAB_MyTrades_CheckBox_SymbolsOnly", c.symbolsOnly);
        TradesPage t(f, false);
        EXPECT_EQ(t.p.TAB_MyTrades_RadioGroupOpenClosedAll->selectedIndex(), c.index) << c.radio;
        EXPECT_EQ(t.p.TAB_MyTrades_CheckBox_SymbolsOnly->isChecked(), c.ticked) << c.symbolsOnly;
    }
}

TEST(MyTradesPageGrid, APressChoosesTheTradesSymbolAndADoubleClickShowsItsDetails)
{
    WinMainFixture f;
    writePortfolio(f);
    TradesPage t(f);
    QHeaderView *h = t.grid()->header();
    h->moveSection(h->visualIndex(h->logicalIndex(t.grid()->columnIndexByCaption("Company Name"))), 0);
    CanvasButton *unfollow = t.w.detailsPage->info->TAB_Details_Info_CanBtn_Delete;
    unfollow->setEnabled(true);

    QTest::mouseClick(t.grid()->view()->viewport(), Qt::LeftButton, {}, t.cellCentre(1, "Days Held"));
    EXPECT_EQ(f.app.p_currentSelectionSymbol, "MSFT");
    EXPECT_EQ(f.app.p_currentSelectionCompany, "Microsoft Corp");
    EXPECT_FALSE(unfollow->isEnabled());
    EXPECT_EQ(t.w.winMain_PagePanel->currentIndex(), MyTradesPage::PageIndex);

    QTest::mouseDClick(t.grid()->view()->viewport(), Qt::LeftButton, {}, t.cellCentre(1, "Days Held"));
    EXPECT_EQ(t.w.winMain_PagePanel->currentIndex(), DetailsPage::PageIndex);
    EXPECT_TRUE(t.w.MenuButton_Canvas_Details->isMarked());
    EXPECT_FALSE(t.w.MenuButton_Canvas_MyTrades->isMarked());
}

TEST(MyTradesPageGrid, ZoomColumnsAndShowAllColumnsAreKept)
{
    WinMainFixture f;
    f.db().exec("UPDATE user_dvColumns_MyTrades SET width = '240' WHERE headerCaption = 'Trade Note'");
    TradesPage t(f);
    DataGrid *g = t.grid();
    t.p.TAB_MyTrades_FontSize_Slider->setValue(10); // zoom 1: shown widths are the stored ones
    const int note = g->columnIndexByCaption("Trade Note");
    const int ref = g->columnIndexByCaption("Reference Number");

    QCheckBox *all = t.p.TAB_MyTrades_CheckBox_ShowAllColumns;
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(8, all->height() / 2));
    EXPECT_TRUE(all->isChecked());
    EXPECT_EQ(g->columnWidth(note), 100);
    EXPECT_FALSE(g->isColumnVisible(ref)); // its minimum width is 0
    all->setChecked(false);
    EXPECT_EQ(g->columnWidth(note), 240);

    t.p.TAB_MyTrades_FontSize_Slider->setValue(8);
    EXPECT_DOUBLE_EQ(g->zoom(), 0.8);
    WAIT_EQ(f.setting("TAB_MyTrades_DataView_FontSize"), QString("8"));

    // A moved column's place is stored at once, by caption.
    QHeaderView *h = g->header();
    h->moveSection(h->visualIndex(h->logicalIndex(g->columnIndexByCaption("Trade Note"))), 0);
    EXPECT_EQ(f.db().scalarText("SELECT position FROM user_dvColumns_MyTrades WHERE headerCaption = 'Trade Note'"),
              "00");
    f.closeWindow();
    TradesPage again(f, false);
    EXPECT_EQ(again.grid()->headerAt(0), "Trade Note");
    EXPECT_DOUBLE_EQ(again.grid()->zoom(), 0.8);
}

TEST(MyTradesPageGrid, ClearLooksByItsStateAndTheFocusShowsAsHover)
{
    WinMainFixture f;
    TradesPage t(f);
    CanvasButton *clear = t.p.TAB_MyTrades_CanBtn_Clear;
    auto expectFace = [&](const QColor &fill, const QColor &caption, int size, bool bold, QPoint at) {
        const CanvasButton::Face face = clear->currentFace();
        EXPECT_EQ(face.fill, fill);
        EXPECT_EQ(face.captionColor, caption);
        EXPECT_EQ(face.pixelSize, size);
        EXPECT_EQ(face.bold, bold);
        EXPECT_EQ(face.captionAt, std::optional<QPoint>(at));
    };
    EXPECT_EQ(clear->caption(), "Clear");
    QTest::mouseMove(clear, QPoint(30, 15));
    expectFace(AppLook::p_colorButtonDisabledBackground, AppLook::p_colorButtonDisabledForeground, 23, false, {22, 25});
    QTest::keyClicks(t.p.TAB_MyTrades_TextField_Symbols, QStringLiteral("x"));
    QTest::mouseMove(clear, QPoint(31, 15));
    WAIT_TRUE(clear->isHover());
    expectFace(AppLook::p_colorBlueOnBrown, AppLook::p_colorTextOnBlueButton, 27, true, {17, 26});
    QTest::mouseMove(t.grid(), QPoint(5, 5));
    WAIT_TRUE(!clear->isHover());
    expectFace(AppLook::p_colorBlueOnBrown, AppLook::p_colorTextOnBlueButton, 23, false, {22, 25});
    // Tab from the search field gives Clear the focus, which shows as hover.
    t.p.TAB_MyTrades_TextField_Symbols->setFocus();
    QTest::keyClick(t.p.TAB_MyTrades_TextField_Symbols, Qt::Key_Tab);
    WAIT_TRUE(clear->hasFocus());
    EXPECT_TRUE(clear->isHover());
}

// A failed reading lists no trade: the rows shown before may be another search's or another client's.
TEST(MyTradesPageLoader, ADatabaseErrorIsShownAndTheGridListsNoTrade)
{
    WinMainFixture f;
    writePortfolio(f);
    TradesPage t(f);
    ASSERT_EQ(t.rows().size(), 2);
    f.db().exec("DROP TABLE " + DbNames::tradeLog(kDemoKey));
    t.p.restartLoader(10);
    t.loaded();
    ASSERT_EQ(f.notices.size(), 1);
    EXPECT_EQ(f.notices[0].title, "Database Error");
    EXPECT_TRUE(f.notices[0].text.startsWith("The trades could not be read.\n")) << f.notices[0].text.toStdString();
    EXPECT_TRUE(f.notices[0].text.contains("\nThe table " + kDemoKey + "_tl is not there."))
        << f.notices[0].text.toStdString();
    EXPECT_EQ(t.grid()->rowCount(), 0);
    EXPECT_GT(t.grid()->columnCount(), 0);
}
