#pragma once

#include "marketdata/MetaStockReader.h"
#include "marketdata/ServiceReplies.h"

#include <QString>
#include <QStringList>

#include <functional>

class Db;
class JobList;
class JobRun;

// The six jobs' runs on their worker threads.
namespace MarketDataRuns
{

void alphavantagePrices(JobRun &run, JobList &symbols);
void tiingoPrices(JobRun &run, JobList &symbols);
void marketStackPrices(JobRun &run, JobList &symbols);
void alphavantageDividends(JobRun &run, JobList &symbols, const QStringList &jobSymbols);
void marketStackDividends(JobRun &run, JobList &symbols, const QStringList &jobSymbols);
void metaStockImport(JobRun &run, JobList &files);

// Stores the records of one MarketStack price reply in one transaction: the price of each record that
// passes the plausibility check, and its dividend above zero. Every row gets the run's refresh stamp. A
// refused price or dividend is told to `skipped` (symbol, reason); `afterStore` gets the symbols stored, inside
// the transaction. Gives the number of prices stored.
int storeMarketStackPrices(const Db &db, const QList<ServiceReplies::MarketStackRecord> &records,
                           const QString &refreshStamp,
                           const std::function<void(const QString &, const QString &)> &skipped = {},
                           const std::function<void(const QStringList &)> &afterStore = {});

// Upserts the stored lines of one MetaStock file in one transaction (INSERT OR IGNORE, then UPDATE). The
// callback sees each line before its statements; it may throw to give the file up. `afterStore` gets the
// symbols stored, inside the transaction.
void storeMetaStockLines(const Db &db, const QList<MetaStockReader::Line> &lines,
                         const std::function<void(const MetaStockReader::Line &)> &beforeEach = {},
                         const std::function<void(const QStringList &)> &afterStore = {});

} // namespace MarketDataRuns
