#pragma once

#include <QString>

// The program's own folders (data, documents, settings) are for their owner only, whatever the umask: the
// database, the client files and the setting file (which names the servers that receive the access keys)
// live in them.
namespace PrivateFolder
{

// Makes `folder` when it is missing, with mode 0700, and narrows an existing one to 0700 when others may
// use it. A parent it has to make on the way gets the umask's mode but never write access for others (so
// no one else can put another folder in the place of the program's); an existing parent is left as it is.
// A folder that is not the user's own is refused, nothing read from or written into it: one of another
// owner, a link to a folder of another owner or that others may write to (another user may have swapped
// it in where a parent is writable by others), or a path that passes through a link of another user (who
// could repoint it). A link to a private folder of the user's own is followed and left as it is. The folder
// found is remembered for recheck(). Empty on success, otherwise the reason.
QString ensure(const QString &folder);

// Before each use of a folder that ensure() accepted: empty while the path still leads, through links of the
// user's own only, to that same folder, still the user's own and private; otherwise why not (it is gone, or
// was moved, replaced or swapped for a link since). A folder ensure() has not seen is ensured now.
QString recheck(const QString &folder);
// recheck() in words for the user, naming the folder: "The folder … cannot be used: …."; empty when it can.
QString unusable(const QString &folder);

} // namespace PrivateFolder
