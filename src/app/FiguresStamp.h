#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

class Db;

// Whether the stored figures are what a full recalculation would store now, so that one asked for while they are
// can be left out. The figures follow from the data, from today's local date (days held, dividends up to today,
// the trailing twelve months) and from the client the database marks selected (a job's store refreshes that
// client's rows alone). Every commit of the program that writes a table they follow from without refreshing them
// in the same transaction is counted by the database layer (Db::unrefreshedChanges, FiguresRefresh), whichever
// step, connection or thread made it. The stamp of now is that count, the selected client's key and today; a full
// recalculation reads it before its first batch and stores it once its last has committed, so a change counted
// meanwhile leaves the figures not current. The stamp lives with the process's connections to the file (a
// restore puts another file, of another identity, in place, which starts with none).
//
// Across runs the stamp is kept outside the file: at a clean close, once the program's last connection to the
// file has closed, a record beside it (kRecordName in the data folder) holds the file's identity, size and times
// with the stamp's client and date. The next start takes the record (it is removed at once, so a crash leaves
// none) and trusts the figures only when the file is exactly as recorded and no journal is left beside it:
// anything that wrote the file since, a copy put in its place or a run that ended without a clean close gives a
// full recalculation.
namespace FiguresStamp
{

// The count of changes, the selected client's key and today's local date.
QString now(const Db &db);
// The figures a full recalculation stored under now(db) are still current; `stampNow`, when given, takes now(db).
bool current(const Db &db, QString *stampNow = nullptr);
// A full recalculation that read `stamp` (now(db)) before its first batch has stored every figure.
void stored(const Db &db, const QString &stamp);
// Tests and benchmarks: the stamp as a night leaves it, stored `days` days before today.
void backdate(const Db &db, int days);

// The record's name in the data folder.
inline constexpr const char *kRecordName = "mervolin.figures";

// What the start found of the record, before its first connection.
struct Record {
    QString identity; // "<dev>:<ino>" of the file recorded; empty when the file is not as recorded
    QString client;
    QString date;
};

// The record's text as recordClose writes it ("<key>=<value>" lines), and its reading: exactly the keys written,
// each once, else nothing.
QByteArray recordText(const QMap<QString, QString> &facts);
std::optional<QMap<QString, QString>> parseRecord(const QByteArray &text);

// The program's last connection to `file` (of `identity` when it was opened) has closed; `stamp` is what current()
// gave before it closed (empty when not current). Records the file as it now is in `folder`, or, when the figures
// were not current, another connection of the process is still open, the file is another or a journal is left,
// removes the record. Never throws.
void recordClose(const QString &folder, const QString &file, const QString &identity, const QString &stamp);
// At the start, before any connection to `file`: the record of `folder`, when the file is exactly as it records and
// no journal is left beside it. The record is removed either way. Never throws.
Record takeRecord(const QString &folder, const QString &file);
// After the start's first connection: the figures are current as recorded when the connection's file is the one
// recorded; otherwise no stamp is kept (the next recalculation runs in full).
void trust(const Db &db, const Record &record);

} // namespace FiguresStamp
