/*
 * Declares the page as one QObject that holds pointers to its controls, the little state its
 * buttons keep between events, and one method per event it answers. A handler's name is the
 * control's name followed by the event, so an event can be traced from control to code by name
 * alone. The seven canvas buttons follow one pattern: Paint, MouseEnter, MouseExit and MouseDown,
 * with a flag for each button among the state.
 */
#pragma once

#include "platform/FormTable.h"

#include <QObject>

// Forward declarations are enough here because these classes appear only as pointers and
// references. A source file that calls their methods has to include their headers itself.
class CanvasButton;
class DataGrid;
class DrawnRectangle;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QSlider;
class WinMain;

// Page 4 of the main window: the market data grid, symbol sets and search, the data service with its
// access key, and the download and load buttons.
class MarketDataPage : public QObject
{
    Q_OBJECT
public:
    // Has to equal Pages::MarketData in PageHost.h, which is a constant of its own:
    // PageHost::setPage takes such an index, so changing one alone would make the two name
    // different pages.
    static constexpr int PageIndex = 4;

    MarketDataPage(Form &form, WinMain *window);
    // Static, so that the table can be read with no page, form or window at hand.
    static QList<FormControl> controls();

    // Controls, in creation order.
    CanvasButton *TAB_MarketData_Canvas_Clear = nullptr;
    QLabel *TAB_MarketData_Label_Clear = nullptr;
    // The rectangle has a MouseDown handler and the check box a ValueChanged, so the two report
    // separately; ShowAllColumns is paired in the same way.
    DrawnRectangle *TAB_MarketData_Rectangle_SymbolsOnly = nullptr;
    QCheckBox *TAB_MarketData_CheckBox_SymbolsOnly = nullptr;
    DrawnRectangle *TAB_MarketData_FontSize_Slider_BackGround_Rectangle = nullptr;
    CanvasButton *TAB_MarketData_CanBtn_ServiceFormatEditKey = nullptr;
    QLabel *TAB_MarketData_CanBtn_ServiceFormatEditKey_Label = nullptr;
    QComboBox *TAB_MarketData_ServiceFormat_ComboBox_DataFormat = nullptr;
    QLineEdit *TAB_MarketData_ServiceFormat_TextField_Key = nullptr;
    QLabel *Label_Details_MarketData = nullptr;
    DataGrid *TAB_MarketData_DataView_Market = nullptr;
    QComboBox *TAB_MarketData_ComboBox_SymbolSet = nullptr;
    QLineEdit *TAB_MarketData_TextField_Symbols = nullptr;
    CanvasButton *TAB_MarketData_CanBtn_LoadDownloadDividends = nullptr;
    QLabel *TAB_MarketData_CanBtn_Label_LoadDownloadDividends = nullptr;
    DrawnRectangle *TAB_MarketData_ServiceSeparator_Rectangle = nullptr;
    CanvasButton *TAB_MarketData_CanBtn_LoadDownloadPrice = nullptr;
    QLabel *TAB_MarketData_CanBtn_Label_LoadDownloadPrices = nullptr;
    CanvasButton *TAB_MarketData_CanBtn_EnterPriceManually = nullptr;
    QLabel *TAB_MarketData_CanBtn_Label_EnterPriceManually = nullptr;
    QSlider *TAB_MarketData_FontSize_Slider = nullptr;
    DrawnRectangle *TAB_MarketData_Rectangle_ShowAllColumns = nullptr;
    QCheckBox *TAB_MarketData_CheckBox_ShowAllColumns = nullptr;
    CanvasButton *TAB_MarketData_CanBtn_ServiceFormatCancel = nullptr;
    QLabel *TAB_MarketData_CanBtn_ServiceFormatCancel_Label = nullptr;
    CanvasButton *TAB_MarketData_ServiceFormat_CanBtn_Throttle = nullptr;
    QLabel *TAB_MarketData_ServiceFormat_CanBtn_Throttle_Label = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *TAB_MarektData_ServiceFormat_Label_DataService = nullptr;

    // Window state the page's buttons keep: the Edit button's caption and the hover flags.
    QString p_TAB_MarketData_CanBtn_ServiceFormatEditKey_Caption = QStringLiteral("Edit");
    // False at the start, as is each flag below. Every canvas button has its own flag, so leaving
    // one button need not touch the state of another.
    bool p_TAB_MarketData_Clear_HoverTF = false;
    bool p_TAB_MarketData_CanBtn_EditKey_HoverTF = false;
    bool p_TAB_MarketData_CanBtn_LoadDownloadDividends_HoverTF = false;
    bool p_TAB_MarketData_CanBtn_LoadDownloadPrices_HoverTF = false;
    // Belongs with the hover flags although its name lacks Hover. From here on the flags also drop
    // the TAB_ prefix that those above carry.
    bool p_MarketData_CanBtn_EnterPriceManuallyTF = false;
    bool p_MarketData_ServiceFormat_CanBtn_Cancel_HoverTF = false;
    bool p_MarketData_ServiceFormat_CanBtn_Throttle_HoverTF = false;

