#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class App;
class Db;

// Database backup files: byte copies of the database file in the documents folder, named
// "mervolin.db_YYYY-MM-DD_HH.MM.SS.fff.backup" after the local time of the backup.
namespace DatabaseBackup
{

// "mervolin.db_2024-01-05_13.45.10.123.backup": milliseconds always three digits.
QString fileName(const QDateTime &when);
// The copy of the data a restore replaced: "mervolin.db_2024-01-05_13.45.10.123-before-restore.backup", and
// "…-before-restore-damaged.backup" when a restore would refuse it. The backup list shows the words, and its
// Name cell still leads back to the file.
QString beforeRestoreName(const QDateTime &when, bool damaged);

struct Result {
    QString path;   // the backup written
    QString error;  // empty on success; nothing is left in the folder on failure
    QString damage; // a copy taken before a restore: why a restore would refuse it, when it would
    bool ok() const { return error.isEmpty(); }
};

// Copies the database file while `db` (the program's main connection to it) holds BEGIN IMMEDIATE, so no
// writer can change it meanwhile, into a temporary file of `folder`, synced, then, when the copy passes the
// restore's check with `key` (a whole database of the program), named after `when`. An existing backup is never
// replaced: the next free millisecond names the file. Fails when the data folder is not the one the start
// checked, the lock cannot be had (a writer holds it past the busy timeout), the file cannot be read, the copy
// is not a database the restore would take, or the folder cannot be written. `whileLocked`, for tests, runs
// once the lock is held and before the copy.
Result write(const Db &db, const QString &databaseFile, const QString &key, const QString &folder,
             const QDateTime &when = QDateTime::currentDateTime(), const std::function<void()> &whileLocked = {});
// The copy a restore takes of the data it is about to replace: like write(), but kept whatever the check finds
// (a damaged database is the very one a restore is for), under beforeRestoreName(). Only a copy that cannot be
// made or written fails. A closed `db` (the start found the file empty or not opening with the key) takes no lock:
// the file is copied as it is, and a journal beside it as the copy's name + "-journal".
Result writeBeforeRestore(const Db &db, const QString &databaseFile, const QString &key, const QString &folder,
                          const QDateTime &when = QDateTime::currentDateTime());

// The silent backup taken before an import or a restore: the program's database, now, into its
// documents folder, without any dialog. The caller reports a failure and does not go on.
Result m_silentBackup(const App &app);

} // namespace DatabaseBackup
