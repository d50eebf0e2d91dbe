/*
 * Drives the calendar window by clicks on its cells and canvases and checks the grid, the shared
 * date and the two form fields. Activating the window lays out the cells and starts timers that
 * fill and colour them, so tests wait before they look at the grid. Day picks and month steps
 * change only the date in the application object; pressing OK writes it into the field named by
 * the window title and hides the window. The canvases compare a press with button limits stored by
 * their last paint, so an unpainted canvas reacts to nothing. Month and year pickers take the
 * calendar's place and lead back to it.
 */
#include "DateWindowsFixture.h"

#include "dialogs/CellField.h"
#include "dialogs/DialogCanvas.h"
#include "dialogs/WinCalendar.h"
#include "dialogs/WinSelectMonth.h"
#include "dialogs/WinSelectYear.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

namespace
{
// Looks at the background alone; each comparison adds 0 or 1.
int markedCells(WinCalendar *calendar)
{
    int n = 0;
    for (int i = 0; i < 42; ++i)
        n += calendar->TextFieldDate(i)->backgroundColor() == kMark;
    return n;
}
} // namespace

using CalendarWindow = DateWindowsTest;

TEST_F(CalendarWindow, FormPutsCellsAtTheirDesignPlacesUntilTheFirstActivation)
{
    // Creates the window without showing it, so neither the layout nor the timers of an activation
    // have run.
    WinCalendar *calendar = WinCalendar::instance();
    EXPECT_EQ(calendar->windowTitle(), "Untitled");
    EXPECT_EQ(calendar->findChildren<CellField *>("TextFieldDate").size(), 42);
    EXPECT_EQ(calendar->findChildren<CellField *>("TextFieldDayOfWeek").size(), 7);
    EXPECT_EQ(calendar->TextFieldDate(0)->geometry(), QRect(35, 172, 48, 47));
    EXPECT_EQ(calendar->TextFieldDate(6)->geometry(), QRect(366, 172, 47, 47));
    EXPECT_EQ(calendar->TextFieldDate(41)->geometry(), QRect(366, 467, 47, 47));
    EXPECT_EQ(calendar->TextFieldDayOfWeek(6)->geometry(), QRect(366, 113, 47, 47));
    // The letters are still the form's placeholder here; the real weekday letters arrive with the
    // first filling.
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ(calendar->TextFieldDayOfWeek(j)->text(), "S");
    for (int i = 0; i < 42; ++i) {
        EXPECT_EQ(calendar->TextFieldDate(i)->index(), i);
        EXPECT_TRUE(calendar->TextFieldDate(i)->text().isEmpty());
        EXPECT_TRUE(calendar->TextFieldDate(i)->isReadOnly());
    }
    EXPECT_FALSE(calendar->TimerGridCellDatesPopulate()->isActive());
    EXPECT_FALSE(calendar->TimerGridCellDatesColor()->isActive());
    // Zero limits and a zero font size show that neither a paint nor a layout has taken place yet.
    EXPECT_EQ(calendar->p_buttonOKLimitLeft, 0.0);
    EXPECT_EQ(calendar->p_fontSize, 0);
}

TEST_F(CalendarWindow, OpensNarrowedAtTheHandedInPlaceWithItsCellsLaidOut)
{
    setTheDate({2024, 2, 15});
    WinCalendar *calendar = openCalendar("Buy Date");
    EXPECT_EQ(calendar->geometry(), QRect(140, 160, 300, 433)); // 448 x 0.67 truncated, content area placed
    EXPECT_EQ(calendar->CanvasControlsFooter()->geometry(), QRect(0, 387, 300, 45));
    EXPECT_EQ(calendar->CanvasControlsHeader()->geometry(), QRect(0, 55, 300, 36));
    EXPECT_EQ(calendar->CanvasMonthYear()->geometry(), QRect(0, 0, 300, 56));
    // Seven columns of 42 take 294 of the 300 pixels, which leaves a margin of 3 on each side.
    EXPECT_EQ(calendar->TextFieldDayOfWeek(0)->geometry(), QRect(3, 91, 42, 42));
    EXPECT_EQ(calendar->TextFieldDayOfWeek(6)->geometry(), QRect(255, 91, 42, 42));
    EXPECT_EQ(calendar->TextFieldDate(0)->geometry(), QRect(3, 133, 42, 42));
    // Cell 8 is row 1, column 1: 3 + 42 = 45 across and 133 + 42 = 175 down. Cell 41 is row 5,
    // column 6: 3 + 252 = 255 and 133 + 210 = 343.
    EXPECT_EQ(calendar->TextFieldDate(8)->geometry(), QRect(45, 175, 42, 42));
    EXPECT_EQ(calendar->TextFieldDate(41)->geometry(), QRect(255, 343, 42, 42));
    EXPECT_EQ(calendar->p_fontSize, 28);

    // A second activation lays out the same.
    calendar->Event_Activated();
    EXPECT_EQ(calendar->TextFieldDate(41)->geometry(), QRect(255, 343, 42, 42));
}

