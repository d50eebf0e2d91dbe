// What the window waits for while a job stores, on the program opened on a book of 100,000 open trades of the
// current client (2,000 followed stocks, a fifth as many closed trades):
// - a MetaStock import of 1 and of 2,000 symbols: the import's longest store transaction (from its begin to the end
//   of its commit), the longest wait of a write of the window started during it (a probe every 20 ms), and a real
//   press on Details' Add during it, beside the same Add with no job running (its floor);
// - a price run of 1 and of 50 symbols as the download press starts it, with each page on screen: the longest time
//   the window's event loop did not turn, from the start to the closing line and the pages' follow-up, and the
//   longest store transaction (goal: each under about 0.2 s);
// - a page's menu press (Details, My Stats, My Trades, Market Data) at rest (its floor), during such a run (its
//   third store) and just after the run's first store, the My Trades grid also sorted by a header: the window's
//   longest stall from the press to the page listed or its figures shown (goal: under 0.1 s), the time to it, the
//   run's longest store transaction, and the memory the process holds once the run has ended with the page on
//   screen (run one alone for that, beside BM_PriceRunStall of another page: the figure is the process's resident
//   memory, which keeps what earlier benchmarks took);
// - the My Trades press at rest, in the loaded order and sorted by a header: how long the window's thread is busy
//   from the press to the rows shown (wall time and the thread's CPU time, the event loop waiting for events in
//   between), beside its floor, the load's statement stepped to its end on the window's connection with nothing
//   read from its rows (goal: at most 1.7 s at 100,000 trades);
// - Stocks' Clear: the window's longest stall from the press through its full recalculation, the Stocks loader's
//   reload of the rows and a second after (goal: under 0.1 s);
// - each page's menu press while another connection holds the write lock for half a second: the window's longest
//   stall to the page listed (goal: under 0.1 s: a page's load writes nothing it does not change).

#include "BenchData.h"
#include "OpenedBook.h"

#include "app/App.h"
#include "app/AppConfig.h"
#include "app/Startup.h"
#include "calc/Calc.h"
#include "mainwindow/WinMain.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/details/DetailsPage.h"
#include "pages/details/DetailsTradeForm.h"
#include "pages/details/DetailsTradesGrid.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/mystats/MyStatsPage.h"
#include "pages/mytrades/MyTradesPage.h"
#include "pages/stocks/StocksPage.h"
#include "platform/ActionTimer.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "support/LocalService.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace
{

using OpenedBook::kFollowed;
using OpenedBook::kTrades;
using OpenedBook::runUntil;

struct Program : OpenedBook::Program {
    int round = 0;

    Program() : OpenedBook::Program(OpenedBook::largeBook()) {}

    // Details of the first symbol, the trade form holding a trade to add.
    CanvasButton *tradeToAdd()
    {
        app->p_currentSelectionSymbol = symbols.value(0);
        window->showPageMarked(DetailsPage::PageIndex);
        runUntil([this] { return settled(); });
        DetailsTradeForm *form = window->detailsPage->tradeForm;
        QTest::keyClicks(form->TAB_Details_Ledger_Shares_TextField, QStringLiteral("1"));
        QTest::keyClicks(form->TAB_Details_Ledger_BuyPrice_TextField, QStringLiteral("10"));
        return form->TAB_Details_Ledger_CanBtn_TradeAddOrDup;
    }
    double pressMs(CanvasButton *button)
    {
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        return double(t.nsecsElapsed()) / 1e6;
    }
};

using OpenedBook::kPageNames;

// The longest of a job's store transactions, from its begin (the lock taken) to the end of its commit, while set.
class TransactionClock
{
public:
    explicit TransactionClock(MarketDataJobs &jobs, std::atomic<int> *stores = nullptr) : m_jobs(jobs)
    {
        MarketDataSettings s = jobs.settings();
        s.storeHeld = [this, stores](qint64 heldNs) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_longest = std::max(m_longest, double(heldNs) / 1e6);
            if (stores)
                ++*stores;
        };
        jobs.setSettings(s);
    }
    ~TransactionClock() { stop(); }
    // The longest so far; the jobs' settings are as they were.
    double stop()
    {
        MarketDataSettings s = m_jobs.settings();
        s.storeHeld = nullptr;
        m_jobs.setSettings(s);
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_longest;
    }

private:
    MarketDataJobs &m_jobs;
    std::mutex m_mutex;
    double m_longest = 0;
};

