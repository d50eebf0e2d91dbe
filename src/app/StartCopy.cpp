#include "app/StartCopy.h"

#include "app/LiveFile.h"

#include <QFile>
#include <QFileInfo>

namespace
{

// The -shm file is only an index of the log, which SQLite builds again from the log.
const char *const kLogEndings[] = {"-wal", "-journal"};

// Copies `path` into `staged`, opened in `folder`; empty on success, otherwise why not.
QString copyInto(const QString &path, const QString &folder, StagedFile &staged)
{
    if (!staged.open(folder))
        return staged.errorString();
    if (const QString failure = LiveFile::copyInto(path, staged, path, QStringLiteral("Its copy")); !failure.isEmpty())
        return failure;
    return staged.sync() ? QString() : staged.errorString();
}

} // namespace

QString StartCopy::take(const QString &databaseFile, const QString &folder)
{
    drop();
    // A missing file is a first start: there is nothing of the user's to keep.
    if (!QFileInfo::exists(databaseFile))
        return QString();
    std::vector<QString> logs;
    for (const char *ending : kLogEndings)
        if (QFileInfo::exists(databaseFile + QLatin1String(ending)))
            logs.emplace_back(QLatin1String(ending));
    if (logs.empty())
        return QString();
    auto file = std::make_unique<StagedFile>();
    if (const QString failure = copyInto(databaseFile, folder, *file); !failure.isEmpty())
        return failure;
    for (const QString &ending : logs) {
        auto log = std::make_unique<StagedFile>();
        if (const QString failure = copyInto(databaseFile + ending, folder, *log); !failure.isEmpty()) {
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
    if (!m_file->publishFirstFree(nameAt, attempts)) {
        *error = m_file->errorString();
        return QString();
    }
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
    drop();
    return path;
}

void StartCopy::drop()
{
    m_file.reset();
    m_logs.clear();
}
