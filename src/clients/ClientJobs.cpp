#include "clients/ClientJobs.h"

#include "app/App.h"
#include "app/DatabaseDamage.h"
#include "app/Db.h"
#include "app/StagedFile.h"
#include "clients/ClientExportText.h"
#include "clients/ClientFileCodec.h"
#include "clients/ClientFileName.h"
#include "clients/ClientFileReader.h"
#include "platform/DirectoryListing.h"
#include "platform/ProgressPacer.h"

#include <QFile>
#include <QFileInfo>

namespace ClientJobs
{

namespace
{

constexpr qint64 kProgressEvery = 4096;
// Copy marks tried for one name before the client is reported as not written.
constexpr int kCopies = 1000;

using Bar = ClientJobReport::Bar;

bool stopping(const Stop &stop)
{
    return stop();
}

// Posts positions at most about 30 times a second, and always the first and the last. The import's
// count text goes with it as its own report: the label shows the text and the bar the position.
std::function<void(qint64, qint64)> pacedProgress(const Report &report, const QString &statusPrefix = QString())
{
    auto pacer = std::make_shared<ProgressPacer>();
    return [report, statusPrefix, pacer](qint64 pos, qint64 length) {
        const bool last = pos >= length;
        if (!pacer->due() && pos != 0 && !last)
            return;
        // The last position is that of the last character (or digit), as the bar has always ended.
        const qint64 shown = last && length > 0 ? length - 1 : pos;
        if (!statusPrefix.isEmpty() && pos > 0)
            report(ClientJobReport::status(statusPrefix + QString::number(shown)));
        report(ClientJobReport::progress(Bar::Characters, shown, length));
    };
}

} // namespace

Written writeClientFile(const QString &text, const QString &folder, const std::function<QString(int copy)> &nameFor,
                        const std::function<void(qint64, qint64)> &progress, const Stop &stop, const QString &item)
{
    Written out;
    StagedFile staged;
    const QString firstName = nameFor(1);
    if (!staged.open(folder)) {
        out.error = QStringLiteral("%1 was not written: %2").arg(firstName, staged.errorString());
        return out;
    }
    const qint64 length = text.size();
    if (progress)
        progress(0, length);
    ClientFileCodec::Encoder encoder(staged.file());
    for (qint64 done = 0; done < length; done += kProgressEvery) {
        if (stopping(stop)) {
            out.stopped = true;
            return out;
        }
        const QStringView chunk = QStringView(text).sliced(done, std::min(kProgressEvery, length - done));
        encoder.appendText(chunk);
        if (progress && done > 0)
            progress(done, length);
    }
    if (!encoder.finish()) {
        out.error = QStringLiteral("%1 was not written: %2").arg(firstName, staged.writeFailure());
        return out;
    }
    // A window closed meanwhile gets no file it would never announce: the staged one goes. The gate keeps a
    // close from passing unseen between this look and the file's name.
    if (stopping(stop) || (stop.gate && !stop.gate->begin())) {
        out.stopped = true;
        return out;
    }
    const bool published = staged.publishFirstFree([&](int attempt) { return nameFor(attempt + 1); }, kCopies);
    if (stop.gate) {
        const ChangeGate::Change made{item, QFileInfo(staged.path()).fileName(), {}};
        stop.gate->end(published ? &made : nullptr);
    }
    if (!published) {
        out.error = staged.alreadyExists()
                        ? QStringLiteral("%1 was not written: every name for it is taken.").arg(firstName)
                        : QStringLiteral("%1 was not written: %2").arg(firstName, staged.errorString());
        return out;
    }
    if (progress)
        progress(length, length);
    out.path = staged.path();
    return out;
}

namespace
{

struct Exported {
    QString failure; // why the client was not exported; empty when written or stopped
    bool stopped = false;
};

// One client's text read from the database and written to its file named with `stamp`.
Exported exportClient(const Db &db, const QString &email, const QString &folder, const QString &stamp,
                      const Report &report, const Stop &stop)
{
    if (stopping(stop))
        return {{}, true};
    ClientExportText::Result text;
    try {
        text = ClientExportText::build(db, email, stop);
    } catch (const DbError &e) {
        return {QStringLiteral("%1 was not exported: %2").arg(email, DatabaseDamage::describedWithin(e))};
    }
    if (text.stopped)
        return {{}, true};
    if (!text.ok())
        return {text.refusal};
    const Written file = writeClientFile(
        text.text, folder, [&](int copy) { return ClientFileName::fileName(email, stamp, copy); },
        pacedProgress(report), stop, email);
    return {file.error, file.stopped};
}

} // namespace

void exportAll(const Db &db, const QStringList &emails, const QString &folder, const QDateTime &started,
               const Report &report, const Stop &stop)
{
    const QString stamp = ClientFileName::stamp(started);
    const QString demoKey = App::m_1_createClientKey(App::demoAccountEmail());
    const qint64 count = emails.size();
    int written = 0;
    for (qint64 i = 0; i < count; ++i) {
        if (stopping(stop))
            return;
        report(ClientJobReport::progress(Bar::Items, i + 1, count));
        const QString email = emails.at(i).trimmed();
        // The demo account by its key: a list can hold it written in another letter case or with blanks inside.
        if (email.isEmpty() || App::m_1_createClientKey(email) == demoKey)
            continue;
        const Exported file = exportClient(db, email, folder, stamp, report, stop);
        if (file.stopped)
            return;
        if (!file.failure.isEmpty()) {
            report(ClientJobReport::refused(file.failure));
            continue;
        }
        ++written;
    }
    report(ClientJobReport::done(written));
}

void exportOne(const Db &db, const QString &email, const QString &folder, const QString &stamp, const Report &report,
               const Stop &stop)
{
    const Exported file = exportClient(db, email, folder, stamp, report, stop);
    if (file.stopped)
        return;
    if (!file.failure.isEmpty()) {
        report(ClientJobReport::error(file.failure));
        return;
    }
    report(ClientJobReport::done(1));
}

void importFiles(const Db &db, const QStringList &fileNames, const QString &folder, ClientImport::Mode mode,
                 const Report &report, const Stop &stop)
{
    const qint64 count = fileNames.size();
    int imported = 0;
    for (qint64 i = 0; i < count; ++i) {
        if (stopping(stop))
            return;
        const QString &name = fileNames.at(i);
        report(ClientJobReport::status(QStringLiteral("Importing ") + name));
        report(ClientJobReport::progress(Bar::Items, i + 1, count));
        auto refuse = [&](const QString &why) {
            report(ClientJobReport::refused(QStringLiteral("%1 was not imported: %2.").arg(name, why)));
        };
        const QString path = DirectoryListing::regularFilePath(folder, name);
        if (path.isEmpty()) {
            refuse(QStringLiteral("it is not a file of the folder"));
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            refuse(file.errorString());
            continue;
        }
        // Mapped rather than read: the file can be tens of megabytes and is only looked at once.
        const qint64 size = file.size();
        uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
        const QByteArray bytes = mapped || size == 0 ? QByteArray() : file.readAll();
        const QByteArrayView view = mapped ? QByteArrayView(mapped, size) : QByteArrayView(bytes);
        const ClientFileReader::Result read =
            ClientFileReader::read(view, pacedProgress(report, QStringLiteral("Imported ")));
        file.close();
        if (!read.ok()) {
            refuse(read.refusal);
            continue;
        }
        try {
            const QString refusal = ClientImport::apply(db, read.client, mode, stop, stop.gate, name);
            if (!refusal.isEmpty())
                refuse(refusal);
            else
                ++imported;
        } catch (const ClientImport::Stopped &) {
            return; // the client's transaction was rolled back
        } catch (const DbError &e) {
            refuse(DatabaseDamage::describedWithin(e));
        }
    }
    report(ClientJobReport::done(imported));
}

} // namespace ClientJobs