    // Handlers, in binding order.
    void TAB_MarketData_Canvas_Clear_Paint(QPainter &g);
    void TAB_MarketData_Canvas_Clear_MouseEnter();
    void TAB_MarketData_Canvas_Clear_MouseExit();
    bool TAB_MarketData_Canvas_Clear_MouseDown(int x, int y);
    bool TAB_MarketData_Rectangle_SymbolsOnly_MouseDown(int x, int y);
    void TAB_MarketData_CheckBox_SymbolsOnly_ValueChanged();
    void TAB_MarketData_CanBtn_ServiceFormatEditKey_Paint(QPainter &g);
    void TAB_MarketData_CanBtn_ServiceFormatEditKey_MouseEnter();
    void TAB_MarketData_CanBtn_ServiceFormatEditKey_MouseExit();
    bool TAB_MarketData_CanBtn_ServiceFormatEditKey_MouseDown(int x, int y);
    void TAB_MarketData_ServiceFormat_ComboBox_DataFormat_SelectionChanged(int index, const QString &item);
    // As in PagePart::bindFocusKeys, key is a Qt::Key value, and the result tells whether the key
    // stops here (true) or goes on (false).
    bool TAB_MarketData_ServiceFormat_ComboBox_DataFormat_KeyDown(int key, const QString &text);
    bool TAB_MarketData_DataView_Market_CellDoubleClick(int row, int column);
    void TAB_MarketData_DataView_Market_ColumnReorder(int from, int to);
    void TAB_MarketData_DataView_Market_ColumnResize(int column);
    void TAB_MarketData_DataView_Market_SelectionChanged();
    bool TAB_MarketData_DataView_Market_HeaderPressed(int column);
    void TAB_MarketData_DataView_Market_Opening();
    bool TAB_MarketData_DataView_Market_ConstructContextualMenu(QMenu *menu, int x, int y);
    // The choice comes back as a string, so the entries built in ConstructContextualMenu must
    // differ in the text passed here; with two alike, this method could not tell which one was
    // chosen.
    bool TAB_MarketData_DataView_Market_ContextualMenuItemSelected(const QString &item);
    void TAB_MarketData_ComboBox_SymbolSet_SelectionChanged(int index, const QString &item);
    void TAB_MarketData_TextField_Symbols_TextChanged();
    void TAB_MarketData_CanBtn_LoadDownloadDividends_Paint(QPainter &g);
    void TAB_MarketData_CanBtn_LoadDownloadDividends_MouseEnter();
    void TAB_MarketData_CanBtn_LoadDownloadDividends_MouseExit();
    bool TAB_MarketData_CanBtn_LoadDownloadDividends_MouseDown(int x, int y);
    void TAB_MarketData_CanBtn_LoadDownloadPrice_Paint(QPainter &g);
    void TAB_MarketData_CanBtn_LoadDownloadPrice_MouseEnter();
    void TAB_MarketData_CanBtn_LoadDownloadPrice_MouseExit();
    bool TAB_MarketData_CanBtn_LoadDownloadPrice_MouseDown(int x, int y);
    void TAB_MarketData_CanBtn_EnterPriceManually_Paint(QPainter &g);
    void TAB_MarketData_CanBtn_EnterPriceManually_MouseEnter();
    void TAB_MarketData_CanBtn_EnterPriceManually_MouseExit();
    bool TAB_MarketData_CanBtn_EnterPriceManually_MouseDown(int x, int y);
    void TAB_MarketData_FontSize_Slider_ValueChanged();
    bool TAB_MarketData_Rectangle_ShowAllColumns_MouseDown(int x, int y);
    void TAB_MarketData_CheckBox_ShowAllColumns_ValueChanged();
    void TAB_MarketData_CanBtn_ServiceFormatCancel_Paint(QPainter &g);
    void TAB_MarketData_CanBtn_ServiceFormatCancel_MouseEnter();
    void TAB_MarketData_CanBtn_ServiceFormatCancel_MouseExit();
    bool TAB_MarketData_CanBtn_ServiceFormatCancel_MouseDown(int x, int y);
    void TAB_MarketData_ServiceFormat_CanBtn_Throttle_Paint(QPainter &g);
    void TAB_MarketData_ServiceFormat_CanBtn_Throttle_MouseEnter();
    void TAB_MarketData_ServiceFormat_CanBtn_Throttle_MouseExit();
    bool TAB_MarketData_ServiceFormat_CanBtn_Throttle_MouseDown(int x, int y);

private:
    // A reference cannot be null or pointed elsewhere later, so the form has to outlive the page.
    Form &m_form;
    // A plain pointer: the class declares no destructor that would delete the window, and so does
    // not own it.
    WinMain *m_window;
};
