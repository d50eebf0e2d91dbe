#include "platform/DataGrid.h"
#include "app/App.h"
#include "platform/AppLook.h"
#include "platform/DataGridDelegate.h"
#include "support/GridMouse.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <QMap>
#include <QSet>
#include <algorithm>
#include <functional>
#include <optional>
#include <random>

namespace
{

// A grid as a page builds it: captions and widths from text, the "Reference Number" column
// present but zero wide, one number, one date and one text column; its rows told apart by their data.
struct GridFixture : ::testing::Test {
    DataGrid grid{DataGrid::RowKey::rowData()};

    void SetUp() override
    {
        grid.resize(700, 300);
        grid.setColumns("Symbol\tShares\tBuy Date\tNote\tReference Number", "80,70,100,150,0");
        grid.setColumnType(1, DataGrid::ValueType::Number);
        grid.setColumnType(2, DataGrid::ValueType::Date);
        grid.setRows({
            {"MSFT", "10", "2024-03-07", "b note", "ref-1"},
            {"AAPL", "9", "2023-12-31", "A note", "ref-2"},
            {"KO", "2.5", "2024-01-15", "c note", "ref-3"},
        });
    }

    QStringList column(int c) const
    {
        QStringList list;
        for (int r = 0; r < grid.rowCount(); ++r)
            list << grid.cell(r, c);
        return list;
    }

    // The centre of a cell on screen (viewport coordinates) by row and visual column.
    QPoint cellCentre(int row, int column) const
    {
        QTableView *v = grid.view();
        const int logical = grid.header()->logicalIndex(column);
        return v->visualRect(v->model()->index(row, logical)).center();
    }

    void clickHeader(int column)
    {
        QHeaderView *h = grid.header();
        const int logical = h->logicalIndex(column);
        const QPoint at(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }
};

} // namespace

TEST_F(GridFixture, ColumnsComeFromCaptionAndWidthText)
{
    EXPECT_EQ(grid.columnCount(), 5);
    EXPECT_EQ(grid.captions(), QStringList({"Symbol", "Shares", "Buy Date", "Note", "Reference Number"}));
    EXPECT_EQ(grid.columnWidths(), "80,70,100,150,0");
    // A zero-wide column takes no room but keeps its data and is found by caption.
    EXPECT_FALSE(grid.isColumnVisible(4));
    EXPECT_EQ(grid.cellByCaption(1, "Reference Number"), "ref-2");
    EXPECT_EQ(grid.columnIndexByCaption("reference number"), 4); // letter case does not matter
    EXPECT_EQ(grid.columnIndexByCaption("Missing"), -1);

    // Giving it a width shows it; a tab after the last caption adds no column; bad widths get 100.
    grid.setColumnWidth(4, 90);
    EXPECT_TRUE(grid.isColumnVisible(4));
    EXPECT_EQ(grid.columnWidth(4), 90);

    DataGrid other(DataGrid::RowKey::rowData());
    other.setColumns("A\tB\tC\t", "50,abc");
    EXPECT_EQ(other.columnCount(), 3);
    EXPECT_EQ(other.columnWidths(), "50,100,100");
    other.setColumns("", "");
    EXPECT_EQ(other.columnCount(), 0);
    EXPECT_EQ(other.columnWidths(), "");
}

TEST_F(GridFixture, StarWidthTakesTheRoomLeft)
{
    DataGrid g(DataGrid::RowKey::rowData());
    g.resize(400, 200);
    g.setColumns("Row\tClients", "50,*");
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    EXPECT_EQ(g.columnWidth(0), 50);
    EXPECT_GT(g.columnWidth(1), 250);
}

TEST_F(GridFixture, UserMovedColumnIsFoundByCaptionAtItsNewPlace)
{
    QSignalSpy moved(&grid, &DataGrid::columnMoved);
    grid.header()->moveSection(3, 0); // the user drags "Note" to the front
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toInt(), 3);
    EXPECT_EQ(moved[0][1].toInt(), 0);

    EXPECT_EQ(grid.columnIndexByCaption("Note"), 0);
    EXPECT_EQ(grid.columnIndexByCaption("Symbol"), 1);
    EXPECT_EQ(grid.headerAt(0), "Note");
    EXPECT_EQ(grid.cell(1, 0), "A note");
    EXPECT_EQ(grid.cell(1, 1), "AAPL");
    EXPECT_EQ(grid.columnWidths(), "150,80,70,100,0");

    // New rows take their cells in the order shown; moves by code raise nothing.
    const int r = grid.addRow({"new note", "IBM", "1", "2024-02-02", "ref-4"});
    EXPECT_EQ(grid.cellByCaption(r, "Symbol"), "IBM");
    EXPECT_EQ(grid.cellByCaption(r, "Note"), "new note");
    grid.moveColumn(0, 3);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(grid.columnIndexByCaption("Note"), 3);
}

TEST_F(GridFixture, ReloadingRowsKeepsTheUsersOrderAndWidths)
{
    grid.header()->moveSection(2, 0);
    grid.header()->resizeSection(grid.header()->logicalIndex(1), 133);
    const QStringList order = grid.captions();
    const QString widths = grid.columnWidths();

    grid.clearRows();
    EXPECT_EQ(grid.rowCount(), 0);
    grid.setRows({{"2024-01-01", "X", "1", "n", "r"}});
    grid.beginUpdate();
    grid.addRow({"2024-01-02", "Y", "2", "m", "s"});
    grid.endUpdate();

    EXPECT_EQ(grid.captions(), order);
    EXPECT_EQ(grid.columnWidths(), widths);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cellByCaption(1, "Symbol"), "Y");
}

