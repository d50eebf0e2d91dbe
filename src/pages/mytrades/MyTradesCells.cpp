/*
 * Turns one trade into the cells of a grid row by way of a table of rules, one per column caption.
 * The constructor looks each heading up in the table once and keeps the rule's index; row() then
 * gathers the trade's shared figures into a context and runs the rules in heading order, each
 * writing text, colour and weight into its own cell. record() and rowOfRecord() are a pair: the
 * first packs the row index and trade into bytes, the second unpacks them and goes through row(),
 * so both routes give the same cells.
 */
#include "pages/mytrades/MyTradesCells.h"

#include "app/TextConv.h"
#include "platform/AppLook.h"

#include <QHash>

#include <cstring>

namespace
{

using T = MyTradesTrade;
using Cell = MyTradesCells::Cell;
using Palette = MyTradesCells::Palette;
using ValueType = MyTradesCells::ValueType;

const QString kPlain = QStringLiteral("0.0000");
const QString kSigned = QStringLiteral("-0.0000");
const QString kPercent = QStringLiteral(" %");
// Also lands in columns whose value type is Number, so text from such a column need not parse as a
// number.
const QString kNoDividends = QStringLiteral("No Dividends!");

// What a rule reads: the trade, its row and the trade's own figures the cells share.
struct Ctx {
    // Trade and palette are held by reference: a context is good only while row() runs and must
    // not be kept.
    const T &trade;
    int rowIndex;
    const Palette &p;
    double shares;
    double lastPrice;
    double initialCost;
    double dividendsReceived;

