#pragma once

#include "app/Db.h"

#include <QString>
#include <QTemporaryDir>

// A fresh database file in a temporary folder, opened with a test key.
class TempDb
{
public:
    explicit TempDb(const QString &key = QStringLiteral("test-key-0123456"));
    QString path() const { return m_dir.filePath(QStringLiteral("test.db")); }
    Db db;

private:
    QTemporaryDir m_dir;
};

// Whole files as bytes: an unreadable file reads empty; a file that cannot be written fails the test. A read never
// drops the locks SQLite holds on the file (the database of an open window).
namespace TestFiles
{
QByteArray read(const QString &path);
void write(const QString &path, const QByteArray &bytes);
} // namespace TestFiles

#include <ostream>

// Readable QString values in assertion messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