TEST_F(CalendarWindow, GridShowsTheMonthFromItsWeekdayWithThePickedDayMarked)
{
    struct Case {
        QDate date;
        int firstCell;
        int days;
    };
    const Case cases[] = {
        {{2024, 2, 15}, 4, 29}, // Thursday the 1st, leap year
        {{2023, 2, 15}, 3, 28}, // Wednesday the 1st
        {{2025, 3, 31}, 6, 31}, // Saturday the 1st: the 31st in cell 36
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        setTheDate(c.date);
        WinCalendar *calendar = openCalendar("Buy Date");
        QString letters;
        for (int j = 0; j < 7; ++j)
            letters += calendar->TextFieldDayOfWeek(j)->text();
        EXPECT_EQ(letters, "SMTWTFS");
        for (int i = 0; i < 42; ++i) {
            const int day = i - c.firstCell + 1;
            CellField *cell = calendar->TextFieldDate(i);
            EXPECT_EQ(cell->text(), day >= 1 && day <= c.days ? QString::number(day) : QString()) << "cell " << i;
            // The marked cell is the picked day plus the first cell minus one: 15 + 4 - 1 = 18 for
            // February 2024, and 31 + 6 - 1 = 36 for March 2025. Empty cells work out to a day
            // below 1 or past the month's end, so they can't match.
            const bool marked = day == c.date.day();
            EXPECT_EQ(cell->backgroundColor(), marked ? kMark : QColor(Qt::white)) << "cell " << i;
            EXPECT_EQ(cell->textColor(), marked ? QColor(Qt::white) : QColor(Qt::black)) << "cell " << i;
        }
        EXPECT_EQ(markedCells(calendar), 1);
        // Each case gets a window of its own, so no text or colour of the month before can make
        // the next case pass.
        delete calendar;
    }
}

