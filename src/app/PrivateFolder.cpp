#include "app/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder
{

namespace
{

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool exists(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0;
}

// The folder each accepted path led to at its check.
struct Identity {
    dev_t device;
    ino_t inode;
};
QMutex registryMutex;
QHash<QString, Identity> registry;

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// Follows `path` (absolute) one name at a time. Every link met on the way must be the user's own or root's:
// another user could repoint theirs at any time. Gives the folder's real path and its status, or the reason.
QString resolve(const QByteArray &path, struct stat *found)
{
    constexpr int kMaxLinks = 40;
    QByteArray done = "/";
    QList<QByteArray> rest = path.split('/');
    int links = 0;
    while (!rest.isEmpty()) {
        const QByteArray part = rest.takeFirst();
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            done = parentOf(done);
            continue;
        }
        const QByteArray next = done == "/" ? "/" + part : done + "/" + part;
        struct stat st;
        if (::lstat(next.constData(), &st) != 0)
            return QStringLiteral("%1: %2").arg(QFile::decodeName(next), systemError(errno));
        if (!S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        if (st.st_uid != ::geteuid() && st.st_uid != 0)
            return QStringLiteral("the link %1 on the way to it belongs to another user").arg(QFile::decodeName(next));
        if (++links > kMaxLinks)
            return systemError(ELOOP);
        char target[PATH_MAX];
        const ssize_t length = ::readlink(next.constData(), target, sizeof target);
        if (length < 0)
            return QStringLiteral("%1: %2").arg(QFile::decodeName(next), systemError(errno));
        const QByteArray to(target, length);
        if (to.startsWith('/'))
            done = "/";
        rest = to.split('/') + rest;
    }
    if (::stat(done.constData(), found) != 0)
        return systemError(errno);
    return QString();
}

QString cleanPath(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

QString ensure(const QString &folder)
{
    const QByteArray path = QFile::encodeName(cleanPath(folder));
    for (qsizetype i = 1; i < path.size(); ++i) {
        if (path.at(i) != '/')
            continue;
        const QByteArray parent = path.left(i);
        if (!exists(parent) && ::mkdir(parent.constData(), 0755) != 0 && errno != EEXIST)
            return QStringLiteral("%1: %2").arg(QFile::decodeName(parent), systemError(errno));
    }
    bool made = false;
    if (!exists(path)) {
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            return systemError(errno);
        made = true;
    }
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return systemError(errno);
    if (S_ISLNK(st.st_mode)) {
        // A link in the folder's place (another user may put one there where a parent is writable by others):
        // followed only to a folder of the user's own that no one else may write to, and left as it is.
        struct stat target;
        if (::stat(path.constData(), &target) != 0)
            return systemError(errno);
        if (!S_ISDIR(target.st_mode))
            return systemError(ENOTDIR);
        if (target.st_uid != ::geteuid())
            return QStringLiteral("it is a link to a folder of another user");
        if (target.st_mode & 022)
            return QStringLiteral("it is a link to a folder that others may write to");
    } else {
        if (!S_ISDIR(st.st_mode))
            return systemError(ENOTDIR);
        if (st.st_uid != ::geteuid())
            return QStringLiteral("it belongs to another user");
        // A new folder is 0700 whatever the umask took from it; an old one loses what others were allowed.
        if ((made && (st.st_mode & 07777) != 0700) || (st.st_mode & 077))
            if (::chmod(path.constData(), 0700) != 0)
                return systemError(errno);
    }
    // Every link on the way, not only the last: the folder found is what the program uses until it ends.
    struct stat found;
    const QString way = resolve(path, &found);
    if (!way.isEmpty())
        return way;
    QMutexLocker lock(&registryMutex);
    registry.insert(QFile::decodeName(path), Identity{found.st_dev, found.st_ino});
    return QString();
}

QString recheck(const QString &folder)
{
    const QString path = cleanPath(folder);
    std::optional<Identity> known;
    {
        QMutexLocker lock(&registryMutex);
        const auto it = registry.constFind(path);
        if (it != registry.constEnd())
            known = *it;
    }
    if (!known)
        return ensure(path);
    // One that is gone is not made again: a new, empty folder is not the one the program started with (a data
    // folder made again would get a new, empty database).
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT)
        return QStringLiteral("it is gone: it was moved or removed since the program started");
    struct stat found;
    const QString way = resolve(QFile::encodeName(path), &found);
    if (!way.isEmpty())
        return way;
    if (found.st_dev != known->device || found.st_ino != known->inode)
        return QStringLiteral("it is no longer the folder the program started with: it was moved or replaced");
    if (!S_ISDIR(found.st_mode) || found.st_uid != ::geteuid() || (found.st_mode & 022))
        return QStringLiteral("it is no longer a folder of the user's own that only they may write to");
    return QString();
}

QString unusable(const QString &folder)
{
    const QString why = recheck(folder);
    return why.isEmpty() ? QString() : QStringLiteral("The folder %1 cannot be used: %2.").arg(folder, why);
}

} // namespace PrivateFolder
