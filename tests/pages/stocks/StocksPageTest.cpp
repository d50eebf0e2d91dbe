/*
 * Drives the real main window and checks the Stocks page through what a user would see: grid
 * cells, stored settings, message boxes, the banner and the other pages. A test usually seeds the
 * database through WinMainFixture, opens the window, lets its timers and jobs finish with
 * settle(), acts, and settles again before it reads the grid. The order matters: rows written
 * before open() are covered by the recalculation at the start, whereas rows written later show up
 * only after a reload, and their derived figures only after a recalculation.
 */
#include "pages/stocks/StocksPage.h"
#include "app/App.h"
#include "app/TextConv.h"
#include "mainwindow/WinMain.h"
#include "pages/details/DetailsPage.h"
#include "pages/mystats/MyStatsPage.h"
#include "platform/ActionTimer.h"
#include "platform/AppLook.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"
#include "support/GridMouse.h"
#include "support/Wait.h"
#include "support/WidgetHelpers.h"
#include "support/WinMainFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace
{

// The opening's loads have run; afterwards a load is started by restarting the loader.
void reload(WinMain &w)
{
    w.stocksPage->TAB_Stocks_Timer_LoadStocks_Common->restart();
    settle(w);
}

// Reads one column from top to bottom as the grid shows it, so the result carries both the filter
// and the order. Going by caption keeps it right when columns have been moved.
QStringList column(DataGrid *grid, const QString &caption)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->cellByCaption(r, caption);
    return out;
}

// The caption lookup gives the position on screen, while the model wants the logical index, and
// the two differ once a column has been moved. The point is in viewport coordinates, so clicks
// have to be sent to view()->viewport().
QPoint cellCentre(DataGrid *grid, int row, const QString &caption)
{
    const int logical = grid->header()->logicalIndex(grid->columnIndexByCaption(caption));
    return grid->view()->visualRect(grid->view()->model()->index(row, logical)).center();
}

// Trades have to be stored under this key to count in the opened window, because the tests run it
// as the demo account. It is worked out once, before any test starts.
const QString kDemoKey = App::m_1_createClientKey(App::demoAccountEmail());

} // namespace

TEST(StocksPageLoader, WritesEveryCellByItsCaptionWhereverTheUserMovedTheColumn)
{
    WinMainFixture f;
    // BBB: 0.25 quarterly, 12.5 % under its target of 180 at 160.
    f.market(QStringLiteral("BBB"), QStringLiteral("Bravo <b>Co</b>"), QStringLiteral("160"));
    f.db().exec("UPDATE all_MarketData SET divi_Frequency = 'quarterly', divi_Amount = '0.25' WHERE symbol = 'BBB'");
    // The percentage is taken of the last price: (160 - 180) / 160 = -12.5. Dividing by the target
    // would give -11.1. The negative sign means the stock is priced under its target.
    f.follow(QStringLiteral("BBB"), {"sd_symbol_companyName", "Bravo <b>Co</b>", "sd_symbol_targetPrice", "180"});
    f.follow(QStringLiteral("AAA"),
             {"sd_symbol_lastPrice", "1234.5", "sd_symbol_discountPremium_asWord", "Overpriced"});
    WinMain &w = f.open();
    settle(w);
    DataGrid *grid = w.stocksPage->TAB_Stocks_DataView;
    QHeaderView *h = grid->header();
    // Moves two columns to the outer ends before the reload. A loader that wrote by fixed position
    // would now put values under the wrong captions. moveSection takes positions on screen, which
    // is what the caption lookup returns.
    h->moveSection(grid->columnIndexByCaption("Price Date"), 0);
    h->moveSection(grid->columnIndexByCaption("Shares"), grid->columnCount() - 1);
    // AAA is held: ten shares that cost 100 and are worth 50 now.
    f.db().exec(
        "UPDATE common_StockData_plus_ClientData SET sd_symbol_shares_totpos_shares = '10', "
        "sd_symbol_shares_totpos_initial_investment_inDollarsAndCents = '100', "
        "sd_symbol_shares_totpos_net_investment_inDollarsAndCents = '100', "
        "sd_symbol_shares_totpos_uPL_cashValue = '50', sd_symbol_shares_totpos_uPL_PreDividendsDollars = '-50', "
        "sd_symbol_shares_totpos_predicted_rev_curr_Annual = '0' WHERE sd_symbol_symbol = 'AAA'");
    reload(w);

    ASSERT_EQ(grid->rowCount(), 2);
    // A default QColor is invalid and does not equal black, so the table tells a cell that was
    // given no colour from one explicitly set to black, as the price date is.
    const QColor none;
    struct Case {
        int row;
        const char *caption;
        const char *text;
        QColor color;
        bool bold;
    };
    // AAA covers a holding at a loss: 50 - 100 = -50, with the loss and the cash value in red. BBB
    // covers a followed stock that is not held, whose zero shares and cash value stay plain.
    // Amounts show four decimals, so 1234.5 reads "1234.5000".
    const QList<Case> cases = {
        {0, "Row", "1", none, false},
        {1, "Row", "2", none, false},
        {0, "Symbol", "AAA", AppLook::p_colorBlueOnWhite, true},
        {0, "Last Price", "1234.5000", none, false},
        {0, "Discounted or Overpriced", "Overpriced", AppLook::p_colorRedOnWhite, true},
        {0, "Dividend Regular Schedule", "No Dividends!", AppLook::p_colorRedOnWhite, true},
        {0, "Shares", "10.0000", AppLook::p_colorBlueOnWhite, true},
        {0, "Total Investment ($)", "100.0000", AppLook::p_colorBlueOnWhite, true},
        {0, "Predicted Revenue Annual ($)", "No Dividends!", AppLook::p_colorRedOnWhite, true},
        {0, "ROI Excluding Dividends ($)", "-50.0000", AppLook::p_colorRedOnWhite, true},
        {0, "Cash Value ($)", "50.0000", AppLook::p_colorRedOnWhite, true},
        {1, "Company Name", "Bravo <b>Co</b>", none, false},
        {1, "Discounted or Overpriced (%)", "-12.5000 %", AppLook::p_colorGreenOnWhite, true},
        {1, "Dividend Regular Schedule", "Quarterly", AppLook::p_colorGreenOnWhite, true},
        {1, "Dividend Regular Amount ($)", "0.2500", AppLook::p_colorGreenOnWhite, true},
        {1, "Shares", "0.0000", none, false},
        {1, "Cash Value ($)", "0.0000", none, false},
        {1, "Price Date", "2024-05-01", AppLook::p_colorBlack, false},
    };
    for (const Case &c : cases) {
        const int col = grid->columnIndexByCaption(QString::fromUtf8(c.caption));
        const std::string at = std::string(c.caption) + " row " + std::to_string(c.row);
        // A caption that is not in the grid must stop the test here, because the lines below would
        // otherwise read cells at an invalid column.
        ASSERT_GE(col, 0) << at;
        EXPECT_EQ(grid->cell(c.row, col), QString::fromUtf8(c.text)) << at;
        EXPECT_EQ(grid->cellTextColor(c.row, col), c.color) << at;
        EXPECT_EQ(grid->cellBold(c.row, col), c.bold) << at;
    }
    // The reload must not put the columns back: the one moved to the front is still there. The
    // period of 1000 is what a finished load leaves on the timer, and the next test relies on
    // that.
    EXPECT_EQ(grid->headerAt(0), "Price Date");
    EXPECT_EQ(w.stocksPage->TAB_Stocks_Timer_LoadStocks_Common->period(), 1000);
}

