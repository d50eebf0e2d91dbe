// The user's place in the Stocks, My Trades and Market Data grids (the sort chosen by a header press, the rows
// selected, the row at the top of the view) stays through every reload and row update that shows the same rows:
// a run's store mid-run, its end, the Download press and a recalculation, with the grid sorted by a price the step
// changes.
#include "StoredFiguresFixture.h"
#include "app/FiguresStamp.h"

#include <QHeaderView>
#include <QScrollBar>

namespace
{

struct GridCase {
    const char *name;
    int page;
    QString price; // a column the stores change
    QString key;   // what tells the rows apart
};

const GridCase kStocks{"Stocks", StocksPage::PageIndex, QStringLiteral("Last Price"), QStringLiteral("Symbol")};
const GridCase kMyTrades{"My Trades", MyTradesPage::PageIndex, QStringLiteral("Last Price"),
                         QStringLiteral("Reference Number")};
const GridCase kMarketData{"Market Data", MarketDataPage::PageIndex, QStringLiteral("Price"), QStringLiteral("Symbol")};

class GridPlace : public StoredFiguresFixture
{
protected:
    // Forty more held stocks, so that the grids scroll: ZZ01-ZZ10 above AAPL's and KO's prices, ZZ11-ZZ25 between
    // KO's and ZED's, ZZ26-ZZ40 below ZED's. The second client holds them too, under the same reference numbers.
    void moreOfTheBook() override
    {
        const QString other = App::m_1_createClientKey(QStringLiteral("b@example.com"));
        for (int n = 1; n <= 40; ++n) {
            const QString symbol = QStringLiteral("ZZ%1").arg(n, 2, 10, QLatin1Char('0'));
            const int price = n <= 10 ? 200 + n : (n <= 25 ? 89 + n : n - 25);
            f.market(symbol, QStringLiteral("Zz Corp %1").arg(n), QString::number(price), day(-1));
            f.follow(symbol, {"sd_symbol_companyName", QStringLiteral("Zz Corp %1").arg(n), "sd_symbol_lastPrice",
                              QString::number(price)});
            f.openTrade(kDemoKey, symbol + QStringLiteral("_1"), symbol, "1", "10");
            f.openTrade(other, symbol + QStringLiteral("_1"), symbol, "2", "10");
        }
    }

    DataGrid *gridOf(const GridCase &g) const
    {
        switch (g.page) {
        case MyTradesPage::PageIndex:
            return w->myTradesPage->TAB_MyTrades_DataView;
        case MarketDataPage::PageIndex:
            return w->marketDataPage->TAB_MarketData_DataView_Market;
        default:
            return w->stocksPage->TAB_Stocks_DataView;
        }
    }

    void showPage(int page)
    {
        press(menuButton(page), QPoint(10, 10));
        ASSERT_EQ(w->winMain_PagePanel->currentIndex(), page);
        ASSERT_TRUE(WriteLock::waitForIdleTimers(w));
        QCoreApplication::processEvents();
    }

    static void pressHeader(DataGrid *grid, int column)
    {
        QHeaderView *header = grid->view()->horizontalHeader();
        const int logical = header->logicalIndex(column);
        const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    static int rowOf(DataGrid *grid, const QString &caption, const QString &value)
    {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellByCaption(r, caption) == value)
                return r;
        return -1;
    }

