#pragma once

#include "app/Db.h"
#include "app/Schema.h"
#include "support/TestRows.h"

#include <QDate>
#include <QString>
#include <QStringList>

// A small portfolio of one client (kKey unless another is given) as the calculations leave it in the trade
// log, with the market data and followed stocks they start from (so a recalculation keeps every figure): two
// open and two closed trades over AAPL and MSFT, stored in this order:
//   AAPL open   100 shares @150 bought 500 days before `today`, last 190, dividends 200.5 (one of 2.005 a
//               share 100 days ago), predicted 1,230 a year (3.075 quarterly; TTM 1,200: 9.995 more are to come
//               in ten days)
//   MSFT open    50 shares @300 bought 200 days before `today`, last 280, no dividends, symbol note "watch aap"
//   AAPL closed 400 shares @100, sold @180 30 days before `today`, dividends 80, 364 days
//   MSFT closed  20 shares @250, sold @225 400 days before `today`, 365 days
// Open trades: cost 30,000, 150 shares, market value 33,000, returns 3,000 and 3,200.5.
// Closed in the past twelve months: 40,000 invested, 72,000 cash value, 80 dividends.
// All closed: 45,000 invested, 76,500 cash value, 80 dividends.
namespace Portfolio
{

inline const QString kKey = QStringLiteral("v5_0123456789abcdef0123456789abcdef");

inline QString ref(const QString &key, const QString &symbol, int n)
{
    return QStringLiteral("%1_%2_%3").arg(symbol, key).arg(1700000000 + n);
}

// The database with its shared tables and the client's tables, empty.
inline void createTables(const Db &db)
{
    Schema::createSharedTables(db);
    Schema::createClientTables(db, kKey);
}

inline void write(const Db &db, const QDate &today, const QString &key = kKey)
{
    TestRows::marketData(db, "AAPL", "Apple Inc.", "190", today.toString(Qt::ISODate));
    TestRows::marketData(db, "MSFT", "Microsoft Corp", "280", today.toString(Qt::ISODate));
    db.exec(QStringLiteral(
        "UPDATE all_MarketData SET divi_Frequency = 'quarterly', divi_Amount = '3.075' WHERE symbol = 'AAPL'"));
    TestRows::follow(db, "AAPL",
                     {"sd_symbol_companyName", "Apple Inc.", "sd_symbol_lastPrice", "190",
                      "sd_symbol_divi_curr_freq_Annual_inDollarsAndCents", "12.3",
                      "sd_symbol_divi_total_ttm_inDollarsAndCents", "12"});
    TestRows::follow(db, "MSFT", {"sd_symbol_companyName", "Microsoft Corp", "sd_symbol_lastPrice", "280"});
    db.exec(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) "
                           "VALUES ('AAPL', '2.005', ?), ('AAPL', '9.995', ?)"),
            {today.addDays(-100).toString(Qt::ISODate), today.addDays(10).toString(Qt::ISODate)});
    const QString sold30 = today.addDays(-30).toString(Qt::ISODate);
    const QString sold400 = today.addDays(-400).toString(Qt::ISODate);
    const QString bought500 = today.addDays(-500).toString(Qt::ISODate);
    const QString bought200 = today.addDays(-200).toString(Qt::ISODate);
    // clang-format off
    TestRows::trade(db, key, {
        "tl_trade_referenceNumber", ref(key, "AAPL", 1), "tl_trade_symbol", "AAPL",
        "tl_trade_companyName", "Apple Inc.", "tl_trade_resource", "Zacks", "tl_trade_lastPrice", "190",
        "tl_trade_shares", "100", "tl_trade_buyToOpenDate", bought500, "tl_trade_buyToOpenPrice", "150.00",
        "tl_trade_amountInvested_initialCost", "15000", "tl_trade_uPL_dividendsReceived", "200.5",
        "tl_trade_amountInvested_netCost", "14799.5", "tl_trade_uPL_cashValue", "19000",
        "tl_trade_uPL_PreDividendsDollars", "4000", "tl_trade_uPL_PostDividendsDollars", "4200.5",
        "tl_trade_divi_curr_freq_asWord", "quarterly", "tl_trade_divi_curr_freq_Amount_inDollarsAndCents", "3.075",
        "tl_trade_predicted_rev_curr_Annual", "1230", "tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents", "1200",
        "tl_trade_daysHeld", "500", "tl_trade_note", "core holding"});
    TestRows::trade(db, key, {
        "tl_trade_referenceNumber", ref(key, "MSFT", 2), "tl_trade_symbol", "MSFT",
        "tl_trade_companyName", "Microsoft Corp", "tl_trade_lastPrice", "280", "tl_trade_shares", "50",
        "tl_trade_buyToOpenDate", bought200, "tl_trade_buyToOpenPrice", "300",
        "tl_trade_amountInvested_initialCost", "15000", "tl_trade_uPL_dividendsReceived", "0",
        "tl_trade_amountInvested_netCost", "15000", "tl_trade_uPL_cashValue", "14000",
        "tl_trade_uPL_PreDividendsDollars", "-1000", "tl_trade_uPL_PostDividendsDollars", "-1000",
        "tl_trade_symbol_note", "watch aap", "tl_trade_daysHeld", "200"});
    TestRows::trade(db, key, {
        "tl_trade_referenceNumber", ref(key, "AAPL", 3), "tl_trade_symbol", "AAPL",
        "tl_trade_companyName", "Apple Inc.", "tl_trade_lastPrice", "190", "tl_trade_shares", "400",
        "tl_trade_buyToOpenDate", "2024-01-02", "tl_trade_buyToOpenPrice", "100",
        "tl_trade_amountInvested_initialCost", "40000", "tl_trade_uPL_dividendsReceived", "80",
        "tl_trade_uPL_cashValue", "72000", "tl_trade_sellToCloseDate", sold30, "tl_trade_sellToClosePrice", "180",
        "tl_trade_daysHeld", "364"});
    TestRows::trade(db, key, {
        "tl_trade_referenceNumber", ref(key, "MSFT", 4), "tl_trade_symbol", "MSFT",
        "tl_trade_companyName", "Microsoft Corp", "tl_trade_lastPrice", "280", "tl_trade_shares", "20",
        "tl_trade_buyToOpenDate", "2022-01-03", "tl_trade_buyToOpenPrice", "250",
        "tl_trade_amountInvested_initialCost", "5000", "tl_trade_uPL_dividendsReceived", "0",
        "tl_trade_uPL_cashValue", "4500", "tl_trade_sellToCloseDate", sold400, "tl_trade_sellToClosePrice", "225",
        "tl_trade_daysHeld", "365"});
    // clang-format on
}

} // namespace Portfolio