TEST_F(GridFixture, CellsWithTheirLooksReplaceEveryRowInTheUsersOrder)
{
    grid.setCellBold(0, 0, true);
    grid.header()->moveSection(3, 0); // Note first
    const QColor red(0xFF, 0, 0), grey(0xCB, 0xCB, 0xCB), none;
    auto cell = [](const char *text, QColor color = {}, QColor background = {}, bool bold = false) {
        return GridCell{QString::fromLatin1(text), color, background, bold};
    };
    // Cells in the order the user sees: Note, Symbol, Shares, Buy Date, Reference Number.
    grid.setCells({
        {cell("n1", red, none, true), cell("KO"), cell("3"), cell("2024-02-01"), cell("r1")},
        {cell("n2"), cell("T", none, grey), cell("4", none, grey, true)},
    });
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cellByCaption(0, "Symbol"), "KO");
    EXPECT_EQ(grid.cellByCaption(0, "Note"), "n1");
    EXPECT_EQ(grid.cellTextColor(0, 0), red);
    EXPECT_TRUE(grid.cellBold(0, 0));
    EXPECT_FALSE(grid.cellBold(0, 1));                // the earlier rows' looks are gone
    EXPECT_EQ(grid.cellByCaption(1, "Buy Date"), ""); // a short row leaves the rest empty
    EXPECT_EQ(grid.cellBackground(1, grid.columnIndexByCaption("Symbol")), grey);
    EXPECT_FALSE(grid.cellTextColor(1, grid.columnIndexByCaption("Symbol")).isValid());
    EXPECT_TRUE(grid.cellBold(1, grid.columnIndexByCaption("Shares")));
    EXPECT_FALSE(grid.cellBackground(1, 0).isValid());
}

// Rows made compact in the user's column order keep every text whole, whatever its characters or length,
// and a later change to one cell leaves the rest of its row as it was.
TEST_F(GridFixture, RowsMadeCompactKeepEveryTextAndLook)
{
    grid.header()->moveSection(3, 0); // Note first
    const QString surrogatePair = QString::fromUtf16(u"\U0001F600 smile");
    const QString accented = QString::fromUtf16(u"Soci\u00e9t\u00e9 G\u00e9n\u00e9rale \u20ac");
    const QString longNote(70000, QLatin1Char('n')); // more than a 16-bit offset can reach
    const QColor blue(0x00, 0x00, 0xFF), grey(0xCB, 0xCB, 0xCB);
    auto cell = [](const QString &text, QColor color = {}, QColor background = {}, bool bold = false) {
        return GridCell{text, color, background, bold};
    };
    GridRows rows = grid.newRows();
    // Cells in the order the user sees: Note, Symbol, Shares, Buy Date, Reference Number.
    rows.append({cell(longNote), cell("KO", blue, {}, true), cell({}), cell("2024-02-01"), cell(accented)});
    rows.append({cell(surrogatePair, {}, grey), cell(""), cell("4", blue, grey, false)});
    rows.append({});
    grid.setCells(std::move(rows));

    ASSERT_EQ(grid.rowCount(), 3);
    const int note = grid.columnIndexByCaption("Note"), symbol = grid.columnIndexByCaption("Symbol");
    const int shares = grid.columnIndexByCaption("Shares"), ref = grid.columnIndexByCaption("Reference Number");
    EXPECT_EQ(grid.cell(0, note), longNote);
    EXPECT_EQ(grid.cell(0, symbol), "KO");
    EXPECT_EQ(grid.cell(0, shares), "");
    EXPECT_EQ(grid.cellByCaption(0, "Buy Date"), "2024-02-01");
    EXPECT_EQ(grid.cell(0, ref), accented);
    EXPECT_EQ(grid.cellTextColor(0, symbol), blue);
    EXPECT_TRUE(grid.cellBold(0, symbol));
    EXPECT_FALSE(grid.cellTextColor(0, note).isValid());
    EXPECT_EQ(grid.cell(1, note), surrogatePair);
    EXPECT_EQ(grid.cellBackground(1, note), grey);
    EXPECT_EQ(grid.cellTextColor(1, shares), blue);
    EXPECT_FALSE(grid.cellBold(1, shares));
    EXPECT_EQ(grid.cell(2, note), "");

    grid.setCell(0, shares, QStringLiteral("12.5"));
    grid.setCellBackground(0, note, grey);
    grid.setCell(2, symbol, accented);
    EXPECT_EQ(grid.cell(0, shares), "12.5");
    EXPECT_EQ(grid.cell(0, note), longNote);
    EXPECT_EQ(grid.cell(0, ref), accented);
    EXPECT_EQ(grid.cellBackground(0, note), grey);
    EXPECT_EQ(grid.cellTextColor(0, symbol), blue);
    EXPECT_EQ(grid.cell(2, symbol), accented);

    // A cell given a new colour over and over, more times than a 16-bit look number could count: it keeps
    // the last one, and every other cell its own.
    for (int i = 0; i <= 70000; ++i)
        grid.setCellTextColor(1, note, QColor::fromRgb(QRgb(i)));
    EXPECT_EQ(grid.cellTextColor(1, note), QColor::fromRgb(QRgb(70000)));
    EXPECT_EQ(grid.cellBackground(1, note), grey);
    EXPECT_EQ(grid.cellTextColor(1, shares), blue);
    EXPECT_EQ(grid.cellTextColor(0, symbol), blue);
}

