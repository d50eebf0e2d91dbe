#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Readers of the market data services' replies: bytes in, the values the jobs store out. They cut the
// reply text with plain text steps, as the services' replies have always been read here, and take no
// value of one reply or record into another. A reply they cannot use gives empty values, never an error.
namespace ServiceReplies
{

// Alpha Vantage GLOBAL_QUOTE.
struct AlphavantageQuote {
    bool hasNotice = false; // an "Information" line: the service's notice, nothing to store
    QString notice;
    QString symbol;
    QString price;
    QString date;
    // A symbol, a numeric price and a date: something to store.
    bool complete() const;
};
AlphavantageQuote readAlphavantageQuote(const QByteArray &body);

// Tiingo daily prices (one element).
struct TiingoPrice {
    QString close;
    QString date;
    QString divCash;
    bool complete() const;    // a numeric close and a date
    bool hasDividend() const; // divCash above 0
};
TiingoPrice readTiingoPrice(const QByteArray &body);

// MarketStack end-of-day prices: an error reply, or one record per symbol.
struct MarketStackRecord {
    QString symbol;
    QString close;
    QString date;
    QString dividend;
    bool complete() const;    // a symbol, a numeric close and a date
    bool hasDividend() const; // dividend above 0
};
struct MarketStackPrices {
    bool error = false;
    QString errorText; // the whole reply, as received
    QList<MarketStackRecord> records;
};
MarketStackPrices readMarketStackPrices(const QByteArray &body);

// Alpha Vantage DIVIDENDS: the records closed by a "}" line with all five values, up to a notice.
struct AlphavantageDividend {
    QString exDividendDate;
    QString declarationDate;
    QString recordDate;
    QString paymentDate;
    QString amount;
};
struct AlphavantageDividends {
    bool hasNotice = false;
    QString notice;
    QString symbol;
    QList<AlphavantageDividend> records;
};
AlphavantageDividends readAlphavantageDividends(const QByteArray &body);

// MarketStack dividends: the records with a date and a numeric amount.
struct MarketStackDividend {
    QString date;
    QString amount;
};
QList<MarketStackDividend> readMarketStackDividends(const QByteArray &body);

// True for a finite number making up the whole trimmed text.
bool isAmount(const QString &text);

// A service's text as the banner may show it: control characters other than line ends become blanks,
// and it is cut to maxLength characters.
QString bannerText(const QString &text, int maxLength = 300);

} // namespace ServiceReplies
