#pragma once

#include "app/Db.h"
#include "backup/FollowedStockSet.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// The followed stocks' user data in the database: read for an export, changed by an import, and written by
// every window that edits it.
namespace FollowedStockStore
{

// A followed stock's own fields, each written when given.
struct Fields {
    std::optional<QString> resource;
    std::optional<QString> analyst;
    std::optional<QString> targetPrice;
    std::optional<QString> note;
};

// The one writer of a followed stock's resource, analyst, target price and note, and of every row that copies
// them: the open trades (empty sell date) of every client take the resource, analyst and target price given, and
// with a target price the stock and those trades take the discount or premium it gives over the stock's last
// price, so no row shows a target beside a premium of another. Closed trades and the trades' copy of the note
// stay. Each write is whole or not at all: a savepoint inside the caller's transaction, or a transaction of its
// own. Throws DbError.
class FieldWriter
{
public:
    explicit FieldWriter(const Db &db);
    ~FieldWriter();
    FieldWriter(const FieldWriter &) = delete;
    FieldWriter &operator=(const FieldWriter &) = delete;
    // Returns whether the symbol is followed (its row was written); the trades are written either way.
    bool write(const QString &symbol, const Fields &fields);

private:
    const Db &m_db;
    QStringList m_tradeLogs;                       // every client's trade log that exists
    std::map<unsigned, std::vector<Stmt>> m_cache; // per set of fields given: the stock's update, then the trades'
    std::unique_ptr<Stmt> m_lastPrice;
};
bool writeFields(const Db &db, const QString &symbol, const Fields &fields);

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
// order, in the caller's transaction, through FieldWriter; never adds or removes a stock. Returns the followed
// stocks changed, sorted.
QStringList write(const Db &db, const QList<FollowedStockSet::Record> &records, const Choices &choices);

} // namespace FollowedStockStore
