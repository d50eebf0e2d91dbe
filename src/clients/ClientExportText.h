#pragma once

#include "app/SeparatorMark.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Db;

// The plain text of one client's export file: records of a keyword, the unit separator (31), a value,
// the group separator (29) and a line feed, in the order clientEmail, clientKey, rowCount, ddl_sd, ddl_tl, then
// one insert record per row of "<key>_sd" and then of "<key>_tl", rows in the order the database gives.
namespace ClientExportText
{

constexpr char16_t UnitSeparator = SeparatorMark::UnitSeparator;
constexpr char16_t GroupSeparator = SeparatorMark::GroupSeparator;
// A separator inside a value is written as this noncharacter and a letter ("U" for 31, "G" for 29, "0"
// for the mark itself), so that the records split where the writer put them. Files of earlier versions
// never hold the mark: their encoding could not carry it.
constexpr char16_t ValueMark = SeparatorMark::Mark;

// One record with its separators and line feed.
QString record(const QString &keyword, const QString &value);
// " INSERT OR IGNORE INTO <key><suffix>  (<columns>)VALUES( '<v>','<v>');": the table unquoted, every
// value in single quotes with inner quotes doubled. `suffix` is "_sd" or "_tl".
QString insertStatement(const QString &clientKey, const QString &suffix, const QStringList &columns,
                        const QStringList &values);
// The statement up to its values: " INSERT OR IGNORE INTO <key><suffix>  (<columns>)VALUES( ".
QString insertHead(const QString &clientKey, const QString &suffix, const QStringList &columns);
// The value of the "rowCount" record: the rows of "<key>_sd" and of "<key>_tl", each in kRowCountDigits digits,
// separated by a comma. Files written before it have no such record.
constexpr int kRowCountDigits = 12;
QString rowCountValue(qint64 positionRows, qint64 tradeRows);

struct Result {
    QString email;
    QString key;
    QString text;
    QString refusal;      // empty when the text was built; else why the client cannot be exported
    bool stopped = false; // `stop` answered true between rows: no text
    bool ok() const { return refusal.isEmpty() && !stopped; }
};

// Reads the client's key, both tables' definitions, columns and rows, every value escaped. A client whose
// e-mail breaks the e-mail rule (ClientEmailRule), whose table definition holds a separator, or without
// its row or its tables is refused with a text naming the client. Throws DbError when the database fails.
Result build(const Db &db, const QString &email, const std::function<bool()> &stop = {});

} // namespace ClientExportText
