#pragma once

#include "app/Db.h"
#include "app/TextConv.h"
#include "support/TestRows.h"

#include <QDate>
#include <QString>
#include <QStringList>

// A small portfolio around one day `today`:
// - "QP", a quarterly payer (current dividend 0.30, last price 30, target 33) with dividends inside the
//   trailing twelve months (one stored undashed), one ex-dividend date exactly on the cut-off (today less 365
//   days), one outside stored undashed, and one stored without an amount;
// - "NP", a non-payer (no frequency, no amount; last price 20, no target price);
// - "OT", another symbol sharing QP's undashed ex-dividend date, with a row without an amount of its own.
// Client A holds two open trades and one closed trade of QP and one closed trade of NP; client B holds an
// open trade of QP that client A's figures must not count.
namespace DividendPortfolio
{

inline QString dashed(const QDate &d)
{
    return TextConv::sqlDate(d);
}

inline QString undashed(const QDate &d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

inline void dividend(const Db &db, const QString &symbol, const QString &amount, const QString &exDate,
                     const QStringList &otherDates = {})
{
    // otherDates: declaration, record, payment, refresh; a missing entry stays NULL.
    QStringList values{symbol, amount, exDate};
    Stmt s = db.prepare(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, "
                                       "divi_exDividendDate, divi_declarationDate, divi_recordDate, "
                                       "divi_paymentDate, divi_source_myRefreshDate, divi_source) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, 'test')"));
    s.bindAll(values);
    for (int i = 0; i < 4; ++i) {
        if (i < otherDates.size() && !otherDates.at(i).isNull())
            s.bind(4 + i, otherDates.at(i));
        else
            s.bindNull(4 + i);
    }
    s.exec();
}

inline QString ref(const QString &symbol, const QString &key, int n)
{
    return QStringLiteral("%1_%2_%3").arg(symbol, key).arg(1700000000 + n);
}

inline void trade(const Db &db, const QString &key, int n, const QString &symbol, const QString &shares,
                  const QString &buyPrice, const QString &buyDate, const QString &dividendsReceived,
                  const QString &sellDate = QString(), const QString &sellPrice = QString())
{
    const double cost = TextConv::toDouble(shares) * TextConv::toDouble(buyPrice);
    TestRows::trade(db, key,
                    {QStringLiteral("tl_trade_referenceNumber"), ref(symbol, key, n), QStringLiteral("tl_trade_symbol"),
                     symbol, QStringLiteral("tl_trade_shares"), shares, QStringLiteral("tl_trade_buyToOpenPrice"),
                     buyPrice, QStringLiteral("tl_trade_buyToOpenDate"), buyDate,
                     QStringLiteral("tl_trade_amountInvested_initialCost"), TextConv::fromDouble(cost),
                     QStringLiteral("tl_trade_uPL_dividendsReceived"), dividendsReceived,
                     QStringLiteral("tl_trade_sellToCloseDate"), sellDate.isNull() ? QString("") : sellDate,
                     QStringLiteral("tl_trade_sellToClosePrice"), sellPrice.isNull() ? QString("") : sellPrice});
}

// Market data, dividend history and followed stocks (QP and NP). The followed stocks' stored dividend
// figures are left to the caller (set them, or let the calculations compute them).
inline void writeMarket(const Db &db, const QDate &today)
{
    db.exec(QStringLiteral("INSERT INTO all_MarketData (symbol, companyName, priceClose, priceDate, divi_Frequency, "
                           "divi_Amount, divi_exDividendDate, divi_source, divi_source_myRefreshDate) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("QP"), QStringLiteral("Quarterly Payer Inc"), QStringLiteral("30"), dashed(today),
             QStringLiteral("Quarterly"), QStringLiteral("0.30"), dashed(today.addDays(-1)), QStringLiteral("Tiingo"),
             QStringLiteral("2024-01-02 03:04:05")});
    db.exec(QStringLiteral("INSERT INTO all_MarketData (symbol, companyName, priceClose, priceDate, divi_Frequency, "
                           "divi_Amount) VALUES (?, ?, ?, ?, '', '')"),
            {QStringLiteral("NP"), QStringLiteral("No Payout Ltd"), QStringLiteral("20"), dashed(today)});
    TestRows::follow(db, QStringLiteral("QP"), {QStringLiteral("sd_symbol_targetPrice"), QStringLiteral("33")});
    TestRows::follow(db, QStringLiteral("NP"));

    const QDate cutOff = today.addDays(-365);
    dividend(db, QStringLiteral("QP"), QStringLiteral("0.30"), dashed(today.addDays(-1)),
             {dashed(today.addDays(-30)), dashed(today.addDays(1)), undashed(today.addDays(20))});
    dividend(db, QStringLiteral("QP"), QStringLiteral("0.25"), dashed(today.addDays(-92)));
    dividend(db, QStringLiteral("QP"), QStringLiteral("0.25"), undashed(today.addDays(-183)));
    dividend(db, QStringLiteral("QP"), QStringLiteral("0.25"), dashed(today.addDays(-274)));
    dividend(db, QStringLiteral("QP"), QStringLiteral("0.125"), dashed(cutOff)); // on the cut-off: left out
    dividend(db, QStringLiteral("QP"), QStringLiteral("0.0625"), undashed(today.addDays(-456)));
    dividend(db, QStringLiteral("QP"), QStringLiteral(""), dashed(today.addDays(-10)));
    dividend(db, QStringLiteral("OT"), QStringLiteral("1"), undashed(today.addDays(-183)));
    dividend(db, QStringLiteral("OT"), QStringLiteral(""), dashed(today.addDays(-10)));
}

inline void writeTrades(const Db &db, const QString &clientA, const QString &clientB, const QDate &today)
{
    const QString longAgo = dashed(today.addDays(-500));
    trade(db, clientA, 1, QStringLiteral("QP"), QStringLiteral("10"), QStringLiteral("30"), longAgo,
          QStringLiteral("2.5"));
    trade(db, clientA, 2, QStringLiteral("QP"), QStringLiteral("5"), QStringLiteral("32"), longAgo,
          QStringLiteral("0.5"));
    trade(db, clientA, 3, QStringLiteral("QP"), QStringLiteral("20"), QStringLiteral("25"), longAgo,
          QStringLiteral("9"), dashed(today.addDays(-200)), QStringLiteral("28"));
    trade(db, clientA, 4, QStringLiteral("NP"), QStringLiteral("7"), QStringLiteral("21"), longAgo, QStringLiteral("0"),
          dashed(today.addDays(-100)), QStringLiteral("22"));
    trade(db, clientB, 5, QStringLiteral("QP"), QStringLiteral("100"), QStringLiteral("1"), longAgo,
          QStringLiteral("50"));
    // The position totals rows that adding the open trades makes.
    for (const QString &key : {clientA, clientB})
        db.exec(QStringLiteral("INSERT INTO %1 (sd_symbol_symbol) VALUES ('QP')").arg(DbNames::symbolData(key)));
}

} // namespace DividendPortfolio
