// Loading the Stocks grid's rows (query and cell rules) for 2,000 followed stocks.
#include "BenchData.h"

#include "app/App.h"
#include "app/Schema.h"
#include "pages/stocks/StocksCells.h"
#include "pages/stocks/StocksData.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

// Times StocksData::load and then StocksCells::row on each record it returns, with no window
// involved. The four benchmarks differ only in the search text and two flags they pass to
// loadGrid. They share one temporary database, built by the first of them to run, before its timed
// loop. The same client key has to name the tables at creation and in the query.
const QString kKey = QStringLiteral("v5_0123456789abcdef0123456789abcdef");
constexpr int kStocks = 2000;

struct Fixture {
    Fixture()
    {
        db.open(dir.filePath(QStringLiteral("bench.db")), QStringLiteral("bench-key-012345"), Db::Create::IfMissing);
        Schema::createSharedTables(db);
        Schema::createClientTables(db, kKey);
        BenchData::followStocks(db, kStocks);
    }

    // Declared before db so that it is destroyed after it: the folder must outlast the database
    // inside it.
    QTemporaryDir dir;
    Db db;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void loadGrid(benchmark::State &state, const QString &search, bool showAll, bool profit)
{
    App app;
    Fixture &f = fixture();
    const StocksCells cells(StocksCells::captions(), StocksCells::Palette());
    const StocksData::Query q{kKey, search, false, showAll, profit};
    qsizetype shown = 0;
    // Only this loop is timed, including the release of each pass's records and rows; the App, the
    // database and the cell rules are ready before it starts.
    for (auto _ : state) {
        const StocksData::Load load = StocksData::load(f.db, q);
        QList<QList<StocksCells::Cell>> rows;
        rows.reserve(load.records.size());
        for (int i = 0; i < load.records.size(); ++i)
            rows.append(cells.row(load.records.at(i), i));
        shown = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    // The count from the last pass, so a query that matched nothing shows 0 rows beside its time.
    state.counters["rows"] = double(shown);
}

void BM_StocksGrid_AllBySymbol(benchmark::State &state)
{
    loadGrid(state, QString(), true, false);
}
void BM_StocksGrid_AllByProfitPotential(benchmark::State &state)
{
    loadGrid(state, QString(), true, true);
}
void BM_StocksGrid_TwoSearchWords(benchmark::State &state)
{
    loadGrid(state, QStringLiteral("INC NEWSLETTER"), true, false);
}
void BM_StocksGrid_HeldOnly(benchmark::State &state)
{
    loadGrid(state, QString(), false, false);
}

BENCHMARK(BM_StocksGrid_AllBySymbol)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StocksGrid_AllByProfitPotential)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StocksGrid_TwoSearchWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StocksGrid_HeldOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
