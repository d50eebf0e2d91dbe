/*
 * Checks the year picker, which shows one decade in ten cells and is opened from the calendar's
 * title canvas. Header presses change the shared date at once and leave the picker open, while a
 * year or OK hides it and brings the calendar back with the same title. Losing activation hides it
 * too, but the calendar stays hidden and the stepped date is kept. Unlike the month picker, one
 * object is built and then shown and hidden again, so a pointer to it stays good from one opening
 * to the next.
 */
#include "DateWindowsFixture.h"

#include "dialogs/CellField.h"
#include "dialogs/DialogCanvas.h"
#include "dialogs/WinCalendar.h"
#include "dialogs/WinSelectYear.h"

#include <QTest>

namespace
{
// Joins the ten texts in cell order, so one comparison checks both the years and their places.
QString decade(WinSelectYear *picker)
{
    QStringList years;
    for (int i = 0; i < 10; ++i)
        years << picker->TextFieldYear(i)->text();
    return years.join(",");
}

QStringList markedYears(WinSelectYear *picker)
{
    QList<CellField *> cells;
    for (int i = 0; i < 10; ++i)
        cells << picker->TextFieldYear(i);
    return markedTexts(cells);
}
} // namespace

class YearPicker : public DateWindowsTest
{
protected:
    WinSelectYear *openFromCalendar(const QString &title)
    {
        WinCalendar *calendar = openCalendar(title);
        // x 250 lies on the year's part of the title, where x 100 would open the month picker.
        pressCanvas(calendar->CanvasMonthYear(), 250, 30);
        WinSelectYear *picker = WinSelectYear::existing();
        EXPECT_TRUE(picker && waitUntil([&] { return picker->isActiveWindow(); }));
        return picker;
    }
};

TEST_F(YearPicker, FormHoldsTenCellsAtTheirDesignPlaces)
{
    WinSelectYear *picker = WinSelectYear::instance();
    EXPECT_EQ(picker->windowTitle(), "Untitled");
    EXPECT_EQ(picker->size(), QSize(301, 392));
    // All ten cells share one object name, so the search by name counts them.
    EXPECT_EQ(picker->findChildren<CellField *>("TextFieldYear").size(), 10);
    // Before the picker is activated the cells run down the columns: cell 4 ends the left one and
    // cell 6 is second in the right one, three rows of 51 higher.
    EXPECT_EQ(picker->TextFieldYear(4)->geometry(), QRect(21, 281, 115, 39));
    EXPECT_EQ(picker->TextFieldYear(6)->geometry(), QRect(165, 128, 116, 39));
    EXPECT_EQ(picker->CanvasControlsFooter()->geometry(), QRect(0, 337, 301, 55));
    EXPECT_EQ(WinSelectYear::instance(), picker); // built once
}

TEST_F(YearPicker, ActivationLaysOutTheDecadeTwoToARowAndMarksTheYear)
{
    setTheDate({2024, 3, 15});
    WinSelectYear *picker = openFromCalendar("Sell Date");
    EXPECT_EQ(picker->size(), QSize(301, 355));
    EXPECT_EQ(picker->CanvasControlsHeader()->geometry(), QRect(0, 0, 301, 54));
    EXPECT_EQ(picker->CanvasControlsFooter()->geometry(), QRect(0, 308, 301, 45));
    // After activation the cells run across, two to a row. Cell 5 is odd, so it stands at x 160,
    // and 5 / 2 = 2 gives it the top 167.
    const int tops[] = {69, 118, 167, 216, 265};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(picker->TextFieldYear(i)->geometry(), QRect(i % 2 ? 160 : 20, tops[i / 2], 120, 39)) << i;
    EXPECT_EQ(decade(picker), "2020,2021,2022,2023,2024,2025,2026,2027,2028,2029");
    EXPECT_EQ(markedYears(picker), QStringList{"2024"});
    EXPECT_EQ(picker->TextFieldYear(4)->font().pixelSize(), 28);
}

