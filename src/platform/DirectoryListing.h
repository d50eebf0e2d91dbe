#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The regular files directly inside a folder, as the file windows list them. Directories, links,
// devices and the like are never listed, and the actions on a listed name (open, remove) act only on
// a regular file directly inside that folder: a name holding a "/" or naming "." or ".." is refused.
struct DirectoryEntry {
    QString name;      // the real file name, as the file system holds it
    QString extension; // what follows the last "." of the name, without it; "" when there is none
    qint64 size = 0;   // in bytes
    QDateTime created; // birth time where the file system keeps one, else invalid
    QDateTime modified;
    QDateTime added;      // when the file was linked into the folder (its status change time)
    qint64 allocated = 0; // the space the file system has allocated to it, in bytes (its blocks)
};

namespace DirectoryListing
{

// In the order the file system gives them; an unreadable folder gives an empty list.
QList<DirectoryEntry> regularFiles(const QString &folder);
// Those whose extension equals `extension`, letter case ignored.
QList<DirectoryEntry> regularFiles(const QString &folder, const QString &extension);

// True for a plain name: not empty, no "/", no NUL, not "." or "..".
bool isPlainName(const QString &name);
// The path of `name` inside `folder` when it is a plain name of a regular file there (a link is not
// followed); an empty text otherwise.
QString regularFilePath(const QString &folder, const QString &name);
// Whether `folder` holds an entry `name` of any kind (a link is not followed): false once it has been removed.
bool holds(const QString &folder, const QString &name);
// Removes the regular file `name` from `folder`. On failure returns false with the reason in *error.
bool removeRegularFile(const QString &folder, const QString &name, QString *error);

} // namespace DirectoryListing
