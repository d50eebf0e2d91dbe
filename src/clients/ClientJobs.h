#pragma once

#include "clients/ChangeGate.h"
#include "clients/ClientImport.h"
#include "clients/ClientJobReport.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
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

// What a job asks of its window: whether to stop, and (through the gate, when the window gives one) leave to
// publish a file or commit a client.
struct Stop {
    Stop() = default;
    template <class F>
    requires std::is_invocable_r_v<bool, F> Stop(F requested, ChangeGate *gate = nullptr)
        : requested(std::move(requested)), gate(gate)
    {
    }
    bool operator()() const { return requested && requested(); }

    std::function<bool()> requested;
    ChangeGate *gate = nullptr;
};

struct Written {
    QString path;  // the file written
    QString error; // empty on success; nothing is left in the folder on failure
    bool stopped = false;
    bool ok() const { return error.isEmpty() && !stopped; }
};
// Encodes the text into a temporary file of the folder, then gives it the first name of nameFor(1),
// nameFor(2), ... that no file holds (never replacing one). `progress` (position, length in characters)
// is called at the start, often, and at the end. The file is published through the stop's gate as made for
// `item`.
Written writeClientFile(const QString &text, const QString &folder, const std::function<QString(int copy)> &nameFor,
                        const std::function<void(qint64, qint64)> &progress = {}, const Stop &stop = {},
                        const QString &item = QString());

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
// nothing and the job goes on with the next. Each client is committed through the stop's gate, as made for its
// file's name.
void importFiles(const Db &db, const QStringList &fileNames, const QString &folder, ClientImport::Mode mode,
                 const Report &report, const Stop &stop = {});

} // namespace ClientJobs
