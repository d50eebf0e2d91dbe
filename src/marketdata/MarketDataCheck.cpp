/*
 * Checks market data text before it is used, answering an empty string for acceptable text and
 * otherwise a reason worded for the banner. Prices and dividends share one chain of tests that
 * differs only on whether 0 passes, and the eight-digit date check narrows the form before handing
 * over to the general date check. The first test that fails picks the reason.
 */
#include "marketdata/MarketDataCheck.h"

#include "app/TextConv.h"
#include "marketdata/MarketDataStore.h"

#include <QDate>

#include <cmath>

namespace MarketDataCheck
{

namespace
{

// The value as a banner shows it: quoted and cut, so a reply of any size names it briefly.
QString quoted(const QString &text)
{
    const int kShown = 24;
    QString shown = text.left(kShown);
    // Line breaks and control characters become "?", so the quoted value stays on one line.
    for (QChar &c : shown)
        if (!c.isPrint())
            c = QLatin1Char('?');
    if (text.size() > kShown)
        shown += QStringLiteral("...");
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// Digits with at most one decimal point: no sign, group separator, exponent or word, which a reader would
// have to guess at.
bool plainNumber(const QString &text)
{
    int digits = 0, points = 0;
    for (const QChar c : text.trimmed()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else
            return false;
    }
    // ".5" and "5." pass, "." fails for want of a digit, and "1.2.3" fails on its second point.
    return digits > 0 && points <= 1;
}

// The reason a text is no amount up to kMaxAmount (0 allowed or not). A value above 0 must keep a digit in
// the text it is stored as, or it would read back as 0.
QString amount(const QString &what, const QString &text, bool zeroAllowed)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("no %1").arg(what);
    if (!TextConv::isNumber(text))
        return QStringLiteral("the %1 %2 is not a number").arg(what, quoted(text));
    const double value = TextConv::toDouble(text);
    // This comes before the range tests because NaN compares false with everything and would slip
    // through both.
    if (!std::isfinite(value))
        return QStringLiteral("the %1 %2 is not a finite number").arg(what, quoted(text));
    if (value > kMaxAmount)
        return QStringLiteral("the %1 %2 is too large").arg(what, quoted(text));
    if (value < 0)
        return QStringLiteral("the %1 %2 is below 0").arg(what, quoted(text));
    // Testing the sign first gives "-5" the clearer reason "below 0". "-0" is not below 0, so its
    // sign is only caught here.
    if (!plainNumber(text))
        return QStringLiteral("the %1 %2 is not a plain number").arg(what, quoted(text));
    if (value == 0 && !zeroAllowed)
        return QStringLiteral("the %1 %2 is 0").arg(what, quoted(text));
    // Converts the value to its stored text and back, refusing one that rounding would turn into
    // 0.
    if (value > 0 && TextConv::toDouble(MarketDataStore::amountText(text)) == 0)
        return QStringLiteral("the %1 %2 is too small").arg(what, quoted(text));
    return QString();
}

} // namespace

QString price(const QString &text)
{
    return amount(QStringLiteral("price"), text, false);
}

QString dividend(const QString &text)
{
    return amount(QStringLiteral("dividend"), text, true);
}

QString date(const QString &text, const QString &asWritten)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("no date");
    const QString form = t.size() == 8 ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyy-MM-dd");
    // Any other length starts as false, so the loop never runs and the text is refused.
    bool digits = t.size() == 8 || t.size() == 10;
    for (int i = 0; digits && i < t.size(); ++i)
        digits = (t.size() == 10 && (i == 4 || i == 7)) ? t.at(i) == QLatin1Char('-')
                                                        : (t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9'));
    // The digit pattern alone would let "20230230" through; the calendar check refuses it. Years
    // below 1000 are refused too, such as "09991231".
    if (!digits || !QDate::fromString(t, form).isValid() || QDate::fromString(t, form).year() < 1000)
        return QStringLiteral("the date %1 is not a real date").arg(quoted(asWritten.isNull() ? text : asWritten));
    return QString();
}

bool isEightDigits(const QString &text)
{
    bool digits = text.size() == 8;
    // Comparing with "0" to "9" keeps out digits of other scripts, which QChar::isDigit would
    // accept.
    for (const QChar c : text)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return digits;
}

QString eightDigitDate(const QString &text)
{
    // Blank text goes on to date(), which answers "no date". The text is not trimmed here, so
    // eight digits with a space around them are refused.
    if (!text.trimmed().isEmpty() && !isEightDigits(text))
        return QStringLiteral("the date %1 is not written YYYYMMDD").arg(quoted(text));
    return date(text);
}

QString symbol(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("no symbol");
    bool letterOrDigit = false;
    // Length and characters are judged untrimmed, so a surrounding space fails. A text of only
    // dots and dashes, such as "--", fails for lack of a letter or digit.
    bool allowed = text.size() <= kMaxSymbolLength;
    for (const QChar c : text) {
        const bool alnum = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        letterOrDigit = letterOrDigit || alnum;
        allowed = allowed && (alnum || c == QLatin1Char('.') || c == QLatin1Char('-'));
    }
    if (!allowed || !letterOrDigit)
        return QStringLiteral("the symbol %1 is not made of the characters symbols use").arg(quoted(text));
    return QString();
}

} // namespace MarketDataCheck
