/*
 * Copies a database file and its SQLite logs as one set, so that they can be kept under a lasting
 * name or checked without touching the originals. take() holds the set as staged files in m_file
 * and m_logs; keep() publishes it and copyForCheck() duplicates it, so both need it still held.
 * The static functions work straight from the paths on disk and touch neither member. Functions
 * returning a QString for failure return an empty one on success, whereas keep() returns the path
 * and reports through `error`.
 */
#include "app/StartCopy.h"

#include "app/LiveFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace
{

// The -shm file is only an index of the log, which SQLite builds again from the log.
const char *const kLogEndings[] = {"-wal", "-journal"};

enum class Kept { OnDisk, ForTheCheck };

// Copies `path` into `staged`, opened in `folder`; empty on success, otherwise why not. A copy kept for the way back
// is on the disk before the start goes on; the check's scratch copy goes with the start and need not be.
QString copyInto(const QString &path, const QString &folder, StagedFile &staged, Kept kept = Kept::OnDisk)
{
    if (!staged.open(folder))
        return staged.errorString();
    if (const QString failure = LiveFile::copyInto(path, staged, path, QStringLiteral("Its copy")); !failure.isEmpty())
        return failure;
    if (kept == Kept::ForTheCheck)
        return staged.flush() ? QString() : staged.errorString();
    return staged.sync() ? QString() : staged.errorString();
}

} // namespace

bool StartCopy::logBeside(const QString &databaseFile)
{
    // Logs without their file give false here; keepLoneLogs() deals with those.
    if (!QFileInfo::exists(databaseFile))
        return false;
    for (const char *ending : kLogEndings)
        if (QFileInfo::exists(databaseFile + QLatin1String(ending)))
            return true;
    return false;
}

qint64 StartCopy::sizeWithLogs(const QString &databaseFile)
{
    // QFileInfo gives size 0 for a missing file, so no existence test is needed: a file of 4096
    // bytes with a -wal of 1000 and no -journal gives 5096.
    qint64 bytes = QFileInfo(databaseFile).size();
    for (const char *ending : kLogEndings)
        bytes += QFileInfo(databaseFile + QLatin1String(ending)).size();
    return bytes;
}

QString StartCopy::take(const QString &databaseFile, const QString &folder)
{
    // An earlier set goes first, so that a failure or an early return leaves taken() false instead
    // of showing old copies.
    drop();
    // A missing file is a first start: there is nothing of the user's to keep.
    if (!logBeside(databaseFile))
        return QString();
    // The endings are listed before the file is copied; a log that appears during the copying is
    // not part of the set.
    std::vector<QString> logs;
    for (const char *ending : kLogEndings)
        if (QFileInfo::exists(databaseFile + QLatin1String(ending)))
            logs.emplace_back(QLatin1String(ending));
    // Held locally until each log is copied too: a failure on the way destroys it, and m_file
    // never stands for a partial set.
    auto file = std::make_unique<StagedFile>();
    if (const QString failure = copyInto(databaseFile, folder, *file); !failure.isEmpty())
        return failure;
    for (const QString &ending : logs) {
        auto log = std::make_unique<StagedFile>();
        if (const QString failure = copyInto(databaseFile + ending, folder, *log); !failure.isEmpty()) {
            // Logs copied in earlier passes are already in the member and would otherwise stay
            // held without their file.
            m_logs.clear();
            return failure;
        }
        m_logs.emplace_back(ending, std::move(log));
    }
    m_file = std::move(file);
    return QString();
}

QString StartCopy::keep(const std::function<QString(int attempt)> &nameAt, int attempts, QString *error)
{
    if (!m_file) {
        *error = QStringLiteral("No copy of the database file was taken at the start.");
        return QString();
    }
    // A failure here does not drop the set, so the copies stay held, unlike after a log's failure
    // below.
    if (!m_file->publishFirstFree(nameAt, attempts)) {
        *error = m_file->errorString();
        return QString();
    }
    // Read only after publishing, which settles the name. The logs must follow it exactly: "a.db"
    // takes "a.db-wal", with no other name tried, since SQLite would not find the log under one.
    const QString path = m_file->path();
    for (auto &[ending, log] : m_logs) {
        if (!log->publish(QFileInfo(path).fileName() + ending)) {
            *error = log->errorString();
            // Nothing is left half kept: the logs already named go with the file.
            for (const auto &named : m_logs)
                if (!named.second->path().isEmpty())
                    QFile::remove(named.second->path());
            QFile::remove(path);
            drop();
            return QString();
        }
    }
    // The set is used up: taken() is false from here, and a second keep() reports that no copy was
    // taken.
    drop();
    return path;
}

