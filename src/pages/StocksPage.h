#pragma once

#include "pages/StocksCells.h"
#include "pages/StocksRecord.h"
#include "platform/FormTable.h"

#include <QList>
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

    // Window state the page's handlers keep.
    bool p_TAB_Stocks_Clear_HoverTF = false;
    bool p_TAB_Stocks_Add_HoverTF = false;
    // The state the user last gave the show-all-stocks box with the mouse: emptying the search field
    // unticks the box again only while this is "False".
    QString p_TAB_Stocks_CheckBox_ShowAllStocks_Locked = QStringLiteral("False");
    // The grid row the highlight timer selects; written by the loader.
    int p_TAB_Stocks_DataView_HighliteThisRow = 0;

    // The grid's columns from user_dvColumns_Stocks_Stocks in the user's order, with each caption's
    // alignment and value type (run by the window's opening).
    void m_TAB_Stocks_DataView_SetupColumns();
    // Follows the symbols typed in the search field (those with market data), then recomputes the
    // stock-level figures and restarts the loader. Each symbol without market data gets a message box.
    void m_TAB_Stocks_Add_Symbols();

    // The actions of the page's timers (the window's timers call them).
    void loadStocks();            // fills the grid by the search and the check boxes
    void highlightRow();          // selects p_TAB_Stocks_DataView_HighliteThisRow and scrolls to it
    void saveFontSize();          // stores the slider's value
    void saveColumnWidths();      // stores widths still waiting

    // Writes the records into the grid in one pass: texts, then each cell's colour and weight by the rules
    // of the grid's captions (in the user's column order). Rows are numbered from 1 in record order.
    static void fillGrid(DataGrid *grid, const QList<StocksRecord> &records, const StocksCells::Palette &palette);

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
    void setButtonFaces();
    void restartLoader(int periodMs = -1);
    void toggle(QCheckBox *box);

    Form &m_form;
    WinMain *m_window;
};
