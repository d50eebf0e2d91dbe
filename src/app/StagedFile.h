#pragma once

#include <QFile>
#include <QString>

#include <functional>

// A file written under a temporary name in its folder and given its real name only when complete:
// the real name never shows a half-written file, and an existing file of that name is never replaced.
// Until publish() succeeds the destructor removes the temporary file.
class StagedFile
{
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // Creates the temporary file (hidden, of no listed extension, mode 0600) in `folder`, locked (flock)
    // while it is open. The folder is one of the program's own: made when missing, and kept, for its owner
    // only (PrivateFolder).
    bool open(const QString &folder);
    // Removes the temporary files of this class that an interrupted run left in `folder` (by their name
    // pattern), except those still locked by a writer in any process, and the journal, log and log index SQLite
    // left beside one that is gone. Returns how many it removed.
    static int removeLeftovers(const QString &folder);
    QFile &file() { return m_file; }
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }

    // Flushes and syncs the data, then links it under `name` in the folder. Fails, leaving nothing under
    // `name`, when a file of that name exists (alreadyExists() then tells) or the disk refuses.
    bool publish(const QString &name);
    bool alreadyExists() const { return m_exists; }
    // Publishes under the first free name of nameFor(0), nameFor(1), ... nameFor(attempts - 1); fails at
    // once on any refusal other than a taken name.
    bool publishFirstFree(const std::function<QString(int attempt)> &nameFor, int attempts);
    // Flushes and syncs the data, then renames it over `name` in the folder, replacing a file of that
    // name in one step (the database put back from a backup). Nothing changes when it fails.
    bool replace(const QString &name);
    // Flushes and syncs the data written so far, so that the temporary file can be read back.
    bool sync();
    // Written out to the system, not waited onto the disk: a scratch copy that goes with the run.
    bool flush();
    // The temporary file, while it is not yet published.
    QString temporaryPath() const { return m_published.isEmpty() ? m_tempPath : QString(); }
    // Where another writer of the file (SQLite) writes its bytes: the temporary file, or the device tests set.
    QString writePath() const { return m_device.isEmpty() ? temporaryPath() : m_device; }
    // The path published, once publish() succeeded.
    QString path() const { return m_published; }
    QString errorString() const { return m_error; }
    // Why a write through file() failed, called right after it: the cause in words and the folder (a full disk
    // says "the disk is full", from the one list of WriteRefusal), never the hidden temporary name.
    QString writeFailure() const;
    // The same words for the system's error `error` met by another writer of the file.
    QString failure(int error) const;
    // The same for a file of `folder` that the system refused with `error`.
    static QString failureIn(const QString &folder, int error);

    // Tests: the bytes go to this device (such as /dev/full) in place of the temporary file; empty for the file.
    static void setDeviceForTests(const QString &device);

    // Tests: runs on the writer's thread right before a file gets its name (publish or replace).
    static void setPublishHook(std::function<void()> hook);

private:
    void discard();
    static void removeCompanions(const QString &path);
    bool finishAs(const QString &name, bool replacing);

    QString m_folder;
    QString m_tempPath;
    QString m_device;
    QFile m_file;
    QString m_published;
    QString m_error;
    bool m_exists = false;
};
