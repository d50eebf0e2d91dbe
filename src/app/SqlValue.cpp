/*
 * Reproduces in memory what SQLite does to a figure on its way into and out of a REAL column. A
 * value comes from a query, a text or a double, goes through casts, sums and differences, and is
 * bound to an update again. It carries two readings, equal for a number but possibly different for
 * a text: m_real, which the arithmetic uses, and m_number, which for a text comes from
 * Stmt::textNumber.
 */
#include "app/SqlValue.h"

#include "app/Db.h"

#include <sqlcipher/sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{

constexpr qint64 kLargest = std::numeric_limits<qint64>::max();

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reading a real back after SQLite stored it: an integral real is kept as an integer, so -0 reads as 0.
double keptInColumn(double value)
{
    return value == 0 ? 0.0 : value;
}

} // namespace

// The engine's own conversion (3.15): up to 18 significant digits gathered in a 64-bit integer,
// then scaled by a power of ten in long double and rounded to double. It is not always the correctly
// rounded double of the text, which is why the program cannot use its own parser for a stored figure.
double SqlValue::sqliteReal(const char *z, const char *end, bool *whole)
{
    *whole = false;
    while (z < end && isSpace(*z))
        ++z;
    if (z >= end)
        return 0.0;
    int sign = 1;
    if (*z == '-') {
        sign = -1;
        ++z;
    } else if (*z == '+') {
        ++z;
    }
    qint64 s = 0;
    int d = 0; // decimal shift of s
    int digits = 0;
    int e = 0;
    int esign = 1;
    bool eValid = true;
    // The bound leaves room for one more digit, as s * 10 + 9 still fits. Later digits only raise
    // the shift: 12345678901234567890 leaves s at 1234567890123456789 and d at 1.
    while (z < end && isDigit(*z) && s < (kLargest - 9) / 10) {
        s = s * 10 + (*z++ - '0');
        ++digits;
    }
    while (z < end && isDigit(*z)) {
        ++z;
        ++digits;
        ++d;
    }
    if (z < end && *z == '.') {
        ++z;
        while (z < end && isDigit(*z) && s < (kLargest - 9) / 10) {
            s = s * 10 + (*z++ - '0');
            ++digits;
            --d;
        }
        // Fraction digits that no longer fit are dropped without touching d, since s has not taken
        // them in.
        while (z < end && isDigit(*z)) {
            ++z;
            ++digits;
        }
    }
    if (z < end && (*z == 'e' || *z == 'E')) {
        ++z;
        // An "e" needs at least one digit after it. "1e" still gives the value 1, but the text
        // does not count as whole.
        eValid = false;
        if (z < end) {
            if (*z == '-') {
                esign = -1;
                ++z;
            } else if (*z == '+') {
                ++z;
            }
            while (z < end && isDigit(*z)) {
                // The cap keeps a very long exponent from overflowing the int; 10000 is already
                // far beyond what a double can hold.
                e = e < 10000 ? e * 10 + (*z - '0') : 10000;
                ++z;
                eValid = true;
            }
        }
    }
    // Trailing blanks are passed over only after a complete number, so "12 " is whole and "12x" is
    // not.
    if (digits > 0 && eValid)
        while (z < end && isSpace(*z))
            ++z;

    // Joins the written exponent with the shift of s, then splits the sum into size and sign.
    // "12.5e-1" has s = 125 and d = -1, so e becomes 2 with a negative esign: 125 / 100 = 1.25.
    e = e * esign + d;
    if (e < 0) {
        esign = -1;
        e = -e;
    } else {
        esign = 1;
    }
    double result;
    if (s == 0) {
        result = sign < 0 ? -0.0 : 0.0;
    } else {
        // Moves as much of the power as possible into s, where the step is exact. "2.50" starts as
        // 250 with two places to divide and becomes 25 with one. The loop ends before s would
        // overflow or lose a digit.
        while (e > 0) {
            if (esign > 0) {
                if (s >= kLargest / 10)
                    break;
                s *= 10;
            } else {
                if (s % 10 != 0)
                    break;
                s /= 10;
            }
            --e;
        }
        s = sign < 0 ? -s : s;
        if (e == 0) {
            result = double(s);
        } else {
            long double scale = 1.0;
            if (e > 307) {
                // The power is applied in two parts here: for e = 310 the loop leaves scale at
                // 100, and the remaining 1e308 is applied to the double afterwards.
                if (e < 342) {
                    while (e % 308) {
                        scale *= 1.0e+1;
                        e -= 1;
                    }
                    if (esign < 0) {
                        result = double(s / scale);
                        result /= 1.0e+308;
                    } else {
                        result = double(s * scale);
                        result *= 1.0e+308;
                    }
                } else {
                    // Multiplying by double(s) carries the sign over to the zero or the infinity.
                    result = esign < 0 ? 0.0 * double(s) : std::numeric_limits<double>::infinity() * double(s);
                }
            } else {
                // Single tens until e is a multiple of 22, then steps of 1e22: for e = 25, three
                // tens and one large step. The order of the multiplications can change the
                // rounding, so it is part of the result.
                while (e % 22) {
                    scale *= 1.0e+1;
                    e -= 1;
                }
                while (e > 0) {
                    scale *= 1.0e+22;
                    e -= 22;
                }
                result = double(esign < 0 ? s / scale : s * scale);
            }
        }
    }
    *whole = z >= end && digits > 0 && eValid;
    return result;
}

