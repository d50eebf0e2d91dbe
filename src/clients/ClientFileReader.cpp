/*
 * Turns the bytes of a client file back into a client with its position and trade rows, or into a
 * refusal that says why not. read decodes the bytes and hands the text to parse, which first
 * collects the records, then checks the client's identity and both table definitions, and only
 * then takes the rows apart. The row statements are matched as text against the exact form the
 * writer gives them; none is run here. Every refusal is a fresh result, so rows gathered before a
 * failure are not handed out.
 */
#include "clients/ClientFileReader.h"

#include "app/App.h"
#include "app/Db.h"
#include "app/Schema.h"
#include "app/SeparatorMark.h"
#include "clients/ClientEmailRule.h"
#include "clients/ClientExportText.h"
#include "clients/ClientFileCodec.h"

#include <optional>

namespace ClientFileReader
{

namespace
{

// Only these four characters count as blank. Qt's own trimming would also take others, such as a
// no-break space, off the edge of a value.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r';
}

QStringView trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s.at(b)))
        ++b;
    while (e > b && isBlank(s.at(e - 1)))
        --e;
    return s.sliced(b, e - b);
}

// The values of "'a','b''c',''" up to the closing ");" at the very end; nothing when the shape differs.
std::optional<QStringList> quotedValues(QStringView s, qsizetype count)
{
    QStringList values;
    values.reserve(count);
    qsizetype i = 0;
    while (true) {
        if (i >= s.size() || s.at(i) != QLatin1Char('\''))
            return std::nullopt;
        // Here i stands just after an opening quote. In 'b''c' the first pass adds b, sees the
        // doubled quote, adds one quote and goes on after it; the second pass adds c and stops at
        // the single quote. Commas and brackets between quotes are thus plain content.
        ++i;
        QString value;
        while (true) {
            const qsizetype q = s.indexOf(QLatin1Char('\''), i);
            if (q < 0)
                return std::nullopt;
            value += s.sliced(i, q - i);
            if (q + 1 < s.size() && s.at(q + 1) == QLatin1Char('\'')) {
                value += QLatin1Char('\'');
                i = q + 2;
                continue;
            }
            i = q + 1;
            break;
        }
        // Quotes are joined before the separator marks are resolved, the marks being looked for in
        // the complete value.
        std::optional<QString> unescaped = SeparatorMark::unescaped(value);
        if (!unescaped)
            return std::nullopt;
        values << *unescaped;
        // Stops at the first value too many instead of reading a long statement to its end.
        if (values.size() > count)
            return std::nullopt;
        if (i < s.size() && s.at(i) == QLatin1Char(',')) {
            ++i;
            continue;
        }
        // The rest must be exactly the closing text, so nothing can follow the values, and too few
        // values fail here as well.
        if (s.sliced(i) == QLatin1String(");") && values.size() == count)
            return values;
        return std::nullopt;
    }
}

// An optional without a value means the record never came, which differs from a record with an
// empty value. The insert views point into the text given to parse and are valid only while it
// lives.
struct Records {
    std::optional<QString> email, key, rowCount, ddlSd, ddlTl;
    QList<QStringView> inserts;
};

// A keyword as a refusal may name it: printable, and short.
QString shownKeyword(QStringView keyword)
{
    QString shown;
    // A record without a unit separator is all keyword, so its length has no bound; qMin keeps
    // first() within the view.
    for (QChar c : keyword.first(qMin<qsizetype>(keyword.size(), 24)))
        shown += c.isPrint() ? c : QChar(u'?');
    return keyword.size() > 24 ? shown + QStringLiteral("...") : shown;
}

// The two numbers of a "rowCount" value; nothing when it is not the writer's form.
std::optional<std::pair<qint64, qint64>> rowCounts(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    qint64 n[2];
    for (int i = 0; i < 2; ++i) {
        // The fixed width of 12 digits also keeps each number far below the limit of qint64, so
        // the conversion cannot overflow. "000000000012,000000000003" gives 12 and 3.
        if (parts[i].size() != ClientExportText::kRowCountDigits)
            return std::nullopt;
        for (QChar c : parts[i])
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        n[i] = parts[i].toLongLong();
    }
    return std::pair{n[0], n[1]};
}

