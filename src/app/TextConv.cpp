#include "app/TextConv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace TextConv
{

QString fromDouble(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Shortest round trip in fixed notation: an exponent ("5e-04") would not read as a number everywhere the
    // text goes. The longest, 5e-324, takes 327 characters.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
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
    if (*begin == '+')
        ++begin;
    double d = 0.0;
    const auto res = std::from_chars(begin, end, d);
    if (res.ec != std::errc())
        return {};
    return {true, res.ptr == end, d};
}

} // namespace

double toDouble(const QString &text)
{
    return leadingNumber(text).value;
}

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

bool isNumber(const QString &text)
{
    const Leading n = leadingNumber(text);
    return n.found && n.whole;
}

QString format(double value, const QString &mask)
{
    // A figure that is not a number (a stored "NaN" from a division by zero) shows as nothing was there.
    if (!std::isfinite(value))
        value = 0.0;

    // The pattern: a leading "-" for the sign, then "0"s (always shown) and "#"s (shown when needed) before
    // and after the point, "," anywhere before it for thousands groups. Grids format many cells, so this
    // works on plain character buffers.
    const bool showSign = mask.startsWith(QLatin1Char('-'));
    int minInt = 0, minFrac = 0, maxFrac = 0;
    bool group = false, inFraction = false;
    for (const QChar ch : mask) {
        const char c = ch.toLatin1();
        if (c == '.')
            inFraction = true;
        else if (c == ',' && !inFraction)
            group = true;
        else if (c == '0' && !inFraction)
            ++minInt;
        else if ((c == '0' || c == '#') && inFraction) {
            minFrac += c == '0';
            ++maxFrac;
        }
    }

    char digits[400];
    const auto res = std::to_chars(digits, digits + sizeof digits, std::fabs(value), std::chars_format::fixed, maxFrac);
    const char *whole = digits;
    const char *end = res.ptr;
    const char *point = std::find(whole, end, '.');
    // Trailing zeros of the fraction go down to the pattern's minimum; leading zeros of the whole part
    // down to its minimum.
    const char *fracEnd = end;
    if (point != end) {
        while (fracEnd - (point + 1) > minFrac && fracEnd[-1] == '0')
            --fracEnd;
    }
    while (point - whole > 1 && *whole == '0')
        ++whole;
    int wholeLen = int(point - whole);
    if (wholeLen == 1 && *whole == '0' && minInt == 0)
        wholeLen = 0;
    const int pad = std::max(0, minInt - wholeLen);

    char out[460];
    int n = 0;
    const bool negative = std::signbit(value);
    out[n++] = '-'; // dropped below unless a non-zero value wants its sign
    const int total = pad + wholeLen;
    for (int i = 0; i < total; ++i) {
        if (group && i > 0 && (total - i) % 3 == 0)
            out[n++] = ',';
        out[n++] = i < pad ? '0' : whole[i - pad];
    }
    if (point != end && fracEnd > point + 1) {
        out[n++] = '.';
        for (const char *f = point + 1; f < fracEnd; ++f)
            out[n++] = *f;
    }
    const bool allZero = std::find_if(out + 1, out + n, [](char c) { return c >= '1' && c <= '9'; }) == out + n;
    const int first = negative && showSign && !allZero ? 0 : 1;
    return QString::fromLatin1(out + first, n - first);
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
    // Exactly as SQLite's date functions read it: four, two and two ASCII digits, then nothing or a time.
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 10 ||
        (trimmed.size() > 10 && trimmed.at(10) != QLatin1Char(' ') && trimmed.at(10) != QLatin1Char('T')))
        return QDate();
    int parts[3] = {0, 0, 0};
    for (int i = 0, part = 0; i < 10; ++i) {
        const QChar c = trimmed.at(i);
        if (i == 4 || i == 7) {
            if (c != QLatin1Char('-'))
                return QDate();
            ++part;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            parts[part] = parts[part] * 10 + (c.unicode() - '0');
        } else {
            return QDate();
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

} // namespace TextConv
