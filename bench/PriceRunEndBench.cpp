// A price run of 1 and of 50 symbols on the program opened on a book of 100,000 open trades of the current client
// (2,000 followed stocks, a fifth as many closed trades), against a stand-in Alpha Vantage on this machine that
// answers at once, 50 ms between requests:
// - from the press to the closing line on the banner, beside the commit of the store of the run's last reply in the
//   same run (its floor: goal, the closing line within 0.2 s of it);
// - the window's longest stall from the press through the closing line and the pages' follow-up a second and a half
//   after it, and after the closing line alone (goal: under 0.1 s).
// Each with the Market Data page on screen, the run started by a real press on its price button (the run's rows
// pressed, the question answered), and with My Trades on screen sorted by a header, the run started as that press
// starts it. Five runs of each; the medians are the figures.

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

enum Screen { MarketDataPress, MyTradesSorted };
const char *const kScreenNames[] = {"Market Data, the price button pressed", "My Trades sorted"};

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
    double closingMs = 0, lastStoreMs = 0, longest = 0, longestAfterClosing = 0;
    int stores = 0;
    for (auto _ : state) {
        // The page on screen, as the user left it, and no recalculation of the start's still under way.
        runUntil([&p] { return p.quiet(); });
        if (screen == MarketDataPress) {
            w.showPageMarked(MarketDataPage::PageIndex);
            runUntil([&p] { return p.quiet(); });
            QComboBox *service = marketData.servicePanel->TAB_MarketData_ServiceFormat_ComboBox_DataFormat;
            service->setCurrentIndex(service->findText(ServicePanelData::kAlphavantage));
            pressRows(marketData.TAB_MarketData_DataView_Market, count);
            if (marketData.TAB_MarketData_DataView_Market->selectedRowCount() != count) {
                state.SkipWithError("the rows were not picked");
                return;
            }
        } else {
            w.showPageMarked(MyTradesPage::PageIndex);
            runUntil([&p] { return p.quiet(); });
            trades->sortByCaption(QStringLiteral("Last Price"), Qt::DescendingOrder);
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
        const QMetaObject::Connection seen =
            QObject::connect(&jobs, &MarketDataJobs::reported, [&](MarketDataJob, const MarketDataReport &r) {
                if (r.kind == MarketDataReport::Kind::Closing && closingNs == 0)
                    closingNs = sincePress.nsecsElapsed();
            });

        StallClock stall;
        sincePress.start();
        bool started = false;
        if (screen == MarketDataPress) {
            DialogAnswerer answer(QStringLiteral("Download"));
            QTest::mouseClick(marketData.downloads->TAB_MarketData_CanBtn_LoadDownloadPrice, Qt::LeftButton, {},
                              QPoint(5, 5));
            answer.texts(); // the question answered, the run asked
            started = jobs.isRunning(MarketDataJob::AlphavantagePrices) || closingNs > 0;
        } else {
            started = jobs.start(MarketDataJob::AlphavantagePrices, p.symbols.mid(0, count), QStringLiteral("KEY"));
        }
        if (!started) {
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
        state.SetIterationTime(closingMs / 1000);
    }
    trades->header()->setSortIndicator(-1, Qt::AscendingOrder);
    state.counters["closing_line_ms"] = closingMs;
    state.counters["last_reply_store_ms"] = lastStoreMs;
    state.counters["closing_after_last_reply_store_ms"] = closingMs - lastStoreMs;
    state.counters["reply_stores"] = stores;
    state.counters["longest_stall_ms"] = longest;
    state.counters["longest_stall_after_closing_ms"] = longestAfterClosing;
}
BENCHMARK(BM_PriceRunEnd)
    ->ArgsProduct({{1, 50}, {MarketDataPress, MyTradesSorted}})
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
