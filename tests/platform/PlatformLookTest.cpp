#include "app/App.h"
#include "platform/AppLook.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"
#include "platform/OutlineFrame.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>

// One window with a grid and the drawn controls in their looks, as the pages combine them.
// The picture is checked at a few points; with MERVOLIN_SHOT_DIR set it is also saved there
// (platform_look.png) for a person to look at.
TEST(PlatformLook, GridAndCanvasButtonsInTheirStates)
{
    QWidget window;
    window.resize(780, 400);
    window.setAutoFillBackground(true);
    QPalette backdrop = window.palette();
    backdrop.setColor(QPalette::Window, QColor("#4A3424"));
    window.setPalette(backdrop);

    auto *grid = new DataGrid(DataGrid::RowKey::caption("Reference Number"), &window);
    grid->setGeometry(20, 20, 740, 230);
    grid->applyAppLook();
    grid->setColumns("Row\tSymbol\tCompany Name\tLast Price\tROI (%)\tTrade Note\tReference Number",
                     "45,70,170,90,90,150,0");
    for (int c = 0; c < 5; ++c) {
        grid->setColumnAlignment(c, c == 2 ? Qt::AlignLeft : Qt::AlignHCenter);
        grid->setColumnType(c, c == 1 || c == 2 ? DataGrid::ValueType::Text : DataGrid::ValueType::Number);
    }
    grid->setRows({
        {"1", "MSFT", "Microsoft Corporation", "415.2000", "12.5000 %", "long hold", "r1"},
        {"2", "KO", "Coca-Cola Company", "61.0400", "-3.2500 %", "", "r2"},
        {"3", "T", "AT&T Inc.", "17.1000", "0.0000 %", "closed", "r3"},
        {"4", "O", "Realty Income", "54.9900", "No Dividends!", "", "r4"},
        {"5", "JNJ", "Johnson & Johnson", "152.3000", "4.0000 %", "", "r5"},
    });
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QString roi = grid->cellByCaption(r, "ROI (%)");
        const int c = grid->columnIndexByCaption("ROI (%)");
        grid->setCellTextColor(r, c,
                               roi.startsWith('-')    ? AppLook::p_colorRedOnWhite
                               : roi.startsWith("No") ? AppLook::p_colorBlueOnWhite
                                                      : AppLook::p_colorGreenOnWhite);
    }
    grid->setRowBackground(2, AppLook::p_colorClosedTradeBackground);
    grid->setCellBold(0, 1, true);
    grid->sortByCaption("Last Price", Qt::DescendingOrder); // MSFT, JNJ, KO, O, T
    grid->selectRow(1);

    struct Button {
        const char *caption;
        int x;
        bool enabled, hover, marked;
    } buttons[] = {
        {"Save", 30, true, false, false},   {"Cancel", 150, true, true, false}, {"Delete", 270, false, false, false},
        {"Stocks", 390, true, false, true}, {"Details", 510, true, true, true},
    };
    QList<CanvasButton *> made;
    for (const Button &b : buttons) {
        auto *button = new CanvasButton(b.caption, &window);
        button->setGeometry(b.x, 285, 100, 34);
        button->setEnabled(b.enabled);
        button->setHover(b.hover);
        button->setMarked(b.marked);
        made << button;
    }
    auto *frame = new OutlineFrame(&window);
    frame->setGeometry(20, 270, 620, 64);
    auto *box = new DrawnRectangle(&window);
    box->setGeometry(650, 285, 110, 34);
    box->setFillColor(Qt::white);
    box->setBorderThickness(1);
    box->setCornerSize(16);
    auto *label = new QLabel("Show All", box);
    label->setGeometry(10, 7, 90, 20);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grab().toImage();
    if (qEnvironmentVariableIsSet("MERVOLIN_SHOT_DIR"))
        shot.save(QDir(qEnvironmentVariable("MERVOLIN_SHOT_DIR")).filePath("platform_look.png"));

    const auto at = [&](QWidget *w, QPoint p) { return shot.pixelColor(w->mapTo(&window, p)); };
    // Buttons: the fill shows at the left middle, off the caption.
    EXPECT_EQ(at(made[0], {4, 17}), AppLook::p_colorBlueOnBrown);
    EXPECT_EQ(at(made[1], {4, 17}), AppLook::p_colorBlueOnBrown);
    EXPECT_EQ(at(made[2], {4, 17}), AppLook::p_colorButtonDisabledBackground);
    EXPECT_EQ(at(made[0], {0, 0}), QColor("#4A3424")); // rounded corners show the backdrop
    EXPECT_EQ(at(box, {55, 2}), QColor(Qt::white));

    // Grid: the closed trade's background moved with its row (T is last after the sort), the
    // selected row in the highlight colour, near the right end of the "Row" cell.
    QTableView *view = grid->view();
    const auto cellPoint = [&](int row) {
        const QRect r = view->visualRect(view->model()->index(row, 0));
        return QPoint(r.right() - 3, r.center().y());
    };
    EXPECT_EQ(grid->cellByCaption(4, "Symbol"), "T");
    EXPECT_EQ(at(view->viewport(), cellPoint(4)), AppLook::p_colorClosedTradeBackground);
    EXPECT_EQ(at(view->viewport(), cellPoint(1)), AppLook::p_piDogData_List_Highlight_Color_LightBlue);
    EXPECT_EQ(at(view->viewport(), cellPoint(0)), AppLook::p_piDogData_List_Background_ColorA);
    EXPECT_EQ(at(grid, QPoint(0, 150)), QColor(0x44, 0x44, 0x44)); // the grid's border

    // The sorted column's heading is darker than the others.
    QHeaderView *h = grid->header();
    const auto headingAt = [&](int column) {
        const int logical = h->logicalIndex(column);
        return at(h->viewport(), QPoint(h->sectionViewportPosition(logical) + 3, 4));
    };
    EXPECT_LT(headingAt(3).lightness(), headingAt(1).lightness());
}
