// The user's place in the Stocks, My Trades and Market Data grids (the sort chosen by a header press, the rows
// selected, the row at the top of the view) stays through every reload and row update that shows the same rows:
// a run's store mid-run, its end, the Download press and a recalculation, with the grid sorted by a price the step
// changes.
#include "StoredFiguresFixture.h"
#include "admin/WinBackupSingleClient.h"
#include "admin/WinBackups.h"
#include "platform/DataGridModel.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>

#include <optional>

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

    static bool inView(DataGrid *grid, int row)
    {
        const QTableView *v = grid->view();
        return row >= 0 && v->viewport()->rect().intersects(v->visualRect(v->model()->index(row, 0)));
    }

    // The highlight the page gave a row taken off as the user does: Control and a press on it.
    static void unhighlight(DataGrid *grid)
    {
        for (int row : grid->selectedRows()) {
            grid->scrollToRow(row);
            pressRow(grid, row, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(grid->selectedRowCount(), 0) << "the highlight stays";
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
            ASSERT_EQ(answer.texts().size(), 1);
            EXPECT_TRUE(answer.texts().first().endsWith(QStringLiteral("\n\nKO,ZED"))) << text(answer.texts().first());
        }
        ASSERT_TRUE(w->marketDataJobs().webJobRunning());
        showPage(g.page);
    }

    void waitForTheEnd(const JobEnds &finished)
    {
        held = false;
        heldZed = false;
        ASSERT_TRUE(finished.waitFor());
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
             const JobEnds finished(w->marketDataJobs(), &MarketDataJobs::isWebJob);
             heldZed = true;
             ASSERT_NO_FATAL_FAILURE(pressDownload(g));
             const double stored = 400 + round;
             ASSERT_TRUE(QTest::qWaitFor([&] { return samePrice(koPrice(g), stored); }, 30000))
                 << "KO shows " << text(koPrice(g));
             ASSERT_TRUE(w->marketDataJobs().webJobRunning()) << "ZED's reply is still held";
             expectKept(g, before);
             waitForTheEnd(finished);
         }},
        {"a run's end",
         [&](const GridCase &g, const Place &before) {
             const JobEnds finished(w->marketDataJobs(), &MarketDataJobs::isWebJob);
             held = true;
             ASSERT_NO_FATAL_FAILURE(pressDownload(g));
             waitForTheEnd(finished);
             EXPECT_TRUE(samePrice(koPrice(g), 400 + round)) << "KO shows " << text(koPrice(g));
             expectKept(g, before);
         }},
        {"the Download press",
         [&](const GridCase &g, const Place &before) {
             const JobEnds finished(w->marketDataJobs(), &MarketDataJobs::isWebJob);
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
            QTest::qWaitFor([&] { return !w->myTradesPage->TAB_MyTrades_Timer_LoadMyTrades->isRunning(); }, 30000));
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

namespace
{

// Every grid of the program, found where it stands at run time: the main window's and those of every window the
// program opens. Each is sorted by a column that a store changes, a row pressed, the view scrolled; then a store
// of a shown row, a reload and a page change (or a window hidden and shown) each leave that place as it was.
class EveryGrid : public GridPlace
{
protected:
    // Enough rows in every grid that it scrolls: KO's trades and dividends, files of each kind, clients.
    void moreOfTheBook() override
    {
        GridPlace::moreOfTheBook();
        for (int n = 2; n <= 21; ++n)
            f.openTrade(kDemoKey, QStringLiteral("KO_%1").arg(n, 2, 10, QLatin1Char('0')), "KO", QString::number(n),
                        QString::number(100 + n));
        for (int n = 1; n <= 20; ++n)
            f.db().exec("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) "
                        "VALUES ('KO', ?, ?)",
                        {QString::number(0.3 + 0.01 * n), day(-200 - 30 * n)});
        for (int n = 1; n <= 12; ++n)
            f.addClient(QStringLiteral("client%1@example.com").arg(n, 2, 10, QLatin1Char('0')));
        const QDir docs(f.app.p_documentsFolder);
        ASSERT_TRUE(docs.mkpath(QStringLiteral(".")));
        for (int n = 10; n < 30; ++n)
            for (const QString &name : {QStringLiteral("mervolin.db_2024-01-05_13.45.%1.123.backup"),
                                        QStringLiteral("c%1_2024-01-05_13.45.10.123.client"),
                                        QStringLiteral("FollowedStocks_2024-01-05_13.45.%1.123.followedStocks")}) {
                QFile file(docs.filePath(name.arg(n)));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(100 + 7 * n, 'x'));
            }
    }

    // Where a grid stands, and the steps that reach its rows there, each taken as the user takes it.
    struct Home {
        QString name;
        std::function<void()> show;
        std::function<void()> store;  // a value of a shown row stored anew
        std::function<void()> reload; // its rows read again
        std::function<void()> away;   // another page (or the window hidden), then back
    };

    Home pageHome(int page)
    {
        Home h;
        h.name = QStringLiteral("page %1").arg(page);
        // Details shows KO, as a double click on its Stocks row shows it.
        h.show = [this, page] {
            if (page == DetailsPage::PageIndex)
                details(QStringLiteral("KO"));
            showPage(page);
        };
        h.store = [this, page] {
            ++round;
            metaStockImport(); // KO and ZED priced anew, as a run stores them
            showPage(page);
        };
        // A price stored by another window meanwhile, and a press on the page's own button, which loads it again.
        h.reload = [this, page] {
            f.db().exec("UPDATE all_MarketData SET priceClose = ? WHERE symbol = 'ZZ05'",
                        {QString::number(600 + round)});
            showPage(page);
        };
        h.away = [this, page] {
            showPage(page == StocksPage::PageIndex ? MyStatsPage::PageIndex : StocksPage::PageIndex);
            showPage(page);
        };
        return h;
    }

    // A listed file grows: its size and its time change.
    void growListedFile(DataGrid *list)
    {
        QFile file(QDir(f.app.p_documentsFolder).filePath(list->rowKey(list->view()->rowAt(0) + 1)));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(1000 + round, 'y'));
    }

    void waitForBox(qsizetype before)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.boxes.size() > before; }, 30000));
        QCoreApplication::processEvents();
    }

    static void hiddenAndShown(QWidget *window)
    {
        window->hide();
        QCoreApplication::processEvents();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    // The windows' own steps that list their files again.
    std::optional<Home> windowHome(QWidget *window)
    {
        Home h;
        h.name = window->objectName();
        h.show = [window] {
            window->raise();
            QCoreApplication::processEvents();
        };
        h.away = [window] { hiddenAndShown(window); };
        if (auto *backups = qobject_cast<WinBackups *>(window)) {
            h.reload = [backups] { press(backups->canBtn_BackupMyData); }; // a new backup, and the list again
            h.store = [this, backups] {
                growListedFile(backups->DataView_FileNames);
                press(backups->canBtn_BackupMyData);
            };
        } else if (auto *clients = qobject_cast<WinClientFiles *>(window)) {
            h.reload = [this, clients] {
                const qsizetype before = f.boxes.size();
                press(clients->canBtn_ExportAllClients);
                waitForBox(before);
            };
            h.store = [this, clients, reload = h.reload] {
                growListedFile(clients->DataView_FileNames);
                reload();
            };
        } else if (auto *sets = qobject_cast<WinFollowedStockSetBackups *>(window)) {
            h.reload = [this, sets] { press(sets->canBtn_ExportFollowedStocks); };
            h.store = [this, sets] {
                growListedFile(sets->DataView_FileNames);
                press(sets->canBtn_ExportFollowedStocks);
            };
        } else if (qobject_cast<WinBackupSingleClient *>(window)) {
            // Its list of clients is read once, as it opens: nothing lists it again while it is open.
        } else {
            return std::nullopt;
        }
        return h;
    }

    struct Found {
        QPointer<DataGrid> grid;
        Home home;
    };

    // Every grid of the main window, each with its page.
    std::vector<Found> mainWindowGrids()
    {
        std::vector<Found> found;
        QStackedWidget *panel = w->winMain_PagePanel;
        for (DataGrid *grid : w->findChildren<DataGrid *>()) {
            int page = -1;
            for (int i = 0; i < panel->count(); ++i)
                if (panel->widget(i)->isAncestorOf(grid))
                    page = i;
            EXPECT_GE(page, 0) << text(grid->objectName()) << " stands on no page";
            if (page >= 0)
                found.push_back({grid, pageHome(page)});
        }
        return found;
    }

    // Opens the windows the program opens, one after another as the user does, and gives each open one's grids.
    void inEveryWindow(const std::function<void(QWidget *window)> &act)
    {
        press(w->MenuButton_Canvas_Admin);
        WinAdmin *admin = WinAdmin::existing();
        ASSERT_TRUE(admin);
        act(admin);
        const auto openFrom = [&](CanvasButton *button, auto existing) -> QWidget * {
            press(button);
            QWidget *window = existing();
            EXPECT_TRUE(window) << text(button->objectName());
            if (window) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
            }
            return window;
        };
        const auto close = [](QWidget *window) {
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        if (QWidget *files = openFrom(admin->Client_CanBtn_ClientFiles, &WinClientFiles::existing)) {
            act(files);
            auto *clientFiles = static_cast<WinClientFiles *>(files);
            if (QWidget *one = openFrom(clientFiles->canBtn_ExportSingleClient, &WinBackupSingleClient::existing)) {
                act(one);
                close(one);
            }
            close(files);
            // Its close asks for the recalculation the hand-written stores above left to do: a backup waits for it.
            settle(*w);
        }
        if (QWidget *backups = openFrom(admin->Client_CanBtn_Backups, &WinBackups::existing)) {
            act(backups);
            close(backups);
        }
        if (QWidget *sets =
                openFrom(admin->Client_CanBtn_FollowedStockSetBackups, &WinFollowedStockSetBackups::existing)) {
            act(sets);
            close(sets);
        }
        close(admin);
        settle(*w);
        // The manual entry window, modal, from the Market Data page.
        MarketDataPage &p = marketData();
        whenShown<WinMarketDataManualEntry>([&act](WinMarketDataManualEntry *m) {
            act(m);
            press(m->ManualEntry_CanBtn_Close);
        });
        press(p.downloads->TAB_MarketData_CanBtn_EnterPriceManually);
        settle(*w);
    }

    // Every row's cells by caption, by row key.
    static QHash<QString, QStringList> cellsByKey(DataGrid *grid)
    {
        QHash<QString, QStringList> cells;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < grid->columnCount(); ++c)
                row << grid->cell(r, c);
            cells.insert(grid->rowKey(r), row);
        }
        return cells;
    }

    // The visible column the home's store changes, found by storing once; without one, a visible column of
    // several values.
    static int columnTheStoreChanges(DataGrid *grid, const Home &home)
    {
        const QHash<QString, QStringList> before = cellsByKey(grid);
        home.store();
        const QHash<QString, QStringList> after = cellsByKey(grid);
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (!grid->isColumnVisible(c))
                continue;
            for (auto it = after.begin(); it != after.end(); ++it)
                if (before.contains(it.key()) && before.value(it.key()).value(c) != it.value().value(c))
                    return c;
        }
        for (int c = 0; c < grid->columnCount(); ++c) {
            QSet<QString> values;
            for (int r = 0; r < grid->rowCount(); ++r)
                values.insert(grid->cell(r, c));
            if (grid->isColumnVisible(c) && values.size() > 2)
                return c;
        }
        return -1;
    }

    struct Taken {
        int column = -1;
        QStringList selected;
        QString top;
        QStringList sortedValues; // the sort column as shown
    };

    Taken placeOn(DataGrid *grid, int column) const
    {
        Taken t;
        t.column = column;
        for (int row : grid->selectedRows())
            t.selected << grid->rowKey(row);
        t.top = grid->rowKey(grid->view()->rowAt(0));
        for (int r = 0; r < grid->rowCount(); ++r)
            t.sortedValues << grid->cell(r, column);
        return t;
    }

    // Sorted by the column, highest first, by header presses; scrolled; the row below the top one pressed.
    Taken takePlace(DataGrid *grid, int column)
    {
        if (grid->sortColumn() != column)
            pressHeader(grid, column);
        if (grid->sortOrder() != Qt::DescendingOrder)
            pressHeader(grid, column);
        EXPECT_EQ(grid->sortColumn(), column);
        EXPECT_EQ(grid->sortOrder(), Qt::DescendingOrder);
        QScrollBar *bar = grid->view()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        EXPECT_GT(grid->view()->rowAt(0), 0) << "the grid does not scroll";
        pressRow(grid, grid->view()->rowAt(0) + 1);
        QCoreApplication::processEvents();
        return placeOn(grid, column);
    }

    void expectKept(DataGrid *grid, const Taken &before)
    {
        EXPECT_EQ(grid->sortColumn(), before.column) << "the sort column";
        EXPECT_EQ(grid->sortOrder(), Qt::DescendingOrder) << "the sort order";
        const auto type = DataGridModel::ValueType(grid->columnType(before.column));
        for (int r = 1; r < grid->rowCount(); ++r)
            if (DataGridModel::compareValues(grid->cell(r - 1, before.column), grid->cell(r, before.column), type) <
                0) {
                ADD_FAILURE() << "rows " << r - 1 << " and " << r << " out of order";
                break;
            }
        const Taken now = placeOn(grid, before.column);
        QStringList selected = before.selected;
        // Details' trades grid highlights the trade its form holds, and none once the form empties.
        if (grid == w->detailsPage->tradesGrid->TAB_Details_Ledger_DataView) {
            const QString loaded = w->detailsPage->tradeForm->p_TAB_Details_Ledger_LoadedReferenceNumber;
            selected = loaded.isEmpty() ? QStringList() : QStringList{loaded};
        }
        EXPECT_EQ(now.selected, selected) << "the selection";
        EXPECT_EQ(now.top, before.top) << "the row at the top";
    }

    // What tells a grid's rows apart does: every row has a key of its own.
    static void expectKeysTellRowsApart(DataGrid *grid)
    {
        QSet<QString> keys;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString key = grid->rowKey(r);
            EXPECT_FALSE(key.isEmpty()) << "row " << r << " has no key";
            EXPECT_FALSE(keys.contains(key)) << "two rows of key " << text(key);
            keys.insert(key);
        }
    }

    void runTheTable(DataGrid *grid, const Home &home)
    {
        SCOPED_TRACE(text(home.name + QStringLiteral(", ") + grid->objectName()));
        ASSERT_NO_FATAL_FAILURE(home.show());
        ASSERT_GT(grid->rowCount(), 0) << "a grid without rows shows no place to keep";
        expectKeysTellRowsApart(grid);
        const int column = home.store ? columnTheStoreChanges(grid, home) : 0;
        ASSERT_GE(column, 0);
        ASSERT_NO_FATAL_FAILURE(home.show());
        const Taken before = takePlace(grid, column);
        ASSERT_FALSE(before.selected.isEmpty());
        struct Step {
            const char *name;
            std::function<void()> run;
            bool reloads;
        };
        for (const Step &step : {Step{"a store of a shown row", home.store, true}, Step{"a reload", home.reload, true},
                                 Step{"a page change and back", home.away, false}}) {
            if (!step.run)
                continue;
            SCOPED_TRACE(step.name);
            QSignalSpy reset(grid->view()->model(), &QAbstractItemModel::modelReset);
            ASSERT_NO_FATAL_FAILURE(step.run());
            ASSERT_TRUE(WriteLock::waitForIdleTimers(grid->window()));
            QCoreApplication::processEvents();
            if (step.reloads) {
                EXPECT_GT(reset.count(), 0) << "the step did not reach the grid's rows";
            }
            expectKept(grid, before);
        }
    }
};

} // namespace

