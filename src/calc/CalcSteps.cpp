/*
 * Works out one trade's or one symbol's figures in memory, a function per step, with no database
 * access. Each step reads inputs and earlier results from the struct it is given and leaves its
 * own there, so order matters. Trade step 04 needs the dividends of 03, 07 the cash value of 06,
 * 09 both 04 and 06. Among the position steps, 09 needs 02 and 08, 11 needs 09, and 13 to 16 build
 * on the totals of 02, 08 and 12. A step run without its predecessors works on the values loaded
 * into the struct.
 */
#include "calc/CalcSteps.h"

#include "app/TextConv.h"

namespace CalcSteps
{

namespace
{

QString num(double value)
{
    return TextConv::fromDouble(value);
}

// Stores a figure's text: what the step writes and what the column then holds.
SqlValue store(QString &figure, double value)
{
    // The value is built from the text, not from the double, so later steps calculate with what
    // the text kept.
    figure = num(value);
    return SqlValue::stored(figure);
}

// A REAL column's value after an update wrote the result of SQL arithmetic into it.
SqlValue storeResult(const SqlValue &result)
{
    // NULL stays NULL here instead of becoming a number.
    return result.isNull() ? result : SqlValue::storedReal(result.real());
}

// A trade is valued at its sell price unless that is exactly 0, else at the symbol's last price.
double price(const Trade &t)
{
    return t.sellPrice.number() != 0 ? t.sellPrice.number() : t.lastPrice.number();
}

// The month is a twelfth of the unrounded product: 1.20 a share on 50 shares gives 60 a year and 5
// a month. Only texts are set, as no later step reads these figures.
void predictedRevenue(Trade &t, double perShare, TradeFigure annual, TradeFigure monthly)
{
    const double shares = t.shares.number();
    t.figures[annual] = num(perShare * shares);
    t.figures[monthly] = num(perShare * shares / 12);
}

// Both factors are parsed from the database's texts, not taken from the shares sum: "2.4" times
// "100" stores 240 and 20.
void positionPredictedRevenue(Position &p, const QString &perShareText, Total annual, Total monthly)
{
    QString figure;
    const double value = TextConv::toDouble(perShareText) * TextConv::toDouble(p.sharesText);
    p.totals[annual] = store(figure, value);
    p.totals[monthly] = store(figure, value / 12.0);
}

// The text is only a means to the stored value; a position keeps no texts, unlike a trade.
void storeTotal(Position &p, Total total, double value)
{
    QString figure;
    p.totals[total] = store(figure, value);
}

} // namespace

// Both ends are excluded: for a trade from 2024-01-10 to 2024-03-10, an ex-date of 2024-01-10 does
// not count, 2024-02-01 does. The byte comparison follows the calendar only while all dates have
// the same YYYY-MM-DD form.
Sum dividendsBetween(const std::vector<Dividend> &symbolDividends, const QByteArray &after, const QByteArray &before)
{
    Sum sum;
    // Adding in the given order matters, since floating-point sums can differ in their last digits
    // with the order.
    for (const Dividend &d : symbolDividends)
        if (d.exDate > after && d.exDate < before)
            sum.add(d.amount);
    return sum;
}

// ---------------------------------------------------------------- per trade

void tradeStep03(Trade &t, const QString &perShareSumText, double shares)
{
    t.dividendsReceived = store(t.figures[DividendsReceived], TextConv::toDouble(perShareSumText) * shares);
}

// Dividends lower the cost: 200 paid and 20 received leave a net cost of 180.
void tradeStep04(Trade &t)
{
    t.netCost = store(t.figures[NetCost], t.initialCost.number() - t.dividendsReceived.number());
}

void tradeStep05(Trade &t)
{
    t.figures[DaysHeld] = t.daysHeld;
}

void tradeStep06(Trade &t)
{
    t.cashValue = store(t.figures[CashValue], t.shares.number() * price(t));
}

void tradeStep07(Trade &t)
{
    // The difference is the database's: a figure that is not a number counts as 0 there.
    t.figures[PreDividendsDollars] = num(SqlValue::minus(t.cashValue, t.initialCost).number());
}

// Cost is buy price times shares here, not the initial cost step 07 subtracts, so the two agree
// only where those match. Ten shares bought at 20 and valued at 25 give (250 - 200) / 200 * 100 =
// 25.
void tradeStep08(Trade &t)
{
    const double shares = t.shares.number();
    const double cost = t.buyPrice.number() * shares;
    const double value = shares * price(t);
    t.figures[PreDividendsPercent] = num((value - cost) / cost * 100);
}

void tradeStep09(Trade &t)
{
    t.figures[PostDividendsDollars] = num(t.cashValue.number() - t.netCost.number());
}

// Value is multiplied out again instead of read from step 06, so only step 03 must come first:
// (250 + 20 - 200) / 200 * 100 = 35.
void tradeStep10(Trade &t)
{
    const double initialCost = t.initialCost.number();
    const double result =
        (price(t) * t.shares.number() + t.dividendsReceived.number() - initialCost) / initialCost * 100;
    t.figures[PostDividendsPercent] = num(result);
}

void tradeStep11(Trade &t)
{
    predictedRevenue(t, t.currAnnual.number(), CurrAnnual, CurrMonthly);
}

void tradeStep12(Trade &t)
{
    predictedRevenue(t, t.ttmAnnual.number(), TtmAnnual, TtmMonthly);
}

// ---------------------------------------------------------------- per symbol

void symbolStep01(Position &p)
{
    storeTotal(p, Shares, p.shares.number());
}

void symbolStep02(Position &p)
{
    storeTotal(p, InitialInvestment, p.initialCost.number());
}

void symbolStep04(Position &p)
{
    storeTotal(p, AvgStartCostPosition, p.initialCost.number() / p.openTrades);
}

void symbolStep05(Position &p)
{
    storeTotal(p, AvgStartCostPerShare, p.initialCost.number() / p.shares.number());
}

void symbolStep06(Position &p)
{
    positionPredictedRevenue(p, p.currAnnualText, PredCurrAnnual, PredCurrMonthly);
}

void symbolStep07(Position &p)
{
    positionPredictedRevenue(p, p.ttmAnnualText, PredTtmAnnual, PredTtmMonthly);
}

void symbolStep08(Position &p, const Sum &dividendsReceived)
{
    storeTotal(p, TotalDividendsReceived, dividendsReceived.number());
}

// Steps 09, 13 and 15 are the database's arithmetic on the stored totals.
void symbolStep09(Position &p)
{
    p.totals[NetInvestment] = storeResult(SqlValue::minus(SqlValue::castReal(p.totals[InitialInvestment]),
                                                          SqlValue::castReal(p.totals[TotalDividendsReceived])));
}

// Divides the sum of the trades' own net costs, while step 11 divides the stored net investment of
// step 09.
void symbolStep10(Position &p)
{
    storeTotal(p, AvgNetCostPosition, p.netCost.number() / p.openTrades);
}

void symbolStep11(Position &p)
{
    storeTotal(p, AvgNetCostPerShare, p.totals[NetInvestment].number() / p.shares.number());
}

void symbolStep12(Position &p)
{
    storeTotal(p, TotalCashValue, p.lastPrice.number() * p.shares.number());
}

void symbolStep13(Position &p)
{
    p.totals[PreDollars] = storeResult(
        SqlValue::minus(SqlValue::castReal(p.totals[TotalCashValue]), SqlValue::castReal(p.totals[InitialInvestment])));
}

void symbolStep14(Position &p)
{
    const double cashValue = p.totals[TotalCashValue].number();
    const double initial = p.totals[InitialInvestment].number();
    storeTotal(p, PrePercent, (cashValue - initial) / initial * 100.0);
}

void symbolStep15(Position &p)
{
    // Dividends are added before the investment is taken off; another order could round
    // differently.
    const SqlValue withDividends = SqlValue::plus(SqlValue::castReal(p.totals[TotalCashValue]),
                                                  SqlValue::castReal(p.totals[TotalDividendsReceived]));
    p.totals[PostDollars] =
        storeResult(SqlValue::minus(withDividends, SqlValue::castReal(p.totals[InitialInvestment])));
}

// A cash value of 3300, dividends of 150 and an investment of 3000 give 450 / 3000 * 100 = 15;
// step 14 leaves the dividends out and gives 10.
void symbolStep16(Position &p)
{
    const double cashValue = p.totals[TotalCashValue].number();
    const double dividends = p.totals[TotalDividendsReceived].number();
    const double initial = p.totals[InitialInvestment].number();
    storeTotal(p, PostPercent, (cashValue + dividends - initial) / initial * 100.0);
}

} // namespace CalcSteps
