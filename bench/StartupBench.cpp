// The start of the program with a book of 10,000 or 100,000 open trades (500 followed stocks with 10
// dividends each, a fifth as many closed trades of the selected client), from the start to the Stocks
// rows painted: the application's opening (database, schema, settings, column defaults), the main
// window's opening with the client's recalculation, the Stocks loader's first run and its paint. The My
// Trades filter is stored as "Open" (0) or "All" (2): the hidden page must not load before the Stocks grid.
// Goals: under 1 s at 10,000 trades, under 5 s at 100,000.

#include "BenchData.h"

#include "app/App.h"
#include "app/Startup.h"
#include "app/UserParameters.h"
#include "mainwindow/WinMain.h"
#include "pages/stocks/StocksPage.h"
#include "platform/DataGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace
{

// The book in the program's database of the folders the environment names, the book's client selected.
void writeBook(int openTrades)
{
    App app;
    app.Event_Opening();
    BenchData::Scale scale;
    scale.openTrades = openTrades;
    scale.closedTrades = openTrades / 5;
    const QString key = BenchData::generate(app.p_db, scale).mainClientKey;
    app.p_db.exec(QStringLiteral("UPDATE user_Clients SET selected = CASE WHEN key = ? THEN 'True' ELSE "
                                 "'False' END"),
                  {key});
}

// A data folder of its own with the book.
struct Install {
    explicit Install(int openTrades)
    {
        use();
        writeBook(openTrades);
    }
    void use() const
    {
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", data.filePath(QStringLiteral("config")).toUtf8());
    }
    QTemporaryDir data;
};

Install &install(int openTrades)
{
    static std::map<int, std::unique_ptr<Install>> installs;
    std::unique_ptr<Install> &i = installs[openTrades];
    if (!i)
        i = std::make_unique<Install>(openTrades);
    i->use();
    return *i;
}

// The resident memory of the process, in MB.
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

void BM_StartToStocksRowsPainted(benchmark::State &state)
{
    install(int(state.range(0)));
    {
        App app;
        app.Event_Opening();
        UserParameters(app.p_db).write(Param::TAB_MyTrades_RadioGroupOpenClosedAll, QString::number(state.range(1)));
    }
    qint64 rows = 0;
    double rss = 0;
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
        while (grid->rowCount() == 0 && limit.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        // The rows are on screen once the paint they asked for is done.
        QApplication::processEvents();
        rows = grid->rowCount();
        state.PauseTiming();
        rss = residentMb();
        window.close();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["rss_mb"] = rss;
}

BENCHMARK(BM_StartToStocksRowsPainted)
    ->ArgNames({"trades", "filter"})
    ->Args({10000, 0})
    ->Args({10000, 2})
    ->Args({100000, 0})
    ->Args({100000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    // "--install <trades> [My Trades filter]": only writes the book into the program's own folders (XDG_DATA_HOME and
    // XDG_CONFIG_HOME as set), for timing a launch of the program itself.
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--install") == 0) {
        writeBook(std::atoi(argv[2]));
        if (argc == 4) {
            App app;
            app.Event_Opening();
            UserParameters(app.p_db).write(Param::TAB_MyTrades_RadioGroupOpenClosedAll, QString::fromLatin1(argv[3]));
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
