#pragma once

#include "platform/DirectoryListing.h"

#include <QList>
#include <QString>

// The database backup files as the backups window lists them.
namespace BackupFileList
{

// Every regular file of the folder whose extension is "backup" in any letter case, in the order the
// folder gives them (a directory named like a backup is not listed).
QList<DirectoryEntry> listed(const QString &folder);

// The Name cell: the name cut at "_" and "." and put together again with the time of day written with
// colons, "mervolin.db_2024-01-05_13.45.10.123.backup" showing as
// "mervolin.db_2024-01-05_13:45:10.123.backup". It always ends in ".backup"; for names the program did
// not give it is only a label (the row keeps the real name).
QString shownName(const QString &name);

} // namespace BackupFileList