// Rows kept as records are made into cells as they are shown: a grid of 2,000 rows on screen makes about a
// screenful; a header press sorts them all by their cells, and a copy gives the cells of the rows selected, in the
// columns as the user moved them.
TEST_F(GridFixture, RowsKeptAsRecordsAreMadeWhenShownAndSortAndCopyAsCells)
{
    grid.header()->moveSection(1, 0); // Shares first
    int made = 0;
    GridRows rows = grid.newRows();
    // Cells in the order the user sees them: Shares, Symbol, Buy Date, Note, Reference Number.
    rows.setMaker([&made](const QByteArray &record) {
        ++made;
        const int n = record.toInt();
        const auto plain = [](const QString &text) { return GridCell{text, {}, {}, false}; };
        return QList<GridCell>{{QString::number(n % 7), QColor(0x00, 0x00, 0xFF), {}, n % 2 == 0},
                               plain(QStringLiteral("S%1").arg(n)),
                               plain({}),
                               plain(QStringLiteral("note %1").arg(n)),
                               plain(QString::number(n))};
    });
    for (int n = 0; n < 2000; ++n)
        rows.appendRecord(QByteArray::number(n));
    grid.setCells(std::move(rows));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QCoreApplication::processEvents();
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 40) << "rows made before they were shown";
    EXPECT_EQ(grid.cellByCaption(1, "Symbol"), "S1");
    EXPECT_EQ(grid.cellByCaption(1, "Shares"), "1");
    EXPECT_EQ(grid.cellTextColor(1, grid.columnIndexByCaption("Shares")), QColor(0x00, 0x00, 0xFF));
    EXPECT_TRUE(grid.cellBold(2, grid.columnIndexByCaption("Shares")));

    clickHeader(grid.columnIndexByCaption("Shares"));
    EXPECT_EQ(made, 2000);
    EXPECT_EQ(grid.cellByCaption(0, "Shares"), "0");
    EXPECT_EQ(grid.cellByCaption(grid.rowCount() - 1, "Shares"), "6");
    EXPECT_EQ(grid.cellByCaption(1, "Symbol"), "S7");
    grid.selectRow(1);
    EXPECT_EQ(grid.copySelectedRows(false), "0\tS7\t\tnote 7");
}

