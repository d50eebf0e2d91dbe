// A price run of 1 and of 50 symbols on the program opened on a book of 100,000 open trades of the current client
// (2,000 followed stocks, a fifth as many closed trades), against a stand-in Alpha Vantage on this machine that
// answers at once, 50 ms between requests:
// - from the press to the closing line on the banner, beside the commit of the store of the run's last reply in the
//   same run (its floor: goal, the closing line within 0.2 s of it);
// - the window's longest stall from the press through the closing line and the pages' follow-up a second and a half
//   after it, and after the closing line alone (goal: under 0.1 s), beside its floor in the same run: the page on
//   screen showing the rows of all the run's symbols again at once, as it shows a second's stores during a run.
// Each run starts with a real press on the Market Data page's price button (the run's rows pressed on that page, the
// question answered), so the run meets every reload the press asks for: with the Market Data page on screen, and
// with My Trades (sorted by a header and in its own order) or Stocks on screen, the Market Data page's rows pressed
// before and the press taken by its button while that page is hidden. Five runs of each; the medians are the
// figures.

#include "BenchData.h"
#include "OpenedBook.h"

#include "app/App.h"
#include "mainwindow/WinMain.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/marketdata/MarketDataDownloads.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/marketdata/MarketDataServicePanel.h"
#include "pages/marketdata/ServicePanelData.h"
#include "pages/mytrades/MyTradesPage.h"
#include "pages/stocks/StocksPage.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "support/DialogAnswerer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace
{

using OpenedBook::runUntil;

struct Program : OpenedBook::Program {
    Program() : OpenedBook::Program(OpenedBook::largeBook()) {}

    // No recalculation runs and every page's loader has run.
    bool quiet() const { return !window->recalculating() && settled(); }
};

// The longest time the window's event loop did not turn (it ticks every 2 ms), in all and since mark().
class StallClock
{
public:
    StallClock()
    {
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            const double ms = sinceTick();
            m_longest = std::max(m_longest, ms);
            if (m_marked)
                m_longestSinceMark = std::max(m_longestSinceMark, ms);
            m_since.start();
        });
        m_ticks.start(2);
        m_since.start();
    }
    void mark()
    {
        m_marked = true;
        m_longestSinceMark = 0;
    }
    double longest() const { return std::max(m_longest, sinceTick()); }
    double longestSinceMark() const { return std::max(m_longestSinceMark, sinceTick()); }

private:
    double sinceTick() const { return double(m_since.nsecsElapsed()) / 1e6; }
    QTimer m_ticks;
    QElapsedTimer m_since;
    double m_longest = 0;
    double m_longestSinceMark = 0;
    bool m_marked = false;
};

enum Screen { MarketDataPress, MyTradesSorted, MyTradesUnsorted, StocksShown };
const char *const kScreenNames[] = {"Market Data on screen", "My Trades sorted on screen",
                                    "My Trades unsorted on screen", "Stocks on screen"};

// The first `count` rows of the Market Data grid pressed, as the user picks them: the first, then the last with
// Shift.
void pressRows(DataGrid *grid, int count)
{
    QTableView *v = grid->view();
    const auto press = [v](int row, Qt::KeyboardModifiers modifiers) {
        const QModelIndex at = v->model()->index(row, 1);
        v->scrollTo(at);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, modifiers, v->visualRect(at).center());
    };
    press(0, {});
    if (count > 1)
        press(count - 1, Qt::ShiftModifier);
}

// The page the run is watched on.
Page *pageOf(WinMain &w, Screen screen)
{
    switch (screen) {
    case MarketDataPress:
        return w.marketDataPage;
    case MyTradesSorted:
    case MyTradesUnsorted:
        return w.myTradesPage;
    case StocksShown:
        return w.stocksPage;
    }
    return nullptr;
}

// The longest stall while `page` shows the rows of `symbols` again at once, from the event loop as a run's second of
// stores reaches it, its paint included.
double refreshStall(Page *page, const QStringList &symbols)
{
    StallClock stall;
    bool refreshed = false;
    QTimer::singleShot(0, page, [&] {
        page->refreshSymbols(symbols);
        refreshed = true;
    });
    runUntil([&refreshed] { return refreshed; });
    QElapsedTimer after;
    after.start();
    runUntil([&after] { return after.elapsed() > 100; });
    return stall.longest();
}

