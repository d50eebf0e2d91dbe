// The My Trades page's loader filling the real grid of the main window with a client's 10,000 trades:
// the query, the cell rules and the grid's rows, colours, backgrounds and weights, as one timer run does it.
#include "BenchData.h"
#include "ProgramBench.h"

#include "app/App.h"
#include "mainwindow/WinMain.h"
#include "pages/mytrades/MyTradesPage.h"
#include "platform/DataGrid.h"

#include <benchmark/benchmark.h>

#include <QStackedWidget>

namespace
{

// The program opened once on a client with 8,000 open and 2,000 closed trades; made in main, after the
// application object.
struct Program {
    Program()
    {
        app.Event_Opening();
        BenchData::Scale scale;
        scale.openTrades = 8000;
        scale.closedTrades = 2000;
        const BenchData::Result r = BenchData::generate(app.p_db, scale);
        window.Event_Opening();
        // The figures the calculations leave for every trade, closed ones too.
        BenchData::fillTradeFigures(app.p_db, r.mainClientKey);
    }
    App app;
    WinMain window;
};
Program *program = nullptr;

void load(benchmark::State &state, int radio, const QString &search)
{
    WinMain &w = program->window;
    MyTradesPage &p = *w.myTradesPage;
    // The loader lists the trades of the page showing only.
    w.winMain_PagePanel->setCurrentIndex(MyTradesPage::PageIndex);
    p.TAB_MyTrades_RadioGroupOpenClosedAll->setSelectedIndex(radio);
    program->app.p_Searchbox_MyTrades = search;
    for (auto _ : state)
        p.loadMyTrades();
    state.counters["rows"] = double(p.TAB_MyTrades_DataView->rowCount());
}

void BM_MyTradesLoader_All(benchmark::State &state)
{
    load(state, 2, QString());
}
void BM_MyTradesLoader_AllTwoSearchWords(benchmark::State &state)
{
    load(state, 2, QStringLiteral("AAB NEWSLETTER"));
}
void BM_MyTradesLoader_OpenTwoSearchWords(benchmark::State &state)
{
    load(state, 0, QStringLiteral("AAB AAC"));
}

BENCHMARK(BM_MyTradesLoader_All)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MyTradesLoader_AllTwoSearchWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MyTradesLoader_OpenTwoSearchWords)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runOnProgram(argc, argv, program);
}
