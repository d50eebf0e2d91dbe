// Recalculation at portfolio scale: 500 followed stocks with 10 dividends each (2,000 with 40 each at 100,000
// trades), and 1,000 to 100,000 open trades of the current client (plus closed trades and other clients). Prints
// the times of two sizes and their ratio: the cost should grow with the trades, not with trades x symbols.
// Beside them runs the floor: a plain program on the same library that reads each open trade, sums its
// dividends and writes all its figures with one update, in one transaction. The full recalculation (as the
// program runs it after every job) is compared with it. At 10,000 and 100,000 open trades: the full
// recalculation when nothing moved (unchanged rows are not written); a trade's add, update and delete as the
// Details page stores them, which recalculate only the trade's symbol (goal: under 50 ms); a refresh of 500
// symbols (Stocks Add of a list) and the store of every followed stock's price (a MetaStock import), each no
// longer than the full recalculation; and one store of a market data job (goal: under 0.5 s). On a book of 2,000
// followed stocks at 10,000 and 100,000 trades: the refresh of 1, 31, 32, 100, 500 and 2,000 symbols, each step
// no larger than the ratio of its symbols and none past the full recalculation.

#include "BenchData.h"

#include "app/Db.h"
#include "app/TextConv.h"
#include "calc/Calc.h"
#include "pages/details/TradeEntryData.h"

#include <benchmark/benchmark.h>

#include <sqlcipher/sqlite3.h>

#include <QDate>
#include <QTemporaryDir>

