/*
 * Converts numbers and dates to and from text in fixed forms that ignore the user's locale.
 * Parsing of numbers goes through one helper, which reads a leading number and notes whether
 * anything follows it; the public functions differ only in which part of that result they use.
 * Masked output is built from decimal digits as text, with the sign put back last. Nothing here
 * keeps state between calls.
 */
#include "platform/TextConv.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace TextConv
{

// Without a precision, to_chars gives the shortest digits that read back as the same double, so
// 0.1 stays "0.1".
QString fromDouble(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

namespace
{

// The number the trimmed text starts with (a leading '+' allowed); whole when nothing follows it.
struct Leading {
    bool found = false;
    bool whole = false;
    double value = 0.0;
};

Leading leadingNumber(const QString &text)
{
    const QByteArray s = text.trimmed().toLatin1();
    if (s.isEmpty())
        return {};
    const char *begin = s.constData();
    const char *end = begin + s.size();
    // from_chars accepts a minus sign but no plus, so the plus is stepped over first.
    if (*begin == '+')
        ++begin;
    double d = 0.0;
    const auto res = std::from_chars(begin, end, d);
    // Covers text with no number at its start and a number out of double's range: both count as
    // not found, with value 0.
    if (res.ec != std::errc())
        return {};
    return {true, res.ptr == end, d};
}

} // namespace

// "12abc" gives 12 and "abc" gives 0; only isNumber() tells a real 0 from text without a number.
double toDouble(const QString &text)
{
    return leadingNumber(text).value;
}

bool isNumber(const QString &text)
{
    const Leading n = leadingNumber(text);
    return n.found && n.whole;
}

// With "#,##0.00", 1234.5 becomes "1,234.50". A '0' is a digit always shown, a '#' in the fraction
// one shown only when needed.
QString format(double value, const QString &mask)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");

    const bool showSign = mask.startsWith(QLatin1Char('-'));
    const QString body = showSign ? mask.mid(1) : mask;
    const int dot = body.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString fracPart = dot < 0 ? QString() : body.mid(dot + 1);

    const int minInt = int(intPart.count(QLatin1Char('0')));
    const bool group = intPart.contains(QLatin1Char(','));
    const int maxFrac = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));

    const bool negative = std::signbit(value);
    char buf[400];
    // Rounds the exact binary value: 2.675 to two places gives "2.67".
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, maxFrac);
    std::string digits(buf, res.ptr);

    std::string whole = digits;
    std::string frac;
    const auto p = digits.find('.');
    if (p != std::string::npos) {
        whole = digits.substr(0, p);
        frac = digits.substr(p + 1);
    }
    while (int(frac.size()) > minFrac && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    // Leading zeros of the whole part are dropped down to the pattern's minimum.
    while (whole.size() > 1 && whole.front() == '0')
        whole.erase(whole.begin());
    // With "#.##", 0.5 gives ".5" and 0 gives an empty string.
    if (whole == "0" && minInt == 0)
        whole.clear();
    while (int(whole.size()) < minInt)
        whole.insert(whole.begin(), '0');
    if (group && whole.size() > 3) {
        std::string g;
        const int n = int(whole.size());
        for (int i = 0; i < n; ++i) {
            // For seven digits the commas fall before positions 1 and 4: "1,234,567".
            if (i > 0 && (n - i) % 3 == 0)
                g.push_back(',');
            g.push_back(whole[i]);
        }
        whole = g;
    }

    std::string out = whole;
    if (!frac.empty())
        out += "." + frac;
    // Tested after rounding, so -0.001 under "-0.00" shows "0.00", not "-0.00".
    const bool allZero = out.find_first_of("123456789") == std::string::npos;
    if (negative && showSign && !allZero)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.c_str());
}

QString sqlDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString sqlDateTime(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString todaySql()
{
    return sqlDate(QDate::currentDate());
}

QString nowSql()
{
    return sqlDateTime(QDateTime::currentDateTime());
}

QString fileStamp(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd_HH.mm.ss.zzz"));
}

QDate parseSqlDate(const QString &text)
{
    // Cutting to ten characters lets a stored date with a time pass too.
    const QString t = text.trimmed().left(10);
    if (t.size() != 10 || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-'))
        return QDate();
    bool okY = false, okM = false, okD = false;
    const int y = t.left(4).toInt(&okY);
    const int m = t.mid(5, 2).toInt(&okM);
    const int d = t.mid(8, 2).toInt(&okD);
    if (!okY || !okM || !okD)
        return QDate();
    // An impossible day such as 2023-02-30 yields an invalid QDate, like the early returns.
    return QDate(y, m, d);
}

} // namespace TextConv
