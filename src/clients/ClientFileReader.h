#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Reading a client export file without running anything from it: the bytes are decoded and the records
// checked against what this program's writer produces; a file that differs in any way is refused with
// the reason. Pure functions: bytes or text in, a parsed client or a refusal out.
namespace ClientFileReader
{

struct Client {
    QString email;
    QString key;
    QList<QStringList> positionRows; // "<key>_sd", values in the schema's column order
    QList<QStringList> tradeRows;    // "<key>_tl"
};

struct Result {
    Client client;
    QString refusal; // empty when the file was read
    bool ok() const { return refusal.isEmpty(); }
    // A record of another kind: where it starts in the text (for read() to name its line of the file) and its
    // keyword as the refusal shows it; -1 for any other refusal.
    qsizetype unknownRecordAt = -1;
    QString unknownKeyword;
};

// The plain text of a file, records as the export writes them. Checks: exactly one non-empty e-mail
// (not the demo account, and within the e-mail rule, ClientEmailRule) and one key, the key "v5_" and 32 hex digits and
// the key of that e-mail; exactly one definition of each table, each this program's own for that key; every insert
// exactly the writer's statement for one of the two tables with all its columns; the rows as many as the file's row
// count says, when it has one (files written before the count have none). A record of any other keyword refuses the
// file, named by its place among the records; only the empty end after the last separator is no record.
Result parse(const QString &plainText);

// Decodes (see ClientFileCodec::decode) and parses; a record of another kind is named by the line of the file
// it starts on.
Result read(QByteArrayView file, const std::function<void(qint64, qint64)> &progress = {});

} // namespace ClientFileReader
