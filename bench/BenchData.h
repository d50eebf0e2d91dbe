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

// Creates the tables on the open database and fills them in one transaction.
Result generate(const Db &db, const Scale &scale);

// Adds `count` followed stocks (S0000, S0001, ...) with every column the Stocks grid shows, in one
// transaction; every third one is held and has its position totals. The tables must exist.
void followStocks(const Db &db, int count);

// Gives every trade of the client the figures the calculations would store beside what generate() writes
// (notes, words, dividends, returns, days held), in one statement. The trade log must exist.
void fillTradeFigures(const Db &db, const QString &clientKey);

// A benchmark program's main: a core application object, then every benchmark the arguments select.
int runBenchmarks(int argc, char **argv);

} // namespace BenchData
