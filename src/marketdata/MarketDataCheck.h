#pragma once

#include <QString>

// The one plausibility check of market data, whatever brought it: the three services, a MetaStock file or
// the manual entry window. Each function gives the empty text for a plausible value, else the reason it is
// refused (short, naming the value, fit for a banner or a message).
namespace MarketDataCheck
{

// The greatest price or dividend amount taken: far above any share's price, far below what would turn a
// position's figures into nonsense.
constexpr double kMaxAmount = 10000000.0;
constexpr int kMaxSymbolLength = 20;

// A plain number (digits and at most one ".": no sign, "," or exponent), the whole text, above 0 and not above
// kMaxAmount, that its stored text (MarketDataStore::amountText) does not show as 0.
QString price(const QString &text);
// The same, 0 allowed.
QString dividend(const QString &text);
// A real calendar date written YYYY-MM-DD, or YYYYMMDD as the 7-field MetaStock lines hold it. The reason names
// `asWritten` when given: the text as its source wrote it, before it was rewritten.
QString date(const QString &text, const QString &asWritten = QString());
// A real calendar date written YYYYMMDD and in no other form, as the 8-field MetaStock lines hold it; a text in
// another form is refused naming the form.
QString eightDigitDate(const QString &text);
// Exactly eight ASCII digits, the form YYYYMMDD.
bool isEightDigits(const QString &text);
// The characters symbols use (letters, digits, "." and "-"), at least one letter or digit, at most
// kMaxSymbolLength of them.
QString symbol(const QString &text);

} // namespace MarketDataCheck
