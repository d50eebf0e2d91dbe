#include "backup/DatabaseRestore.h"

#include "app/ClientListCheck.h"
#include "app/DatabaseDamage.h"
#include "app/Db.h"
#include "app/SchemaCheck.h"
#include "app/StagedFile.h"
#include "backup/BackupFileList.h"
#include "backup/DatabaseBackup.h"
#include "platform/DirectoryListing.h"
#include "platform/StepGate.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace DatabaseRestore
{

namespace
{

constexpr qint64 kChunk = 1 << 20;

// Tables every database of the program has; a file without them is not one of its backups.
const char *const kOwnTables[] = {"user_Parameters", "user_Clients", "common_StockData_plus_ClientData",
                                  "all_MarketData", "common_DividendHistory"};

bool copyInto(QFile &source, StagedFile &staged)
{
    QByteArray chunk;
    while (!(chunk = source.read(kChunk)).isEmpty())
        if (!staged.write(chunk))
            return false;
    return source.error() == QFileDevice::NoError;
}

// The logs SQLite keeps beside a database file, which hold rows or pages of it.
const char *const kLogEndings[] = {"-wal", "-journal"};

// Gives the copy `staged` the rows of the logs lying beside `backup` (a backup kept with its log, as the start keeps
// a file it refused): each log copied beside it under its name, where SQLite reads it, then the log folded in (a
// write-ahead log) or played back (a rollback journal), so that the copy stands alone as every backup does. Empty on
// success, otherwise why not.
QString takeLogs(const QString &documentsFolder, const QString &backupName, const QString &key, StagedFile &staged)
{
    const QString copy = staged.temporaryPath();
    bool any = false;
    for (const char *ending : kLogEndings) {
        // Only a regular file of the folder, as for the backup itself.
        const QString log = DirectoryListing::regularFilePath(documentsFolder, backupName + QLatin1String(ending));
        if (log.isEmpty())
            continue;
        QFile source(log);
        if (!source.open(QIODevice::ReadOnly))
            return QStringLiteral("The log %1 beside the backup cannot be read: %2")
                .arg(QFileInfo(log).fileName(), source.errorString());
        StagedFile beside;
        if (!beside.open(QFileInfo(copy).absolutePath()) || !copyInto(source, beside) ||
            !beside.publish(QFileInfo(copy).fileName() + QLatin1String(ending)))
            return QStringLiteral("The backup's log cannot be copied: %1").arg(beside.errorString());
        any = true;
    }
    if (!any)
        return QString();
    try {
        Db db;
        db.open(copy, key, Db::Create::Never);
        db.scalarText(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QString mode = db.scalarText(QStringLiteral("PRAGMA journal_mode = DELETE"));
        if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            throw DbError(QStringLiteral("its journal mode \"%1\" could not be set to DELETE").arg(mode));
    } catch (const DbError &e) {
        // A backup that does not open with the key is told by the check, in its own words.
        if (const QString problem = check(copy, key); !problem.isEmpty())
            return problem;
        return QStringLiteral("The backup's log cannot be read into it: %1").arg(e.plainWords());
    }
    // Nothing of the logs stays beside the copy that becomes the database.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(copy + QLatin1String(suffix));
    return QString();
}

} // namespace

QString check(const QString &path, const QString &key, Subject subject)
{
    if (!QFileInfo(path).isFile())
        return subject == Subject::Backup ? QStringLiteral("The backup file cannot be found.")
                                          : QStringLiteral("The database file cannot be found.");
    // SQLite opens an empty file as a new database, whose check would only speak of its header.
    if (QFileInfo(path).size() == 0)
        return subject == Subject::Backup
                   ? QStringLiteral("The backup file is empty (0 bytes): there is no data in it.")
                   : QStringLiteral("The database file is empty (0 bytes): there is no data in it.");
    try {
        Db db;
        db.open(path, key, Db::Create::Never);
        return checkOpen(db, subject);
    } catch (const DbError &e) {
        if (subject == Subject::Database)
            return e.unreadableFile() && !e.firstPageUnreadable()
                       ? QStringLiteral("The database is damaged: %1.").arg(DatabaseDamage::cannotBeRead(e))
                       : QStringLiteral("The database is damaged: it does not open with its key (%1).")
                             .arg(e.plainWords());
        // A wrong key leaves the first page unreadable ("file is not a database"); a file whose first page reads
        // but whose table statements SQLite cannot read (a table of a later SQLite, STRICT or with generated
        // columns, or a damaged statement) is no fault of the key.
        if (e.message().startsWith(QLatin1String("malformed database schema")))
            return QStringLiteral("The backup cannot be restored: it opens with this program's key, but %1. This "
                                  "program never makes a table it cannot read.")
                .arg(e.plainWords());
        // Any other page that does not read was read past a first page that did, with the key: it is damage.
        if (e.unreadableFile() && !e.firstPageUnreadable())
            return QStringLiteral("The backup file is damaged: it opens with this program's key, but %1.")
                .arg(DatabaseDamage::cannotBeRead(e));
        return QStringLiteral("The file is not a Mervolin backup that opens with this program's key: %1")
            .arg(e.plainWords());
    }
}

QString checkOpen(const Db &db, Subject subject)
{
    const bool backup = subject == Subject::Backup;
    try {
        if (const QString problems = DatabaseDamage::integrityProblems(db); !problems.isEmpty())
            return (backup ? QStringLiteral("The backup file is damaged:\n")
                           : QStringLiteral("The database is damaged:\n")) +
                   problems;
        for (const char *table : kOwnTables)
            if (!db.tableExists(QString::fromLatin1(table)))
                return (backup ? QStringLiteral("The file is not a Mervolin backup: it has no table %1.")
                               : QStringLiteral("The database is damaged: it has no table %1."))
                    .arg(QString::fromLatin1(table));
        // The rules of the start: a backup the start would refuse is refused here, before it replaces anything.
        // Objects the program never makes are refused too: a trigger would go on changing data after the restore.
        // Each check reads what the one before it found sound.
        const std::function<QString()> checks[] = {
            [&] { return SchemaCheck::foreignObjects(db); },
            [&] { return SchemaCheck::columns(db); },
            [&] { return ClientListCheck::problem(db, ClientListCheck::Selection::ExactlyOne); },
        };
        for (const auto &step : checks) {
            const QString problem = step();
            if (!problem.isEmpty())
                return (backup ? QStringLiteral("The backup cannot be restored: %1")
                               : QStringLiteral("The database is damaged: %1"))
                    .arg(problem);
        }
    } catch (const DbError &e) {
        // The file has opened with the key: what fails now is in the file, whatever SQLite's words for it.
        if (e.unreadableFile())
            return (backup ? QStringLiteral("The backup file is damaged: %1.")
                           : QStringLiteral("The database is damaged: %1."))
                .arg(DatabaseDamage::cannotBeRead(e));
        return (backup ? QStringLiteral("The backup cannot be restored: a part of it cannot be read (%1).")
                       : QStringLiteral("The database is damaged: a part of it cannot be read (%1)."))
            .arg(e.plainWords());
    }
    return QString();
}

Ready prepare(const QString &key, const QString &databaseFile, const QString &documentsFolder,
              const QString &backupName)
{
    Ready ready;
    ready.m_key = key;
    ready.m_databaseFile = databaseFile;
    ready.m_documentsFolder = documentsFolder;
    QString &error = ready.m_out.error;
    StepGate::Step step;
    step.what = QStringLiteral("A restore");
    step.dataFolder = QFileInfo(databaseFile).absolutePath();
    step.folders = {documentsFolder};
    // Held until the restore is over or given up: nothing else starts from its check to its end.
    ready.m_alone = std::make_shared<StepGate::Alone>(step);
    if (const QString &refused = ready.m_alone->refusal(); !refused.isEmpty()) {
        error = refused + QStringLiteral("\nNothing was restored.");
        return ready;
    }
    // Chosen from the list and deleted meanwhile (an earlier answer's): said as gone, not as a file of another kind.
    if (!DirectoryListing::holds(documentsFolder, backupName)) {
        error = QStringLiteral("Nothing was restored: the chosen backup is no longer in the folder: %1")
                    .arg(BackupFileList::shownName(backupName));
        return ready;
    }
    const QString backup = DirectoryListing::regularFilePath(documentsFolder, backupName);
    if (backup.isEmpty()) {
        error = QStringLiteral("%1 is not a backup file of the folder %2.").arg(backupName, documentsFolder);
        return ready;
    }
    QFile source(backup);
    if (!source.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("The backup file cannot be read: %1").arg(source.errorString());
        return ready;
    }
    // The copy that will become the database is the one checked.
    ready.m_staged = std::make_shared<StagedFile>();
    StagedFile &staged = *ready.m_staged;
    if (!staged.open(QFileInfo(databaseFile).absolutePath())) {
        error = staged.errorString();
        return ready;
    }
    if (!copyInto(source, staged) || !staged.sync()) {
        error = QStringLiteral("The backup cannot be copied: %1").arg(staged.errorString());
        return ready;
    }
    error = takeLogs(documentsFolder, backupName, key, staged);
    if (error.isEmpty())
        error = check(staged.temporaryPath(), key);
    return ready;
}

bool Ready::saveCurrent(const Db &db, const QDateTime &now, StartCopy *asFound)
{
    if (!ok())
        return false;
    // The data replaced is kept as it is, damaged or not: a restore is the way out of a damaged database.
    const DatabaseBackup::Result saved =
        DatabaseBackup::writeBeforeRestore(db, m_databaseFile, m_key, m_documentsFolder, now, asFound);
    if (!saved.ok()) {
        m_out.error =
            QStringLiteral("The current data could not be saved first, so nothing was restored: %1").arg(saved.error);
        return false;
    }
    m_out.silentBackup = saved.path;
    m_out.damage = saved.damage;
    return true;
}

bool Ready::putInPlace(Db &db)
{
    if (!ok() || m_out.silentBackup.isEmpty())
        return false;
    // Opened again as it was (the program's connection through the data folder held since the start); one that the
    // file never gave stays closed.
    const QString openPath = db.isOpen() ? db.path() : QString();
    // The replaced file whole, should the rename fail: its log folded in as far as no other reader holds it.
    if (db.isOpen()) {
        try {
            db.scalarText(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        } catch (const DbError &) {
            // A log that stays is removed below all the same: the copy taken first holds every committed row.
        }
    }
    db.close();
    // A log, its index or a rollback journal left beside the replaced file belong to it (where the start found one,
    // it is kept with the file's copy): the next open would read them into the file put in its place.
    // Another connection still open on the replaced file keeps its own open.
    QString stale;
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const QString companion = m_databaseFile + QLatin1String(suffix);
        if (::unlink(QFile::encodeName(companion).constData()) != 0 && errno != ENOENT && stale.isEmpty())
            stale = QStringLiteral("%1 cannot be removed: %2")
                        .arg(QFileInfo(companion).fileName(), QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (stale.isEmpty() && m_staged->replace(QFileInfo(m_databaseFile).fileName()))
        return true;
    m_out.error = QStringLiteral("The backup could not be put in place: %1")
                      .arg(stale.isEmpty() ? m_staged->errorString() : stale);
    if (openPath.isEmpty())
        return false;
    try {
        db.open(openPath, m_key, Db::Create::Never);
    } catch (const DbError &e) {
        m_out.error += QStringLiteral("\nThe database could not be opened again: %1").arg(e.plainWords());
    }
    return false;
}

Result restore(Db &db, const QString &key, const QString &databaseFile, const QString &documentsFolder,
               const QString &backupName, const QDateTime &now)
{
    Ready ready = prepare(key, databaseFile, documentsFolder, backupName);
    if (ready.saveCurrent(db, now))
        ready.putInPlace(db);
    return ready.result();
}

} // namespace DatabaseRestore