TEST(StocksPageLoader, ClientWithoutPositionTableLeavesTheGridAsItIs)
{
    WinMainFixture f;
    f.follow(QStringLiteral("AAA"));
    WinMain &w = f.open();
    settle(w);
    DataGrid *grid = w.stocksPage->TAB_Stocks_DataView;
    ASSERT_EQ(grid->rowCount(), 1);
    // The key changes only after the first load has filled the grid, so there is a row that a
    // wrong load could remove. BBB is added as well, and would raise the count to 2 if the rows
    // were read anyway.
    f.app.p_clientKey = QStringLiteral("v5_00000000000000000000000000000000");
    f.follow(QStringLiteral("BBB"));
    // Sets a period that a finished load would replace with 1000. Finding 10 afterwards shows that
    // the load gave up early rather than loading the same single row again.
    w.stocksPage->TAB_Stocks_Timer_LoadStocks_Common->setPeriod(10);
    reload(w);
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(w.stocksPage->TAB_Stocks_Timer_LoadStocks_Common->period(), 10);
}

TEST(StocksPageControls, SearchAndCheckBoxesChooseTheRowsAndAreStored)
{
    WinMainFixture f;
    f.market(QStringLiteral("AAA"), QStringLiteral("Alpha"), QStringLiteral("10"));
    f.follow(QStringLiteral("AAA"), {"sd_symbol_note", "green tea"});
    f.follow(QStringLiteral("TEA"));
    f.follow(QStringLiteral("BBB"));
    // The trade of 5 shares is what makes AAA a held stock once the start has recalculated. TEA
    // and BBB are followed without a trade, so they stay hidden while the show-all box is
    // unticked.
    f.openTrade(kDemoKey, QStringLiteral("D1"), QStringLiteral("AAA"), QStringLiteral("5"), QStringLiteral("8"));
    // Stored before the opening because the window reads its settings then. The page starts with
    // the box unticked and typing has something to change.
    f.setSetting(QStringLiteral("TAB_Stocks_CheckBox_ShowAllStocks"), QStringLiteral("False"));
    WinMain &w = f.open();
    settle(w);
    StocksPage &s = *w.stocksPage;
    DataGrid *grid = s.TAB_Stocks_DataView;
    // Held stocks only.
    EXPECT_EQ(column(grid, "Symbol"), QStringList({"AAA"}));

    // Typing shows every followed stock that has the word anywhere (a note, a symbol).
    QTest::keyClicks(s.TAB_Stocks_TextField_Symbols, QStringLiteral(" tea!"));
    // Typing ticks the box by itself and stores that at once, before any load has run. The search
    // word is cleaned too: " tea!" becomes "TEA", without the blank and the exclamation mark and
    // in upper case.
    EXPECT_TRUE(s.TAB_Stocks_CheckBox_ShowAllStocks->isChecked());
    EXPECT_EQ(f.setting("TAB_Stocks_CheckBox_ShowAllStocks"), "True");
    EXPECT_EQ(f.app.p_Searchbox_Stocks, "TEA");
    settle(w);
    EXPECT_EQ(column(grid, "Symbol"), QStringList({"AAA", "TEA"}));

    // A press on the frame of "Seach Symbols Only" ticks it: the word must be the symbol.
    QTest::mouseClick(s.TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle, Qt::LeftButton, {}, QPoint(160, 28));
    EXPECT_TRUE(s.TAB_Stocks_CheckBox_SymbolsOnly->isChecked());
    EXPECT_EQ(f.setting("TAB_Stocks_CheckBox_SymbolsOnly"), "True");
    // Changing the box sets the load timer to a period of 100, shorter than the 1000 left by a
    // finished load.
    EXPECT_EQ(w.stocksPage->TAB_Stocks_Timer_LoadStocks_Common->period(), 100);
    settle(w);
    EXPECT_EQ(column(grid, "Symbol"), QStringList({"TEA"}));

    // Emptying the field goes back to the held stocks.
    s.TAB_Stocks_TextField_Symbols->clear();
    // The box goes back to unticked because typing had ticked it and not the user. The lock tested
    // below is what separates the two cases.
    EXPECT_FALSE(s.TAB_Stocks_CheckBox_ShowAllStocks->isChecked());
    EXPECT_EQ(f.setting("TAB_Stocks_CheckBox_ShowAllStocks"), "False");
    settle(w);
    EXPECT_EQ(column(grid, "Symbol"), QStringList({"AAA"}));

    // Once the user has ticked the box, emptying the field leaves it ticked.
    QTest::mouseClick(s.TAB_Stocks_CheckBox_ShowAllStocks, Qt::LeftButton, {}, QPoint(8, 9));
    EXPECT_TRUE(s.TAB_Stocks_CheckBox_ShowAllStocks->isChecked());
    // The user's own click sets the lock, which is kept as the text "True" and not as a boolean.
    // From then on, emptying the field no longer unticks the box.
    EXPECT_EQ(s.p_TAB_Stocks_CheckBox_ShowAllStocks_Locked, "True");
    s.TAB_Stocks_TextField_Symbols->setText(QStringLiteral("x"));
    s.TAB_Stocks_TextField_Symbols->clear();
    EXPECT_TRUE(s.TAB_Stocks_CheckBox_ShowAllStocks->isChecked());
    settle(w);
    // Symbols only is still ticked here, but with an empty search it has nothing to restrict, so
    // all three followed stocks are listed.
    EXPECT_EQ(column(grid, "Symbol"), QStringList({"AAA", "BBB", "TEA"}));
}

