#pragma once

#include "pages/PageHost.h"
#include "pages/PagePart.h"
#include "pages/marketdata/MarketDataGridData.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStringList>

#include <optional>

class ColumnMemory;
class MarketDataDownloads;
class MarketDataServicePanel;
class QMenu;

// Page 4 of the main window: the market data grid with its symbol sets, search, columns and zoom. Two sections
// own the rest: the data service panel with the access keys (servicePanel) and the download, load, manual
// entry and download pace buttons (downloads).
class MarketDataPage : public Page
{
    Q_OBJECT
public:
    static constexpr int PageIndex = Pages::MarketData;

    MarketDataPage(Form &form, PageHost &host);
    // Every control of the page, in creation order; each owner declares its own rows of it.
    static QList<FormControl> controls();

    MarketDataServicePanel *servicePanel = nullptr;
    MarketDataDownloads *downloads = nullptr;

    // The opening: the service panel centred, the grid's font, column memory and columns, the kept symbol
    // set, data service, check box and slider; the loader armed.
    void opening() override;
    // The page load: the service buttons' states; the grid loads again when the database changed since its
    // last load (a stock followed elsewhere, prices stored while the page was hidden).
    void loadPage() override;
    // The rows of these symbols shown again from what is stored, in place.
    void refreshSymbols(const QStringList &symbols) override;
    void flushPendingSaves() override;

    // Centres the data service panel in the window's width (the opening and every resize).
    void m_TAB_MarketData_ServiceButtons_ReCenter();
    // The symbol set shown as stored; a missing setting stores the shown one.
    void m_TAB_MarketData_Combobox_SymbolSetGet();
    // Builds the grid's columns from user_dvColumns_MarketData_MarketData.
    void m_TAB_MarketData_DataView_SetupColumns();
    // The manual entry's refill after a delete: the whole symbol set at once, without search.
    void m_TAB_MarketData_DataView_Populate();
    // Opens the manual entry window on the grid's topmost selected row and waits for it to close.
    void m_openManualEntry();

    // Reloads the grid: the loader runs after `periodMs` (the current period when none is given), replacing a
    // pending run.
    void reload(int periodMs = -1);
    // The chosen symbol set, as the box shows it.
    QString symbolSet() const { return TAB_MarketData_ComboBox_SymbolSet->currentText(); }
    // Every grid row's symbol, in the order shown.
    QStringList listedSymbols() const;
    // The grid's captions and the cells of its topmost selected row (none selected: no cells).
    QStringList captions() const;
    QStringList topSelectedRowCells() const;

    // Controls, in creation order.
    FORM_CONTROL(CanvasButton, TAB_MarketData_Canvas_Clear);
    FORM_CONTROL(QLabel, TAB_MarketData_Label_Clear);
    FORM_CONTROL(DrawnRectangle, TAB_MarketData_Rectangle_SymbolsOnly);
    FORM_CONTROL(QCheckBox, TAB_MarketData_CheckBox_SymbolsOnly);
    FORM_CONTROL(DrawnRectangle, TAB_MarketData_FontSize_Slider_BackGround_Rectangle);
    FORM_CONTROL(QLabel, Label_Details_MarketData);
    FORM_CONTROL(DataGrid, TAB_MarketData_DataView_Market);
    FORM_CONTROL(QComboBox, TAB_MarketData_ComboBox_SymbolSet);
    FORM_CONTROL(QLineEdit, TAB_MarketData_TextField_Symbols);
    FORM_CONTROL(QSlider, TAB_MarketData_FontSize_Slider);
    FORM_CONTROL(DrawnRectangle, TAB_MarketData_Rectangle_ShowAllColumns);
    FORM_CONTROL(QCheckBox, TAB_MarketData_CheckBox_ShowAllColumns);
    FORM_CONTROL(QLabel, Label1);

    // Timers: storing the zoom, the grid's loader, storing resized widths.
    FORM_TIMER(TAB_MarketData_Timer_UpdateFontSize, 1000);
    FORM_TIMER(TAB_MarketData_Timer_LoadStocks, 1000);
    FORM_TIMER(TAB_MarketData_Timer_UpdateColumnWidths, 1000);

    // The grid's sort (kept at its defaults) and the download selection: the chosen rows' symbols joined by
    // ",", which the download buttons fill with every listed symbol when no row is chosen. Every reload of the
    // grid empties the selection with the rows it came from.
    QString p_TAB_MarketData_SortColumnName = QStringLiteral("Symbol");
    QString p_TAB_MarketData_SortType = QStringLiteral("TEXT");
    QString p_TAB_MarketData_SortDir = QStringLiteral("Asc");
    QString p_TAB_MarketData_DataView_SymbolsSelectedAsString;
    QStringList p_TAB_MarketData_DataView_SymbolsSelectedAsArray;
    QList<int> p_TAB_MarketData_DataView_RowsSelectedAsArrayOfInt;

    // Handlers, in binding order.
    bool TAB_MarketData_Canvas_Clear_MouseDown(int x, int y);
    bool TAB_MarketData_Rectangle_SymbolsOnly_MouseDown(int x, int y);
    void TAB_MarketData_CheckBox_SymbolsOnly_ValueChanged();
    bool TAB_MarketData_DataView_Market_CellDoubleClick(int row, int column);
    void TAB_MarketData_DataView_Market_ColumnReorder(int from, int to);
    void TAB_MarketData_DataView_Market_ColumnResize(int column);
    void TAB_MarketData_DataView_Market_SelectionChanged();
    bool TAB_MarketData_DataView_Market_HeaderPressed(int column);
    void TAB_MarketData_DataView_Market_Opening();
    bool TAB_MarketData_DataView_Market_ConstructContextualMenu(QMenu *menu, int row, int column);
    bool TAB_MarketData_DataView_Market_ContextualMenuItemSelected(const QString &item);
    void TAB_MarketData_ComboBox_SymbolSet_SelectionChanged(int index, const QString &item);
    void TAB_MarketData_TextField_Symbols_TextChanged();
    void TAB_MarketData_FontSize_Slider_ValueChanged();
    bool TAB_MarketData_Rectangle_ShowAllColumns_MouseDown(int x, int y);
    void TAB_MarketData_CheckBox_ShowAllColumns_ValueChanged();
    void TAB_MarketData_Timer_UpdateFontSize_Action();
    void TAB_MarketData_Timer_LoadStocks_Action();
    void TAB_MarketData_Timer_UpdateColumnWidths_Action();

signals:
    // A download started: the banner's message empties.
    void bannerMessageCleared();

private:
    // Empties the grid and the download selection taken from its rows.
    void clearGrid();
    void fill(const QList<QStringList> &rows);
    // How the page's sections reach the page and one another.
    void connectSections();
    // The download selection, gathered from every listed symbol when no row is chosen.
    QString downloadSelection();

    ColumnMemory *m_columns = nullptr;
    // The loader's query as the controls set it.
    MarketDataGridData::Query query() const;
    // The stamp of the rows the loader's last run listed (none before the first, or after a failure).
    std::optional<size_t> m_loadedStamp;
    bool m_filled = false; // a load has filled the grid
};
