// The Stocks page's loader filling the real grid of the main window with 2,000 followed stocks:
// the query, the cell rules and the grid's rows, colours and weights, as one timer run does it.
#include "BenchData.h"

#include "app/App.h"
#include "mainwindow/WinMain.h"
#include "pages/stocks/StocksPage.h"
#include "platform/DataGrid.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

constexpr int kStocks = 2000;

// The program opened once on 2,000 followed stocks; made in main, after the application object.
struct Program {
    Program()
    {
        app.Event_Opening();
        BenchData::followStocks(app.p_db, kStocks);
        window.Event_Opening();
        // The figures as the grid shows them (the opening's client switch emptied the position columns).
        app.p_db.exec(QStringLiteral("DELETE FROM common_StockData_plus_ClientData"));
        BenchData::followStocks(app.p_db, kStocks);
    }
    App app;
    WinMain window;
};
Program *program = nullptr;

void BM_StocksLoader_FillsTheGrid(benchmark::State &state)
{
    StocksPage &page = *program->window.stocksPage;
    for (auto _ : state)
        page.TAB_Stocks_Timer_LoadStocks_Common_Action();
    state.counters["rows"] = double(page.TAB_Stocks_DataView->rowCount());
}

BENCHMARK(BM_StocksLoader_FillsTheGrid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A private data folder and an offscreen screen: the benchmark touches nothing of the user's.
    QTemporaryDir home;
    const QByteArray h = home.path().toUtf8();
    setenv("HOME", h.constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    Program p;
    program = &p;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