    // A press on a row as the user makes it; the row must be in view.
    static void pressRow(DataGrid *grid, int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTableView *v = grid->view();
        const QRect cell = v->visualRect(v->model()->index(row, v->columnAt(5)));
        ASSERT_TRUE(v->viewport()->rect().contains(cell.center())) << "row " << row << " is out of view";
        QTest::mouseClick(v->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    // The grid sorted by its price, highest first, by header presses; scrolled down; a row chosen (on Market Data
    // KO and ZED, the symbols the run downloads, scrolled to ZED).
    void takePlace(const GridCase &g)
    {
        ASSERT_NO_FATAL_FAILURE(showPage(g.page));
        DataGrid *grid = gridOf(g);
        const int price = grid->columnIndexByCaption(g.price);
        ASSERT_GE(price, 0);
        if (grid->sortColumn() != price)
            pressHeader(grid, price);
        if (grid->sortOrder() != Qt::DescendingOrder)
            pressHeader(grid, price);
        ASSERT_EQ(grid->sortColumn(), price);
        ASSERT_EQ(grid->sortOrder(), Qt::DescendingOrder);
        QScrollBar *bar = grid->view()->verticalScrollBar();
        if (g.page == MarketDataPage::PageIndex) {
            bar->setValue(0);
            pressRow(grid, rowOf(grid, g.key, QStringLiteral("KO")));
            const int zed = rowOf(grid, g.key, QStringLiteral("ZED"));
            bar->setValue(zed - 3);
            pressRow(grid, zed, Qt::ControlModifier);
        } else {
            bar->setValue(8);
            pressRow(grid, grid->view()->rowAt(0) + 3);
        }
        ASSERT_GT(grid->view()->rowAt(0), 0) << "the grid does not scroll";
        QCoreApplication::processEvents();
    }

    struct Place {
        QStringList selected;
        QString top;
    };

    Place placeOf(const GridCase &g) const
    {
        DataGrid *grid = gridOf(g);
        Place p;
        for (int row : grid->selectedRows())
            p.selected << grid->cellByCaption(row, g.key);
        p.top = grid->cellByCaption(grid->view()->rowAt(0), g.key);
        return p;
    }

    void expectKept(const GridCase &g, const Place &before)
    {
        DataGrid *grid = gridOf(g);
        EXPECT_EQ(grid->sortColumn(), grid->columnIndexByCaption(g.price)) << "the sort column";
        EXPECT_EQ(grid->sortOrder(), Qt::DescendingOrder);
        for (int r = 1; r < grid->rowCount(); ++r) {
            const double above = TextConv::toDouble(grid->cellByCaption(r - 1, g.price));
            const double below = TextConv::toDouble(grid->cellByCaption(r, g.price));
            if (above < below) {
                ADD_FAILURE() << "rows " << r - 1 << " and " << r << " out of order: " << above << " above " << below;
                break;
            }
        }
        const Place now = placeOf(g);
        EXPECT_EQ(now.selected, before.selected) << "the selection";
        EXPECT_EQ(now.top, before.top) << "the row at the top";
    }

    // Market Data's Download pressed for KO and ZED with Alpha Vantage: on Market Data as the user chose them,
    // elsewhere pressed on the Market Data page first. Back on the grid's page, it returns with the run started.
    void pressDownload(const GridCase &g)
    {
        showPage(MarketDataPage::PageIndex);
        MarketDataPage &p = *w->marketDataPage;
        ASSERT_TRUE(chooseFromList(p.servicePanel->TAB_MarketData_ServiceFormat_ComboBox_DataFormat,
                                   QStringLiteral("Alphavantage")));
        press(p.servicePanel->TAB_MarketData_CanBtn_ServiceFormatEditKey);
        p.servicePanel->TAB_MarketData_ServiceFormat_TextField_Key->setText(QStringLiteral("key-1"));
        press(p.servicePanel->TAB_MarketData_CanBtn_ServiceFormatEditKey);
        if (g.page != MarketDataPage::PageIndex) {
            DataGrid *list = p.TAB_MarketData_DataView_Market;
            pressRow(list, rowOf(list, QStringLiteral("Symbol"), QStringLiteral("KO")));
            pressRow(list, rowOf(list, QStringLiteral("Symbol"), QStringLiteral("ZED")), Qt::ControlModifier);
        }
        {
            DialogAnswerer answer(QStringLiteral("Download"));
            press(p.downloads->TAB_MarketData_CanBtn_LoadDownloadPrice);
            ASSERT_EQ(answer.texts.size(), 1);
            EXPECT_TRUE(answer.texts.first().endsWith(QStringLiteral("\n\nKO,ZED"))) << text(answer.texts.first());
        }
        ASSERT_TRUE(w->marketDataJobs().webJobRunning());
        showPage(g.page);
    }

    void waitForTheEnd(QSignalSpy &finished)
    {
        held = false;
        heldZed = false;
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000));
        settle(*w);
        ASSERT_TRUE(WriteLock::waitForIdleTimers(w));
        QCoreApplication::processEvents();
    }

    QString koPrice(const GridCase &g) const
    {
        DataGrid *grid = gridOf(g);
        return grid->cellByCaption(rowOf(grid, QStringLiteral("Symbol"), QStringLiteral("KO")), g.price);
    }

    static bool samePrice(const QString &shown, double stored)
    {
        return std::abs(TextConv::toDouble(shown) - stored) < 0.005;
    }
};

} // namespace

