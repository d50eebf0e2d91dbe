#pragma once

#include "backup/FollowedStockSet.h"

#include <QDateTime>
#include <QString>

class Db;

// The followed stocks' user data in the database: read for an export, changed by an import.
namespace FollowedStockStore
{

// Every followed stock's record, in ascending order of its symbol.
QList<FollowedStockSet::Record> records(const Db &db);

struct Exported {
    QString path;  // the file written
    int count = 0; // the records in it
    QString error; // empty on success; no file is left on failure
    bool ok() const { return error.isEmpty(); }
};
// Writes every followed stock into a new file of `folder` (made when missing) named after `when`: through a
// temporary file renamed when complete, never replacing a file (a taken name moves on by a millisecond).
Exported exportTo(const Db &db, const QString &folder, const QDateTime &when = QDateTime::currentDateTime());

// The import choices. Notes: the texts the choices dialog gives; any other text leaves notes alone.
struct Choices {
    bool replaceResource = false;
    bool replaceAnalyst = false;
    bool replaceTargetPrice = false;
    QString notes = QStringLiteral("False");
};
inline const QString IgnoreNotes = QStringLiteral("Ignore notes");
inline const QString AppendNotes = QStringLiteral("Append to my notes");
inline const QString PrependNotes = QStringLiteral("Prepend to my notes");
inline const QString OverwriteNotes = QStringLiteral("Overwrite my notes");
// The line Append and Prepend put between the two notes, with a line feed on each side.
inline const QString Divider = QString(62, QLatin1Char('-'));

// Applies the records to the followed stocks of exactly the same symbol (letter case counts), in file
// order, in the caller's transaction; never adds or removes a stock. Returns the followed stocks changed, sorted.
QStringList write(const Db &db, const QList<FollowedStockSet::Record> &records, const Choices &choices);

} // namespace FollowedStockStore
