// The start's reading of the database file: whatever file the user put in its place (a plain SQLite file is
// taken over) or a restore left there. The start checks and completes it, then the window's opening reads the
// settings and the grids' column rows from it; a file the start refuses ends it with its reason, never a crash.
#include "FuzzTarget.h"

#include "app/App.h"
#include "app/ColumnSettings.h"
#include "app/Db.h"
#include "app/FatalError.h"
#include "app/UserParameters.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace
{

QString writeDatabase(const QByteArray &bytes)
{
    static QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("mervolin.db"));
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
    return path;
}

} // namespace

// The file is read as the plain file it is (the encryption that follows a takeover only rewrites what was
// read); each input pays for no key derivation.
MERVOLIN_FUZZ_TARGET(start_database)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    App app;
    app.p_db_file = writeDatabase(bytes);
    try {
        app.p_db.open(app.p_db_file);
        app.completeDatabase();
        app.buildDefaultGridColumns();
    } catch (const FatalError &) {
        return;
    } catch (const DbError &) {
        return;
    }
    // A completed database holds every setting and grid the opening reads. A page SQLite finds damaged only
    // now fails the opening as a database error, which the start reports as it ends.
    try {
        const UserParameters parameters(app.p_db);
        for (const auto &[name, value] : UserParameters::defaults())
            FUZZ_CHECK(parameters.text(name).has_value());
        for (const QString &table : ColumnSettings::tableNames())
            FUZZ_CHECK(!ColumnSettings(app.p_db, table).columns().isEmpty());
    } catch (const DbError &) {
        return;
    }
}
