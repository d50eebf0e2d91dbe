#pragma once

#include "marketdata/MetaStockReader.h"
#include "marketdata/ServiceReplies.h"

#include <QString>
#include <QStringList>

#include <functional>

class Db;
class JobList;
class JobRun;

// The jobs' runs on their worker threads.
namespace MarketDataRuns
{

void alphavantagePrices(JobRun &run, JobList &symbols);
void tiingoPrices(JobRun &run, JobList &symbols);
void marketStackPrices(JobRun &run, JobList &symbols);
void alphavantageDividends(JobRun &run, JobList &symbols, const QStringList &jobSymbols);
void marketStackDividends(JobRun &run, JobList &symbols, const QStringList &jobSymbols);
void metaStockImport(JobRun &run, JobList &files);
// The full recalculation alone (MarketDataJob::Recalculation).
void recalculation(JobRun &run);

// Writes the records of one MarketStack price reply, matched to its batch (ServiceReplies::matchPrices: one per
// symbol asked, named as asked), in the caller's transaction: the price of each record that
// passes the plausibility check, and its dividend above zero. Every row gets the run's refresh stamp. A
// refused price or dividend is told to `skipped` (symbol, reason). Gives the symbols whose price it stored.
QStringList writeMarketStackPrices(const Db &db, const QList<ServiceReplies::MarketStackRecord> &records,
                                   const QString &refreshStamp,
                                   const std::function<void(const QString &, const QString &)> &skipped = {});

// Upserts the stored lines of one MetaStock file, in the caller's transaction (an insert unless stored, then UPDATE).
// The callback sees each line before its statements; it may throw to give the file up. Gives the symbols.
QStringList writeMetaStockLines(const Db &db, const QList<MetaStockReader::Line> &lines,
                                const std::function<void(const MetaStockReader::Line &)> &beforeEach = {});

} // namespace MarketDataRuns
