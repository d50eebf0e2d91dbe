// The Market Data page's loader filling the real grid of the main window with the "Entire Market" set of
// 10,000 symbols: the query, the cells in the user's column order and the grid's rows, as one timer run does
// it; then the same run with search words typed into the page's search field.
// Aims: the whole set under 300 ms, a search over it under 100 ms.
#include "ProgramBench.h"

#include "app/App.h"
#include "app/Db.h"
#include "mainwindow/WinMain.h"
#include "pages/marketdata/MarketDataGridData.h"
#include "pages/marketdata/MarketDataPage.h"
#include "platform/DataGrid.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int kSymbols = 10000;

// A market's worth of all_MarketData: every row with a price, most with a dividend, some with sources.
void fillMarket(const Db &db)
{
    static const char *frequencies[] = {"Monthly", "Quarterly", "Annual", ""};
    static const char *sources[] = {"Alphavantage", "Tiingo", "MarketStack", "EODData MetaStock"};
    const QStringList cols = MarketDataGridData::columnNames();
    const QStringList marks(cols.size(), QStringLiteral("?"));
    Transaction tx(db);
    Stmt s = db.prepare(QStringLiteral("INSERT INTO all_MarketData (") + cols.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
    for (int i = 0; i < kSymbols; ++i) {
        const bool dividend = i % 4 != 3;
        s.bindAll(
            {QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Market company %1 Holdings").arg(i),
             QString::number(5 + i % 900 + 0.125), QStringLiteral("2024-05-17"), QString::fromLatin1(sources[i % 4]),
             QStringLiteral("2024-05-18"), dividend ? QString::fromLatin1(frequencies[i % 4]) : QString(),
             dividend ? QString::number(0.05 + (i % 40) * 0.01) : QString(),
             dividend ? QStringLiteral("2024-04-30") : QString(), dividend ? QStringLiteral("Alphavantage") : QString(),
             dividend ? QStringLiteral("2024-05-18") : QString()});
        s.exec();
    }
    tx.commit();
}

// The program opened once on the market, showing the Market Data page with "Entire Market"; made in main,
// after the application object.
struct Program {
    Program()
    {
        app.Event_Opening();
        fillMarket(app.p_db);
        window.Event_Opening();
        window.setPage(Pages::MarketData);
        page = window.marketDataPage;
        page->TAB_MarketData_ComboBox_SymbolSet->setCurrentText(MarketDataGridData::kEntireMarket);
    }
    App app;
    WinMain window;
    MarketDataPage *page = nullptr;
};
Program *program = nullptr;

void BM_MarketDataLoader_EntireMarket(benchmark::State &state)
{
    MarketDataPage *page = program->page;
    page->TAB_MarketData_TextField_Symbols->clear();
    for (auto _ : state)
        page->TAB_MarketData_Timer_LoadStocks_Action();
    state.counters["rows"] = double(page->TAB_MarketData_DataView_Market->rowCount());
}

// Words as a user types them into the search field, each matched anywhere in the symbol, name, price, dates
// and dividend columns: the start of a symbol (100 rows), and the same with a word of every company name, so
// that every row matches and fills the grid.
void searchOverEntireMarket(benchmark::State &state, const QString &words)
{
    MarketDataPage *page = program->page;
    page->TAB_MarketData_TextField_Symbols->setText(words);
    for (auto _ : state)
        page->TAB_MarketData_Timer_LoadStocks_Action();
    state.counters["rows"] = double(page->TAB_MarketData_DataView_Market->rowCount());
    page->TAB_MarketData_TextField_Symbols->clear();
}

void BM_MarketDataLoader_SearchOverEntireMarket(benchmark::State &state)
{
    searchOverEntireMarket(state, QStringLiteral("M012"));
}

void BM_MarketDataLoader_SearchMatchingEveryRow(benchmark::State &state)
{
    searchOverEntireMarket(state, QStringLiteral("M012 holdings"));
}

// The same with symbols-only: each word must equal a symbol.
void BM_MarketDataLoader_SymbolsOnlySearchOverEntireMarket(benchmark::State &state)
{
    MarketDataPage *page = program->page;
    page->TAB_MarketData_CheckBox_SymbolsOnly->setChecked(true);
    page->TAB_MarketData_TextField_Symbols->setText(QStringLiteral("M00012 M04711 M09999"));
    for (auto _ : state)
        page->TAB_MarketData_Timer_LoadStocks_Action();
    state.counters["rows"] = double(page->TAB_MarketData_DataView_Market->rowCount());
    page->TAB_MarketData_TextField_Symbols->clear();
    page->TAB_MarketData_CheckBox_SymbolsOnly->setChecked(false);
}

BENCHMARK(BM_MarketDataLoader_EntireMarket)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarketDataLoader_SearchOverEntireMarket)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarketDataLoader_SearchMatchingEveryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarketDataLoader_SymbolsOnlySearchOverEntireMarket)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runOnProgram(argc, argv, program);
}
