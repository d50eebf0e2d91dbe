#pragma once

#include <QString>

class Db;

// Whether the stored figures are what a full recalculation would store now, so that one asked for while they are
// can be left out. The figures follow from the data, from today's local date (days held, dividends up to today,
// the trailing twelve months) and from the client the database marks selected (a job's store refreshes that
// client's rows alone). A step that changes data either refreshes what it changed in the same transaction (a trade
// change, a job's store, Stocks Add, Use Dividend, a set import, the manual entry window: Calc::refreshSymbols) or
// counts a change here (another client made current, a client import). A restore puts another file in place. The
// stamp of now is that count, the selected client's key, today and the database file's identity; a full recalculation
// reads it before its first batch and stores it once its last has committed, so a change counted meanwhile leaves the
// figures not current. The caller gives the transaction of each write.
namespace FiguresStamp
{

// The count of changes, the selected client's key, today's local date and the database file's identity.
QString now(const Db &db);
// The figures a full recalculation stored under now(db) are still current; `stampNow`, when given, takes now(db).
bool current(const Db &db, QString *stampNow = nullptr);
// A full recalculation that read `stamp` (now(db)) before its first batch has stored every figure.
void stored(const Db &db, const QString &stamp);
// A step changed what the figures follow from without refreshing them: the next recalculation runs in full.
void changed(const Db &db);

} // namespace FiguresStamp
