/*
 * Runs ColumnMemory and a DataGrid against a database in a temporary directory and checks that the
 * column order and widths a user chooses reach the settings table and come back. The fixture fills
 * the table, open() builds a grid on it, the helpers act on the header as a user would, and
 * table() reads back what was stored. A move is written at once, while a width waits for the save
 * delay, so the width tests either wait or call something that settles the pending change. A
 * second open() on the same table plays the part of a restart.
 */
#include "platform/ColumnMemory.h"
#include "app/App.h"
#include "platform/DataGrid.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

const char *const Ledger = "user_dvColumns_Details_Ledger";

// The trades grid's settings table as the start-up creates it, with rows like stored ones: the
// first positions carry a trailing blank (as older default rows did), and the rows are stored
// out of order.
struct ColumnMemoryFixture : ::testing::Test {
    // Declared before app and so destroyed after it: the directory goes once the App that holds
    // the database is gone.
    QTemporaryDir dir;
    App app;
    Db &db = app.p_db;

    void SetUp() override
    {
        db.open(dir.filePath("test.db"), "test-key-0123456", Db::Create::IfMissing);
        app.m_0_CreateTable_user_dvColumns_Details_Ledger();
        // The three numbers at the end of each row are equal, so the minimum widths are also the
        // starting ones and a reset leads back to 40, 80, 70, 150 and 0.
        const QList<QStringList> rows = {
            {"shares", "Shares", "Asc", "REAL", "Show", "02", "70", "70", "70"},
            {"row", "Row", "Asc", "REAL", "Show", "00 ", "40", "40", "40"},
            {"note", "Trade Note", "Asc", "TEXT", "Show", "03", "150", "150", "150"},
            {"symbol", "Symbol", "Asc", "TEXT", "Show", "01 ", "80", "80", "80"},
            {"ref", "Reference Number", "Asc", "REAL", "Show", "04", "0", "0", "0"},
        };
        // A table name cannot be a bound parameter, so it goes into the text; the nine values are
        // bound.
        for (const QStringList &r : rows)
            db.exec(QStringLiteral("INSERT INTO %1 VALUES (?,?,?,?,?,?,?,?,?)").arg(Ledger), r);
    }

    // A grid opened on the table, as a window does at start-up.
    struct Opened {
        // The memory keeps working on this grid, so it is declared after it and destroyed first.
        // Returning an Opened moves the pointers and leaves the grid at its address.
        std::unique_ptr<DataGrid> grid = std::make_unique<DataGrid>(DataGrid::RowKey::caption("Symbol"));
        std::unique_ptr<ColumnMemory> memory;
    };
    Opened open(int saveDelay = 1000)
    {
        Opened o;
        o.memory = std::make_unique<ColumnMemory>(o.grid.get(), db, Ledger);
        o.memory->setSaveDelay(saveDelay);
        o.memory->setUp();
        return o;
    }

    // caption -> "position|width|previousWidth"
    QMap<QString, QString> table()
    {
        // Values are kept as raw text, so a trailing blank in a position stays visible: "01
        // |80|80" differs from "01|80|80".
        QMap<QString, QString> m;
        Stmt q = db.prepare(QStringLiteral("SELECT headerCaption, position, width, previousWidth FROM %1").arg(Ledger));
        while (q.step())
            m.insert(q.text(0), q.text(1) + "|" + q.text(2) + "|" + q.text(3));
        return m;
    }

    // The caption gives the place on screen, which the header must turn into its own logical
    // index, as the two differ after a move. Resizing the header section directly counts as the
    // user's change, unlike the grid's setColumnWidth. The width is in screen pixels, zoom
    // included.
    static void userResize(DataGrid &grid, const QString &caption, int width)
    {
        grid.header()->resizeSection(grid.header()->logicalIndex(grid.columnIndexByCaption(caption)), width);
    }
    // Both places are visual ones, counted as the columns stand now.
    static void userMove(DataGrid &grid, int from, int to) { grid.header()->moveSection(from, to); }
};

} // namespace

