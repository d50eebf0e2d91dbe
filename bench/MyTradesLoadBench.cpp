// The My Trades page's rows (query and cell rules) for a client with 10,000 trades.
#include "BenchData.h"

#include "app/App.h"
#include "app/Db.h"
#include "pages/mytrades/MyTradesCells.h"
#include "pages/mytrades/MyTradesData.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

// Holds one database in a temporary directory, filled once with 8,000 open and 2,000 closed trades
// and then used by each benchmark.
struct Fixture {
    Fixture()
    {
        db.open(dir.filePath(QStringLiteral("bench.db")), QStringLiteral("bench-key-012345"), Db::Create::IfMissing);
        BenchData::Scale scale;
        scale.openTrades = 8000;
        scale.closedTrades = 2000;
        // The generated client's key comes first, because the figures are filled in for that
        // client and each query selects by it.
        key = BenchData::generate(db, scale).mainClientKey;
        BenchData::fillTradeFigures(db, key);
    }

    // Declared before db so that it is destroyed after it: the database closes before its
    // directory is removed.
    QTemporaryDir dir;
    Db db;
    QString key;
};

// Builds the book on the first call and returns the same one afterwards, so repeated runs of a
// benchmark do not generate it again.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void loadRows(benchmark::State &state, const QString &search, MyTradesData::Filter filter)
{
    App app;
    Fixture &f = fixture();
    const MyTradesCells cells(MyTradesCells::captions(), MyTradesCells::Palette());
    const MyTradesData::Query q{f.key, search, false, filter};
    qsizetype shown = 0;
    // Only this loop is timed; the list is built and freed inside it, so both count.
    for (auto _ : state) {
        QList<QList<MyTradesCells::Cell>> rows;
        // The size before the append is the row's index: the first trade gets 0, the second 1.
        MyTradesData::load(f.db, q, [&](const MyTradesTrade &t) { rows.append(cells.row(t, int(rows.size()))); });
        shown = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    // The last pass's count, which shows how many trades the filter and search let through.
    state.counters["rows"] = double(shown);
}

void BM_MyTradesRows_All(benchmark::State &state)
{
    loadRows(state, QString(), MyTradesData::Filter::All);
}
void BM_MyTradesRows_AllTwoSearchWords(benchmark::State &state)
{
    loadRows(state, QStringLiteral("AAB NEWSLETTER"), MyTradesData::Filter::All);
}
void BM_MyTradesRows_OpenTwoSearchWordsNoMatch(benchmark::State &state)
{
    loadRows(state, QStringLiteral("QQQQ ZZZZ"), MyTradesData::Filter::Open);
}

BENCHMARK(BM_MyTradesRows_All)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MyTradesRows_AllTwoSearchWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MyTradesRows_OpenTwoSearchWordsNoMatch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    fixture(); // the database is made before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
