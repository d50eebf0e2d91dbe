#include "app/LiveFile.h"

#include "app/Db.h"
#include "app/StagedFile.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace LiveFile
{

namespace
{

constexpr qint64 kChunk = 1 << 20;

sqlite3_file *fileOf(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return nullptr;
    return file;
}

// A connection of SQLite's to the file at `path`, opened for reading its bytes alone: it reads nothing through its
// pager, so it takes no lock and looks for no log; its close is SQLite's, which keeps the descriptor while the process
// holds a lock on the file.
class Reader
{
public:
    explicit Reader(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        struct stat st;
        // Never a FIFO or a device, whose open would wait or read without end.
        if (::stat(name.constData(), &st) != 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            m_error = QStringLiteral("it is not a regular file");
            return;
        }
        if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
                SQLITE_OK ||
            !fileOf(m_db))
            m_error = m_db ? DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), sqlite3_errcode(m_db) & 0xff).plainWords()
                           : QStringLiteral("the computer has no memory left for it");
    }
    ~Reader() { sqlite3_close(m_db); }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    sqlite3 *handle() const { return m_error.isEmpty() ? m_db : nullptr; }
    const QString &error() const { return m_error; }

private:
    sqlite3 *m_db = nullptr;
    QString m_error;
};

QString ioError(int rc)
{
    return DbError(QString::fromUtf8(sqlite3_errstr(rc)), rc & 0xff).plainWords();
}

} // namespace

QByteArray head(sqlite3 *db, int length)
{
    sqlite3_file *file = fileOf(db);
    sqlite3_int64 size = 0;
    if (!file || length <= 0 || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return QByteArray();
    QByteArray bytes(int(std::min<sqlite3_int64>(length, size)), Qt::Uninitialized);
    if (bytes.isEmpty() || file->pMethods->xRead(file, bytes.data(), int(bytes.size()), 0) != SQLITE_OK)
        return QByteArray();
    return bytes;
}

QByteArray head(const QString &path, int length, QString *error)
{
    const Reader reader(path);
    if (!reader.handle()) {
        if (error)
            *error = reader.error();
        return QByteArray();
    }
    return head(reader.handle(), length);
}

QString copyInto(sqlite3 *db, StagedFile &staged, const QString &what, const QString &writtenAs)
{
    sqlite3_file *file = fileOf(db);
    if (!file)
        return QStringLiteral("%1 cannot be read: it is not open").arg(what);
    sqlite3_int64 size = 0;
    if (const int rc = file->pMethods->xFileSize(file, &size); rc != SQLITE_OK)
        return QStringLiteral("%1 cannot be read: %2").arg(what, ioError(rc));
    QByteArray chunk;
    for (sqlite3_int64 at = 0; at < size; at += chunk.size()) {
        chunk.resize(int(std::min<sqlite3_int64>(kChunk, size - at)));
        // A file cut short meanwhile reads as a short read: never a copy padded with zeros.
        if (const int rc = file->pMethods->xRead(file, chunk.data(), int(chunk.size()), at); rc != SQLITE_OK)
            return QStringLiteral("%1 cannot be read: %2").arg(what, ioError(rc));
        if (!staged.write(chunk))
            return QStringLiteral("%1 cannot be written: %2").arg(writtenAs, staged.errorString());
    }
    return QString();
}

QString copyInto(const QString &path, StagedFile &staged, const QString &what, const QString &writtenAs)
{
    const Reader reader(path);
    if (!reader.handle())
        return QStringLiteral("%1 cannot be read: %2").arg(what, reader.error());
    return copyInto(reader.handle(), staged, what, writtenAs);
}

} // namespace LiveFile
