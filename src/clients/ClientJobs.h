#pragma once

#include "clients/ClientImport.h"
#include "clients/ClientJobReport.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <type_traits>

class Db;

// The client file jobs: bodies that run on a worker thread, each on its own database connection. They
// report with ClientJobReport values: the clients or files taken up (Progress of Items, from 1, with their
// count), positions in the text or digits (Progress of Characters, with the length), the import's status
// text, one Refused per client or file left out, and at the end one Done with how many were written or
// imported, posted once every file is closed. An Error ends a job early; no Done follows.
//
// Each job looks at `stop` at every step (a client, a file, a block of characters, a row) and, when
// asked, ends there without a report: no file is left half-written and an import's open transaction is
// rolled back.
namespace ClientJobs
{

using Report = std::function<void(const ClientJobReport &)>;

// A job's publishing of a file and its window's stop, one at a time: a file is published only while no stop has
// been asked, and a stop asked meanwhile waits until the file has its name, then learns it. So a window that
// closes either stops a file before it appears or tells the user it was written.
class PublishGate
{
public:
    // The job: true when it may publish now; then end() must follow.
    bool begin();
    // The job: the publish is over; `path` is the file it made, empty when it made none.
    void end(const QString &path);
    // The window: no publish starts from now on; waits for the one under way. Gives every file the job
    // published.
    QStringList stop();

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_stopped = false;
    bool m_publishing = false;
    QStringList m_published;
};

// What a job asks of its window: whether to stop, and (through the gate, when the window gives one) leave to
// publish a file.
struct Stop {
    Stop() = default;
    template <class F>
    requires std::is_invocable_r_v<bool, F> Stop(F requested, PublishGate *gate = nullptr)
        : requested(std::move(requested)), gate(gate)
    {
    }
    bool operator()() const { return requested && requested(); }

    std::function<bool()> requested;
    PublishGate *gate = nullptr;
};

struct Written {
    QString path;  // the file written
    QString error; // empty on success; nothing is left in the folder on failure
    bool stopped = false;
    bool ok() const { return error.isEmpty() && !stopped; }
};
// Encodes the text into a temporary file of the folder, then gives it the first name of nameFor(1),
// nameFor(2), ... that no file holds (never replacing one). `progress` (position, length in characters)
// is called at the start, often, and at the end.
Written writeClientFile(const QString &text, const QString &folder, const std::function<QString(int copy)> &nameFor,
                        const std::function<void(qint64, qint64)> &progress = {}, const Stop &stop = {});

// Every e-mail of the list but the demo account (and empty entries) to a file of its own, all named with
// the one stamp of `started`; e-mails that make the same name get a copy mark. A client that cannot be
// exported or written is reported and passed over; the run goes on with the next one.
void exportAll(const Db &db, const QStringList &emails, const QString &folder, const QDateTime &started,
               const Report &report, const Stop &stop = {});

// One client to its file named with `stamp`; a client that cannot be exported or written ends the job with
// an Error saying why.
void exportOne(const Db &db, const QString &email, const QString &folder, const QString &stamp, const Report &report,
               const Stop &stop = {});

// The files (real names in `folder`), each read, checked and applied on its own: a refused file changes
// nothing and the job goes on with the next.
void importFiles(const Db &db, const QStringList &fileNames, const QString &folder, ClientImport::Mode mode,
                 const Report &report, const Stop &stop = {});

} // namespace ClientJobs
