#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class App;
class Db;
class StartCopy;

// Database backup files: whole copies of the database under its key, in the documents folder, named
// "mervolin.db_YYYY-MM-DD_HH.MM.SS.fff.backup" after the local time of the backup.
namespace DatabaseBackup
{

// "mervolin.db_2024-01-05_13.45.10.123.backup": milliseconds always three digits.
QString fileName(const QDateTime &when);
// The copy of the data a restore replaced: "mervolin.db_2024-01-05_13.45.10.123-before-restore.backup", and
// "…-before-restore-damaged.backup" when a restore would refuse it. The backup list shows the words, and its
// Name cell still leads back to the file.
QString beforeRestoreName(const QDateTime &when, bool damaged);
// Whether `name` is one beforeRestoreName() gives a damaged copy: data a restore replaced, kept as it was, which is
// no backup a user would put back.
bool isKeptDamaged(const QString &name);

struct Result {
    QString path;   // the backup written
    QString error;  // empty on success; nothing is left in the folder on failure
    QString damage; // a copy taken before a restore: why a restore would refuse it, when it would
    bool ok() const { return error.isEmpty(); }
};

// Copies the database that `db` (the program's main connection to it) reads, as of one moment, with SQLite's
// online backup under `key` into a temporary file of `folder`: one file in the rollback journal mode, that needs no
// log beside it. Writers on other connections go on meanwhile; what they commit after the moment is not in the copy.
// The copy, synced, is named after `when` when it passes the restore's check with `key` (a whole database of the
// program). An existing backup is never replaced: the next free millisecond names the file. Fails when the data
// folder is not the one the start checked, the database file is gone, the database cannot be read or copied, the
// copy is not a database the restore would take, or the folder cannot be written. `duringCopy`, for tests, runs
// once the moment is held and before the pages are copied.
Result write(const Db &db, const QString &databaseFile, const QString &key, const QString &folder,
             const QDateTime &when = QDateTime::currentDateTime(), const std::function<void()> &duringCopy = {});
// The copy a restore takes of the data it is about to replace, kept whatever the check finds (a damaged database
// is the very one a restore is for), under beforeRestoreName(): the database file byte for byte, its write-ahead
// log folded in first, while `db` holds BEGIN IMMEDIATE, so that a page SQLite cannot read is kept as it is. Only a
// copy that cannot be made or written fails (a log another connection keeps from being folded in too). A closed
// `db` (the start found the file empty or not opening with the key) takes no lock: the file is copied as it is.
// Where the start copied the file and its logs before reading it (`asFound` taken: a log lay beside it) and then
// refused it, those copies are what is kept, as damaged, each log beside the file's copy under its name.
Result writeBeforeRestore(const Db &db, const QString &databaseFile, const QString &key, const QString &folder,
                          const QDateTime &when = QDateTime::currentDateTime(), StartCopy *asFound = nullptr);

// The silent backup taken before an import or a restore: the program's database, now, into its
// documents folder, without any dialog. The caller reports a failure and does not go on.
Result m_silentBackup(const App &app);

} // namespace DatabaseBackup
