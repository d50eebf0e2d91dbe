#include "backup/DatabaseRestore.h"

#include "app/ClientListCheck.h"
#include "app/Db.h"
#include "app/PrivateFolder.h"
#include "app/SchemaCheck.h"
#include "app/StagedFile.h"
#include "backup/DatabaseBackup.h"
#include "platform/DirectoryListing.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

namespace DatabaseRestore
{

namespace
{

constexpr qint64 kChunk = 1 << 20;
constexpr qsizetype kProblemsNamed = 3;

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

} // namespace

QString check(const QString &path, const QString &key)
{
    // Opening creates a missing file, so a missing one is refused first.
    if (!QFileInfo(path).isFile())
        return QStringLiteral("The backup file cannot be found.");
    try {
        Db db;
        db.open(path, key, Db::Create::Never);
        return checkOpen(db);
    } catch (const DbError &e) {
        return QStringLiteral("The file is not a Mervolin backup that opens with this program's key: %1")
            .arg(e.message());
    }
}

QString checkOpen(const Db &db)
{
    try {
        // The full check: an index out of step with its table passes the quick one, and then a query that reads
        // the index (the client keys) sees other values than one that reads the table.
        Stmt q = db.prepare(QStringLiteral("PRAGMA integrity_check"));
        QStringList problems;
        while (q.step())
            problems << q.text(0);
        if (problems != QStringList{QStringLiteral("ok")}) {
            // A damaged page can make SQLite list a hundred problems: the first few say enough.
            QString text = QStringLiteral("The backup file is damaged:");
            for (const QString &problem : problems.mid(0, kProblemsNamed))
                text += QStringLiteral("\n") + problem;
            if (problems.size() > kProblemsNamed)
                text += QStringLiteral("\n… and %1 more problems").arg(problems.size() - kProblemsNamed);
            return text;
        }
        for (const char *table : kOwnTables)
            if (!db.tableExists(QString::fromLatin1(table)))
                return QStringLiteral("The file is not a Mervolin backup: it has no table %1.")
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
                return QStringLiteral("The backup cannot be restored: %1").arg(problem);
        }
    } catch (const DbError &e) {
        return QStringLiteral("The file is not a Mervolin backup that opens with this program's key: %1")
            .arg(e.message());
    }
    return QString();
}

Result restore(Db &db, const QString &key, const QString &databaseFile, const QString &documentsFolder,
               const QString &backupName, const QDateTime &now)
{
    Result out;
    for (const QString &folder : {documentsFolder, QFileInfo(databaseFile).absolutePath()}) {
        out.error = PrivateFolder::unusable(folder);
        if (!out.ok())
            return out;
    }
    const QString backup = DirectoryListing::regularFilePath(documentsFolder, backupName);
    if (backup.isEmpty()) {
        out.error = QStringLiteral("%1 is not a backup file of the folder %2.").arg(backupName, documentsFolder);
        return out;
    }
    QFile source(backup);
    if (!source.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("The backup file cannot be read: %1").arg(source.errorString());
        return out;
    }
    // The copy that will become the database is the one checked.
    StagedFile staged;
    const QFileInfo target(databaseFile);
    if (!staged.open(target.absolutePath())) {
        out.error = staged.errorString();
        return out;
    }
    if (!copyInto(source, staged) || !staged.sync()) {
        out.error = QStringLiteral("The backup cannot be copied: %1").arg(staged.errorString());
        return out;
    }
    out.error = check(staged.temporaryPath(), key);
    if (!out.ok())
        return out;
    // The copy takes the program's journal mode before it is put in place: a backup made in WAL mode would
    // otherwise keep later changes in a log that the next backup's copy of the file leaves out.
    try {
        Db copy;
        copy.open(staged.temporaryPath(), key, Db::Create::Never);
        const QString mode = copy.scalarText(QStringLiteral("PRAGMA journal_mode = DELETE"));
        if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            throw DbError(QStringLiteral("its journal mode \"%1\" could not be set to DELETE").arg(mode));
    } catch (const DbError &e) {
        out.error = QStringLiteral("The backup cannot be restored: %1").arg(e.message());
        return out;
    }
    if (!staged.sync()) {
        out.error = QStringLiteral("The backup cannot be copied: %1").arg(staged.errorString());
        return out;
    }

    const DatabaseBackup::Result saved = DatabaseBackup::write(db, databaseFile, key, documentsFolder, now);
    if (!saved.ok()) {
        out.error =
            QStringLiteral("The current data could not be saved first, so nothing was restored: %1").arg(saved.error);
        return out;
    }
    out.silentBackup = saved.path;

    db.close();
    if (!staged.replace(target.fileName())) {
        out.error = QStringLiteral("The backup could not be put in place: %1").arg(staged.errorString());
        try {
            db.open(databaseFile, key, Db::Create::Never);
        } catch (const DbError &e) {
            out.error += QStringLiteral("\nThe database could not be opened again: %1").arg(e.message());
        }
    }
    return out;
}

} // namespace DatabaseRestore
