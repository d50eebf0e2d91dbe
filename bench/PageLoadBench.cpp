// What the Details page and the My Stats page read when they load, for a client with 10,000 or 100,000
// open trades (and a fifth as many closed ones) over 500 followed stocks, on one connection as the program
// keeps it. Details: the symbol's trades for its grid, its report card's sums, its open shares over every
// client (goal: under 50 ms at 100,000 trades). My Stats: its five sections (goal: under 300 ms), beside SQLite's
// own scan of the log adding one column (floor_scan_ms).

#include "BenchData.h"

#include "app/Db.h"
#include "pages/details/LedgerData.h"
#include "pages/details/ReportCardData.h"
#include "pages/details/SymbolInfoData.h"
#include "pages/mystats/MyStatsData.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>

namespace
{

struct Book {
    QTemporaryDir dir;
    Db db;
    QString key;
    QString symbol; // a held symbol
};

Book &book(int openTrades)
{
    static std::map<int, std::unique_ptr<Book>> books;
    std::unique_ptr<Book> &b = books[openTrades];
    if (!b) {
        b = std::make_unique<Book>();
        const QString path = b->dir.filePath(QStringLiteral("bench.db"));
        {
            Db db;
            db.open(path, QStringLiteral("bench-key-0123456"), Db::Create::IfMissing);
            BenchData::Scale scale;
            scale.openTrades = openTrades;
            scale.closedTrades = openTrades / 5;
            b->key = BenchData::generate(db, scale).mainClientKey;
            BenchData::fillTradeFigures(db, b->key);
        }
        // Opened again as the program opens its file: the page cache follows the file's size. The start's
        // recalculation has read the whole trade log before a page can be shown: so does a first scan here.
        b->db.open(path, QStringLiteral("bench-key-0123456"), Db::Create::IfMissing);
        b->db.scalarNumber(
            QStringLiteral("SELECT count(*), sum(length(tl_trade_note)) FROM %1").arg(DbNames::tradeLog(b->key)));
        b->symbol = b->db.scalarText(
            QStringLiteral("SELECT tl_trade_symbol FROM %1 ORDER BY rowid LIMIT 1").arg(DbNames::tradeLog(b->key)));
    }
    return *b;
}

void BM_DetailsLoadData(benchmark::State &state)
{
    Book &b = book(int(state.range(0)));
    const ReportCardData::Palette palette{Qt::white, Qt::blue, Qt::green, Qt::red};
    qsizetype trades = 0;
    for (auto _ : state) {
        trades = LedgerData::loadTrades(b.db, b.key, b.symbol).size();
        benchmark::DoNotOptimize(ReportCardData::load(b.db, b.key, b.symbol, palette));
        benchmark::DoNotOptimize(SymbolInfoData::openSharesAllClients(b.db, b.symbol));
    }
    state.counters["trades"] = double(trades);
}

void BM_MyStatsSections(benchmark::State &state)
{
    Book &b = book(int(state.range(0)));
    const MyStatsData::Palette palette(Qt::blue, Qt::green, Qt::red, Qt::white);
    // The floor: SQLite's own scan of the log, adding one of the columns the sums read.
    double floorMs = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        b.db.scalarNumber(
            QStringLiteral("SELECT total(tl_trade_amountInvested_initialCost) FROM %1").arg(DbNames::tradeLog(b.key)));
        const double ms = double(t.nsecsElapsed()) / 1e6;
        floorMs = i == 0 ? ms : std::min(floorMs, ms);
    }
    state.counters["floor_scan_ms"] = floorMs;
    for (auto _ : state) {
        // As the page reads them: the sums in one scan, then the five sections.
        const MyStatsData::Sums sums = MyStatsData::sums(b.db, b.key, QDate::currentDate());
        benchmark::DoNotOptimize(MyStatsData::openTrades(sums, palette));
        benchmark::DoNotOptimize(MyStatsData::returns(sums, palette));
        benchmark::DoNotOptimize(MyStatsData::estimatedRevenues(sums, palette));
        benchmark::DoNotOptimize(MyStatsData::closedTradesPast12Months(sums, palette));
        benchmark::DoNotOptimize(MyStatsData::closedTradesAll(sums, palette));
    }
}

BENCHMARK(BM_DetailsLoadData)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MyStatsSections)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return BenchData::runBenchmarks(argc, argv);
}
