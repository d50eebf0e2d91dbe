#include "pages/SymbolText.h"

#include <QRegularExpression>

namespace SymbolText
{

namespace
{

// Only ASCII letters of either case survive, so the class is written with both cases.
QString removeOthers(const QString &text)
{
    static const QRegularExpression others(QStringLiteral("[^A-Za-z0-9 .\\-]"));
    QString s = text;
    s.remove(others);
    return s;
}

} // namespace

QString clean(const QString &typed)
{
    static const QRegularExpression whiteRuns(QStringLiteral("\\s+"));
    QString s = removeOthers(typed.trimmed());
    s.replace(whiteRuns, QStringLiteral(" "));
    return s.toUpper();
}

QStringList symbols(const QString &typed)
{
    const QString s = clean(typed);
    if (s.isEmpty())
        return {};
    return s.split(QLatin1Char(' '));
}

QString cleanKeepBlanks(const QString &typed)
{
    return removeOthers(typed).toUpper();
}

QStringList searchWords(const QString &cleanedText)
{
    QStringList words = cleanedText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    words.removeDuplicates(); // a repeated word matches nothing more
    if (words.size() > MaxSearchWords)
        words.resize(MaxSearchWords);
    return words;
}

} // namespace SymbolText