TEST_F(ColumnMemoryFixture, SetUpTakesRowsInPositionOrder)
{
    db.exec(QStringLiteral("UPDATE %1 SET showHide = 'Hide' WHERE headerCaption = 'Shares'").arg(Ledger));
    Opened o = open();
    EXPECT_EQ(o.grid->captions(), QStringList({"Row", "Symbol", "Shares", "Trade Note", "Reference Number"}));
    // The hidden "Shares" still reports its width of 70; hiding does not turn it into 0.
    EXPECT_EQ(o.grid->columnWidths(), "40,80,70,150,0");
    EXPECT_FALSE(o.grid->isColumnVisible(2));
    // Its row says "Show", but a width of 0 leaves the column out of view.
    EXPECT_FALSE(o.grid->isColumnVisible(4));
    EXPECT_TRUE(o.grid->columnsMovable());
}

TEST_F(ColumnMemoryFixture, MoveRewritesEveryPositionAndRestartRestoresTheOrder)
{
    {
        Opened o = open();
        userMove(*o.grid, 3, 0); // "Trade Note" in front of "Row"
        // Read without waiting: the positions must be in the table as soon as the move returns.
        const auto rows = table();
        EXPECT_EQ(rows["Trade Note"], "00|150|150");
        EXPECT_EQ(rows["Row"], "01|40|40"); // the trailing blank is gone
        EXPECT_EQ(rows["Symbol"], "02|80|80");
        EXPECT_EQ(rows["Shares"], "03|70|70");
        EXPECT_EQ(rows["Reference Number"], "04|0|0");
    }
    Opened again = open();
    EXPECT_EQ(again.grid->captions(), QStringList({"Trade Note", "Row", "Symbol", "Shares", "Reference Number"}));
    EXPECT_EQ(again.grid->columnWidths(), "150,40,80,70,0");
}

TEST_F(ColumnMemoryFixture, TwoColumnsResizedWithinOneSecondAreBothStored)
{
    {
        Opened o = open();                 // the real one-second delay
        userResize(*o.grid, "Symbol", 95); // position "01 " in the table
        // Replaces the 95 still pending for the same column, so 100 is what gets stored.
        userResize(*o.grid, "Symbol", 100);
        userResize(*o.grid, "Trade Note", 210);
        EXPECT_EQ(table()["Symbol"], "01 |80|80"); // nothing written while the user is busy
        WAIT_EQ_FOR(table()["Trade Note"], QString("03|210|210"), 30000);
        // Checked without a wait of its own: by the time the last resized column is stored, the
        // earlier one must be too. Saving a width leaves the position text alone, blank included.
        EXPECT_EQ(table()["Symbol"], "01 |100|100");
        EXPECT_TRUE(o.memory->pendingWidths().isEmpty());
    }
    Opened again = open();
    EXPECT_EQ(again.grid->columnWidths(), "40,100,70,210,0");
}

TEST_F(ColumnMemoryFixture, WidthLandsOnItsColumnAfterAMoveWithinTheSecond)
{
    Opened o = open(50);
    userResize(*o.grid, "Shares", 120);
    // "Shares" goes from place 2 to 0, so a pending width tied to the old place would land on
    // another column.
    userMove(*o.grid, 2, 0); // positions rewritten before the width is saved
    WAIT_EQ_FOR(table()["Shares"], QString("00|120|120"), 30000);
    EXPECT_EQ(table()["Row"], "01|40|40");
}

TEST_F(ColumnMemoryFixture, ResetWidthsAppliesAndStoresMinimumWidths)
{
    Opened o = open(50);
    userResize(*o.grid, "Row", 66);
    // Waits until 66 is stored, so that the reset has a saved width to replace as well as a
    // pending one.
    WAIT_EQ_FOR(table()["Row"], QString("00 |66|66"), 30000);
    userMove(*o.grid, 1, 0);                // "Symbol" first: minimum widths follow the columns
    userResize(*o.grid, "Trade Note", 300); // pending when the reset comes

    o.memory->resetWidths();
    EXPECT_EQ(o.grid->captions(), QStringList({"Symbol", "Row", "Shares", "Trade Note", "Reference Number"}));
    EXPECT_EQ(o.grid->columnWidths(), "80,40,70,150,0");
    // 150 ms is three times the save delay of 50 ms, long enough for a width still pending to be
    // written.
    QTest::qWait(150); // the reset dropped the pending width: nothing overwrites it
    const auto rows = table();
    EXPECT_EQ(rows["Row"], "01|40|40");
    EXPECT_EQ(rows["Symbol"], "00|80|80");
    EXPECT_EQ(rows["Trade Note"], "03|150|150");
}

