#include "pages/mystats/MyStatsData.h"

#include "app/Db.h"
#include "app/TextConv.h"
#include "platform/AppLook.h"

#include <QElapsedTimer>

#include <array>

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

// The sum of a column over the rows that meet a condition: NULL for the others, which sum() skips, so
// each sum adds the same rows in the same order as a query of its own with the condition as its WHERE.
QString sumWhere(const QString &condition, const char *column)
{
    return QStringLiteral("SUM(CASE WHEN %1 THEN %2 END)").arg(condition, QLatin1String(column));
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

Changes closedSection(const MyStatsData::Sums::Closed &s, Row money, Row percent, const Palette &p)
{
    // The money return counts the dividends; the percentage is the change in price alone.
    const double ret = (s.dividends + s.cash) - s.invested;
    const double pct = percentOf(s.cash, s.invested);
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

namespace
{

Changes plainRows(const Palette &palette, bool withResetTexts)
{
    Changes out;
    for (const MyStatsData::FigureRow &r : MyStatsData::figureRows()) {
        out << LabelChange{r.caption, std::nullopt, palette.whiteOnBrown, false}
            << LabelChange{r.value, withResetTexts ? r.resetText : QString(), palette.whiteOnBrown, false};
    }
    return out;
}

} // namespace

MyStatsData::Changes MyStatsData::entryState(const Palette &palette)
{
    return plainRows(palette, true);
}

MyStatsData::Changes MyStatsData::readingState(const Palette &palette)
{
    return plainRows(palette, false);
}

MyStatsData::Changes MyStatsData::unreadState(const Palette &palette)
{
    Changes out = plainRows(palette, false);
    // Nothing read makes a heading bold.
    for (const QString &h : headings())
        out << LabelChange{h, std::nullopt, {}, false};
    return out;
}

namespace
{

// The sums' terms in the order of Sums' fields; ?1 is the cut-off day of the closed trades of the past 12 months.
QString sumTerms()
{
    // Sold after the cut-off day: a trade sold exactly 365 days ago no longer counts.
    const QString recent = QStringLiteral("JULIANDAY(tl_trade_sellToCloseDate) > JULIANDAY(?1) AND ") + kClosed;
    const QStringList terms = {
        sumWhere(kOpen, "tl_trade_amountInvested_initialCost"),
        sumWhere(kOpen, "tl_trade_shares"),
        sumWhere(kOpen, "tl_trade_uPL_cashValue"),
        sumWhere(kOpen, "tl_trade_uPL_PreDividendsDollars"),
        sumWhere(kOpen, "tl_trade_uPL_dividendsReceived"),
        sumWhere(kOpen, "tl_trade_uPL_PostDividendsDollars"),
        sumWhere(kOpen, "tl_trade_predicted_rev_curr_Annual"),
        sumWhere(kOpen, "tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents"),
        sumWhere(recent, "tl_trade_amountInvested_initialCost"),
        sumWhere(recent, "tl_trade_uPL_cashValue"),
        sumWhere(recent, "tl_trade_uPL_dividendsReceived"),
        sumWhere(kClosed, "tl_trade_amountInvested_initialCost"),
        sumWhere(kClosed, "tl_trade_uPL_cashValue"),
        sumWhere(kClosed, "tl_trade_uPL_dividendsReceived"),
    };
    return terms.join(QStringLiteral(", "));
}

std::array<double *, 14> fields(MyStatsData::Sums &s)
{
    return {&s.openCost,
            &s.openShares,
            &s.openCash,
            &s.openPre,
            &s.openDividends,
            &s.openPost,
            &s.openCurrAnnual,
            &s.openTtmAnnual,
            &s.closed12Months.invested,
            &s.closed12Months.cash,
            &s.closed12Months.dividends,
            &s.closedAll.invested,
            &s.closedAll.cash,
            &s.closedAll.dividends};
}

// The sums of a row from column `first` on; a sum over no rows is 0.
MyStatsData::Sums readSums(Stmt &s, int first)
{
    MyStatsData::Sums out;
    int col = first;
    for (double *v : fields(out))
        *v = TextConv::finiteOrZero(s.number(col++));
    return out;
}

} // namespace

MyStatsData::SymbolSums MyStatsData::sumsBySymbol(const Db &db, const QString &clientKey, const QDate &today,
                                                  const QStringList *symbols)
{
    const QString log = DbNames::tradeLog(clientKey);
    const QString cutoff = TextConv::sqlDate(today.addDays(-365));
    if (!symbols) {
        SumSlices whole(clientKey, today);
        whole.read(db, -1);
        return whole.sums();
    }
    SymbolSums out;
    // Each symbol through the log's symbol index; a trade without a symbol counts under the empty one.
    Stmt one =
        db.prepare(QStringLiteral("SELECT count(*), %1 FROM %2 WHERE tl_trade_symbol = ?2").arg(sumTerms(), log));
    Stmt none = db.prepare(
        QStringLiteral("SELECT count(*), %1 FROM %2 WHERE IFNULL(tl_trade_symbol, '') = ?2").arg(sumTerms(), log));
    for (const QString &symbol : *symbols) {
        Stmt &s = symbol.isEmpty() ? none : one;
        s.bind(1, cutoff).bind(2, symbol);
        if (s.step() && s.integer(0) > 0)
            out.insert(symbol, readSums(s, 1));
        s.reset();
    }
    return out;
}

namespace
{

void add(MyStatsData::Sums &to, MyStatsData::Sums one)
{
    const auto toFields = fields(to);
    const auto oneFields = fields(one);
    for (size_t i = 0; i < toFields.size(); ++i)
        *toFields[i] += *oneFields[i];
}

} // namespace

MyStatsData::SumSlices::SumSlices(QString clientKey, const QDate &today)
    : m_clientKey(std::move(clientKey)), m_today(today)
{
}

bool MyStatsData::SumSlices::read(const Db &db, qint64 budgetMs)
{
    if (m_done)
        return true;
    // Each trade's symbol, what it counts in (1: open, 2: closed after the cut-off day, 4: closed) and its values; a
    // value adds where it counts, as SUM(CASE ...) adds it: the number SQLite reads from it, a NULL nothing (0.0).
    // Few columns and one call a value: the read is the page's wait at a large book.
    Stmt s = db.prepare(QStringLiteral("SELECT rowid, IFNULL(tl_trade_symbol, ''), CASE WHEN %1 THEN 1 WHEN %2 THEN "
                                       "4 + 2 * IFNULL(JULIANDAY(tl_trade_sellToCloseDate) > JULIANDAY(?1), 0) "
                                       "ELSE 0 END, tl_trade_amountInvested_initialCost, "
                                       "tl_trade_uPL_cashValue, tl_trade_uPL_dividendsReceived, tl_trade_shares, "
                                       "tl_trade_uPL_PreDividendsDollars, tl_trade_uPL_PostDividendsDollars, "
                                       "tl_trade_predicted_rev_curr_Annual, "
                                       "tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents FROM %3%4 ORDER BY rowid")
                            .arg(kOpen, kClosed, DbNames::tradeLog(m_clientKey),
                                 m_lastRow ? QStringLiteral(" WHERE rowid > ?2") : QString()));
    s.bind(1, TextConv::sqlDate(m_today.addDays(-365)));
    if (m_lastRow)
        s.bindInteger(2, *m_lastRow);
    QElapsedTimer spent;
    spent.start();
    bool any = false;
    while (!any || budgetMs < 0 || spent.elapsed() < budgetMs) {
        if (!s.step()) {
            m_done = true;
            return true;
        }
        any = true;
        // Each trade after the last one read: a read that does not move on would never end.
        const qint64 row = s.integer(0);
        if (m_lastRow && row <= *m_lastRow)
            throw DbError(QStringLiteral("The trades were read out of order (trade %1 after trade %2).")
                              .arg(row)
                              .arg(*m_lastRow));
        m_lastRow = row;
        const int counts = int(s.integer(2));
        Sums *to = &m_sums[s.text(1)];
        if (!(counts & (1 | 4)))
            continue;
        const double cost = s.real(3), cash = s.real(4), dividends = s.real(5);
        if (counts & 1) {
            to->openCost += cost;
            to->openShares += s.real(6);
            to->openCash += cash;
            to->openPre += s.real(7);
            to->openDividends += dividends;
            to->openPost += s.real(8);
            to->openCurrAnnual += s.real(9);
            to->openTtmAnnual += s.real(10);
        }
        for (const auto &[bit, into] : {std::pair{2, &to->closed12Months}, std::pair{4, &to->closedAll}})
            if (counts & bit) {
                into->invested += cost;
                into->cash += cash;
                into->dividends += dividends;
            }
    }
    return false;
}

MyStatsData::SymbolSums MyStatsData::SumSlices::sums() const
{
    SymbolSums out;
    for (auto one = m_sums.cbegin(); one != m_sums.cend(); ++one) {
        Sums &to = out[one.key()];
        to = one.value();
        for (double *v : fields(to))
            *v = TextConv::finiteOrZero(*v);
    }
    return out;
}

MyStatsData::Sums MyStatsData::total(const SymbolSums &bySymbol)
{
    Sums out;
    for (const Sums &one : bySymbol)
        add(out, one);
    return out;
}

MyStatsData::Sums MyStatsData::sums(const Db &db, const QString &clientKey, const QDate &today)
{
    return total(sumsBySymbol(db, clientKey, today));
}

MyStatsData::Changes MyStatsData::openTrades(const Sums &s, const Palette &p)
{
    const double cost = s.openCost, shares = s.openShares, market = s.openCash;

    // The headings are bold exactly while the open trades cost something.
    Changes out;
    for (const QString &h : headings())
        out << LabelChange{h, std::nullopt, {}, cost > 0};
    if (!(cost > 0))
        return out;

    // The share total's mask follows its text as a plain conversion gives it, at most 15 significant digits: a
    // sum of many fractional trades a hair off its figure (1663945.399999998) shows as that figure (1,663,945.4),
    // and one a hair off a whole number as the whole number.
    const QString sharesText = QString::number(TextConv::finiteOrZero(shares), 'g', 15);
    const double sharesShown = TextConv::toDouble(sharesText);
    const bool fractional = TextConv::fromDouble(sharesShown).contains(QLatin1Char('.'));
    show(out, row(Cost), format(cost, kPortfolio), p.blueOnBrown);
    show(out, row(SharesOwned), format(sharesShown, fractional ? kFractionalShares : kWholeShares), p.blueOnBrown);
    show(out, row(AveragePrice), format(cost / shares, kPortfolio), p.blueOnBrown);
    // The market value shows in any case; its colour says whether it is above or below the cost.
    bySign(out, row(MarketValue), market - cost, format(market, kPortfolio), p, true);
    return out;
}

MyStatsData::Changes MyStatsData::returns(const Sums &s, const Palette &p)
{
    const double cost = s.openCost, market = s.openCash, pre = s.openPre, dividends = s.openDividends,
                 post = s.openPost;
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

MyStatsData::Changes MyStatsData::estimatedRevenues(const Sums &s, const Palette &p)
{
    // The monthly figures are the summed annual ones over twelve, not the stored monthly columns.
    const QList<QPair<Row, double>> figures = {{AnnualRevenue, s.openCurrAnnual},
                                               {MonthlyRevenue, s.openCurrAnnual / 12},
                                               {AnnualRevenueTtm, s.openTtmAnnual},
                                               {MonthlyRevenueTtm, s.openTtmAnnual / 12}};
    Changes out;
    for (const auto &[r, v] : figures) {
        if (v > 0)
            show(out, row(r), format(v, kIncome), p.successOnBrown);
    }
    return out;
}

MyStatsData::Changes MyStatsData::closedTradesPast12Months(const Sums &s, const Palette &p)
{
    return closedSection(s.closed12Months, Closed12MReturn, Closed12MPercent, p);
}

MyStatsData::Changes MyStatsData::closedTradesAll(const Sums &s, const Palette &p)
{
    return closedSection(s.closedAll, ClosedAllReturn, ClosedAllPercent, p);
}