TEST_F(EveryGrid, EveryGridKeepsTheUsersPlaceThroughAStoreAReloadAndAPageChange)
{
    int grids = 0;
    for (const Found &found : mainWindowGrids()) {
        ++grids;
        runTheTable(found.grid, found.home);
    }
    inEveryWindow([&](QWidget *window) {
        const QList<DataGrid *> inWindow = window->findChildren<DataGrid *>();
        if (inWindow.isEmpty())
            return;
        const std::optional<Home> home = windowHome(window);
        ASSERT_TRUE(home) << text(window->objectName()) << " holds a grid the table has no steps for";
        for (DataGrid *grid : inWindow) {
            ++grids;
            runTheTable(grid, *home);
        }
    });
    EXPECT_GE(grids, 9) << "grids found";
}

// A header press on any grid that sorts, with nothing highlighted, opens it at the head of the new order, whatever
// row stood at the top; with a row highlighted, that row is in view.
TEST_F(EveryGrid, AHeaderPressShowsTheHeadOfTheNewOrderOrTheHighlightedRow)
{
    int grids = 0;
    const auto check = [&](DataGrid *grid, const Home &home) {
        ++grids;
        SCOPED_TRACE(text(home.name + QStringLiteral(", ") + grid->objectName()));
        ASSERT_NO_FATAL_FAILURE(home.show());
        ASSERT_GT(grid->rowCount(), 0);
        int column = -1;
        for (int c = 0; c < grid->columnCount() && column < 0; ++c) {
            QSet<QString> values;
            for (int r = 0; r < grid->rowCount(); ++r)
                values.insert(grid->cell(r, c));
            if (grid->isColumnVisible(c) && values.size() > 2)
                column = c;
        }
        ASSERT_GE(column, 0) << "no column of several values";
        QScrollBar *bar = grid->view()->verticalScrollBar();
        ASSERT_NO_FATAL_FAILURE(unhighlight(grid));
        for (const char *press : {"a first press", "a second press"}) {
            SCOPED_TRACE(press);
            bar->setValue(bar->maximum() / 2);
            ASSERT_GT(grid->view()->rowAt(0), 0) << "the grid does not scroll";
            pressHeader(grid, column);
            QCoreApplication::processEvents();
            EXPECT_EQ(grid->sortColumn(), column);
            EXPECT_EQ(grid->view()->rowAt(0), 0) << "the head of the new order is above the view";
            EXPECT_EQ(bar->value(), 0);
        }
        bar->setValue(bar->maximum() / 2);
        ASSERT_NO_FATAL_FAILURE(pressRow(grid, grid->view()->rowAt(0) + 1));
        ASSERT_TRUE(WriteLock::waitForIdleTimers(grid->window()));
        QCoreApplication::processEvents();
        ASSERT_EQ(grid->selectedRowCount(), 1);
        const QString pressed = grid->rowKey(grid->selectedRow());
        pressHeader(grid, column);
        QCoreApplication::processEvents();
        int row = -1;
        for (int r = 0; r < grid->rowCount() && row < 0; ++r)
            if (grid->rowKey(r) == pressed)
                row = r;
        EXPECT_TRUE(row >= 0 && grid->isRowSelected(row)) << "the highlight went";
        EXPECT_TRUE(inView(grid, row)) << "the highlighted row " << text(pressed) << " is out of view";
    };
    for (const Found &found : mainWindowGrids())
        check(found.grid, found.home);
    inEveryWindow([&](QWidget *window) {
        const std::optional<Home> home = windowHome(window);
        for (DataGrid *grid : window->findChildren<DataGrid *>()) {
            ASSERT_TRUE(home) << text(window->objectName()) << " holds a grid the table has no steps for";
            check(grid, *home);
        }
    });
    EXPECT_GE(grids, 9) << "grids found";
}

