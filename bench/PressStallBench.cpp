// The presses that ask for the full recalculation, on the program opened on a book of 100,000 open trades of the
// current client (2,000 followed stocks, a fifth as many closed trades), beside the full recalculation itself on the
// window's connection (what each of them used to wait for):
// - Stocks' Clear, the administration window's close, a press on the client selector, the MetaStock price press
//   with its file dialog cancelled, the dividend press of a service without dividends: the longest time the
//   window's event loop did not turn, from the press to the pages showing the figures (goal: under 100 ms), and
//   the time until then (the recalculation runs in full, on its own thread);
// - the start: the time to the Stocks grid's rows (goal: under 2 s) and to the recalculated figures shown;
// - a 50-symbol Alpha Vantage run as the download press starts it, against a stand-in service on this machine: the
//   time to its first request and to its closing line (price_run_end_bench sets the closing line beside the last
//   store);
// - a trade Add and a client switch pressed during the full recalculation, and the window's writes during
//   the start's integrity check: what the window waits for another connection (goal: under 100 ms).

#include "BenchData.h"
#include "OpenedBook.h"

#include "admin/WinAdmin.h"
#include "app/App.h"
#include "app/DatabaseDamage.h"
#include "app/Startup.h"
#include "app/TextConv.h"
#include "app/UserParameters.h"
#include "calc/Calc.h"
#include "mainwindow/WinMain.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/details/DetailsPage.h"
#include "pages/details/DetailsTradeForm.h"
#include "pages/marketdata/MarketDataDownloads.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/marketdata/MarketDataServicePanel.h"
#include "pages/marketdata/ServicePanelData.h"
#include "pages/stocks/StocksPage.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "support/WidgetHelpers.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace
{

using OpenedBook::kFollowed;
using OpenedBook::kTrades;
using OpenedBook::runUntil;

struct Program : OpenedBook::Program {
    Program() : OpenedBook::Program(OpenedBook::largeBook())
    {
        if (opened)
            runUntil([this] { return quiet(); });
    }

    // No recalculation runs and every page's loader has run.
    bool quiet() const { return !window->recalculating() && settled(); }

    void showMarketData(const QString &service)
    {
        window->showPageMarked(MarketDataPage::PageIndex);
        runUntil([this] { return quiet(); });
        MarketDataPage &p = *window->marketDataPage;
        QComboBox *box = p.servicePanel->TAB_MarketData_ServiceFormat_ComboBox_DataFormat;
        box->setCurrentIndex(box->findText(service));
        DataGrid *grid = p.TAB_MarketData_DataView_Market;
        if (grid->selectedRowCount() == 0)
            grid->selectRow(0);
    }
};

// The longest time the window's event loop did not turn while `run` and what follows it until `done`.
struct Stall {
    double longestMs = 0;
    double untilDoneMs = 0;
};

Stall measure(const std::function<void()> &run, const std::function<bool()> &done)
{
    Stall s;
    QElapsedTimer sinceTick, total;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        s.longestMs = std::max(s.longestMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.start();
    });
    ticks.start(2);
    sinceTick.start();
    total.start();
    run();
    s.longestMs = std::max(s.longestMs, double(sinceTick.nsecsElapsed()) / 1e6);
    runUntil(done);
    s.untilDoneMs = double(total.nsecsElapsed()) / 1e6;
    return s;
}