TEST_F(ColumnMemoryFixture, ResetWidthsIsOfferedInTheContextMenu)
{
    Opened o = open();
    o.memory->setOffersResetWidths(true);
    userResize(*o.grid, "Shares", 170);
    // Set before the menu opens, so that the choice is made here instead of by a user.
    o.grid->setMenuExecutor([](QMenu *menu, const QPoint &) -> QAction * {
        QAction *a = menu->actions().value(0);
        EXPECT_EQ(a->text(), "Reset Widths");
        a->trigger();
        return a;
    });
    o.grid->openContextMenu(QPoint(5, 5));
    EXPECT_EQ(o.grid->columnWidths(), "40,80,70,150,0");
}

TEST_F(ColumnMemoryFixture, ShowAllColumnsShowsMinimumWidthsAndStoresNothing)
{
    // One column is narrower than its minimum of 80 and the next has no width at all, so both have
    // something to gain from being shown.
    db.exec(
        QStringLiteral("UPDATE %1 SET width = '5', previousWidth = '5' WHERE headerCaption = 'Symbol'").arg(Ledger));
    db.exec(
        QStringLiteral("UPDATE %1 SET width = '0', previousWidth = '0' WHERE headerCaption = 'Shares'").arg(Ledger));
    Opened o = open();
    EXPECT_EQ(o.grid->columnWidths(), "40,5,0,150,0");
    const auto before = table();

    o.memory->setShowAllColumns(true);
    // "Reference Number" stays at 0 because that is its minimum width too.
    EXPECT_EQ(o.grid->columnWidths(), "40,80,70,150,0");
    EXPECT_TRUE(o.grid->isColumnVisible(2));
    EXPECT_EQ(table(), before);

    o.memory->setShowAllColumns(false);
    EXPECT_EQ(o.grid->columnWidths(), "40,5,0,150,0");
    EXPECT_EQ(table(), before);
}

TEST_F(ColumnMemoryFixture, UntickingShowAllColumnsFirstKeepsAPendingWidth)
{
    Opened o = open();
    o.memory->setShowAllColumns(true);
    userResize(*o.grid, "Shares", 140);
    // The pending 140 has to be written before the stored widths are read back, or the column
    // would return to 70. The one-second delay has not run out, so the write comes from this call.
    o.memory->setShowAllColumns(false); // the stored widths come back, the user's change among them
    EXPECT_EQ(o.grid->columnWidths(), "40,80,140,150,0");
    EXPECT_EQ(table()["Shares"], "02|140|140");
}

TEST_F(ColumnMemoryFixture, ZoomedGridStoresAndRestoresUnzoomedWidths)
{
    {
        Opened o = open(10);
        o.grid->setZoom(1.5);
        // Gives the size on screen, whereas columnWidths() reports widths at zoom 1.
        const auto shown = [&](const QString &caption) {
            return o.grid->header()->sectionSize(o.grid->header()->logicalIndex(o.grid->columnIndexByCaption(caption)));
        };
        // The stored 150 times 1.5.
        EXPECT_EQ(shown("Trade Note"), 225);
        userResize(*o.grid, "Symbol", 150); // 150 on screen at zoom 1.5
        WAIT_EQ_FOR(table()["Symbol"], QString("01 |100|100"), 30000);

        // Show All Columns and Reset Widths work in stored widths, shown at the zoom.
        o.memory->setShowAllColumns(true);
        // The minimum of 80 times 1.5; back on the stored width of 100 the column takes 150 again.
        EXPECT_EQ(shown("Symbol"), 120);
        o.memory->setShowAllColumns(false);
        EXPECT_EQ(shown("Symbol"), 150);
        o.memory->resetWidths();
        EXPECT_EQ(shown("Symbol"), 120);
        EXPECT_EQ(table()["Symbol"], "01 |80|80");
        userResize(*o.grid, "Trade Note", 300);
        // 300 on screen divided by 1.5; the new grid below opens at zoom 1 and shows this 200 as
        // it is.
        WAIT_EQ_FOR(table()["Trade Note"], QString("03|200|200"), 30000);
    }
    Opened again = open();
    EXPECT_EQ(again.grid->columnWidths(), "40,80,70,200,0");
}