TEST(StocksPageControls, ALongPastedSearchListsTheStocksOfItsFirstWords)
{
    WinMainFixture f;
    // The four stocks sit around the limit. Q007 and the note "q049 list" match words among the
    // first fifty, q000 to q049. Q050 is the first word past the limit and Q999 the last one
    // pasted, so neither may appear.
    f.follow(QStringLiteral("Q007"));
    f.follow(QStringLiteral("KO"), {"sd_symbol_note", "q049 list"});
    f.follow(QStringLiteral("Q050"));
    f.follow(QStringLiteral("Q999"));
    WinMain &w = f.open();
    settle(w);
    StocksPage &s = *w.stocksPage;

    // A thousand words pasted into the search field, as from a list of symbols.
    QStringList words;
    // The number is padded with zeros to three digits, so 7 becomes "q007". Without the padding,
    // short words such as "q0" would be found inside other symbols and spoil the expected list.
    for (int i = 0; i < 1000; ++i)
        words << QStringLiteral("q%1").arg(i, 3, 10, QLatin1Char('0'));
    QApplication::clipboard()->setText(words.join(' '));
    s.TAB_Stocks_TextField_Symbols->setFocus();
    QTest::keyClick(s.TAB_Stocks_TextField_Symbols, Qt::Key_V, Qt::ControlModifier);
    // The field itself must have taken all 4999 characters. Had it cut the text short, the result
    // below would no longer say anything about the limit on search words.
    ASSERT_EQ(s.TAB_Stocks_TextField_Symbols->text(), words.join(' '));
    settle(w);

    // No error: the first fifty words search, the rest are ignored.
    EXPECT_TRUE(f.notices.isEmpty()) << (f.notices.isEmpty() ? "" : f.notices[0].text.toStdString());
    EXPECT_EQ(column(s.TAB_Stocks_DataView, "Symbol"), QStringList({"KO", "Q007"}));
}

// Covers the fallback that StocksData::wantsShowAll decides: an empty load with an empty search
// field. The page ticks the box itself, stores the new setting and loads again, so the user does
// not face an empty grid.
TEST(StocksPageControls, NothingHeldAndNothingSearchedListsEveryFollowedStock)
{
    WinMainFixture f;
    f.follow(QStringLiteral("AAA"));
    f.follow(QStringLiteral("BBB"));
    f.setSetting(QStringLiteral("TAB_Stocks_CheckBox_ShowAllStocks"), QStringLiteral("False"));
    WinMain &w = f.open();
    settle(w);
    EXPECT_TRUE(w.stocksPage->TAB_Stocks_CheckBox_ShowAllStocks->isChecked());
    EXPECT_EQ(f.setting("TAB_Stocks_CheckBox_ShowAllStocks"), "True");
    EXPECT_EQ(column(w.stocksPage->TAB_Stocks_DataView, "Symbol"), QStringList({"AAA", "BBB"}));
}

