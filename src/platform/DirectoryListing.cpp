/*
 * Lists the regular files directly in a folder and finds, tests or removes one by name. Listing
 * reads the folder's entries and stats each against the open directory. The actions on a single
 * name go through isPlainName first, so a name cannot lead out of the folder, and removal takes
 * its path from regularFilePath. Links are never followed.
 */
#include "platform/DirectoryListing.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QDateTime fromTimespec(qint64 seconds, qint64 nanoseconds)
{
    // Parts of a millisecond are cut off: 1 s and 999999999 ns give 1999 ms.
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + nanoseconds / 1000000);
}

QString extensionOf(const QString &name)
{
    // Only the last dot counts: "a.tar.gz" gives "gz", ".profile" gives "profile", and "name."
    // gives an empty text.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// Fills an entry for a regular file; false for anything else or when it cannot be read.
bool statRegular(int dirFd, const QByteArray &encodedName, DirectoryEntry &entry)
{
    struct statx sx;
    // The name is resolved relative to dirFd, so no path is built. A link is described as itself
    // and then fails the regular file test.
    if (::statx(dirFd, encodedName.constData(), AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_SIZE | STATX_BLOCKS | STATX_MTIME | STATX_CTIME | STATX_BTIME, &sx) != 0)
        return false;
    if (!S_ISREG(sx.stx_mode))
        return false;
    entry.size = qint64(sx.stx_size);
    // stx_blocks counts 512-byte units whatever the file system's own block size.
    entry.allocated = qint64(sx.stx_blocks) * 512;
    entry.modified = fromTimespec(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    entry.added = fromTimespec(sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec);
    // The mask tells which fields were really filled; without a birth time, created stays invalid.
    if (sx.stx_mask & STATX_BTIME)
        entry.created = fromTimespec(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
    return true;
}

} // namespace

namespace DirectoryListing
{

QList<DirectoryEntry> regularFiles(const QString &folder)
{
    QList<DirectoryEntry> out;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return out;
    // The descriptor belongs to dir: closedir closes it, so it must not be closed separately.
    const int fd = ::dirfd(dir);
    while (const dirent *d = ::readdir(dir)) {
        const QByteArray encoded(d->d_name);
        if (encoded == "." || encoded == "..")
            continue;
        DirectoryEntry entry;
        // An entry that vanished since readdir gave it fails here and is left out; the listing
        // goes on.
        if (!statRegular(fd, encoded, entry))
            continue;
        entry.name = QFile::decodeName(encoded);
        entry.extension = extensionOf(entry.name);
        out << entry;
    }
    ::closedir(dir);
    return out;
}

QList<DirectoryEntry> regularFiles(const QString &folder, const QString &extension)
{
    QList<DirectoryEntry> out;
    for (const DirectoryEntry &e : regularFiles(folder))
        if (e.extension.compare(extension, Qt::CaseInsensitive) == 0)
            out << e;
    return out;
}

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString regularFilePath(const QString &folder, const QString &name)
{
    if (!isPlainName(name))
        return QString();
    struct stat st;
    const QString path = QDir(folder).filePath(name);
    // lstat looks at the link itself, so a link to a regular file gives an empty text too.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    return path;
}

bool holds(const QString &folder, const QString &name)
{
    struct stat st;
    // The name is tested first, so a refused one never reaches the file system. A link whose
    // target is gone still counts as held.
    return isPlainName(name) && ::lstat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &st) == 0;
}

bool removeRegularFile(const QString &folder, const QString &name, QString *error)
{
    const QString path = regularFilePath(folder, name);
    // An empty path covers a refused name, a missing entry and anything but a regular file alike.
    // The error text is optional and stays untouched on success.
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 is not a file of the folder %2").arg(name, folder);
        return false;
    }
    if (::unlink(QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

} // namespace DirectoryListing
