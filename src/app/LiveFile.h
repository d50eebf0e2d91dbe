#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
class StagedFile;

// The one place that reads the database file or its logs beside SQLite: the key's salt, the plain-file check, the
// start's copies of a file with a log beside it, the restore's byte copy of the file it replaces. Nothing else opens a
// descriptor of them (`make check` holds every other file of the program to its closed list of what it opens).
//
// Every read goes through a descriptor SQLite itself opened: the connection's own, or that of a connection opened for
// the read alone, which never reads through its pager (no lock, no log). SQLite's Unix layer keeps one record of the
// locks on a file for the whole process and, while any connection of the process holds one, keeps the descriptor of a
// connection that closes open until the last lock goes. A descriptor of the program's own, opened and closed beside
// SQLite, would drop every POSIX lock the process holds on the file (a close() drops them all): another program
// would take itself for the file's only user, fold the log in and remove it while this process goes on writing it.
namespace LiveFile
{

// The first `length` bytes of the main file `db` has open, read through its own descriptor; fewer when the file is
// shorter (none for an empty or new file).
QByteArray head(sqlite3 *db, int length);

// The same for the file at `path` (the database file or one of its logs). Empty, with `error` set where given, when it
// is missing, not a regular file, or does not read.
QByteArray head(const QString &path, int length, QString *error = nullptr);

// Writes the whole main file `db` has open into `staged` (open), byte for byte: the file as it is, also where SQLite
// could not read a page of it. Empty on success, otherwise why not: "<what> cannot be read: …" or "<writtenAs> cannot
// be written: …". The caller holds what keeps the file still meanwhile (a write lock, or no connection at all).
QString copyInto(sqlite3 *db, StagedFile &staged, const QString &what, const QString &writtenAs);

// The same for the file at `path` (the database file or one of its logs).
QString copyInto(const QString &path, StagedFile &staged, const QString &what, const QString &writtenAs);

} // namespace LiveFile
