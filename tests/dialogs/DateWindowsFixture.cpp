/*
 * Builds and clears the surroundings of the date window tests and drives the windows with real
 * mouse clicks and a running event loop. Opening a calendar sets its title, activates it and then
 * waits for its two grid timers to stop, so a test starts from a finished grid. The date being
 * picked lives in the application object, which the tests and the windows share.
 */
#include "DateWindowsFixture.h"

#include "dialogs/CalendarDates.h"
#include "dialogs/CellField.h"
#include "dialogs/DialogCanvas.h"
#include "dialogs/WinCalendar.h"
#include "dialogs/WinSelectMonth.h"
#include "dialogs/WinSelectYear.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

void DateWindowsTest::SetUp()
{
    // The application object comes first because app() is used from the next line on.
    m_app = std::make_unique<App>();
    app().p_CalendarLeft = 140;
    app().p_CalendarTop = 160;
    m_main = std::make_unique<QWidget>();
    m_main->setObjectName("winMain");
    m_main->setGeometry(40, 40, 900, 600);
    // The fields' places are relative to this panel, so the sell field at (300, 50) lies at (300,
    // 159) in the main window.
    auto *panel = new QWidget(m_main.get());
    panel->setGeometry(0, 109, 900, 491);
    m_buyDate = new QLineEdit(panel);
    m_buyDate->setObjectName(WinCalendar::buyDateFieldName);
    m_buyDate->setGeometry(100, 50, 120, 22);
    m_sellDate = new QLineEdit(panel);
    m_sellDate->setObjectName(WinCalendar::sellDateFieldName);
    m_sellDate->setGeometry(300, 50, 120, 22);
}

void DateWindowsTest::TearDown()
{
    // The date windows go while the main window and the application object still exist. Deleting
    // null does nothing, so a test need not have opened them.
    delete WinCalendar::existing();
    delete WinSelectMonth::existing();
    delete WinSelectYear::existing();
    m_main.reset();
    m_app.reset();
}

void DateWindowsTest::setTheDate(const QDate &date)
{
    app().p_theDate = date.startOfDay();
    app().p_monthSelectedAsWord = CalendarDates::monthName(date.month());
}

bool DateWindowsTest::waitUntil(const std::function<bool()> &cond, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns without running
    // any events.
    while (!cond()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

bool DateWindowsTest::showActive(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

WinCalendar *DateWindowsTest::openCalendar(const QString &title)
{
    WinCalendar *calendar = WinCalendar::instance();
    calendar->setWindowTitle(title);
    EXPECT_TRUE(showActive(calendar));
    EXPECT_TRUE(waitUntil([calendar] {
        return !calendar->TimerGridCellDatesPopulate()->isActive() && !calendar->TimerGridCellDatesColor()->isActive();
    }));
    return calendar;
}

void DateWindowsTest::pressCanvas(DialogCanvas *canvas, int x, int y)
{
    canvas->grab(); // paints it: the limits come from the last paint
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(x, y));
}

void DateWindowsTest::pressCell(CellField *cell)
{
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(5, 5));
}

QStringList markedTexts(const QList<CellField *> &cells)
{
    QStringList marked;
    for (CellField *cell : cells) {
        // Both colours must match: a cell with the mark colour but other text falls to the else
        // branch and fails the running test there.
        if (cell->backgroundColor() == kMark && cell->textColor() == QColor(Qt::white))
            marked << cell->text();
        else
            EXPECT_EQ(cell->backgroundColor(), QColor(Qt::white)) << cell->text().toStdString();
    }
    return marked;
}