namespace
{

// `file` and each log copied into `scratch`, the logs' copies linked beside it under the names SQLite looks for.
QString copyWithLogs(const QString &file, const std::vector<std::pair<QString, QString>> &logs, const QString &folder,
                     StagedFile &scratch)
{
    if (const QString failure = copyInto(file, folder, scratch, Kept::ForTheCheck); !failure.isEmpty())
        return failure;
    for (const auto &[ending, log] : logs) {
        // The name comes from the scratch file's temporary path, because that file is never
        // published here and the connection opens it under that name.
        StagedFile beside;
        if (const QString failure = copyInto(log, folder, beside, Kept::ForTheCheck); !failure.isEmpty())
            return failure;
        // A staged file's companions go with it.
        if (!beside.publish(QFileInfo(scratch.temporaryPath()).fileName() + ending))
            return beside.errorString();
    }
    return QString();
}

} // namespace

QString StartCopy::copyForCheck(const QString &folder, StagedFile &scratch) const
{
    if (!m_file)
        return QStringLiteral("No copy of the database file was taken at the start.");
    std::vector<std::pair<QString, QString>> logs;
    // The held copies still lie under their temporary names, as keep() drops the set once it has
    // published them.
    for (const auto &[ending, log] : m_logs)
        logs.emplace_back(ending, log->temporaryPath());
    return copyWithLogs(m_file->temporaryPath(), logs, folder, scratch);
}

QString StartCopy::copyForCheck(const QString &databaseFile, const QString &folder, StagedFile &scratch)
{
    std::vector<std::pair<QString, QString>> logs;
    for (const char *ending : kLogEndings)
        if (QFileInfo::exists(databaseFile + QLatin1String(ending)))
            logs.emplace_back(QLatin1String(ending), databaseFile + QLatin1String(ending));
    return copyWithLogs(databaseFile, logs, folder, scratch);
}

QString StartCopy::stamp(const QString &databaseFile)
{
    // The empty ending stands for the file itself, giving for example
    // ":4096:1700000000000;-wal:none;-journal:none;". A log that appears or vanishes therefore
    // changes the stamp as much as a new size or time does.
    QStringList endings = {QString()};
    for (const char *ending : kLogEndings)
        endings << QLatin1String(ending);
    QString out;
    for (const QString &ending : std::as_const(endings)) {
        const QFileInfo info(databaseFile + ending);
        out +=
            info.exists()
                ? QStringLiteral("%1:%2:%3;").arg(ending).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch())
                : QStringLiteral("%1:none;").arg(ending);
    }
    return out;
}

void StartCopy::drop()
{
    m_file.reset();
    m_logs.clear();
}

QString StartCopy::keepLoneLogs(const QString &databaseFile, const QString &folder,
                                const std::function<QString(int attempt)> &nameAt, int attempts)
{
    // With the file present the logs are its own and must stay beside it.
    if (QFileInfo::exists(databaseFile))
        return QString();
    for (const char *ending : kLogEndings) {
        const QString log = databaseFile + QLatin1String(ending);
        if (!QFileInfo::exists(log))
            continue;
        StagedFile kept;
        if (const QString failure = copyInto(log, folder, kept); !failure.isEmpty())
            return failure;
        // The ending is part of each name tried, so a name counts as free for that log alone: the
        // two logs may end up with different attempt numbers.
        if (!kept.publishFirstFree([&](int attempt) { return nameAt(attempt) + QLatin1String(ending); }, attempts))
            return kept.errorString();
        // The original goes only once its copy is published. If the removal fails, both remain,
        // and a later call copies the log again.
        if (!QFile::remove(log))
            return QStringLiteral("%1 cannot be removed.").arg(log);
    }
    return QString();
}
