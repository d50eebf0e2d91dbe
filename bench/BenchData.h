#pragma once

#include <QString>
#include <QStringList>

class Db;

// Builds a database at the scale of a large adviser's book: followed stocks with market data and a
// dividend history, several clients, and one main client with many open and closed trades.
namespace BenchData
{

struct Scale {
    int followedStocks = 500;
    int dividendsPerStock = 10;
    int openTrades = 1000; // of the main client, spread over every followed stock
    int closedTrades = 200;
    int otherClients = 2; // each with a few trades of their own
    unsigned seed = 20240501;
};

struct Result {
    QString mainClientKey;
    QStringList clientKeys; // the main client first
};

// A smoke run: MERVOLIN_BENCH_SMOKE=1 in the environment, as `bench/run-bench.sh --smoke` (the tests' run of every
// benchmark) sets it. Every book generate() and followStocks() make is then small whatever the benchmark asks, so
// that each benchmark runs to its end in moments: it shows that the benchmark works, and its figures mean nothing.
bool smokeRun();

// `count` in an ordinary run, at most `smokeCount` in a smoke run: for what a benchmark makes without the generator
// (rows, lines, a wait).
int sized(int count, int smokeCount = 100);

// A benchmark's own minimum time (its MinTime), which overrides the smoke run's one iteration: `seconds` in an
// ordinary run, next to nothing in a smoke run.
double minTime(double seconds);

// Creates the tables on the open database and fills them in one transaction, the demo account listed and the main
// client selected (a small book in a smoke run).
Result generate(const Db &db, const Scale &scale);

// Adds `count` followed stocks (S0000, S0001, ...) with every column the Stocks grid shows, in one
// transaction; every third one is held and has its position totals. The tables must exist. Fewer in a smoke run.
void followStocks(const Db &db, int count);

// Gives every trade of the client the figures the calculations would store beside what generate() writes
// (notes, words, dividends, returns, days held), in one statement. The trade log must exist.
void fillTradeFigures(const Db &db, const QString &clientKey);

// A benchmark program's main: a core application object, then every benchmark the arguments select.
int runBenchmarks(int argc, char **argv);

} // namespace BenchData
