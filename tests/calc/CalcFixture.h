/*
 * Gives each calculation test its own temporary database, writers that put input rows into it and
 * readers that fetch the results back. A test writes rows, runs the calculation on `db()` under
 * `kKey`, then reads single cells as text, as a number or with their storage type. Writers and
 * readers build their SQL from the same key and table names, so they meet in the same tables.
 * Values are bound as parameters, while table and column names are spliced into the SQL because
 * SQLite cannot bind identifiers.
 */
#pragma once

#include "app/Db.h"
#include "app/Schema.h"
#include "app/TextConv.h"
#include "calc/Calc.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>

// A fresh database with the shared tables and one client's two tables, and small writers for the
// rows a calculation reads.
class CalcFixture : public ::testing::Test
{
protected:
    inline static const QString kKey = QStringLiteral("v5_0123456789abcdef0123456789abcdef");
    // `follow()` and `setShared()` spell this table name out in their SQL, so a rename has to
    // change them too.
    inline static const QString kShared = QStringLiteral("common_StockData_plus_ClientData");

    // Figures are text so that a test can also store empty or non-numeric input. The sale fields
    // come last with defaults, so a trade without a sale needs only the first six values.
    struct Trade {
        QString ref;
        QString symbol;
        QString shares;
        QString buyDate;
        QString buyPrice;
        QString initialCost;
        QString sellDate = QString();
        QString sellPrice = QString();
    };

    // A derived fixture that overrides this must call it before using the writers, since they
    // insert into the tables created here.
    void SetUp() override
    {
        Schema::createSharedTables(db());
        Schema::createClientTables(db(), kKey);
    }

    Db &db() { return m_t.db; }
    static QString tl() { return DbNames::tradeLog(kKey); }
    static QString sd() { return DbNames::symbolData(kKey); }

    // Local date, days from today.
    static QString day(int offset) { return TextConv::sqlDate(QDate::currentDate().addDays(offset)); }

    void follow(const QString &symbol, const QString &lastPrice = QString(), const QString &target = QString())
    {
        db().exec("INSERT INTO common_StockData_plus_ClientData "
                  "(sd_symbol_symbol, sd_symbol_lastPrice, sd_symbol_targetPrice) VALUES (?, ?, ?)",
                  {symbol, lastPrice, target});
    }

    // Changes an existing row only: without an earlier `follow()` for the symbol the UPDATE
    // matches nothing and reports no error here.
    void setShared(const QString &symbol, const QString &column, const QString &value)
    {
        db().exec("UPDATE common_StockData_plus_ClientData SET " + column + " = ? WHERE sd_symbol_symbol = ?",
                  {value, symbol});
    }

    void market(const QString &symbol, const QString &price, const QString &date = QStringLiteral("2024-05-01"),
                const QString &frequency = QString(), const QString &amount = QString())
    {
        db().exec("INSERT INTO all_MarketData (symbol, priceClose, priceDate, divi_Frequency, divi_Amount) "
                  "VALUES (?, ?, ?, ?, ?)",
                  {symbol, price, date, frequency, amount});
    }

    void dividend(const QString &symbol, const QString &amount, const QString &exDate)
    {
        db().exec("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) "
                  "VALUES (?, ?, ?)",
                  {symbol, amount, exDate});
    }