Result refuse(const QString &why)
{
    Result r;
    r.refusal = why;
    return r;
}

} // namespace

Result parse(const QString &plainText)
{
    Records records;
    QString repeated;
    const QStringView all(plainText);
    // Splitting on the raw separator works because the writer escapes separators inside values.
    // The line feed that ends a record lands at the start of the next piece and is trimmed off its
    // keyword; after the last record it is a piece of its own.
    const QList<QStringView> lines = all.split(QChar(ClientExportText::GroupSeparator));
    for (qsizetype line = 0; line < lines.size(); ++line) {
        const QStringView rec = lines.at(line);
        const qsizetype us = rec.indexOf(QChar(ClientExportText::UnitSeparator));
        const QStringView keyword = trimmed(us < 0 ? rec : rec.first(us));
        QStringView value;
        if (us >= 0) {
            value = rec.sliced(us + 1);
            const qsizetype second = value.indexOf(QChar(ClientExportText::UnitSeparator));
            if (second >= 0)
                value = value.first(second);
            value = trimmed(value);
        }
        // Stores a record that may come only once and notes a second one, which the check at the
        // end of the loop body refuses. Keywords ignore letter case, so a repeat in other capitals
        // counts too.
        auto once = [&](std::optional<QString> &slot) {
            if (slot)
                repeated = keyword.toString();
            slot = value.toString();
        };
        if (keyword.compare(QLatin1String("clientEmail"), Qt::CaseInsensitive) == 0)
            once(records.email);
        else if (keyword.compare(QLatin1String("clientKey"), Qt::CaseInsensitive) == 0)
            once(records.key);
        else if (keyword.compare(QLatin1String("rowCount"), Qt::CaseInsensitive) == 0)
            once(records.rowCount);
        else if (keyword.compare(QLatin1String("ddl_sd"), Qt::CaseInsensitive) == 0)
            once(records.ddlSd);
        else if (keyword.compare(QLatin1String("ddl_tl"), Qt::CaseInsensitive) == 0)
            once(records.ddlTl);
        else if (keyword.compare(QLatin1String("insert"), Qt::CaseInsensitive) == 0)
            records.inserts << value;
        // Only the end of the text, after the last separator, is empty; any other record is one this program
        // writes, or the file is not its own.
        else if (line + 1 < lines.size() || !trimmed(rec).isEmpty()) {
            Result r = refuse(QStringLiteral("its record %1 is of a kind this program does not write (\"%2\")")
                                  .arg(line + 1)
                                  .arg(shownKeyword(keyword)));
            // The offset in UTF-16 units from the start of the text; read needs it to find the
            // line in the file.
            r.unknownRecordAt = rec.data() - all.data();
            r.unknownKeyword = shownKeyword(keyword);
            return r;
        }
        if (!repeated.isEmpty())
            return refuse(QStringLiteral("it holds more than one %1 record").arg(repeated));
    }

    if (!records.email || records.email->isEmpty())
        return refuse(QStringLiteral("it names no e-mail"));
    if (!records.key || records.key->isEmpty())
        return refuse(QStringLiteral("it names no client key"));
    Result out;
    Client &c = out.client;
    c.email = *records.email;
    c.key = *records.key;
    // The last character of the rule's text is dropped because the text goes inside brackets.
    if (const QString why = ClientEmailRule::refusal(c.email); !why.isEmpty())
        return refuse(QStringLiteral("its e-mail cannot be a client's (%1)").arg(why.chopped(1)));
    // The key becomes part of table names in the definitions and statement heads below, so its
    // form is checked before any of them is built.
    if (!DbNames::isValidClientKey(c.key))
        return refuse(QStringLiteral("its client key is not a client key"));
    const QString demoKey = App::m_1_createClientKey(App::demoAccountEmail());
    if (c.key == demoKey || c.email.compare(App::demoAccountEmail(), Qt::CaseInsensitive) == 0)
        return refuse(QStringLiteral("it is the demo account's file"));
    // The key must follow from the e-mail; otherwise a file could name one client and carry rows
    // for another's tables.
    if (App::m_1_createClientKey(c.email) != c.key)
        return refuse(QStringLiteral("its client key is not the key of its e-mail"));
    // The definition is only compared, character for character, with the one built here for this
    // key; the file's own text does not reach the result.
    if (!records.ddlSd || *records.ddlSd != Schema::symbolDataSql(c.key) + QLatin1Char(';'))
        return refuse(QStringLiteral("its definition of the position totals table is not this program's own"));
    if (!records.ddlTl || *records.ddlTl != Schema::tradeLogSql(c.key) + QLatin1Char(';'))
        return refuse(QStringLiteral("its definition of the trade log table is not this program's own"));

    struct Shape {
        QString head;
        qsizetype columns;
        // Points into the result being built, so a matched row goes straight to its list.
        QList<QStringList> *rows;
    };
    // Must agree with the writer's head to the last blank, including the two before the bracket
    // and the one after VALUES(. Only the writer's leading blank is absent, since parse trims the
    // value. The key is part of the head, so a statement for another client's table does not
    // match.
    auto head = [&](const QString &suffix, const QStringList &columns) {
        return QStringLiteral("INSERT OR IGNORE INTO ") + c.key + suffix + QStringLiteral("  (") +
               columns.join(QLatin1Char(',')) + QStringLiteral(")VALUES( ");
    };
    const QStringList sdColumns = Schema::symbolDataColumns();
    const QStringList tlColumns = Schema::tradeLogColumns();
    const Shape shapes[] = {{head(QStringLiteral("_sd"), sdColumns), sdColumns.size(), &c.positionRows},
                            {head(QStringLiteral("_tl"), tlColumns), tlColumns.size(), &c.tradeRows}};
    for (qsizetype n = 0; n < records.inserts.size(); ++n) {
        const QStringView statement = records.inserts.at(n);
        bool matched = false;
        for (const Shape &shape : shapes) {
            if (!statement.startsWith(shape.head))
                continue;
            const auto values = quotedValues(statement.sliced(shape.head.size()), shape.columns);
            // The two heads differ in their suffix, so a statement with one head cannot fit the
            // other shape; leaving the loop unmatched leads to the refusal below.
            if (!values)
                break;
            *shape.rows << *values;
            matched = true;
            break;
        }
        if (!matched)
            return refuse(QStringLiteral("its row statement %1 is not one this program writes").arg(n + 1));
    }
    // Files written since the count was added say how many rows follow: one cut short is refused. Older files
    // have no count and are read as they stand.
    if (records.rowCount) {
        const auto counts = rowCounts(*records.rowCount);
        if (!counts)
            return refuse(QStringLiteral("its row count is not one this program writes"));
        if (c.positionRows.size() != counts->first || c.tradeRows.size() != counts->second)
            return refuse(QStringLiteral("it holds %1 of its %2 position rows and %3 of its %4 trade rows: it was "
                                         "cut short or changed")
                              .arg(c.positionRows.size())
                              .arg(counts->first)
                              .arg(c.tradeRows.size())
                              .arg(counts->second));
    }
    return out;
}