namespace
{

// AAA: yields 8 and 2, priced 5 % over target (3); ZZZ: yields 4 and 5, 10 % under target (15): priced 100, target
// 95, 0.50 a quarter and 2.00 in a year; priced 100, target 110, 1.00 a year and 5.00 in a year.
void followAaaAndZzz(WinMainFixture &f)
{
    // The date lies 100 days back, well inside the last twelve months, so the dividend counts in
    // the trailing total.
    const QString yearAgo = TextConv::sqlDate(QDate::currentDate().addDays(-100));
    f.market(QStringLiteral("AAA"), QStringLiteral("Alpha"), QStringLiteral("100"));
    f.market(QStringLiteral("ZZZ"), QStringLiteral("Zulu"), QStringLiteral("100"));
    // With both prices at 100, amounts and percentages are the same numbers. AAA pays 2 four times
    // a year, a yield of 8, and has 2 in its history. ZZZ pays 4 once a year, a yield of 4, and
    // has 5 in its history.
    f.db().exec("UPDATE all_MarketData SET divi_Frequency = 'Quarterly', divi_Amount = '2' WHERE symbol = 'AAA'");
    f.db().exec("UPDATE all_MarketData SET divi_Frequency = 'Annual', divi_Amount = '4' WHERE symbol = 'ZZZ'");
    f.db().exec("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) "
                "VALUES ('AAA', '2', ?), ('ZZZ', '5', ?)",
                {yearAgo, yearAgo});
    // The discounts are (100 - 95) / 100 = 5 % and (100 - 110) / 100 = -10 %. That gives AAA a
    // potential of 8 - 5 = 3 and ZZZ 5 + 10 = 15, the reverse of the order by symbol, so the two
    // orders cannot be mistaken for each other.
    f.follow(QStringLiteral("AAA"), {"sd_symbol_targetPrice", "95"});
    f.follow(QStringLiteral("ZZZ"), {"sd_symbol_targetPrice", "110"});
}

} // namespace

TEST(StocksPageControls, ProfitPotentialOrderPutsTheGreatestFirst)
{
    WinMainFixture f;
    followAaaAndZzz(f);
    WinMain &w = f.open();
    settle(w);
    // What the start's recalculation stored.
    EXPECT_EQ(f.stock("AAA", "sd_symbol_divi_curr_freq_Annual_Yield_asPercentOverLastPrice"), "8.0");
    EXPECT_EQ(f.stock("ZZZ", "sd_symbol_divi_total_ttm_Yield_asPercentOverLastPrice"), "5.0");
    EXPECT_EQ(f.stock("ZZZ", "sd_symbol_discountPremium_asPercentOverTargetPrice"), "-10.0");
    DataGrid *grid = w.stocksPage->TAB_Stocks_DataView;
    // Checks the starting order first. Without this line, a grid that was in profit order from the
    // beginning would pass too.
    EXPECT_EQ(column(grid, "Symbol"), QStringList({"AAA", "ZZZ"}));
    QTest::mouseClick(w.stocksPage->TAB_Stocks_Rectangle_SortByProfitPotential_Backgournd, Qt::LeftButton, {},
                      QPoint(190, 16));
    EXPECT_EQ(f.setting("TAB_Stocks_CheckBox_SortByProfitPotential"), "True");
    settle(w);
    EXPECT_EQ(column(grid, "Symbol"), QStringList({"ZZZ", "AAA"}));
    // The row numbers follow the order shown and do not travel with their stocks: ZZZ, which was
    // row 2, is now row 1.
    EXPECT_EQ(column(grid, "Row"), QStringList({"1", "2"}));
}