namespace
{

// Details' trades of KO: 10 (KO_1, at 150), 20, 7 and 4 shares.
class DetailsTrades : public GridPlace
{
protected:
    void moreOfTheBook() override
    {
        f.openTrade(kDemoKey, "KO_2", "KO", "20", "120");
        f.openTrade(kDemoKey, "KO_3", "KO", "7", "130");
        f.openTrade(kDemoKey, "KO_4", "KO", "4", "140");
    }

    QStringList column(const QString &caption) const
    {
        DataGrid *grid = w->detailsPage->tradesGrid->TAB_Details_Ledger_DataView;
        QStringList values;
        for (int r = 0; r < grid->rowCount(); ++r)
            values << grid->cellByCaption(r, caption);
        return values;
    }
};

} // namespace

// Sorted by Shares with two header presses and the row "10" pressed, the trades grid keeps both through a price run
// that stores KO, a duplicate of a trade and a page change; the form keeps the trade the run found it holding.
TEST_F(DetailsTrades, TheTradesGridKeepsItsSortAndSelection)
{
    DetailsPage &d = details(QStringLiteral("KO"));
    DataGrid *grid = d.tradesGrid->TAB_Details_Ledger_DataView;
    pressHeader(grid, grid->columnIndexByCaption(QStringLiteral("Shares")));
    pressHeader(grid, grid->columnIndexByCaption(QStringLiteral("Shares")));
    ASSERT_EQ(column(QStringLiteral("Shares")), QStringList({"20", "10", "7", "4"}));
    pressRow(grid, 1);
    QLineEdit *shares = d.tradeForm->TAB_Details_Ledger_Shares_TextField;
    QLineEdit *price = d.tradeForm->TAB_Details_Ledger_BuyPrice_TextField;
    ASSERT_EQ(TextConv::toDouble(shares->text()), 10);
    ASSERT_EQ(TextConv::toDouble(price->text()), 150);
    const auto selected = [&] {
        QStringList refs;
        for (int row : grid->selectedRows())
            refs << grid->cellByCaption(row, QStringLiteral("Reference Number"));
        return refs;
    };

    QSignalSpy reloaded(grid->view()->model(), &QAbstractItemModel::modelReset);
    ++round;
    metaStockImport(); // a run stores KO while Details shows it
    ASSERT_TRUE(WriteLock::waitForIdleTimers(w));
    EXPECT_GT(reloaded.count(), 0) << "the run's store reloads the trades";
    EXPECT_EQ(column(QStringLiteral("Shares")), QStringList({"20", "10", "7", "4"}));
    EXPECT_EQ(selected(), QStringList({"KO_1"}));
    EXPECT_EQ(TextConv::toDouble(shares->text()), 10) << "the form holds the selected trade";
    EXPECT_EQ(TextConv::toDouble(price->text()), 150);

    // Each step empties the form, and the grid highlights no trade with it: the next press on the row loads it again.
    struct Step {
        const char *name;
        std::function<void()> run;
        QStringList shares; // the column afterwards
    };
    const std::vector<Step> steps = {
        {"the trade duplicated",
         [&] { press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup); },
         {"20", "10", "10", "7", "4"}},
        {"the trade updated",
         [&] {
             retype(d.tradeForm->TAB_Details_Ledger_tl_trade_Note_TextField, QStringLiteral("updated"));
             press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeUpdate);
         },
         {"20", "10", "10", "7", "4"}},
        {"a page change and back",
         [&] {
             showPage(MyTradesPage::PageIndex);
             showPage(DetailsPage::PageIndex);
         },
         {"20", "10", "10", "7", "4"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const int row = int(column(QStringLiteral("Reference Number")).indexOf(QStringLiteral("KO_1")));
        ASSERT_GE(row, 0);
        pressRow(grid, row);
        ASSERT_EQ(selected(), QStringList({"KO_1"}));
        ASSERT_EQ(TextConv::toDouble(shares->text()), 10);
        step.run();
        ASSERT_TRUE(WriteLock::waitForIdleTimers(w));
        QCoreApplication::processEvents();
        EXPECT_EQ(column(QStringLiteral("Shares")), step.shares);
        EXPECT_EQ(grid->sortColumn(), grid->columnIndexByCaption(QStringLiteral("Shares")));
        EXPECT_TRUE(shares->text().isEmpty()) << "the form is empty";
        EXPECT_TRUE(d.tradeForm->p_TAB_Details_Ledger_LoadedReferenceNumber.isEmpty());
        EXPECT_FALSE(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeUpdate->isEnabled());
        EXPECT_EQ(selected(), QStringList()) << "the grid highlights a trade the form does not hold";
    }
    EXPECT_EQ(TestRows::tradeValue(f.db(), kDemoKey, "KO_1", "tl_trade_note"), "updated");
}