    // Gives a rule the same finiteOrZero treatment that row() applies to the four shared figures
    // above.
    double num(T::Column c) const { return TextConv::finiteOrZero(trade.number(c)); }
};

// Colour and bold go together; a cell that is never marked keeps the grid's own colour and normal
// weight.
void mark(Cell &c, const QColor &color)
{
    c.color = color;
    c.bold = true;
}

void blueText(Cell &c, const Ctx &x, T::Column col)
{
    c.text = x.trade.text(col);
    mark(c, x.p.blueOnWhite);
}

// A figure shown as the database holds it ("40.0"), without a mask.
void blueStored(Cell &c, const Ctx &x, T::Column col)
{
    c.text = x.trade.storedText(col);
    mark(c, x.p.blueOnWhite);
}

// The dividend figures: the number when above 0 in green, "No Dividends!" in red otherwise.
void dividend(Cell &c, const Ctx &x, T::Column col, const QString &suffix)
{
    // A negative figure counts as none too, so the number itself is never shown unless it is above
    // 0.
    const double v = x.num(col);
    if (v > 0) {
        c.text = TextConv::format(v, kPlain) + suffix;
        mark(c, x.p.greenOnWhite);
    } else {
        c.text = kNoDividends;
        mark(c, x.p.redOnWhite);
    }
}

// Shares and initial cost: blue once above 0.
void positiveBlue(Cell &c, const Ctx &x, T::Column col)
{
    const double v = x.num(col);
    c.text = TextConv::format(v, kPlain);
    if (v > 0)
        mark(c, x.p.blueOnWhite);
}

// The three revenue figures tested only for a trade that holds shares.
void heldRevenue(Cell &c, const Ctx &x, T::Column col)
{
    // The number is written before the shares test, so a trade without shares keeps it plain. With
    // 0 shares, 12.5 stays an unmarked number; with 10 shares it turns green, and a 0 is replaced
    // by the red words.
    const double v = x.num(col);
    c.text = TextConv::format(v, kPlain);
    if (x.shares <= 0)
        return;
    if (v > 0) {
        mark(c, x.p.greenOnWhite);
    } else {
        c.text = kNoDividends;
        mark(c, x.p.redOnWhite);
    }
}

// The figure is shown for a trade without shares too, but uncoloured. With shares held, a return
// of exactly 0 is red, unlike Cash Value, where it is black.
void roi(Cell &c, const Ctx &x, T::Column col, const QString &suffix)
{
    const double v = x.num(col);
    c.text = TextConv::format(v, kSigned) + suffix;
    if (x.shares > 0)
        mark(c, v > 0 ? x.p.greenOnWhite : x.p.redOnWhite);
}

bool sameWord(const QString &a, const char *b)
{
    return QString::compare(a, QLatin1String(b), Qt::CaseInsensitive) == 0;
}

using Fill = void (*)(Cell &, const Ctx &);

// The fill is a plain function pointer, so the lambdas in the table cannot capture anything:
// whatever a rule needs has to come through Ctx.
struct Rule {
    const char *caption;
    bool left;
    ValueType type;
    Fill fill;
};

constexpr ValueType Txt = ValueType::Text;
constexpr ValueType Num = ValueType::Number;

// One row per caption: alignment (left or centred), value type and the cell it fills.
const Rule kRules[] = {
    {"Row", false, Num, [](Cell &c, const Ctx &x) { c.text = QString::number(x.rowIndex + 1); }},
    {"Resource", true, Txt, [](Cell &c, const Ctx &x) { blueText(c, x, T::Resource); }},
    {"Analyst", true, Txt, [](Cell &c, const Ctx &x) { blueText(c, x, T::Analyst); }},
    {"Symbol", true, Txt, [](Cell &c, const Ctx &x) { blueText(c, x, T::Symbol); }},
    {"Company Name", true, Txt, [](Cell &c, const Ctx &x) { blueText(c, x, T::CompanyName); }},
    {"Last Price", false, Num, [](Cell &c, const Ctx &x) { c.text = TextConv::format(x.num(T::LastPrice), kPlain); }},
    {"Target Price", false, Num,
     [](Cell &c, const Ctx &x) {
         // Marked blue even at 0, where Shares and Initial Cost would stay plain.
         c.text = TextConv::format(x.num(T::TargetPrice), kPlain);
         mark(c, x.p.blueOnWhite);
     }},
    {"Symbol Note", true, Txt, [](Cell &c, const Ctx &x) { blueText(c, x, T::SymbolNote); }},
    {"Discounted or Overpriced", false, Txt,
     [](Cell &c, const Ctx &x) {
         // A word other than the three tested, or an empty one, is shown unmarked.
         c.text = x.trade.text(T::DiscountWord);
         if (sameWord(c.text, "Discounted"))
             mark(c, x.p.greenOnWhite);
         else if (sameWord(c.text, "Overpriced") || sameWord(c.text, "No Discount"))
             mark(c, x.p.redOnWhite);
     }},
    {"Discounted or Overpriced (%)", false, Num,
     [](Cell &c, const Ctx &x) {
         // A premium (above 0) and no discount at all are red, a discount green.
         const double v = x.num(T::DiscountPercent);
         c.text = TextConv::format(v, kSigned) + kPercent;
         mark(c, v < 0 ? x.p.greenOnWhite : x.p.redOnWhite);
     }},
    {"Dividend Regular Schedule", false, Txt,
     [](Cell &c, const Ctx &x) {
         // text() returns by value; binding the result to a const reference keeps it alive to the
         // end of the lambda.
         const QString &word = x.trade.text(T::FrequencyWord);
         if (word.trimmed().isEmpty()) {
             c.text = kNoDividends;
             mark(c, x.p.redOnWhite);
         } else {
             // Capitalises the first character and leaves the rest as stored: "monthly" becomes
             // "Monthly".
             c.text = word.left(1).toUpper() + word.mid(1);
             mark(c, x.p.greenOnWhite);
         }
     }},
    {"Dividend Regular Amount ($)", false, Num, [](Cell &c, const Ctx &x) { dividend(c, x, T::FrequencyAmount, {}); }},
    {"Dividend Regular Annual ($)", false, Num, [](Cell &c, const Ctx &x) { dividend(c, x, T::FrequencyAnnual, {}); }},
    {"Dividend Regular Annual Yield (%)", false, Num,
     [](Cell &c, const Ctx &x) { dividend(c, x, T::FrequencyAnnualYield, kPercent); }},
    {"Dividend TTM ($)", false, Num, [](Cell &c, const Ctx &x) { dividend(c, x, T::TtmAnnual, {}); }},
    {"Dividend TTM Yield (%)", false, Num, [](Cell &c, const Ctx &x) { dividend(c, x, T::TtmYield, kPercent); }},
    {"Initial Cost", false, Num, [](Cell &c, const Ctx &x) { positiveBlue(c, x, T::InitialCost); }},
    {"Shares", false, Num, [](Cell &c, const Ctx &x) { positiveBlue(c, x, T::Shares); }},
    {"Net Cost", false, Num,
     [](Cell &c, const Ctx &x) {
         // Coloured by what the trade received and holds, not by the net cost itself.
         c.text = TextConv::format(x.num(T::NetCost), kPlain);
         // Dividends are tested first, so a trade that received some is green even with no shares
         // left. Black needs shares and no dividends; with neither, the cell stays plain.
         if (x.dividendsReceived > 0)
             mark(c, x.p.greenOnWhite);
         else if (x.shares > 0)
             mark(c, x.p.black);
     }},
    {"Cash Value", false, Num,
     [](Cell &c, const Ctx &x) {
         // Worth at the latest price, closed trades too; coloured by the return including dividends.
         const double cash = x.shares * x.lastPrice;
         c.text = TextConv::format(TextConv::finiteOrZero(cash), kSigned);
         // 10 shares at 12 with 5 in dividends and an initial cost of 100 give 120 + 5 - 100 = 25,
         // so green; a result of exactly 0 is black.
         const double r = cash + x.dividendsReceived - x.initialCost;
         mark(c, r < 0 ? x.p.redOnWhite : r > 0 ? x.p.greenOnWhite : x.p.black);
     }},
    {"Predicted Revenue Annual ($)", false, Num,
     [](Cell &c, const Ctx &x) {
         const double v = x.num(T::PredictedRevenueAnnual);
         // The product is only the test; the figure shown is v itself. With 0 shares this gives
         // the red words, whereas the three heldRevenue columns keep their plain number.
         if (v * x.shares > 0) {
             c.text = TextConv::format(v, kPlain);
             mark(c, x.p.greenOnWhite);
         } else {
             c.text = kNoDividends;
             mark(c, x.p.redOnWhite);
         }
     }},
    {"Predicted Revenue Monthly Average ($)", false, Num,
     [](Cell &c, const Ctx &x) { heldRevenue(c, x, T::PredictedRevenueMonthly); }},
    {"Predicted Revenue TTM Annual ($)", false, Num,
     [](Cell &c, const Ctx &x) { heldRevenue(c, x, T::PredictedRevenueTtmAnnual); }},
    {"Predicted Revenue TTM Monthly Average ($)", false, Num,
     [](Cell &c, const Ctx &x) { heldRevenue(c, x, T::PredictedRevenueTtmMonthly); }},
    {"Dividends Received All ($)", false, Num,
     [](Cell &c, const Ctx &x) {
         // Here a 0 stays a number, in black while shares are held, and is not replaced by the
         // words the other dividend columns use.
         const double v = x.num(T::DividendsReceived);
         c.text = TextConv::format(v, kPlain);
         if (x.shares > 0)
             mark(c, v > 0 ? x.p.greenOnWhite : x.p.black);
     }},
    {"ROI Excluding Dividends ($)", false, Num, [](Cell &c, const Ctx &x) { roi(c, x, T::PreDividendsDollars, {}); }},
    {"ROI Excluding Dividends (%)", false, Num,
     [](Cell &c, const Ctx &x) { roi(c, x, T::PreDividendsPercent, kPercent); }},
    {"ROI Including Dividends ($)", false, Num, [](Cell &c, const Ctx &x) { roi(c, x, T::PostDividendsDollars, {}); }},
    {"ROI Including Dividends (%)", false, Num,
     [](Cell &c, const Ctx &x) { roi(c, x, T::PostDividendsPercent, kPercent); }},
    {"Buy To Open Date", false, Txt, [](Cell &c, const Ctx &x) { blueText(c, x, T::BuyDate); }},
    {"Buy To Open Price", false, Num, [](Cell &c, const Ctx &x) { blueStored(c, x, T::BuyPrice); }},
    {"Days Held", false, Num,
     [](Cell &c, const Ctx &x) {
         // A year is 365 whole days: 364.9 is still red.
         c.text = x.trade.storedText(T::DaysHeld);
         mark(c, x.num(T::DaysHeld) >= 365 ? x.p.greenOnWhite : x.p.redOnWhite);
     }},
    {"Sell To Close Date", false, Txt, [](Cell &c, const Ctx &x) { blueText(c, x, T::SellDate); }},
    {"Sell To Close Price", false, Num,
     [](Cell &c, const Ctx &x) {
         // An open trade's empty price (and a stored 0) leaves the cell empty.
         if (x.num(T::SellPrice) != 0)
             blueStored(c, x, T::SellPrice);
     }},
    {"Trade Note", true, Txt, [](Cell &c, const Ctx &x) { blueText(c, x, T::TradeNote); }},
    {"Price Date", false, Txt, [](Cell &c, const Ctx &x) { c.text = x.trade.text(T::PriceDate); }},
    // Hidden by default (width 0); shown plain for a user who widens it.
    {"Reference Number", false, Txt, [](Cell &c, const Ctx &x) { c.text = x.trade.text(T::ReferenceNumber); }},
};

constexpr int kRuleCount = int(sizeof kRules / sizeof kRules[0]);

// Gives the index of a caption's rule in kRules, or -1 for an unknown caption, which callers must
// check before indexing. The map is built on the first call, with both sides lower-cased so letter
// case does not matter.
int ruleOf(const QString &caption)
{
    static const QHash<QString, int> byCaption = [] {
        QHash<QString, int> m;
        for (int i = 0; i < kRuleCount; ++i)
            m.insert(QString::fromLatin1(kRules[i].caption).toLower(), i);
        return m;
    }();
    return byCaption.value(caption.toLower(), -1);
}

} // namespace

