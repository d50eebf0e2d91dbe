#include "backup/DatabaseBackup.h"

#include "app/App.h"
#include "app/DatabaseDamage.h"
#include "app/Db.h"
#include "app/LiveFile.h"
#include "app/StagedFile.h"
#include "app/StartCopy.h"
#include "app/TextConv.h"
#include "backup/DatabaseRestore.h"
#include "platform/StepGate.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <optional>

namespace DatabaseBackup
{

namespace
{

// How many later milliseconds are tried when a name is taken.
constexpr int kNameAttempts = 1000;

} // namespace

QString fileName(const QDateTime &when)
{
    return QStringLiteral("mervolin.db_%1.backup").arg(TextConv::fileStamp(when));
}

QString beforeRestoreName(const QDateTime &when, bool damaged)
{
    // After the fraction and without "." or "_": the list's Name cell keeps the words and leads back to the file.
    return QStringLiteral("mervolin.db_%1-before-restore%2.backup")
        .arg(TextConv::fileStamp(when), damaged ? QStringLiteral("-damaged") : QString());
}

bool isKeptDamaged(const QString &name)
{
    static const QRegularExpression kept(
        QStringLiteral(
            "^mervolin\\.db_\\d{4}-\\d{2}-\\d{2}_\\d{2}\\.\\d{2}\\.\\d{2}\\.\\d{3}-before-restore-damaged\\.backup$"),
        QRegularExpression::CaseInsensitiveOption);
    return kept.match(name).hasMatch();
}

namespace
{

// Copies the whole database file into `staged`, opened in `folder`: through the descriptor of `db` where it is open
// (LiveFile), so that no lock of the process on the file goes. Empty on success, otherwise why not.
QString copyWhole(const Db &db, const QString &path, const QString &folder, StagedFile &staged)
{
    if (!staged.open(folder))
        return staged.errorString();
    const QString what = QStringLiteral("The database file");
    const QString writtenAs = QStringLiteral("The backup");
    return db.isOpen() ? LiveFile::copyInto(db.handle(), staged, what, writtenAs)
                       : LiveFile::copyInto(path, staged, what, writtenAs);
}

// A copy's step: both folders still the ones the start checked, and no job but the recalculation writing meanwhile.
StepGate::Step copyStep(const QString &what, const QString &databaseFile, const QString &folder)
{
    StepGate::Step step;
    step.what = what;
    step.dataFolder = QFileInfo(databaseFile).absolutePath();
    step.folders = {folder};
    return step;
}

// Copies the database `db` reads into `staged` (a temporary file of `folder`) with SQLite's online backup, as of one
// moment: writers on other connections go on meanwhile. Empty on success, otherwise why not.
QString copyOnline(const QString &what, const Db &db, const QString &databaseFile, const QString &key,
                   const QString &folder, StagedFile &staged, const std::function<void()> &duringCopy)
{
    // Held to the end of the copy: nothing else starts meanwhile. The copy is of one moment, so the recalculation's
    // commits go on beside it.
    StepGate::Step step = copyStep(what, databaseFile, folder);
    step.readsOnly = true;
    const StepGate::Alone alone(step);
    if (!alone.refusal().isEmpty())
        return alone.refusal();
    if (!QFileInfo(databaseFile).isFile())
        return QStringLiteral("The database file %1 cannot be found.").arg(databaseFile);
    if (!staged.open(folder))
        return staged.errorString();
    Db copy;
    try {
        // The copy is written by SQLite under the same key; its own rollback journal stays in memory, so that
        // nothing but the staged file is left beside it.
        copy.open(staged.writePath(), key, Db::Create::Never);
        copy.scalarText(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        {
            // The moment the copy holds: every row committed before it, none after.
            Transaction moment(db, false);
            db.scalarNumber(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            if (duringCopy)
                duringCopy();
            sqlite3_backup *backup = sqlite3_backup_init(copy.handle(), "main", db.handle(), "main");
            if (!backup)
                throw DbError(QString::fromUtf8(sqlite3_errmsg(copy.handle())), sqlite3_errcode(copy.handle()) & 0xff);
            const int stepped = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            // The step's own code says what failed (a damaged page of the database is SQLITE_CORRUPT).
            if (stepped != SQLITE_DONE)
                throw DbError(QString::fromUtf8(sqlite3_errstr(stepped)), stepped & 0xff);
            if (finished != SQLITE_OK)
                throw DbError(QString::fromUtf8(sqlite3_errmsg(copy.handle())), finished & 0xff);
            moment.commit();
        }
        // One file that stands alone, in the rollback journal mode every reader of a backup takes: the pages of a
        // database in WAL mode carry that mode, which the copy's first read takes up and the pragma gives back.
        copy.scalarNumber(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        const QString mode = copy.scalarText(QStringLiteral("PRAGMA journal_mode = DELETE"));
        if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            throw DbError(QStringLiteral("its journal mode \"%1\" could not be set to DELETE").arg(mode));
    } catch (const DbError &e) {
        // A full disk in the words every writer of a file uses, naming the folder.
        if (copy.isOpen() && (sqlite3_errcode(copy.handle()) & 0xff) == SQLITE_FULL)
            return QStringLiteral("The backup cannot be written: %1").arg(staged.failure(ENOSPC));
        // The copy names no page and no table; the damage check says what of the database does not read, and also
        // whether the database itself is at fault where a page the cipher cannot read failed the copy with no code
        // of damage (SQLITE_ERROR).
        if (!e.locked())
            if (const QString damage = DatabaseDamage::found(db); !damage.isEmpty())
                return damage;
        if (e.unreadableFile())
            return DatabaseDamage::described(e);
        return QStringLiteral("The database cannot be copied for the backup: %1").arg(e.plainWords());
    }
    if (!staged.sync())
        return QStringLiteral("The backup cannot be written: %1").arg(staged.errorString());
    return QString();
}

// Copies the database file byte for byte into `staged` (a temporary file of `folder`) while `db` holds BEGIN
// IMMEDIATE: the file as it is, also where SQLite could not read a damaged page of it. Empty on success, otherwise
// why not.
QString copyLocked(const QString &what, const Db &db, const QString &databaseFile, const QString &folder,
                   StagedFile &staged, const std::function<void()> &whileLocked)
{
    // Held to the end of the copy: nothing else starts meanwhile.
    const StepGate::Alone alone(copyStep(what, databaseFile, folder));
    if (!alone.refusal().isEmpty())
        return alone.refusal();
    try {
        // A file that gave the start no connection (one that does not open with the key, or is empty) has no lock
        // to take and no log to fold in: no connection can write it, and the gate keeps every step out meanwhile.
        const bool open = db.isOpen();
        // A copy of the file holds every committed row only when none waits in the write-ahead log: the log is
        // folded into the file first.
        const bool wal =
            open &&
            db.scalarText(QStringLiteral("PRAGMA journal_mode")).compare(QLatin1String("wal"), Qt::CaseInsensitive) ==
                0;
        if (wal)
            db.scalarText(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        std::optional<Transaction> lock;
        if (open)
            lock.emplace(db, true);
        if (whileLocked)
            whileLocked();
        // What another connection wrote between the fold and the lock would be missing from the copy.
        if (wal && QFileInfo(databaseFile + QStringLiteral("-wal")).size() > 0)
            return QStringLiteral("The database is in WAL mode and its log could not be folded into it; try "
                                  "again when no other program uses it.");

        if (const QString failure = copyWhole(db, databaseFile, folder, staged); !failure.isEmpty())
            return failure;
        if (!staged.sync())
            return QStringLiteral("The backup cannot be written: %1").arg(staged.errorString());
    } catch (const DbError &e) {
        return QStringLiteral("The database cannot be locked for the backup: %1").arg(e.plainWords());
    }
    return QString();
}

Result failed(const QString &why)
{
    Result out;
    out.error = why;
    return out;
}

Result published(StagedFile &staged, const std::function<QString(const QDateTime &)> &nameAt, const QDateTime &when)
{
    Result out;
    // An existing backup is never replaced: the next free millisecond names the file.
    if (staged.publishFirstFree([&](int attempt) { return nameAt(when.addMSecs(attempt)); }, kNameAttempts))
        out.path = staged.path();
    else
        out.error = QStringLiteral("The backup cannot be written: %1").arg(staged.errorString());
    return out;
}

} // namespace

Result write(const Db &db, const QString &databaseFile, const QString &key, const QString &folder,
             const QDateTime &when, const std::function<void()> &duringCopy)
{
    // Only a restore copies a file that gave no connection, and so no lock.
    if (!db.isOpen())
        return failed(QStringLiteral("The database is not open, so no backup was kept."));
    StagedFile staged;
    if (const QString failure =
            copyOnline(QStringLiteral("A backup"), db, databaseFile, key, folder, staged, duringCopy);
        !failure.isEmpty())
        return failed(failure);
    // Only a copy that a restore would take is kept: never an empty file or one without the program's tables
    // (a database file put in the place of the program's). The copy holds the database's pages as of one moment:
    // what the check finds is in the database itself.
    const QString problem = DatabaseRestore::check(staged.temporaryPath(), key, DatabaseRestore::Subject::Database);
    if (!problem.isEmpty())
        return failed(QStringLiteral("%1\nSo no backup was kept. %2").arg(problem, DatabaseDamage::wayOut()));
    return published(
        staged, [](const QDateTime &at) { return fileName(at); }, when);
}

Result writeBeforeRestore(const Db &db, const QString &databaseFile, const QString &key, const QString &folder,
                          const QDateTime &when, StartCopy *asFound)
{
    if (asFound && asFound->taken()) {
        const StepGate::Alone alone(copyStep(QStringLiteral("A restore"), databaseFile, folder));
        if (!alone.refusal().isEmpty())
            return failed(alone.refusal());
        // The start refused this file: it is kept as damaged, with its logs, as they were before it was read.
        Result out;
        out.path = asFound->keep([&](int attempt) { return beforeRestoreName(when.addMSecs(attempt), true); },
                                 kNameAttempts, &out.error);
        if (!out.ok())
            return failed(QStringLiteral("The backup cannot be written: %1").arg(out.error));
        out.damage = QStringLiteral("The start refused it.");
        return out;
    }
    StagedFile staged;
    if (const QString failure = copyLocked(QStringLiteral("A restore"), db, databaseFile, folder, staged, {});
        !failure.isEmpty())
        return failed(failure);
    const QString damage = DatabaseRestore::check(staged.temporaryPath(), key, DatabaseRestore::Subject::Database);
    Result out = published(
        staged, [&](const QDateTime &at) { return beforeRestoreName(at, !damage.isEmpty()); }, when);
    out.damage = damage;
    return out;
}

Result m_silentBackup(const App &app)
{
    return write(app.p_db, app.p_db_file, app.p_dbKey, app.p_documentsFolder);
}

} // namespace DatabaseBackup