void BM_PriceRunEnd(benchmark::State &state)
{
    Program *opened = OpenedBook::opened<Program>(state);
    if (!opened)
        return;
    Program &p = *opened;
    const int count = int(state.range(0));
    const auto screen = Screen(state.range(1));
    state.SetLabel(kScreenNames[screen]);
    WinMain &w = *p.window;
    MarketDataJobs &jobs = w.marketDataJobs();
    MarketDataPage &marketData = *w.marketDataPage;
    DataGrid *trades = w.myTradesPage->TAB_MyTrades_DataView;
    CanvasButton *priceButton = marketData.downloads->TAB_MarketData_CanBtn_LoadDownloadPrice;
    double closingMs = 0, lastStoreMs = 0, longest = 0, longestAfterClosing = 0, floor = 0;
    int stores = 0;
    for (auto _ : state) {
        // The run's rows pressed on the Market Data page, and no recalculation of the start's still under way.
        runUntil([&p] { return p.quiet(); });
        w.showPageMarked(MarketDataPage::PageIndex);
        runUntil([&p] { return p.quiet(); });
        QComboBox *service = marketData.servicePanel->TAB_MarketData_ServiceFormat_ComboBox_DataFormat;
        service->setCurrentIndex(service->findText(ServicePanelData::kAlphavantage));
        pressRows(marketData.TAB_MarketData_DataView_Market, count);
        if (marketData.TAB_MarketData_DataView_Market->selectedRowCount() != count) {
            state.SkipWithError("the rows were not picked");
            return;
        }
        // The page the run is watched on, as the user left it.
        if (screen != MarketDataPress) {
            w.showPageMarked(pageOf(w, screen)->index());
            runUntil([&p] { return p.quiet(); });
            if (screen == MyTradesSorted)
                trades->sortByCaption(QStringLiteral("Last Price"), Qt::DescendingOrder);
            else if (screen == MyTradesUnsorted)
                trades->header()->setSortIndicator(-1, Qt::AscendingOrder);
        }
        runUntil([&p] { return p.quiet(); });

        QElapsedTimer sincePress;
        std::atomic<qint64> lastStoreNs{0};
        std::atomic<int> storesMade{0};
        std::atomic<bool> replyStore{false};
        MarketDataSettings settings = jobs.settings();
        const MarketDataSettings before = settings;
        // On the job's thread: a reply's store holds its one symbol (Alpha Vantage answers one a request), a batch
        // of a full recalculation many; the time is taken once the store has committed.
        settings.insideStore = [&](const QStringList &symbols) { replyStore = symbols.size() == 1; };
        settings.storeHeld = [&](qint64) {
            if (!replyStore.exchange(false))
                return;
            lastStoreNs = sincePress.nsecsElapsed();
            ++storesMade;
        };
        jobs.setSettings(settings);
        qint64 closingNs = 0;
        QStringList stored;
        const QMetaObject::Connection seen =
            QObject::connect(&jobs, &MarketDataJobs::reported, [&](MarketDataJob, const MarketDataReport &r) {
                stored << r.stored;
                if (r.kind == MarketDataReport::Kind::Closing && closingNs == 0)
                    closingNs = sincePress.nsecsElapsed();
            });

        StallClock stall;
        sincePress.start();
        {
            // The question is answered as it shows, however it is shown.
            DialogAnswerer answer(QStringLiteral("Download"));
            QTest::mouseClick(priceButton, Qt::LeftButton, {}, QPoint(5, 5));
            runUntil([&] { return jobs.isRunning(MarketDataJob::AlphavantagePrices) || closingNs > 0; }, 10000);
        }
        if (!jobs.isRunning(MarketDataJob::AlphavantagePrices) && closingNs == 0) {
            QObject::disconnect(seen);
            jobs.setSettings(before);
            state.SkipWithError("the run did not start");
            return;
        }
        runUntil([&] { return closingNs > 0; });
        stall.mark();
        // The pages' follow-up of the run's last stores and its end.
        runUntil([&] { return !jobs.webJobRunning() && p.settled(); });
        QElapsedTimer after;
        after.start();
        const int followUpMs = BenchData::sized(1500, 100);
        runUntil([&] { return after.elapsed() > followUpMs; });
        QObject::disconnect(seen);
        jobs.setSettings(before);

        closingMs = double(closingNs) / 1e6;
        lastStoreMs = double(lastStoreNs.load()) / 1e6;
        stores = storesMade;
        longest = stall.longest();
        longestAfterClosing = stall.longestSinceMark();
        stored.removeDuplicates();
        floor = refreshStall(pageOf(w, screen), stored);
        state.SetIterationTime(closingMs / 1000);
    }
    trades->header()->setSortIndicator(-1, Qt::AscendingOrder);
    state.counters["closing_line_ms"] = closingMs;
    state.counters["last_reply_store_ms"] = lastStoreMs;
    state.counters["closing_after_last_reply_store_ms"] = closingMs - lastStoreMs;
    state.counters["reply_stores"] = stores;
    state.counters["longest_stall_ms"] = longest;
    state.counters["longest_stall_after_closing_ms"] = longestAfterClosing;
    state.counters["floor_stall_ms"] = floor;
}
BENCHMARK(BM_PriceRunEnd)
    ->ArgsProduct({{1, 50}, {MarketDataPress, MyTradesSorted, MyTradesUnsorted, StocksShown}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(BenchData::smokeRun() ? 1 : 5)
    ->DisplayAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return OpenedBook::benchmarkMain<Program>(argc, argv);
}