// The colours are copied when the palette is made; a later change to the application's colours
// does not reach it.
MyTradesCells::Palette::Palette()
    : Palette(AppLook::p_colorBlueOnWhite, AppLook::p_colorGreenOnWhite, AppLook::p_colorRedOnWhite,
              AppLook::p_colorBlack, AppLook::p_colorClosedTradeBackground)
{
}

// All five parameters have the same type, so the compiler will not notice two swapped colours.
MyTradesCells::Palette::Palette(const QColor &blue, const QColor &green, const QColor &red, const QColor &blk,
                                const QColor &closedBackground)
    : blueOnWhite(blue), greenOnWhite(green), redOnWhite(red), black(blk), closedTradeBackground(closedBackground)
{
}

// The order of kRules is the order returned here, so moving a table row moves the column in the
// default layout.
QStringList MyTradesCells::captions()
{
    QStringList list;
    for (const Rule &r : kRules)
        list << QString::fromLatin1(r.caption);
    return list;
}

MyTradesCells::ColumnKind MyTradesCells::columnKind(const QString &caption)
{
    const int r = ruleOf(caption);
    if (r < 0)
        return {Qt::AlignCenter, ValueType::Number};
    // AlignCenter covers both directions, while AlignLeft sets only the horizontal one and needs
    // AlignVCenter added.
    return {kRules[r].left ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter, kRules[r].type};
}

