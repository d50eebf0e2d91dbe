#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class Db;

// The dividend frequency word of a symbol that has none, from the number of its dividends whose
// ex-dividend date lies after the day 365 days back.
namespace DividendFrequency
{

// "Weekly", "Monthly", "Bi-Monthly", "Quarterly", "Semi-Annual", "Annual" or "" for a count of dividends.
QString word(int dividendCount);
// The local date 365 days before now, as SQL date text; a dividend counts when its date is greater.
QString cutoffDate(const QDateTime &now);
// Fills divi_Frequency of the listed symbols whose frequency is NULL or empty (a word already stored stays), in
// the caller's transaction; gives the symbols whose frequency it wrote. Throws DbError.
QStringList deriveInto(const Db &db, const QStringList &symbols, const QDateTime &now);

} // namespace DividendFrequency