// The user's latest choice of order wins: the box gives the profit order over a header sort, a header press after
// it sorts by its column, and unticking gives the symbols' order.
TEST(StocksPageControls, TheLatestChoiceOfOrderWinsBetweenTheProfitBoxAndTheHeader)
{
    WinMainFixture f;
    // Profit potential: ZZZ 15, AAA 3, MMM nothing.
    followAaaAndZzz(f);
    f.market(QStringLiteral("MMM"), QStringLiteral("Mike"), QStringLiteral("100"));
    f.follow(QStringLiteral("MMM"));
    WinMain &w = f.open();
    settle(w);
    DataGrid *grid = w.stocksPage->TAB_Stocks_DataView;
    const int symbol = grid->columnIndexByCaption(QStringLiteral("Symbol"));
    // Pressing the box needs settle() because the new order arrives with a load. The header press
    // below does without it, since the grid sorts its rows at once.
    const auto pressBox = [&] {
        QTest::mouseClick(w.stocksPage->TAB_Stocks_Rectangle_SortByProfitPotential_Backgournd, Qt::LeftButton, {},
                          QPoint(190, 16));
        settle(w);
    };
    const auto pressSymbolHeader = [&] {
        QHeaderView *header = grid->header();
        const int logical = header->logicalIndex(symbol);
        // Presses the middle of the column's header. A press near the edge would be taken as the
        // start of a width change and not as a sort.
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2));
    };
    const QStringList bySymbol{"AAA", "MMM", "ZZZ"};
    const QStringList byProfit{"ZZZ", "AAA", "MMM"};
    const QStringList bySymbolDown{"ZZZ", "MMM", "AAA"};
    ASSERT_EQ(column(grid, "Symbol"), bySymbol);

    pressBox();
    EXPECT_EQ(column(grid, "Symbol"), byProfit);
    pressBox();
    EXPECT_EQ(column(grid, "Symbol"), bySymbol);
    // Two presses are needed for the descending order, since the first one sorts ascending. The
    // rows are then in an order that neither state of the box produces.
    pressSymbolHeader();
    pressSymbolHeader();
    EXPECT_EQ(column(grid, "Symbol"), bySymbolDown);

    // The box after a header sort: the profit order, the header's indicator gone.
    pressBox();
    EXPECT_EQ(f.setting("TAB_Stocks_CheckBox_SortByProfitPotential"), "True");
    EXPECT_EQ(column(grid, "Symbol"), byProfit);
    // -1 means that no column sorts the grid. Both the grid's own record and the header's arrow
    // have to be cleared, or a later load could sort by the old column again.
    EXPECT_EQ(grid->sortColumn(), -1);
    EXPECT_EQ(grid->header()->sortIndicatorSection(), -1);

    // A header press after the box sorts by its column, through the reloads that follow too.
    pressSymbolHeader();
    // The first press after the box starts again with ascending order. It does not continue from
    // the descending sort that the box had replaced.
    EXPECT_EQ(column(grid, "Symbol"), bySymbol);
    pressSymbolHeader();
    EXPECT_EQ(column(grid, "Symbol"), bySymbolDown);
    w.stocksPage->TAB_Stocks_Timer_LoadStocks_Common->restart();
    settle(w);
    EXPECT_EQ(column(grid, "Symbol"), bySymbolDown);

    // Unticked: the page's own order, the symbols'.
    pressBox();
    EXPECT_EQ(f.setting("TAB_Stocks_CheckBox_SortByProfitPotential"), "False");
    EXPECT_EQ(column(grid, "Symbol"), bySymbol);
    EXPECT_EQ(grid->sortColumn(), -1);
}

TEST(StocksPageAdd, TypedSymbolsWithMarketDataAreFollowedAndListed)
{
    WinMainFixture f;
    f.market(QStringLiteral("AAPL"), QStringLiteral("Apple Inc."), QStringLiteral("190.5"));
    f.market(QStringLiteral("MSFT"), QStringLiteral("Microsoft Corp"), QStringLiteral("410"));
    WinMain &w = f.open();
    settle(w);
    StocksPage &s = *w.stocksPage;
    DataGrid *grid = s.TAB_Stocks_DataView;
    // Market data alone lists nothing. The grid stays empty until the symbols are followed.
    EXPECT_EQ(grid->rowCount(), 0);

    QTest::keyClicks(s.TAB_Stocks_TextField_Symbols, QStringLiteral("aapl msft"));
    QTest::mouseClick(s.TAB_Stocks_CanBtn_Add, Qt::LeftButton);
    EXPECT_TRUE(f.boxes.isEmpty());
    // The rows appear only after the work started by the press has finished, so this waits for the
    // count before the cells are compared.
    WAIT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(column(grid, "Symbol"), QStringList({"AAPL", "MSFT"}));
    EXPECT_EQ(column(grid, "Company Name"), QStringList({"Apple Inc.", "Microsoft Corp"}));
    EXPECT_EQ(column(grid, "Last Price"), QStringList({"190.5000", "410.0000"}));
    // The stock-level figures ran for the new rows: no target price, so both are over it.
    EXPECT_EQ(column(grid, "Discounted or Overpriced"), QStringList({"Overpriced", "Overpriced"}));

    // A symbol without market data is reported in a message box and adds nothing.
    s.TAB_Stocks_TextField_Symbols->setText(QStringLiteral("xyz"));
    QTest::mouseClick(s.TAB_Stocks_CanBtn_Add, Qt::LeftButton);
    // One box with one message is expected, and the row count in the database is still 2, so the
    // failed symbol left no half-made entry behind.
    EXPECT_EQ(f.boxes, QStringList({"XYZ not found in Market Data."}));
    EXPECT_EQ(f.db().scalarText("SELECT count(*) FROM common_StockData_plus_ClientData"), "2");
}

