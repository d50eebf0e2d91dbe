/*
 * Converts year and month numbers into the texts and dates a calendar shows, keeping no state
 * beyond constant tables. The month length from daysInMonth bounds both the day grid and
 * dateInMonth, through which the month and year steps pass so that their day is clamped.
 */
#include "dialogs/CalendarDates.h"

#include <array>

namespace CalendarDates
{

namespace
{
const std::array<const char *, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
}

QString monthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(kMonthNames[month - 1]);
}

int monthOfName(const QString &name)
{
    for (int m = 1; m <= 12; ++m) {
        if (name.compare(QLatin1String(kMonthNames[m - 1]), Qt::CaseInsensitive) == 0)
            return m;
    }
    return 0;
}

int daysInMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    static const std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && QDate::isLeapYear(year))
        return 29;
    return days[month - 1];
}

int firstWeekday(int year, int month)
{
    const QDate first(year, month, 1);
    // QDate has no year 0, so that year gives -1 even with a good month, and dayCellTexts then
    // returns a blank grid.
    if (!first.isValid())
        return -1;
    return first.dayOfWeek() % 7; // Qt counts Monday 1 .. Sunday 7
}

QStringList dayCellTexts(int year, int month)
{
    QStringList cells(42);
    const int w = firstWeekday(year, month);
    if (w < 0)
        return cells;
    // The grid cannot overflow: a 31-day month starting on Saturday ends at index 6 + 31 - 1 = 36
    // of 41.
    const int n = daysInMonth(year, month);
    for (int d = 1; d <= n; ++d)
        cells[w + d - 1] = QString::number(d);
    return cells;
}

QStringList weekdayLetters()
{
    return {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
            QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S")};
}

QDate dateInMonth(int year, int month, int day)
{
    const int last = daysInMonth(year, month);
    if (last == 0)
        return {};
    return QDate(year, month, qBound(1, day, last));
}

QDate addMonthsKeepingMonth(const QDate &date, int months)
{
    if (!date.isValid())
        return {};
    // Counting in whole months lets a step cross years: January 2024 less one month is 24288 - 1 =
    // 24287, which gives year 2023 and month 24287 - 24276 + 1 = 12.
    const int index = date.year() * 12 + (date.month() - 1) + months;
    // Integer division truncates toward zero, so a negative index is lowered by 11 first to round
    // down and keep the month within 1 to 12.
    const int year = index >= 0 ? index / 12 : (index - 11) / 12;
    const int month = index - year * 12 + 1;
    return dateInMonth(year, month, date.day());
}

QDate addYearsKeepingMonth(const QDate &date, int years)
{
    if (!date.isValid())
        return {};
    return dateInMonth(date.year() + years, date.month(), date.day());
}

QStringList decadeTexts(int year)
{
    const QString prefix = QString::number(year).left(3);
    QStringList texts;
    for (int i = 0; i < 10; ++i)
        texts << prefix + QString::number(i);
    return texts;
}

QDateTime startOfDay(const QDate &date)
{
    return date.startOfDay();
}

} // namespace CalendarDates
