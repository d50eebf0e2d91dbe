#include "support/TestSupport.h"

#include "app/LiveFile.h"

#include <QFile>

#include <limits>

#include <gtest/gtest.h>

TempDb::TempDb(const QString &key)
{
    db.open(path(), key, Db::Create::IfMissing);
}

namespace TestFiles
{

QByteArray read(const QString &path)
{
    // Through a descriptor SQLite opened, as the program reads its live file: a test that reads the database beside
    // the window's connection leaves the process's locks on it in place.
    return LiveFile::head(path, std::numeric_limits<int>::max());
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

} // namespace TestFiles
