#pragma once

#include "BenchData.h"

#include "app/App.h"
#include "app/AppConfig.h"
#include "app/Startup.h"
#include "calc/Calc.h"
#include "mainwindow/WinMain.h"
#include "marketdata/MarketDataJobs.h"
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

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

// The program opened on a generated book whose current client is the book's main client, its Alpha Vantage
// address pointed at a stand-in on this machine that answers every symbol at once, and no pause after a progress
// post: what the benchmarks of a run with the window open start from.
namespace OpenedBook
{

// The book the presses and runs of a large user are timed on: 100,000 open trades of the current client and 2,000
// followed stocks.
constexpr int kTrades = 100000;
constexpr int kFollowed = 2000;

inline BenchData::Scale largeBook()
{
    BenchData::Scale scale;
    scale.followedStocks = kFollowed;
    scale.openTrades = kTrades;
    scale.closedTrades = kTrades / 5;
    return scale;
}

// The window's events until `done` (or the limit: a benchmark never hangs).
inline void runUntil(const std::function<bool()> &done, qint64 limitMs = 300000)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < limitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

// The stand-in service: a price for every symbol, at once.
inline LocalService::Reply quote(const httplib::Request &req)
{
    static int n = 0;
    const std::string symbol = req.get_param_value("symbol");
    return {200, "{\"Global Quote\": {\"01. symbol\": \"" + symbol + "\", \"05. price\": \"" +
                     std::to_string(10 + (++n % 7)) + ".25\", \"07. latest trading day\": \"2026-12-15\"}}"};
}

struct Program {
    QTemporaryDir data;
    LocalService service{quote};
    std::unique_ptr<App> app;
    std::unique_ptr<WinMain> window;
    QStringList symbols; // the followed stocks, by symbol (the first `symbolLimit`, when given)
    bool opened = false;

    explicit Program(const BenchData::Scale &scale, int symbolLimit = -1)
    {
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", data.filePath(QStringLiteral("config")).toUtf8());
        {
            App writer;
            writer.Event_Opening();
            const QString key = BenchData::generate(writer.p_db, scale).mainClientKey;
            Calc(writer.p_db, key).recalculateAll();
            Stmt q = writer.p_db.prepare(
                QStringLiteral("SELECT sd_symbol_symbol FROM common_StockData_plus_ClientData ORDER BY 1 LIMIT ?"));
            q.bind(1, QString::number(symbolLimit));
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
        jobs.setPauseBetweenDownloadsMs(BenchData::sized(50, 0));
        runUntil([this] { return settled(); });
    }
    ~Program()
    {
        if (window)
            window->close();
    }

    // Every page's loader has run and the Stocks grid lists the book.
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

// The pages by index, as the benchmarks' labels name them.
inline const char *const kPageNames[] = {"Stocks", "Details", "MyStats", "MyTrades", "MarketData"};

// The program a benchmark runs on, opened at the first benchmark that asks and kept for the rest; null, with the
// benchmark skipped, when its start failed. close() ends it while the application still lives.
template <class P> std::unique_ptr<P> &held()
{
    static std::unique_ptr<P> program;
    return program;
}

template <class P> P *opened(benchmark::State &state)
{
    std::unique_ptr<P> &program = held<P>();
    if (!program)
        program = std::make_unique<P>();
    if (!program->opened) {
        state.SkipWithError("the start failed");
        return nullptr;
    }
    return program.get();
}

template <class P> void close()
{
    held<P>().reset();
}

// A window-open benchmark program's main: a private home, the offscreen platform unless one is set, and the
// program closed while the application lives. `reporter` (may be null) takes the results; `after` runs once the
// program has closed.
template <class P>
int benchmarkMain(int argc, char **argv, benchmark::BenchmarkReporter *reporter = nullptr,
                  const std::function<void()> &after = {})
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(reporter);
    close<P>();
    if (after)
        after();
    benchmark::Shutdown();
    return 0;
}

} // namespace OpenedBook