TEST_F(GridFixture, HeaderPressSortsByValueTypeAndFormatsTravelWithTheirRows)
{
    // Colour and bold on the "9" row, a background on the "2.5" row.
    grid.setCellTextColor(1, 1, QColor("#FF0000"));
    grid.setCellBold(1, 1, true);
    grid.setRowBackground(2, QColor("#CBCBCB"));
    grid.setRowData(2, QStringLiteral("the 2.5 row"));

    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy sorted(&grid, &DataGrid::columnSorted);
    clickHeader(1);
    EXPECT_EQ(column(1), QStringList({"2.5", "9", "10"})); // numbers, not text ("10" < "9")
    EXPECT_EQ(grid.sortColumn(), 1);
    EXPECT_EQ(grid.sortOrder(), Qt::AscendingOrder);
    ASSERT_EQ(sorted.count(), 1);
    EXPECT_EQ(sorted[0][0].toInt(), 1);

    EXPECT_EQ(grid.cellTextColor(1, 1), QColor("#FF0000"));
    EXPECT_TRUE(grid.cellBold(1, 1));
    EXPECT_FALSE(grid.cellBold(2, 1));
    EXPECT_EQ(grid.cellBackground(0, 3), QColor("#CBCBCB"));
    EXPECT_FALSE(grid.cellBackground(1, 3).isValid());
    EXPECT_EQ(grid.rowData(0).toString(), QStringLiteral("the 2.5 row"));
    EXPECT_FALSE(grid.rowData(2).isValid());

    clickHeader(1); // again: the other way
    EXPECT_EQ(column(1), QStringList({"10", "9", "2.5"}));
    EXPECT_EQ(grid.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(grid.cellTextColor(1, 1), QColor("#FF0000"));
}

// A number column sorts by the number each cell starts with, after blanks and a sign, whatever follows it; cells
// without one come first, by their text; a date column sorts by day. Equal values stand by their rows' keys, and
// the other way round the whole order turns over.
TEST_F(GridFixture, HeaderPressSortsByTheValueEachCellStartsWith)
{
    grid.setRows({
        {"A", " 12 USD", "2024-03-07 10:00", "", "ref-1"},
        {"B", "9", "2023-12-31", "", "ref-2"},
        {"C", "+4", "n/a", "", "ref-3"},
        {"D", "-3", "2024-01-15", "", "ref-4"},
        {"E", "2.50 x", "2024-03-06", "", "ref-5"},
        {"F", ".5", "2024-02-29", "", "ref-6"},
        {"G", "n/a", "2023-01-01", "", "ref-7"},
        {"H", "", "2025-01-01", "", "ref-8"},
        {"I", "2.5", "2024-03-08", "", "ref-0"},
        {"J", "0.4", "2022-06-30", "", "ref-9"},
    });
    for (int r = 0; r < grid.rowCount(); ++r)
        grid.setRowData(r, grid.cell(r, 4));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QStringList byShares = {"H", "G", "D", "J", "F", "I", "E", "C", "B", "A"};
    clickHeader(1);
    EXPECT_EQ(column(0), byShares);
    clickHeader(1);
    EXPECT_EQ(column(0), QStringList(byShares.rbegin(), byShares.rend()));

    clickHeader(2);
    EXPECT_EQ(column(0), QStringList({"C", "J", "G", "B", "D", "F", "E", "A", "I", "H"}));
}

TEST_F(GridFixture, SortByCaptionFromCode)
{
    grid.addRow({"ZZ", "", "", "", ""}); // no number, no date
    grid.header()->moveSection(2, 0);    // "Buy Date" first: captions still find it

    struct Case {
        const char *caption;
        Qt::SortOrder order;
        const char *column;
        QStringList expected;
    } cases[] = {
        {"Buy Date", Qt::AscendingOrder, "Buy Date", {"", "2023-12-31", "2024-01-15", "2024-03-07"}},
        {"Shares", Qt::AscendingOrder, "Shares", {"", "2.5", "9", "10"}},
        {"Shares", Qt::DescendingOrder, "Shares", {"10", "9", "2.5", ""}},
        {"Note", Qt::AscendingOrder, "Note", {"", "A note", "b note", "c note"}}, // letter case ignored
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(grid.sortByCaption(c.caption, c.order));
        EXPECT_EQ(column(grid.columnIndexByCaption(c.column)), c.expected) << c.caption;
        EXPECT_EQ(grid.sortColumn(), grid.columnIndexByCaption(c.caption));
    }
    EXPECT_FALSE(grid.sortByCaption("Missing", Qt::AscendingOrder));
    // The rows that follow come in the sort chosen.
    grid.clearRows();
    grid.setRows({{"MSFT", "1", "", "b", "ref-1"}, {"AAPL", "2", "", "C", "ref-2"}, {"KO", "3", "", "a", "ref-3"}});
    EXPECT_EQ(grid.sortColumn(), grid.columnIndexByCaption("Note"));
    EXPECT_EQ(column(grid.columnIndexByCaption("Note")), QStringList({"a", "b", "C"}));
}

TEST_F(GridFixture, SelectionSingleAndMultiple)
{
    QSignalSpy changed(&grid, &DataGrid::selectionChanged);
    grid.selectRow(1);
    grid.selectRow(2);
    EXPECT_EQ(grid.selectedRows(), QList<int>({2}));
    EXPECT_EQ(grid.selectedRow(), 2);
    EXPECT_GE(changed.count(), 2);

    grid.selectRow(7); // outside the grid: nothing selected
    EXPECT_EQ(grid.selectedRow(), -1);
    grid.selectRow(-2);
    EXPECT_EQ(grid.selectedRowCount(), 0);

    grid.setSelectionMode(DataGrid::SelectionMode::Multiple);
    grid.selectRow(2);
    grid.addRowToSelection(0);
    EXPECT_EQ(grid.selectedRows(), QList<int>({0, 2}));
    EXPECT_TRUE(grid.isRowSelected(0));
    EXPECT_FALSE(grid.isRowSelected(1));

    // The selection stays on its rows when they are sorted.
    grid.sortByCaption("Symbol", Qt::AscendingOrder); // AAPL, KO, MSFT
    QStringList symbols;
    for (int r : grid.selectedRows())
        symbols << grid.cellByCaption(r, "Symbol");
    EXPECT_EQ(symbols, QStringList({"KO", "MSFT"}));

    grid.clearSelection();
    EXPECT_TRUE(grid.selectedRows().isEmpty());
}

TEST_F(GridFixture, CopyGivesSelectedRowsAsTabAndNewlineText)
{
    grid.setSelectionMode(DataGrid::SelectionMode::Multiple);
    grid.header()->moveSection(3, 0);
    grid.selectRow(2);
    grid.addRowToSelection(0);
    // Visible columns in the order shown; the zero-wide reference column is not copied.
    const QString expected = "b note\tMSFT\t10\t2024-03-07\nc note\tKO\t2.5\t2024-01-15";
    EXPECT_EQ(grid.copySelectedRows(), expected);
    EXPECT_EQ(QApplication::clipboard()->text(), expected);

    // A note of several lines, with a tab or quotes, stays in its row and column: quoted as spreadsheets read it.
    grid.setCell(2, 0, QStringLiteral("line one\nline \"two\"\tend"));
    EXPECT_EQ(grid.copySelectedRows(),
              "b note\tMSFT\t10\t2024-03-07\n\"line one\nline \"\"two\"\"\tend\"\tKO\t2.5\t2024-01-15");

    QApplication::clipboard()->clear();
    grid.clearSelection();
    EXPECT_EQ(grid.copySelectedRows(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), ""); // nothing selected leaves the clipboard alone
}

TEST_F(GridFixture, CopyKeyPutsSelectedRowsOnTheClipboard)
{
    grid.setTakesFocus(true);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.selectRow(1);
    QApplication::clipboard()->clear();
    QTest::keySequence(grid.view(), QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "AAPL\t9\t2023-12-31\tA note");
}

TEST_F(GridFixture, CellPressAndDoubleClickReportRowAndVisualColumn)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.header()->moveSection(3, 0); // "Note" first, "Shares" now at 2
    QSignalSpy pressed(&grid, &DataGrid::cellPressed);
    QSignalSpy doubled(&grid, &DataGrid::cellDoubleClicked);

    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed[0][0].toInt(), 2);
    EXPECT_EQ(pressed[0][1].toInt(), 2);
    EXPECT_EQ(grid.cell(2, pressed[0][1].toInt()), "2.5");
    EXPECT_EQ(grid.selectedRow(), 2); // the press selects its row before the owner hears of it

    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, cellCentre(0, 0));
    QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, {}, cellCentre(0, 0));
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled[0][0].toInt(), 0);
    EXPECT_EQ(doubled[0][1].toInt(), 0);
}

