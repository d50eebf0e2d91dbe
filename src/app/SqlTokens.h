#pragma once

#include <QList>
#include <QString>

// The tokens of an SQL statement, as SQLite reads them: what the schema check and a failure's naming of what a
// statement reads share.
namespace SqlTokens
{

// A word, a number, a quoted name, a quoted text, a blob literal or one sign of a statement, with where it stands
// in the statement. Comments are dropped.
struct Token {
    enum Kind { Word, Number, Name, Text, Blob, Sign } kind;
    QString text;  // as written (a name without its quotes)
    QString value; // a word, a name or a text as the name it stands for: without quotes, doubled quotes single
    qsizetype from = 0;
    qsizetype to = 0; // one past its end
    bool is(const char *keyword) const
    {
        return kind == Word && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }
    bool isSign(char sign) const { return kind == Sign && text == QLatin1Char(sign); }
    bool isName() const { return kind == Word || kind == Name || kind == Text; }
};

QList<Token> tokens(const QString &sql);

} // namespace SqlTokens
