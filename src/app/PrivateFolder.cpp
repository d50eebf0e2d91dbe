#include "app/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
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

} // namespace

QString ensure(const QString &folder)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath()));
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
        return QString();
    }
    if (!S_ISDIR(st.st_mode))
        return systemError(ENOTDIR);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    // A new folder is 0700 whatever the umask took from it; an old one loses what others were allowed.
    if ((made && (st.st_mode & 07777) != 0700) || (st.st_mode & 077))
        if (::chmod(path.constData(), 0700) != 0)
            return systemError(errno);
    return QString();
}

} // namespace PrivateFolder
