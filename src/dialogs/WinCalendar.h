#pragma once

#include "dialogs/DateWindow.h"

#include <QList>
#include <QPointer>

class CellField;
class DialogCanvas;
class QLineEdit;
class QPainter;
class QTimer;

// The calendar in which the trade form's buy and sell dates are picked. One month of the date
// being picked (App::p_theDate) as weekday letters over six rows of day cells, "<<", ">>" and
// "Today" above, the month-and-year title that opens the month and year pickers, and a drawn
// "OK" that writes the date as "YYYY-MM-DD" into the main window's date field named by the
// window title ("Buy Date" or "Sell Date") and hides the calendar. Losing activation hides it
// without writing anything.
class WinCalendar : public DateWindow
{
    Q_OBJECT
public:
    // The single calendar: built on the first access and again after a close; placed at
    // App::p_CalendarLeft / p_CalendarTop when built. instance() does not show it.
    static WinCalendar *instance();
    static WinCalendar *existing();
    // Closes the calendar if one exists (nothing is written); the next instance() builds a new one.
    static void closeInstance();

    // The trade form's opening of the calendar at a date field, after it has set App::p_theDate and
    // App::p_monthSelectedAsWord: stores the field's screen position in App::p_CalendarLeft /
    // p_CalendarTop, titles the calendar, places it there and shows it active. newWindow true closes
    // an existing calendar first (the sell date's way), false reuses and moves it (the buy date's).
    static WinCalendar *openFor(QLineEdit *field, const QString &title, bool newWindow);
    // The same, for a press: the calendar opens in its turn (WinMessage::pressInTurn), at once when no message is open
    // or waits, on the date the press set.
    static void openInTurnFor(QLineEdit *field, const QString &title, bool newWindow);

    // Names of the fields OK writes into, looked up in the top-level window named "winMain".
    static const QString buyDateFieldName;
    static const QString sellDateFieldName;

    // Fixed palette of the drawn parts, also used by the year picker.
    static const QColor p_colorButtons;
    static const QColor p_colorBackground;
    static const QColor p_colorTextSelected;

    // Font size of the weekday and day texts, set by each fill.
    int p_fontSize = 0;
    // Horizontal extents of the drawn buttons, stored by the paints and tested by the presses.
    double p_buttonPrevLimitLeft = 0, p_buttonPrevLimitRight = 0;
    double p_buttonNextLimitLeft = 0, p_buttonNextLimitRight = 0;
    double p_buttonGoToTodayLimitLeft = 0, p_buttonGoToTodayLimitRight = 0;
    double p_buttonOKLimitLeft = 0, p_buttonOKLimitRight = 0;
    int p_MonthNameLimitRight = 0;

    CellField *TextFieldDate(int index) const { return m_TextFieldDate.value(index); }
    CellField *TextFieldDayOfWeek(int index) const { return m_TextFieldDayOfWeek.value(index); }
    QTimer *TimerGridCellDatesColor() const { return m_TimerGridCellDatesColor; }
    DialogCanvas *CanvasControlsHeader() const { return m_CanvasControlsHeader; }
    QTimer *TimerGridCellDatesPopulate() const { return m_TimerGridCellDatesPopulate; }
    DialogCanvas *CanvasMonthYear() const { return m_CanvasMonthYear; }
    DialogCanvas *CanvasControlsFooter() const { return m_CanvasControlsFooter; }

    void Event_Opening();
    void Event_Activated() override;
    void Event_Deactivated() override;
    void setUpDateCellsGrid();
    void m_goToTheDate();
    void m_storeMonthAsWord();

    void TimerGridCellDatesPopulate_Action();
    void TimerGridCellDatesColor_Action();
    bool TextFieldDate_MouseDown(CellField *cell, int x, int y);
    void CanvasControlsHeader_Paint(QPainter &g);
    bool CanvasControlsHeader_MouseDown(int x, int y);
    void CanvasMonthYear_Paint(QPainter &g);
    bool CanvasMonthYear_MouseDown(int x, int y);
    void CanvasControlsFooter_Paint(QPainter &g);
    bool CanvasControlsFooter_MouseDown(int x, int y);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    WinCalendar();
    void Layout();
    void CreateControls();
    void setTheDate(const QDate &date);
    static QLineEdit *m_dateField(const QString &name);

    static QPointer<WinCalendar> s_instance;

    QList<CellField *> m_TextFieldDate;
    QList<CellField *> m_TextFieldDayOfWeek;
    QTimer *m_TimerGridCellDatesColor = nullptr;
    DialogCanvas *m_CanvasControlsHeader = nullptr;
    QTimer *m_TimerGridCellDatesPopulate = nullptr;
    DialogCanvas *m_CanvasMonthYear = nullptr;
    DialogCanvas *m_CanvasControlsFooter = nullptr;
};
