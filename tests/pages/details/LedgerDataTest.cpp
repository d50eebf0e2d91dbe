/*
 * Tests LedgerData in two ways: loading trades from a temporary database, and turning hand-built
 * trades and rectangles into what the ledger page shows. The loading tests insert rows through a
 * fixture that creates the tables first, then check order, numbering, parsing and key handling.
 * The cell and column tests need no database: they look up a column caption and compare text,
 * colour, weight, background, alignment and sort kind. The last group checks the arithmetic that
 * enlarges and restores the grid.
 */
#include "pages/details/LedgerData.h"
#include "app/App.h"
#include "app/Db.h"
#include "app/Schema.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace
{

// Each client has a trade log of its own, whose table name is built from this key. Two clients are
// needed to show that a load stays within one of them.
const QString kClientA = QStringLiteral("v5_0123456789abcdef0123456789abcdef");
const QString kClientB = QStringLiteral("v5_fedcba9876543210fedcba9876543210");

// GoogleTest builds a new fixture object for each test, so rows inserted by one test are not seen
// by the next.
class LedgerLoad : public ::testing::Test
{
protected:
    // Both clients' tables must exist before trade() runs, because its INSERT creates no table.
    void SetUp() override
    {
        Schema::createSharedTables(temp.db);
        Schema::createClientTables(temp.db, kClientA);
        Schema::createClientTables(temp.db, kClientB);
    }

    // A trade of the symbol created at the given second; closed when sellDate is not empty.
    void trade(const QString &key, const QString &symbol, int second, const QString &sellDate,
               const QString &sellPrice = QString(), const QString &note = QString())
    {
        // The second is stored only here, as the last part of the reference number: ABC at second
        // 10 ends in _1700000010. The tests on order use it as the creation time.
        const QString ref = QStringLiteral("%1_%2_%3").arg(symbol, key).arg(1700000000 + second);
        // A table name cannot be a bound parameter in SQL, so it is put into the text; the values
        // are all bound. Shares and days held are the same for each row because these tests
        // compare only number, note and state.
        temp.db.exec(QStringLiteral("INSERT INTO %1 (tl_trade_referenceNumber, tl_trade_symbol, tl_trade_shares,"
                                    " tl_trade_sellToCloseDate, tl_trade_sellToClosePrice, tl_trade_note,"
                                    " tl_trade_daysHeld) VALUES (?, ?, ?, ?, ?, ?, ?)")
                         .arg(DbNames::tradeLog(key)),
                     {ref, symbol, QStringLiteral("10"), sellDate, sellPrice, note, QStringLiteral("365")});
    }

    // Folds each trade into "row:note:state", for example "1:open new:open", so that a single
    // comparison checks order, numbering and the closed flag together.
    QStringList notes(const QList<LedgerData::Trade> &trades)
    {
        QStringList out;
        for (const auto &t : trades)
            out << QStringLiteral("%1:%2:%3").arg(t.rowNumber).arg(t.note).arg(t.closed ? "closed" : "open");
        return out;
    }

    TempDb temp;
};

// Open and closed trades are inserted alternately, so insertion order cannot pass for the expected
// one. Row numbers run on across the two groups: the newest closed trade is 3, not 1.
TEST_F(LedgerLoad, OpenTradesFirstThenClosedEachNewestFirstNumberedThrough)
{
    trade(kClientA, "ABC", 10, "2024-02-01", "12", "closed old");
    trade(kClientA, "ABC", 20, "", "", "open old");
    trade(kClientA, "ABC", 30, "2024-03-01", "13", "closed mid");
    trade(kClientA, "ABC", 40, "", "", "open new");
    trade(kClientA, "ABC", 50, "2024-04-01", "14", "closed new");
    // Not listed: another symbol, another client.
    trade(kClientA, "XYZ", 60, "", "", "other symbol");
    // Same symbol but in the other client's table; it would come first, as the newest open trade,
    // if the load mixed clients.
    trade(kClientB, "ABC", 70, "", "", "other client");

    EXPECT_EQ(notes(LedgerData::loadTrades(temp.db, kClientA, "ABC")),
              (QStringList{"1:open new:open", "2:open old:open", "3:closed new:closed", "4:closed mid:closed",
                           "5:closed old:closed"}));
}

// A sell price of 15 without a date leaves the trade open, and a date without a price closes it.
// The open trade is also the older one here, so its first place comes from its state and not from
// its age.
TEST_F(LedgerLoad, TheSellDateAloneDecidesOpenOrClosed)
{
    trade(kClientA, "ABC", 10, "", "15", "price without date");
    trade(kClientA, "ABC", 20, "2024-01-05", "", "date without price");
    EXPECT_EQ(notes(LedgerData::loadTrades(temp.db, kClientA, "ABC")),
              (QStringList{"1:price without date:open", "2:date without price:closed"}));
}

// Numbers are stored as text in the INSERT and must come back as numbers, with empty text read as
// 0.
TEST_F(LedgerLoad, ReadsEveryFieldAndEmptyNumbersAsZero)
{
    // The sixteen values follow the order of the column list, so a column added in one place needs
    // its value at the same position in the other. The four return columns hold different numbers,
    // which exposes a mix-up between them.
    temp.db.exec(QStringLiteral("INSERT INTO %1 (tl_trade_referenceNumber, tl_trade_symbol, tl_trade_shares,"
                                " tl_trade_buyToOpenDate, tl_trade_buyToOpenPrice, tl_trade_amountInvested_initialCost,"
                                " tl_trade_uPL_dividendsReceived, tl_trade_amountInvested_netCost,"
                                " tl_trade_sellToCloseDate, tl_trade_sellToClosePrice, tl_trade_daysHeld,"
                                " tl_trade_uPL_PreDividendsDollars, tl_trade_uPL_PreDividendsPercent,"
                                " tl_trade_uPL_PostDividendsDollars, tl_trade_uPL_PostDividendsPercent, tl_trade_note)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                     .arg(DbNames::tradeLog(kClientA)),
                 {"ABC_x_1", "ABC", "10.5", "2024-01-02", "12.5", "131.25", "", "131.25", "", "", "400", "-3.25",
                  "-2.5", "1", "0.75", "it's \"quoted\""});
    const auto trades = LedgerData::loadTrades(temp.db, kClientA, "ABC");
    // ASSERT ends the test here if the count is wrong; first() on an empty list would be undefined
    // behaviour.
    ASSERT_EQ(trades.size(), 1);
    const auto &t = trades.first();
    EXPECT_EQ(t.referenceNumber, "ABC_x_1");
    EXPECT_EQ(t.symbol, "ABC");
    EXPECT_DOUBLE_EQ(t.shares, 10.5);
    EXPECT_EQ(t.buyDate, "2024-01-02");
    EXPECT_DOUBLE_EQ(t.buyPrice, 12.5);
    EXPECT_DOUBLE_EQ(t.initialCost, 131.25);
    // Dividends received and, further down, the sell price were inserted as empty text.
    EXPECT_DOUBLE_EQ(t.dividendsReceived, 0);
    EXPECT_DOUBLE_EQ(t.netCost, 131.25);
    EXPECT_EQ(t.sellDate, "");
    EXPECT_DOUBLE_EQ(t.sellPrice, 0);
    EXPECT_EQ(t.daysHeld, 400);
    EXPECT_DOUBLE_EQ(t.roiPreDividendsDollars, -3.25);
    EXPECT_DOUBLE_EQ(t.roiPreDividendsPercent, -2.5);
    EXPECT_DOUBLE_EQ(t.roiPostDividendsDollars, 1);
    EXPECT_DOUBLE_EQ(t.roiPostDividendsPercent, 0.75);
    EXPECT_EQ(t.note, "it's \"quoted\"");
    // The sell date is empty, so the row is open although it has 400 days held.
    EXPECT_FALSE(t.closed);
}

TEST_F(LedgerLoad, SymbolIsBoundNotSpliced)
{
    trade(kClientA, "A'B", 10, "", "", "quoted symbol");
    trade(kClientA, "ABC", 20, "", "", "plain");
    // The apostrophe is plain data: it has to find the one row stored as A'B and must not break
    // the statement.
    EXPECT_EQ(notes(LedgerData::loadTrades(temp.db, kClientA, "A'B")), QStringList{"1:quoted symbol:open"});
    // Spliced into the SQL text this would make the condition true for each row and return both
    // trades; as a bound value it equals no symbol.
    EXPECT_TRUE(LedgerData::loadTrades(temp.db, kClientA, "x' OR '1'='1").isEmpty());
    EXPECT_TRUE(LedgerData::loadTrades(temp.db, kClientA, "Symbol").isEmpty());
}

// Two outcomes are kept apart: a well-formed key without tables gives an empty list, while a
// malformed key throws before it can become part of a table name.
TEST_F(LedgerLoad, MissingTradeLogGivesNoTradesAndABadKeyIsRefused)
{
    EXPECT_TRUE(
        LedgerData::loadTrades(temp.db, QStringLiteral("v5_00000000000000000000000000000000"), "ABC").isEmpty());
    // The double quote in this key would end a quoted table name and let the rest run as SQL.
    EXPECT_THROW(LedgerData::loadTrades(temp.db, QStringLiteral("v5_x\"; DROP TABLE user_Clients; --"), "ABC"),
                 DbError);
    // A null key counts as malformed, not as a client without trades.
    EXPECT_THROW(LedgerData::loadTrades(temp.db, QString(), "ABC"), DbError);
}

// ---------------------------------------------------------------- cells

const QColor kBlue{0x00, 0x77, 0xFF};
// The expected colours are written out here instead of being taken from the standard palette, so a
// changed palette makes the cell tests fail.
const QColor kGreen{0x00, 0x80, 0x00};
const QColor kBlack{0x00, 0x00, 0x00};
const QColor kRed{0xFF, 0x00, 0x00};
const QColor kGrey{0xCB, 0xCB, 0xCB};

LedgerData::Palette palette()
{
    return LedgerData::Palette::standard();
}

// One expected cell: the setter alters a base trade, then the caption's cell must have this text,
// colour and weight.
struct CellCase {
    const char *caption;
    std::function<void(LedgerData::Trade &)> set;
    const char *text;
    std::optional<QColor> color; // nullopt: the grid's own colour
    bool bold;
};

// Rows with an empty setter rely on what is left unset here: no sell date, and zero dividends,
// sell price and returns. Net cost equals initial cost (100 × 12.5 = 1250), which is the neutral
// black case.
LedgerData::Trade baseTrade()
{
    LedgerData::Trade t;
    t.rowNumber = 4;
    t.symbol = "ABC";
    t.shares = 100;
    t.buyDate = "2024-01-02";
    t.buyPrice = 12.5;
    t.initialCost = 1250;
    t.netCost = 1250;
    t.note = "note";
    t.referenceNumber = "ABC_v5_x_1700000000";
    return t;
}

// Captions may repeat, once for each value that changes the outcome. Prices show two to eight
// decimals (12.5 gives 12.50, 12.123456789 gives 12.12345679), shares drop trailing zeros and the
// leading zero (.12345679), and percentages have four decimals. Days held turn from red to green
// at 365.
const std::vector<CellCase> &cellCases()
{
    using T = LedgerData::Trade;
    static const std::vector<CellCase> cases = {
        {"Row", [](T &) {}, "4", std::nullopt, false},
        {"Symbol", [](T &) {}, "ABC", kBlue, true},
        {"Shares", [](T &) {}, "100", kBlue, true},
        {"Shares", [](T &t) { t.shares = 10.5; }, "10.5", kBlue, true},
        {"Shares", [](T &t) { t.shares = 0.123456789; }, ".12345679", kBlue, true},
        {"Shares", [](T &t) { t.shares = 0; }, "0", kBlue, true},
        {"Buy To Open Date", [](T &) {}, "2024-01-02", kBlue, true},
        {"Buy To Open Price", [](T &) {}, "12.50", kBlue, true},
        {"Buy To Open Price", [](T &t) { t.buyPrice = 12.123456789; }, "12.12345679", kBlue, true},
        {"Initial Cost", [](T &) {}, "1250.00", kBlue, true},
        {"Dividends Received", [](T &) {}, "0.00", kBlack, true},
        {"Dividends Received", [](T &t) { t.dividendsReceived = 3.2; }, "3.20", kGreen, true},
        {"Net Cost", [](T &) {}, "1250.00", kBlack, true},
        {"Net Cost", [](T &t) { t.netCost = 1246.8; }, "1246.80", kGreen, true},
        {"Net Cost", [](T &t) { t.netCost = 1300; }, "1300.00", kRed, true},
        // Compared with the initial cost, not with 0; a negative net cost keeps its sign.
        {"Net Cost",
         [](T &t) {
             // Net cost -5 is below the initial cost of 10, hence green; judged against 0 it would
             // look like a loss.
             t.initialCost = 10;
             t.netCost = -5;
         },
         "-5.00", kGreen, true},
        {"Sell To Close Date", [](T &) {}, "", kBlue, true},
        {"Sell To Close Date", [](T &t) { t.sellDate = "2024-06-30"; }, "2024-06-30", kBlue, true},
        {"Sell To Close Price", [](T &) {}, "", std::nullopt, false},
        {"Sell To Close Price", [](T &t) { t.sellPrice = 15.25; }, "15.25", kBlue, true},
        {"Days Held", [](T &t) { t.daysHeld = 0; }, "0", kRed, true},
        {"Days Held", [](T &t) { t.daysHeld = 364; }, "364", kRed, true},
        {"Days Held", [](T &t) { t.daysHeld = 365; }, "365", kGreen, true},
        {"Days Held", [](T &t) { t.daysHeld = 366; }, "366", kGreen, true},
        {"ROI Excluding Dividends ($)", [](T &) {}, "0.00", kBlack, true},
        {"ROI Excluding Dividends ($)", [](T &t) { t.roiPreDividendsDollars = -3.25; }, "-3.25", kRed, true},
        // The colour follows the value, not the rounded text.
        {"ROI Excluding Dividends ($)", [](T &t) { t.roiPreDividendsDollars = 0.000000001; }, "0.00", kGreen, true},
        {"ROI Excluding Dividends (%)", [](T &t) { t.roiPreDividendsPercent = 4.5; }, "4.5000 %", kGreen, true},
        {"ROI Excluding Dividends (%)", [](T &) {}, "0.0000 %", kBlack, true},
        {"ROI Including Dividends ($)", [](T &t) { t.roiPostDividendsDollars = 1.23456789012; }, "1.23456789", kGreen,
         true},
        {"ROI Including Dividends (%)", [](T &t) { t.roiPostDividendsPercent = -1.5; }, "-1.5000 %", kRed, true},
        {"Trade Note", [](T &t) { t.note.clear(); }, "", kBlue, true},
        {"trade NOTE", [](T &) {}, "note", kBlue, true},
        {"Reference Number", [](T &) {}, "ABC_v5_x_1700000000", std::nullopt, false},
    };
    return cases;
}

TEST(LedgerCells, EachCaptionShowsItsMaskColourAndWeightAndClosedTradesOnlyAddTheBackground)
{
    for (const CellCase &c : cellCases()) {
        // Each case runs open and closed with the same expected text, colour and weight, which
        // shows that closing changes the background alone.
        for (bool closed : {false, true}) {
            // A fresh trade for each pass keeps one case's setter from affecting the next.
            LedgerData::Trade t = baseTrade();
            c.set(t);
            t.closed = closed;
            const auto cell = LedgerData::cell(QString::fromUtf8(c.caption), t, palette());
            SCOPED_TRACE(std::string(c.caption) + " -> " + c.text + (closed ? " (closed)" : " (open)"));
            EXPECT_TRUE(cell.written);
            EXPECT_EQ(cell.text, QString::fromUtf8(c.text));
            EXPECT_EQ(cell.textColor, c.color);
            EXPECT_EQ(cell.bold, c.bold);
            EXPECT_EQ(cell.background, closed ? std::optional<QColor>(kGrey) : std::nullopt);
        }
    }
}

// The trade is closed on purpose: a known caption would get the grey background, so its absence
// shows that the unknown caption is left out entirely.
TEST(LedgerCells, AnUnknownCaptionWritesNothingNotEvenTheClosedBackground)
{
    LedgerData::Trade t = baseTrade();
    t.closed = true;
    const auto cell = LedgerData::cell("Company", t, palette());
    EXPECT_FALSE(cell.written);
    EXPECT_EQ(cell.background, std::nullopt);
}

// Ties the caption list to the cell lookup: a caption added to the list without a matching cell
// fails here. The count also has to be raised then.
TEST(LedgerCells, EveryCaptionOfTheDefaultColumnsIsKnown)
{
    LedgerData::Trade t = baseTrade();
    for (const QString &caption : LedgerData::captions())
        EXPECT_TRUE(LedgerData::cell(caption, t, palette()).written) << caption.toStdString();
    EXPECT_EQ(LedgerData::captions().size(), 17);
}

TEST(LedgerColumns, OnlyTradeNoteIsLeftAlignedAndTextColumnsSortAsText)
{
    for (const QString &caption : LedgerData::captions()) {
        SCOPED_TRACE(caption.toStdString());
        EXPECT_EQ(LedgerData::isLeftAligned(caption), caption == "Trade Note");
        const bool text =
            QStringList{"Trade Note", "Symbol", "Buy To Open Date", "Sell To Close Date"}.contains(caption);
        EXPECT_EQ(LedgerData::sortsAsText(caption), text);
    }
    // Captions are matched without regard to letter case, here as in the cell lookup.
    EXPECT_TRUE(LedgerData::isLeftAligned("TRADE note"));
    EXPECT_FALSE(LedgerData::sortsAsText("Anything Else"));
}

// ---------------------------------------------------------------- Max/Min

TEST(LedgerMaxMin, EnlargeAndRestoreAtTheDesignSizeAndInATallerWindow)
{
    // The caption is the one on the button when it is pressed; newCaption is the opposite one it
    // shows afterwards.
    struct Case {
        int panelHeight;
        const char *caption;
        QRect button;
        const char *newCaption;
        int gridTop, gridHeight;
        bool dividendsShown;
    };
    // The same rectangle is passed for Max and Min, yet the resulting tops are 125 and 505, so the
    // new top is not simply the old one of 504.
    const QRect grid(20, 504, 1174, 256);
    const Case cases[] = {
        {691, "Max", QRect(1158, 489, 36, 16), "Min", 125, 635, false},
        {691, "Min", QRect(1158, 109, 36, 16), "Max", 505, 255, true},
        {691, "max", QRect(1158, 489, 36, 16), "Min", 125, 635, false},
        {991, "Max", QRect(1158, 489, 36, 16), "Min", 125, 935, false},
        {991, "Min", QRect(1158, 109, 36, 16), "Max", 505, 555, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " panel " + std::to_string(c.panelHeight));
        // With a panel height of 691 the bottom is 109 + 691 = 800 and the grid ends at 760: 760 -
        // 125 = 635 enlarged, 760 - 505 = 255 restored. A height of 991 adds 300 to both.
        const QRect panel(0, 109, 1222, c.panelHeight);
        const auto l = LedgerData::maxMinPressed(c.caption, c.button, grid, panel);
        EXPECT_EQ(l.caption, c.newCaption);
        // The button is 16 high and sits directly on the grid's top edge, so it moves with it: 489
        // for a top of 505, 109 for 125.
        EXPECT_EQ(l.button, QRect(1158, c.gridTop - 16, 36, 16));
        EXPECT_EQ(l.gridTop, c.gridTop);
        EXPECT_EQ(l.gridHeight, c.gridHeight);
        EXPECT_EQ(l.dividendHistoryVisible, c.dividendsShown);
        // The grid's bottom stays 40 above the panel's bottom in both states.
        EXPECT_EQ(l.gridTop + l.gridHeight, panel.top() + panel.height() - 40);
    }
}

// The grid is 300 wider while the button still has its old place, so left must become 20 + 1474 -
// 36 = 1458.
TEST(LedgerMaxMin, ButtonFollowsTheGridsRightEdgeAfterAWiderWindow)
{
    const auto l =
        LedgerData::maxMinPressed("Max", QRect(1158, 489, 36, 16), QRect(20, 504, 1474, 256), QRect(0, 109, 1522, 691));
    EXPECT_EQ(l.button.left(), 1458);
    // QRect::right() is left + width - 1, so 1 is added to get the true edge.
    EXPECT_EQ(l.button.right() + 1, 20 + 1474);
}

// Hovering moves the caption one pixel down and to the left, by 2 for Max and by 1 for Min.
TEST(LedgerMaxMin, CaptionPositionByCaptionAndHover)
{
    EXPECT_EQ(LedgerData::maxMinCaptionPosition("Max", false, 16), QPoint(6, 12));
    EXPECT_EQ(LedgerData::maxMinCaptionPosition("Min", false, 16), QPoint(7, 12));
    EXPECT_EQ(LedgerData::maxMinCaptionPosition("Max", true, 16), QPoint(4, 13));
    EXPECT_EQ(LedgerData::maxMinCaptionPosition("Min", true, 16), QPoint(6, 13));
    EXPECT_DOUBLE_EQ(LedgerData::zoomForSlider(15), 1.5);
}

} // namespace
