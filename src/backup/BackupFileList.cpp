/*
 * Lists a folder's backup files and builds the label each is shown under, by string pieces alone,
 * without checking the name's form.
 */
#include "backup/BackupFileList.h"

#include <QStringList>

namespace BackupFileList
{

QList<DirectoryEntry> listed(const QString &folder)
{
    return DirectoryListing::regularFiles(folder, QStringLiteral("backup"));
}

QString shownName(const QString &name)
{
    // A piece beyond the last one is empty.
    const QStringList byUnderscore = name.split(QLatin1Char('_'));
    const QStringList byDot = name.split(QLatin1Char('.'));
    const QStringList clock = byUnderscore.value(2).split(QLatin1Char('.'));
    return byUnderscore.value(0) + QLatin1Char('_') + byUnderscore.value(1) + QLatin1Char('_') + clock.value(0) +
           QLatin1Char(':') + clock.value(1) + QLatin1Char(':') + clock.value(2) + QLatin1Char('.') + byDot.value(4) +
           byUnderscore.value(3) + QStringLiteral(".backup");
}

} // namespace BackupFileList