TEST_F(GridFixture, ZoomScalesFontsRowHeightAndShownWidths)
{
    const QString widths = grid.columnWidths();
    QSignalSpy resized(&grid, &DataGrid::columnResized);
    grid.setZoom(1.5);
    EXPECT_EQ(grid.cellFont().pixelSize(), qRound(13 * 1.5));
    EXPECT_EQ(grid.headerFont().pixelSize(), qRound(13 * 1.5));
    EXPECT_TRUE(grid.headerFont().bold());
    EXPECT_EQ(grid.rowHeight(), 33);
    // Shown wider, stored as they were: the widths the grid reports stay at zoom 1.
    EXPECT_EQ(grid.header()->sectionSize(grid.header()->logicalIndex(0)), 120);
    EXPECT_EQ(grid.header()->sectionSize(grid.header()->logicalIndex(3)), 225);
    EXPECT_EQ(grid.columnWidths(), widths);
    EXPECT_EQ(resized.count(), 0);

    // Widths set at a zoom are stored widths too; hidden and shown again, a column keeps its width.
    grid.setColumnWidths("60,70,100,150,0");
    EXPECT_EQ(grid.header()->sectionSize(grid.header()->logicalIndex(0)), 90);
    grid.setColumnVisible(0, false);
    grid.setZoom(2.0);
    grid.setColumnVisible(0, true);
    EXPECT_EQ(grid.header()->sectionSize(grid.header()->logicalIndex(0)), 120);
    EXPECT_EQ(grid.columnWidths(), "60,70,100,150,0");

    // Bold cells stay bold at any zoom; back at 1 everything is as before.
    grid.setCellBold(0, 0, true);
    grid.setZoom(0.8);
    EXPECT_EQ(grid.cellFont().pixelSize(), qRound(13 * 0.8));
    EXPECT_TRUE(grid.cellBold(0, 0));
    grid.setZoom(1.0);
    EXPECT_EQ(grid.cellFont().pixelSize(), 13);
    EXPECT_EQ(grid.rowHeight(), 22);
    EXPECT_EQ(grid.header()->sectionSize(grid.header()->logicalIndex(3)), 150);
    grid.setZoom(0); // nonsense keeps the zoom
    EXPECT_DOUBLE_EQ(grid.zoom(), 1.0);

    // A look that does not ask for it keeps widths as stored at any zoom.
    DataGrid::Look look = grid.look();
    look.zoomScalesColumnWidths = false;
    grid.setLook(look);
    grid.setZoom(1.5);
    EXPECT_EQ(grid.header()->sectionSize(grid.header()->logicalIndex(3)), 150);
    EXPECT_EQ(resized.count(), 0);
}

TEST_F(GridFixture, ColumnDraggedWiderAtAZoomReportsItsStoredWidth)
{
    grid.setZoom(1.5);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy resized(&grid, &DataGrid::columnResized);

    // The user drags the right edge of "Symbol" (120 wide on screen) 30 pixels to the right.
    QHeaderView *h = grid.header();
    const int logical = h->logicalIndex(0);
    ASSERT_TRUE(dragColumnEdge(grid, 0, 150));

    EXPECT_EQ(h->sectionSize(logical), 150);
    ASSERT_FALSE(resized.isEmpty());
    EXPECT_EQ(resized.last()[0].toInt(), 0);
    EXPECT_EQ(resized.last()[1].toInt(), 100); // 150 / 1.5
    EXPECT_EQ(grid.columnWidth(0), 100);
}

TEST(GridCellText, TextThatDoesNotFitShowsFromItsStartWithAnEllipsis)
{
    QFont font = QApplication::font();
    font.setPixelSize(13);
    const QFontMetrics m(font);
    const int line = m.height();
    const QString ellipsis(QChar(0x2026));
    const auto lines = [&](const QString &text, int width, int lineCount, bool wrap) {
        return DataGridDelegate::shownLines(text, font, QSize(width, line * lineCount + line / 2), wrap);
    };

    // A number that cannot break: its start, then the ellipsis, wrapped or not, however tall the row.
    const QString number = "1505000.00";
    const int narrow = m.horizontalAdvance("15050");
    for (const bool wrap : {false, true})
        for (const int rows : {1, 3}) {
            const QStringList shown = lines(number, narrow, rows, wrap);
            ASSERT_EQ(shown.size(), 1) << wrap << rows;
            EXPECT_TRUE(shown[0].startsWith("15")) << shown[0].toStdString();
            EXPECT_TRUE(shown[0].endsWith(ellipsis)) << shown[0].toStdString();
        }
    EXPECT_EQ(lines(number, m.horizontalAdvance(number) + 2, 1, true), QStringList{number});

    // Words break where the row is tall enough; a row of one line shows the start with an ellipsis
    // instead of losing the second line.
    const QString percent = "12.34 %";
    const int beside = m.horizontalAdvance("12.34 ");
    EXPECT_EQ(lines(percent, beside, 2, true), (QStringList{"12.34", "%"}));
    const QStringList oneLine = lines(percent, beside, 1, true);
    ASSERT_EQ(oneLine.size(), 1);
    EXPECT_TRUE(oneLine[0].startsWith("12") && oneLine[0].endsWith(ellipsis)) << oneLine[0].toStdString();

    // More words than lines: the last line takes the rest and ends with the ellipsis.
    const QString note = "bought after the dividend was announced";
    const QStringList two = lines(note, m.horizontalAdvance("bought after") + 2, 2, true);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0], "bought after");
    EXPECT_TRUE(two[1].startsWith("the") && two[1].endsWith(ellipsis)) << two[1].toStdString();
}

TEST_F(GridFixture, WrappedCellsAreDrawnAsTheyAreShownUnwrapped)
{
    // One line high: the trades grid's wrap draws a long number as the other grids do.
    grid.setColumnWidths("45,70,100,150,0");
    grid.setCell(0, 0, "1505000.00");
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QRect cell = grid.view()->visualRect(grid.view()->model()->index(0, grid.header()->logicalIndex(0)));
    const QImage plain = grid.view()->viewport()->grab(cell).toImage();
    grid.setTextWrap(true);
    const QImage wrapped = grid.view()->viewport()->grab(cell).toImage();
    EXPECT_EQ(wrapped, plain);
}

TEST_F(GridFixture, OnlyUserResizesAreReported)
{
    grid.header()->moveSection(0, 2);
    QSignalSpy resized(&grid, &DataGrid::columnResized);
    grid.setColumnWidth(0, 60);
    grid.setColumnWidths("10,20,30,40,0");
    grid.setColumnVisible(1, false);
    grid.setColumnVisible(1, true);
    EXPECT_EQ(resized.count(), 0);
    EXPECT_EQ(grid.columnWidth(1), 20); // hiding keeps the width for later

    grid.header()->resizeSection(grid.header()->logicalIndex(2), 125); // the user drags "Symbol"
    ASSERT_EQ(resized.count(), 1);
    EXPECT_EQ(resized[0][0].toInt(), 2);
    EXPECT_EQ(resized[0][1].toInt(), 125);
}