TEST(StocksPageClear, ForgetsTheSymbolEmptiesTheSearchAndRecalculates)
{
    WinMainFixture f;
    f.market(QStringLiteral("AAA"), QStringLiteral("Alpha"), QStringLiteral("20"));
    f.follow(QStringLiteral("AAA"), {"sd_symbol_lastPrice", "20", "sd_symbol_targetPrice", "25"});
    WinMain &w = f.open();
    settle(w);
    StocksPage &s = *w.stocksPage;
    // A trade and a price that came in while the window was open, written by hand: a change that refreshed nothing.
    f.openTrade(kDemoKey, QStringLiteral("D1"), QStringLiteral("AAA"), QStringLiteral("3"), QStringLiteral("15"));
    // Gives Clear something to undo: a current stock, a search text and a selected row. Without
    // these lines the checks for emptied values could pass on a page that did nothing.
    f.app.p_currentSelectionSymbol = QStringLiteral("AAA");
    f.app.p_currentSelectionCompany = QStringLiteral("Alpha");
    s.TAB_Stocks_TextField_Symbols->setText(QStringLiteral("aa"));
    s.TAB_Stocks_DataView->selectRow(0);

    QTest::mouseClick(s.TAB_Stocks_CanBtn_Clear, Qt::LeftButton);
    // The press returns before the recalculation, which runs beside the window.
    EXPECT_TRUE(w.marketDataJobs().isRunning(MarketDataJob::Recalculation));
    settle(w);
    // "Symbol" and "Company Name" are the texts that stand for no chosen stock. Code that looks
    // for a current stock has to expect them rather than an empty string.
    EXPECT_EQ(f.app.p_currentSelectionSymbol, "Symbol");
    EXPECT_EQ(f.app.p_currentSelectionCompany, "Company Name");
    EXPECT_EQ(w.detailsPage->info->TAB_Details_Label_PriceDateData->text(), "Last Price Update");
    EXPECT_TRUE(s.TAB_Stocks_TextField_Symbols->text().isEmpty());
    EXPECT_TRUE(f.app.p_Searchbox_Stocks.isEmpty());
    EXPECT_EQ(s.TAB_Stocks_DataView->selectedRow(), -1);
    EXPECT_TRUE(s.TAB_Stocks_CanBtn_Clear->isEnabled());
    // Per-trade, per-symbol and stock-level figures.
    EXPECT_EQ(TextConv::toDouble(f.stock("AAA", "sd_symbol_shares_totpos_shares")), 3);
    EXPECT_EQ(TextConv::toDouble(f.stock("AAA", "sd_symbol_shares_totpos_uPL_cashValue")), 60);
    EXPECT_EQ(f.stock("AAA", "sd_symbol_discountPremium_asWord"), "Discounted");
    EXPECT_TRUE(f.notices.isEmpty());

    // A recalculation that fails is told on the banner with the database's words, and the button comes back.
    f.db().exec("DROP TABLE all_MarketData");
    QTest::mouseClick(s.TAB_Stocks_CanBtn_Clear, Qt::LeftButton);
    EXPECT_TRUE(s.TAB_Stocks_CanBtn_Clear->isEnabled());
    settle(w);
    EXPECT_TRUE(w.banner->p_Banner_Canvas_Message.startsWith("The recalculation stopped"))
        << w.banner->p_Banner_Canvas_Message.toStdString();
    EXPECT_TRUE(w.banner->p_Banner_Canvas_Message.contains("all_MarketData"))
        << w.banner->p_Banner_Canvas_Message.toStdString();
}

// A new close price (stored as a manual entry, a download or a file stores it) is the value of the holding in
// every figure after one recalculation, by the Clear press or by the next start: the trade row, the position
// and the shared row, My Stats and the report card.
TEST(StocksPageClear, OneRecalculationValuesEveryFigureAtTheNewPrice)
{
    // Both ways of recalculating have to give the same figures, so the whole scenario runs twice,
    // each time with its own fixture. The trace names the way in a failure message.
    for (const bool byStart : {false, true}) {
        SCOPED_TRACE(byStart ? "the next start" : "the Clear press");
        WinMainFixture f;
        f.market(QStringLiteral("KO"), QStringLiteral("Coca-Cola"), QStringLiteral("104.25"));
        f.follow(QStringLiteral("KO"), {"sd_symbol_lastPrice", "104.25"});
        f.openTrade(kDemoKey, QStringLiteral("K1"), QStringLiteral("KO"), QStringLiteral("100"), QStringLiteral("100"));
        // Kept as a pointer because the second pass closes the window and opens another. A
        // reference to the first window could not be pointed at the new one.
        WinMain *w = &f.open();
        settle(*w);
        // Reads the trade row from the database on each call, so the same helper serves before and
        // after the price change.
        const auto trade = [&](const char *column) {
            return TestRows::tradeValue(f.db(), kDemoKey, QStringLiteral("K1"), QLatin1String(column));
        };
        // The starting point: 100 shares at 104.25 are worth 10425. This makes sure the later
        // 11000 is a change and not a value that was there all along.
        ASSERT_EQ(TextConv::toDouble(trade("tl_trade_uPL_cashValue")), 10425);

        // Written by hand: a change that refreshed nothing.
        f.db().exec("UPDATE all_MarketData SET priceClose = '110', priceDate = '2024-05-02' WHERE symbol = 'KO'");
        if (byStart) {
            f.closeWindow();
            w = &f.open();
        } else {
            QTest::mouseClick(w->stocksPage->TAB_Stocks_CanBtn_Clear, Qt::LeftButton);
        }
        settle(*w);

        // 100 shares at 110 are worth 11000. They cost 100 * 100 = 10000, which leaves a gain of
        // 1000, or 10 %. The same 11000 must then appear in the client's position table and in the
        // shared stock row.
        EXPECT_EQ(TextConv::toDouble(trade("tl_trade_lastPrice")), 110);
        EXPECT_EQ(TextConv::toDouble(trade("tl_trade_uPL_cashValue")), 11000);
        EXPECT_EQ(TextConv::toDouble(trade("tl_trade_uPL_PreDividendsDollars")), 1000);
        EXPECT_EQ(TextConv::toDouble(trade("tl_trade_uPL_PreDividendsPercent")), 10);
        EXPECT_EQ(
            TextConv::toDouble(f.db().scalarText("SELECT sd_symbol_shares_totpos_uPL_cashValue FROM " +
                                                 DbNames::symbolData(kDemoKey) + " WHERE sd_symbol_symbol = 'KO'")),
            11000);
        EXPECT_EQ(TextConv::toDouble(f.stock(QStringLiteral("KO"), "sd_symbol_shares_totpos_uPL_cashValue")), 11000);

        QTest::mouseClick(w->MenuButton_Canvas_MyStats, Qt::LeftButton, {}, QPoint(20, 16));
        ASSERT_EQ(w->winMain_PagePanel->currentIndex(), MyStatsPage::PageIndex);
        // My Stats groups the thousands, "11,000.00", while the report card further down shows
        // "11000.00". The expected texts differ on purpose, although the value is the same.
        EXPECT_EQ(w->myStatsPage->TAB_MyStats_Label_CurrentMarketValueData->text(), "11,000.00");
        EXPECT_EQ(w->myStatsPage->TAB_MyStats_Label_uROIDollarsExcludingDividendsData->text(), "1,000.00");

        // The report card shows the current stock, so KO has to be chosen before the press that
        // opens Details.
        f.app.p_currentSelectionSymbol = QStringLiteral("KO");
        f.app.p_currentSelectionCompany = QStringLiteral("Coca-Cola");
        QTest::mouseClick(w->MenuButton_Canvas_Details, Qt::LeftButton, {}, QPoint(20, 16));
        ASSERT_EQ(w->winMain_PagePanel->currentIndex(), DetailsPage::PageIndex);
        EXPECT_EQ(w->detailsPage->reportCard->TAB_Details_Label_CashValueData->text(), "11000.00");
        EXPECT_TRUE(f.notices.isEmpty());
    }
}

