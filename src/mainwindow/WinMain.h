#pragma once

#include "platform/FormTable.h"

#include <QPixmap>
#include <QVariantMap>
#include <QWidget>

class ActionTimer;
class CanvasButton;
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

    // The window's opening, run once after construction.
    void Event_Opening();

    // The backdrop picture, loaded by name on first use (and again while it has not loaded).
    QPixmap background6();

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

    // Status banner.
    void Banner_Canvas_Paint(QPainter &g);
    bool Banner_Canvas_MouseDown(int x, int y);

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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void createMenuRow();
    void createFrameTimersAndThreads();

    Form m_form{this, QSize(DesignWidth, DesignHeight)};
    QPixmap m_background6;
};