TEST_F(GridFixture, ContextMenuItemsComeFromTheOwner)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QObject::connect(&grid, &DataGrid::contextMenuRequested, [](QMenu *menu, int, int) {
        menu->addAction("Export Symbols");
        menu->addAction("Reset Widths");
    });
    QStringList offered;
    grid.setMenuExecutor([&](QMenu *menu, const QPoint &) -> QAction * {
        for (QAction *a : menu->actions())
            offered << a->text();
        QAction *chosen = menu->actions().value(1);
        chosen->trigger();
        return chosen;
    });
    QSignalSpy chosen(&grid, &DataGrid::contextMenuItemChosen);

    grid.openContextMenu(cellCentre(1, 1));
    EXPECT_EQ(offered, QStringList({"Export Symbols", "Reset Widths"}));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "Reset Widths");
    EXPECT_EQ(chosen[0][1].toInt(), 1);
    EXPECT_EQ(chosen[0][2].toInt(), 1);

    grid.openContextMenu(QPoint(10, grid.view()->viewport()->height() - 5)); // below the rows
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen[1][1].toInt(), -1);
}

TEST(DataGrid, AppliesTheApplicationGridLook)
{
    DataGrid grid(DataGrid::RowKey::rowData());
    DataGrid::Look custom;
    custom.highlightColor = QColor("#123456");
    grid.setLook(custom);
    grid.applyAppLook();
    EXPECT_EQ(grid.look().highlightColor, AppLook::p_piDogData_List_Highlight_Color_LightBlue);
    // A disabled grid's highlight is the same light blue, not the separate disabled colour.
    EXPECT_EQ(grid.look().disabledHighlightColor, AppLook::p_piDogData_List_Highlight_Color_LightBlue);
    EXPECT_EQ(grid.look().headingTextColor, AppLook::p_PiDogData_Heading_Text_Color);
    EXPECT_EQ(grid.look().backgroundB, AppLook::p_piDogData_List_Background_ColorB);
    EXPECT_EQ(grid.headerFont().pixelSize(), AppLook::p_piDogData_Heading_Font_Size);
}

TEST(DataGrid, FocusOnAndOff)
{
    DataGrid grid(DataGrid::RowKey::rowData());
    EXPECT_EQ(grid.view()->focusPolicy(), Qt::NoFocus);
    grid.setTakesFocus(true);
    EXPECT_EQ(grid.view()->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(grid.focusProxy(), grid.view());
}

namespace
{

// A grid told apart by its symbols, with more rows than it shows: prices with ties.
struct PlaceFixture : ::testing::Test {
    DataGrid grid{DataGrid::RowKey::caption("Symbol")};

    void SetUp() override
    {
        grid.resize(400, 160);
        grid.setColumns("Row\tSymbol\tPrice", "40,100,100");
        grid.setColumnType(2, DataGrid::ValueType::Number);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // Rows in the order given, each "symbol=price"; the row number is its place as loaded.
    static GridRows rowsOf(const DataGrid &g, const QStringList &symbolPrices)
    {
        GridRows rows = g.newRows();
        for (const QString &sp : symbolPrices) {
            const QStringList parts = sp.split(QLatin1Char('='));
            const auto cell = [](const QString &text) { return GridCell{text, QColor(), QColor(), false}; };
            rows.append({cell(QString::number(rows.size() + 1)), cell(parts.at(0)), cell(parts.at(1))});
        }
        return rows;
    }
    void load(const QStringList &symbolPrices) { grid.setCells(rowsOf(grid, symbolPrices)); }

    QStringList symbols() const
    {
        QStringList list;
        for (int r = 0; r < grid.rowCount(); ++r)
            list << grid.cellByCaption(r, "Symbol");
        return list;
    }
    QStringList selectedSymbols() const
    {
        QStringList list;
        for (int r : grid.selectedRows())
            list << grid.rowKey(r);
        return list;
    }
    QString topSymbol() const { return grid.rowKey(grid.view()->rowAt(0)); }

    void pressHeader(int column)
    {
        QHeaderView *h = grid.header();
        const int logical = h->logicalIndex(column);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2));
    }
    void pressRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTableView *v = grid.view();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, modifiers, v->visualRect(v->model()->index(row, 1)).center());
    }
    bool inView(int row) const
    {
        const QTableView *v = grid.view();
        return v->viewport()->rect().contains(v->visualRect(v->model()->index(row, 1)).center());
    }

    static QStringList many(int count, const std::function<QString(int)> &price)
    {
        QStringList list;
        for (int n = 0; n < count; ++n)
            list << QStringLiteral("S%1=%2").arg(n, 2, 10, QLatin1Char('0')).arg(price(n));
        return list;
    }
};

} // namespace