namespace
{

// Thirty more followed stocks nobody holds, YY01-YY30, which the held list lacks and Show All Stocks and Market Data
// list between KO and ZED.
class ShortList : public GridPlace
{
protected:
    void moreOfTheBook() override
    {
        GridPlace::moreOfTheBook();
        for (int n = 1; n <= 30; ++n) {
            const QString symbol = QStringLiteral("YY%1").arg(n, 2, 10, QLatin1Char('0'));
            f.market(symbol, QStringLiteral("Yy Corp %1").arg(n), QString::number(50 + n), day(-1));
            f.follow(symbol, {"sd_symbol_companyName", QStringLiteral("Yy Corp %1").arg(n)});
        }
    }

    static QString topOf(DataGrid *grid) { return grid->rowKey(grid->view()->rowAt(0)); }

    // The view scrolled (as by its scroll bar) until the row of this key stands at the top.
    static void scrollTo(DataGrid *grid, const QString &key)
    {
        QScrollBar *bar = grid->view()->verticalScrollBar();
        bar->setValue(0);
        while (topOf(grid) != key && bar->value() < bar->maximum())
            bar->setValue(bar->value() + 1);
        ASSERT_EQ(topOf(grid), key);
    }

    void settlePage()
    {
        ASSERT_TRUE(WriteLock::waitForIdleTimers(w));
        QCoreApplication::processEvents();
    }

