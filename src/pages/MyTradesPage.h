/*
 * Declares the trades page: pointers to its controls, one hover flag, and a handler for each event
 * bound in the constructor. The pointers start null and are filled only after the form has created
 * the controls from the table that controls() returns, so nothing may use them before that. The
 * table is static and needs no page to be read.
 */
#pragma once

#include "platform/FormTable.h"

#include <QObject>

class CanvasButton;
class DataGrid;
class DrawnRectangle;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;
class QSlider;
class RadioGroup;
class WinMain;

// Page 3 of the main window: every trade of the current client, filtered by open, closed or all and
// by search text.
class MyTradesPage : public QObject
{
    Q_OBJECT
public:
    // Kept equal to Pages::MyTrades, the index by which PageHost::setPage is asked for this page.
    static constexpr int PageIndex = 3;

    MyTradesPage(Form &form, WinMain *window);
    static QList<FormControl> controls();

    // Controls, in creation order.
    CanvasButton *TAB_MyTrades_CanBtn_Clear = nullptr;
    QLabel *TAB_MyTrades_CanBtn_Clear_Label = nullptr;
    QLabel *Label_Panel_MyTrades = nullptr;
    DrawnRectangle *TAB_MyTrades_RectangleCheckboxes = nullptr;
    RadioGroup *TAB_MyTrades_RadioGroupOpenClosedAll = nullptr;
    QLineEdit *TAB_MyTrades_TextField_Symbols = nullptr;
    DataGrid *TAB_MyTrades_DataView = nullptr;
    DrawnRectangle *TAB_MyTrades_FontSize_Slider_BackGround_Rectangle = nullptr;
    QSlider *TAB_MyTrades_FontSize_Slider = nullptr;
    DrawnRectangle *TAB_MyTrades_CheckBox_SymbolsOnly_Background_Rectangle = nullptr;
    QCheckBox *TAB_MyTrades_CheckBox_SymbolsOnly = nullptr;
    DrawnRectangle *TAB_MyTrades_CheckBox_ShowAllColumns_Background_Rectangle = nullptr;
    QCheckBox *TAB_MyTrades_CheckBox_ShowAllColumns = nullptr;

    // Window state the page's handlers keep.
    bool p_TAB_MyTrades_CanBtn_Clear_HoverTF = false;

    // Handlers, in binding order.
    void TAB_MyTrades_CanBtn_Clear_Paint(QPainter &g);
    void TAB_MyTrades_CanBtn_Clear_MouseEnter();
    void TAB_MyTrades_CanBtn_Clear_MouseExit();
    void TAB_MyTrades_CanBtn_Clear_FocusReceived();
    void TAB_MyTrades_CanBtn_Clear_FocusLost();
    bool TAB_MyTrades_CanBtn_Clear_MouseDown(int x, int y);
    void TAB_MyTrades_RadioGroupOpenClosedAll_SelectionChanged(int index);
    void TAB_MyTrades_TextField_Symbols_TextChanged();
    void TAB_MyTrades_DataView_Opening();
    void TAB_MyTrades_DataView_ColumnResize(int column);
    void TAB_MyTrades_DataView_ColumnReorder(int from, int to);
    bool TAB_MyTrades_DataView_CellDoubleClick(int row, int column);
    // Carries x and y besides the cell, which CellDoubleClick does not, so the place of the press
    // is known too.
    bool TAB_MyTrades_DataView_CellPressed(int row, int column, int x, int y);
    void TAB_MyTrades_FontSize_Slider_ValueChanged();
    void TAB_MyTrades_CheckBox_SymbolsOnly_ValueChanged();
    void TAB_MyTrades_CheckBox_ShowAllColumns_ValueChanged();

private:
    // Bound once in the constructor; the form has to stay alive as long as the page does.
    Form &m_form;
    WinMain *m_window;
};