// Rows of equal sort values stand in one order, whichever way they came: loaded in another order, or moved into
// the tie by a row update.
TEST_F(PlaceFixture, TiedRowsStandInOneOrderThroughARowUpdateAndAReload)
{
    load({"KO=5", "AAPL=5", "T=1", "MSFT=5", "O=3"});
    pressHeader(2);
    pressHeader(2); // highest first
    const QStringList sorted = symbols();
    EXPECT_EQ(sorted, QStringList({"MSFT", "KO", "AAPL", "O", "T"}));
    load({"T=1", "MSFT=5", "O=3", "AAPL=5", "KO=5"});
    EXPECT_EQ(symbols(), sorted) << "a reload in another order";

    // O's price joins the tie by a row update, and by a reload of the same prices.
    grid.replaceRows([](const QString &key, int) -> std::optional<QList<GridCell>> {
        if (key != QLatin1String("O"))
            return std::nullopt;
        return QList<GridCell>{{"3", {}, {}, false}, {"O", {}, {}, false}, {"5", {}, {}, false}};
    });
    const QStringList updated = symbols();
    EXPECT_EQ(updated, QStringList({"O", "MSFT", "KO", "AAPL", "T"}));
    load({"AAPL=5", "KO=5", "MSFT=5", "O=5", "T=1"});
    EXPECT_EQ(symbols(), updated) << "the same prices reloaded";
}