// Keeps one entry per heading, -1 included, so positions in m_rules match the grid's columns; a
// heading given twice fills both columns.
MyTradesCells::MyTradesCells(const QStringList &captions, const Palette &palette) : m_palette(palette)
{
    m_rules.reserve(captions.size());
    for (const QString &c : captions)
        m_rules.append(ruleOf(c));
}

QList<MyTradesCells::Cell> MyTradesCells::row(const MyTradesTrade &trade, int rowIndex) const
{
    // Every cell reads the trade's own figures, wherever their columns stand.
    const Ctx x{trade,
                rowIndex,
                m_palette,
                TextConv::finiteOrZero(trade.number(T::Shares)),
                TextConv::finiteOrZero(trade.number(T::LastPrice)),
                TextConv::finiteOrZero(trade.number(T::InitialCost)),
                TextConv::finiteOrZero(trade.number(T::DividendsReceived))};
    // Rests on the sell date being filled in, not on the shares, so a trade with 0 shares and no
    // sell date gets no closed background.
    const bool closed = trade.closed();
    QList<Cell> cells;
    cells.reserve(m_rules.size());
    for (int r : m_rules) {
        Cell c;
        // A heading without a rule gets neither text nor the closed background, but its empty cell
        // is still appended so later cells stay under their headings.
        if (r >= 0) {
            kRules[r].fill(c, x);
            if (closed)
                c.background = m_palette.closedTradeBackground;
        }
        cells.append(std::move(c));
    }
    return cells;
}

QByteArray MyTradesCells::record(const MyTradesTrade &trade, int rowIndex)
{
    // Packed in a buffer kept from one trade to the next, then copied at its size: a grid keeps 100,000 of these.
    thread_local QByteArray packing;
    // Cuts the buffer back to the 4 index bytes. pack() appends at the current end, so without
    // this the previous trade would remain in front of the new one.
    packing.resize(sizeof(qint32));
    const auto index = qint32(rowIndex);
    std::memcpy(packing.data(), &index, sizeof(index));
    trade.pack(packing);
    // Makes a deep copy. Returning the buffer itself would share its data, and the next call would
    // have to detach from it, losing the reuse.
    return QByteArray(packing.constData(), packing.size());
}

// The trade is read from just after the index, the layout record() writes, so the two must change
// together. A record too short for the index gives index 0 and an empty trade, which shows as row
// 1.
QList<MyTradesCells::Cell> MyTradesCells::rowOfRecord(const QByteArray &record) const
{
    qint32 index = 0;
    if (record.size() >= qsizetype(sizeof(index)))
        std::memcpy(&index, record.constData(), sizeof(index));
    return row(MyTradesTrade::unpack(record, sizeof(index)), index);
}
