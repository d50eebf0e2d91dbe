#pragma once

#include "pages/PageHost.h"
#include "pages/PagePart.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStringList>

class ColumnMemory;
class QMenu;
class QPainter;

// Page 4 of the main window: the market data grid, symbol sets and search, the data service with its
// access key, and the download and load buttons.
class MarketDataPage : public Page
{
    Q_OBJECT
public:
    static constexpr int PageIndex = Pages::MarketData;

    MarketDataPage(Form &form, PageHost &host);
    static QList<FormControl> controls();

    // The opening: the service panel centred, the grid's font, column memory and columns, the kept symbol
    // set, data service, check box, slider and download pause; the loader armed.
    void opening() override;
    // The page load: the service buttons' states.
    void loadPage() override;
    void flushPendingSaves() override;

    // Centres the data service panel in the window's width (the opening and every resize).
    void m_TAB_MarketData_ServiceButtons_ReCenter();
    // The symbol set and the data service shown as stored; a missing setting stores the shown item.
    void m_TAB_MarketData_Combobox_SymbolSetGet();
    void m_TAB_MarketData_ComboBox_DataServiceGet();
    // The service buttons' states follow the chosen service and symbol set.
    void m_TAB_MarketData_setControlsOnOff();
    // Builds the grid's columns from user_dvColumns_MarketData_MarketData.
    void m_TAB_MarketData_DataView_SetupColumns();

    // Controls, in creation order.
    FORM_CONTROL(CanvasButton, TAB_MarketData_Canvas_Clear);
    FORM_CONTROL(QLabel, TAB_MarketData_Label_Clear);
    FORM_CONTROL(DrawnRectangle, TAB_MarketData_Rectangle_SymbolsOnly);
    FORM_CONTROL(QCheckBox, TAB_MarketData_CheckBox_SymbolsOnly);
    FORM_CONTROL(DrawnRectangle, TAB_MarketData_FontSize_Slider_BackGround_Rectangle);
    FORM_CONTROL(CanvasButton, TAB_MarketData_CanBtn_ServiceFormatEditKey);
    FORM_CONTROL(QLabel, TAB_MarketData_CanBtn_ServiceFormatEditKey_Label);
    FORM_CONTROL(QComboBox, TAB_MarketData_ServiceFormat_ComboBox_DataFormat);
    FORM_CONTROL(QLineEdit, TAB_MarketData_ServiceFormat_TextField_Key);
    FORM_CONTROL(QLabel, Label_Details_MarketData);
    FORM_CONTROL(DataGrid, TAB_MarketData_DataView_Market);
    FORM_CONTROL(QComboBox, TAB_MarketData_ComboBox_SymbolSet);
    FORM_CONTROL(QLineEdit, TAB_MarketData_TextField_Symbols);
    FORM_CONTROL(CanvasButton, TAB_MarketData_CanBtn_LoadDownloadDividends);
    FORM_CONTROL(QLabel, TAB_MarketData_CanBtn_Label_LoadDownloadDividends);
    FORM_CONTROL(DrawnRectangle, TAB_MarketData_ServiceSeparator_Rectangle);
    FORM_CONTROL(CanvasButton, TAB_MarketData_CanBtn_LoadDownloadPrice);
    FORM_CONTROL(QLabel, TAB_MarketData_CanBtn_Label_LoadDownloadPrices);
    FORM_CONTROL(CanvasButton, TAB_MarketData_CanBtn_EnterPriceManually);
    FORM_CONTROL(QLabel, TAB_MarketData_CanBtn_Label_EnterPriceManually);
    FORM_CONTROL(QSlider, TAB_MarketData_FontSize_Slider);
    FORM_CONTROL(DrawnRectangle, TAB_MarketData_Rectangle_ShowAllColumns);
    FORM_CONTROL(QCheckBox, TAB_MarketData_CheckBox_ShowAllColumns);
    FORM_CONTROL(CanvasButton, TAB_MarketData_CanBtn_ServiceFormatCancel);
    FORM_CONTROL(QLabel, TAB_MarketData_CanBtn_ServiceFormatCancel_Label);
    FORM_CONTROL(CanvasButton, TAB_MarketData_ServiceFormat_CanBtn_Throttle);
    FORM_CONTROL(QLabel, TAB_MarketData_ServiceFormat_CanBtn_Throttle_Label);
    FORM_CONTROL(QLabel, Label1);
    FORM_CONTROL(QLabel, TAB_MarektData_ServiceFormat_Label_DataService);