TEST_F(CalendarWindow, PressOnADayPicksItAndMovesTheMark)
{
    setTheDate({2024, 3, 15}); // the 1st is a Friday: the 7th in cell 11, the 15th in cell 19
    WinCalendar *calendar = openCalendar("Sell Date");
    ASSERT_EQ(calendar->TextFieldDate(11)->text(), "7");
    // Gives the date a time of day, since it was at midnight already. Without this the check below
    // could not show that a pick resets the time.
    app().p_theDate = QDateTime(QDate(2024, 3, 15), QTime(13, 45));

    pressCell(calendar->TextFieldDate(11));
    EXPECT_EQ(app().p_theDate, QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    EXPECT_EQ(app().p_monthSelectedAsWord, "March");
    // The mark is moved by a timer and not by the press itself, hence the wait. Once the new cell
    // is marked, the old one must be white again.
    EXPECT_TRUE(waitUntil([&] { return calendar->TextFieldDate(11)->backgroundColor() == kMark; }));
    EXPECT_EQ(calendar->TextFieldDate(19)->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(markedCells(calendar), 1);

    // An empty cell is no day: nothing changes and nothing is re-armed.
    pressCell(calendar->TextFieldDate(0));
    EXPECT_EQ(theDate(), QDate(2024, 3, 7));
    EXPECT_FALSE(calendar->TimerGridCellDatesColor()->isActive());
    EXPECT_TRUE(calendar->isVisible());
}

TEST_F(CalendarWindow, OkWritesTheDateIntoTheFieldTheTitleNamesAndHides)
{
    struct Case {
        QString title;
        QString buy, sell;
    };
    const Case cases[] = {
        {"Sell Date", "2023-01-02", "2024-03-07"},
        {"Buy Date", "2024-03-07", ""},
        {"buy date", "2024-03-07", ""}, // the title is compared without regard to case
        {"Untitled", "2023-01-02", ""}, // no field named: nothing written, still hidden
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // One field starts filled and the other empty, so both a missing write and a write into
        // the wrong field show up.
        m_buyDate->setText("2023-01-02");
        m_sellDate->clear();
        setTheDate({2024, 3, 7});
        // The window hidden by the case before is reused here; only its title changes, and the
        // title decides which field is written.
        WinCalendar *calendar = openCalendar(c.title);
        pressCanvas(calendar->CanvasControlsFooter(), 150, 40); // below the drawn pill: only x counts
        EXPECT_EQ(m_buyDate->text(), c.buy);
        EXPECT_EQ(m_sellDate->text(), c.sell);
        EXPECT_FALSE(calendar->isVisible());
        EXPECT_EQ(WinCalendar::existing(), calendar); // hidden, not closed
    }
}

TEST_F(CalendarWindow, OkCountsOnlyStrictlyInsideTheButton)
{
    setTheDate({2024, 3, 7});
    WinCalendar *calendar = openCalendar("Sell Date");
    // 116 and 190 are the limits themselves and must not count; 20 and 280 lie well outside the
    // button.
    for (int x : {116, 190, 20, 280}) {
        pressCanvas(calendar->CanvasControlsFooter(), x);
        EXPECT_TRUE(calendar->isVisible()) << x;
        EXPECT_EQ(m_sellDate->text(), "") << x;
    }
    EXPECT_DOUBLE_EQ(calendar->p_buttonOKLimitLeft, 116);
    EXPECT_DOUBLE_EQ(calendar->p_buttonOKLimitRight, 190);
    // 189 and 117 are the last and first whole pixels inside the limits.
    pressCanvas(calendar->CanvasControlsFooter(), 189);
    EXPECT_EQ(m_sellDate->text(), "2024-03-07");
    m_sellDate->clear();
    // The press before hid the calendar, so it is opened again to test the other edge.
    openCalendar("Sell Date");
    pressCanvas(calendar->CanvasControlsFooter(), 117);
    EXPECT_EQ(m_sellDate->text(), "2024-03-07");
}

TEST_F(CalendarWindow, OkBeforeTheFooterWasEverPaintedDoesNothing)
{
    setTheDate({2024, 3, 7});
    WinCalendar *calendar = WinCalendar::instance();
    calendar->setWindowTitle("Sell Date");
    // Clicked directly and not through pressCanvas, which would paint the footer first and so
    // store the limits. The same place, x 150, does count once it has been painted.
    QTest::mouseClick(calendar->CanvasControlsFooter(), Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_EQ(m_sellDate->text(), "");
}

TEST_F(CalendarWindow, LeavingOrClosingWritesNothing)
{
    m_buyDate->setText("2023-01-02");
    setTheDate({2024, 3, 7});
    WinCalendar *calendar = openCalendar("Buy Date");
    pressCell(calendar->TextFieldDate(10)); // picks the 6th

    // Another window becomes active: the calendar hides, the picked date stays for the next opening.
    ASSERT_TRUE(showActive(m_main.get()));
    // The window hides when it is told that it lost the activation, which may come after the main
    // window has become active.
    EXPECT_TRUE(waitUntil([&] { return !calendar->isVisible(); }));
    EXPECT_EQ(m_buyDate->text(), "2023-01-02");
    EXPECT_EQ(m_sellDate->text(), "");
    EXPECT_EQ(theDate(), QDate(2024, 3, 6));

    // The close button: gone, nothing written; the next access builds a new one at the new place.
    QPointer<WinCalendar> closed = openCalendar("Buy Date");
    closed->close();
    // The closed window is forgotten at once, but the object itself goes later through the event
    // loop, so the pointer is only waited for further down.
    EXPECT_EQ(WinCalendar::existing(), nullptr);
    EXPECT_EQ(m_buyDate->text(), "2023-01-02");
    EXPECT_TRUE(waitUntil([&] { return closed.isNull(); }));
    app().p_CalendarLeft = 300;
    app().p_CalendarTop = 200;
    // The window has its place and its narrowed size from creation on; only the cells wait for the
    // first activation.
    EXPECT_EQ(WinCalendar::instance()->geometry(), QRect(300, 200, 300, 433));
}

TEST_F(CalendarWindow, OpenForPlacesTheCalendarOnTheField)
{
    // The main window is shown before any field position is taken, so that the global coordinates
    // are those on the screen.
    ASSERT_TRUE(showActive(m_main.get()));
    setTheDate({2024, 3, 7});
    const QPoint field = m_sellDate->mapToGlobal(QPoint(0, 0));

    // With false as the last argument a window is created if there is none and reused otherwise;
    // true replaces the existing one.
    QPointer<WinCalendar> first = WinCalendar::openFor(m_buyDate, "Buy Date", false);
    ASSERT_TRUE(waitUntil([&] { return first->isActiveWindow(); }));
    EXPECT_EQ(first->geometry().topLeft(), m_buyDate->mapToGlobal(QPoint(0, 0)));

    // Reused and moved.
    WinCalendar *reused = WinCalendar::openFor(m_sellDate, "Buy Date", false);
    EXPECT_EQ(reused, first.data());
    // The position is also stored in the application object, where the pickers and a later window
    // find it.
    EXPECT_EQ(reused->geometry().topLeft(), field);
    EXPECT_EQ(app().p_CalendarLeft, field.x());
    EXPECT_EQ(app().p_CalendarTop, field.y());

    // A new window replaces the old one and places itself.
    WinCalendar *fresh = WinCalendar::openFor(m_sellDate, "Sell Date", true);
    // If the old window has been deleted its QPointer is null, so this can't be fooled by a new
    // window at the same address.
    EXPECT_NE(fresh, first.data());
    EXPECT_EQ(fresh->windowTitle(), "Sell Date");
    EXPECT_EQ(fresh->geometry(), QRect(field, QSize(300, 433)));
    // March 2024 starts on a Friday, so a "1" in cell 5 tells that the new window's grid has been
    // filled.
    ASSERT_TRUE(waitUntil([&] { return fresh->isActiveWindow() && fresh->TextFieldDate(5)->text() == "1"; }));
    ASSERT_TRUE(waitUntil([&] { return !fresh->TimerGridCellDatesColor()->isActive(); }));
    pressCanvas(fresh->CanvasControlsFooter(), 150);
    EXPECT_EQ(m_sellDate->text(), "2024-03-07");
}

TEST_F(CalendarWindow, HeaderStepsMonthsAndGoesToToday)
{
    struct Case {
        QDate from;
        int x;
        QDate expected; // invalid: today
    };
    const Case cases[] = {
        {{2024, 1, 15}, 37, {2023, 12, 15}},  // "<<"
        {{2024, 12, 15}, 262, {2025, 1, 15}}, // ">>"
        {{2024, 3, 15}, 11, {2024, 2, 15}},   // just inside "<<" (10.24 .. 64.24)
        {{2024, 1, 31}, 289, {2024, 2, 29}},  // the 31st into February: its last day
        {{2023, 3, 31}, 37, {2023, 2, 28}},
        {{2024, 5, 31}, 262, {2024, 6, 30}},
        {{2020, 7, 4}, 115, {}},           // inside the left end of "Today" (113 .. 187)
        {{2020, 7, 4}, 10, {2020, 7, 4}},  // left of "<<"
        {{2020, 7, 4}, 90, {2020, 7, 4}},  // between "<<" and "Today"
        {{2020, 7, 4}, 190, {2020, 7, 4}}, // right of "Today"
    };
    // One window serves the whole table. The date is changed behind its back before each press, so
    // a step must start from the shared date and not from a copy kept by the window.
    WinCalendar *calendar = openCalendar("Buy Date");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " x " + std::to_string(c.x));
        setTheDate(c.from);
        pressCanvas(calendar->CanvasControlsHeader(), c.x, 33); // y never matters
        // An empty expected date is invalid and stands for today, which is read only when the case
        // runs.
        const QDate expected = c.expected.isValid() ? c.expected : QDate::currentDate();
        EXPECT_EQ(theDate(), expected);
        // The month's name must stay in step with the date, also after presses that move nothing.
        // The C locale gives English names whatever the system's language is.
        EXPECT_EQ(app().p_monthSelectedAsWord, QLocale::c().monthName(expected.month()));
    }
}

TEST_F(CalendarWindow, MonthStepRefillsTheGridForTheNewMonth)
{
    setTheDate({2024, 3, 15});
    WinCalendar *calendar = openCalendar("Buy Date");
    // x 37 lies inside "<<". The date changes during the press, while the grid follows by timer
    // and has to be waited for.
    pressCanvas(calendar->CanvasControlsHeader(), 37);
    EXPECT_EQ(theDate(), QDate(2024, 2, 15));
    EXPECT_EQ(app().p_monthSelectedAsWord, "February");
    // February 2024: the 1st in cell 4, the 29th in cell 32, the 15th (cell 18) marked.
    ASSERT_TRUE(waitUntil([&] { return calendar->TextFieldDate(32)->text() == "29"; }));
    EXPECT_EQ(calendar->TextFieldDate(33)->text(), "");
    EXPECT_TRUE(waitUntil([&] { return calendar->TextFieldDate(18)->backgroundColor() == kMark; }));
    EXPECT_EQ(markedCells(calendar), 1);
}

TEST_F(CalendarWindow, HeaderPressBeforeItWasPaintedMovesNothing)
{
    setTheDate({2024, 3, 15});
    WinCalendar *calendar = WinCalendar::instance();
    // Again a direct click, since pressCanvas would paint the header. On a painted header this x
    // would step one month back.
    QTest::mouseClick(calendar->CanvasControlsHeader(), Qt::LeftButton, {}, QPoint(37, 10));
    EXPECT_EQ(theDate(), QDate(2024, 3, 15));
}

TEST_F(CalendarWindow, TitleOpensThePickerForTheMonthOrTheYearInPlaceOfTheCalendar)
{
    setTheDate({2024, 3, 15});
    WinCalendar *calendar = openCalendar("Sell Date");

    pressCanvas(calendar->CanvasMonthYear(), 201, 50); // on the divider: nothing
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(WinSelectMonth::existing(), nullptr);
    EXPECT_EQ(WinSelectYear::existing(), nullptr);

    // The title is split at x 201: one pixel to the left opens the month picker, one to the right
    // the year picker, and the divider belongs to neither.
    pressCanvas(calendar->CanvasMonthYear(), 200, 50);
    WinSelectMonth *month = WinSelectMonth::existing();
    ASSERT_NE(month, nullptr);
    EXPECT_TRUE(month->isVisible());
    // The picker takes over the calendar's title, so the name of the field to be written is not
    // lost on the way.
    EXPECT_EQ(month->windowTitle(), "Sell Date");
    EXPECT_EQ(month->geometry().topLeft(), QPoint(140, 160));
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(theDate(), QDate(2024, 3, 15));

    // Back to the calendar: its activation puts the picker away.
    ASSERT_TRUE(showActive(calendar));
    // Either outcome will do, a picker that is gone or one that is only hidden.
    EXPECT_TRUE(waitUntil([] { return !WinSelectMonth::existing() || !WinSelectMonth::existing()->isVisible(); }));

    pressCanvas(calendar->CanvasMonthYear(), 202, 50);
    WinSelectYear *year = WinSelectYear::existing();
    ASSERT_NE(year, nullptr);
    EXPECT_TRUE(year->isVisible());
    EXPECT_EQ(year->windowTitle(), "Sell Date");
    EXPECT_EQ(year->geometry().topLeft(), QPoint(140, 160));
    EXPECT_FALSE(calendar->isVisible());
}

TEST_F(CalendarWindow, MonthAndYearPicksComeBackToTheFieldTheCalendarWasOpenedFor)
{
    setTheDate({2024, 3, 15});
    WinCalendar *calendar = openCalendar("Buy Date");

    pressCanvas(calendar->CanvasMonthYear(), 100, 30);
    WinSelectMonth *month = WinSelectMonth::existing();
    // The null check comes first, so the wait never uses a picker that was not created. The picker
    // must be active before it is pressed, because its activation prepares it.
    ASSERT_TRUE(month && waitUntil([&] { return month->isActiveWindow(); }));
    // The month cells count from 0, so October, the tenth month, is cell 9.
    pressCell(month->TextFieldMonth(9)); // October
    // The pointer from the start of the test is still used here: the calendar was only hidden and
    // comes back as the same window.
    ASSERT_TRUE(waitUntil([&] { return calendar->isActiveWindow(); }));

    pressCanvas(calendar->CanvasMonthYear(), 250, 30);
    WinSelectYear *year = WinSelectYear::existing();
    ASSERT_TRUE(year && waitUntil([&] { return year->isActiveWindow(); }));
    // The year cells start at the decade's first year, so for 2024 cell 0 is 2020 and cell 1 is
    // 2021.
    pressCell(year->TextFieldYear(1)); // 2021
    ASSERT_TRUE(waitUntil([&] { return calendar->isActiveWindow(); }));
    // Being active is not enough: the colouring runs on a timer, and the mark is checked below.
    ASSERT_TRUE(waitUntil([&] { return !calendar->TimerGridCellDatesColor()->isActive(); }));

    EXPECT_EQ(calendar->windowTitle(), "Buy Date");
    EXPECT_EQ(app().p_monthSelectedAsWord, "October");
    // October 2021 starts on a Friday: the 15th in cell 19, marked.
    EXPECT_EQ(calendar->TextFieldDate(5)->text(), "1");
    EXPECT_EQ(calendar->TextFieldDate(19)->backgroundColor(), kMark);

    pressCanvas(calendar->CanvasControlsFooter(), 150);
    // The day comes from the starting date, the month and the year from the two pickers, and the
    // field from the title kept through both trips.
    EXPECT_EQ(m_buyDate->text(), "2021-10-15");
    EXPECT_EQ(m_sellDate->text(), "");
}
