#pragma once

#include "platform/DirectoryListing.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Names of client export files: "<e-mail>_<stamp>.client" in the documents folder, the stamp the local
// time of the export as YYYY-MM-DD_HH.MM.SS.fff.
namespace ClientFileName
{

// "2024-01-05_13.45.10.123": milliseconds always three digits.
QString stamp(const QDateTime &when);

// The e-mail as a file name part: characters a file name cannot hold or that the shown name would
// misread ("/", "\", ":", control characters) become "_", and it is cut so the whole name stays within
// 255 bytes (less `reserve` bytes kept for a copy mark). The name never leaves the folder.
QString safeEmail(const QString &email, int reserve = 0);
// "<safe e-mail>_<stamp>.client"; a `copy` from 2 on marks the e-mail part "~<copy>", so that clients
// whose e-mails make the same name each get a file of their own within one run.
QString fileName(const QString &email, const QString &stamp, int copy = 1);

// The list's recognition test: extension "client" (any letter case) and a name whose last 31
// characters have "_" at 0 and 11, "-" at 5 and 8 and "." at 14, 17, 20 and 24.
bool isClientFileName(const QString &name);
// The name as the list shows it: the time of day with ":" between hours, minutes and seconds and the
// extension in lower case. Only for names that pass the recognition test.
QString shownName(const QString &name);

// The client export files of a folder: its regular files that pass the recognition test, in the order
// the folder gives them.
QList<DirectoryEntry> listed(const QString &folder);

} // namespace ClientFileName
