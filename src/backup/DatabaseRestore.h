#pragma once

#include <QDateTime>
#include <QString>

class Db;

// Putting a database backup file back in place of the database. Nothing is replaced until the backup has
// been checked and copied beside the database and the current data saved as one more backup; a refusal
// leaves the database file, the folders and the open connection as they were.
namespace DatabaseRestore
{

// Empty when the file opens with the key, passes PRAGMA integrity_check, holds the program's own tables, no
// object the program never makes (SchemaCheck::foreignObjects), tables with the columns the program reads
// (SchemaCheck::columns) and a client list that meets the start's rules (ClientListCheck, with exactly one
// client selected); otherwise why it does not.
QString check(const QString &path, const QString &key);
// The same checks of a database already open (check() opens the file with the key, then runs these).
QString checkOpen(const Db &db);

struct Result {
    QString error;        // empty on success
    QString silentBackup; // the backup of the data replaced, once taken
    bool ok() const { return error.isEmpty(); }
};

// Restores `backupName`, a regular file directly inside `documentsFolder` (links and other paths are
// refused), in place of `databaseFile`: checks it, copies it to a temporary file beside the database,
// takes the silent backup of the current data (under a write lock on `db`), closes `db` and renames the
// copy into place. On success `db` stays closed and the program is to end; on any failure `db` is open
// on the database as before.
Result restore(Db &db, const QString &key, const QString &databaseFile, const QString &documentsFolder,
               const QString &backupName, const QDateTime &now = QDateTime::currentDateTime());

} // namespace DatabaseRestore
