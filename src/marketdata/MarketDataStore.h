#pragma once

#include <QString>

class Db;

// The market data jobs' writes to all_MarketData and common_DividendHistory, values bound. The callers
// group them in transactions, so a stopped job leaves nothing half-written.
namespace MarketDataStore
{

// Source words of the price and dividend columns.
inline const QString kAlphavantage = QStringLiteral("Alphavantage");
inline const QString kTiingoPrice = QStringLiteral("Tingo");
inline const QString kTiingoDividend = QStringLiteral("Tiingo");
inline const QString kMarketstack = QStringLiteral("Marketstack");

// A price or amount read as a number and written with "########0.00########".
QString amountText(const QString &text);

// Price columns of an existing row (the web jobs never add one); false when no row has the symbol.
bool setPrice(const Db &db, const QString &symbol, const QString &close, const QString &date, const QString &source,
              const QString &refreshStamp);
// Current dividend amount and date only (Tiingo keeps the row's dividend source and stamp).
void setDividend(const Db &db, const QString &symbol, const QString &amount, const QString &exDate);
// Current dividend with its source and refresh stamp.
void setDividend(const Db &db, const QString &symbol, const QString &amount, const QString &exDate,
                 const QString &source, const QString &refreshStamp);

// The dividend history row of a symbol and ex-dividend date, replaced: delete, then insert.
struct DividendRow {
    QString symbol;
    QString amount;
    QString exDividendDate;
    QString declarationDate; // null when empty and not named
    QString recordDate;
    QString paymentDate;
    QString source;
    QString refreshDate;
    bool withDates = false; // the declaration, record and payment dates are written (Alpha Vantage)
};
void replaceDividend(const Db &db, const DividendRow &row);
// The same without the declaration, record and payment dates (they stay NULL).
void replaceDividend(const Db &db, const QString &symbol, const QString &amount, const QString &exDate,
                     const QString &source, const QString &refreshDate);

// Copies the symbol's newest history row (greatest ex-dividend date as text) into its market data row with
// the source and stamp given. False, and nothing written, when the symbol has no history row.
bool copyNewestDividend(const Db &db, const QString &symbol, const QString &source, const QString &refreshStamp);

} // namespace MarketDataStore
