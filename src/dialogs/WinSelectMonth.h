#pragma once

#include "dialogs/DateWindow.h"

#include <QList>
#include <QPointer>

class CellField;
class DialogCanvas;
class QPainter;

// The month picker that stands in for the calendar: twelve month cells with the month of the
// date being picked marked, and a drawn "OK". A month press changes the month of App::p_theDate
// (year and day kept, the day clamped to the month's end), hands the window title back to the
// calendar, closes the picker and shows the calendar. Losing activation closes it, date unchanged.
class WinSelectMonth : public DateWindow
{
    Q_OBJECT
public:
    // The single picker, built on the first access and again after it closed; not shown by the access.
    static WinSelectMonth *instance();
    static WinSelectMonth *existing();

    static const QColor p_colorBackground;
    static const QColor p_colorButtons;
    static const QColor p_colorTextSelected;
    double p_buttonOKLimitLeft = 0, p_buttonOKLimitRight = 0;

    DialogCanvas *CanvasOutlineWindow() const { return m_CanvasOutlineWindow; }
    CellField *TextFieldMonth(int index) const { return m_TextFieldMonth.value(index); }
    DialogCanvas *CanvasControlsFooter() const { return m_CanvasControlsFooter; }

    void Event_Activated() override;
    void Event_Deactivated() override;
    void m_colorCells();

    bool TextFieldMonth_MouseDown(CellField *cell, int x, int y);
    void CanvasControlsFooter_Paint(QPainter &g);
    bool CanvasControlsFooter_MouseDown(int x, int y);
    void CanvasOutlineWindow_Paint(QPainter &g);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    WinSelectMonth();
    void returnToCalendar();

    static QPointer<WinSelectMonth> s_instance;

    DialogCanvas *m_CanvasOutlineWindow = nullptr;
    QList<CellField *> m_TextFieldMonth;
    DialogCanvas *m_CanvasControlsFooter = nullptr;
};
