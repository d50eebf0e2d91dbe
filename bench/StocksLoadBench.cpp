// Loading the Stocks grid's rows (query and cell rules) for 2,000 followed stocks.
#include "app/App.h"
#include "app/Schema.h"
#include "pages/StocksCells.h"
#include "pages/StocksData.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

const QString kKey = QStringLiteral("v5_0123456789abcdef0123456789abcdef");
constexpr int kStocks = 2000;

struct Fixture {
    Fixture()
    {
        db.open(dir.filePath(QStringLiteral("bench.db")), QStringLiteral("bench-key-012345"));
        Schema::createSharedTables(db);
        Schema::createClientTables(db, kKey);
        const QStringList cols = StocksRecord::columnNames();
        QStringList marks(cols.size(), QStringLiteral("?"));
        Transaction tx(db);
        Stmt s = db.prepare(QStringLiteral("INSERT INTO common_StockData_plus_ClientData (") +
                            cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                            marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
        static const char *words[] = {"Monthly", "Quarterly", "Annual", ""};
        static const char *discount[] = {"Discounted", "Overpriced", "No Discount"};
        for (int i = 0; i < kStocks; ++i) {
            const bool held = i % 3 == 0;
            QStringList v;
            v << QStringLiteral("Newsletter %1").arg(i % 7) << QStringLiteral("Analyst %1").arg(i % 11)
              << QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')) << QStringLiteral("Company number %1 Inc").arg(i)
              << QString::number(10 + i % 300 + 0.25) << QString::number(20 + i % 250) << QStringLiteral("a note")
              << QString::fromLatin1(discount[i % 3]) << QString::number((i % 41) - 20.5)
              << QString::fromLatin1(words[i % 4]) << QStringLiteral("0.24") << QStringLiteral("0.96")
              << QString::number((i % 9) * 0.7) << QStringLiteral("0.9") << QString::number((i % 5) * 0.6);
            for (int c = 0; c < 17; ++c)
                v << (held ? QString::number(i % 100 + c * 1.5 - 10) : QString());
            v << QStringLiteral("2024-05-01");
            s.bindAll(v);
            s.exec();
        }
        tx.commit();
    }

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
    const StocksCells cells(StocksCells::captions(), StocksCells::Palette(app));
    const StocksData::Query q{kKey, search, false, showAll, profit};
    qsizetype shown = 0;
    for (auto _ : state) {
        const StocksData::Load load = StocksData::load(f.db, q);
        QList<QList<StocksCells::Cell>> rows;
        rows.reserve(load.records.size());
        for (int i = 0; i < load.records.size(); ++i)
            rows.append(cells.row(load.records.at(i), i));
        shown = rows.size();
        benchmark::DoNotOptimize(rows);
    }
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
