#include "pages/mystats/MyStatsData.h"

#include "app/Db.h"
#include "app/TextConv.h"
#include "platform/AppLook.h"

namespace
{

using Changes = MyStatsData::Changes;
using LabelChange = MyStatsData::LabelChange;
using Palette = MyStatsData::Palette;

const QString kPrefix = QStringLiteral("TAB_MyStats_Label_");
const QString kPercent = QStringLiteral(" %");
const QString kOpen = QStringLiteral("tl_trade_sellToCloseDate = ''");
const QString kClosed = QStringLiteral("tl_trade_sellToCloseDate <> ''");

// Section 1's money figures; its share totals, whole or with up to nine decimals.
const QString kPortfolio = QStringLiteral("###,###,###,###,##0.00");
const QString kWholeShares = QStringLiteral("###,###,###,###,##0");
const QString kFractionalShares = QStringLiteral("###,###,###,###,##0.0########");
// Section 2's returns and percentages, and its dividends with section 3's revenues.
const QString kReturn = QStringLiteral("-###,###,###,##0.00");
const QString kIncome = QStringLiteral("###,###,###,##0.00");
// Sections 4 and 5.
const QString kClosedReturn = QStringLiteral("-###,###,###,###,##0.00");

QString label(const char *name)
{
    return kPrefix + QLatin1String(name);
}

QString format(double v, const QString &mask)
{
    return TextConv::format(TextConv::finiteOrZero(v), mask);
}

// (value - base) / base x 100, or 0 over a base of 0.
double percentOf(double value, double base)
{
    return base == 0 ? 0.0 : TextConv::finiteOrZero((value - base) / base * 100.0);
}

// The sums of the columns over the trade log's rows that meet the condition, each 0 over no rows.
QList<double> sums(const Db &db, const QString &clientKey, const QStringList &columns, const QString &where,
                   const QStringList &params = {})
{
    QStringList terms;
    for (const QString &c : columns)
        terms << QStringLiteral("SUM(%1)").arg(c);
    Stmt s = db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                            .arg(terms.join(QStringLiteral(", ")), DbNames::tradeLog(clientKey), where));
    s.bindAll(params);
    QList<double> out;
    const bool row = s.step();
    for (int i = 0; i < columns.size(); ++i)
        out << (row ? TextConv::finiteOrZero(s.number(i)) : 0.0);
    return out;
}

// A shown figure: caption coloured and bold, then the value label's text, colour and bold.
void show(Changes &out, const MyStatsData::FigureRow &row, const QString &text, const QColor &color)
{
    out << LabelChange{row.caption, std::nullopt, color, true} << LabelChange{row.value, text, color, true};
}

// A figure coloured by its sign; a figure of exactly 0 leaves its row as it is, unless keepText asks
// for the text in any case.
void bySign(Changes &out, const MyStatsData::FigureRow &row, double v, const QString &text, const Palette &p,
            bool keepText = false)
{
    if (v > 0)
        show(out, row, text, p.successOnBrown);
    else if (v < 0)
        show(out, row, text, p.warningOnBrown);
    else if (keepText)
        out << LabelChange{row.value, text, {}, std::nullopt};
}

enum Row {
    Cost,
    SharesOwned,
    AveragePrice,
    MarketValue,
    ReturnExcluding,
    PercentExcluding,
    Dividends,
    ReturnIncluding,
    PercentIncluding,
    AnnualRevenue,
    MonthlyRevenue,
    AnnualRevenueTtm,
    MonthlyRevenueTtm,
    Closed12MReturn,
    Closed12MPercent,
    ClosedAllReturn,
    ClosedAllPercent,
};

const MyStatsData::FigureRow &row(Row r)
{
    return MyStatsData::figureRows().at(r);
}

