/*
 * Cuts an SQL statement into tokens in one pass, without judging whether the statement is valid.
 * The first character, sometimes with the one after it, chooses the branch, and each branch moves
 * the index past what it consumed. The order of the branches matters: comments come before signs,
 * and blobs before words. Unclosed quotes and comments run to the end of the statement instead of
 * failing.
 */
#include "app/SqlTokens.h"

#include <algorithm>
#include <cctype>

namespace SqlTokens
{

namespace
{

bool isWordChar(QChar c)
{
    // Everything from 0x80 up counts, surrogate halves included, so a character outside the basic
    // plane does not split a word.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80;
}

} // namespace

QList<Token> tokens(const QString &sql)
{
    QList<Token> out;
    const qsizetype n = sql.size();
    // Gives a null character past the end, so the lookups one or two places ahead need no bounds
    // check.
    const auto at = [&](qsizetype i) { return i < n ? sql.at(i) : QChar(); };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[') ||
                   ((c == QLatin1Char('x') || c == QLatin1Char('X')) && at(i + 1) == QLatin1Char('\''))) {
            const bool blob = c == QLatin1Char('x') || c == QLatin1Char('X');
            const qsizetype open = blob ? i + 1 : i;
            const QChar close = sql.at(open) == QLatin1Char('[') ? QLatin1Char(']') : sql.at(open);
            QString inner;
            qsizetype j = open + 1;
            // Stops on the closing quote: 'it''s' gives the inner text it's. A bracketed name
            // knows no doubling and ends at its first closing bracket.
            for (; j < n; ++j) {
                if (sql.at(j) != close) {
                    inner += sql.at(j);
                } else if (close != QLatin1Char(']') && at(j + 1) == close) {
                    inner += close; // a doubled quote stands for itself
                    ++j;
                } else {
                    break;
                }
            }
            // Without a closing quote j is already n, and the minimum keeps the end inside the
            // statement.
            const qsizetype end = std::min(j + 1, n);
            if (blob)
                out.append({Token::Blob, sql.mid(i, end - i), inner, i, end});
            else if (c == QLatin1Char('\''))
                out.append({Token::Text, sql.mid(i, end - i), inner, i, end});
            else
                out.append({Token::Name, inner, inner, i, end});
            i = end;
        } else if (c.isDigit() || (c == QLatin1Char('.') && at(i + 1).isDigit())) {
            qsizetype j = i;
            if (c == QLatin1Char('0') && (at(i + 1) == QLatin1Char('x') || at(i + 1) == QLatin1Char('X'))) {
                j += 2;
                // toLatin1() gives 0 for a character outside Latin-1, which is no hex digit, so
                // such a character ends the number.
                while (j < n && std::isxdigit(static_cast<unsigned char>(sql.at(j).toLatin1())))
                    ++j;
            } else {
                while (j < n && sql.at(j).isDigit())
                    ++j;
                if (at(j) == QLatin1Char('.'))
                    for (++j; j < n && sql.at(j).isDigit();)
                        ++j;
                // The exponent is taken only with a digit behind it: "1e-3" is one number, while
                // "1e" gives the number 1 and then the word e.
                if ((at(j) == QLatin1Char('e') || at(j) == QLatin1Char('E')) &&
                    (at(j + 1).isDigit() ||
                     ((at(j + 1) == QLatin1Char('+') || at(j + 1) == QLatin1Char('-')) && at(j + 2).isDigit())))
                    for (j += 2; j < n && sql.at(j).isDigit();)
                        ++j;
            }
            out.append({Token::Number, sql.mid(i, j - i), QString(), i, j});
            i = j;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            out.append({Token::Word, sql.mid(i, j - i), sql.mid(i, j - i), i, j});
            i = j;
        } else {
            // Signs are single characters, so "<=" comes out as two tokens that touch: the end of
            // the first is the start of the second.
            out.append({Token::Sign, QString(c), QString(), i, i + 1});
            ++i;
        }
    }
    return out;
}

} // namespace SqlTokens