#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace
{

struct Book {
    QTemporaryDir dir;
    Db db;
    QString key;
};

// One database per size, built on first use and kept for every benchmark of that size. `manyStocks` gives a
// smaller book the 2,000 followed stocks of the largest.
Book &book(int openTrades, bool manyStocks = false)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<Book>> books;
    std::unique_ptr<Book> &b = books[{openTrades, manyStocks || openTrades >= 100000}];
    if (!b) {
        b = std::make_unique<Book>();
        b->db.open(b->dir.filePath(QStringLiteral("bench.db")), QStringLiteral("bench-key-0123456"),
                   Db::Create::IfMissing);
        BenchData::Scale scale;
        scale.openTrades = openTrades;
        scale.closedTrades = openTrades / 5;
        // A large adviser's book follows many stocks with years of history: 2,000 stocks, ten years of
        // quarterly dividends each.
        if (openTrades >= 100000 || manyStocks) {
            scale.followedStocks = 2000;
            scale.dividendsPerStock = 40;
        }
        b->key = BenchData::generate(b->db, scale).mainClientKey;
        // One warm-up run so that every size starts from computed figures.
        {
            Calc calc(b->db, b->key);
            calc.m_client_calc_referenceNumber_00_AllReferenceNumbers();
            calc.m_client_calc_symbol_00_allSymbols();
            calc.m_TAB_Stocks_Calculate_00_Main();
        }
        // Opened again as the program opens its file: the page cache follows the file's size. A first run
        // warms it, as the start's recalculation does before anything else reads.
        b->db.close();
        b->db.open(b->dir.filePath(QStringLiteral("bench.db")), QStringLiteral("bench-key-0123456"),
                   Db::Create::IfMissing);
        Calc(b->db, b->key).recalculateAll();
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

// Times run(book) on the book of state.range(0) open trades, with new prices before each run.
template <class Run> void afterNewPrices(benchmark::State &state, Run run)
{
    Book &b = book(int(state.range(0)));
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        movePrices(b.db, ++iteration);
        state.ResumeTiming();
        run(b);
    }
    state.counters["trades_per_s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

// The full recalculation as the program runs it after every job: prices copied, the stock-level steps, then
// the client's run.
void BM_FullRecalculation(benchmark::State &state)
{
    afterNewPrices(state, [](Book &b) { Calc(b.db, b.key).recalculateAll(); });
}

// Stocks Add of a list, or an import of many symbols: 500 symbols refreshed after new prices, beside the full
// recalculation of the same book above (goal: no longer).
// One store of a market data job as the program makes it: the transaction, the price, the stock-level figures of
// the symbol (the jobs' afterStore), the commit. The window waits for no more than this on the database.
void BM_JobStore(benchmark::State &state)
{
    Book &b = book(int(state.range(0)));
    // A followed stock the main client holds.
    const QString symbol = b.db.scalarText(
        QStringLiteral("SELECT tl_trade_symbol FROM %1 ORDER BY rowid LIMIT 1").arg(DbNames::tradeLog(b.key)));
    int iteration = 0;
    for (auto _ : state) {
        Transaction tx(b.db, true);
        b.db.exec(QStringLiteral("UPDATE all_MarketData SET priceClose = ? WHERE symbol = ?"),
                  {++iteration % 2 ? QStringLiteral("10.01") : QStringLiteral("10.02"), symbol});
        Calc(b.db, QString()).refreshSymbols({symbol});
        tx.commit();
    }
}

// A MetaStock file of every followed stock's price stored as the import stores it: one transaction with the
// stock-level figures of them all (goal: no longer than the full recalculation, and short enough that a write
// from the window never waits past its 5 s).
void BM_ImportStoreOfEveryStock(benchmark::State &state)
{
    afterNewPrices(state, [](Book &b) {
        QStringList symbols;
        {
            Stmt q = b.db.prepare(QStringLiteral("SELECT sd_symbol_symbol FROM common_StockData_plus_ClientData"));
            while (q.step())
                symbols << q.text(0);
        }
        Transaction tx(b.db, true);
        Calc(b.db, QString()).refreshSymbols(symbols);
        tx.commit();
    });
}

// A refresh of N symbols (a store of a job, Stocks Add of a list, an import) after new prices, on a book of 2,000
// followed stocks: its cost grows with N, from one symbol to all of them, and never passes the full recalculation
// of the same book (BM_FullRecalculation, and the refresh of all 2,000 here).
void BM_RefreshSymbols(benchmark::State &state)
{
    const int trades = int(state.range(0));
    const int count = int(state.range(1));
    static std::map<std::pair<int, int>, QStringList> lists;
    QStringList &symbols = lists[{trades, count}];
    if (symbols.isEmpty()) {
        Stmt q = book(trades, true)
                     .db.prepare(QStringLiteral(
                         "SELECT sd_symbol_symbol FROM common_StockData_plus_ClientData ORDER BY 1 LIMIT ?"));
        q.bind(1, QString::number(count));
        while (q.step())
            symbols << q.text(0);
    }
    Book &b = book(trades, true);
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        movePrices(b.db, ++iteration);
        state.ResumeTiming();
        Calc(b.db, b.key).refreshSymbols(symbols);
    }
    state.counters["symbols"] = double(symbols.size());
}

// The full recalculation of the 2,000-stock book of the refreshes above.
void BM_FullRecalculationOfManyStocks(benchmark::State &state)
{
    Book &b = book(int(state.range(0)), true);
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        movePrices(b.db, ++iteration);
        state.ResumeTiming();
        Calc(b.db, b.key).recalculateAll();
    }
}

// The same two drivers called one after the other: each writes the trades.
void BM_TwoDriverCalls(benchmark::State &state)
{
    afterNewPrices(state, [](Book &b) {
        Calc calc(b.db, b.key);
        calc.m_client_calc_referenceNumber_00_AllReferenceNumbers();
        calc.m_client_calc_symbol_00_allSymbols();
    });
}

// ---------------------------------------------------------------- the floor

// The plain program, on the C interface: one query for the dividends, one for the open trades with
// their symbol's figures, then per trade its dividend sum in memory and one update of its twelve
// figures, bound as the shortest number texts.
class Floor
{
public:
    Floor(sqlite3 *db, const QString &key) : m_db(db)
    {
        const QByteArray tl = ("\"" + key + "_tl\"").toUtf8();
        m_dividends = prepare("SELECT divi_symbol, divi_amount, divi_exDividendDate FROM common_DividendHistory");
        m_trades = prepare("SELECT t.rowid, t.tl_trade_symbol, t.tl_trade_buyToOpenDate, t.tl_trade_shares, "
                           "t.tl_trade_buyToOpenPrice, t.tl_trade_amountInvested_initialCost, "
                           "JULIANDAY(DATE('now', 'localtime')) - JULIANDAY(t.tl_trade_buyToOpenDate), "
                           "s.sd_symbol_lastPrice, s.sd_symbol_divi_curr_freq_Annual_inDollarsAndCents, "
                           "s.sd_symbol_divi_total_ttm_inDollarsAndCents FROM " +
                           tl +
                           " t LEFT JOIN common_StockData_plus_ClientData s ON s.sd_symbol_symbol = t.tl_trade_symbol "
                           "WHERE t.tl_trade_sellToCloseDate = ''");
        m_update =
            prepare("UPDATE " + tl +
                    " SET tl_trade_uPL_dividendsReceived = ?1, tl_trade_amountInvested_netCost = ?2, "
                    "tl_trade_daysHeld = ?3, tl_trade_uPL_cashValue = ?4, tl_trade_uPL_PreDividendsDollars = ?5, "
                    "tl_trade_uPL_PreDividendsPercent = ?6, tl_trade_uPL_PostDividendsDollars = ?7, "
                    "tl_trade_uPL_PostDividendsPercent = ?8, tl_trade_predicted_rev_curr_Annual = ?9, "
                    "tl_trade_predicted_rev_curr_Monthly = ?10, "
                    "tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents = ?11, "
                    "tl_trade_predicted_rev_ttm_Monthly_inDollarsAndCents = ?12 WHERE rowid = ?13");
    }
    ~Floor()
    {
        sqlite3_finalize(m_dividends);
        sqlite3_finalize(m_trades);
        sqlite3_finalize(m_update);
    }
    Floor(const Floor &) = delete;
    Floor &operator=(const Floor &) = delete;

    void run()
    {
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const std::string today = TextConv::todaySql().toStdString();
        std::unordered_map<std::string, std::vector<std::pair<std::string, double>>> dividends;
        while (sqlite3_step(m_dividends) == SQLITE_ROW)
            dividends[text(m_dividends, 0)].emplace_back(text(m_dividends, 2), sqlite3_column_double(m_dividends, 1));
        sqlite3_reset(m_dividends);
        while (sqlite3_step(m_trades) == SQLITE_ROW) {
            const std::string buy = text(m_trades, 2);
            double perShare = 0;
            for (const auto &[date, amount] : dividends[text(m_trades, 1)])
                if (date > buy && date < today)
                    perShare += amount;
            const double shares = sqlite3_column_double(m_trades, 3);
            const double buyPrice = sqlite3_column_double(m_trades, 4);
            const double initial = sqlite3_column_double(m_trades, 5);
            const double last = sqlite3_column_double(m_trades, 7);
            const double received = perShare * shares;
            const double cash = shares * last;
            const double figures[] = {received,
                                      initial - received,
                                      sqlite3_column_double(m_trades, 6),
                                      cash,
                                      cash - initial,
                                      (cash - buyPrice * shares) / (buyPrice * shares) * 100,
                                      cash - (initial - received),
                                      (cash + received - initial) / initial * 100,
                                      sqlite3_column_double(m_trades, 8) * shares,
                                      sqlite3_column_double(m_trades, 8) * shares / 12,
                                      sqlite3_column_double(m_trades, 9) * shares,
                                      sqlite3_column_double(m_trades, 9) * shares / 12};
            int i = 1;
            for (double f : figures) {
                char buf[32];
                const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
                sqlite3_bind_text(m_update, i++, buf, int(end - buf), SQLITE_TRANSIENT);
            }
            sqlite3_bind_int64(m_update, 13, sqlite3_column_int64(m_trades, 0));
            sqlite3_step(m_update);
            sqlite3_reset(m_update);
        }
        sqlite3_reset(m_trades);
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    sqlite3_stmt *prepare(const QByteArray &sql)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        return s;
    }
    static std::string text(sqlite3_stmt *s, int col)
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, col));
        return p ? std::string(p, size_t(sqlite3_column_bytes(s, col))) : std::string();
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_dividends = nullptr;
    sqlite3_stmt *m_trades = nullptr;
    sqlite3_stmt *m_update = nullptr;
};

