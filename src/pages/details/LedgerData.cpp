/*
 * Turns a client's stored trades of one symbol into the content of a grid, and works out where
 * that grid and its Max/Min button go. loadTrades reads the rows into Trade values that are
 * already ordered and numbered; cell then takes one Trade, a column caption and a Palette and
 * gives text, colours and weight. The caption ties a column to its content, alignment and sort
 * kind, so these lookups share the constants below and one comparison that ignores letter case.
 * Only loadTrades touches the database, and no call depends on an earlier one having been made.
 */
#include "pages/details/LedgerData.h"

#include "app/Db.h"
#include "app/TextConv.h"
#include "platform/AppLook.h"

namespace
{

// These texts are keys as well as headings: cell, isLeftAligned and sortsAsText recognise a column
// by them. A text changed here must also change wherever a column is given its caption, or cell
// leaves that column unwritten.
const QString kRow = QStringLiteral("Row");
const QString kSymbol = QStringLiteral("Symbol");
const QString kShares = QStringLiteral("Shares");
const QString kBuyDate = QStringLiteral("Buy To Open Date");
const QString kBuyPrice = QStringLiteral("Buy To Open Price");
const QString kInitialCost = QStringLiteral("Initial Cost");
const QString kDividends = QStringLiteral("Dividends Received");
const QString kNetCost = QStringLiteral("Net Cost");
const QString kSellDate = QStringLiteral("Sell To Close Date");
const QString kSellPrice = QStringLiteral("Sell To Close Price");
const QString kDaysHeld = QStringLiteral("Days Held");
const QString kRoiPreDollars = QStringLiteral("ROI Excluding Dividends ($)");
const QString kRoiPrePercent = QStringLiteral("ROI Excluding Dividends (%)");
const QString kRoiPostDollars = QStringLiteral("ROI Including Dividends ($)");
const QString kRoiPostPercent = QStringLiteral("ROI Including Dividends (%)");
const QString kTradeNote = QStringLiteral("Trade Note");
const QString kReference = QStringLiteral("Reference Number");

// Only letter case is forgiven: "net cost" finds "Net Cost", while a different space or bracket
// makes it another caption.
bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Prices, costs and dividends. The plain mask would drop the sign of a negative amount (a net cost below
// zero once dividends pass the cost), so a negative amount keeps its minus sign.
QString amount(double value)
{
    return TextConv::format(value, value < 0 ? QStringLiteral("-0.00######") : QStringLiteral("0.00######"));
}

// Picks the mask by whether the number has decimals, so 12.5 gets the mask with a decimal point
// and 12 the one without, which leaves no bare point behind a whole number.
QString shares(double value)
{
    // Neither mask below has a fixed digit place that would force a 0 to appear, so zero gets its
    // text here.
    if (value == 0)
        return QStringLiteral("0");
    // The minus sign becomes part of the mask, for the same reason as in amount.
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // A value counts as fractional when its own text form holds a decimal point.
    const bool fractional = TextConv::fromDouble(value).count(QLatin1Char('.')) == 1;
    return TextConv::format(value, sign + (fractional ? QStringLiteral("#.########") : QStringLiteral("##########")));
}

// The comparison uses the unrounded value, so a tiny gain is green even where its text rounds to
// zero.
QColor bySign(double value, const LedgerData::Palette &p)
{
    if (value > 0)
        return p.green;
    if (value == 0)
        return p.black;
    return p.red;
}

} // namespace

QList<LedgerData::Trade> LedgerData::loadTrades(const Db &db, const QString &clientKey, const QString &symbol)
{
    // A table name cannot be a bound parameter, so it is placed into the SQL text, while the
    // symbol is bound below.
    const QString table = DbNames::tradeLog(clientKey);
    QList<Trade> trades;
    // Preparing a SELECT on a table that does not exist fails, so a client without a trade log
    // leaves here with an empty list.
    if (!db.tableExists(clientKey + QStringLiteral("_tl")))
        return trades;

    // A trade is open while its sell date is empty; open trades come first, each group newest first.
    Stmt st = db.prepare(
        QStringLiteral("SELECT tl_trade_symbol, tl_trade_shares, tl_trade_buyToOpenDate, tl_trade_buyToOpenPrice,"
                       " tl_trade_amountInvested_initialCost, tl_trade_uPL_dividendsReceived,"
                       " tl_trade_amountInvested_netCost, tl_trade_sellToCloseDate, tl_trade_sellToClosePrice,"
                       " tl_trade_daysHeld, tl_trade_uPL_PreDividendsDollars, tl_trade_uPL_PreDividendsPercent,"
                       " tl_trade_uPL_PostDividendsDollars, tl_trade_uPL_PostDividendsPercent, tl_trade_note,"
                       " tl_trade_referenceNumber,"
                       " CASE WHEN IFNULL(tl_trade_sellToCloseDate, '') = '' THEN 0 ELSE 1 END AS closed"
                       " FROM %1 WHERE tl_trade_symbol = ?"
                       " ORDER BY closed, tl_trade_referenceNumber DESC")
            .arg(table));
    st.bind(1, symbol);
    while (st.step()) {
        Trade t;
        // Taken before the append, so the first trade gets 1. With open trades 5 and 3 and a
        // closed trade 9, the order is 5, 3, 9 and the row numbers are 1, 2, 3.
        t.rowNumber = int(trades.size()) + 1;
        t.symbol = st.text(0);
        t.shares = st.number(1);
        t.buyDate = st.text(2);
        t.buyPrice = st.number(3);
        t.initialCost = st.number(4);
        t.dividendsReceived = st.number(5);
        t.netCost = st.number(6);
        t.sellDate = st.text(7);
        t.sellPrice = st.number(8);
        t.daysHeld = st.integer(9);
        t.roiPreDividendsDollars = st.number(10);
        t.roiPreDividendsPercent = st.number(11);
        t.roiPostDividendsDollars = st.number(12);
        t.roiPostDividendsPercent = st.number(13);
        t.note = st.text(14);
        t.referenceNumber = st.text(15);
        // Column 16 is the CASE value at the end of the SELECT. The reads go by position from 0,
        // so a column added or moved in the SQL must be matched in these lines.
        t.closed = st.integer(16) != 0;
        trades.append(t);
    }
    return trades;
}

const QStringList &LedgerData::captions()
{
    // Built once, on the first call, from the constants above; callers share the one list by
    // reference.
    static const QStringList list{kRow,         kSymbol,        kShares,        kBuyDate,        kBuyPrice,
                                  kInitialCost, kDividends,     kNetCost,       kSellDate,       kSellPrice,
                                  kDaysHeld,    kRoiPreDollars, kRoiPrePercent, kRoiPostDollars, kRoiPostPercent,
                                  kTradeNote,   kReference};
    return list;
}

LedgerData::Palette LedgerData::Palette::standard()
{
    // The values are matched by position to blue, green, black, red and closedBackground. All are
    // colours, so a changed order in the struct would still compile and swap them silently.
    return Palette{AppLook::p_colorBlueOnWhite, AppLook::p_colorGreenOnWhite, AppLook::p_colorBlack,
                   AppLook::p_colorRedOnWhite, AppLook::p_colorClosedTradeBackground};
}

// Tests the caption against one column after another and fills the cell in the first branch that
// matches. Days held turns green at exactly 365, so 364 is still red.
LedgerData::Cell LedgerData::cell(const QString &caption, const Trade &t, const Palette &p)
{
    Cell c;
    // Sets written even when the text is empty, which lets the closed-trade background further
    // down reach a cell that shows nothing.
    auto write = [&](const QString &text, std::optional<QColor> color, bool bold) {
        c.written = true;
        c.text = text;
        c.textColor = color;
        c.bold = bold;
    };

    if (same(caption, kRow))
        write(QString::number(t.rowNumber), std::nullopt, false);
    else if (same(caption, kSymbol))
        write(t.symbol, p.blue, true);
    else if (same(caption, kShares))
        write(shares(t.shares), p.blue, true);
    else if (same(caption, kBuyDate))
        write(t.buyDate, p.blue, true);
    else if (same(caption, kBuyPrice))
        write(amount(t.buyPrice), p.blue, true);
    else if (same(caption, kInitialCost))
        write(amount(t.initialCost), p.blue, true);
    else if (same(caption, kDividends))
        write(amount(t.dividendsReceived), bySign(t.dividendsReceived, p), true);
    else if (same(caption, kNetCost)) {
        // With an initial cost of 1000, a net cost of 950 is green, 1000 is black and 1010 is red.
        const QColor color = t.netCost < t.initialCost ? p.green : t.netCost == t.initialCost ? p.black : p.red;
        write(amount(t.netCost), color, true);
    } else if (same(caption, kSellDate))
        write(t.sellDate, p.blue, true);
    else if (same(caption, kSellPrice)) {
        // A price of 0 gives an empty cell instead of "0.00"; the cell still counts as written.
        if (t.sellPrice != 0)
            write(amount(t.sellPrice), p.blue, true);
        else
            write(QString(), std::nullopt, false);
    } else if (same(caption, kDaysHeld))
        write(QString::number(t.daysHeld), t.daysHeld >= 365 ? p.green : p.red, true);
    else if (same(caption, kRoiPreDollars))
        write(TextConv::format(t.roiPreDividendsDollars, QStringLiteral("-0.00######")),
              bySign(t.roiPreDividendsDollars, p), true);
    else if (same(caption, kRoiPrePercent))
        write(TextConv::format(t.roiPreDividendsPercent, QStringLiteral("-0.0000")) + QStringLiteral(" %"),
              bySign(t.roiPreDividendsPercent, p), true);
    else if (same(caption, kRoiPostDollars))
        write(TextConv::format(t.roiPostDividendsDollars, QStringLiteral("-0.00######")),
              bySign(t.roiPostDividendsDollars, p), true);
    else if (same(caption, kRoiPostPercent))
        write(TextConv::format(t.roiPostDividendsPercent, QStringLiteral("-0.0000")) + QStringLiteral(" %"),
              bySign(t.roiPostDividendsPercent, p), true);
    else if (same(caption, kTradeNote))
        write(t.note, p.blue, true);
    else if (same(caption, kReference))
        write(t.referenceNumber, std::nullopt, false);

    // Runs after the branches because it needs to know whether one of them matched; an unknown
    // caption keeps no background even for a closed trade.
    if (c.written && t.closed)
        c.background = p.closedBackground;
    return c;
}

bool LedgerData::isLeftAligned(const QString &caption)
{
    return same(caption, kTradeNote);
}

// The columns left out need number order, where 9 comes before 10; as text 10 would come first.
bool LedgerData::sortsAsText(const QString &caption)
{
    return same(caption, kTradeNote) || same(caption, kSymbol) || same(caption, kBuyDate) || same(caption, kSellDate);
}

// The button moves first and the grid then starts at its lower edge. For a panel at top 109 with
// height 700 and a button 20 high, "Max" gives grid top 129 and height 644, and restoring gives
// 509 and 264. Both end at 773, because the 380 added to the top is taken from the height.
LedgerData::MaxMinLayout LedgerData::maxMinPressed(const QString &caption, const QRect &button, const QRect &grid,
                                                   const QRect &panel)
{
    // Restored, the button sits 380 below the panel's top (489 in window coordinates at the design size).
    constexpr int kRestoredOffset = 380;
    MaxMinLayout l;
    l.button = button;
    // Lines up the right edges. Left plus width is used because QRect::right() is one less than
    // that sum.
    l.button.moveLeft(grid.left() + grid.width() - button.width());
    if (same(caption, QStringLiteral("Max"))) {
        l.button.moveTop(panel.top());
        l.caption = QStringLiteral("Min");
        l.dividendHistoryVisible = false;
        l.gridTop = l.button.top() + l.button.height();
        l.gridHeight = panel.height() - 56;
    } else {
        l.button.moveTop(panel.top() + kRestoredOffset);
        l.caption = QStringLiteral("Max");
        l.dividendHistoryVisible = true;
        l.gridTop = l.button.top() + l.button.height();
        l.gridHeight = panel.height() - (kRestoredOffset + 56);
    }
    return l;
}

// Hovering moves the caption left and slightly down: for a button 20 high, "Max" goes from (6, 16)
// to (4, 17).
QPoint LedgerData::maxMinCaptionPosition(const QString &caption, bool hover, int buttonHeight)
{
    const bool max = same(caption, QStringLiteral("Max"));
    if (hover)
        return QPoint(max ? 4 : 6, int(buttonHeight * 0.85));
    return QPoint(max ? 6 : 7, int(buttonHeight * 0.8));
}
