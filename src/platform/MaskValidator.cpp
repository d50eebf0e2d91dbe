/*
 * Turns a mask into a regular expression once, at construction, and lets the base class judge each
 * input against it. For a fixed mask the input is first completed with its literals, so validating
 * can change both the text and the cursor position.
 */
#include "platform/MaskValidator.h"

namespace
{

const QRegularExpression DecimalMask(QStringLiteral("^(9+)\\.(9+)$"));
const QRegularExpression FixedMask(QStringLiteral("^9[9\\-/: ]*9$"));

QString patternFor(const QString &mask, bool *fixed)
{
    *fixed = false;
    const QRegularExpressionMatch decimal = DecimalMask.match(mask);
    if (decimal.hasMatch()) {
        const qsizetype whole = decimal.capturedLength(1), fraction = decimal.capturedLength(2);
        // "999.99" allows 1 to 3 digits, then optionally a point and up to 2 more, or a point with
        // 1 or 2 digits.
        return QStringLiteral("(?:\\d{1,%1}(?:\\.\\d{0,%2})?|\\.\\d{1,%2})?").arg(whole).arg(fraction);
    }
    if (FixedMask.match(mask).hasMatch()) {
        *fixed = true;
        QString pattern;
        for (const QChar c : mask)
            pattern += c == QLatin1Char('9') ? QStringLiteral("\\d") : QRegularExpression::escape(QString(c));
        return QStringLiteral("(?:") + pattern + QStringLiteral(")?");
    }
    return QStringLiteral(".*");
}

} // namespace

MaskValidator::MaskValidator(const QString &mask, QObject *parent) : QRegularExpressionValidator(parent), m_mask(mask)
{
    setRegularExpression(QRegularExpression(patternFor(mask, &m_fixed)));
}

bool MaskValidator::isSupported(const QString &mask)
{
    return DecimalMask.match(mask).hasMatch() || FixedMask.match(mask).hasMatch();
}

QValidator::State MaskValidator::validate(QString &input, int &pos) const
{
    if (m_fixed) {
        // A digit typed where the mask has a literal: put the literal in before it.
        for (qsizetype i = 0; i < input.size() && i < m_mask.size(); ++i) {
            const QChar m = m_mask[i];
            // With "9999-99-99", "20240115" becomes "2024-0115" at place 4 and "2024-01-15" at
            // place 7; a cursor at 8 ends at 10. Other characters stay for the expression to
            // judge.
            if (m != QLatin1Char('9') && input[i] != m && input[i].isDigit()) {
                input.insert(i, m);
                if (i < pos)
                    ++pos;
            }
        }
    }
    return QRegularExpressionValidator::validate(input, pos);
}