TEST_F(GridPlace, EveryGridKeepsTheUsersSortSelectionAndScrollThroughEveryReloadAndUpdate)
{
    struct Step {
        const char *name;
        // Starts with the user's place taken on the grid's page; ends on that page, where the place is checked.
        std::function<void(const GridCase &, const Place &)> run;
    };
    const std::vector<Step> steps = {
        {"a store mid-run",
         [&](const GridCase &g, const Place &before) {
             QSignalSpy finished(&w->marketDataJobs(), &MarketDataJobs::jobFinished);
             heldZed = true;
             ASSERT_NO_FATAL_FAILURE(pressDownload(g));
             const double stored = 400 + round;
             ASSERT_TRUE(QTest::qWaitFor([&] { return samePrice(koPrice(g), stored); }, 10000))
                 << "KO shows " << text(koPrice(g));
             ASSERT_TRUE(w->marketDataJobs().webJobRunning()) << "ZED's reply is still held";
             expectKept(g, before);
             waitForTheEnd(finished);
         }},
        {"a run's end",
         [&](const GridCase &g, const Place &before) {
             QSignalSpy finished(&w->marketDataJobs(), &MarketDataJobs::jobFinished);
             held = true;
             ASSERT_NO_FATAL_FAILURE(pressDownload(g));
             waitForTheEnd(finished);
             EXPECT_TRUE(samePrice(koPrice(g), 400 + round)) << "KO shows " << text(koPrice(g));
             expectKept(g, before);
         }},
        {"the Download press",
         [&](const GridCase &g, const Place &before) {
             QSignalSpy finished(&w->marketDataJobs(), &MarketDataJobs::jobFinished);
             held = true;
             ASSERT_NO_FATAL_FAILURE(pressDownload(g));
             expectKept(g, before);
             waitForTheEnd(finished);
         }},
        {"a recalculation",
         [&](const GridCase &g, const Place &before) {
             // A price stored meanwhile (ZZ05 to the top), and the recalculation of the administration window's
             // close.
             f.db().exec("UPDATE all_MarketData SET priceClose = ? WHERE symbol = 'ZZ05'",
                         {QString::number(600 + round)});
             // Written by hand: a change that refreshed nothing, which the next recalculation sees.
             FiguresStamp::changed(f.db());
             inAdministration([](WinAdmin *) {});
             showPage(g.page);
             DataGrid *grid = gridOf(g);
             EXPECT_TRUE(samePrice(grid->cellByCaption(0, g.price), 600 + round))
                 << "the top row shows " << text(grid->cellByCaption(0, g.price));
             expectKept(g, before);
         }},
    };
    for (const GridCase &g : {kStocks, kMyTrades, kMarketData})
        for (const Step &step : steps) {
            SCOPED_TRACE(std::string(g.name) + ", " + step.name);
            ++round;
            ASSERT_NO_FATAL_FAILURE(takePlace(g));
            const Place before = placeOf(g);
            ASSERT_FALSE(before.selected.isEmpty());
            EXPECT_NO_FATAL_FAILURE(step.run(g, before));
        }
}

// Another client's book in My Trades starts at the top with nothing selected, though it holds trades of the same
// reference numbers; the sort chosen stays.
TEST_F(GridPlace, AnotherClientsTradesStartAtTheTop)
{
    ASSERT_NO_FATAL_FAILURE(takePlace(kMyTrades));
    DataGrid *grid = gridOf(kMyTrades);
    ASSERT_TRUE(chooseFromList(w->MenuComboBox_Clients, QStringLiteral("b@example.com")));
    {
        // The recalculation the switch asked for waits behind another program's write: what shows is the switch's
        // own load of the book.
        WriteLock lock(f.app);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !w->myTradesPage->TAB_MyTrades_Timer_LoadMyTrades->isRunning(); }, 3000));
        QCoreApplication::processEvents();
        ASSERT_EQ(rowOf(grid, QStringLiteral("Reference Number"), QStringLiteral("KO_B")) >= 0, true);
        ASSERT_EQ(grid->rowCount(), 41);
        EXPECT_EQ(grid->selectedRowCount(), 0);
        EXPECT_EQ(grid->sortColumn(), grid->columnIndexByCaption(QStringLiteral("Last Price")));
        EXPECT_EQ(grid->view()->verticalScrollBar()->value(), 0);
    }
    // The recalculated figures follow, the sort kept and nothing selected.
    settle(*w);
    ASSERT_TRUE(WriteLock::waitForIdleTimers(w));
    EXPECT_EQ(grid->rowCount(), 41);
    EXPECT_EQ(grid->selectedRowCount(), 0);
    EXPECT_EQ(grid->sortColumn(), grid->columnIndexByCaption(QStringLiteral("Last Price")));
}
