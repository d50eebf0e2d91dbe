// The Details page's dividend side for one symbol, as each page load runs it: the date repair over the whole
// dividend history, the panel's reads, the symbol's history rows, and the open-positions report card.
#include "BenchData.h"

#include "app/App.h"
#include "app/Db.h"
#include "calc/DividendDateRepair.h"
#include "pages/details/DividendAnalysisData.h"
#include "pages/details/DividendHistoryData.h"
#include "pages/details/ReportCardData.h"

#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace
{

// Times a symbol's dividend reads and the date repair against a generated database in a temporary
// directory. Databases are cached by history size and outlive each benchmark, so the repair
// benchmark and the page load at 40 dividends per stock work on the same one, and what either
// writes stays for the next.
struct Fixture {
    explicit Fixture(int dividendsPerStock)
    {
        db.open(dir.filePath(QStringLiteral("bench.db")), QStringLiteral("bench-key-012345"), Db::Create::IfMissing);
        BenchData::Scale scale;
        scale.dividendsPerStock = dividendsPerStock;
        clientKey = BenchData::generate(db, scale).mainClientKey;
        // The alphabetically first symbol among the stored dividends, so the page load is timed on
        // a symbol that has history rows.
        symbol = db.scalarText(QStringLiteral("SELECT min(divi_symbol) FROM common_DividendHistory"));
    }

    // Declared before the database: members are destroyed in reverse order, so the database goes
    // before its directory is removed.
    QTemporaryDir dir;
    Db db;
    QString clientKey;
    QString symbol;
};

// One database per history size, built once.
Fixture &fixture(int dividendsPerStock)
{
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    // A size not seen before gets a null entry here, and the reference lets the new fixture be
    // stored straight into the map.
    std::unique_ptr<Fixture> &f = fixtures[dividendsPerStock];
    if (!f)
        f = std::make_unique<Fixture>(dividendsPerStock);
    return *f;
}

// Argument: dividends stored per followed stock (500 stocks).
void BM_DetailsDividends_PageLoad(benchmark::State &state)
{
    App app;
    // Fetched ahead of the loop, so building the database on first use is not timed.
    Fixture &f = fixture(int(state.range(0)));
    const DividendAnalysisData::Palette panelColours = DividendAnalysisData::Palette::standard();
    const ReportCardData::Palette cardColours = ReportCardData::Palette::standard();
    const QDate today = QDate::currentDate();
    qsizetype rows = 0;
    for (auto _ : state) {
        const DividendAnalysisData::Panel panel = DividendAnalysisData::load(
            f.db, f.symbol, QStringLiteral("30.0000"), QStringLiteral("33.0000"), today, panelColours);
        const QList<DividendHistoryData::Dividend> history = DividendHistoryData::load(f.db, f.symbol);
        const ReportCardData::Card card = ReportCardData::load(f.db, f.clientKey, f.symbol, cardColours);
        rows = history.size();
        benchmark::DoNotOptimize(panel);
        benchmark::DoNotOptimize(card);
    }
    state.counters["historyRows"] = double(f.db.scalarText(QStringLiteral("SELECT count(*) FROM "
                                                                          "common_DividendHistory"))
                                               .toInt());
    state.counters["symbolRows"] = double(rows);
}

// The repair alone when a download has just stored `range(0)` undashed ex-dividend dates.
void BM_DetailsDividends_RepairAfterDownload(benchmark::State &state)
{
    Fixture &f = fixture(40);
    const int undashed = int(state.range(0));
    for (auto _ : state) {
        // Strips the dashes again before each run, off the clock, so no iteration starts from
        // dates the previous one repaired.
        state.PauseTiming();
        // Turns 2024-05-17 into 20240517. The bound text is compared as a number because rowid is
        // an integer column.
        f.db.exec(QStringLiteral("UPDATE common_DividendHistory SET divi_exDividendDate = "
                                 "replace(divi_exDividendDate, '-', '') WHERE rowid <= ?"),
                  {QString::number(undashed)});
        state.ResumeTiming();
        benchmark::DoNotOptimize(DividendDateRepair::run(f.db));
    }
}

BENCHMARK(BM_DetailsDividends_PageLoad)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);
// At 500 stocks with 40 dividends each, 20000 reaches the whole history, while 0 undashes nothing
// and gives the repair's floor.
BENCHMARK(BM_DetailsDividends_RepairAfterDownload)->Arg(0)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchData::runBenchmarks(argc, argv);
}