bool SqlValue::sqliteInteger(const char *z, const char *end, qint64 *value)
{
    while (z < end && isSpace(*z))
        ++z;
    bool negative = false;
    if (z < end) {
        if (*z == '-') {
            negative = true;
            ++z;
        } else if (*z == '+') {
            ++z;
        }
    }
    // Remembered so that "000", which has no digits left after its zeros, still counts as a
    // number, while an empty text or a lone sign does not.
    const char *start = z;
    while (z < end && *z == '0')
        ++z;
    quint64 u = 0;
    int i = 0;
    char c = 0;
    // Nineteen digits fit into u. With more it can wrap around, but then i is over 19 and the
    // result is refused below.
    for (; z + i < end && (c = z[i]) >= '0' && c <= '9'; ++i)
        u = u * 10 + quint64(c - '0');
    if ((c != 0 && z + i < end) || (i == 0 && start == z) || i > 19)
        return false;
    if (i == 19) {
        // With equal lengths the byte order is the numeric order. Exactly 2^63 is accepted only
        // with a minus sign, where it is the smallest 64-bit integer.
        const int order = std::memcmp(z, "9223372036854775808", 19);
        if (order > 0 || (order == 0 && !negative))
            return false;
    }
    *value = u > quint64(kLargest) ? std::numeric_limits<qint64>::min() : negative ? -qint64(u) : qint64(u);
    return true;
}

SqlValue SqlValue::read(const Stmt &query, int col)
{
    SqlValue v;
    switch (query.type(col)) {
    case SQLITE_NULL:
        return v;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        v.m_kind = Kind::Real;
        v.m_real = v.m_number = query.number(col);
        return v;
    default:
        v.m_kind = Kind::Text;
        // The two readings of a text are taken separately because they can differ. A blob comes
        // through this branch as well.
        v.m_real = query.real(col);
        v.m_text = query.text(col);
        v.m_number = Stmt::textNumber(v.m_text);
        return v;
    }
}

SqlValue SqlValue::stored(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const char *begin = utf8.constData();
    const char *end = begin + utf8.size();
    SqlValue v;
    v.m_fromText = true;
    v.m_text = text;
    bool whole = false;
    const double real = sqliteReal(begin, end, &whole);
    // The text stays a text, yet m_real still holds its leading number: "12 kg" is 12 in the
    // arithmetic.
    if (!whole) {
        v.m_kind = Kind::Text;
        v.m_real = real;
        v.m_number = Stmt::textNumber(text);
        return v;
    }
    qint64 integer = 0;
    v.m_kind = Kind::Real;
    // The integer conversion goes first because it keeps all 19 digits of a large integer until
    // the rounding, where sqliteReal may have cut one off. "1.5" or "12 " fails it and takes the
    // real.
    v.m_real = v.m_number = keptInColumn(sqliteInteger(begin, end, &integer) ? double(integer) : real);
    return v;
}

SqlValue SqlValue::storedReal(double value)
{
    SqlValue v;
    v.m_kind = Kind::Real;
    v.m_real = v.m_number = keptInColumn(value);
    return v;
}

SqlValue SqlValue::castReal(const SqlValue &x)
{
    if (x.isNull())
        return x;
    SqlValue v;
    v.m_kind = Kind::Real;
    // Both readings become the leading number here, and the source text is not carried along, so
    // bindStored() writes a real.
    v.m_real = v.m_number = x.m_real;
    return v;
}

SqlValue SqlValue::arithmetic(const SqlValue &x, const SqlValue &y, bool plus)
{
    if (x.isNull() || y.isNull())
        return SqlValue();
    const double r = plus ? x.m_real + y.m_real : x.m_real - y.m_real;
    // Infinity minus infinity ends here, for example.
    if (std::isnan(r))
        return SqlValue();
    SqlValue v;
    v.m_kind = Kind::Real;
    // Two operands that are neither numbers give an integer when they can: -0 turns into 0.
    v.m_real = v.m_number = x.m_kind == Kind::Text && y.m_kind == Kind::Text ? keptInColumn(r) : r;
    return v;
}

SqlValue SqlValue::minus(const SqlValue &x, const SqlValue &y)
{
    return arithmetic(x, y, false);
}

SqlValue SqlValue::plus(const SqlValue &x, const SqlValue &y)
{
    return arithmetic(x, y, true);
}

void SqlValue::bindStored(Stmt &update, int index) const
{
    // The source text goes before the kind: a value made from "1.50" is a Real, but its text is
    // bound, and the column converts it anew.
    if (m_fromText || m_kind == Kind::Text)
        update.bind(index, m_text);
    else if (m_kind == Kind::Real)
        update.bindReal(index, m_real);
    else
        update.bindNull(index);
}

void SqlValue::bindAsText(Stmt &update, int index) const
{
    // Goes by the kind alone, unlike bindStored(): a value made from "1.50" is bound as the number
    // 1.5.
    if (m_kind == Kind::Real)
        update.bindReal(index, m_real);
    else
        update.bind(index, m_kind == Kind::Text ? m_text : QString());
}
