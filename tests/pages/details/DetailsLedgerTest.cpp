// The Details page's trades grid in the window: its loader, columns and look, the layout that survives a
// restart, "Reset Widths" and the Max/Min button.
#include "DetailsWindowFixture.h"

#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "support/GridMouse.h"
#include "support/Wait.h"
#include "support/WidgetHelpers.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSlider>

namespace
{

// Expected colours for the loader's cells: the first four are text colours, kClosed is the
// background of a closed trade's row. In the cases below green goes with a gain or a full year,
// red with a loss or less than a year, and black with zero or no difference.
const QColor kBlue(0x00, 0x77, 0xFF);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kBlack(0x00, 0x00, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kClosed(0xCB, 0xCB, 0xCB);

// Adds short ways to reach the trades grid and the two tables its layout and zoom are stored in,
// so that a test can compare what the grid shows with what the database holds.
class DetailsLedger : public DetailsWindowFixture
{
protected:
    // Goes through details() on each call instead of keeping a reference, so the same expression
    // also serves after restart().
    DataGrid &grid() { return *details().tradesGrid->TAB_Details_Ledger_DataView; }

    // Finds the cell by its caption, so a check does not depend on where the user has moved the
    // column.
    QString cell(int row, const char *caption) { return grid().cellByCaption(row, QString::fromLatin1(caption)); }
    // The index is the column's place on screen, not Qt's logical section. It can go straight into
    // moveSection(), but resizeSection() and sectionSize() need it turned by
    // header()->logicalIndex() first.
    int column(const char *caption) { return grid().columnIndexByCaption(QString::fromLatin1(caption)); }

    // Reads one stored property of the column with this caption. The property's name is written
    // into the SQL because a placeholder can stand for a value but not for a column name; the
    // caption is a value and is bound.
    QString setting(const QString &caption, const char *column)
    {
        return db().scalarText(
            QStringLiteral("SELECT %1 FROM user_dvColumns_Details_Ledger WHERE headerCaption = ?").arg(column),
            {caption});
    }

    // The stored text is the slider's value, not the grid's factor: "12" stands for a zoom of 1.2.
    QString zoomSetting()
    {
        return db().scalarText(
            "SELECT parameterSetting FROM user_Parameters WHERE parameterName = 'TAB_Details_DataView_FontSize'");
    }
};

// The list is compared as a whole, so the order counts as much as the words. "Reference Number"
// belongs in it although that column is not visible.
const QStringList kDefaultCaptions = {"Row",
                                      "Symbol",
                                      "Shares",
                                      "Buy To Open Date",
                                      "Buy To Open Price",
                                      "Initial Cost",
                                      "Dividends Received",
                                      "Net Cost",
                                      "Sell To Close Date",
                                      "Sell To Close Price",
                                      "Days Held",
                                      "ROI Excluding Dividends ($)",
                                      "ROI Excluding Dividends (%)",
                                      "ROI Including Dividends ($)",
                                      "ROI Including Dividends (%)",
                                      "Trade Note",
                                      "Reference Number"};

} // namespace

// No symbol is shown here, so the checks see the columns and look as they are before a test asks
// for trades.
TEST_F(DetailsLedger, ColumnsAndLookAfterTheWindowOpens)
{
    EXPECT_EQ(grid().captions(), kDefaultCaptions);
    EXPECT_EQ(grid().columnWidth(column("Buy To Open Date")), 122);
    EXPECT_FALSE(grid().isColumnVisible(column("Reference Number"))); // zero wide, still there
    // The mask drops the vertical bits, so only the horizontal alignment is compared.
    EXPECT_EQ(grid().columnAlignment(column("Trade Note")) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(grid().columnAlignment(column("Symbol")) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(grid().columnType(column("Trade Note")), DataGrid::ValueType::Text);
    EXPECT_EQ(grid().columnType(column("Buy To Open Date")), DataGrid::ValueType::Text);
    EXPECT_EQ(grid().columnType(column("Shares")), DataGrid::ValueType::Number);
    EXPECT_EQ(grid().columnType(column("Row")), DataGrid::ValueType::Number);
    EXPECT_EQ(grid().fontName(), app().p_FontName);
    // The application's grid look replaced the design look.
    EXPECT_EQ(grid().look().highlightColor, QColor(0xC8, 0xE8, 0xFA));
    EXPECT_EQ(grid().look().headingTextColor, QColor(0x54, 0x54, 0x54));
    // The stored zoom (12 by default) is in the slider and the grid.
    EXPECT_EQ(details().tradesGrid->TAB_Details_FontSize_Slider->value(), 12);
    // The factor is a tenth of the slider's value: 12 gives 1.2, as 25 gives 2.5 after the restart
    // further down.
    EXPECT_DOUBLE_EQ(grid().zoom(), 1.2);
}

// Open trades first, then closed ones, each newest first, in the cell formats and colours of their
// captions; closed trades on their grey background; only the current client's trades of the symbol.
TEST_F(DetailsLedger, LoaderListsTheClientsTradesOfTheSymbol)
{
    // The key chooses whose trade table gets the row. Symbol and reference are the same pair of
    // columns for each trade; the rest comes in as alternating column names and values.
    auto add = [&](const QString &key, const QString &ref, const QStringList &more) {
        trade(key, QStringList{"tl_trade_symbol", "ABC", "tl_trade_referenceNumber", ref} + more);
    };
    // The references share this prefix and differ in the number after it. A higher number stands
    // for a newer trade, which is what the expected order below relies on.
    const QString p = QStringLiteral("ABC_") + kClientA + QStringLiteral("_");
    // The values sit on the edges of the colour rules: 364 days is one short of a year, dividends
    // are zero, net cost equals initial cost, and one result is negative while another is exactly
    // zero.
    add(kClientA, p + "1700000001",
        {"tl_trade_shares",
         "100",
         "tl_trade_buyToOpenDate",
         "2024-01-02",
         "tl_trade_buyToOpenPrice",
         "12.5",
         "tl_trade_amountInvested_initialCost",
         "1250",
         "tl_trade_uPL_dividendsReceived",
         "0",
         "tl_trade_amountInvested_netCost",
         "1250",
         "tl_trade_daysHeld",
         "364",
         "tl_trade_uPL_PreDividendsDollars",
         "-3.25",
         "tl_trade_uPL_PreDividendsPercent",
         "-1.5",
         "tl_trade_uPL_PostDividendsDollars",
         "0",
         "tl_trade_uPL_PostDividendsPercent",
         "4.5",
         "tl_trade_note",
         "first"});
    // The counterpart on the other side of those edges: 365 days, dividends of 2, and a net cost
    // of 29.5 below the initial 31.5. It leaves out the note and the results.
    add(kClientA, p + "1700000002",
        {"tl_trade_shares", "10.5", "tl_trade_buyToOpenPrice", "3", "tl_trade_amountInvested_initialCost", "31.5",
         "tl_trade_uPL_dividendsReceived", "2", "tl_trade_amountInvested_netCost", "29.5", "tl_trade_daysHeld", "365"});
    // Three closed trades, sold on the first of January, February and March. Sale dates rise
    // together with the reference numbers, so newest first means the same by either. The January
    // one has a sell date but an empty price.
    for (int i = 1; i <= 3; ++i)
        add(kClientA, p + QString::number(1600000000 + i),
            {"tl_trade_shares", "1", "tl_trade_sellToCloseDate", QStringLiteral("2023-0%1-01").arg(i),
             "tl_trade_sellToClosePrice", i == 1 ? "" : "20"});
    // This trade and the next must not appear: one belongs to another client, the other to another
    // symbol. Of the seven trades written, five are expected.
    add(kClientB, "other-client", {"tl_trade_shares", "5"});
    trade(kClientA, {"tl_trade_symbol", "XYZ", "tl_trade_referenceNumber", "other-symbol"});
    // The user has moved "Trade Note" in front: cells still land under their captions.
    grid().header()->moveSection(column("Trade Note"), 0);

    showDetails("ABC");
    EXPECT_EQ(window().detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->period(), 1000);
    // Stops the test on a wrong count, because the checks below read rows 0 to 4.
    ASSERT_EQ(grid().rowCount(), 5);
    QStringList refs, rows;
    for (int r = 0; r < 5; ++r) {
        refs << cell(r, "Reference Number");
        rows << cell(r, "Row");
    }
    EXPECT_EQ(refs,
              QStringList({p + "1700000002", p + "1700000001", p + "1600000003", p + "1600000002", p + "1600000001"}));
    // The "Row" column counts from 1 while the grid's own row index counts from 0, and it counts
    // on across the step from open to closed trades.
    EXPECT_EQ(rows, QStringList({"1", "2", "3", "4", "5"}));

    // Row 1: the older open trade.
    EXPECT_EQ(cell(1, "Shares"), "100");
    // Shares keep just the decimals they have, 100 and 10.5, whereas prices are filled up to two
    // decimals and percentages to four.
    EXPECT_EQ(cell(0, "Shares"), "10.5");
    EXPECT_EQ(cell(1, "Buy To Open Price"), "12.50");
    EXPECT_EQ(cell(1, "ROI Excluding Dividends ($)"), "-3.25");
    EXPECT_EQ(cell(1, "ROI Excluding Dividends (%)"), "-1.5000 %");
    EXPECT_EQ(cell(1, "ROI Including Dividends (%)"), "4.5000 %");
    EXPECT_EQ(cell(1, "Days Held"), "364");
    EXPECT_EQ(cell(1, "Trade Note"), "first");
    // The same note is read once more by place: column 0 now carries both the moved caption and
    // its value, so header and cells moved together.
    EXPECT_EQ(grid().headerAt(0), "Trade Note");
    EXPECT_EQ(grid().cell(1, 0), "first");

    struct Colour {
        int row;
        const char *caption;
        QColor text;
    };
    // Row 0 is the trade of 365 days, row 1 the one of 364. Taking a caption in both rows shows
    // where the colour turns: 364 is red and 365 green, net cost 1250 of 1250 is black and 29.5 of
    // 31.5 green.
    const Colour colours[] = {
        {1, "Symbol", kBlue},
        {1, "Days Held", kRed},
        {0, "Days Held", kGreen},
        {1, "Dividends Received", kBlack},
        {0, "Dividends Received", kGreen},
        {0, "Net Cost", kGreen},
        {1, "Net Cost", kBlack},
        {1, "ROI Excluding Dividends ($)", kRed},
        {1, "ROI Including Dividends ($)", kBlack},
    };
    for (const Colour &c : colours) {
        SCOPED_TRACE(std::string(c.caption) + " row " + std::to_string(c.row));
        EXPECT_EQ(grid().cellTextColor(c.row, column(c.caption)), c.text);
        EXPECT_TRUE(grid().cellBold(c.row, column(c.caption)));
    }
    // An open trade's empty sell price stays in the grid's own look.
    EXPECT_TRUE(cell(1, "Sell To Close Price").isEmpty());
    // Cells with a value are bold, so a plain one shows that the loader left this cell's look
    // alone.
    EXPECT_FALSE(grid().cellBold(1, column("Sell To Close Price")));

    // Closed trades: every written cell, the row number included, on the grey background; open ones without.
    for (int r = 0; r < 5; ++r)
        for (const char *caption : {"Row", "Symbol", "Sell To Close Price", "Reference Number"}) {
            SCOPED_TRACE(std::string(caption) + " row " + std::to_string(r));
            const QColor bg = grid().cellBackground(r, column(caption));
            // Rows 0 and 1 are open and 2 to 4 closed. Row 4 has no sell price, so its empty price
            // cell is checked for the grey as well.
            if (r >= 2)
                EXPECT_EQ(bg, kClosed);
            else
                EXPECT_NE(bg, kClosed);
        }
    EXPECT_EQ(cell(2, "Sell To Close Date"), "2023-03-01");
    EXPECT_EQ(cell(2, "Sell To Close Price"), "20.00");
    EXPECT_TRUE(cell(4, "Sell To Close Price").isEmpty()); // closed with an empty price
}

// The Delete button is open only while no client, current or not, holds an open trade of the
// symbol. What makes a trade closed here is its sell date; a price may still be lacking.
TEST_F(DetailsLedger, LoaderDecidesWhetherTheSymbolMayBeUnfollowed)
{
    CanvasButton *del = details().info->TAB_Details_Info_CanBtn_Delete;
    // An empty key means that no trade is written for the case.
    struct Case {
        const char *name;
        QString key;
        QStringList trade;
        bool enabled;
    };
    // Half a share must count as open too; a check that cut shares to whole numbers would see 0
    // and enable the button.
    const QList<Case> cases = {
        {"no trades", {}, {}, true},
        {"another client's open trade", kClientB, {"tl_trade_shares", "5"}, false},
        {"half a share open", kClientB, {"tl_trade_shares", "0.5"}, false},
        {"sold without a price yet",
         kClientA,
         {"tl_trade_shares", "5", "tl_trade_sellToCloseDate", "2024-01-01"},
         true},
    };
    follow("ABC");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both clients' tables are emptied so that a trade from the case before cannot decide this
        // one.
        for (const QString &key : {kClientA, kClientB})
            db().exec(QStringLiteral("DELETE FROM %1").arg(DbNames::tradeLog(key)));
        if (!c.key.isEmpty())
            trade(c.key, QStringList{"tl_trade_symbol", "ABC", "tl_trade_referenceNumber", "r"} + c.trade);
        // Starts from the opposite of the expected state, so a loader that never touched the
        // button would fail the case.
        del->setEnabled(!c.enabled);
        showDetails("ABC");
        EXPECT_EQ(del->isEnabled(), c.enabled);
    }
    // A client listed without its tables is skipped.
    db().exec("INSERT INTO user_Clients (email, key, selected) VALUES ('c@example.com', "
              "'v5_00000000000000000000000000000000', 'False')");
    // Removes the last case's trade. No open trade is left, so the button should be enabled as
    // long as the client without tables does not stop the count.
    db().exec(QStringLiteral("DELETE FROM %1").arg(DbNames::tradeLog(kClientA)));
    loadTrades();
    EXPECT_TRUE(del->isEnabled());
}

// The user's column order and widths and the zoom come back after a restart on the same database.
TEST_F(DetailsLedger, MovedAndResizedColumnsAndTheZoomSurviveARestart)
{
    // The note goes to place 0 and pushes "Row" from 0 to 1. Positions are stored as two digits,
    // so with seventeen columns they also sort correctly as text: "09" comes before "10".
    grid().header()->moveSection(column("Trade Note"), 0);
    EXPECT_EQ(setting("Trade Note", "position"), "00");
    EXPECT_EQ(setting("Row", "position"), "01");

    // Dragged on the page to 144 pixels on screen at its zoom of 1.2: 120 as the column's own width.
    showDetails("ABC");
    // The drag below is given in screen pixels, so its expected result holds only at this zoom:
    // 144 / 1.2 = 120.
    ASSERT_DOUBLE_EQ(grid().zoom(), 1.2);
    ASSERT_TRUE(dragColumnEdge(grid(), column("Shares"), 144));
    // Two changes in quick succession: 20 is overtaken by 25, and 25 is the value that must end up
    // stored.
    details().tradesGrid->TAB_Details_FontSize_Slider->setValue(20);
    details().tradesGrid->TAB_Details_FontSize_Slider->setValue(25);
    EXPECT_DOUBLE_EQ(grid().zoom(), 2.5); // at once
    EXPECT_EQ(zoomSetting(), "12");       // stored only after a second
    // The width is stored with a delay too, hence the wait. The zoom has gone to 2.5 by now, yet
    // 120 is expected, since the stored width does not depend on the zoom.
    WAIT_EQ_FOR(setting("Shares", "width"), QString("120"), 30000);
    EXPECT_EQ(setting("Shares", "previousWidth"), "120");
    WAIT_EQ_FOR(zoomSetting(), QString("25"), 30000);

    restart();
    EXPECT_EQ(grid().headerAt(0), "Trade Note");
    EXPECT_EQ(grid().headerAt(1), "Row");
    EXPECT_EQ(grid().columnWidth(column("Shares")), 120);
    // The header holds the width on screen, 120 * 2.5 = 300, while columnWidth() gives the
    // column's own 120.
    EXPECT_EQ(grid().header()->sectionSize(grid().header()->logicalIndex(column("Shares"))), 300); // at 2.5
    EXPECT_EQ(grid().columnAlignment(0) & Qt::AlignHorizontal_Mask, Qt::AlignLeft); // still the note's column
    EXPECT_EQ(grid().columnType(0), DataGrid::ValueType::Text);
    EXPECT_EQ(details().tradesGrid->TAB_Details_FontSize_Slider->value(), 25);
    EXPECT_DOUBLE_EQ(grid().zoom(), 2.5);
}

TEST_F(DetailsLedger, ResetWidthsFromTheContextMenu)
{
    // The header takes screen pixels: at a zoom of 1.2 this sets 360, which the grid reports as a
    // width of 300.
    grid().header()->resizeSection(grid().header()->logicalIndex(column("Shares")), qRound(300 * grid().zoom()));
    QMenu menu;
    EXPECT_TRUE(details().tradesGrid->TAB_Details_Ledger_DataView_ConstructContextualMenu(&menu, 0, 0));
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().first()->text(), "Reset Widths");
    // An item the handler does not know also returns true but leaves the width at 300.
    EXPECT_TRUE(details().tradesGrid->TAB_Details_Ledger_DataView_ContextualMenuItemSelected("Something else"));
    EXPECT_EQ(grid().columnWidth(column("Shares")), 300);
    EXPECT_TRUE(details().tradesGrid->TAB_Details_Ledger_DataView_ContextualMenuItemSelected("Reset Widths"));
    EXPECT_EQ(grid().columnWidth(column("Shares")), 100);
    // The width waiting to be stored was dropped: nothing is due that would overwrite it.
    WAIT_TRUE_FOR(!details().tradesGrid->TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths->isRunning(), 30000);
    EXPECT_EQ(setting("Shares", "width"), "100");
    // Looks at the whole table, not just "Shares": after the reset no column's width or previous
    // width may differ from its minimum width.
    EXPECT_EQ(count("user_dvColumns_Details_Ledger", "width <> minimumWidth OR previousWidth <> minimumWidth"), 0);
}

TEST_F(DetailsLedger, MaxAndMinMoveTheButtonAndResizeTheGrid)
{
    showDetails("ABC");
    CanvasButton *button = details().tradesGrid->TAB_Details_Ledger_CanBtn_MaxMin;
    DataGrid *history = details().dividends->TAB_Details_Dividend_History_DataView;
    // The state expected after one click at the given window size; places are in window
    // coordinates.
    struct Step {
        QSize window;
        QRect button;
        QString caption;
        bool historyShown;
        int gridTop, gridHeight;
    };
    // Each step clicks once, so the states alternate, and the caption names what the next click
    // will do. The grid starts right under the button, at 109 + 16 = 125 or 489 + 16 = 505, and
    // ends 40 above the window's bottom: 800 - 40 - 125 = 635.
    const Step steps[] = {
        {{1222, 800}, {1158, 109, 36, 16}, "Min", false, 125, 635},
        {{1222, 800}, {1158, 489, 36, 16}, "Max", true, 505, 255},
        {{1222, 1100}, {1158, 109, 36, 16}, "Min", false, 125, 935},
        {{1222, 1100}, {1158, 489, 36, 16}, "Max", true, 505, 555},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.caption.toStdString() + " at height " + std::to_string(s.window.height()));
        window().resize(s.window);
        // The click must wait for the new size, since the expected heights are worked out from it.
        WAIT_EQ(window().size(), s.window);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(windowBox(button), s.button);
        EXPECT_EQ(button->caption(), s.caption);
        // The button's own caption and the one kept beside it must change together.
        EXPECT_EQ(details().tradesGrid->p_TAB_Details_Ledger_CanBtn_MaxMin_Caption, s.caption);
        EXPECT_EQ(history->isVisible(), s.historyShown);
        const QRect g = windowBox(&grid());
        EXPECT_EQ(g.top(), s.gridTop);
        EXPECT_EQ(g.height(), s.gridHeight);
        EXPECT_EQ(g.left(), 20);
        EXPECT_EQ(g.width(), 1174);
        // Its bottom edge stays 40 above the page panel's.
        EXPECT_EQ(g.bottom() + 1, window().height() - 40);
    }

