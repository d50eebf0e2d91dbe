/*
 * Writes the two separators and the mark itself as two-character pairs, and turns such pairs back
 * into the single characters. Both directions go through the value once from left to right.
 */
#include "app/SeparatorMark.h"

namespace SeparatorMark
{

QString escaped(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        // The mark needs a pair of its own: left bare before a U in the value, it would read back
        // as a unit separator.
        case Mark:
            out += QChar(Mark) + QLatin1Char('0');
            break;
        case UnitSeparator:
            out += QChar(Mark) + QLatin1Char('U');
            break;
        case GroupSeparator:
            out += QChar(Mark) + QLatin1Char('G');
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::optional<QString> unescaped(QStringView value)
{
    if (!value.contains(QChar(Mark)))
        return value.toString();
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) != QChar(Mark)) {
            out += value.at(i);
            continue;
        }
        // Moves on to the letter so that the loop does not copy it as text. A mark at the very end
        // gives 0, which matches no letter and so refuses the whole value.
        const char16_t letter = i + 1 < value.size() ? value.at(++i).unicode() : 0;
        if (letter == u'0')
            out += QChar(Mark);
        else if (letter == u'U')
            out += QChar(UnitSeparator);
        else if (letter == u'G')
            out += QChar(GroupSeparator);
        else
            return std::nullopt;
    }
    return out;
}

} // namespace SeparatorMark
