/*
 * Turns one stock record into the text, colour and weight of its grid cells, and tells how a
 * column is aligned and typed. The constructor resolves each heading once to a rule number: a
 * record column, RowNumber for "Row", or -1 when nothing matches. row() and cell() hand those
 * rules to apply(), which formats the value and picks the colour. Share count and dividends
 * received travel beside the record, because they decide colours in many other columns. The
 * caption list and the record's columns must stay in the same order, since position is the link
 * between them.
 */
#include "pages/stocks/StocksCells.h"

#include "app/TextConv.h"
#include "platform/AppLook.h"

#include <QHash>

#include <cmath>

namespace
{

// A column's rule: "Row" numbers the rows; every other caption shows the record's column at its
// place, captions()[i] the column i - 1.
using R = StocksRecord;
// One past the last record column, so a single int can hold either a column (0 to ColumnCount - 1)
// or the row number rule without the two colliding.
constexpr int RowNumber = R::ColumnCount;

// Money and prices keep their minus sign; counts and yields use the plain four-decimal form.
const QString kMoney = QStringLiteral("-0.0000");
const QString kPlain = QStringLiteral("0.0000");
// The same mask as kMoney, used for the ROI figures and the discount percentage; changing one
// leaves the other's columns as they are.
const QString kSigned = QStringLiteral("-0.0000");
// The space belongs to the suffix, as figures are joined to it without a separator.
const QString kPercent = QStringLiteral(" %");
const QString kNoDividends = QStringLiteral("No Dividends!");

// Compares whole words: surrounding blanks count as a difference, letter case does not.
bool sameWord(const QString &a, const char *b)
{
    return QString::compare(a, QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Touches the first character only: "quarterly" becomes "Quarterly", and the rest keeps its case.
QString upperFirst(const QString &s)
{
    if (s.isEmpty())
        return s;
    return s.left(1).toUpper() + s.mid(1);
}

// Built on the first call and shared by every later one. The keys are in lower case, so a lookup
// must lower its caption too, as ruleOf() does.
const QHash<QString, int> &ruleByCaption()
{
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        const QStringList &c = StocksCells::captions();
        // A caption added or removed without its record column would shift the rule of each
        // caption after it. Q_ASSERT checks this in debug builds only.
        Q_ASSERT(c.size() == R::ColumnCount + 1);
        m.insert(c.at(0).toLower(), RowNumber);
        // "Row" has no record column, hence the offset of one: "Symbol" at place 3 gets rule 2,
        // and "Price Date" at place 33 gets rule 32.
        for (int i = 1; i < c.size(); ++i)
            m.insert(c.at(i).toLower(), i - 1);
        return m;
    }();
    return map;
}

// Gives -1 for an unknown caption, which row() and cell() turn into an empty cell.
int ruleOf(const QString &caption)
{
    return ruleByCaption().value(caption.toLower(), -1);
}

} // namespace

// Copies the colours as they are now; a palette made earlier does not follow a later change in
// AppLook.
StocksCells::Palette::Palette()
    : blueOnWhite(AppLook::p_colorBlueOnWhite), greenOnWhite(AppLook::p_colorGreenOnWhite),
      redOnWhite(AppLook::p_colorRedOnWhite), black(AppLook::p_colorBlack)
{
}

StocksCells::Palette::Palette(const QColor &blue, const QColor &green, const QColor &red, const QColor &blk)
    : blueOnWhite(blue), greenOnWhite(green), redOnWhite(red), black(blk)
{
}

// The order is a contract with StocksRecord: a new caption goes exactly one place after its
// column's number. The wording matters as well, because a grid heading finds its rule by this
// text.
const QStringList &StocksCells::captions()
{
    static const QStringList list = {
        QStringLiteral("Row"),
        QStringLiteral("Resource"),
        QStringLiteral("Analyst"),
        QStringLiteral("Symbol"),
        QStringLiteral("Company Name"),
        QStringLiteral("Last Price"),
        QStringLiteral("Target Price"),
        QStringLiteral("Note"),
        QStringLiteral("Discounted or Overpriced"),
        QStringLiteral("Discounted or Overpriced (%)"),
        QStringLiteral("Dividend Regular Schedule"),
        QStringLiteral("Dividend Regular Amount ($)"),
        QStringLiteral("Dividend Regular Annual ($)"),
        QStringLiteral("Dividend Regular Annual Yield (%)"),
        QStringLiteral("Dividend TTM ($)"),
        QStringLiteral("Dividend TTM Yield (%)"),
        QStringLiteral("Shares"),
        QStringLiteral("Total Investment ($)"),
        QStringLiteral("Total Net Investment ($)"),
        QStringLiteral("Average Initial Position Cost ($)"),
        QStringLiteral("Average Initial Cost Per Share ($)"),
        QStringLiteral("Average Net Position Cost ($)"),
        QStringLiteral("Average Net Cost Per Share ($)"),
        QStringLiteral("Predicted Revenue Annual ($)"),
        QStringLiteral("Predicted Revenue Monthly Average ($)"),
        QStringLiteral("Predicted Revenue Annual TTM ($)"),
        QStringLiteral("Predicted Revenue Monthly Average TTM ($)"),
        QStringLiteral("Dividends Received All ($)"),
        QStringLiteral("ROI Excluding Dividends ($)"),
        QStringLiteral("ROI Excluding Dividends (%)"),
        QStringLiteral("ROI Including Dividends ($)"),
        QStringLiteral("ROI Including Dividends (%)"),
        QStringLiteral("Cash Value ($)"),
        QStringLiteral("Price Date"),
    };
    return list;
}

// Needs only the caption, so a grid's columns can be set up before a record is read.
StocksCells::ColumnKind StocksCells::columnKind(const QString &caption)
{
    switch (ruleOf(caption)) {
    case RowNumber:
        return {Qt::AlignCenter, ValueType::WholeNumber};
    case R::Resource:
    case R::Analyst:
    case R::Symbol:
    case R::CompanyName:
    case R::Note:
        return {Qt::AlignLeft | Qt::AlignVCenter, ValueType::Text};
    case R::DiscountWord:
    case R::FrequencyWord:
        return {Qt::AlignCenter, ValueType::Text};
    default:
        return {Qt::AlignCenter, ValueType::DecimalNumber};
    }
}

// The result is bound to this order of headings: once the grid's columns are moved, a new object
// is needed. The two flags note whether Shares and Dividends Received are among the headings,
// wherever they stand.
StocksCells::StocksCells(const QStringList &captions, const Palette &palette) : m_palette(palette)
{
    m_rules.reserve(captions.size());
    for (const QString &c : captions) {
        const int r = ruleOf(c);
        m_rules.append(r);
        m_hasShares = m_hasShares || r == R::Shares;
        m_hasDividendsReceived = m_hasDividendsReceived || r == R::DividendsReceived;
    }
}

QList<StocksCells::Cell> StocksCells::row(const StocksRecord &record, int rowIndex) const
{
    // The row's share count and dividends received come only from columns the grid shows.
    const double shares = m_hasShares ? record.number(StocksRecord::Shares) : 0.0;
    // When either column is absent its figure counts as 0. Without a Shares column, a stock with
    // 50 shares has its ROI and average cost figures left in the grid's own colour and normal
    // weight.
    const double received = m_hasDividendsReceived ? record.number(StocksRecord::DividendsReceived) : 0.0;
    QList<Cell> cells;
    cells.reserve(m_rules.size());
    for (int r : m_rules)
        cells.append(r < 0 ? Cell() : apply(r, record, rowIndex, shares, received));
    return cells;
}

// For a valid column this equals the cell row() puts at that place, without building the others.
// An index out of range gives an empty cell instead of failing.
StocksCells::Cell StocksCells::cell(int column, const StocksRecord &record, int rowIndex) const
{
    if (column < 0 || column >= m_rules.size() || m_rules.at(column) < 0)
        return {};
    const double shares = m_hasShares ? record.number(StocksRecord::Shares) : 0.0;
    const double received = m_hasDividendsReceived ? record.number(StocksRecord::DividendsReceived) : 0.0;
    return apply(m_rules.at(column), record, rowIndex, shares, received);
}

// The rule must not be -1; both callers filter that out first. A cell that no branch marks keeps
// the grid's own colour and normal weight.
StocksCells::Cell StocksCells::apply(int rule, const StocksRecord &rec, int rowIndex, double shares,
                                     double received) const
{
    const Palette &p = m_palette;
    Cell c;
    // Colour and bold are set together here. Price Date bypasses this on purpose of its rule: it
    // is black in normal weight.
    auto mark = [&c](const QColor &color) {
        c.color = color;
        c.bold = true;
    };
    auto blueText = [&](R::Column col) {
        c.text = rec.text(col);
        mark(p.blueOnWhite);
    };
    const QString &freqWord = rec.text(R::FrequencyWord);
    // A schedule of blanks counts as none, so the schedule, amount and yield columns of one stock
    // agree on whether it pays.
    const bool paysDividends = !freqWord.trimmed().isEmpty();
    // The dividend figures: the value when the stock pays, "No Dividends!" in red otherwise.
    auto dividendFigure = [&](R::Column col, const QString &mask, const QString &suffix, bool anyNonZero) {
        if (!paysDividends) {
            c.text = kNoDividends;
            mark(p.redOnWhite);
            return;
        }
        const double v = rec.number(col);
        c.text = TextConv::format(v, mask) + suffix;
        // Yields turn green for any value but 0, amounts only above 0. A paying stock whose figure
        // is 0 still shows the number, unmarked.
        if (anyNonZero ? std::fabs(v) > 0 : v > 0)
            mark(p.greenOnWhite);
    };
    // Position figures that turn blue for a held position.
    auto heldBlue = [&](R::Column col, const QString &mask) {
        c.text = TextConv::format(rec.number(col), mask);
        if (shares > 0)
            mark(p.blueOnWhite);
    };
    // Net cost figures: green when dividends came in, black otherwise, only for a held position.
    auto heldNet = [&](R::Column col) {
        c.text = TextConv::format(rec.number(col), kMoney);
        if (shares > 0)
            mark(received > 0 ? p.greenOnWhite : p.black);
    };
    // Shares decide whether the words may replace the number: with 100 shares a prediction of 0
    // reads "No Dividends!" in red, while with 0 shares the same 0 stays a plain unmarked figure.
    auto predicted = [&](R::Column col) {
        const double v = rec.number(col);
        c.text = TextConv::format(v, kMoney);
        if (shares > 0) {
            if (v > 0) {
                mark(p.greenOnWhite);
            } else {
                c.text = kNoDividends;
                mark(p.redOnWhite);
            }
        }
    };
    // Only a figure above 0 is green, so a held position that exactly breaks even is red.
    auto roi = [&](R::Column col, const QString &suffix) {
        const double v = rec.number(col);
        c.text = TextConv::format(v, kSigned) + suffix;
        if (shares > 0)
            mark(v > 0 ? p.greenOnWhite : p.redOnWhite);
    };

    const auto col = R::Column(rule);
    switch (rule) {
    case RowNumber:
        // rowIndex counts from 0, the shown number from 1.
        c.text = QString::number(rowIndex + 1);
        break;
    case R::Resource:
    case R::Analyst:
    case R::Symbol:
    case R::Note:
        blueText(col);
        break;
    case R::CompanyName:
        c.text = rec.text(R::CompanyName);
        break;
    case R::LastPrice:
        c.text = TextConv::format(rec.number(R::LastPrice), kMoney);
        break;
    case R::TargetPrice:
        c.text = TextConv::format(rec.number(R::TargetPrice), kMoney);
        mark(p.blueOnWhite);
        break;
    case R::DiscountWord:
        c.text = rec.text(R::DiscountWord);
        // Every word other than "Discounted", an empty one included, is red.
        mark(sameWord(c.text, "Discounted") ? p.greenOnWhite : p.redOnWhite);
        break;
    case R::DiscountPercent: {
        const QString &word = rec.text(R::DiscountWord);
        c.text = TextConv::format(rec.number(R::DiscountPercent), kSigned) + kPercent;
        // Stricter than the word column: a word that is none of these three leaves the percentage
        // unmarked.
        if (sameWord(word, "Overpriced") || sameWord(word, "No Discount"))
            mark(p.redOnWhite);
        else if (sameWord(word, "Discounted"))
            mark(p.greenOnWhite);
        break;
    }
    case R::FrequencyWord:
        if (paysDividends) {
            c.text = upperFirst(freqWord);
            mark(p.greenOnWhite);
        } else {
            c.text = kNoDividends;
            mark(p.redOnWhite);
        }
        break;
    case R::FrequencyAmount:
    case R::FrequencyAnnual:
    case R::TtmTotal:
        dividendFigure(col, kMoney, QString(), false);
        break;
    case R::FrequencyAnnualYield:
    case R::TtmYield:
        dividendFigure(col, kPlain, kPercent, true);
        break;
    case R::Shares: {
        const double v = rec.number(R::Shares);
        c.text = TextConv::format(v, kPlain);
        if (v > 0)
            mark(p.blueOnWhite);
        break;
    }
    case R::InitialInvestment:
    case R::AvgStartCostPosition:
    case R::AvgStartCostPerShare:
        heldBlue(col, kMoney);
        break;
    case R::NetInvestment:
        c.text = TextConv::format(rec.number(R::NetInvestment), kMoney);
        // Dividends are tested before shares, so a position with 0 shares that once brought in
        // 12.00 is still green here, whereas the average net cost columns mark held positions
        // only.
        if (received > 0)
            mark(p.greenOnWhite);
        else if (shares > 0)
            mark(p.black);
        break;
    case R::AvgNetCostPosition:
    case R::AvgNetCostPerShare:
        heldNet(col);
        break;
    case R::PredictedRevenueAnnual:
    case R::PredictedRevenueMonthly:
    case R::PredictedRevenueTtmAnnual:
    case R::PredictedRevenueTtmMonthly:
        predicted(col);
        break;
    case R::DividendsReceived: {
        const double v = rec.number(R::DividendsReceived);
        c.text = TextConv::format(v, kMoney);
        if (shares > 0)
            mark(v > 0 ? p.greenOnWhite : p.black);
        break;
    }
    case R::PreDividendsDollars:
    case R::PostDividendsDollars:
        roi(col, QString());
        break;
    case R::PreDividendsPercent:
    case R::PostDividendsPercent:
        roi(col, kPercent);
        break;
    case R::CashValue: {
        // Against the whole position's net investment: what the shares are worth versus what they cost
        // after dividends.
        const double cash = rec.number(R::CashValue);
        c.text = TextConv::format(cash, kMoney);
        // With a net investment of 1000, a cash value of 1200 is green, and 1000 or 900 is red
        // while shares are held. The first test ignores shares: cash 0 against a net investment of
        // -50 is green too.
        if (cash > rec.number(R::NetInvestment))
            mark(p.greenOnWhite);
        else if (shares > 0)
            mark(p.redOnWhite);
        break;
    }
    case R::PriceDate:
        c.text = rec.text(R::PriceDate);
        c.color = p.black;
        break;
    default:
        break;
    }
    return c;
}