    void trade(const Trade &t)
    {
        db().exec("INSERT INTO " + tl() +
                      " (tl_trade_referenceNumber, tl_trade_symbol, tl_trade_shares, tl_trade_buyToOpenDate, "
                      "tl_trade_buyToOpenPrice, tl_trade_amountInvested_initialCost, tl_trade_sellToCloseDate, "
                      "tl_trade_sellToClosePrice) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {t.ref, t.symbol, t.shares, t.buyDate, t.buyPrice, t.initialCost, t.sellDate, t.sellPrice});
    }

    // Inserts the symbol alone; the other columns keep their schema defaults until something
    // updates them.
    void position(const QString &symbol)
    {
        db().exec("INSERT INTO " + sd() + " (sd_symbol_symbol) VALUES (?)", {symbol});
    }

    // `column` may be any SQL expression, which is how `type()` passes `typeof(...)` through here.
    QString cell(const QString &table, const QString &column, const QString &keyColumn, const QString &key)
    {
        return db().scalarText("SELECT " + column + " FROM " + table + " WHERE " + keyColumn + " = ?", {key});
    }
    // The stored value in full: a number in its shortest round-trip text (the database's own text
    // stops at 15 digits), anything else as stored.
    QString exact(const QString &table, const QString &column, const QString &keyColumn, const QString &key)
    {
        Stmt s = db().prepare("SELECT " + column + ", typeof(" + column + ") FROM " + table + " WHERE " + keyColumn +
                              " = ?");
        s.bind(1, key);
        if (!s.step())
            return QStringLiteral("<no row>");
        // A stored double 0.1 + 0.2 gives "0.30000000000000004", where 15 digits would show 0.3.
        // Other values carry their type as a prefix, so the text 12 reads "text:12" and the
        // integer 12 "integer:12".
        return s.text(1) == "real" ? TextConv::fromDouble(s.number(0)) : s.text(1) + ":" + s.text(0);
    }
    QString type(const QString &table, const QString &column, const QString &keyColumn, const QString &key)
    {
        return cell(table, "typeof(" + column + ")", keyColumn, key);
    }

    // A trade's column, a position total of the client and a column of the shared stock table.
    QString tradeText(const QString &ref, const QString &column)
    {
        return cell(tl(), column, "tl_trade_referenceNumber", ref);
    }
    // Goes through the database's text, so it suits comparisons with a tolerance; `tradeReal()`
    // reads the double itself.
    double tradeNum(const QString &ref, const QString &column) { return num(tradeText(ref, column)); }
    QString posText(const QString &symbol, const QString &column)
    {
        return cell(sd(), column, "sd_symbol_symbol", symbol);
    }
    double posNum(const QString &symbol, const QString &column) { return num(posText(symbol, column)); }
    QString sharedText(const QString &symbol, const QString &column)
    {
        return cell(kShared, column, "sd_symbol_symbol", symbol);
    }
    double sharedNum(const QString &symbol, const QString &column) { return num(sharedText(symbol, column)); }

    // Exact reading of a stored number: the database's 15-digit text would hide the last digits.
    double tradeReal(const QString &ref, const QString &column)
    {
        Stmt s = db().prepare("SELECT " + column + " FROM " + tl() + " WHERE tl_trade_referenceNumber = ?");
        s.bind(1, ref);
        // The odd negative number marks a missing row, so that it isn't mistaken for a stored
        // zero.
        return s.step() ? s.number(0) : -12345.0;
    }
    double posReal(const QString &symbol, const QString &column)
    {
        Stmt s = db().prepare("SELECT " + column + " FROM " + sd() + " WHERE sd_symbol_symbol = ?");
        s.bind(1, symbol);
        return s.step() ? s.number(0) : -12345.0;
    }

    // Makes every update of the table fail for one key value, to prove a run is all or nothing.
    void failUpdatesOf(const QString &table, const QString &keyColumn, const QString &key)
    {
        // The key is spliced in as a literal because a trigger cannot hold bound parameters, so it
        // must not contain a single quote. Despite its name the trigger fires on every matching
        // update while the connection lasts, and a second call on the same connection fails
        // because the name is taken. ABORT undoes only the failing statement; earlier changes of
        // the transaction stay until the caller rolls back.
        db().execScript("CREATE TEMP TRIGGER fail_once BEFORE UPDATE ON " + table + " WHEN OLD." + keyColumn + " = '" +
                        key + "' BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    }

    static double num(const QString &text) { return TextConv::toDouble(text); }

private:
    TempDb m_t;
};
