/*
 * Checks the month picker on its own and as the calendar opens it. A press on the calendar's title
 * canvas hides the calendar and shows the picker; a month or OK closes the picker and shows the
 * calendar again, while losing activation closes it and leaves the calendar hidden. The windows
 * share the date and the month's name through the app object, so tests set the date before they
 * open the picker. Closing ends the picker, so each opening gives a new one to look up.
 */
#include "DateWindowsFixture.h"

#include "dialogs/CellField.h"
#include "dialogs/DialogCanvas.h"
#include "dialogs/WinCalendar.h"
#include "dialogs/WinSelectMonth.h"

#include <QPointer>
#include <QTest>

namespace
{
// Gathers the twelve cells in month order and gives the texts of those marked, so comparing with a
// one-item list also proves that no second month is marked.
QStringList markedMonths(WinSelectMonth *picker)
{
    QList<CellField *> cells;
    for (int i = 0; i < 12; ++i)
        cells << picker->TextFieldMonth(i);
    return markedTexts(cells);
}
} // namespace

class MonthPicker : public DateWindowsTest
{
protected:
    // The picker as the calendar's title opens it: titled, placed, shown, calendar hidden.
    WinSelectMonth *openFromCalendar(const QString &title)
    {
        WinCalendar *calendar = openCalendar(title);
        // x 100 lies on the month's part of the title; the same canvas pressed at x 250 opens the
        // year picker.
        pressCanvas(calendar->CanvasMonthYear(), 100, 30);
        WinSelectMonth *picker = WinSelectMonth::existing();
        // The picker closes when it loses activation, so the tests wait until it has it before
        // they press anything else. A null picker fails here without being dereferenced.
        EXPECT_TRUE(picker && waitUntil([&] { return picker->isActiveWindow(); }));
        return picker;
    }
};

TEST_F(MonthPicker, TwelveMonthsInThreeColumnsWithTheStoredMonthMarked)
{
    app().p_monthSelectedAsWord = "march"; // compared without regard to case
    WinSelectMonth *picker = WinSelectMonth::instance();
    EXPECT_EQ(picker->size(), QSize(664, 278));
    EXPECT_EQ(picker->TextFieldMonth(0)->geometry(), QRect(20, 20, 200, 39));
    // Columns are 212 apart and rows 51: cell 5 is column 2, row 1, so x is 20 + 2 * 212 = 444 and
    // y is 20 + 51 = 71.
    EXPECT_EQ(picker->TextFieldMonth(5)->geometry(), QRect(444, 71, 200, 39));
    EXPECT_EQ(picker->TextFieldMonth(11)->text(), "December");
    EXPECT_EQ(picker->TextFieldMonth(11)->geometry(), QRect(444, 173, 200, 39));
    EXPECT_EQ(markedMonths(picker), QStringList{"March"});

    // Neither name is a month, so colouring again must also take away March's mark. "Smarch"
    // contains "march", so a match on part of the name would show.
    for (const QString name : {"", "Smarch"}) {
        app().p_monthSelectedAsWord = name;
        picker->m_colorCells();
        EXPECT_TRUE(markedMonths(picker).isEmpty()) << name.toStdString();
    }
}

TEST_F(MonthPicker, PickChangesTheMonthAndReturnsToTheCalendar)
{
    struct Case {
        QDate from;
        int cell;
        QDate expected;
    };
    // Cells count from 0, so cell 9 is October and cell 0 January.
    const Case cases[] = {
        {{2024, 3, 15}, 9, {2024, 10, 15}}, {{2024, 3, 5}, 0, {2024, 1, 5}},
        {{2024, 3, 15}, 2, {2024, 3, 15}}, // the marked month again: same date
        {{2024, 1, 31}, 1, {2024, 2, 29}}, // the kept day past the month's end: its last day
        {{2023, 3, 31}, 3, {2023, 4, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " cell " + std::to_string(c.cell));
        setTheDate(c.from);
        // The pointer turns null once the picker is deleted, which lets the checks after the press
        // ask whether it still exists.
        QPointer<WinSelectMonth> picker = openFromCalendar("Sell Date");
        ASSERT_TRUE(picker);
        pressCell(picker->TextFieldMonth(c.cell));
        EXPECT_EQ(app().p_theDate, c.expected.startOfDay());
        EXPECT_EQ(app().p_monthSelectedAsWord, picker ? picker->TextFieldMonth(c.cell)->text() : QString());
        EXPECT_EQ(WinSelectMonth::existing(), nullptr); // closed
        WinCalendar *calendar = WinCalendar::existing();
        ASSERT_NE(calendar, nullptr);
        EXPECT_TRUE(calendar->isVisible());
        EXPECT_EQ(calendar->windowTitle(), "Sell Date");
        // The picker stops being the existing one at once, but its object may live until the event
        // loop runs; the next case starts after it is gone.
        EXPECT_TRUE(waitUntil([&] { return picker.isNull(); }));
    }
}

TEST_F(MonthPicker, ASecondOpeningMarksTheNewlyPickedMonth)
{
    setTheDate({2024, 3, 15});
    pressCell(openFromCalendar("Buy Date")->TextFieldMonth(6));
    ASSERT_TRUE(waitUntil([] { return WinCalendar::existing()->isActiveWindow(); }));
    WinSelectMonth *again = openFromCalendar("Buy Date");
    EXPECT_EQ(markedMonths(again), QStringList{"July"});
}

TEST_F(MonthPicker, OkReturnsWithTheDateUnchangedOnlyStrictlyInsideTheButton)
{
    setTheDate({2024, 3, 15});
    WinSelectMonth *picker = openFromCalendar("Buy Date");
    // 262 and 362 are the button's limits themselves, and a press on either leaves the picker
    // open; 361 below is the last whole pixel inside.
    for (int x : {262, 362}) {
        pressCanvas(picker->CanvasControlsFooter(), x);
        EXPECT_EQ(WinSelectMonth::existing(), picker) << x;
        EXPECT_FALSE(WinCalendar::existing()->isVisible()) << x;
    }
    EXPECT_DOUBLE_EQ(picker->p_buttonOKLimitLeft, 262);
    EXPECT_DOUBLE_EQ(picker->p_buttonOKLimitRight, 362);
    pressCanvas(picker->CanvasControlsFooter(), 361, 52); // bottom row, outside the drawn pill
    EXPECT_EQ(WinSelectMonth::existing(), nullptr);
    EXPECT_TRUE(WinCalendar::existing()->isVisible());
    EXPECT_EQ(WinCalendar::existing()->windowTitle(), "Buy Date");
    EXPECT_EQ(theDate(), QDate(2024, 3, 15));
    EXPECT_EQ(app().p_monthSelectedAsWord, "March");
}

TEST_F(MonthPicker, LosingActivationClosesItAndLeavesTheCalendarHidden)
{
    // This text differs from the date set next, so a date written to the field by mistake would
    // show at the end.
    m_buyDate->setText("2023-01-02");
    setTheDate({2024, 3, 15});
    openFromCalendar("Buy Date");
    ASSERT_TRUE(showActive(m_main.get()));
    EXPECT_TRUE(waitUntil([] { return WinSelectMonth::existing() == nullptr; }));
    EXPECT_FALSE(WinCalendar::existing()->isVisible());
    EXPECT_EQ(theDate(), QDate(2024, 3, 15));
    EXPECT_EQ(app().p_monthSelectedAsWord, "March");
    EXPECT_EQ(m_buyDate->text(), "2023-01-02");
}