// Sort, selection and the row at the top follow their rows by key through a reload in another order and with new
// values, and through a row update that moves the selected row.
TEST_F(PlaceFixture, ThePlaceFollowsItsRowsByKey)
{
    load(many(30, [](int n) { return QString::number(n); }));
    pressHeader(2);
    pressHeader(2); // S29 first
    QCoreApplication::processEvents();
    grid.view()->verticalScrollBar()->setValue(10);
    const int pressed = grid.view()->rowAt(0) + 2;
    pressRow(pressed);
    const QStringList selected = selectedSymbols();
    const QString top = topSymbol();
    ASSERT_EQ(selected.size(), 1);
    ASSERT_NE(top, grid.rowKey(0));

    // The reload comes in the symbols' reverse order, one price changed far from the place.
    QStringList again = many(30, [](int n) { return QString::number(n == 0 ? 100 : n); });
    std::reverse(again.begin(), again.end());
    load(again);
    EXPECT_EQ(grid.rowKey(0), "S00");
    EXPECT_EQ(grid.sortColumn(), 2);
    EXPECT_EQ(grid.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(selectedSymbols(), selected);
    EXPECT_EQ(topSymbol(), top);

    // The selected row's price goes to the top: it moves, the selection with it.
    const QString moved = selected.first();
    grid.replaceRows([&moved](const QString &key, int) -> std::optional<QList<GridCell>> {
        if (key != moved)
            return std::nullopt;
        return QList<GridCell>{{"0", {}, {}, false}, {moved, {}, {}, false}, {"500", {}, {}, false}};
    });
    EXPECT_EQ(grid.rowKey(0), moved);
    EXPECT_EQ(selectedSymbols(), selected);

    // Another kind of rows: the top, unselected, the sort kept.
    grid.forgetPlace();
    load(many(30, [](int n) { return QString::number(n); }));
    EXPECT_TRUE(grid.selectedRows().isEmpty());
    EXPECT_EQ(grid.view()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(grid.sortColumn(), 2);
}

// Selected rows a reload lacks (a search hid them) are selected again by the rows that bring them back, until the
// user presses another row meanwhile.
TEST_F(PlaceFixture, SelectedRowsALoadLackedAreSelectedAgainUntilTheUserChoosesAnother)
{
    const QStringList all = {"AAPL=1", "KO=2", "MSFT=3", "O=4", "T=5"};
    const QStringList searched = {"AAPL=1", "O=4", "T=5"};
    grid.setSelectionMode(DataGrid::SelectionMode::Multiple);
    load(all);
    pressRow(0);
    pressRow(1, Qt::ControlModifier); // KO
    pressRow(2, Qt::ControlModifier); // MSFT
    ASSERT_EQ(selectedSymbols(), QStringList({"AAPL", "KO", "MSFT"}));

    load(searched);
    EXPECT_EQ(selectedSymbols(), QStringList({"AAPL"}));
    load({"AAPL=1", "KO=2", "O=4", "T=5"}); // a search narrowed less
    EXPECT_EQ(selectedSymbols(), QStringList({"AAPL", "KO"}));
    load(all);
    EXPECT_EQ(selectedSymbols(), QStringList({"AAPL", "KO", "MSFT"}));
    EXPECT_EQ(grid.view()->currentIndex().row(), 2);

    // The user chooses another row while the search hides the first ones.
    load(searched);
    pressRow(2); // T
    load(all);
    EXPECT_EQ(selectedSymbols(), QStringList({"T"}));
}

// A sort the user asks for opens the list at the head of its new order, whatever row stood at the top, unless a
// highlighted row follows the sort into view; a row whose highlight the user took off (Control and a press) is not
// followed.
TEST_F(PlaceFixture, ASortTheUserAsksForShowsTheHeadOfItsOrderOrTheHighlightedRow)
{
    load(many(40, [](int n) { return QString::number(n); }));
    QStringList byPage = many(40, [](int n) { return QString::number(n); });
    std::rotate(byPage.begin(), byPage.begin() + 25, byPage.end()); // S25 ... S39, S00 ... S24
    struct Case {
        const char *name;
        std::function<void()> sort;
    };
    const std::vector<Case> cases = {
        {"a press on Price", [this] { pressHeader(2); }},
        {"Price pressed again", [this] { pressHeader(2); }},
        {"a press on Symbol", [this] { pressHeader(1); }},
        {"a sort by code", [this] { grid.sortByColumn(2, Qt::DescendingOrder); }},
        {"an order the page chose",
         [this, &byPage] {
             grid.pageChoseOrder();
             load(byPage);
         }},
    };
    QScrollBar *bar = grid.view()->verticalScrollBar();
    const auto scrollDown = [&] {
        QCoreApplication::processEvents(); // the scroll bar's range follows the rows as the view lays them out
        bar->setValue(bar->maximum() / 2);
        ASSERT_GT(grid.view()->rowAt(0), 0) << "the grid does not scroll";
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(scrollDown());
        ASSERT_TRUE(grid.selectedRows().isEmpty());
        c.sort();
        EXPECT_EQ(grid.view()->rowAt(0), 0) << "the head of the new order is out of view";
        EXPECT_EQ(bar->value(), 0);

        ASSERT_NO_FATAL_FAILURE(scrollDown());
        pressRow(grid.view()->rowAt(0) + 1);
        const QString pressed = grid.rowKey(grid.selectedRow());
        c.sort();
        const int row = int(symbols().indexOf(pressed));
        EXPECT_EQ(selectedSymbols(), QStringList{pressed});
        EXPECT_TRUE(inView(row)) << "the highlighted row " << pressed.toStdString() << " is out of view";

        ASSERT_NO_FATAL_FAILURE(scrollDown());
        grid.scrollToRow(row);
        pressRow(row, Qt::ControlModifier); // the highlight taken off; the row stays the current one
        ASSERT_TRUE(grid.selectedRows().isEmpty());
        ASSERT_NO_FATAL_FAILURE(scrollDown());
        c.sort();
        EXPECT_EQ(grid.view()->rowAt(0), 0) << "a row no longer highlighted was followed";
    }
}

// A page control that chooses the order clears the header sort and its indicator: the rows that follow stand as the
// page loads them, the selection on its row and in view; a header press then sorts by its column again.
TEST_F(PlaceFixture, APageChosenOrderTakesOverFromTheHeaderUntilTheNextPress)
{
    load(many(30, [](int n) { return QString::number(n); }));
    pressHeader(2);
    pressHeader(2);
    pressRow(1); // S28
    ASSERT_EQ(selectedSymbols(), QStringList({"S28"}));

    grid.pageChoseOrder();
    EXPECT_EQ(grid.sortColumn(), -1);
    EXPECT_EQ(grid.header()->sortIndicatorSection(), -1);
    QStringList byPage = many(30, [](int n) { return QString::number(n); });
    std::rotate(byPage.begin(), byPage.begin() + 12, byPage.end()); // S12 ... S29, S00 ... S11
    load(byPage);
    EXPECT_EQ(grid.rowKey(0), "S12");
    EXPECT_EQ(grid.rowKey(29), "S11");
    EXPECT_EQ(selectedSymbols(), QStringList({"S28"}));
    const QRect shown = grid.view()->visualRect(grid.view()->model()->index(grid.selectedRow(), 1));
    EXPECT_TRUE(grid.view()->viewport()->rect().contains(shown.center())) << "the selected row is in view";
    load(byPage);
    EXPECT_EQ(grid.rowKey(0), "S12") << "later reloads keep the page's order";

    pressHeader(1);
    EXPECT_EQ(grid.sortColumn(), 1);
    EXPECT_EQ(grid.rowKey(0), "S00");
    load(byPage);
    EXPECT_EQ(grid.rowKey(0), "S00") << "the header's sort holds again through a reload";
}

// A sorted grid whose rows are updated a few at a time (found by a pass over the rows, or by their keys) places just
// the changed ones; whatever it does, its order is the one a reload of the same rows shows: by value (numbers, empty
// and unreadable cells, ties), then by key, in both directions, for the price column and the symbol column, whichever
// rows change and however often.
TEST_F(PlaceFixture, AfterEveryRowUpdateTheOrderIsTheOneAReloadOfTheSameRowsShows)
{
    std::mt19937 random(7);
    const QStringList prices = {"1", "2", "2", "2.50", "3", "", "n/a", "-1", "10", "2"};
    QMap<QString, QString> priceOf;
    for (int n = 0; n < 120; ++n)
        priceOf.insert(QStringLiteral("S%1").arg(n, 3, 10, QLatin1Char('0')), prices.at(int(random() % 10)));
    const auto rowsNow = [&] {
        QStringList list;
        for (auto it = priceOf.cbegin(); it != priceOf.cend(); ++it)
            list << it.key() + QLatin1Char('=') + it.value();
        std::shuffle(list.begin(), list.end(), random);
        return list;
    };
    load(rowsNow());
    for (const int column : {2, 1}) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            SCOPED_TRACE(QStringLiteral("column %1, %2").arg(column).arg(order).toStdString());
            grid.sortByColumn(column, order);
            for (int round = 0; round < 25; ++round) {
                QSet<QString> changing;
                for (int k = 1 + int(random() % (round % 5 == 4 ? 40 : 4)); k > 0; --k) {
                    const QString symbol = priceOf.keys().at(int(random() % priceOf.size()));
                    priceOf[symbol] = prices.at(int(random() % 10));
                    changing.insert(symbol);
                }
                const DataGrid::RowUpdate cellsOf = [&](const QString &key, int row) -> std::optional<QList<GridCell>> {
                    if (!changing.contains(key))
                        return std::nullopt;
                    return QList<GridCell>{{grid.cellByCaption(row, "Row"), {}, {}, false},
                                           {key, {}, {}, false},
                                           {priceOf.value(key), {}, {}, false}};
                };
                // Every other round the rows are found by their keys, through the index the sorts moved.
                if (round % 2)
                    grid.replaceRows(QStringList(changing.cbegin(), changing.cend()), cellsOf);
                else
                    grid.replaceRows(cellsOf);
                // The same rows loaded afresh, in another order, into a grid of their own.
                DataGrid reloaded{DataGrid::RowKey::caption("Symbol")};
                reloaded.setColumns("Row\tSymbol\tPrice", "40,100,100");
                reloaded.setColumnType(2, DataGrid::ValueType::Number);
                reloaded.setCells(rowsOf(reloaded, rowsNow()));
                reloaded.sortByColumn(column, order);
                QStringList expected;
                for (int r = 0; r < reloaded.rowCount(); ++r)
                    expected << reloaded.rowKey(r);
                ASSERT_EQ(symbols(), expected) << "round " << round;
            }
        }
    }
}
