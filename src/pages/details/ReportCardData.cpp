/*
 * Sums up a client's open trades in one symbol and turns the sums into a card of coloured figures.
 * load is the whole path: without a symbol it returns the reset card, otherwise read gathers the
 * inputs from two tables and compute derives the figures. compute starts from the reset card and
 * overwrites rows, so a row it skips keeps its neutral zero. It needs no database, so it can be
 * run on inputs from elsewhere.
 */
#include "pages/details/ReportCardData.h"

#include "app/Db.h"
#include "app/TextConv.h"
#include "pages/details/SymbolInfoData.h"
#include "platform/AppLook.h"

namespace
{

QString plain2(double value)
{
    return TextConv::format(value, QStringLiteral("0.00"));
}

// The minus in the mask keeps the sign of figures that can fall below zero, such as a return.
QString signed2(double value)
{
    return TextConv::format(value, QStringLiteral("-0.00"));
}

} // namespace

ReportCardData::Palette ReportCardData::Palette::standard()
{
    return Palette{AppLook::p_colorWhiteOnBrown, AppLook::p_colorBlueOnBrown, AppLook::p_colorSuccessOnBrown,
                   AppLook::p_colorWarningOnBrown};
}

ReportCardData::Card ReportCardData::reset(const Palette &palette)
{
    Card card;
    for (Figure &f : card.rows)
        f = Figure{QStringLiteral("0.00"), palette.neutral};
    // The percent row differs from the others only by its unit, so it is corrected after the loop.
    card.rows[UroiPercent].text = QStringLiteral("0.00 %");
    return card;
}

// With 10 shares that cost 500, a last price of 45 and 60 received in dividends, the cost per
// share is 50.00, the cash value 450.00, the return 10.00 and 2.00 %. The cash value is then green
// although it is below the cost, because the dividends make up the difference.
ReportCardData::Card ReportCardData::compute(const Inputs &in, const Palette &palette)
{
    Card card = reset(palette);
    card.bold = true;
    auto &r = card.rows;

    r[Shares] = Figure{plain2(in.shares), palette.blue};
    // The test keeps a position without shares from dividing by zero.
    r[MyCostPerShare] = Figure{signed2(in.shares > 0 ? in.totalInitialCost / in.shares : 0.0), palette.blue};
    r[PurchasePrice] = Figure{signed2(in.totalInitialCost), palette.blue};
    // Without shares the estimates, returns and cash value stay as reset, but the card is already
    // bold and its first three rows are blue.
    if (!(in.shares > 0))
        return card;

    // Colours follow the unrounded values: a figure that shows 0.00 can still be green or yellow.
    // Estimates and dividends received: green above 0, yellow at 0; below 0 the row stays as reset.
    auto estimate = [&](Row row, double value) {
        if (value > 0)
            r[row] = Figure{plain2(value), palette.success};
        else if (value == 0)
            r[row] = Figure{plain2(value), palette.warning};
    };
    estimate(EstAnnualCurrent, in.currentAnnualDividends * in.shares);
    estimate(EstAnnualTtm, in.ttmDividends * in.shares);
    estimate(DividendsReceived, in.dividendsReceived);

    // Returns: green above 0, yellow below, neutral at 0.
    auto byReturn = [&](double value) {
        return value > 0 ? palette.success : value < 0 ? palette.warning : palette.neutral;
    };
    const double cashValue = in.shares * in.lastPrice;
    const double uroi = (cashValue + in.dividendsReceived) - in.totalInitialCost;
    r[UroiDollars] = Figure{signed2(uroi), byReturn(uroi)};
    // Guards the division below; the dollar return above is still shown for a position without
    // cost.
    if (in.totalInitialCost != 0) {
        const double uroiPercent = 100 * uroi / in.totalInitialCost;
        r[UroiPercent] = Figure{signed2(uroiPercent) + QStringLiteral(" %"), byReturn(uroiPercent)};
    } // a position that cost nothing has no return in percent: it stays "0.00 %"
    // The cash value's colour says whether it and the dividends received beat the cost.
    r[CashValue] = Figure{signed2(cashValue), byReturn(uroi)};
    return card;
}

ReportCardData::Inputs ReportCardData::read(const Db &db, const QString &clientKey, const QString &symbol)
{
    Inputs in;
    Stmt trades = db.prepare(QStringLiteral("SELECT SUM(tl_trade_shares), SUM(tl_trade_amountInvested_initialCost), "
                                            "SUM(tl_trade_uPL_dividendsReceived) FROM %1 "
                                            "WHERE tl_trade_symbol = ? AND tl_trade_sellToCloseDate = ''")
                                 .arg(DbNames::tradeLog(clientKey)));
    trades.bind(1, symbol);
    // A SUM without GROUP BY gives one row even when no trade matches, so a single step is enough;
    // its sums are then null and read as 0.
    if (trades.step()) {
        in.shares = trades.number(0);
        in.totalInitialCost = trades.number(1);
        in.dividendsReceived = trades.number(2);
    }
    trades.reset();

    Stmt stock = db.prepare(QStringLiteral("SELECT sd_symbol_divi_curr_freq_Annual_inDollarsAndCents, "
                                           "sd_symbol_divi_total_ttm_inDollarsAndCents, sd_symbol_lastPrice "
                                           "FROM common_StockData_plus_ClientData WHERE sd_symbol_symbol = ?"));
    stock.bind(1, symbol);
    // A symbol that is not followed has no row here, so the prices and dividends per share keep
    // their 0 defaults.
    if (stock.step()) {
        in.currentAnnualDividends = stock.number(0);
        in.ttmDividends = stock.number(1);
        in.lastPrice = stock.number(2);
    }
    return in;
}

ReportCardData::Card ReportCardData::load(const Db &db, const QString &clientKey, const QString &symbol,
                                          const Palette &palette)
{
    // Tested before read is called, since the placeholder is not a symbol to look up.
    if (SymbolInfoData::isNoSymbol(symbol))
        return reset(palette);
    return compute(read(db, clientKey, symbol), palette);
}
