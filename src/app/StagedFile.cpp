/*
 * Writes a file under a temporary name and gives it its real name in a last step, by a link when
 * the name must be free and by a rename when it may be replaced. open() comes first, then the
 * writes, then publishing, which syncs the data before the name appears. Until that succeeds, the
 * object owns the temporary file and removes it in its destructor. What a killed process leaves
 * behind is cleared by removeLeftovers(), which uses the file lock to tell an abandoned file from
 * one still being written.
 */
#include "app/StagedFile.h"

#include "app/PrivateFolder.h"
#include "app/WriteRefusal.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString deviceForTests;

// Reads errno, so it has to be called before another system call can change it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A new name lives in the folder's own data, so syncing the file alone would not bring it to the
// disk. A failure is ignored: by then the file is already in place.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

StagedFile::~StagedFile()
{
    discard();
}

void StagedFile::discard()
{
    if (m_file.isOpen())
        m_file.close();
    // Once published, the name belongs to the finished file and nothing is removed. Before that,
    // the files SQLite may have put beside the temporary one go with it.
    if (m_published.isEmpty() && !m_tempPath.isEmpty()) {
        QFile::remove(m_tempPath);
        removeCompanions(m_tempPath);
    }
}

bool StagedFile::open(const QString &folder)
{
    m_folder = folder;
    // The program writes only into its own folders; one removed meanwhile comes back for its owner only.
    const QString changed = PrivateFolder::recheck(folder);
    if (!changed.isEmpty()) {
        m_error = QStringLiteral("Cannot write in %1: %2").arg(folder, changed);
        return false;
    }
    // mkstemp() replaces the six X in place, so the pattern then holds the real name.
    // removeLeftovers() finds files by this same shape; a change here needs the same change in its
    // two expressions.
    QByteArray pattern = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".mervolin-staged-XXXXXX")));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        m_error = QStringLiteral("Cannot write in %1: %2").arg(folder, systemError());
        return false;
    }
    m_tempPath = QFile::decodeName(pattern);
    // Held until the file is closed (or the process ends): a start that finds the file locked leaves it alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    int target = fd;
    // Copied for this object, so a later change of the test device leaves writePath() of an open
    // file as it was.
    m_device = deviceForTests;
    if (!deviceForTests.isEmpty()) {
        target = ::open(QFile::encodeName(deviceForTests).constData(), O_WRONLY | O_CLOEXEC);
        ::close(fd);
    }
    // Unbuffered: a write that fails says so at once, with the system's cause.
    if (target < 0 ||
        !m_file.open(target, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        // The words are made before close(), which could change errno. The temporary path stays
        // set, so the destructor still removes the file.
        m_error = failure(errno);
        if (target >= 0)
            ::close(target);
        return false;
    }
    return true;
}

int StagedFile::removeLeftovers(const QString &folder)
{
    static const QRegularExpression ownName(QStringLiteral("^\\.mervolin-staged-[A-Za-z0-9]{6}$"));
    static const QRegularExpression companionName(
        QStringLiteral("^(\\.mervolin-staged-[A-Za-z0-9]{6})-(journal|wal|shm)$"));
    int removed = 0;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Gathered now and handled after the main loop, so that a journal whose file is removed in
    // this very call finds it gone.
    QStringList companions;
    for (const QString &name : names) {
        if (companionName.match(name).hasMatch())
            companions << name;
        if (!ownName.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        // O_NOFOLLOW makes a symbolic link fail to open, and O_NONBLOCK keeps a named pipe of that
        // name from blocking the call.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The conditions below run from left to right, so the name is unlinked only once the lock
        // is held.
        struct stat st;
        // Only a regular file nobody holds: a job still writing it keeps its lock.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    // SQLite's journal, log or log index of a copy that is gone (a copy still written keeps its file).
    for (const QString &name : companions) {
        const QDir dir(folder);
        if (!QFileInfo::exists(dir.filePath(companionName.match(name).captured(1))) &&
            QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

void StagedFile::removeCompanions(const QString &path)
{
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

void StagedFile::setDeviceForTests(const QString &device)
{
    deviceForTests = device;
}

QString StagedFile::failure(int error) const
{
    return failureIn(m_folder, error);
}

QString StagedFile::failureIn(const QString &folder, int error)
{
    // An error of 0 means the system named no cause; EIO stands in so that the message still has
    // one.
    return QStringLiteral("the folder %1 cannot be written in: %2")
        .arg(folder, WriteRefusal::of(error ? error : EIO, folder).cause);
}

QString StagedFile::writeFailure() const
{
    return failure(errno);
}

bool StagedFile::write(const char *data, qint64 size)
{
    // A short write counts as a failure too, since part of the data would be lacking.
    if (m_file.write(data, size) != size) {
        m_error = failure(errno);
        return false;
    }
    return true;
}

bool StagedFile::flush()
{
    if (!m_file.isOpen() || !m_file.flush()) {
        m_error = m_file.isOpen() ? failure(errno) : QStringLiteral("The file is not open");
        return false;
    }
    return true;
}

bool StagedFile::sync()
{
    if (!m_file.isOpen()) {
        m_error = QStringLiteral("The file is not open");
        return false;
    }
    // flush() hands Qt's bytes to the system, and fsync() then waits until they are on the disk.
    if (!m_file.flush() || ::fsync(m_file.handle()) != 0) {
        m_error = failure(errno);
        return false;
    }
    return true;
}

bool StagedFile::publish(const QString &name)
{
    return finishAs(name, false);
}

bool StagedFile::replace(const QString &name)
{
    return finishAs(name, true);
}

namespace
{
std::function<void()> publishHook;
} // namespace

void StagedFile::setPublishHook(std::function<void()> hook)
{
    publishHook = std::move(hook);
}

bool StagedFile::finishAs(const QString &name, bool replacing)
{
    // Cleared on each attempt, because publishFirstFree() goes on to the next name only while this
    // flag says that the name was taken.
    m_exists = false;
    // The sync comes before the name, so that after a crash the real name does not stand for data
    // that never reached the disk.
    if (!sync())
        return false;
    if (publishHook)
        publishHook();
    const QByteArray from = QFile::encodeName(m_tempPath);
    const QString target = QDir(m_folder).filePath(name);
    const QByteArray to = QFile::encodeName(target);
    // link() refuses an existing name, where rename() replaces it in one step.
    if ((replacing ? ::rename(from.constData(), to.constData()) : ::link(from.constData(), to.constData())) != 0) {
        // A failed rename is not reported as a taken name, whatever its error.
        m_exists = !replacing && errno == EEXIST;
        m_error = QStringLiteral("Cannot %1 %2: %3")
                      .arg(replacing ? QStringLiteral("replace") : QStringLiteral("create"), name, systemError());
        return false;
    }
    // Closing gives up the lock, which has been held until the real name was in place. After a
    // link the file has two names and the temporary one still has to go; a rename has already used
    // it up.
    m_file.close();
    if (!replacing)
        QFile::remove(m_tempPath);
    // From here on discard() leaves the files alone and temporaryPath() is empty.
    m_published = target;
    syncFolder(m_folder);
    return true;
}

bool StagedFile::publishFirstFree(const std::function<QString(int attempt)> &nameFor, int attempts)
{
    // A taken name leaves the temporary file open and complete, so the same data is offered under
    // the next name. The sync and the test hook run again for each attempt.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (publish(nameFor(attempt)))
            return true;
        if (!m_exists)
            return false;
    }
    return false;
}
