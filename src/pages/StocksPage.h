#pragma once

#include "platform/FormTable.h"

#include <QObject>

class CanvasButton;
class DataGrid;
class DrawnRectangle;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QSlider;
class WinMain;

// Page 0 of the main window: the followed stocks with search, filters and the font-size slider.
//
// The pattern every page follows: the page's controls are a table (controls()), created by the
// window's Form on the page's index; each control is a member of the same name; each handled event
// is bound to the method <control>_<event> of this class. Bindings take effect when the window has
// finished building, so the design values set here run no handler.
class StocksPage : public QObject
{
    Q_OBJECT
public:
    static constexpr int PageIndex = 0;

    StocksPage(Form &form, WinMain *window);
    static QList<FormControl> controls();

    // Controls, in creation order.
    DrawnRectangle *TAB_Stocks_FontSize_Slider_Background_Rectangle = nullptr;
    QLineEdit *TAB_Stocks_TextField_Symbols = nullptr;
    CanvasButton *TAB_Stocks_CanBtn_Clear = nullptr;
    QLabel *Label_Clear = nullptr;
    QLabel *Label_Panel_Stocks = nullptr;
    DrawnRectangle *TAB_Stocks_Rectangle_ShowAllColumns_Background = nullptr;
    QCheckBox *TAB_Stocks_CheckBox_ShowAllColumns = nullptr;
    DataGrid *TAB_Stocks_DataView = nullptr;
    CanvasButton *TAB_Stocks_CanBtn_Add = nullptr;
    QLabel *Label_Add = nullptr;
    QSlider *TAB_Stocks_FontSize_Slider = nullptr;
    DrawnRectangle *TAB_Stocks_Rectangle_SortByProfitPotential_Backgournd = nullptr;
    QCheckBox *TAB_Stocks_CheckBox_SortByProfitPotential = nullptr;
    DrawnRectangle *TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle = nullptr;
    QCheckBox *TAB_Stocks_CheckBox_SymbolsOnly = nullptr;
    DrawnRectangle *TAB_Stocks_Checkbox_ShowAllStocks_Background_Rectangle = nullptr;
    QCheckBox *TAB_Stocks_CheckBox_ShowAllStocks = nullptr;

    // Handlers, in binding order.
    void TAB_Stocks_TextField_Symbols_TextChanged();
    void TAB_Stocks_CanBtn_Clear_Paint(QPainter &g);
    void TAB_Stocks_CanBtn_Clear_MouseEnter();
    void TAB_Stocks_CanBtn_Clear_MouseExit();
    bool TAB_Stocks_CanBtn_Clear_MouseDown(int x, int y);
    bool TAB_Stocks_Rectangle_ShowAllColumns_Background_MouseDown(int x, int y);
    void TAB_Stocks_CheckBox_ShowAllColumns_ValueChanged();
    void TAB_Stocks_DataView_ColumnReorder(int from, int to);
    void TAB_Stocks_DataView_ColumnResize(int column);
    bool TAB_Stocks_DataView_ColumnSorted(int column);
    bool TAB_Stocks_DataView_CellPressed(int row, int column, int x, int y);
    bool TAB_Stocks_DataView_CellDoubleClick(int row, int column);
    void TAB_Stocks_DataView_Opening();
    bool TAB_Stocks_DataView_ContextualMenuItemSelected(const QString &item);
    bool TAB_Stocks_DataView_ConstructContextualMenu(QMenu *menu, int x, int y);
    void TAB_Stocks_CanBtn_Add_Paint(QPainter &g);
    void TAB_Stocks_CanBtn_Add_MouseEnter();
    void TAB_Stocks_CanBtn_Add_MouseExit();
    bool TAB_Stocks_CanBtn_Add_MouseDown(int x, int y);
    void TAB_Stocks_FontSize_Slider_ValueChanged();
    bool TAB_Stocks_Rectangle_SortByProfitPotential_Backgournd_MouseDown(int x, int y);
    void TAB_Stocks_CheckBox_SortByProfitPotential_ValueChanged();
    bool TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle_MouseDown(int x, int y);
    void TAB_Stocks_CheckBox_SymbolsOnly_ValueChanged();
    bool TAB_Stocks_Checkbox_ShowAllStocks_Background_Rectangle_MouseDown(int x, int y);
    void TAB_Stocks_CheckBox_ShowAllStocks_ValueChanged();
    bool TAB_Stocks_CheckBox_ShowAllStocks_MouseDown(int x, int y);

private:
    Form &m_form;
    WinMain *m_window;
};
