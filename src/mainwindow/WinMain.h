#pragma once

#include "platform/FormTable.h"

#include <QColor>
#include <QPixmap>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class ActionTimer;
class CanvasButton;
class ColumnMemory;
class DataGrid;
class DetailsPage;
class DrawnRectangle;
class MarketDataPage;
class MyStatsPage;
class MyTradesPage;
class QComboBox;
class QLabel;
class QPainter;
class QStackedWidget;
class StocksPage;
class WorkerThread;

// The main window: the menu row, the page panel with its five pages, the status banner, the version
// label, and the timers and worker threads the pages share. Each page is its own class holding its
// controls; the window holds what lies outside the page panel.
class WinMain : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 1222;
    static constexpr int DesignHeight = 800;

    explicit WinMain(QWidget *parent = nullptr);
    ~WinMain() override;

    Form &form() { return m_form; }

    // The window's opening, run once after construction: restores the user's settings and columns, makes
    // the selected client current and arms the loaders. The page handlers act only from here on.
    void Event_Opening();
    bool isOpen() const { return m_opened; }

    // The backdrop picture, loaded by name on first use (and again while it has not loaded).
    QPixmap background6();
    // The backdrop as drawn: the kept picture scaled to the window's size at the last resize.
    QPixmap backdrop() const { return m_backdrop; }

    // Shows a page and loads it, also when it is the page showing (page 1 reloads the Details page).
    // Everything that shows a page goes through here.
    void setPage(int index);

    // Menu row.
    void m_MenuButtons_ResetHighlights();
    void m_MenuButtons_Center();

    // Client selector: fills it from user_Clients and runs the client switch once for the selected client.
    void m_ComboBox_Clients_Refresh();

    // Market Data page services used by the opening and the window frame.
    void m_TAB_MarketData_ServiceButtons_ReCenter();
    void m_TAB_MarketData_Combobox_SymbolSetGet();
    void m_TAB_MarketData_ComboBox_DataServiceGet();
    void m_TAB_MarketData_setControlsOnOff();

    // Grid column set-ups through the column memory (order, widths, zoom survive a restart).
    void m_TAB_MarketData_DataView_SetupColumns();
    void m_TAB_MyTrades_DataView_SetupColumns();
    void m_TAB_Details_Dividend_History_DataView_SetupColumns();
    void m_TAB_Details_Ledger_DataView_SetupColumns();

    // The status banner: after a change of p_Banner_Canvas_Message (and its size or position), places the
    // text, shows or hides the banner and redraws it at once.
    void m_Banner_Canvas_Refresh();

    // Runs the per-trade then the per-symbol calculation for the current client and/or the stock-level one
    // (in that order); every per-symbol copy restarts the Stocks loader. A failure shows "Major Error" and
    // returns false.
    bool m_runCalculations(bool clientDrivers, bool stockLevel);

    // Notices. The defaults show the plain message box and the message window; tests read them instead.
    void m_showMessageBox(const QString &text);
    void m_showMessageWindow(const QString &title, const QString &text, const QString &iconType);
    std::function<void(const QString &text)> messageBoxHook;
    std::function<void(const QString &title, const QString &text, const QString &iconType)> messageWindowHook;

    // Column memories of the grids, made by the opening (null before it); the trades grid's is the Details
    // page's own.
    ColumnMemory *stocksColumns = nullptr;
    ColumnMemory *marketDataColumns = nullptr;
    ColumnMemory *myTradesColumns = nullptr;
    ColumnMemory *dividendHistoryColumns = nullptr;

    // Canvas-button look shared by every window's drawn buttons.
    QColor p_MenuButton_Background_Color_NoHover{0x00, 0x7A, 0xE0};
    QColor p_MenuButton_Background_Color_Hover{0x68, 0xC3, 0xFD};
    int p_MenuButton_Caption_FontSize_Normal_NoHover = 20;
    int p_MenuButton_Caption_FontSize_Normal_Hover = 21;
    int p_MenuButton_Caption_FontSize_Small_NoHover = 12;
    int p_MenuButton_Caption_FontSize_Small_Hover = 14;
    int p_MenuButton_arcSize = 10;
    int p_MenuButton_arcSize_small = 5;
    QString p_CanBtn_FontName = QStringLiteral("Helvitica");
    int p_MenuButton_Caption_X_Offset_NoBold = 5;
    int p_MenuButton_Caption_Y_NoBold_Offset = 24;
    int p_MenuButton_Caption_X_Offset_Bold = 2;
    int p_MenuButton_Caption_Y_Bold_Offset = 25;

    // Page marks (the page last chosen) and hover flags of the menu row.
    bool p_MenuButton_Stocks_UnderlineTF = true;
    bool p_MenuButton_Details_UnderlineTF = false;
    bool p_MenuButton_MyStats_UnderlineTF = false;
    bool p_MenuButton_MyTrades_UnderlineTF = false;
    bool p_MenuButton_MarketData_UnderlineTF = false;
    bool p_MenuButton_Stocks_HoverTF = false;
    bool p_MenuButton_Details_HoverTF = false;
    bool p_MenuButton_MyStats_HoverTF = false;
    bool p_MenuButton_MyTrades_HoverTF = false;
    bool p_MenuButton_MarketData_HoverTF = false;
    bool p_MenuButton_Clients_HoverTF = false;

    // Market Data grid sort and the market data jobs' inputs.
    QString p_TAB_MarketData_SortColumnName = QStringLiteral("Symbol");
    QString p_TAB_MarketData_SortType = QStringLiteral("TEXT");
    QString p_TAB_MarketData_SortDir = QStringLiteral("Asc");
    QString p_TAB_MarketData_DataView_SymbolsSelectedAsString;
    QStringList p_TAB_MarketData_DataView_SymbolsSelectedAsArray;
    QList<int> p_TAB_MarketData_DataView_RowsSelectedAsArrayOfInt;
    QStringList p_files;
    double p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds = 0;

    // Status banner.
    QString p_Banner_Canvas_Message;
    int p_Banner_Canvas_Fontsize = 0;
    int p_Banner_Canvas_textY = 10;

    // Page panel and pages.
    QStackedWidget *winMain_PagePanel = nullptr;
    StocksPage *stocksPage = nullptr;
    DetailsPage *detailsPage = nullptr;
    MyStatsPage *myStatsPage = nullptr;
    MyTradesPage *myTradesPage = nullptr;
    MarketDataPage *marketDataPage = nullptr;

    // Menu row.
    QLabel *Title_Label_Mervolin = nullptr;
    CanvasButton *MenuButton_Canvas_MarketData = nullptr;
    QLabel *Label_MarketData = nullptr;
    CanvasButton *MenuButton_Canvas_MyTrades = nullptr;
    QLabel *Label_MyTrades = nullptr;
    CanvasButton *MenuButton_Canvas_MyStats = nullptr;
    QLabel *Label_MyStats = nullptr;
    CanvasButton *MenuButton_Canvas_Details = nullptr;
    QLabel *Label_details = nullptr;
    CanvasButton *MenuButton_Canvas_Stocks = nullptr;
    QLabel *Label_stocks = nullptr;
    QComboBox *MenuComboBox_Clients = nullptr;
    CanvasButton *MenuButton_Canvas_Admin = nullptr;
    QLabel *Label_Menu_Clients = nullptr;

    // Frame controls, timers and worker threads, in creation order.
    DrawnRectangle *MenuButtons_Rectangle_Separator = nullptr;
    ActionTimer *TAB_Stocks_Timer_UpdateColumnWidths = nullptr;
    ActionTimer *TAB_Stocks_Timer_LoadStocks_Common = nullptr;
    ActionTimer *TAB_Stocks_Timer_UpdateFontSize = nullptr;
    ActionTimer *TAB_MarketData_Timer_UpdateFontSize = nullptr;
    ActionTimer *TAB_MarketData_Timer_LoadStocks = nullptr;
    ActionTimer *TAB_MarketData_Timer_UpdateColumnWidths = nullptr;
    WorkerThread *TAB_MarketeData_METASTOCK_Load7or8Column_Thread = nullptr;
    WorkerThread *TAB_MarketData_MarketStack_DownloadPrices = nullptr;
    WorkerThread *TAB_MarketData_Alphavantage_DownloadDividends = nullptr;
    WorkerThread *TAB_MarketData_MarketStack_v1_DownloadDividends = nullptr;
    ActionTimer *TAB_Details_Ledger_Timer_UpdateFontSize = nullptr;
    ActionTimer *TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths = nullptr;
    ActionTimer *TAB_Details_Ledger_Timer_LoadStocks = nullptr;
    ActionTimer *TAB_MyTrades_Timer_UpdateFontSize = nullptr;
    ActionTimer *TAB_MyTrades_Timer_LoadMyTrades = nullptr;
    ActionTimer *TAB_MyTrades_DataView_Timer_UpdateColumnWidths = nullptr;
    ActionTimer *TAB_Stocks_DataView_Timer_HighliteARow = nullptr;
    WorkerThread *TAB_MarketData_Tiingo_DownloadPrices = nullptr;
    WorkerThread *TAB_MarketData_Alphavantage_DownloadPrices = nullptr;
    QWidget *Banner_Canvas = nullptr;
    ActionTimer *TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths = nullptr;
    QLabel *LabelVersion = nullptr;

    // Page panel.
    void winMain_PagePanel_PanelChanged(int index);

    // Menu row.
    void MenuButton_Canvas_MarketData_Paint(QPainter &g);
    void MenuButton_Canvas_MarketData_MouseEnter();
    void MenuButton_Canvas_MarketData_MouseExit();
    bool MenuButton_Canvas_MarketData_MouseDown(int x, int y);
    void MenuButton_Canvas_MyTrades_Paint(QPainter &g);
    void MenuButton_Canvas_MyTrades_MouseEnter();
    void MenuButton_Canvas_MyTrades_MouseExit();
    bool MenuButton_Canvas_MyTrades_MouseDown(int x, int y);
    void MenuButton_Canvas_MyStats_Paint(QPainter &g);
    void MenuButton_Canvas_MyStats_MouseEnter();
    void MenuButton_Canvas_MyStats_MouseExit();
    bool MenuButton_Canvas_MyStats_MouseDown(int x, int y);
    void MenuButton_Canvas_Details_Paint(QPainter &g);
    void MenuButton_Canvas_Details_MouseEnter();
    void MenuButton_Canvas_Details_MouseExit();
    bool MenuButton_Canvas_Details_MouseDown(int x, int y);
    void MenuButton_Canvas_Stocks_Paint(QPainter &g);
    void MenuButton_Canvas_Stocks_MouseEnter();
    void MenuButton_Canvas_Stocks_MouseExit();
    bool MenuButton_Canvas_Stocks_MouseDown(int x, int y);
    void MenuComboBox_Clients_SelectionChanged(int index, const QString &item);
    bool MenuComboBox_Clients_MouseDown(int x, int y);
    bool MenuComboBox_Clients_KeyDown(int key, const QString &text);
    void MenuButton_Canvas_Admin_Paint(QPainter &g);
    void MenuButton_Canvas_Admin_MouseEnter();
    void MenuButton_Canvas_Admin_MouseExit();
    bool MenuButton_Canvas_Admin_MouseDown(int x, int y);

    // Status banner and the Details page's "?" label.
    void Banner_Canvas_Paint(QPainter &g);
    bool Banner_Canvas_MouseDown(int x, int y);
    bool LabelInfo_MouseDown(int x, int y);

    // Timer actions.
    void TAB_Stocks_Timer_UpdateColumnWidths_Action();
    void TAB_Stocks_Timer_LoadStocks_Common_Action();
    void TAB_Stocks_Timer_UpdateFontSize_Action();
    void TAB_MarketData_Timer_UpdateFontSize_Action();
    void TAB_MarketData_Timer_LoadStocks_Action();
    void TAB_MarketData_Timer_UpdateColumnWidths_Action();
    void TAB_Details_Ledger_Timer_UpdateFontSize_Action();
    void TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths_Action();
    void TAB_Details_Ledger_Timer_LoadStocks_Action();
    void TAB_MyTrades_Timer_UpdateFontSize_Action();
    void TAB_MyTrades_Timer_LoadMyTrades_Action();
    void TAB_MyTrades_DataView_Timer_UpdateColumnWidths_Action();
    void TAB_Stocks_DataView_Timer_HighliteARow_Action();
    void TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths_Action();

    // Worker threads: Run is the job on the worker thread; UserInterfaceUpdate runs on the main thread.
    void TAB_MarketeData_METASTOCK_Load7or8Column_Thread_Run();
    void TAB_MarketeData_METASTOCK_Load7or8Column_Thread_UserInterfaceUpdate(const QVariantMap &pairs);
    void TAB_MarketData_MarketStack_DownloadPrices_Run();
    void TAB_MarketData_MarketStack_DownloadPrices_UserInterfaceUpdate(const QVariantMap &pairs);
    void TAB_MarketData_Alphavantage_DownloadDividends_Run();
    void TAB_MarketData_Alphavantage_DownloadDividends_UserInterfaceUpdate(const QVariantMap &pairs);
    void TAB_MarketData_MarketStack_v1_DownloadDividends_Run();
    void TAB_MarketData_MarketStack_v1_DownloadDividends_UserInterfaceUpdate(const QVariantMap &pairs);
    void TAB_MarketData_Tiingo_DownloadPrices_Run();
    void TAB_MarketData_Tiingo_DownloadPrices_UserInterfaceUpdate(const QVariantMap &pairs);
    void TAB_MarketData_Alphavantage_DownloadPrices_Run();
    void TAB_MarketData_Alphavantage_DownloadPrices_UserInterfaceUpdate(const QVariantMap &pairs);

signals:
    // After each run of the client switch, for the client now current.
    void clientSwitched(const QString &email);
    // After each page load.
    void pageLoaded(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void createMenuRow();
    void createFrameTimersAndThreads();
    void setMenuFaces();
    void markPage(CanvasButton *button, bool &mark, int page);
    bool guarded(const std::function<void()> &work);
    void loadPage(int index);
    void loadMyStatsPage();
    void applyListColours(DataGrid *grid);
    void restoreOtherPages();
    void stopJobs();
    void flushPendingSaves();
    QList<WorkerThread *> threads() const;

    Form m_form{this, QSize(DesignWidth, DesignHeight)};
    QPixmap m_background6;
    QPixmap m_backdrop;
    bool m_opened = false;
};
