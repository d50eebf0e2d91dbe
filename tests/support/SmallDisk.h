#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

// A disk of the test's own: a tmpfs of a given size mounted on a folder, which the test can fill to the last bytes
// or mount again read-only, as a user's full or read-only disk. Only root may mount one: the mount is made in a mount
// namespace of the test's thread alone, so that it is gone with the test's process whatever ends it, and nobody
// else sees it. Where the system does not let the test mount (not root, or a container without the right), mount()
// says why and the test skips what needs it.
class SmallDisk
{
public:
    SmallDisk() = default;
    ~SmallDisk()
    {
        if (!m_folder.isEmpty())
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // Mounts a disk of `bytes` on `folder` (made where missing), which only its owner may use. Empty on success,
    // otherwise why not.
    QString mount(const QString &folder, qint64 bytes)
    {
        if (::geteuid() != 0)
            return QStringLiteral("only root may mount a disk");
        if (const QString own = ownMounts(); !own.isEmpty())
            return own;
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
            return QStringLiteral("a tmpfs cannot be mounted: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        m_folder = folder;
        return QString();
    }

    // The disk mounted again, read-only.
    bool remountReadOnly()
    {
        m_readOnly =
            ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        return m_readOnly;
    }
    bool readOnly() const { return m_readOnly; }

    // Takes all the room of the disk but `free` bytes, with a file of its own at its top; true when it did.
    bool fill(qint64 free)
    {
        unfill();
        const qint64 available = bytesFree();
        if (available < free)
            return free == 0;
        const int fd = ::open(QFile::encodeName(fillerPath()).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const bool filled = available == free || ::posix_fallocate(fd, 0, off_t(available - free)) == 0;
        ::close(fd);
        return filled && bytesFree() <= free;
    }

    // The room fill() took, given back.
    void unfill() const { ::unlink(QFile::encodeName(fillerPath()).constData()); }

    qint64 bytesFree() const
    {
        struct statvfs fs;
        if (::statvfs(QFile::encodeName(m_folder).constData(), &fs) != 0)
            return 0;
        return qint64(fs.f_bavail) * qint64(fs.f_frsize);
    }

private:
    QString fillerPath() const { return m_folder + QStringLiteral("/filler"); }

    // This thread's own mount namespace, which takes no mount from elsewhere and gives none, made once.
    static QString ownMounts()
    {
        static const QString why = [] {
            if (::unshare(CLONE_NEWNS) != 0)
                return QStringLiteral("no mount namespace of the test's own: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return QStringLiteral("the mounts cannot be made the test's own: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return QString();
        }();
        return why;
    }

    QString m_folder;
    bool m_readOnly = false;
};