    // Timers: storing the zoom, the grid's loader, storing resized widths.
    FORM_TIMER(TAB_MarketData_Timer_UpdateFontSize, 1000);
    FORM_TIMER(TAB_MarketData_Timer_LoadStocks, 1000);
    FORM_TIMER(TAB_MarketData_Timer_UpdateColumnWidths, 1000);

    // Window state the page keeps: the Edit button's caption, the grid's sort, and the market data jobs'
    // inputs (the chosen rows' symbols, the MetaStock files, the pause between downloads).
    QString p_TAB_MarketData_CanBtn_ServiceFormatEditKey_Caption = QStringLiteral("Edit");
    QString p_TAB_MarketData_SortColumnName = QStringLiteral("Symbol");
    QString p_TAB_MarketData_SortType = QStringLiteral("TEXT");
    QString p_TAB_MarketData_SortDir = QStringLiteral("Asc");
    QString p_TAB_MarketData_DataView_SymbolsSelectedAsString;
    QStringList p_TAB_MarketData_DataView_SymbolsSelectedAsArray;
    QList<int> p_TAB_MarketData_DataView_RowsSelectedAsArrayOfInt;
    QStringList p_files;
    double p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds = 0;

    // Handlers, in binding order.
    void TAB_MarketData_Canvas_Clear_Paint(QPainter &g);
    bool TAB_MarketData_Canvas_Clear_MouseDown(int x, int y);
    bool TAB_MarketData_Rectangle_SymbolsOnly_MouseDown(int x, int y);
    void TAB_MarketData_CheckBox_SymbolsOnly_ValueChanged();
    void TAB_MarketData_CanBtn_ServiceFormatEditKey_Paint(QPainter &g);
    bool TAB_MarketData_CanBtn_ServiceFormatEditKey_MouseDown(int x, int y);
    void TAB_MarketData_ServiceFormat_ComboBox_DataFormat_SelectionChanged(int index, const QString &item);
    bool TAB_MarketData_ServiceFormat_ComboBox_DataFormat_KeyDown(int key, const QString &text);
    bool TAB_MarketData_DataView_Market_CellDoubleClick(int row, int column);
    void TAB_MarketData_DataView_Market_ColumnReorder(int from, int to);
    void TAB_MarketData_DataView_Market_ColumnResize(int column);
    void TAB_MarketData_DataView_Market_SelectionChanged();
    bool TAB_MarketData_DataView_Market_HeaderPressed(int column);
    void TAB_MarketData_DataView_Market_Opening();
    bool TAB_MarketData_DataView_Market_ConstructContextualMenu(QMenu *menu, int x, int y);
    bool TAB_MarketData_DataView_Market_ContextualMenuItemSelected(const QString &item);
    void TAB_MarketData_ComboBox_SymbolSet_SelectionChanged(int index, const QString &item);
    void TAB_MarketData_TextField_Symbols_TextChanged();
    void TAB_MarketData_CanBtn_LoadDownloadDividends_Paint(QPainter &g);
    bool TAB_MarketData_CanBtn_LoadDownloadDividends_MouseDown(int x, int y);
    void TAB_MarketData_CanBtn_LoadDownloadPrice_Paint(QPainter &g);
    bool TAB_MarketData_CanBtn_LoadDownloadPrice_MouseDown(int x, int y);
    void TAB_MarketData_CanBtn_EnterPriceManually_Paint(QPainter &g);
    bool TAB_MarketData_CanBtn_EnterPriceManually_MouseDown(int x, int y);
    void TAB_MarketData_FontSize_Slider_ValueChanged();
    bool TAB_MarketData_Rectangle_ShowAllColumns_MouseDown(int x, int y);
    void TAB_MarketData_CheckBox_ShowAllColumns_ValueChanged();
    void TAB_MarketData_CanBtn_ServiceFormatCancel_Paint(QPainter &g);
    bool TAB_MarketData_CanBtn_ServiceFormatCancel_MouseDown(int x, int y);
    void TAB_MarketData_ServiceFormat_CanBtn_Throttle_Paint(QPainter &g);
    bool TAB_MarketData_ServiceFormat_CanBtn_Throttle_MouseDown(int x, int y);
    void TAB_MarketData_Timer_UpdateFontSize_Action();
    void TAB_MarketData_Timer_LoadStocks_Action();
    void TAB_MarketData_Timer_UpdateColumnWidths_Action();

private:
    ColumnMemory *m_columns = nullptr;
};
