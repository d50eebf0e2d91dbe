#pragma once

#include "pages/PageHost.h"
#include "pages/PagePart.h"
#include "pages/stocks/StocksCells.h"
#include "pages/stocks/StocksRecord.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QSlider>

class ColumnMemory;
class QMenu;

// Page 0 of the main window: the followed stocks with search, filters and the font-size slider.
//
// The pattern every page, page section and window follows: the controls are a table (controls()), made on
// the window's Form; each control is declared once below with FORM_CONTROL, which gives the member of the
// control's name and its lookup; each handled event is bound with FORM_ON to the method <control>_<Event>.
// Bindings take effect when the window has finished building, so the design values set here run no handler.
class StocksPage : public Page
{
    Q_OBJECT
public:
    static constexpr int PageIndex = Pages::Stocks;

    StocksPage(Form &form, PageHost &host);
    static QList<FormControl> controls();

    void opening() override;
    void flushPendingSaves() override;

    // Controls, in creation order.
    FORM_CONTROL(DrawnRectangle, TAB_Stocks_FontSize_Slider_Background_Rectangle);
    FORM_CONTROL(QLineEdit, TAB_Stocks_TextField_Symbols);
    FORM_CONTROL(CanvasButton, TAB_Stocks_CanBtn_Clear);
    FORM_CONTROL(QLabel, Label_Clear);
    FORM_CONTROL(QLabel, Label_Panel_Stocks);
    FORM_CONTROL(DrawnRectangle, TAB_Stocks_Rectangle_ShowAllColumns_Background);
    FORM_CONTROL(QCheckBox, TAB_Stocks_CheckBox_ShowAllColumns);
    FORM_CONTROL(DataGrid, TAB_Stocks_DataView);
    FORM_CONTROL(CanvasButton, TAB_Stocks_CanBtn_Add);
    FORM_CONTROL(QLabel, Label_Add);
    FORM_CONTROL(QSlider, TAB_Stocks_FontSize_Slider);
    FORM_CONTROL(DrawnRectangle, TAB_Stocks_Rectangle_SortByProfitPotential_Backgournd);
    FORM_CONTROL(QCheckBox, TAB_Stocks_CheckBox_SortByProfitPotential);
    FORM_CONTROL(DrawnRectangle, TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle);
    FORM_CONTROL(QCheckBox, TAB_Stocks_CheckBox_SymbolsOnly);
    FORM_CONTROL(DrawnRectangle, TAB_Stocks_Checkbox_ShowAllStocks_Background_Rectangle);
    FORM_CONTROL(QCheckBox, TAB_Stocks_CheckBox_ShowAllStocks);

    // Timers: storing resized widths, the grid's loader, storing the zoom, selecting the current symbol's row.
    FORM_TIMER(TAB_Stocks_Timer_UpdateColumnWidths, 1000);
    FORM_TIMER(TAB_Stocks_Timer_LoadStocks_Common, 10);
    FORM_TIMER(TAB_Stocks_Timer_UpdateFontSize, 1000);
    FORM_TIMER(TAB_Stocks_DataView_Timer_HighliteARow, 1000);

    // Window state the page's handlers keep.
    // The state the user last gave the show-all-stocks box with the mouse: emptying the search field
    // unticks the box again only while this is "False".
    QString p_TAB_Stocks_CheckBox_ShowAllStocks_Locked = QStringLiteral("False");
    // The grid row the highlight timer selects; written by the loader.
    int p_TAB_Stocks_DataView_HighliteThisRow = 0;

    // The grid's columns from user_dvColumns_Stocks_Stocks in the user's order, with each caption's
    // alignment and value type (run by the opening).
    void m_TAB_Stocks_DataView_SetupColumns();
    // Follows the symbols typed in the search field (those with market data), then recomputes the
    // stock-level figures and restarts the loader. Each symbol without market data gets a message box.
    void m_TAB_Stocks_Add_Symbols();

    // Restarts the grid's loader; with a period, from then on with that period.
    void restartLoader(int periodMs = -1);
    // The rows of these symbols shown again from what is stored, in place.
    void refreshSymbols(const QStringList &symbols) override;
    // The client selector's switch: the search field empties before it, the show-all-stocks box unticks
    // after it and the grid reloads at once.
    void clientSwitching();
    void clientSwitched();
    // The recalculation the window ran beside it has ended (or was left out): a choice of rows it held back is
    // made now.
    void recalculationEnded();

    // The grid's column memory (order, widths), made by the opening.
    ColumnMemory *columnMemory() const { return m_columns; }

    // The actions of the page's timers.
    void loadStocks();       // fills the grid by the search and the check boxes
    void highlightRow();     // selects p_TAB_Stocks_DataView_HighliteThisRow and scrolls to it
    void saveFontSize();     // stores the slider's value
    void saveColumnWidths(); // stores widths still waiting

    // Writes the records into the grid in one pass: texts, then each cell's colour and weight by the rules
    // of the grid's captions (in the user's column order). Rows are numbered from 1 in record order.
    static void fillGrid(DataGrid *grid, const QList<StocksRecord> &records, const StocksCells::Palette &palette);

    // Handlers, in binding order.
    void TAB_Stocks_TextField_Symbols_TextChanged();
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
    bool TAB_Stocks_CanBtn_Add_MouseDown(int x, int y);
    void TAB_Stocks_FontSize_Slider_ValueChanged();
    bool TAB_Stocks_Rectangle_SortByProfitPotential_Backgournd_MouseDown(int x, int y);
    void TAB_Stocks_CheckBox_SortByProfitPotential_ValueChanged();
    bool TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle_MouseDown(int x, int y);
    void TAB_Stocks_CheckBox_SymbolsOnly_ValueChanged();
    bool TAB_Stocks_Checkbox_ShowAllStocks_Background_Rectangle_MouseDown(int x, int y);
    void TAB_Stocks_CheckBox_ShowAllStocks_ValueChanged();
    bool TAB_Stocks_CheckBox_ShowAllStocks_MouseDown(int x, int y);
    void TAB_Stocks_Timer_UpdateColumnWidths_Action();
    void TAB_Stocks_Timer_LoadStocks_Common_Action();
    void TAB_Stocks_Timer_UpdateFontSize_Action();
    void TAB_Stocks_DataView_Timer_HighliteARow_Action();

signals:
    // A press on a row chose its symbol (App.p_currentSelectionSymbol).
    void symbolChosen();
    // Clear: no symbol is chosen any more.
    void symbolCleared();

private:
    bool m_showAllHeldBack = false; // nothing held while the figures were recalculated
    void setButtonFaces();
    void toggle(QCheckBox *box);

    ColumnMemory *m_columns = nullptr;
};
