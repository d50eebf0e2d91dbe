#pragma once

#include "pages/PageMessage.h"

#include <QString>

#include <optional>

// The check of a date typed into the trade form's buy or sell date field, run when the field loses the
// focus. An empty field is the caller's case (buy date: today; sell date: the sell price shuts).
class TradeDateCheck
{
public:
    // Nothing when the text is a date of the calendar; otherwise the "Date Error" message quoting the
    // text as typed. Tested: ten characters once trimmed, the month part exactly "01" to "12", the day
    // part from 1 to the month's last day (29 February in a Gregorian leap year).
    static std::optional<PageMessage> check(const QString &text);

    // True when the text holds nothing but white space.
    static bool isBlank(const QString &text);

    // The month's last day for a month part "01" .. "12"; 0 for any other text.
    static int lastDayOfMonth(const QString &monthPart, int year);

    // Leading whole number of a text (white space and a sign allowed before the digits); 0 when none.
    static int leadingInt(const QString &text);
};