Changes closedSection(const Db &db, const QString &clientKey, const QString &where, const QStringList &params,
                      Row money, Row percent, const Palette &p)
{
    const QList<double> s =
        sums(db, clientKey,
             {QStringLiteral("tl_trade_amountInvested_initialCost"), QStringLiteral("tl_trade_uPL_cashValue"),
              QStringLiteral("tl_trade_uPL_dividendsReceived")},
             where, params);
    const double invested = s[0], cash = s[1], dividends = s[2];
    // The money return counts the dividends; the percentage is the change in price alone.
    const double ret = (dividends + cash) - invested;
    const double pct = percentOf(cash, invested);
    Changes out;
    bySign(out, row(money), ret, format(ret, kClosedReturn), p, true);
    bySign(out, row(percent), pct, format(pct, kClosedReturn) + kPercent, p, true);
    return out;
}

} // namespace

MyStatsData::Palette::Palette()
    : Palette(AppLook::p_colorBlueOnBrown, AppLook::p_colorSuccessOnBrown, AppLook::p_colorWarningOnBrown,
              AppLook::p_colorWhiteOnBrown)
{
}

MyStatsData::Palette::Palette(const QColor &blue, const QColor &success, const QColor &warning, const QColor &white)
    : blueOnBrown(blue), successOnBrown(success), warningOnBrown(warning), whiteOnBrown(white)
{
}

const QList<MyStatsData::FigureRow> &MyStatsData::figureRows()
{
    static const QString zero = QStringLiteral("0.00");
    static const QString zeroPercent = QStringLiteral("0.00 %");
    static const QList<FigureRow> rows = {
        {label("CostOfMyPortfolio"), label("CostOfMyPortfolioData"), zero},
        {label("TotalSharesOwned"), label("TotalSharesOwnedData"), zero},
        {label("AveragePricePerShare"), label("AveragePricePerShareData"), zero},
        {label("CurrentMarketValue"), label("CurrentMarketValueData"), zero},
        {label("uROIDollarsExcludingDividends"), label("uROIDollarsExcludingDividendsData"), zero},
        {label("uROIPercentExcludingDividends"), label("uROIPercentExcludingDividendsData"), zeroPercent},
        {label("DividendsReceived"), label("DividendsReceivedData"), zero},
        {label("uROIDollarsIncludingDividends"), label("uROIDollarsIncludingDividendsData"), zero},
        {label("uROIPercentIncludingDividends"), label("uROIPercentIncludingDividendsData"), zeroPercent},
        {label("EstimatedAnnualRevenue"), label("EstimatedAnnualRevenueData"), zero},
        {label("EstimatedMonthlyRevenue"), label("EstimatedMonthlyRevenueData"), zero},
        {label("EstimatedAnnualRevenueTTM"), label("EstimatedAnnualRevenueDataTTM"), zero},
        {label("EstimatedMonthlyRevenueTTM"), label("EstimatedMonthlyRevenueDataTTM"), zero},
        {label("ClosedTrades12MROIDollars"), label("ClosedTrades12MROIDollarsData"), zero},
        {label("ClosedTrades12MAvgROIPercent"), label("ClosedTrades12MAvgROIPercentData"), zeroPercent},
        {label("ClosedTradesROIDollarsAll"), label("ClosedTradesROIDollarsAllData"), zero},
        {label("ClosedTradesAvgROIPercentAll"), label("ClosedTradesAvgROIPercentAllData"), zeroPercent},
    };
    return rows;
}

const QStringList &MyStatsData::headings()
{
    static const QStringList names = {label("OpenTrades"), label("Returns"), label("OpenTradesEstimatedRevenue"),
                                      label("ClosedTradedPast12Months"), label("ClosedTradesAll")};
    return names;
}

MyStatsData::Changes MyStatsData::entryState(const Palette &palette)
{
    Changes out;
    for (const FigureRow &r : figureRows()) {
        out << LabelChange{r.caption, std::nullopt, palette.whiteOnBrown, false}
            << LabelChange{r.value, r.resetText, palette.whiteOnBrown, false};
    }
    return out;
}

