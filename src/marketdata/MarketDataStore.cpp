/*
 * Writes prices and dividends to the market data row of a symbol and to the dividend history.
 * Prices, and amounts copied from the history, pass through amountText(); the other dividend
 * writes store the amount text as given. The history is written by delete and insert, and
 * copyNewestDividend() carries its newest row over to the market data row. No function here opens
 * a transaction, so the caller's must span the steps that belong together.
 */
#include "marketdata/MarketDataStore.h"

#include "app/Db.h"
#include "app/TextConv.h"

namespace MarketDataStore
{

QString amountText(const QString &text)
{
    // The pattern asks for two to ten decimals: 12.5 becomes 12.50 and 1.0e-05 becomes 0.00001.
    return TextConv::format(TextConv::toDouble(text), QStringLiteral("########0.00########"));
}

bool setPrice(const Db &db, const QString &symbol, const QString &close, const QString &date, const QString &source,
              const QString &refreshStamp)
{
    return db.exec(QStringLiteral("UPDATE all_MarketData SET priceClose = ?, priceDate = ?, priceSource = ?, "
                                  "priceMyRefreshDate = ? WHERE symbol = ?"),
                   {amountText(close), date, source, refreshStamp, symbol}) > 0;
}

void setDividend(const Db &db, const QString &symbol, const QString &amount, const QString &exDate)
{
    db.exec(QStringLiteral("UPDATE all_MarketData SET divi_Amount = ?, divi_exDividendDate = ? WHERE symbol = ?"),
            {amount, exDate, symbol});
}

void setDividend(const Db &db, const QString &symbol, const QString &amount, const QString &exDate,
                 const QString &source, const QString &refreshStamp)
{
    db.exec(QStringLiteral("UPDATE all_MarketData SET divi_Amount = ?, divi_exDividendDate = ?, divi_source = ?, "
                           "divi_source_myRefreshDate = ? WHERE symbol = ?"),
            {amount, exDate, source, refreshStamp, symbol});
}

void replaceDividend(const Db &db, const DividendRow &row)
{
    // Removes every row of this symbol and date, so duplicates shrink to the one inserted below.
    // Both statements need the same transaction, or a failing insert would leave the date without
    // its row.
    db.exec(QStringLiteral("DELETE FROM common_DividendHistory WHERE divi_symbol = ? AND divi_exDividendDate = ?"),
            {row.symbol, row.exDividendDate});
    if (row.withDates)
        db.exec(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate, "
                               "divi_declarationDate, divi_recordDate, divi_paymentDate, divi_source, "
                               "divi_source_myRefreshDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {row.symbol, row.amount, row.exDividendDate, row.declarationDate, row.recordDate, row.paymentDate,
                 row.source, row.refreshDate});
    else
        db.exec(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate, "
                               "divi_source, divi_source_myRefreshDate) VALUES (?, ?, ?, ?, ?)"),
                {row.symbol, row.amount, row.exDividendDate, row.source, row.refreshDate});
}

void replaceDividend(const Db &db, const QString &symbol, const QString &amount, const QString &exDate,
                     const QString &source, const QString &refreshDate)
{
    // withDates keeps its default of false, which picks the shorter insert.
    DividendRow row;
    row.symbol = symbol;
    row.amount = amount;
    row.exDividendDate = exDate;
    row.source = source;
    row.refreshDate = refreshDate;
    replaceDividend(db, row);
}

bool copyNewestDividend(const Db &db, const QString &symbol, const QString &source, const QString &refreshStamp)
{
    QString amount, exDate;
    {
        // Text order is date order for YYYY-MM-DD: 2024-11-08 sorts after 2024-02-09. The block
        // ends the select before the update starts on the same connection.
        Stmt newest = db.prepare(QStringLiteral("SELECT divi_amount, divi_exDividendDate FROM common_DividendHistory "
                                                "WHERE divi_symbol = ? ORDER BY divi_exDividendDate DESC LIMIT 1"));
        newest.bind(1, symbol);
        if (!newest.step())
            return false;
        // The plain decimal text the checks read, whatever form the history's number takes ("1.0e-05").
        amount = newest.isNull(0) || newest.text(0).trimmed().isEmpty() ? QString() : amountText(newest.text(0));
        exDate = newest.text(1).trimmed();
    }
    // A NULL or blank amount arrives here as a null text, not as 0.00, so a missing amount does
    // not turn into a dividend of zero.
    setDividend(db, symbol, amount, exDate, source, refreshStamp);
    return true;
}

} // namespace MarketDataStore
