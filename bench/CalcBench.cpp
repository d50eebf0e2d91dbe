// Recalculation at portfolio scale: 500 followed stocks with 10 dividends each, and 1,000 or 10,000
// open trades of the current client (plus closed trades and other clients). Prints the times of the
// two sizes and their ratio: the cost should grow with the trades, not with trades x symbols.

#include "BenchData.h"

#include "app/Db.h"
#include "calc/Calc.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace
{

struct Book {
    QTemporaryDir dir;
    Db db;
    QString key;
};

// One database per size, built on first use and kept for every benchmark of that size.
Book &book(int openTrades)
{
    static std::map<int, std::unique_ptr<Book>> books;
    std::unique_ptr<Book> &b = books[openTrades];
    if (!b) {
        b = std::make_unique<Book>();
        b->db.open(b->dir.filePath(QStringLiteral("bench.db")), QStringLiteral("bench-key-0123456"));
        BenchData::Scale scale;
        scale.openTrades = openTrades;
        scale.closedTrades = openTrades / 5;
        b->key = BenchData::generate(b->db, scale).mainClientKey;
        // One warm-up run so that every size starts from computed figures and a warm cache.
        Calc calc(b->db, b->key);
        calc.m_client_calc_referenceNumber_00_AllReferenceNumbers();
        calc.m_client_calc_symbol_00_allSymbols();
        calc.m_TAB_Stocks_Calculate_00_Main();
    }
    return *b;
}

// A new close price for every stock, as after a price download, so that each run copies and
// revalues everything instead of rewriting what is already there.
void movePrices(const Db &db, int iteration)
{
    db.exec(QStringLiteral("UPDATE all_MarketData SET priceClose = priceClose + ?"),
            {iteration % 2 ? QStringLiteral("0.01") : QStringLiteral("-0.01")});
}

void BM_FullRecalculation(benchmark::State &state)
{
    Book &b = book(int(state.range(0)));
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        movePrices(b.db, ++iteration);
        state.ResumeTiming();
        Calc calc(b.db, b.key);
        calc.m_client_calc_referenceNumber_00_AllReferenceNumbers();
        calc.m_client_calc_symbol_00_allSymbols();
    }
    state.counters["trades_per_s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PerTradeDriver(benchmark::State &state)
{
    Book &b = book(int(state.range(0)));
    for (auto _ : state) {
        Calc calc(b.db, b.key);
        calc.m_client_calc_referenceNumber_00_AllReferenceNumbers();
    }
}

void BM_PerSymbolDriver(benchmark::State &state)
{
    Book &b = book(int(state.range(0)));
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        movePrices(b.db, ++iteration);
        state.ResumeTiming();
        Calc calc(b.db, b.key);
        calc.m_client_calc_symbol_00_allSymbols();
    }
}

void BM_StockLevelDriver(benchmark::State &state)
{
    Book &b = book(int(state.range(0)));
    for (auto _ : state) {
        Calc calc(b.db, QString());
        calc.m_TAB_Stocks_Calculate_00_Main();
    }
}

BENCHMARK(BM_FullRecalculation)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PerTradeDriver)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_PerSymbolDriver)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_StockLevelDriver)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// Shows the runs as usual and remembers the mean real time of each.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        std::printf("\nSize ratio (10,000 vs 1,000 open trades over 500 followed stocks, 10 dividends each):\n");
        for (const char *name :
             {"BM_FullRecalculation", "BM_PerTradeDriver", "BM_PerSymbolDriver", "BM_StockLevelDriver"}) {
            const double small = seconds(name, 1000);
            const double large = seconds(name, 10000);
            if (small <= 0 || large <= 0)
                continue;
            std::printf("  %-22s 1,000: %9.1f ms   10,000: %9.1f ms   ratio %5.2f\n", name, small * 1e3, large * 1e3,
                        large / small);
        }
        const double small = seconds("BM_FullRecalculation", 1000);
        const double large = seconds("BM_FullRecalculation", 10000);
        if (small > 0 && large > 0)
            std::printf("  goal for the full recalculation: 10,000 trades under 1000 ms (%s), ratio at most 12 (%s)\n",
                        large < 1.0 ? "met" : "NOT met", large / small <= 12 ? "met" : "NOT met");
    }

private:
    // Mean seconds of "<name>/<trades>/...", 0 when it did not run.
    double seconds(const char *name, int trades) const
    {
        const std::string prefix = std::string(name) + "/" + std::to_string(trades) + "/";
        for (const auto &[runName, value] : m_seconds)
            if (runName.rfind(prefix, 0) == 0)
                return value;
        return 0;
    }

    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
