#include "backup/DatabaseBackup.h"

#include "app/App.h"
#include "app/Db.h"
#include "app/StagedFile.h"
#include "app/TextConv.h"

#include <QFile>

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

Result write(const Db &db, const QString &databaseFile, const QString &folder, const QDateTime &when,
             const std::function<void()> &whileLocked)
{
    Result out;
    try {
        Transaction lock(db, true);
        if (whileLocked)
            whileLocked();

        QFile source(databaseFile);
        if (!source.open(QIODevice::ReadOnly)) {
            out.error = QStringLiteral("The database file cannot be read: %1").arg(source.errorString());
            return out;
        }
        StagedFile staged;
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
        if (staged.publishFirstFree([&](int attempt) { return fileName(when.addMSecs(attempt)); }, kNameAttempts)) {
            out.path = staged.path();
            return out;
        }
        out.error = QStringLiteral("The backup cannot be written: %1").arg(staged.errorString());
    } catch (const DbError &e) {
        out.error = QStringLiteral("The database cannot be locked for the backup: %1").arg(e.message());
    }
    return out;
}

Result m_silentBackup(const App &app)
{
    return write(app.p_db, app.p_db_file, app.p_documentsFolder);
}

} // namespace DatabaseBackup
