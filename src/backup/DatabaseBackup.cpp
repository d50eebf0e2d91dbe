#include "backup/DatabaseBackup.h"

#include "app/App.h"
#include "app/Db.h"
#include "app/PrivateFolder.h"
#include "app/StagedFile.h"
#include "app/TextConv.h"
#include "backup/DatabaseRestore.h"

#include <QFile>
#include <QFileInfo>

namespace DatabaseBackup
{

namespace
{

constexpr qint64 kChunk = 1 << 20;
// How many later milliseconds are tried when a name is taken.
constexpr int kNameAttempts = 1000;

} // namespace

QString fileName(const QDateTime &when)
{
    return QStringLiteral("mervolin.db_%1.backup").arg(TextConv::fileStamp(when));
}

Result write(const Db &db, const QString &databaseFile, const QString &key, const QString &folder,
             const QDateTime &when, const std::function<void()> &whileLocked)
{
    Result out;
    const QString data = PrivateFolder::unusable(QFileInfo(databaseFile).absolutePath());
    if (!data.isEmpty()) {
        out.error = data;
        return out;
    }
    StagedFile staged;
    try {
        // A copy of the file holds every committed row only when none waits in a write-ahead log: a database
        // found in WAL mode has its log folded into the file first.
        const bool wal =
            db.scalarText(QStringLiteral("PRAGMA journal_mode")).compare(QLatin1String("wal"), Qt::CaseInsensitive) ==
            0;
        if (wal)
            db.scalarText(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        Transaction lock(db, true);
        if (whileLocked)
            whileLocked();
        // What another connection wrote between the fold and the lock would be missing from the copy.
        if (wal && QFileInfo(databaseFile + QStringLiteral("-wal")).size() > 0) {
            out.error = QStringLiteral("The database is in WAL mode and its log could not be folded into it; try "
                                       "again when no other program uses it.");
            return out;
        }

        QFile source(databaseFile);
        if (!source.open(QIODevice::ReadOnly)) {
            out.error = QStringLiteral("The database file cannot be read: %1").arg(source.errorString());
            return out;
        }
        if (!staged.open(folder)) {
            out.error = staged.errorString();
            return out;
        }
        QByteArray chunk;
        while (!(chunk = source.read(kChunk)).isEmpty()) {
            if (!staged.write(chunk)) {
                out.error = QStringLiteral("The backup cannot be written: %1").arg(staged.errorString());
                return out;
            }
        }
        if (source.error() != QFileDevice::NoError) {
            out.error = QStringLiteral("The database file cannot be read: %1").arg(source.errorString());
            return out;
        }
        if (!staged.sync()) {
            out.error = QStringLiteral("The backup cannot be written: %1").arg(staged.errorString());
            return out;
        }
    } catch (const DbError &e) {
        out.error = QStringLiteral("The database cannot be locked for the backup: %1").arg(e.message());
        return out;
    }
    // Only a copy that a restore would take is kept: never an empty file or one without the program's tables
    // (a database file put in the place of the program's). Checked after the lock, so writers wait for the copy
    // only.
    const QString problem = DatabaseRestore::check(staged.temporaryPath(), key);
    if (!problem.isEmpty()) {
        out.error = QStringLiteral("The copy of the database %1 is not a whole database of the program, so no "
                                   "backup was kept: %2")
                        .arg(databaseFile, problem);
        return out;
    }
    if (staged.publishFirstFree([&](int attempt) { return fileName(when.addMSecs(attempt)); }, kNameAttempts)) {
        out.path = staged.path();
        return out;
    }
    out.error = QStringLiteral("The backup cannot be written: %1").arg(staged.errorString());
    return out;
}

Result m_silentBackup(const App &app)
{
    return write(app.p_db, app.p_db_file, app.p_dbKey, app.p_documentsFolder);
}

} // namespace DatabaseBackup