TEST(StocksPageGrid, HighlightFollowsTheCurrentSymbolOnlyWhileTheGridShowsIt)
{
    WinMainFixture f;
    for (const char *symbol : {"AAA", "BBB", "CCC"})
        f.follow(QString::fromLatin1(symbol));
    WinMain &w = f.open();
    settle(w);
    DataGrid *grid = w.stocksPage->TAB_Stocks_DataView;
    EXPECT_EQ(grid->selectedRow(), -1); // no symbol chosen

    // Written in lower case to show that the highlight finds the row whatever the case. The symbol
    // is set directly, so it takes a reload for the grid to pick it up.
    f.app.p_currentSelectionSymbol = QStringLiteral("ccc");
    reload(w);
    EXPECT_EQ(grid->selectedRow(), 2);

    // Filtered out: no row is selected, and the current symbol stays.
    w.stocksPage->TAB_Stocks_TextField_Symbols->setText(QStringLiteral("BBB"));
    settle(w);
    EXPECT_EQ(grid->rowCount(), 1);
    // The selection is dropped rather than moved to the only row left. Otherwise BBB would look
    // chosen while the current symbol is still "ccc".
    EXPECT_EQ(grid->selectedRow(), -1);
    EXPECT_EQ(f.app.p_currentSelectionSymbol, "ccc");
}

TEST(StocksPageGrid, APressChoosesTheStockAndADoubleClickShowsItsDetails)
{
    WinMainFixture f;
    f.follow(QStringLiteral("AAA"), {"sd_symbol_companyName", "Alpha"});
    f.follow(QStringLiteral("BBB"), {"sd_symbol_companyName", "Bravo"});
    WinMain &w = f.open();
    settle(w);
    DataGrid *grid = w.stocksPage->TAB_Stocks_DataView;
    // With the company column moved to the front, the press still has to find the company by its
    // caption and not by its usual position.
    grid->header()->moveSection(grid->columnIndexByCaption("Company Name"), 0);
    CanvasButton *unfollow = w.detailsPage->info->TAB_Details_Info_CanBtn_Delete;
    // Enabled by hand so that the press has something to switch off. The check below would prove
    // nothing if the button were disabled already.
    unfollow->setEnabled(true);
    QSignalSpy loads(&w, &WinMain::pageLoaded);

    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, "Row"));
    EXPECT_EQ(f.app.p_currentSelectionSymbol, "BBB");
    EXPECT_EQ(f.app.p_currentSelectionCompany, "Bravo");
    EXPECT_FALSE(unfollow->isEnabled());
    EXPECT_EQ(w.winMain_PagePanel->currentIndex(), 0);
    // A single press only chooses the stock. It neither changes the page nor loads one, which
    // leaves exactly one load for the double click to cause.
    EXPECT_EQ(loads.count(), 0);

    QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, "Row"));
    EXPECT_EQ(w.winMain_PagePanel->currentIndex(), DetailsPage::PageIndex);
    EXPECT_EQ(loads.count(), 1);
    EXPECT_TRUE(w.p_MenuButton_Details_UnderlineTF);
    EXPECT_FALSE(w.p_MenuButton_Stocks_UnderlineTF);
    EXPECT_TRUE(w.MenuButton_Canvas_Details->isMarked());
    EXPECT_FALSE(w.MenuButton_Canvas_Stocks->isMarked());
}

