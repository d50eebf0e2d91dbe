#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

class Db;

// The one way a step reaches the program's data: a download, a file job, a backup, a restore, an import or an export
// passes here before it opens its connection or uses the window's, and before each store and request of a run. It
// checks again that the folders the step uses are still the ones the start checked (PrivateFolder), and that no
// other job runs while a step that must run alone (one that copies, replaces or imports into the database) goes
// on. No connection opened here can create the database file: only the start makes it.
namespace StepGate
{

struct Step {
    QString what;        // "A backup": the refusal's subject
    QString dataFolder;  // the database file's folder, used by every step
    QStringList folders; // the other folders the step reads or writes (documents, settings)
    bool alone = false;  // refused while another job (a download or a file job) runs
};

// Why the step cannot go on now, in words for the user; empty when it may. A folder that is gone, moved or
// replaced since the start is named; a step that must run alone is refused while any job runs but the caller's own.
QString refusal(const Step &step);

// A job's own connection to the database file (`openPath`, the path through the data folder held since the start,
// or the file's path), after refusal(). Throws Refused, or DbError when the file is missing or does not open with
// the key.
void open(Db &db, const Step &step, const QString &openPath, const QString &key);

class Refused : public std::runtime_error
{
public:
    explicit Refused(const QString &why) : std::runtime_error(why.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace StepGate
