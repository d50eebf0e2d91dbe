#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

TempDb::TempDb(const QString &key)
{
    db.open(path(), key, Db::Create::IfMissing);
}

namespace TestFiles
{

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

} // namespace TestFiles
