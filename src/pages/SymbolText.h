#pragma once

#include <QString>
#include <QStringList>

// Typed symbol text as the search fields and the adding of symbols read it.
namespace SymbolText
{

// Trims, drops every character but A-Z, a-z, 0-9, blank, "." and "-", turns runs of white space into one
// blank and upper-cases: "  abc , de.f!" gives "ABC DE.F". A blank next to a removed character stays,
// so "AAPL !" gives "AAPL " (with its trailing blank).
QString clean(const QString &typed);

// clean() split on blanks. An empty text gives no symbols; a leading or trailing blank gives an empty
// symbol, which the callers look up like any other (it never matches a symbol).
QStringList symbols(const QString &typed);

// The manual-entry field's form: the same characters removed and upper-cased, blanks kept as typed.
QString cleanKeepBlanks(const QString &typed);

// How many words of a search field count: each word adds a term to the search's statement, and SQLite
// refuses a statement past its expression depth (about a thousand terms), so the words after these are
// ignored. Every search field keeps to it.
constexpr int MaxSearchWords = 50;

// The words of a cleaned search text: split on blanks, each word once, at most MaxSearchWords of them in
// the order typed. An empty or blank text gives none.
QStringList searchWords(const QString &cleanedText);

} // namespace SymbolText