TEST_F(YearPicker, HeaderPagesByDecadesOrGoesToThePresentYear)
{
    struct Case {
        int x;
        QDate expected; // invalid: today
        QString firstYear;
    };
    // 14 and 88 are the first and last whole pixels inside "<<", and 13 is the first one outside
    // it. A step moves ten years and keeps the month and day.
    const Case cases[] = {
        {50, {2014, 3, 15}, "2010"}, // "<<" (13.5 .. 88.75)
        {14, {2014, 3, 15}, "2010"},
        {88, {2014, 3, 15}, "2010"},
        {250, {2034, 3, 15}, "2030"}, // ">>" (212.25 .. 287.5)
        {13, {2024, 3, 15}, "2020"},  // outside
        {100, {2024, 3, 15}, "2020"}, // between "<<" and the present year
        {150, {}, ""},                // the present year's button
    };
    setTheDate({2024, 3, 15});
    WinSelectYear *picker = openFromCalendar("Buy Date");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        // The picker stays open from case to case, so the date is set back each time; otherwise
        // the steps would add up.
        setTheDate({2024, 3, 15});
        app().p_monthSelectedAsWord = "March";
        pressCanvas(picker->CanvasControlsHeader(), c.x, 52); // y never matters
        const QDate expected = c.expected.isValid() ? c.expected : QDate::currentDate();
        EXPECT_EQ(theDate(), expected);
        EXPECT_EQ(app().p_monthSelectedAsWord, QLocale::c().monthName(expected.month()));
        // The decade starts at the year with its last digit made 0: 2026 gives "202" and then
        // "2020".
        const QString first = c.firstYear.isEmpty() ? QString::number(expected.year()).left(3) + "0" : c.firstYear;
        EXPECT_EQ(picker->TextFieldYear(0)->text(), first);
        EXPECT_EQ(markedYears(picker), QStringList{QString::number(expected.year())});
        EXPECT_TRUE(picker->isVisible());
        EXPECT_FALSE(WinCalendar::existing()->isVisible());
    }
}

TEST_F(YearPicker, YearPressChangesTheYearAndReturnsToTheCalendar)
{
    struct Case {
        QDate from;
        int cell;
        QDate expected;
    };
    // With 2024 set, the cells hold 2020 to 2029, so cell 9 is 2029 and cell 3 is 2023.
    const Case cases[] = {
        {{2024, 3, 15}, 9, {2029, 3, 15}},
        {{2024, 3, 15}, 4, {2024, 3, 15}}, // the marked year: same date
        {{2024, 2, 29}, 3, {2023, 2, 28}}, // 29 February into a common year: still February
        {{2024, 2, 29}, 8, {2028, 2, 29}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " cell " + std::to_string(c.cell));
        setTheDate(c.from);
        // Replaces the midnight value with 9:30, so the check against the start of the day proves
        // that the press drops the time, even when the marked year is pressed.
        app().p_theDate = QDateTime(c.from, QTime(9, 30)); // the time of day is not carried over
        WinSelectYear *picker = openFromCalendar("Sell Date");
        pressCell(picker->TextFieldYear(c.cell));
        EXPECT_EQ(app().p_theDate, c.expected.startOfDay());
        EXPECT_EQ(app().p_monthSelectedAsWord, QLocale::c().monthName(c.expected.month()));
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(WinSelectYear::existing(), picker); // hidden, never closed
        EXPECT_TRUE(WinCalendar::existing()->isVisible());
        EXPECT_EQ(WinCalendar::existing()->windowTitle(), "Sell Date");
    }
}

TEST_F(YearPicker, DecadeStepsThenOkReturnWithTheSteppedDate)
{
    setTheDate({2024, 3, 15});
    WinSelectYear *picker = openFromCalendar("Sell Date");
    // Two steps back take 2024 to 2014 and then to 2004, with the picker still open.
    pressCanvas(picker->CanvasControlsHeader(), 50);
    pressCanvas(picker->CanvasControlsHeader(), 50);
    // 117 and 184 are OK's limits and count as outside; 183 is inside, and y 2 shows that the
    // height of the press does not matter.
    for (int x : {117, 184}) {
        pressCanvas(picker->CanvasControlsFooter(), x);
        EXPECT_TRUE(picker->isVisible()) << x;
    }
    pressCanvas(picker->CanvasControlsFooter(), 183, 2);
    EXPECT_FALSE(picker->isVisible());
    WinCalendar *calendar = WinCalendar::existing();
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->windowTitle(), "Sell Date");
    EXPECT_EQ(theDate(), QDate(2004, 3, 15));
    ASSERT_TRUE(waitUntil([&] { return calendar->isActiveWindow(); }));
    // OK on the calendar writes the date to the field the title names, so the stepped date is
    // followed all the way into Sell Date.
    pressCanvas(calendar->CanvasControlsFooter(), 150);
    EXPECT_EQ(m_sellDate->text(), "2004-03-15");
}

TEST_F(YearPicker, LosingActivationHidesItKeepingTheSteppedDate)
{
    setTheDate({2024, 3, 15});
    WinSelectYear *picker = openFromCalendar("Buy Date");
    pressCanvas(picker->CanvasControlsHeader(), 50);
    ASSERT_TRUE(showActive(m_main.get()));
    EXPECT_TRUE(waitUntil([&] { return !picker->isVisible(); }));
    EXPECT_EQ(WinSelectYear::existing(), picker);
    EXPECT_FALSE(WinCalendar::existing()->isVisible());
    // The header's step went into the shared date at once, so hiding the picker without OK does
    // not take it back.
    EXPECT_EQ(theDate(), QDate(2014, 3, 15));
    EXPECT_EQ(m_buyDate->text(), "");
}
