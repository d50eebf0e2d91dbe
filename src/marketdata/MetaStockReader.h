#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// MetaStock ASCII end-of-day files as the import reads them: one record per line (LF, CRLF or CR), fields
// cut at every ",", values taken exactly as they stand. Bytes in, lines to store out; nothing here fails.
namespace MetaStockReader
{

struct Line {
    enum class Form { Skipped, EightFields, SevenFields };
    Form form = Form::Skipped;
    QString symbol;
    QString companyName; // 8-field lines only
    QString close;
    QString date;     // 8 fields: rewritten as YYYY-MM-DD; 7 fields: eight digits rewritten so, else as read
    QString fileDate; // the date field as the file holds it
    int number = 0;   // the line's number in the file, from 1
};

struct File {
    bool intraday = false; // three or more lines with "D" as field 2: nothing of the file is stored
    QList<Line> lines;     // the 7- and 8-field lines, in file order (empty for an intraday file)
    QList<int> otherLines; // numbers (from 1) of the lines with text that are neither
};

QList<QByteArray> splitLines(const QByteArray &bytes);
Line readLine(const QByteArray &line);
// True when field 2 of the line is "D" or "d".
bool isIntradayMark(const QByteArray &line);
File readFile(const QByteArray &bytes);

// Characters 1-4, "-", 5-6, "-", 7-8 of an 8-field date; missing characters give empty pieces.
QString rewriteDate(const QString &yyyymmdd);

} // namespace MetaStockReader