TEST_F(ColumnMemoryFixture, WidthsOnlyListsStoreNoOrder)
{
    Opened o = open();
    o.memory->setKeepsOrder(false);
    EXPECT_FALSE(o.grid->columnsMovable());
    const auto before = table();
    // Turning off movable columns stops dragging, but a move by code still shifts the section, so
    // this shows that the memory itself ignores it.
    userMove(*o.grid, 3, 0);
    EXPECT_EQ(table(), before);
}

TEST_F(ColumnMemoryFixture, OnlyTheGridColumnTablesAreAccepted)
{
    DataGrid grid(DataGrid::RowKey::rowData());
    EXPECT_THROW(ColumnMemory(&grid, db, "user_Parameters"), DbError);
    // Starts with the usual prefix but carries a second statement: a matching beginning is not
    // enough for a name to be accepted.
    EXPECT_THROW(ColumnMemory(&grid, db, "user_dvColumns_Stocks_Stocks; DROP TABLE x"), DbError);
    EXPECT_TRUE(ColumnSettings::isTableName("user_dvColumns_winFollowedStocks"));
    EXPECT_EQ(ColumnSettings::tableNames().size(), 8);
}

TEST_F(ColumnMemoryFixture, DefaultTradesLayoutFromStartUp)
{
    // Empties the table first, so that the default layout is built without the fixture's five
    // rows.
    db.exec(QStringLiteral("DELETE FROM %1").arg(Ledger));
    app.m_1_buildDefaultGridColumnsDetailsTrades();
    Opened o = open();
    ASSERT_EQ(o.grid->columnCount(), 17);
    EXPECT_EQ(o.grid->headerAt(0), "Row");
    EXPECT_EQ(o.grid->headerAt(16), "Reference Number");
    EXPECT_FALSE(o.grid->isColumnVisible(16)); // width "0": present, readable, no room
    const int r = o.grid->addRow({});
    o.grid->setCellByCaption(r, "Reference Number", "MSFT_v5_x_1700000000");
    EXPECT_EQ(o.grid->cellByCaption(r, "Reference Number"), "MSFT_v5_x_1700000000");

    userMove(*o.grid, 15, 0); // "Trade Note" in front of "Row": all seventeen positions rewritten
    QStringList order;
    Stmt q = db.prepare(QStringLiteral("SELECT headerCaption, position FROM %1 ORDER BY position").arg(Ledger));
    int i = 0;
    while (q.step()) {
        // Positions are text, padded to two digits so that sorting them as text gives the number
        // order: unpadded, "10" would come before "9".
        EXPECT_EQ(q.text(1), QStringLiteral("%1").arg(i++, 2, 10, QLatin1Char('0')));
        order << q.text(0);
    }
    EXPECT_EQ(order, o.grid->captions());
    EXPECT_EQ(order.mid(0, 3), QStringList({"Trade Note", "Row", "Symbol"}));

    // Still pending when the reset comes, which must put the column at its minimum of 100 instead
    // of 120.
    userResize(*o.grid, "Shares", 120);
    o.memory->resetWidths();
    EXPECT_EQ(o.grid->columnWidth(o.grid->columnIndexByCaption("Trade Note")), 100);
    EXPECT_EQ(o.grid->columnWidth(o.grid->columnIndexByCaption("Shares")), 100);
    // Counts the rows whose width and previous width both equal the minimum: the reset must reach
    // all seventeen, the zero-wide column included.
    EXPECT_EQ(db.scalarText(QStringLiteral("SELECT count(*) FROM %1 WHERE width = minimumWidth AND "
                                           "previousWidth = minimumWidth")
                                .arg(Ledger)),
              "17");
}
