#pragma once

#include "app/StagedFile.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The database file and the logs SQLite keeps beside it (its write-ahead log, its rollback journal), copied byte for
// byte before the start's first connection: a connection reads a log into the file or plays a journal back onto it,
// even one that then fails to read the file, so that what a restore keeps of a file the start refused would no longer
// be what was there. Taken only where such a log lies beside the file: a clean close leaves none, so an ordinary start
// copies nothing. The copies are staged files, removed when this is dropped or destroyed unless kept.
class StartCopy
{
public:
    // Copies `databaseFile` and each log beside it into staged files of `folder`, when a log is there. Empty on
    // success (also when there was nothing to copy), otherwise why not, and nothing is held.
    QString take(const QString &databaseFile, const QString &folder);
    // A log lies beside the file (which is there).
    static bool logBeside(const QString &databaseFile);
    // The bytes of the file and of each log beside it, as many as their copies take; those not there count nothing.
    static qint64 sizeWithLogs(const QString &databaseFile);
    bool taken() const { return m_file != nullptr; }
    // Gives the copy of the file the first free name nameAt(0), nameAt(1), ... of its folder, and each log's copy that
    // name with the log's ending, where SQLite looks for it. The path of the file's copy; empty, with `error` set, when
    // it cannot be written (nothing is left then).
    QString keep(const std::function<QString(int attempt)> &nameAt, int attempts, QString *error);
    // A further copy of the copies, into `scratch` opened in `folder`, each log beside it under its name and the
    // log's ending: a connection that may write reads the log into it, or plays the journal back onto it, as it would
    // into the file, which the start's checks then read untouched. The logs' copies go with `scratch`. Empty on
    // success, otherwise why not.
    QString copyForCheck(const QString &folder, StagedFile &scratch) const;
    void drop();

    // The same copy for the check made from `databaseFile` and its logs themselves, before anything else reads them:
    // one copy, where the check passes on it and the file is still as it was copied (unchanged()), stands for the file.
    // Only where the check refuses it is the file then copied as found (take()), untouched by any connection.
    static QString copyForCheck(const QString &databaseFile, const QString &folder, StagedFile &scratch);
    // The file's and its logs' sizes and times of change, as the start found them: a file another program wrote
    // between the copy and the start's connection is no longer the one its copy showed.
    static QString stamp(const QString &databaseFile);

    // A log lying beside no database file belongs to no file the start makes: SQLite would read it into the new one,
    // or remove it. Each is copied byte for byte into `folder` under the first free nameAt(0), nameAt(1), ... with
    // the log's ending, then removed from beside the missing file. Empty on success, otherwise why not; a log not
    // kept stays where it was.
    static QString keepLoneLogs(const QString &databaseFile, const QString &folder,
                                const std::function<QString(int attempt)> &nameAt, int attempts);

private:
    std::unique_ptr<StagedFile> m_file;
    std::vector<std::pair<QString, std::unique_ptr<StagedFile>>> m_logs; // ending ("-wal"), copy
};