MyStatsData::Changes MyStatsData::openTrades(const Db &db, const QString &clientKey, const Palette &p)
{
    const QList<double> s = sums(db, clientKey,
                                 {QStringLiteral("tl_trade_amountInvested_initialCost"),
                                  QStringLiteral("tl_trade_shares"), QStringLiteral("tl_trade_uPL_cashValue")},
                                 kOpen);
    const double cost = s[0], shares = s[1], market = s[2];

    // The headings are bold exactly while the open trades cost something.
    Changes out;
    for (const QString &h : headings())
        out << LabelChange{h, std::nullopt, {}, cost > 0};
    if (!(cost > 0))
        return out;

    const bool fractional = TextConv::fromDouble(shares).contains(QLatin1Char('.'));
    show(out, row(Cost), format(cost, kPortfolio), p.blueOnBrown);
    show(out, row(SharesOwned), format(shares, fractional ? kFractionalShares : kWholeShares), p.blueOnBrown);
    show(out, row(AveragePrice), format(cost / shares, kPortfolio), p.blueOnBrown);
    // The market value shows in any case; its colour says whether it is above or below the cost.
    bySign(out, row(MarketValue), market - cost, format(market, kPortfolio), p, true);
    return out;
}

MyStatsData::Changes MyStatsData::returns(const Db &db, const QString &clientKey, const Palette &p)
{
    const QList<double> s =
        sums(db, clientKey,
             {QStringLiteral("tl_trade_amountInvested_initialCost"), QStringLiteral("tl_trade_uPL_cashValue"),
              QStringLiteral("tl_trade_uPL_PreDividendsDollars"), QStringLiteral("tl_trade_uPL_dividendsReceived"),
              QStringLiteral("tl_trade_uPL_PostDividendsDollars")},
             kOpen);
    const double cost = s[0], market = s[1], pre = s[2], dividends = s[3], post = s[4];
    const double prePercent = percentOf(market, cost);
    const double postPercent = percentOf(market + dividends, cost);

    Changes out;
    bySign(out, row(ReturnExcluding), pre, format(pre, kReturn), p);
    bySign(out, row(PercentExcluding), prePercent, format(prePercent, kReturn) + kPercent, p);
    if (dividends > 0)
        show(out, row(Dividends), format(dividends, kIncome), p.successOnBrown);
    bySign(out, row(ReturnIncluding), post, format(post, kReturn), p);
    bySign(out, row(PercentIncluding), postPercent, format(postPercent, kReturn) + kPercent, p);
    return out;
}

MyStatsData::Changes MyStatsData::estimatedRevenues(const Db &db, const QString &clientKey, const Palette &p)
{
    const QList<double> s = sums(db, clientKey,
                                 {QStringLiteral("tl_trade_predicted_rev_curr_Annual"),
                                  QStringLiteral("tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents")},
                                 kOpen);
    // The monthly figures are the summed annual ones over twelve, not the stored monthly columns.
    const QList<QPair<Row, double>> figures = {
        {AnnualRevenue, s[0]}, {MonthlyRevenue, s[0] / 12}, {AnnualRevenueTtm, s[1]}, {MonthlyRevenueTtm, s[1] / 12}};
    Changes out;
    for (const auto &[r, v] : figures) {
        if (v > 0)
            show(out, row(r), format(v, kIncome), p.successOnBrown);
    }
    return out;
}

MyStatsData::Changes MyStatsData::closedTradesPast12Months(const Db &db, const QString &clientKey, const QDate &today,
                                                           const Palette &p)
{
    // Sold after the cut-off day: a trade sold exactly 365 days ago no longer counts.
    const QString cutOff = TextConv::sqlDate(today.addDays(-365));
    return closedSection(db, clientKey,
                         QStringLiteral("JULIANDAY(tl_trade_sellToCloseDate) > JULIANDAY(?) AND ") + kClosed, {cutOff},
                         Closed12MReturn, Closed12MPercent, p);
}

MyStatsData::Changes MyStatsData::closedTradesAll(const Db &db, const QString &clientKey, const Palette &p)
{
    return closedSection(db, clientKey, kClosed, {}, ClosedAllReturn, ClosedAllPercent, p);
}