// The process's resident memory, in MB.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The longest time the window's event loop did not turn (it ticks every 2 ms) while the clock lives.
class StallClock
{
public:
    StallClock()
    {
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, sinceTick());
            m_since.start();
        });
        m_ticks.start(2);
        m_since.start();
    }
    double longest() const { return std::max(m_longest, sinceTick()); }

private:
    double sinceTick() const { return double(m_since.nsecsElapsed()) / 1e6; }
    QTimer m_ticks;
    QElapsedTimer m_since;
    double m_longest = 0;
};

// A web run's end and the pages' follow-up of its last stores.
void untilTheRunHasEnded(Program &p)
{
    runUntil([&p] { return !p.window->marketDataJobs().webJobRunning() && p.settled(); });
    QElapsedTimer after;
    after.start();
    const int followUpMs = BenchData::sized(1500, 100);
    runUntil([&] { return after.elapsed() > followUpMs; });
}

// A trade Add pressed on Details with no job running: the floor of the Add pressed during an import.
void BM_TradeAddWithoutAJob(benchmark::State &state)
{
    Program *opened = OpenedBook::opened<Program>(state);
    if (!opened)
        return;
    Program &p = *opened;
    for (auto _ : state) {
        state.PauseTiming();
        CanvasButton *add = p.tradeToAdd();
        state.ResumeTiming();
        state.SetIterationTime(p.pressMs(add) / 1e3);
    }
}
BENCHMARK(BM_TradeAddWithoutAJob)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_MetaStockImport(benchmark::State &state)
{
    Program *opened = OpenedBook::opened<Program>(state);
    if (!opened)
        return;
    Program &p = *opened;
    const int count = int(state.range(0));
    MarketDataJobs &jobs = p.window->marketDataJobs();
    double longestTx = 0, longestWait = 0, addMs = 0;
    int failedWrites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = p.data.filePath(QStringLiteral("import%1.txt").arg(++p.round));
        {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            for (const QString &symbol : p.symbols.mid(0, count))
                file.write(QStringLiteral("%1,20261215,1,2,0.5,%2,100\n").arg(symbol).arg(10 + p.round).toLatin1());
        }
        CanvasButton *add = p.tradeToAdd();
        std::atomic<int> stores{0};
        TransactionClock clock(jobs, &stores);
        bool closed = false;
        const QMetaObject::Connection seen =
            QObject::connect(&jobs, &MarketDataJobs::reported, [&closed](MarketDataJob, const MarketDataReport &r) {
                closed = closed || r.kind == MarketDataReport::Kind::Closing;
            });
        state.ResumeTiming();
        jobs.start(MarketDataJob::MetaStockImport, {path});
        bool added = false;
        QElapsedTimer probe;
        probe.start();
        while (!closed) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!added && (stores > 0 || count == 1)) {
                // A press of Add while the import stores.
                addMs = std::max(addMs, p.pressMs(add));
                added = true;
            } else if (probe.elapsed() >= 20) {
                // A write of the window: what it waits for the job's transaction.
                QElapsedTimer wait;
                wait.start();
                try {
                    Transaction tx(app().p_db);
                    tx.commit();
                } catch (const DbError &e) {
                    ++failedWrites;
                    std::fprintf(stderr, "window write failed after %lld ms (%d stores, added %d): %s\n",
                                 wait.elapsed(), stores.load(), int(added), e.message().toUtf8().constData());
                }
                longestWait = std::max(longestWait, double(wait.nsecsElapsed()) / 1e6);
                probe.start();
            }
        }
        state.PauseTiming();
        QObject::disconnect(seen);
        longestTx = std::max(longestTx, clock.stop());
        runUntil([&] { return !jobs.isRunning(MarketDataJob::MetaStockImport) && p.settled(); });
        state.ResumeTiming();
    }
    state.counters["longest_transaction_ms"] = longestTx;
    state.counters["longest_window_write_wait_ms"] = longestWait;
    state.counters["trade_add_during_it_ms"] = addMs;
    state.counters["failed_window_writes"] = failedWrites;
}
BENCHMARK(BM_MetaStockImport)->Arg(1)->Arg(kFollowed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A price run as the download press starts it, with each page on screen: the window's longest stall.
void BM_PriceRunStall(benchmark::State &state)
{
    Program *opened = OpenedBook::opened<Program>(state);
    if (!opened)
        return;
    Program &p = *opened;
    const int page = int(state.range(0));
    const int count = int(state.range(1));
    state.SetLabel(kPageNames[page]);
    app().p_currentSelectionSymbol = p.symbols.value(count / 2);
    p.window->showPageMarked(page);
    runUntil([&p] { return p.settled(); });
    MarketDataJobs &jobs = p.window->marketDataJobs();
    double longest = 0, longestTx = 0;
    for (auto _ : state) {
        TransactionClock clock(jobs);
        const StallClock stall;
        if (!jobs.start(MarketDataJob::AlphavantagePrices, p.symbols.mid(0, count), QStringLiteral("KEY"))) {
            state.SkipWithError("the run did not start");
            return;
        }
        untilTheRunHasEnded(p);
        longest = std::max(longest, stall.longest());
        longestTx = std::max(longestTx, clock.stop());
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["longest_transaction_ms"] = longestTx;
    state.counters["resident_mb"] = residentMb();
}
BENCHMARK(BM_PriceRunStall)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 50}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// When a page's press comes: with no job running, during a run's stores, or just after its first store.
enum class PressWhen { AtRest, DuringARun, AtTheFirstStore };
const char *const kPressWhenNames[] = {", at rest", ", during a run", ", at the first store"};

// A page's menu press, at rest (its floor) and during a run, the My Trades grid in its loaded order or sorted by a
// header press.
void BM_PagePress(benchmark::State &state)
{
    Program *opened = OpenedBook::opened<Program>(state);
    if (!opened)
        return;
    Program &p = *opened;
    const int pageIndex = int(state.range(0));
    const auto when = PressWhen(state.range(1));
    const bool duringRun = when != PressWhen::AtRest;
    const bool sorted = state.range(2) != 0;
    state.SetLabel(std::string(kPageNames[pageIndex]) + kPressWhenNames[int(when)] + (sorted ? ", sorted" : ""));
    // Opened on Stocks: when run alone, no other page has listed anything yet.
    state.counters["resident_mb_at_start"] = residentMb();
    WinMain &w = *p.window;
    const QList<CanvasButton *> menu = {w.MenuButton_Canvas_Stocks, w.MenuButton_Canvas_Details,
                                        w.MenuButton_Canvas_MyStats, w.MenuButton_Canvas_MyTrades,
                                        w.MenuButton_Canvas_MarketData};
    DataGrid *trades = w.myTradesPage->TAB_MyTrades_DataView;
    // The page has listed what it shows: every loader has run, My Stats' figures are read.
    const auto shown = [&] {
        return p.settled() && (pageIndex != MyTradesPage::PageIndex || trades->rowCount() > 0) &&
               !w.myStatsPage->isReading();
    };
    app().p_currentSelectionSymbol = p.symbols.value(25);
    MarketDataJobs &jobs = w.marketDataJobs();
    double longest = 0, toShown = 0, longestTx = 0, toRunEnd = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.showPageMarked(MyTradesPage::PageIndex);
        runUntil([&p] { return p.settled(); });
        if (sorted)
            trades->sortByCaption(QStringLiteral("Last Price"), Qt::DescendingOrder);
        else
            trades->header()->setSortIndicator(-1, Qt::AscendingOrder);
        w.showPageMarked(pageIndex == StocksPage::PageIndex ? MyStatsPage::PageIndex : StocksPage::PageIndex);
        // At rest: the start's recalculation, a job of its own, has ended too.
        runUntil([&p, duringRun] { return p.settled() && (duringRun || !p.window->recalculating()); });
        std::atomic<int> stores{0};
        TransactionClock clock(jobs, &stores);
        if (duringRun) {
            if (!jobs.start(MarketDataJob::AlphavantagePrices, p.symbols.mid(0, 50), QStringLiteral("KEY"))) {
                state.SkipWithError("the run did not start");
                return;
            }
            // The press while the run stores its batches, or as its first store is announced.
            const int storesBefore = when == PressWhen::AtTheFirstStore ? 1 : 3;
            runUntil([&stores, storesBefore] { return stores >= storesBefore; });
        }
        state.ResumeTiming();
        const StallClock stall;
        QElapsedTimer sincePress;
        sincePress.start();
        QTest::mouseClick(menu[pageIndex], Qt::LeftButton, {}, QPoint(20, 16));
        runUntil(shown);
        toShown = std::max(toShown, double(sincePress.nsecsElapsed()) / 1e6);
        longest = std::max(longest, stall.longest());
        state.PauseTiming();
        // The page on screen follows the run's stores to its end.
        untilTheRunHasEnded(p);
        toRunEnd = std::max(toRunEnd, stall.longest());
        longestTx = std::max(longestTx, clock.stop());
        state.ResumeTiming();
    }
    trades->header()->setSortIndicator(-1, Qt::AscendingOrder);
    state.counters["longest_stall_ms"] = longest;
    state.counters["press_to_shown_ms"] = toShown;
    state.counters["longest_stall_to_run_end_ms"] = toRunEnd;
    state.counters["longest_transaction_ms"] = longestTx;
    // Once the run has ended and the pages followed it, the pressed page on screen.
    state.counters["resident_mb"] = residentMb();
}
BENCHMARK(BM_PagePress)
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}, {0}})
    ->Args({1, 2, 0})
    ->Args({3, 2, 0})
    ->Args({3, 0, 1})
    ->Args({3, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The CPU time of the calling thread, in ms.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The window's events until `done`, the loop waiting for the next event in between: the thread's CPU time is what
// the window's handlers spent.
void waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 300000)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The My Trades press at rest: the window's thread busy from the press to the rows shown, beside the load's statement
// stepped alone.
void BM_MyTradesPressBusy(benchmark::State &state)
{
    Program *opened = OpenedBook::opened<Program>(state);
    if (!opened)
        return;
    Program &p = *opened;
    const bool sorted = state.range(0) != 0;
    state.SetLabel(sorted ? "sorted" : "in the loaded order");
    WinMain &w = *p.window;
    MyTradesPage &page = *w.myTradesPage;
    DataGrid *trades = page.TAB_MyTrades_DataView;
    const auto loaded = [&] {
        return !page.isReading() && !page.TAB_MyTrades_Timer_LoadMyTrades->isRunning() && trades->rowCount() > 0;
    };
    double busyMs = 0, cpuMs = 0, floorMs = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        runUntil([&p] { return p.settled() && !p.window->recalculating(); });
        w.showPageMarked(MyTradesPage::PageIndex);
        runUntil(loaded);
        if (sorted)
            trades->sortByCaption(QStringLiteral("Last Price"), Qt::DescendingOrder);
        else
            trades->header()->setSortIndicator(-1, Qt::AscendingOrder);
        w.showPageMarked(StocksPage::PageIndex);
        runUntil([&p] { return p.settled(); });
        // The floor: what SQLite does for the load, on the window's connection.
        {
            const MyTradesData::Statement st = MyTradesData::statement(
                {app().p_clientKey, app().p_Searchbox_MyTrades, page.TAB_MyTrades_CheckBox_SymbolsOnly->isChecked(),
                 MyTradesData::Filter(page.TAB_MyTrades_RadioGroupOpenClosedAll->selectedIndex())});
            QElapsedTimer t;
            t.start();
            Stmt s = app().p_db.prepare(st.sql);
            s.bindAll(st.params);
            while (s.step()) {
            }
            floorMs = std::max(floorMs, double(t.nsecsElapsed()) / 1e6);
        }
        state.ResumeTiming();
        QElapsedTimer sincePress;
        sincePress.start();
        const double cpuAtPress = threadCpuMs();
        QTest::mouseClick(w.MenuButton_Canvas_MyTrades, Qt::LeftButton, {}, QPoint(20, 16));
        waitUntil(loaded);
        cpuMs = std::max(cpuMs, threadCpuMs() - cpuAtPress);
        busyMs = std::max(busyMs, double(sincePress.nsecsElapsed()) / 1e6);
        rows = trades->rowCount();
    }
    trades->header()->setSortIndicator(-1, Qt::AscendingOrder);
    state.counters["press_to_rows_shown_ms"] = busyMs;
    state.counters["window_thread_cpu_ms"] = cpuMs;
    state.counters["floor_statement_ms"] = floorMs;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_MyTradesPressBusy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A page's menu press while another connection holds the file's write lock for half a second (a job's or another
// program's transaction): the window's longest stall from the press to the page listed, which waits for that lock
// only if the page's load writes.
void BM_PagePressWhileAWriteIsHeld(benchmark::State &state)
{
    Program *opened = OpenedBook::opened<Program>(state);
    if (!opened)
        return;
    Program &p = *opened;
    const int pageIndex = int(state.range(0));
    state.SetLabel(kPageNames[pageIndex]);
    WinMain &w = *p.window;
    const QList<CanvasButton *> menu = {w.MenuButton_Canvas_Stocks, w.MenuButton_Canvas_Details,
                                        w.MenuButton_Canvas_MyStats, w.MenuButton_Canvas_MyTrades,
                                        w.MenuButton_Canvas_MarketData};
    const auto shown = [&] {
        return p.settled() &&
               (pageIndex != MyTradesPage::PageIndex || w.myTradesPage->TAB_MyTrades_DataView->rowCount() > 0) &&
               !w.myStatsPage->isReading();
    };
    app().p_currentSelectionSymbol = p.symbols.value(25);
    const QString path = app().p_db.path();
    const QString key = app().p_dbKey;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.showPageMarked(pageIndex == StocksPage::PageIndex ? MyStatsPage::PageIndex : StocksPage::PageIndex);
        runUntil(shown);
        std::atomic<bool> held{false};
        std::thread holder([&] {
            Db other;
            other.open(path, key);
            other.execScript(QStringLiteral("BEGIN IMMEDIATE"));
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            other.execScript(QStringLiteral("ROLLBACK"));
        });
        runUntil([&held] { return held.load(); });
        state.ResumeTiming();
        const StallClock stall;
        QTest::mouseClick(menu[pageIndex], Qt::LeftButton, {}, QPoint(20, 16));
        runUntil(shown);
        longest = std::max(longest, stall.longest());
        state.PauseTiming();
        holder.join();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_PagePressWhileAWriteIsHeld)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Stocks' Clear pressed: the full recalculation runs beside the window, then the Stocks loader reloads the rows.
void BM_StocksClear(benchmark::State &state)
{
    Program *opened = OpenedBook::opened<Program>(state);
    if (!opened)
        return;
    Program &p = *opened;
    WinMain &w = *p.window;
    w.showPageMarked(StocksPage::PageIndex);
    runUntil([&p] { return p.settled() && !p.window->recalculating(); });
    ActionTimer *loader = w.stocksPage->TAB_Stocks_Timer_LoadStocks_Common;
    double longest = 0;
    int reloads = 0;
    const QMetaObject::Connection counted = QObject::connect(loader, &ActionTimer::action, [&reloads] { ++reloads; });
    for (auto _ : state) {
        const StallClock stall;
        QTest::mouseClick(w.stocksPage->TAB_Stocks_CanBtn_Clear, Qt::LeftButton, {}, QPoint(5, 5));
        runUntil([&p] { return p.settled() && !p.window->recalculating(); });
        // The loader's reload and a second after it.
        QElapsedTimer after;
        after.start();
        runUntil([&] { return after.elapsed() > BenchData::sized(1000, 100); });
        longest = std::max(longest, stall.longest());
    }
    QObject::disconnect(counted);
    state.counters["longest_stall_ms"] = longest;
    state.counters["reloads"] = reloads;
}
BENCHMARK(BM_StocksClear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return OpenedBook::benchmarkMain<Program>(argc, argv);
}
