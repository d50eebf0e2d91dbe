/*
 * Turns an errno into a cause and a remedy, which the sentence methods then join. Causes with a
 * remedy of their own are tested first; any other error takes the system's own text and the advice
 * on folder rights.
 */
#include "app/WriteRefusal.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>

namespace
{

bool mountedReadOnly(const QString &folder)
{
    struct statvfs fs;
    // An empty folder or a failed statvfs() counts as not read-only, and fs is read only once the
    // call has filled it.
    return !folder.isEmpty() && ::statvfs(QFile::encodeName(folder).constData(), &fs) == 0 &&
           (fs.f_flag & ST_RDONLY) != 0;
}

} // namespace

WriteRefusal WriteRefusal::of(int error, const QString &folder)
{
    if (error == 0)
        return {};
    // Tested before the other codes, so EACCES on a read-only mount advises mounting, not changing
    // rights.
    if (error == EROFS || mountedReadOnly(folder))
        return {QStringLiteral("the disk is mounted read-only"), QStringLiteral("mount it for writing")};
    if (error == ENOSPC)
        return {QStringLiteral("the disk is full"), QStringLiteral("make room on it")};
    if (error == EDQUOT)
        return {QStringLiteral("the disk is over the user's quota"), QStringLiteral("make room on it")};
    return {QString::fromLocal8Bit(std::strerror(error)), QStringLiteral("let your user write in that folder")};
}

QString WriteRefusal::toTryAgain() const
{
    return QStringLiteral("%1; %2 and try again").arg(cause, remedy);
}

QString WriteRefusal::remedyToStartAgain() const
{
    QString sentence = remedy;
    // An empty remedy has no first letter to index.
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toUpper();
    return sentence + QStringLiteral(" and start Mervolin again.");
}

QString WriteRefusal::toStartAgain() const
{
    return cause + QStringLiteral(". ") + remedyToStartAgain();
}
