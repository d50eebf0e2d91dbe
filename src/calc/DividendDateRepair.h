#pragma once

#include <QStringList>

class Db;

// Some downloads store dividend dates as eight digits (YYYYMMDD). The repair rewrites them, in every row of
// common_DividendHistory of every symbol, as SQL dates (YYYY-MM-DD) so that they sort and compare as text
// with the others. Only values of exactly eight digits are touched: empty texts, NULLs, SQL dates and
// date-times and any other eight-character text stay as they are.
namespace DividendDateRepair
{

// Rewrites the five date columns (ex-dividend, declaration, record, payment, refresh date), one statement
// each, in one transaction, or as a savepoint of the caller's (the calculation run repairs before it reads). Returns
// the number of values rewritten. Throws DbError (nothing is changed).
int run(const Db &db);
// The same for the rows of these symbols alone (through the history's symbol index): what a refresh of a few
// symbols reads, at a cost of their rows, not of the whole history.
int run(const Db &db, const QStringList &symbols);

} // namespace DividendDateRepair
