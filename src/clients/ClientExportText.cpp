/*
 * Writes a client's account as one text of records: e-mail, key, row counts, the definitions of
 * both tables, then one INSERT per row. build makes its checks before it reads a row, and a
 * refusal or a stop returns no text. It assembles the row records piece by piece from insertHead
 * and appendQuoted, in the same layout record gives, while insertStatement makes a single
 * statement from values already at hand.
 */
#include "clients/ClientExportText.h"

#include "app/Db.h"
#include "app/Schema.h"
#include "app/SeparatorMark.h"
#include "app/TextConv.h"
#include "clients/ClientEmailRule.h"
#include "clients/ClientFileCodec.h"

namespace ClientExportText
{

namespace
{

// Left as it is, such a character would end a field or record too early when the file is read.
bool holdsSeparator(const QString &value)
{
    return value.contains(QChar(UnitSeparator)) || value.contains(QChar(GroupSeparator));
}

// The stored value as text. A REAL in its shortest form that reads back to the same number, written as
// the database writes whole numbers ("10.0"): the database's own fifteen digits could lose the last ones.
QString valueText(const Stmt &s, int col)
{
    if (!s.isReal(col))
        return s.text(col);
    QString text = TextConv::fromDouble(s.number(col));
    bool whole = true;
    for (QChar c : text)
        whole = whole && (c.isDigit() || c == QLatin1Char('-'));
    // Digits and minus signs alone mean a whole number: "10" becomes "10.0" and "-3" becomes
    // "-3.0", while "2.5" stays as it is.
    if (whole)
        text += QStringLiteral(".0");
    return text;
}

// Appends the value in single quotes, inner quotes doubled.
void appendQuoted(QString &out, QStringView value)
{
    out += QLatin1Char('\'');
    qsizetype from = 0;
    // Each pass copies up to and including a quote and then adds a second one, so O'Neil becomes
    // 'O''Neil'.
    for (qsizetype q; (q = value.indexOf(QLatin1Char('\''), from)) >= 0; from = q + 1) {
        out += value.sliced(from, q + 1 - from);
        out += QLatin1Char('\'');
    }
    out += value.sliced(from);
    out += QLatin1Char('\'');
}

} // namespace

QString record(const QString &keyword, const QString &value)
{
    return keyword + QChar(UnitSeparator) + value + QChar(GroupSeparator) + QLatin1Char('\n');
}

QString insertStatement(const QString &clientKey, const QString &suffix, const QStringList &columns,
                        const QStringList &values)
{
    QString out = insertHead(clientKey, suffix, columns);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        appendQuoted(out, SeparatorMark::escaped(values.at(i)));
    }
    return out + QStringLiteral(");");
}

// Key and suffix go in unquoted, so the key must be valid already; build checks it first. With OR
// IGNORE, a row that breaks a uniqueness rule is skipped instead of failing the statement.
QString insertHead(const QString &clientKey, const QString &suffix, const QStringList &columns)
{
    return QStringLiteral(" INSERT OR IGNORE INTO ") + clientKey + suffix + QStringLiteral("  (") +
           columns.join(QLatin1Char(',')) + QStringLiteral(")VALUES( ");
}

// Zero padding gives every pair of counts the same length as long as each fits kRowCountDigits,
// which build relies on to overwrite its placeholder.
QString rowCountValue(qint64 positionRows, qint64 tradeRows)
{
    return QStringLiteral("%1,%2")
        .arg(positionRows, kRowCountDigits, 10, QLatin1Char('0'))
        .arg(tradeRows, kRowCountDigits, 10, QLatin1Char('0'));
}

