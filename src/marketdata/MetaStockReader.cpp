/*
 * Turns the bytes of a whole MetaStock file into records for the import. readFile cuts the bytes
 * into lines and first looks through them for intraday marks, so an intraday file is given back
 * before a record is made. The other files then go through readLine, which sorts a line by its
 * number of commas.
 */
#include "marketdata/MetaStockReader.h"

#include "marketdata/MarketDataCheck.h"

namespace MetaStockReader
{

QList<QByteArray> splitLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c != '\n' && c != '\r')
            continue;
        lines << bytes.mid(start, i - start);
        // The two bytes of a CRLF are one line end: without the step over '\n', "a\r\nb" would
        // give an empty line between a and b, and the line numbers would be off.
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << bytes.mid(start);
    return lines;
}

QString rewriteDate(const QString &yyyymmdd)
{
    return yyyymmdd.mid(0, 4) + QLatin1Char('-') + yyyymmdd.mid(4, 2) + QLatin1Char('-') + yyyymmdd.mid(6, 2);
}

bool isIntradayMark(const QByteArray &line)
{
    const qsizetype first = line.indexOf(',');
    if (first < 0)
        return false;
    qsizetype end = line.indexOf(',', first + 1);
    if (end < 0)
        end = line.size();
    // A distance of 2 means exactly one character in the field: "X,D,5" has commas at 1 and 3. A
    // field with a blank beside the D is no mark.
    return end - first == 2 && (line.at(first + 1) == 'D' || line.at(first + 1) == 'd');
}

Line readLine(const QByteArray &line)
{
    Line out;
    // Eight fields have seven commas between them; a comma inside quotes counts as well.
    const qsizetype commas = line.count(',');
    if (commas != 7 && commas != 6)
        return out;
    const QStringList f = QString::fromUtf8(line).split(QLatin1Char(','));
    if (f.size() == 8) {
        out.form = Line::Form::EightFields;
        out.companyName = f.at(0);
        out.symbol = f.at(1);
        out.fileDate = f.at(2);
        out.date = rewriteDate(out.fileDate);
        out.close = f.at(6);
    } else if (f.size() == 7) {
        out.form = Line::Form::SevenFields;
        out.symbol = f.at(0);
        out.fileDate = f.at(1);
        // Stored as every other path stores a date: eight digits become YYYY-MM-DD; another form stays as read
        // and the date check names it.
        const QString trimmed = out.fileDate.trimmed();
        out.date = MarketDataCheck::isEightDigits(trimmed) ? rewriteDate(trimmed) : out.fileDate;
        out.close = f.at(5);
    }
    return out;
}

File readFile(const QByteArray &bytes)
{
    File file;
    const QList<QByteArray> lines = splitLines(bytes);
    int marks = 0;
    for (const QByteArray &line : lines)
        if (isIntradayMark(line) && ++marks > 2) {
            file.intraday = true;
            return file;
        }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Line read = readLine(lines.at(i));
        // Blank lines are counted too, so the number matches what an editor shows.
        read.number = int(i + 1);
        if (read.form != Line::Form::Skipped)
            file.lines << std::move(read);
        else if (!lines.at(i).trimmed().isEmpty())
            file.otherLines << int(i + 1);
    }
    return file;
}

} // namespace MetaStockReader
