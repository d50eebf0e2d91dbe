#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Date arithmetic of the calendar and its month and year pickers, kept free of widgets.
namespace CalendarDates
{

// "January" .. "December" for 1..12; empty for any other number.
QString monthName(int month);

// 1..12 for a month name in any letter case; 0 for anything else.
int monthOfName(const QString &name);

// Number of days of the month; 0 when the month is not 1..12.
int daysInMonth(int year, int month);

// Weekday of the 1st of the month: 0 Sunday .. 6 Saturday; -1 for an invalid month.
int firstWeekday(int year, int month);

// The 42 texts of a month grid of six weeks, Sunday first: day d stands at index
// firstWeekday + d - 1 without a leading zero, every other cell is empty.
QStringList dayCellTexts(int year, int month);

// "S", "M", "T", "W", "T", "F", "S".
QStringList weekdayLetters();

// The date of that day in that month; a day past the month's end gives its last day,
// so that a kept day number never turns into an invalid date or spills into the next month.
QDate dateInMonth(int year, int month, int day);

// The same day, months (or years) on or back, clamped to the last day of the target month.
QDate addMonthsKeepingMonth(const QDate &date, int months);
QDate addYearsKeepingMonth(const QDate &date, int years);

// The ten year texts of the decade shown for a year: its first three digits followed by 0..9.
QStringList decadeTexts(int year);

// A picked date as the value the pickers store: the start of that day, local time.
QDateTime startOfDay(const QDate &date);

} // namespace CalendarDates