void BM_OneWritePerTradeFloor(benchmark::State &state)
{
    afterNewPrices(state, [](Book &b) { Floor(b.db.handle(), b.key).run(); });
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
    afterNewPrices(state, [](Book &b) { Calc(b.db, b.key).m_client_calc_symbol_00_allSymbols(); });
}

// The recalculation at a start or a client switch when nothing moved since the last one: rows whose figures
// are already stored are not written again.
void BM_FullRecalculationUnchanged(benchmark::State &state)
{
    Book &b = book(int(state.range(0)));
    Calc(b.db, b.key).recalculateAll();
    for (auto _ : state)
        Calc(b.db, b.key).recalculateAll();
}

// A trade change on the Details page as its handler stores it (insert or update, the trade's steps, the
// position row and the recalculation of its symbol), on the book of state.range(0) open trades; the other
// changes that restore the book between runs are not timed.
enum class Change { Add, Update, Delete };

template <Change change> void BM_TradeChange(benchmark::State &state)
{
    Book &b = book(int(state.range(0)));
    const QString symbol = b.db.scalarText(QStringLiteral("SELECT tl_trade_symbol FROM %1 WHERE "
                                                          "tl_trade_sellToCloseDate = '' ORDER BY rowid LIMIT 1")
                                               .arg(DbNames::tradeLog(b.key)));
    Calc calc(b.db, b.key);
    TradeEntryData::Shown shown;
    shown.symbol = symbol;
    TradeEntryData::Form form{QStringLiteral("25"),
                              TextConv::sqlDate(QDate::currentDate().addDays(-200)),
                              QStringLiteral("41.5"),
                              QString(),
                              QString(),
                              QStringLiteral("bench")};
    qint64 seconds = 1900000000;
    const auto add = [&] { return TradeEntryData::add(b.db, calc, shown, form, ++seconds).referenceNumber; };
    for (auto _ : state) {
        if constexpr (change == Change::Add) {
            const QString ref = add();
            state.PauseTiming();
            TradeEntryData::remove(b.db, calc, ref);
            state.ResumeTiming();
        } else {
            state.PauseTiming();
            const QString ref = add();
            state.ResumeTiming();
            if constexpr (change == Change::Update) {
                form.shares = QStringLiteral("30");
                TradeEntryData::update(b.db, calc, ref, form, QString());
                state.PauseTiming();
                form.shares = QStringLiteral("25");
                TradeEntryData::remove(b.db, calc, ref);
                state.ResumeTiming();
            } else {
                TradeEntryData::remove(b.db, calc, ref);
            }
        }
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

BENCHMARK(BM_FullRecalculation)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullRecalculationOfManyStocks)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(BenchData::minTime(3.0));
BENCHMARK(BM_RefreshSymbols)
    ->ArgsProduct({{10000, 100000}, {1, 31, 32, 100, 500, 2000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(BenchData::minTime(3.0));
BENCHMARK(BM_JobStore)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportStoreOfEveryStock)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullRecalculationUnchanged)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TradeChange<Change::Add>)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TradeChange<Change::Update>)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TradeChange<Change::Delete>)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
// The floor and the drivers at 1,000 and 10,000 open trades, each timed for two seconds or one.
void floorSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(BenchData::minTime(2.0));
}
void driverSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(BenchData::minTime(1.0));
}
BENCHMARK(BM_OneWritePerTradeFloor)->Apply(floorSizes);
BENCHMARK(BM_TwoDriverCalls)->Apply(driverSizes);
BENCHMARK(BM_PerTradeDriver)->Apply(driverSizes);
BENCHMARK(BM_PerSymbolDriver)->Apply(driverSizes);
BENCHMARK(BM_StockLevelDriver)->Apply(driverSizes);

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
        for (const char *name : {"BM_FullRecalculation", "BM_OneWritePerTradeFloor", "BM_TwoDriverCalls",
                                 "BM_PerTradeDriver", "BM_PerSymbolDriver", "BM_StockLevelDriver"}) {
            const double small = seconds(name, 1000);
            const double large = seconds(name, 10000);
            if (small <= 0 || large <= 0)
                continue;
            std::printf("  %-24s 1,000: %9.1f ms   10,000: %9.1f ms   ratio %5.2f\n", name, small * 1e3, large * 1e3,
                        large / small);
        }
        const double small = seconds("BM_FullRecalculation", 1000);
        const double large = seconds("BM_FullRecalculation", 10000);
        const double floor = seconds("BM_OneWritePerTradeFloor", 10000);
        if (small > 0 && large > 0)
            std::printf("  goal for the full recalculation: 10,000 trades under 300 ms (%s), ratio at most 12 (%s)\n",
                        large < 0.3 ? "met" : "NOT met", large / small <= 12 ? "met" : "NOT met");
        if (large > 0 && floor > 0)
            std::printf("  10,000 trades against the floor: %.2f times (goal at most 2: %s)\n", large / floor,
                        large / floor <= 2.0 ? "met" : "NOT met");

        // A refresh grows with its symbols: from one count to the next no more than their ratio (a quarter more,
        // for the noise of one run), and never past the full recalculation of the same book.
        for (const int trades : {10000, 100000}) {
            const double full = secondsOf("BM_FullRecalculationOfManyStocks/" + std::to_string(trades) + "/");
            if (full <= 0)
                continue;
            std::printf("\nRefresh of N symbols, %d trades, 2,000 followed stocks (full recalculation %.1f ms):\n",
                        trades, full * 1e3);
            int before = 0;
            double beforeSeconds = 0;
            for (const int count : {1, 31, 32, 100, 500, 2000}) {
                const double t =
                    secondsOf("BM_RefreshSymbols/" + std::to_string(trades) + "/" + std::to_string(count) + "/");
                if (t <= 0)
                    continue;
                const bool step = before == 0 || t / beforeSeconds <= 1.25 * double(count) / double(before);
                std::printf("  %5d symbols: %9.2f ms   step from the count before %s   within the full recalculation "
                            "%s\n",
                            count, t * 1e3, step ? "met" : "NOT met", t <= full * 1.05 ? "met" : "NOT met");
                before = count;
                beforeSeconds = t;
            }
        }
    }

private:
    // Mean seconds of "<name>/<trades>/...", 0 when it did not run.
    double seconds(const char *name, int trades) const
    {
        return secondsOf(std::string(name) + "/" + std::to_string(trades) + "/");
    }
    double secondsOf(const std::string &prefix) const
    {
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
