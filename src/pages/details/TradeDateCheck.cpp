/*
 * Decides whether a typed date can stand, giving back nothing when it can and a message quoting
 * the text when it cannot. The tests narrow step by step: the length, the month part, the day
 * against that month's length, and last the parse by TextConv. No state is kept between calls, so
 * the functions can be called in any order.
 */
#include "pages/details/TradeDateCheck.h"

#include "app/TextConv.h"

#include <QStringList>

#include <limits>

std::optional<PageMessage> TradeDateCheck::check(const QString &text)
{
    const PageMessage refused{QStringLiteral("Date Error"), QStringLiteral("This is an incorrect date ") + text,
                              QStringLiteral("Stop")};
    if (text.trimmed().size() != 10)
        return refused;
    const QStringList parts = text.split(QLatin1Char('-'));
    const QString yearPart = parts.value(0);
    const QString monthPart = parts.value(1);
    const QString dayPart = parts.value(2);
    // The year matters for February alone: "2023-02-29" gives 28 here and is refused below, while
    // "2024-02-29" gives 29 and goes on.
    const int last = lastDayOfMonth(monthPart, leadingInt(yearPart));
    if (last == 0)
        return refused;
    const int day = leadingInt(dayPart);
    if (day < 1 || day > last)
        return refused;
    // The calendar has no year 0 (and the mask lets nothing but digits in): a date the program cannot
    // compute with is as incorrect as 31 April.
    if (!TextConv::parseSqlDate(text).isValid())
        return refused;
    return std::nullopt;
}

bool TradeDateCheck::isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

int TradeDateCheck::lastDayOfMonth(const QString &monthPart, int year)
{
    static const QStringList months{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                    QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"),
                                    QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"),
                                    QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")};
    // indexOf gives -1 for a text not in the list, so the added 1 makes that month 0; "02" sits at
    // index 1 and becomes 2. A month typed as "2" is not found.
    const int month = int(months.indexOf(monthPart)) + 1;
    switch (month) {
    case 0:
        return 0;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2: {
        const bool leap = (year % 400 == 0) || (year % 4 == 0 && year % 100 != 0);
        return leap ? 29 : 28;
    }
    default:
        return 31;
    }
}

int TradeDateCheck::leadingInt(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Held at the int maximum after each digit, so the next multiplication by ten stays far
        // inside qint64 and the final cast to int, negated or not, always fits.
        if (value > std::numeric_limits<int>::max())
            value = std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
}
