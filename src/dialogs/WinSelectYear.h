#pragma once

#include "dialogs/DateWindow.h"

#include <QList>
#include <QPointer>

class CellField;
class DialogCanvas;
class QPainter;

// The year picker that stands in for the calendar: one decade of year cells with the year of the
// date being picked marked, "<<" / ">>" ten years back or on, the present year's button, and a
// drawn "OK". A year press changes the year of App::p_theDate (month and day kept, 29 February
// becoming the 28th in a common year), hands the window title back to the calendar, hides the
// picker and shows the calendar. Built once and only ever hidden; losing activation hides it.
class WinSelectYear : public DateWindow
{
    Q_OBJECT
public:
    // The single picker, built on the first access; not shown by the access.
    static WinSelectYear *instance();
    static WinSelectYear *existing();

    static const QColor p_colorBackground;
    // Fill of the footer: the window's own background colour.
    static const QColor windowBackgroundColor;
    double p_buttonGoToYearLimitLeft = 0, p_buttonGoToYearLimitRight = 0;
    double p_buttonNextLimitLeft = 0, p_buttonNextLimitRight = 0;
    double p_buttonOKLimitLeft = 0, p_buttonOKLimitRight = 0;
    double p_buttonPrevLimitLeft = 0, p_buttonPrevLimitRight = 0;

    CellField *TextFieldYear(int index) const { return m_TextFieldYear.value(index); }
    DialogCanvas *CanvasControlsHeader() const { return m_CanvasControlsHeader; }
    DialogCanvas *CanvasControlsFooter() const { return m_CanvasControlsFooter; }

    void Event_Activated() override;
    void Event_Deactivated() override;
    void m_alignCells();
    void m_populateDecadeAndSelectYear();

    bool TextFieldYear_MouseDown(CellField *cell, int x, int y);
    void CanvasControlsHeader_Paint(QPainter &g);
    bool CanvasControlsHeader_MouseDown(int x, int y);
    void CanvasControlsFooter_Paint(QPainter &g);
    bool CanvasControlsFooter_MouseDown(int x, int y);

private:
    WinSelectYear();
    void Layout();
    void CreateControls();
    void returnToCalendar();

    static QPointer<WinSelectYear> s_instance;

    QList<CellField *> m_TextFieldYear;
    DialogCanvas *m_CanvasControlsHeader = nullptr;
    DialogCanvas *m_CanvasControlsFooter = nullptr;
};
