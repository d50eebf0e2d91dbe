#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class Db;
class QObject;

// The one way a step reaches the program's data: a download, a file job, a backup, a restore, an import or an export
// passes here before it opens its connection or uses the window's, and before each store and request of a run. It
// checks again that the folders the step uses are still the ones the start checked (PrivateFolder), and that a step
// that must run alone (one that copies, replaces or imports into the database) runs alone: it is refused while
// another job runs, and while it goes on it holds the gate, so every other step is refused in the same words. No
// connection opened here can create the database file: only the start makes it. A background run (the
// recalculation, WorkerThread::Kind::Background) refuses no step: a step that runs alone and only reads goes on beside
// it, one that writes waits for its end.
namespace StepGate
{

struct Step {
    QString what;        // "A backup": the refusal's subject, and what a step refused while this one goes on is told
    QString dataFolder;  // the database file's folder, used by every step
    QStringList folders; // the other folders the step reads or writes (documents, settings)
    bool alone = false;  // refused while another job (a download or a file job) runs; holds the gate while it goes on
    // A step that runs alone and reads one moment of the data (a backup): it goes on beside a background run, whose
    // commits it lets through while it holds the gate.
    bool readsOnly = false;
};

// Told what a step waits for, in words for the user ("Waiting for the recalculation to end…").
using Waiting = std::function<void(const QString &text)>;

// Why the step cannot go on now, in words for the user; empty when it may. A folder that is gone, moved or
// replaced since the start is named; while a step that runs alone holds the gate, every other step is refused
// (on the holder's own thread, every step that does not run alone or is another step: the holder's own parts run
// alone too, as the same step; beside one that only reads, the background run's own steps go on); a step that must run
// alone is refused while any job runs but the caller's own, naming it. A background run is no reason: see open() and
// whenFree() for the steps that wait.
QString refusal(const Step &step);
// The folders alone: for what a job reads on the window's thread before its own entry at open() (a download's
// service addresses, read as it starts).
QString folderRefusal(const Step &step);

// A job's own connection to the database file (`openPath`, the path through the data folder held since the start,
// or the file's path), after refusal(). Throws Refused, or DbError when the file is missing or does not open with
// the key. A step that runs alone, opened on a job's thread, holds the gate until that job ends; one that writes
// first waits there, on the job's thread, for a background run's end, told to `waiting`, and is refused when its job
// is asked to stop meanwhile.
void open(Db &db, const Step &step, const QString &openPath, const QString &key, const Waiting &waiting = {});

// A step that runs alone and writes, taken up on the window's thread (a restore): its refusal, to be said now, when
// something but a background run stands in its way. Otherwise empty, and `go` runs: at once when no background
// run goes on, or else from the event loop once it has ended, `waiting` told first; the window never waits. `go`
// passes the gate itself. Nothing runs once `context` is gone or cancelWait(context) was called.
QString whenFree(const Step &step, QObject *context, const Waiting &waiting, const std::function<void()> &go);
// Whether a step of `context` waits to run; cancelWait() gives it up.
bool isWaiting(const QObject *context);
void cancelWait(QObject *context);

class Refused : public std::runtime_error
{
public:
    explicit Refused(const QString &why) : std::runtime_error(why.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A step that runs alone on the window's thread (a backup, a restore), within one press: it holds the gate from
// here, when refusal() lets it in, until this object goes. One that writes is refused while a background run goes
// on, naming it: its press waits first (whenFree).
class Alone
{
public:
    explicit Alone(Step step);
    ~Alone();
    Alone(const Alone &) = delete;
    Alone &operator=(const Alone &) = delete;

    // Why the step cannot go on; empty while it holds the gate.
    const QString &refusal() const { return m_refusal; }

private:
    QString m_refusal;
    quint64 m_hold = 0;
};

} // namespace StepGate