TEST(StocksPageGrid, MenuListsTheShownSymbolsAndOffersNothingElse)
{
    WinMainFixture f;
    for (const char *symbol : {"MSFT", "AAPL", "IBM"})
        f.follow(QString::fromLatin1(symbol));
    WinMain &w = f.open();
    settle(w);
    DataGrid *grid = w.stocksPage->TAB_Stocks_DataView;
    QString pick;
    QStringList offered;
    // Stands in for showing the menu, which would wait for a user. It notes the texts offered and
    // triggers the item whose text equals pick, or returns null if there is none. It holds
    // references to both variables, so they must outlive every menu opened here.
    grid->setMenuExecutor([&pick, &offered](QMenu *menu, const QPoint &) -> QAction * {
        offered.clear();
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions()) {
            offered << a->text();
            if (a->text() == pick)
                chosen = a;
        }
        if (chosen) // as a menu does when an item is chosen
            chosen->trigger();
        return chosen;
    });
    const QPoint inside = cellCentre(grid, 0, "Symbol");

    pick = QStringLiteral("Export Symbols");
    // The symbols were followed as MSFT, AAPL, IBM but are exported in the order the grid shows,
    // "AAPL,IBM,MSFT".
    grid->openContextMenu(inside);
    EXPECT_EQ(offered, QStringList({"Export Symbols"}));
    // The box shows in its turn, and the user closes it before the drag: the window under it takes no press while
    // it is open.
    WAIT_EQ(f.boxes, QStringList({"Highlight and Copy from here \nAAPL,IBM,MSFT"}));
    ASSERT_TRUE(f.messages.waitAnswered());

    // Nothing else: no item overwrites the saved widths.
    const int symbol = grid->columnIndexByCaption("Symbol");
    ASSERT_DOUBLE_EQ(grid->zoom(), 1.2);
    // The drag is in screen pixels and the stored width is without zoom: 414 / 1.2 = 345. Saving
    // happens a little later, hence the wait on the database.
    ASSERT_TRUE(dragColumnEdge(*grid, symbol, 414)); // 345 at the zoom of 1.2
    WAIT_EQ(f.db().scalarText("SELECT width FROM user_dvColumns_Stocks_Stocks WHERE headerCaption = 'Symbol'"),
            QString("345"));
    // Asks for an item that is not in the menu. The executor finds no match and returns null, and
    // the dragged width must stay as it is.
    pick = QStringLiteral("Reset Widths");
    grid->openContextMenu(inside);
    EXPECT_EQ(offered, QStringList({"Export Symbols"}));
    EXPECT_EQ(grid->columnWidth(symbol), 345);
}

TEST(StocksPageGrid, ShowAllColumnsShowsTheMinimumWidthsWithoutStoringThem)
{
    WinMainFixture f;
    // The width is stored before the opening, so the grid starts with it. 260 is well above the
    // minimum of 100, which makes the switch visible in both directions.
    f.db().exec("UPDATE user_dvColumns_Stocks_Stocks SET width = '260' WHERE headerCaption = 'Symbol'");
    WinMain &w = f.open();
    StocksPage &s = *w.stocksPage;
    DataGrid *grid = s.TAB_Stocks_DataView;
    const int symbol = grid->columnIndexByCaption("Symbol");
    ASSERT_EQ(grid->columnWidth(symbol), 260);
    QTest::mouseClick(s.TAB_Stocks_Rectangle_ShowAllColumns_Background, Qt::LeftButton, {}, QPoint(152, 28));
    EXPECT_TRUE(s.TAB_Stocks_CheckBox_ShowAllColumns->isChecked());
    // Ticking the box narrows the column on screen only. Unticking brings back 260, which works
    // because the stored width was never overwritten with 100.
    EXPECT_EQ(grid->columnWidth(symbol), 100);
    s.TAB_Stocks_CheckBox_ShowAllColumns->setChecked(false);
    EXPECT_EQ(grid->columnWidth(symbol), 260);
    EXPECT_EQ(f.db().scalarText("SELECT width FROM user_dvColumns_Stocks_Stocks WHERE headerCaption = 'Symbol'"),
              "260");
}

TEST(StocksPageGrid, SliderZoomsAtOnceAndIsStoredOnceASecondAfterTheLastMove)
{
    WinMainFixture f;
    WinMain &w = f.open();
    settle(w);
    QSlider *slider = w.stocksPage->TAB_Stocks_FontSize_Slider;
    // The opening's own restore has been stored.
    WAIT_TRUE_FOR(!w.stocksPage->TAB_Stocks_Timer_UpdateFontSize->isRunning(), 30000);
    int writes = 0;
    QObject::connect(w.stocksPage->TAB_Stocks_Timer_UpdateFontSize, &ActionTimer::action, [&writes] { ++writes; });
    // Three quick moves restart the timer before it fires, so only the last value reaches the
    // settings. The zoom is a tenth of the slider value, 8 giving 0.8, and follows at once, while
    // the stored setting still reads "12".
    for (int v : {20, 35, 8})
        slider->setValue(v);
    EXPECT_DOUBLE_EQ(w.stocksPage->TAB_Stocks_DataView->zoom(), 0.8);
    EXPECT_EQ(f.setting("TAB_Stocks_DataView_FontSize"), "12");
    WAIT_EQ(f.setting("TAB_Stocks_DataView_FontSize"), QString("8"));
    EXPECT_EQ(writes, 1);
    slider->setValue(100);
    EXPECT_DOUBLE_EQ(w.stocksPage->TAB_Stocks_DataView->zoom(), 10.0);
}
