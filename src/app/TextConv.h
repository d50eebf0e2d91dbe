#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Number and date texts as the program stores and shows them (C locale, local time).
namespace TextConv
{

// Shortest text in fixed notation (never an exponent) that reads back to the same double: "0.96",
// "16.666666666666668", "120", "0.0005", "1e21" as "1000000000000000000000"; "NaN", "Infinity", "-Infinity".
QString fromDouble(double value);

// Reads the leading number of a text ("12.5", " 3", "1e3", "7abc" -> 7); empty or no number -> 0.
double toDouble(const QString &text);

// The value, or 0 for not-a-number and the infinities (a stored "NaN" or "Infinity" shows as 0 where a
// figure is formatted for a page).
double finiteOrZero(double value);

// True when the whole trimmed text is a number.
bool isNumber(const QString &text);

// Pattern formatting: "0" a digit always shown, "#" a digit shown unless a trailing (or leading) zero,
// "," thousands groups, a leading "-" shows the sign of a negative value (without it a negative shows
// without sign). Rounded to the last decimal of the pattern. NaN and infinities show as 0 does.
// Examples: "0.0000", "-0.0000", "0.00######", "###,###,###,##0.00", "########0.00########", "00".
QString format(double value, const QString &mask);

// "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS".
QString sqlDate(const QDate &date);
QString sqlDateTime(const QDateTime &dateTime);
QString todaySql();
QString nowSql();
// The stamp of export and backup file names: "2024-01-05_13.45.10.123", milliseconds in three digits.
QString fileStamp(const QDateTime &dateTime);
// Parses "YYYY-MM-DD" in ASCII digits (a trailing time part is ignored); invalid QDate when it is not a real
// date the program can compute with (year 0 included).
QDate parseSqlDate(const QString &text);

} // namespace TextConv