    static void typeInto(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    static void eraseAll(QLineEdit *field)
    {
        field->setFocus();
        while (!field->text().isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
    }
};

} // namespace

// A search, or a list without the rows at the top, once undone, gives back the row the user had at the top: the
// view the short list left the grid at is the grid's doing, not the user's.
TEST_F(ShortList, AShortListUndoneGivesBackTheRowTheUserHadAtTheTop)
{
    struct Case {
        const char *name;
        int page;
        bool showAll; // Stocks: Show All Stocks ticked as the case starts
        QString top;  // the row the user scrolls to the top
        std::function<void()> narrow;
        std::function<void()> undo;
    };
    StocksPage *stocks = w->stocksPage;
    MarketDataPage *market = w->marketDataPage;
    QCheckBox *showAll = stocks->TAB_Stocks_CheckBox_ShowAllStocks;
    const auto pressShowAll = [showAll] { QTest::mouseClick(showAll, Qt::LeftButton, {}, QPoint(8, 9)); };
    const std::vector<Case> cases = {
        // Typing ticks Show All Stocks, emptying the field unticks it: the held stocks again.
        {"Stocks, a search", StocksPage::PageIndex, false, QStringLiteral("ZZ12"),
         [stocks] { typeInto(stocks->TAB_Stocks_TextField_Symbols, QStringLiteral("ZZ3")); },
         [stocks] { eraseAll(stocks->TAB_Stocks_TextField_Symbols); }},
        // Show All Stocks unticked lists the held stocks only; ticked again, every followed one.
        {"Stocks, Show All Stocks", StocksPage::PageIndex, true, QStringLiteral("YY10"), pressShowAll, pressShowAll},
        {"Market Data, a search", MarketDataPage::PageIndex, false, QStringLiteral("YY10"),
         [market] { typeInto(market->TAB_MarketData_TextField_Symbols, QStringLiteral("ZZ3")); },
         [market] { eraseAll(market->TAB_MarketData_TextField_Symbols); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(showPage(c.page));
        if (c.page == StocksPage::PageIndex && showAll->isChecked() != c.showAll) {
            pressShowAll();
            ASSERT_NO_FATAL_FAILURE(settlePage());
        }
        DataGrid *grid =
            c.page == StocksPage::PageIndex ? stocks->TAB_Stocks_DataView : market->TAB_MarketData_DataView_Market;
        ASSERT_NO_FATAL_FAILURE(scrollTo(grid, c.top));
        const int rows = grid->rowCount();

        c.narrow();
        ASSERT_NO_FATAL_FAILURE(settlePage());
        ASSERT_LT(grid->rowCount(), rows);
        ASSERT_LT(rowOf(grid, QStringLiteral("Symbol"), c.top), 0) << "the short list lacks the top row";

        c.undo();
        ASSERT_NO_FATAL_FAILURE(settlePage());
        ASSERT_EQ(grid->rowCount(), rows);
        EXPECT_EQ(topOf(grid), c.top);
    }
}

// A row the user pressed that a search hides is highlighted again once the search is undone, as the row at the top
// comes back: the empty selection the short list left is the grid's doing, not the user's.
TEST_F(ShortList, APressedRowThatASearchHidIsHighlightedAgainWhenTheSearchIsUndone)
{
    struct Case {
        const char *name;
        int page;
        QLineEdit *field;
    };
    const Case cases[] = {
        {"My Trades", MyTradesPage::PageIndex, w->myTradesPage->TAB_MyTrades_TextField_Symbols},
        {"Stocks", StocksPage::PageIndex, w->stocksPage->TAB_Stocks_TextField_Symbols},
        {"Market Data", MarketDataPage::PageIndex, w->marketDataPage->TAB_MarketData_TextField_Symbols},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(showPage(c.page));
        DataGrid *grid = c.page == MyTradesPage::PageIndex ? w->myTradesPage->TAB_MyTrades_DataView
                         : c.page == StocksPage::PageIndex ? w->stocksPage->TAB_Stocks_DataView
                                                           : w->marketDataPage->TAB_MarketData_DataView_Market;
        // Stocks: typing ticks Show All Stocks, emptying the field unticks it; the held stocks, as the case starts.
        QCheckBox *showAll = w->stocksPage->TAB_Stocks_CheckBox_ShowAllStocks;
        if (c.page == StocksPage::PageIndex && showAll->isChecked()) {
            QTest::mouseClick(showAll, Qt::LeftButton, {}, QPoint(8, 9));
            ASSERT_NO_FATAL_FAILURE(settlePage());
        }
        const int rows = grid->rowCount();
        ASSERT_NO_FATAL_FAILURE(scrollTo(grid, grid->rowKey(rows / 3)));
        const QString top = topOf(grid);
        int pressed = grid->view()->rowAt(0) + 2;
        while (grid->cellByCaption(pressed, QStringLiteral("Symbol")).startsWith(QStringLiteral("ZZ3")))
            ++pressed;
        ASSERT_NO_FATAL_FAILURE(pressRow(grid, pressed));
        ASSERT_NO_FATAL_FAILURE(settlePage());
        ASSERT_EQ(grid->selectedRowCount(), 1);
        const QString key = grid->rowKey(grid->selectedRow());

        typeInto(c.field, QStringLiteral("ZZ3"));
        ASSERT_NO_FATAL_FAILURE(settlePage());
        ASSERT_LT(grid->rowCount(), rows);
        ASSERT_EQ(grid->selectedRowCount(), 0) << "the search hides the pressed row";

        eraseAll(c.field);
        ASSERT_NO_FATAL_FAILURE(settlePage());
        ASSERT_EQ(grid->rowCount(), rows);
        EXPECT_EQ(topOf(grid), top);
        ASSERT_EQ(grid->selectedRowCount(), 1);
        EXPECT_EQ(grid->rowKey(grid->selectedRow()), key);
        EXPECT_EQ(grid->view()->currentIndex().row(), grid->selectedRow());
    }
}

// The pages' own sort commands open the list at the head of the order they choose, whatever row stood at the top:
// Stocks' Sort By Profit Potential ticked and unticked, Market Data's Clear (by symbol again, the highlight off). A
// row the page highlights afterwards (Stocks' current symbol) is in view instead. A header press after them, with
// nothing highlighted, shows the head of its own order too.
TEST_F(ShortList, APagesSortCommandShowsTheHeadOfItsOrder)
{
    StocksPage *stocks = w->stocksPage;
    MarketDataPage *market = w->marketDataPage;
    QCheckBox *byPotential = stocks->TAB_Stocks_CheckBox_SortByProfitPotential;
    const auto pressByPotential = [byPotential] { QTest::mouseClick(byPotential, Qt::LeftButton, {}, QPoint(8, 9)); };
    struct Case {
        const char *name;
        int page;
        std::function<void()> sort;
        bool keepsHighlight; // the page highlights its current row again after the sort
        QString price;
    };
    const std::vector<Case> cases = {
        {"Stocks, Sort By Profit Potential ticked", StocksPage::PageIndex, pressByPotential, true, kStocks.price},
        {"Stocks, Sort By Profit Potential unticked", StocksPage::PageIndex, pressByPotential, true, kStocks.price},
        {"Market Data, Clear", MarketDataPage::PageIndex, [market] { press(market->TAB_MarketData_Canvas_Clear); },
         false, kMarketData.price},
    };
    const auto scrollDown = [](DataGrid *grid) {
        QScrollBar *bar = grid->view()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        ASSERT_GT(grid->view()->rowAt(0), 0) << "the grid does not scroll";
    };
    for (const bool highlighted : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (highlighted ? ", a row highlighted" : ", nothing highlighted"));
            ASSERT_NO_FATAL_FAILURE(showPage(c.page));
            DataGrid *grid =
                c.page == StocksPage::PageIndex ? stocks->TAB_Stocks_DataView : market->TAB_MarketData_DataView_Market;
            QScrollBar *bar = grid->view()->verticalScrollBar();
            QString pressed;
            if (highlighted) {
                ASSERT_NO_FATAL_FAILURE(scrollDown(grid));
                ASSERT_NO_FATAL_FAILURE(pressRow(grid, grid->view()->rowAt(0) + 2));
                ASSERT_NO_FATAL_FAILURE(settlePage());
                ASSERT_EQ(grid->selectedRowCount(), 1);
                pressed = grid->rowKey(grid->selectedRow());
            } else {
                ASSERT_EQ(grid->selectedRowCount(), 0) << "no current row yet";
            }
            ASSERT_NO_FATAL_FAILURE(scrollDown(grid));
            const bool ticked = byPotential->isChecked();
            c.sort();
            ASSERT_NO_FATAL_FAILURE(settlePage());
            if (c.page == StocksPage::PageIndex) {
                ASSERT_NE(byPotential->isChecked(), ticked);
            }
            if (highlighted && c.keepsHighlight) {
                const int row = rowOf(grid, QStringLiteral("Symbol"), pressed);
                EXPECT_TRUE(row >= 0 && grid->isRowSelected(row)) << "the highlight went";
                EXPECT_TRUE(inView(grid, row)) << "the highlighted row " << text(pressed) << " is out of view";
                continue;
            }
            EXPECT_EQ(grid->selectedRowCount(), 0);
            EXPECT_EQ(grid->view()->rowAt(0), 0) << "the head of the order is above the view";
            EXPECT_EQ(bar->value(), 0);

            // A header press afterwards: the head of its own order, not the row that was highlighted before.
            ASSERT_NO_FATAL_FAILURE(scrollDown(grid));
            pressHeader(grid, grid->columnIndexByCaption(c.price));
            QCoreApplication::processEvents();
            EXPECT_EQ(grid->sortColumn(), grid->columnIndexByCaption(c.price));
            EXPECT_EQ(grid->selectedRowCount(), 0);
            EXPECT_EQ(grid->view()->rowAt(0), 0) << "after a header press, the head of its order is above the view";
        }
}