Result build(const Db &db, const QString &email, const std::function<bool()> &stop)
{
    Result out;
    out.email = email;
    if (const QString why = ClientEmailRule::refusal(email); !why.isEmpty()) {
        out.refusal = QStringLiteral("%1 was not exported: %2").arg(email, why);
        return out;
    }
    out.key = db.scalarText(QStringLiteral("SELECT key FROM user_Clients WHERE email = ?"), {email});
    if (!DbNames::isValidClientKey(out.key)) {
        out.refusal = QStringLiteral("%1 was not exported: it has no client account with a valid key.").arg(email);
        return out;
    }

    struct Table {
        QString suffix;
        QString ddl;
        QStringList columns;
    };
    // The program's own definitions and columns, whatever a restored database added to its tables: the import
    // takes nothing else, so the file reads back.
    Table tables[] = {
        {QStringLiteral("_sd"), Schema::symbolDataSql(out.key) + QLatin1Char(';'), Schema::symbolDataColumns()},
        {QStringLiteral("_tl"), Schema::tradeLogSql(out.key) + QLatin1Char(';'), Schema::tradeLogColumns()}};
    for (Table &t : tables) {
        const QString name = out.key + t.suffix;
        if (!db.tableExists(name)) {
            out.refusal = QStringLiteral("%1 was not exported: its table %2 is missing.").arg(email, name);
            return out;
        }
    }

    // The number of rows of each table, before the rows, so that a file cut short is refused; written at a
    // fixed width and filled in once the rows are counted.
    QString text = record(QStringLiteral("clientEmail"), email) + record(QStringLiteral("clientKey"), out.key);
    // Index of the first digit of the counts: the text so far, the keyword and one separator. With
    // 60 characters before it, that is 60 + 8 + 1 = 69. It must follow any change to the layout in
    // record.
    const qsizetype countAt = text.size() + QStringLiteral("rowCount").size() + 1;
    text += record(QStringLiteral("rowCount"), rowCountValue(0, 0)) + record(QStringLiteral("ddl_sd"), tables[0].ddl) +
            record(QStringLiteral("ddl_tl"), tables[1].ddl);
    qint64 counted[2] = {0, 0};
    for (int n = 0; n < 2; ++n) {
        const Table &t = tables[n];
        const QString table = out.key + t.suffix;
        QStringList selected;
        // Selected in the order insertHead names them, so value c belongs to column c.
        for (const QString &c : t.columns)
            selected << DbNames::quoted(c);
        const QString head = QStringLiteral("insert") + QChar(UnitSeparator) + insertHead(out.key, t.suffix, t.columns);
        const qsizetype rows =
            qsizetype(db.scalarNumber(QStringLiteral("SELECT count(*) FROM %1").arg(DbNames::quoted(table))));
        // A guess of 40 characters a value, to spare repeated regrowing, not a limit: 1000 rows of
        // 10 columns with a 200-character head reserve 600,000.
        text.reserve(text.size() + rows * (head.size() + 40 * t.columns.size()));
        Stmt s = db.prepare(
            QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QLatin1Char(',')), DbNames::quoted(table)));
        int sinceCheck = 0;
        while (s.step()) {
            // Asked once every 256 rows, to keep its cost low; the count starts anew for each
            // table, so a shorter table never asks.
            if (stop && ++sinceCheck == 256) {
                sinceCheck = 0;
                if (stop()) {
                    out.stopped = true;
                    return out;
                }
            }
            text += head;
            for (int c = 0; c < t.columns.size(); ++c) {
                QString value = valueText(s, c);
                // The mark itself needs escaping too, or a value that merely contains it could be
                // taken for an escaped one.
                if (holdsSeparator(value) || value.contains(QChar(ValueMark)))
                    value = SeparatorMark::escaped(value);
                if (c > 0)
                    text += QLatin1Char(',');
                appendQuoted(text, value);
            }
            text += QStringLiteral(");");
            text += QChar(GroupSeparator);
            text += QLatin1Char('\n');
            ++counted[n];
        }
    }
    // Counts the rows actually written, not the earlier count(*) that only sized the buffer, so
    // the figure matches the file.
    const QString count = rowCountValue(counted[0], counted[1]);
    // The same length as the placeholder, so nothing after it moves.
    text.replace(countAt, count.size(), count);
    out.text = std::move(text);
    return out;
}

} // namespace ClientExportText
