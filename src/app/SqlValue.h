#pragma once

#include <QString>

class Stmt;

// A value as SQLite holds it in a column declared REAL, worked out in the program: what the column
// keeps when a text is written into it, and the numbers that the two readers of a stored figure
// take from it (Stmt::number, and SQLite's own CAST(x AS REAL) and arithmetic). The calculations
// chain their figures in memory through it and still store and read exactly what a statement per
// figure would.
class SqlValue
{
public:
    enum class Kind : quint8 { Null, Real, Text };

    SqlValue() = default; // NULL

    // The value of a query's column as the query gives it (an integer counts as a real).
    static SqlValue read(const Stmt &query, int col);
    // What a REAL column holds after the text is bound into it: a text that reads whole as a number
    // becomes that number (SQLite's conversion, not a correctly rounded one), any other stays text.
    static SqlValue stored(const QString &text);
    // A REAL column's value after a real is written into it (-0 is kept as 0).
    static SqlValue storedReal(double value);

    // SQL's CAST(x AS REAL), x - y and x + y. NULL in, NULL out; a not-a-number result is NULL.
    static SqlValue castReal(const SqlValue &x);
    static SqlValue minus(const SqlValue &x, const SqlValue &y);
    static SqlValue plus(const SqlValue &x, const SqlValue &y);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    // Stmt::number's reading: NULL and non-numeric text 0.
    double number() const { return m_number; }
    // SQLite's reading: a text's leading number, NULL 0.
    double real() const { return m_real; }
    // The stored text (Text), or the text that was written into the column (stored()).
    const QString &text() const { return m_text; }

    // Writes the value again as it came: the text it was made from, a real as a real, NULL as NULL.
    void bindStored(Stmt &update, int index) const;
    // Binds what a query reading the column as text gives, for an update that writes
    // CAST(?n AS TEXT): a real as a real (SQLite renders it), a text as it is, NULL as ''.
    void bindAsText(Stmt &update, int index) const;

    // SQLite's text-to-real conversion: the value of the number the text starts with (after
    // white space and a sign), and in *whole whether the whole text is that number.
    static double sqliteReal(const char *begin, const char *end, bool *whole);
    // SQLite's text-to-integer conversion; false unless the text is an integer that fits 64 bits.
    static bool sqliteInteger(const char *begin, const char *end, qint64 *value);

private:
    static SqlValue arithmetic(const SqlValue &x, const SqlValue &y, bool plus);

    Kind m_kind = Kind::Null;
    bool m_fromText = false; // made by stored(): m_text is what to write back
    double m_real = 0.0;
    double m_number = 0.0;
    QString m_text;
};