// The full recalculation on the window's connection: what each press waited for.
void BM_FullRecalculation(benchmark::State &state)
{
    Program *p = OpenedBook::opened<Program>(state);
    if (!p)
        return;
    for (auto _ : state)
        Calc(p->app->p_db, p->app->p_clientKey).recalculateAll();
}
BENCHMARK(BM_FullRecalculation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

enum Press { Clear, AdminClose, ClientSelector, MetaStockCancelled, DividendsWithoutService, kPresses };
const char *const kPressNames[] = {"Clear", "AdminClose", "ClientSelector", "MetaStockCancelled",
                                   "DividendsWithoutService"};

void press(Program &p, int which)
{
    WinMain &w = *p.window;
    switch (which) {
    case Clear:
        QTest::mouseClick(w.stocksPage->TAB_Stocks_CanBtn_Clear, Qt::LeftButton, {}, QPoint(5, 5));
        break;
    case AdminClose:
        if (WinAdmin *admin = WinAdmin::open(w))
            admin->close();
        break;
    case ClientSelector:
        QTest::mousePress(w.MenuComboBox_Clients, Qt::LeftButton);
        w.MenuComboBox_Clients->hidePopup();
        break;
    case MetaStockCancelled:
        QTimer::singleShot(100, [] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        QTest::mouseClick(w.marketDataPage->downloads->TAB_MarketData_CanBtn_LoadDownloadPrice, Qt::LeftButton, {},
                          QPoint(5, 5));
        break;
    case DividendsWithoutService:
        // The panel disables the button for such a service: its handler, as the form calls it.
        w.marketDataPage->downloads->TAB_MarketData_CanBtn_LoadDownloadDividends_MouseDown(5, 5);
        break;
    }
}

// A press, each of which runs the full recalculation.
void BM_PressStall(benchmark::State &state)
{
    Program *opened = OpenedBook::opened<Program>(state);
    if (!opened)
        return;
    Program &p = *opened;
    const int which = int(state.range(0));
    state.SetLabel(kPressNames[which]);
    if (which == MetaStockCancelled)
        p.showMarketData(ServicePanelData::kMetaStock);
    else if (which == DividendsWithoutService)
        p.showMarketData(ServicePanelData::kTiingo);
    else
        p.window->showPageMarked(Pages::Stocks);
    runUntil([&p] { return p.quiet(); });
    Stall longest;
    int recalculated = 0;
    const QMetaObject::Connection watch =
        QObject::connect(&p.window->marketDataJobs(), &MarketDataJobs::reported, p.window.get(),
                         [&recalculated](MarketDataJob, const MarketDataReport &r) { recalculated += r.recalculated; });
    for (auto _ : state) {
        const Stall s = measure([&] { press(p, which); }, [&p] { return p.quiet(); });
        // The pages' follow-up of the recalculated figures.
        QElapsedTimer after;
        const Stall follow = measure([&] { after.start(); }, [&] { return after.elapsed() > 1500; });
        longest.longestMs = std::max({longest.longestMs, s.longestMs, follow.longestMs});
        longest.untilDoneMs = std::max(longest.untilDoneMs, s.untilDoneMs);
        state.SetIterationTime(s.untilDoneMs / 1000);
    }
    QObject::disconnect(watch);
    state.counters["longest_stall_ms"] = longest.longestMs;
    state.counters["figures_shown_ms"] = longest.untilDoneMs;
    state.counters["recalculations"] = recalculated;
}
BENCHMARK(BM_PressStall)
    ->ArgsProduct({{Clear, AdminClose, ClientSelector, MetaStockCancelled, DividendsWithoutService}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The start on the same book: to the Stocks grid's rows, and to the figures recalculated and shown.
void BM_Start(benchmark::State &state)
{
    Program *opened = OpenedBook::opened<Program>(state);
    if (!opened)
        return;
    Program &p = *opened;
    double rowsMs = 0, shownMs = 0, longest = 0;
    for (auto _ : state) {
        p.window->close();
        p.window.reset();
        p.app.reset();
        QElapsedTimer t;
        t.start();
        const Stall s = measure(
            [&] {
                p.app = std::make_unique<App>();
                p.window = std::make_unique<WinMain>();
                p.opened = Startup::open(*p.app, [&p] {
                    p.window->Event_Opening();
                    p.window->show();
                });
            },
            [&] {
                if (rowsMs == 0 && p.window->stocksPage->TAB_Stocks_DataView->rowCount() > 0)
                    rowsMs = double(t.nsecsElapsed()) / 1e6;
                return !p.opened || (rowsMs > 0 && p.quiet());
            });
        shownMs = s.untilDoneMs;
        // The next benchmarks' runs as OpenedBook sets them: no pause after a progress post, 50 ms between requests.
        if (p.opened) {
            MarketDataJobs &jobs = p.window->marketDataJobs();
            MarketDataSettings settings = jobs.settings();
            settings.progressPauseMs = 0;
            jobs.setSettings(settings);
            jobs.setPauseBetweenDownloadsMs(50);
        }
        // The first turn of the loop comes after the opening itself: that wait is the start's, counted in rowsMs.
        longest = s.longestMs;
        state.SetIterationTime(rowsMs / 1000);
    }
    state.counters["stocks_rows_ms"] = rowsMs;
    state.counters["figures_shown_ms"] = shownMs;
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A 50-symbol Alpha Vantage run as the download press starts it: to its first request and to its closing line.
void BM_WebRun50(benchmark::State &state)
{
    Program *opened = OpenedBook::opened<Program>(state);
    if (!opened)
        return;
    Program &p = *opened;
    p.window->showPageMarked(Pages::Stocks);
    runUntil([&p] { return p.quiet(); });
    MarketDataJobs &jobs = p.window->marketDataJobs();
    double firstMs = 0, closingMs = 0, longest = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        firstMs = 0;
        const QMetaObject::Connection watch = QObject::connect(
            &jobs, &MarketDataJobs::reported, p.window.get(), [&](MarketDataJob, const MarketDataReport &r) {
                if (firstMs == 0 && r.kind == MarketDataReport::Kind::Progress &&
                    !r.text.startsWith(QStringLiteral("Recalculating")))
                    firstMs = double(t.nsecsElapsed()) / 1e6;
            });
        const Stall s = measure(
            [&] {
                if (!jobs.start(MarketDataJob::AlphavantagePrices, p.symbols.mid(0, 50), QStringLiteral("KEY")))
                    state.SkipWithError("the run did not start");
            },
            [&] { return !jobs.webJobRunning(); });
        QObject::disconnect(watch);
        closingMs = s.untilDoneMs;
        longest = s.longestMs;
        runUntil([&p] { return p.quiet(); });
        state.SetIterationTime(closingMs / 1000);
    }
    state.counters["first_request_ms"] = firstMs;
    state.counters["closing_line_ms"] = closingMs;
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_WebRun50)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A trade's Add pressed on Details, or another client chosen in the selector (then the book's main client again),
// while the full recalculation runs on its job's thread: the press's own time, the longest time the
// window's event loop did not turn from the press to the recalculation's end, and the longest of the recalculation's
// store transactions (what a write of the window may wait for).
enum DuringRecalculation { TradeAdd, ClientSwitch };

void BM_PressDuringRecalculation(benchmark::State &state)
{
    Program *opened = OpenedBook::opened<Program>(state);
    if (!opened)
        return;
    Program &p = *opened;
    const int which = int(state.range(0));
    state.SetLabel(which == TradeAdd ? "a trade Add" : "a client switch");
    WinMain &w = *p.window;
    MarketDataJobs &jobs = w.marketDataJobs();
    double pressMs = 0, longest = 0, longestStore = 0;
    bool answered = false;
    for (auto _ : state) {
        runUntil([&p] { return p.quiet(); });
        DetailsTradeForm *form = w.detailsPage->tradeForm;
        const QString mainClient = w.MenuComboBox_Clients->currentText();
        QString other;
        for (int i = 0; i < w.MenuComboBox_Clients->count() && other.isEmpty(); ++i)
            if (w.MenuComboBox_Clients->itemText(i) != mainClient)
                other = w.MenuComboBox_Clients->itemText(i);
        if (which == TradeAdd) {
            // The first Stocks row's symbol, as a press on it chooses it.
            w.showPageMarked(Pages::Stocks);
            runUntil([&p] { return p.quiet(); });
            w.stocksPage->TAB_Stocks_DataView_CellPressed(0, 0, 0, 0);
            w.showPageMarked(DetailsPage::PageIndex);
            runUntil([&p] { return p.quiet(); });
            form->TAB_Details_Ledger_Shares_TextField->setText(QStringLiteral("1"));
            form->TAB_Details_Ledger_BuyPrice_TextField->setText(QStringLiteral("10"));
        } else {
            w.showPageMarked(Pages::Stocks);
            runUntil([&p] { return p.quiet(); });
        }
        const QString trades = QStringLiteral("SELECT count(*) FROM %1").arg(DbNames::tradeLog(p.app->p_clientKey));
        const double tradesBefore = p.app->p_db.scalarNumber(trades);
        std::mutex held;
        MarketDataSettings settings = jobs.settings();
        settings.storeHeld = [&](qint64 ns) {
            std::lock_guard<std::mutex> lock(held);
            longestStore = std::max(longestStore, double(ns) / 1e6);
        };
        jobs.setSettings(settings);
        // The recalculation, as the steps that ask for it start it (Clear would also clear the trade form's
        // symbol), and its first stores.
        w.runCalculations();
        QElapsedTimer started;
        started.start();
        runUntil([&] { return w.recalculating() && started.elapsed() > BenchData::sized(300, 0); }, 10000);
        // (A smoke run's small book is recalculated before the press.)
        const bool during = w.recalculating() || BenchData::smokeRun();
        if (!during)
            state.SkipWithError("the recalculation had ended before the press");
        const Stall s = measure(
            [&] {
                QElapsedTimer t;
                t.start();
                if (which == TradeAdd)
                    QTest::mouseClick(form->TAB_Details_Ledger_CanBtn_TradeAddOrDup, Qt::LeftButton, {}, QPoint(5, 5));
                else
                    chooseFromList(w.MenuComboBox_Clients, other);
                pressMs = double(t.nsecsElapsed()) / 1e6;
                answered = which == TradeAdd ? p.app->p_db.scalarNumber(trades) == tradesBefore + 1
                                             : w.MenuComboBox_Clients->currentText() == other;
            },
            [&p] { return p.quiet(); });
        longest = s.longestMs;
        settings.storeHeld = nullptr;
        jobs.setSettings(settings);
        if (which == ClientSwitch) {
            chooseFromList(w.MenuComboBox_Clients, mainClient);
            runUntil([&p] { return p.quiet(); });
        }
        state.SetIterationTime(pressMs / 1000);
    }
    if (!answered)
        state.SkipWithError("the press was not answered while the recalculation ran");
    state.counters["press_ms"] = pressMs;
    state.counters["longest_stall_ms"] = longest;
    state.counters["longest_store_ms"] = longestStore;
}
BENCHMARK(BM_PressDuringRecalculation)
    ->Arg(TradeAdd)
    ->Arg(ClientSwitch)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The start's integrity check (every page of the file, on a connection of its own beside the window, as the window
// runs it once it shows) while the window writes a setting every 20 ms, as its pages save a font size or a zoom: the
// longest of those writes, the longest time the event loop did not turn, and the check's own time.
void BM_WriteDuringIntegrityCheck(benchmark::State &state)
{
    Program *opened = OpenedBook::opened<Program>(state);
    if (!opened)
        return;
    Program &p = *opened;
    runUntil([&p] { return p.quiet(); });
    const QString path = p.app->databaseOpenPath();
    const QString key = p.app->p_dbKey;
    double longestWrite = 0, longest = 0, checkMs = 0;
    int writes = 0, failed = 0;
    const UserParameters parameters(p.app->p_db);
    const QString sizeBefore = parameters.text(Param::TAB_Stocks_DataView_FontSize).value_or(QStringLiteral("13"));
    for (auto _ : state) {
        std::atomic<bool> checked = false;
        std::thread check([&] {
            QElapsedTimer t;
            t.start();
            try {
                Db db;
                db.open(path, key);
                DatabaseDamage::found(db);
            } catch (const DbError &) {
            }
            checkMs = double(t.nsecsElapsed()) / 1e6;
            checked = true;
        });
        QTimer writer;
        int size = 13;
        QObject::connect(&writer, &QTimer::timeout, [&] {
            QElapsedTimer t;
            t.start();
            try {
                parameters.writeNumber(Param::TAB_Stocks_DataView_FontSize, size = 27 - size);
            } catch (const DbError &) {
                ++failed;
            }
            longestWrite = std::max(longestWrite, double(t.nsecsElapsed()) / 1e6);
            ++writes;
        });
        writer.start(20);
        const Stall s = measure([] {}, [&] { return checked.load(); });
        writer.stop();
        check.join();
        longest = s.longestMs;
        state.SetIterationTime(checkMs / 1000);
    }
    parameters.write(Param::TAB_Stocks_DataView_FontSize, sizeBefore);
    if (failed > 0)
        state.SkipWithError("a write of the window failed during the check");
    state.counters["longest_write_ms"] = longestWrite;
    state.counters["longest_stall_ms"] = longest;
    state.counters["check_ms"] = checkMs;
    state.counters["writes"] = writes;
}
BENCHMARK(BM_WriteDuringIntegrityCheck)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return OpenedBook::benchmarkMain<Program>(argc, argv);
}
