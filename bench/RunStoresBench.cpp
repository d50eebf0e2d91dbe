// A price run of 50 symbols as the user waits for it, with each page on screen, on the program opened on a book of
// 100,000 open trades (500 followed stocks, a fifth as many closed trades): from the press that starts it to its
// closing line, against a stand-in Alpha Vantage on this machine that answers at once, with a pause of 50 ms
// between requests (the page on screen shows the run's stores about once a second). Each page's run is set beside
// the same run with the Stocks page on screen, its floor: goal at most 1.5 times (the page follows the run at a
// cost of what the stores changed, and the stores do not wait for it).

#include "BenchData.h"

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

void runUntil(const std::function<bool()> &done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

// The stand-in service: a price for every symbol, at once.
LocalService::Reply quote(const httplib::Request &req)
{
    static int n = 0;
    const std::string symbol = req.get_param_value("symbol");
    return {200, "{\"Global Quote\": {\"01. symbol\": \"" + symbol + "\", \"05. price\": \"" +
                     std::to_string(10 + (++n % 7)) + ".25\", \"07. latest trading day\": \"2026-12-15\"}}"};
}

// The program on the book, its services pointed at the stand-in.
struct Program {
    QTemporaryDir data;
    LocalService service{quote};
    std::unique_ptr<App> app;
    std::unique_ptr<WinMain> window;
    QStringList symbols;
    bool opened = false;

    Program()
    {
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", data.filePath(QStringLiteral("config")).toUtf8());
        {
            App writer;
            writer.Event_Opening();
            BenchData::Scale scale;
            scale.openTrades = kTrades;
            scale.closedTrades = kTrades / 5;
            const QString key = BenchData::generate(writer.p_db, scale).mainClientKey;
            Calc(writer.p_db, key).recalculateAll();
            writer.p_db.exec(QStringLiteral("UPDATE user_Clients SET selected = CASE WHEN key = ? THEN 'True' ELSE "
                                            "'False' END"),
                             {key});
            Stmt q = writer.p_db.prepare(
                QStringLiteral("SELECT sd_symbol_symbol FROM common_StockData_plus_ClientData ORDER BY 1 LIMIT ?"));
            q.bind(1, QString::number(kSymbols));
            while (q.step())
                symbols << q.text(0);
        }
        {
            QSettings conf(AppConfig::filePath(), QSettings::IniFormat);
            conf.setValue(QStringLiteral("services/alphavantage"), service.baseUrl());
        }
        app = std::make_unique<App>();
        window = std::make_unique<WinMain>();
        opened = Startup::open(*app, [this] {
            window->Event_Opening();
            window->show();
        });
        if (!opened)
            return;
        MarketDataJobs &jobs = window->marketDataJobs();
        MarketDataSettings s = jobs.settings();
        s.progressPauseMs = 0;
        jobs.setSettings(s);
        jobs.setPauseBetweenDownloadsMs(50);
        runUntil([this] { return settled(); });
    }
    ~Program()
    {
        if (window)
            window->close();
    }

    bool settled() const
    {
        for (const ActionTimer *t : {window->stocksPage->TAB_Stocks_Timer_LoadStocks_Common,
                                     window->detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks,
                                     window->myTradesPage->TAB_MyTrades_Timer_LoadMyTrades,
                                     window->marketDataPage->TAB_MarketData_Timer_LoadStocks})
            if (t->isRunning())
                return false;
        return window->stocksPage->TAB_Stocks_DataView->rowCount() > 0;
    }
};

std::unique_ptr<Program> opened;

Program &program()
{
    if (!opened)
        opened = std::make_unique<Program>();
    return *opened;
}

const char *const kPageNames[] = {"Stocks", "Details", "MyStats", "MyTrades", "MarketData"};

void BM_PriceRunOf50Symbols(benchmark::State &state)
{
    Program &p = program();
    if (!p.opened) {
        state.SkipWithError("the start failed");
        return;
    }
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
        // The run's end (its recalculation, the pages' loads) is no part of what is timed.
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
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The program closes while the application lives.
    opened.reset();
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
