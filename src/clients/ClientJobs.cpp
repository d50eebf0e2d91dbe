#include "clients/ClientJobs.h"

#include "app/App.h"
#include "app/Db.h"
#include "clients/ClientExportText.h"
#include "clients/ClientFileCodec.h"
#include "clients/ClientFileName.h"
#include "clients/ClientFileReader.h"
#include "platform/DirectoryListing.h"
#include "platform/ProgressPacer.h"
#include "platform/StagedFile.h"

#include <QFile>

namespace ClientJobs
{

namespace
{

constexpr qint64 kProgressEvery = 4096;

// Posts positions at most about 30 times a second, and always the first and the last.
std::function<void(qint64, qint64)> pacedProgress(const Report &report, const QString &key,
                                                  const QString &statusPrefix = QString())
{
    auto pacer = std::make_shared<ProgressPacer>();
    return [report, key, statusPrefix, pacer](qint64 pos, qint64 length) {
        const bool last = pos >= length;
        if (!pacer->due() && pos != 0 && !last)
            return;
        // The last position is that of the last character (or digit), as the bar has always ended.
        const qint64 shown = last && length > 0 ? length - 1 : pos;
        if (!statusPrefix.isEmpty() && pos > 0)
            report({{Keys::Status, statusPrefix + QString::number(shown)}});
        report({{key, shown}, {Keys::Length, length}});
    };
}

} // namespace

Written writeClientFile(const QString &text, const QString &folder, const QString &fileName,
                        const std::function<void(qint64, qint64)> &progress)
{
    Written out;
    StagedFile staged;
    if (!staged.open(folder)) {
        out.error = staged.errorString();
        return out;
    }
    const qint64 length = text.size();
    if (progress)
        progress(0, length);
    ClientFileCodec::Encoder encoder(staged.file());
    for (qint64 done = 0; done < length; done += kProgressEvery) {
        const QStringView chunk = QStringView(text).sliced(done, std::min(kProgressEvery, length - done));
        const qint64 taken = encoder.appendText(chunk);
        if (taken != chunk.size()) {
            out.error = QStringLiteral("%1 was not written: character %2 cannot be carried")
                            .arg(fileName)
                            .arg(done + taken + 1);
            return out;
        }
        if (progress && done > 0)
            progress(done, length);
    }
    if (!encoder.finish()) {
        out.error = QStringLiteral("%1 was not written: %2").arg(fileName, staged.file().errorString());
        return out;
    }
    if (!staged.publish(fileName)) {
        out.error = staged.alreadyExists()
                        ? QStringLiteral("%1 exists already; it was left as it is.").arg(fileName)
                        : QStringLiteral("%1 was not written: %2").arg(fileName, staged.errorString());
        return out;
    }
    if (progress)
        progress(length, length);
    out.path = staged.path();
    return out;
}

void exportAll(const Db &db, const QStringList &emails, const QString &folder, const QDateTime &started,
               const Report &report)
{
    const QString stamp = ClientFileName::stamp(started);
    const qint64 count = emails.size();
    for (qint64 i = 0; i < count; ++i) {
        report({{Keys::ClientPtr, i + 1}, {Keys::Count, count}});
        const QString email = emails.at(i).trimmed();
        if (email.isEmpty() || email.compare(App::demoAccountEmail(), Qt::CaseInsensitive) == 0)
            continue;
        const ClientExportText::Result text = ClientExportText::build(db, email);
        if (!text.ok()) {
            report({{Keys::Refused, text.refusal}});
            continue;
        }
        const Written written = writeClientFile(text.text, folder, ClientFileName::fileName(email, stamp),
                                                pacedProgress(report, Keys::EncryptionPtr));
        if (!written.ok()) {
            report({{Keys::Error, written.error}});
            return;
        }
    }
    report({{Keys::MessageBox, QStringLiteral("Export Complete")}});
}

void exportOne(const QString &text, const QString &folder, const QString &fileName, const Report &report)
{
    const Written written = writeClientFile(text, folder, fileName, pacedProgress(report, Keys::UIProgress));
    report({{Keys::EnableButton, true}});
    if (!written.ok()) {
        report({{Keys::Error, written.error}});
        return;
    }
    report({{Keys::MessageBox, QStringLiteral("Complete")}});
}

void importFiles(const Db &db, const QStringList &fileNames, const QString &folder, ClientImport::Mode mode,
                 const Report &report)
{
    const qint64 count = fileNames.size();
    for (qint64 i = 0; i < count; ++i) {
        const QString &name = fileNames.at(i);
        report({{Keys::Status, QStringLiteral("Importing ") + name}});
        report({{Keys::ClientPtr, i + 1}, {Keys::Count, count}});
        auto refuse = [&](const QString &why) {
            report({{Keys::Refused, QStringLiteral("%1 was not imported: %2.").arg(name, why)}});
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
            ClientFileReader::read(view, pacedProgress(report, Keys::EncryptionPtr, QStringLiteral("Imported ")));
        file.close();
        if (!read.ok()) {
            refuse(read.refusal);
            continue;
        }
        try {
            const QString refusal = ClientImport::apply(db, read.client, mode);
            if (!refusal.isEmpty())
                refuse(refusal);
        } catch (const DbError &e) {
            refuse(e.message());
        }
    }
    report({{Keys::MessageBox, QStringLiteral("Import Complete")}});
}

} // namespace ClientJobs
