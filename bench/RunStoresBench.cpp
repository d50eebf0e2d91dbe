// A price run of 50 symbols as the user waits for it, with each page on screen, on the program opened on a book of
// 100,000 open trades (500 followed stocks, a fifth as many closed trades): from the press that starts it to its
// closing line, against a stand-in Alpha Vantage on this machine that answers at once, with a pause of 50 ms
// between requests (the page on screen shows the run's stores about once a second). Each page's run is set beside
// the same run with the Stocks page on screen, its floor: goal at most 1.5 times (the page follows the run at a
// cost of what the stores changed, and the stores do not wait for it).

#include "BenchData.h"
#include "OpenedBook.h"

#include "app/App.h"
#include "app/AppConfig.h"
#include "app/Startup.h"
#include "app/UserParameters.h"
#include "calc/Calc.h"
#include "mainwindow/WinMain.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/PageHost.h"
#include "pages/details/DetailsPage.h"
#include "pages/details/DetailsTradesGrid.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/mytrades/MyTradesPage.h"
#include "pages/stocks/StocksPage.h"
#include "platform/ActionTimer.h"
#include "platform/DataGrid.h"
#include "support/LocalService.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

namespace
{

constexpr int kTrades = 100000;
constexpr int kSymbols = 50;

// The window's events until `done`, two minutes at most.
void runUntil(const std::function<bool()> &done)
{
    OpenedBook::runUntil(done, 120000);
}

BenchData::Scale book()
{
    BenchData::Scale scale;
    scale.openTrades = kTrades;
    scale.closedTrades = kTrades / 5;
    return scale;
}

// The program on the book, its services pointed at the stand-in.
struct Program : OpenedBook::Program {
    Program() : OpenedBook::Program(book(), kSymbols) {}
};

using OpenedBook::kPageNames;

void BM_PriceRunOf50Symbols(benchmark::State &state)
{
    Program *opened = OpenedBook::opened<Program>(state);
    if (!opened)
        return;
    Program &p = *opened;
    const int page = int(state.range(0));
    state.SetLabel(kPageNames[page]);
    // Details shows one of the run's symbols.
    app().p_currentSelectionSymbol = p.symbols.value(kSymbols / 2);
    p.window->showPageMarked(page);
    runUntil([&p] { return p.settled(); });
    MarketDataJobs &jobs = p.window->marketDataJobs();
    for (auto _ : state) {
        bool closed = false;
        const QMetaObject::Connection seen =
            QObject::connect(&jobs, &MarketDataJobs::reported, [&closed](MarketDataJob, const MarketDataReport &r) {
                closed = closed || r.kind == MarketDataReport::Kind::Closing;
            });
        if (!jobs.start(MarketDataJob::AlphavantagePrices, p.symbols, QStringLiteral("KEY"))) {
            state.SkipWithError("the run did not start");
            return;
        }
        runUntil([&closed] { return closed; });
        state.PauseTiming();
        QObject::disconnect(seen);
        // The pages' follow-up of the run's end is no part of what is timed.
        runUntil([&] { return !jobs.webJobRunning() && p.settled(); });
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PriceRunOf50Symbols)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Shows the runs and then each page's run against the run with the Stocks page on screen.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_seconds[run.report_label] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const
    {
        const auto floor = m_seconds.find("Stocks");
        if (floor == m_seconds.end() || floor->second <= 0)
            return;
        std::printf("\nA run of %d symbols at %d trades, against the run with Stocks on screen (%.0f ms):\n", kSymbols,
                    kTrades, floor->second * 1e3);
        for (const char *name : kPageNames) {
            const auto it = m_seconds.find(name);
            if (it == m_seconds.end())
                continue;
            const double ratio = it->second / floor->second;
            std::printf("  %-10s %8.0f ms   %.2f times (goal at most 1.5: %s)\n", name, it->second * 1e3, ratio,
                        ratio <= 1.5 ? "met" : "NOT met");
        }
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    return OpenedBook::benchmarkMain<Program>(argc, argv, &reporter, [&reporter] { reporter.printRatios(); });
}
