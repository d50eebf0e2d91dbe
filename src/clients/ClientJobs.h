#pragma once

#include "clients/ClientImport.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class Db;

// The client file jobs: bodies that run on a worker thread, each on its own database connection (or,
// for one client, on a text built beforehand), reporting with key/value pairs.
//
// Keys: "ProgressBar_ClientPtr" (entry or file from 1, with "count"), "ProgressBarEncryptionPtr" and
// "UIProgress" (position in the text or digits, with "length"), "Status" (import text), "Refused" (a
// client or file left out, and why), "EnableButton", "MessageBox" (the job's last report, posted once
// every file is closed) and "error" (the job ended early; no "MessageBox" follows).
namespace ClientJobs
{

using Report = std::function<void(const QVariantMap &pairs)>;

namespace Keys
{
inline const QString ClientPtr = QStringLiteral("ProgressBar_ClientPtr");
inline const QString Count = QStringLiteral("count");
inline const QString EncryptionPtr = QStringLiteral("ProgressBarEncryptionPtr");
inline const QString UIProgress = QStringLiteral("UIProgress");
inline const QString Length = QStringLiteral("length");
inline const QString Status = QStringLiteral("Status");
inline const QString Refused = QStringLiteral("Refused");
inline const QString EnableButton = QStringLiteral("EnableButton");
inline const QString MessageBox = QStringLiteral("MessageBox");
inline const QString Error = QStringLiteral("error");
} // namespace Keys

struct Written {
    QString path;  // the file written
    QString error; // empty on success; nothing is left in the folder on failure
    bool ok() const { return error.isEmpty(); }
};
// Encodes the text into a temporary file of the folder, then gives it `fileName` (never replacing a
// file). `progress` (position, length in characters) is called at the start, often, and at the end.
Written writeClientFile(const QString &text, const QString &folder, const QString &fileName,
                        const std::function<void(qint64, qint64)> &progress = {});

// Every e-mail of the list but the demo account (and empty entries) to a file of its own, all named with
// the one stamp of `started`. A client that cannot be exported is reported and passed over; a file
// that cannot be written ends the job.
void exportAll(const Db &db, const QStringList &emails, const QString &folder, const QDateTime &started,
               const Report &report);

// One client's text, built beforehand on the main thread, to `fileName`.
void exportOne(const QString &text, const QString &folder, const QString &fileName, const Report &report);

// The files (real names in `folder`), each read, checked and applied on its own: a refused file changes
// nothing and the job goes on with the next.
void importFiles(const Db &db, const QStringList &fileNames, const QString &folder, ClientImport::Mode mode,
                 const Report &report);

} // namespace ClientJobs
