#pragma once

#include "app/StagedFile.h"
#include "platform/StepGate.h"

#include <QDateTime>
#include <QString>

#include <memory>

class Db;
class StartCopy;

// Putting a database backup file back in place of the database. Nothing is replaced until the backup has
// been checked and copied beside the database and the current data saved as one more backup; a refusal
// leaves the database file, the folders and the open connection as they were.
namespace DatabaseRestore
{

// What a check is of, for its words: a backup file, or the program's own database (then "the database is
// damaged").
enum class Subject { Backup, Database };

// Empty when the file opens with the key, passes PRAGMA integrity_check, holds the program's own tables, no
// object the program never makes (SchemaCheck::foreignObjects), tables with the columns the program reads
// (SchemaCheck::columns) and a client list that meets the start's rules (ClientListCheck, with exactly one
// client selected); otherwise why it does not.
QString check(const QString &path, const QString &key, Subject subject = Subject::Backup);
// The same checks of a database already open (check() opens the file with the key, then runs these).
QString checkOpen(const Db &db, Subject subject = Subject::Backup);

struct Result {
    QString error;        // empty on success
    QString silentBackup; // the backup of the data replaced, once taken
    QString damage;       // why a restore would refuse the data replaced, when it would (its backup says so)
    bool ok() const { return error.isEmpty(); }
};

// A restore in three steps, so that the user is told it will go ahead only once nothing can refuse it any more:
// prepare() checks the chosen backup and copies it beside the database, saveCurrent() keeps the data it will
// replace as one more backup, putInPlace() closes the connection and renames the copy over the database.
class Ready
{
public:
    // Why the restore cannot go on; empty while it can.
    const QString &error() const { return m_out.error; }
    bool ok() const { return m_out.ok(); }
    const Result &result() const { return m_out; }

    // The copy of the current data, as it is, under a write lock on `db` (DatabaseBackup::writeBeforeRestore), or
    // the file's bytes where `db` is closed (a file that gave no connection), or the copies the start took of the
    // file and its logs before reading it (`asFound`, where taken): kept also when the database is damaged. False,
    // and nothing replaced, when it cannot be written.
    bool saveCurrent(const Db &db, const QDateTime &now = QDateTime::currentDateTime(), StartCopy *asFound = nullptr);
    // On success `db` stays closed and the program is to end; on failure `db` is open on the database as before,
    // by the path it was opened by (closed where it was closed). The logs beside the database are removed first.
    bool putInPlace(Db &db);

private:
    friend Ready prepare(const QString &, const QString &, const QString &, const QString &);
    QString m_key;
    QString m_databaseFile;
    QString m_documentsFolder;
    std::shared_ptr<StagedFile> m_staged;
    std::shared_ptr<StepGate::Alone> m_alone; // the restore holds the gate while this lives
    Result m_out;
};

// Restores `backupName`, a regular file directly inside `documentsFolder` (links and other paths are
// refused), in place of `databaseFile`: copies it to a temporary file beside the database, with the rows of a log
// kept beside it (its "-wal" or "-journal", as the start keeps them with a file it refused) read into that copy, and
// checks the copy.
Ready prepare(const QString &key, const QString &databaseFile, const QString &documentsFolder,
              const QString &backupName);

// The three steps at once.
Result restore(Db &db, const QString &key, const QString &databaseFile, const QString &documentsFolder,
               const QString &backupName, const QDateTime &now = QDateTime::currentDateTime());

} // namespace DatabaseRestore
