// The start of the program with a 10,000-trade database (500 followed stocks with 10 dividends each,
// 10,000 open and 2,000 closed trades of the selected client), from the start to the Stocks grid
// filled: the application's opening (database, schema, settings, column defaults), the main window's
// opening with the client's recalculation, and the Stocks loader's first run. Goal: under 1 s.

#include "BenchData.h"

#include "app/App.h"
#include "app/Startup.h"
#include "mainwindow/WinMain.h"
#include "pages/stocks/StocksPage.h"
#include "platform/DataGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace
{

// A data folder of its own with the book in the program's database, the book's client selected.
struct Install {
    Install()
    {
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", data.filePath(QStringLiteral("config")).toUtf8());
        App app;
        app.Event_Opening();
        BenchData::Scale scale;
        scale.openTrades = 10000;
        scale.closedTrades = 2000;
        const QString key = BenchData::generate(app.p_db, scale).mainClientKey;
        app.p_db.exec(QStringLiteral("UPDATE user_Clients SET selected = CASE WHEN key = ? THEN 'True' ELSE "
                                     "'False' END"),
                      {key});
    }
    QTemporaryDir data;
};

void BM_StartToStocksGridFilled(benchmark::State &state)
{
    static Install install;
    qint64 rows = 0;
    for (auto _ : state) {
        App app;
        WinMain window;
        const bool opened = Startup::open(app, [&window] {
            window.Event_Opening();
            window.show();
        });
        if (!opened) {
            state.SkipWithError("the start failed");
            return;
        }
        DataGrid *grid = window.stocksPage->TAB_Stocks_DataView;
        QElapsedTimer limit;
        limit.start();
        while (grid->rowCount() == 0 && limit.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        rows = grid->rowCount();
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_StartToStocksGridFilled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
