#include "platform/GridEditCommands.h"
#include "platform/DataGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace
{

// A window as the program's: a text field and two grids that never take the focus, with the Edit commands.
class GridEditWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        layout->addWidget(field);
        for (DataGrid **grid : {&trades, &dividends}) {
            *grid = new DataGrid(DataGrid::RowKey::caption("Symbol"), &window);
            (*grid)->setTakesFocus(false);
            (*grid)->setColumns(QStringLiteral("Symbol\tShares"), QStringLiteral("80,80"));
            layout->addWidget(*grid);
        }
        trades->setSelectionMode(DataGrid::SelectionMode::Multiple);
        trades->setRows({{"AAPL", "10"}, {"MSFT", "4"}, {"IBM", "2"}});
        dividends->setRows({{"2024-05-01", "0.25"}, {"2024-02-01", "0.24"}});
        new GridEditCommands(&window);
        window.resize(400, 500);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return field->hasFocus(); }, 30000));
        QApplication::clipboard()->setText(QStringLiteral("before"));
    }

    static void pressRow(DataGrid *grid, int row)
    {
        QTableView *view = grid->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
    }

    static void keys(QWidget *to, Qt::Key key) { QTest::keyClick(to, key, Qt::ControlModifier); }
    static QString clipboard() { return QApplication::clipboard()->text(); }

    QWidget window;
    QLineEdit *field = nullptr;
    DataGrid *trades = nullptr;
    DataGrid *dividends = nullptr;
};

} // namespace

TEST_F(GridEditWindow, TheEditKeysActOnTheGridLastPressedWhereverTheFocusStayed)
{
    // The grids take no focus: it stays in the field.
    pressRow(trades, 1);
    ASSERT_TRUE(field->hasFocus());
    keys(&window, Qt::Key_C);
    EXPECT_EQ(clipboard(), "MSFT\t4");

    pressRow(dividends, 0);
    keys(&window, Qt::Key_C);
    EXPECT_EQ(clipboard(), "2024-05-01\t0.25");
    // Cut copies; the grid is read-only.
    QApplication::clipboard()->setText(QStringLiteral("other"));
    keys(field, Qt::Key_X);
    EXPECT_EQ(clipboard(), "2024-05-01\t0.25");
    EXPECT_EQ(dividends->rowCount(), 2);
    // Paste changes neither the grid nor the field.
    keys(field, Qt::Key_V);
    EXPECT_EQ(dividends->cell(0, 0), "2024-05-01");
    EXPECT_EQ(dividends->rowCount(), 2);
    EXPECT_TRUE(field->text().isEmpty());

    // Select All on the grid that allows several rows.
    pressRow(trades, 0);
    keys(&window, Qt::Key_A);
    EXPECT_EQ(trades->selectedRows(), QList<int>({0, 1, 2}));
    keys(&window, Qt::Key_C);
    EXPECT_EQ(clipboard(), "AAPL\t10\nMSFT\t4\nIBM\t2");
}

TEST_F(GridEditWindow, ATextFieldTheUserWorksInKeepsItsOwnEditKeys)
{
    pressRow(trades, 2);
    // Back in the field: typing there makes the keys its own again.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, "abc");
    keys(field, Qt::Key_A);
    keys(field, Qt::Key_C);
    EXPECT_EQ(clipboard(), "abc");
    keys(field, Qt::Key_X);
    EXPECT_TRUE(field->text().isEmpty());
    keys(field, Qt::Key_V);
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(trades->selectedRows(), QList<int>({2}));

    // A press on a grid takes them back.
    pressRow(trades, 0);
    keys(field, Qt::Key_C);
    EXPECT_EQ(clipboard(), "AAPL\t10");
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(GridEditWindow, WithoutAPressTheFirstGridShowingIsTheOne)
{
    field->clearFocus();
    trades->selectRow(0);
    keys(&window, Qt::Key_C);
    EXPECT_EQ(clipboard(), "AAPL\t10");
    // A hidden grid is passed over.
    trades->hide();
    dividends->selectRow(1);
    keys(&window, Qt::Key_C);
    EXPECT_EQ(clipboard(), "2024-02-01\t0.24");
}
