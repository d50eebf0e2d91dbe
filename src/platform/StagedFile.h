#pragma once

#include <QFile>
#include <QString>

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

    // Creates the temporary file (hidden, of no listed extension) in `folder`.
    bool open(const QString &folder);
    QFile &file() { return m_file; }
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }

    // Flushes and syncs the data, then links it under `name` in the folder. Fails, leaving nothing under
    // `name`, when a file of that name exists (alreadyExists() then tells) or the disk refuses.
    bool publish(const QString &name);
    bool alreadyExists() const { return m_exists; }
    // The path published, once publish() succeeded.
    QString path() const { return m_published; }
    QString errorString() const { return m_error; }

private:
    void discard();

    QString m_folder;
    QString m_tempPath;
    QFile m_file;
    QString m_published;
    QString m_error;
    bool m_exists = false;
};