    // Enlarged, the grid stays so across page switches and reloads.
    QTest::mouseClick(button, Qt::LeftButton);
    // The four steps ended with the small grid, so the click above enlarged it. Leaving for page 0
    // and showing the symbol again must not undo that.
    window().winMain_PagePanel->setCurrentIndex(0);
    showDetails("ABC");
    EXPECT_EQ(button->caption(), "Min");
    EXPECT_FALSE(history->isVisible());
    EXPECT_EQ(windowBox(&grid()).top(), 125);
}

// The button has four looks, one for each pairing of caption and hover. Hovered, the caption grows
// from 12 to 14 pixels and starts further left and one pixel lower.
TEST_F(DetailsLedger, MaxMinLooksFollowCaptionAndHover)
{
    CanvasButton *b = details().tradesGrid->TAB_Details_Ledger_CanBtn_MaxMin;
    struct Case {
        bool enlarge, hover;
        QPoint at;
        int size;
        QColor fill;
    };
    const Case cases[] = {
        {false, false, {6, 12}, 12, QColor(0x00, 0x7A, 0xE0)},
        {false, true, {4, 13}, 14, QColor(0x68, 0xC3, 0xFD)},
        {true, false, {7, 12}, 12, QColor(0x00, 0x7A, 0xE0)},
        {true, true, {6, 13}, 14, QColor(0x68, 0xC3, 0xFD)},
    };
    for (const Case &c : cases) {
        // Clicks only while the caption is still "Max": the third case enlarges, and the fourth
        // finds the grid enlarged and must not click it back.
        if (c.enlarge && b->caption() == "Max")
            QTest::mouseClick(b, Qt::LeftButton);
        b->setHover(c.hover);
        SCOPED_TRACE(b->caption().toStdString() + (c.hover ? " hover" : ""));
        EXPECT_EQ(b->currentFace().captionAt, c.at);
        EXPECT_EQ(b->currentFace().pixelSize, c.size);
        EXPECT_TRUE(b->currentFace().bold);
        // The point lies left of the captions, which start at 4 or further right, so it reads the
        // fill and not a letter.
        EXPECT_EQ(b->grab().toImage().pixelColor(3, 8), c.fill);
    }
}