Result read(QByteArrayView file, const std::function<void(qint64, qint64)> &progress)
{
    const ClientFileCodec::Decoded decoded = ClientFileCodec::decode(file, progress);
    if (!decoded.ok())
        return refuse(decoded.refusal);
    Result r = parse(decoded.text);
    // parse knows only the decoded text and names a record number; here the file is at hand, so
    // the refusal is reworded with a line that can be looked up in it.
    if (r.unknownRecordAt >= 0) {
        // The digits that stand before the record, then the line of the file where its first digit stands.
        qint64 digits = 0;
        // A marked unit takes three pairs, hence 6 digits. The decoder refuses a marked code that
        // has a two-digit form, so the length of each unit in the file follows from its value
        // alone.
        for (const QChar c : QStringView(decoded.text).first(r.unknownRecordAt))
            digits += ClientFileCodec::hasTwoDigitForm(c.unicode()) ? 2 : 6;
        qint64 line = 1;
        for (qsizetype i = 0; i < file.size(); ++i) {
            if (file[i] == '\n')
                ++line;
            else if (digits-- == 0)
                break;
        }
        r.refusal = QStringLiteral("its line %1 starts a record of a kind this program does not write (\"%2\")")
                        .arg(line)
                        .arg(r.unknownKeyword);
    }
    return r;
}

} // namespace ClientFileReader
