#include "mainwindow/WinMain.h"

#include "pages/DetailsPage.h"
#include "pages/MarketDataPage.h"
#include "pages/MyStatsPage.h"
#include "pages/MyTradesPage.h"
#include "pages/StocksPage.h"
#include "platform/ActionTimer.h"
#include "platform/CanvasButton.h"
#include "platform/DrawnRectangle.h"
#include "platform/WorkerThread.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>

WinMain::WinMain(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("winMain"));
    Layout();
    CreateControls();
}

WinMain::~WinMain() = default;

void WinMain::Layout()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    setPalette(pal);
    setFont(Form::font({"System", 0}));
    setWindowTitle(QStringLiteral("Mervolin"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    // The controls keep the distances of the design size, so the window has it before any is placed.
    resize(DesignWidth, DesignHeight);
    setMinimumSize(DesignWidth, DesignHeight);
    setMaximumSize(32000, 32000);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(DesignWidth / 2, DesignHeight / 2));
}

void WinMain::CreateControls()
{
    // The page panel first, so that every page control lies above it.
    m_form.create({
        {.name = "winMain_PagePanel", .kind = ControlKind::PagePanel, .in = "window", .box = {0, 109, 1222, 691},
         .anchors = "LTRB", .selected = 0, .extra = {{"pages", 5}, {"transparent", true}}},
    });
    FORM_MEMBER(m_form, winMain_PagePanel);
    FORM_ON(m_form, WinMain, winMain_PagePanel, PanelChanged);

    // Pages do not overlap one another, so each page's own creation order is what sets its layering.
    stocksPage = new StocksPage(m_form, this);
    detailsPage = new DetailsPage(m_form, this);
    myStatsPage = new MyStatsPage(m_form, this);
    myTradesPage = new MyTradesPage(m_form, this);
    marketDataPage = new MarketDataPage(m_form, this);

    createMenuRow();
    createFrameTimersAndThreads();

    // Handlers connect only now: the design values set above ran none of them.
    m_form.finish();
}

void WinMain::createMenuRow()
{
    using K = ControlKind;
    const FormFont sys{"System", 0};
    const QVariantMap opaque{{"opaque", true}};
    m_form.create({
        {.name = "Title_Label_Mervolin", .kind = K::Label, .in = "window", .box = {420, 0, 245, 61}, .text = "Mervolin",
         .font = {"Arial", 46, "bold italic underline"}, .textColor = "#006400", .align = Qt::AlignHCenter},
        {.name = "MenuButton_Canvas_MarketData", .kind = K::Canvas, .in = "window", .box = {421, 73, 140, 32}},
        {.name = "Label_MarketData", .kind = K::Label, .in = "MenuButton_Canvas_MarketData", .box = {429, 73, 133, 20},
         .state = "hidden", .text = "Market Data", .font = sys, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "MenuButton_Canvas_MyTrades", .kind = K::Canvas, .in = "window", .box = {305, 73, 102, 32}},
        {.name = "Label_MyTrades", .kind = K::Label, .in = "MenuButton_Canvas_MyTrades", .box = {313, 73, 58, 20},
         .state = "hidden", .text = "My Trades", .font = sys, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "MenuButton_Canvas_MyStats", .kind = K::Canvas, .in = "window", .box = {205, 73, 88, 32}},
        {.name = "Label_MyStats", .kind = K::Label, .in = "MenuButton_Canvas_MyStats", .box = {213, 73, 58, 20},
         .state = "hidden", .text = "My Stats", .font = sys, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "MenuButton_Canvas_Details", .kind = K::Canvas, .in = "window", .box = {121, 73, 72, 32}},
        {.name = "Label_details", .kind = K::Label, .in = "MenuButton_Canvas_Details", .box = {129, 73, 40, 20},
         .state = "hidden", .text = "details", .font = sys, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "MenuButton_Canvas_Stocks", .kind = K::Canvas, .in = "window", .box = {35, 73, 74, 32}},
        {.name = "Label_stocks", .kind = K::Label, .in = "MenuButton_Canvas_Stocks", .box = {43, 73, 40, 20},
         .state = "hidden", .text = "stocks", .font = sys, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "MenuComboBox_Clients", .kind = K::ComboBox, .in = "window", .box = {573, 73, 240, 24}, .selected = -1,
         .font = sys, .tab = 7},
        {.name = "MenuButton_Canvas_Admin", .kind = K::Canvas, .in = "window", .box = {825, 76, 84, 24}},
        {.name = "Label_Menu_Clients", .kind = K::Label, .in = "MenuButton_Canvas_Admin", .box = {825, 76, 61, 13},
         .state = "hidden", .text = "Admin", .font = {"System", 12}, .textColor = "#C0C0C0", .extra = opaque},
    });
    FORM_MEMBER(m_form, Title_Label_Mervolin);
    FORM_MEMBER(m_form, MenuButton_Canvas_MarketData);
    FORM_MEMBER(m_form, Label_MarketData);
    FORM_MEMBER(m_form, MenuButton_Canvas_MyTrades);
    FORM_MEMBER(m_form, Label_MyTrades);
    FORM_MEMBER(m_form, MenuButton_Canvas_MyStats);
    FORM_MEMBER(m_form, Label_MyStats);
    FORM_MEMBER(m_form, MenuButton_Canvas_Details);
    FORM_MEMBER(m_form, Label_details);
    FORM_MEMBER(m_form, MenuButton_Canvas_Stocks);
    FORM_MEMBER(m_form, Label_stocks);
    FORM_MEMBER(m_form, MenuComboBox_Clients);
    FORM_MEMBER(m_form, MenuButton_Canvas_Admin);
    FORM_MEMBER(m_form, Label_Menu_Clients);

    FORM_ON(m_form, WinMain, MenuButton_Canvas_MarketData, Paint);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_MarketData, MouseEnter);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_MarketData, MouseExit);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_MarketData, MouseDown);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_MyTrades, Paint);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_MyTrades, MouseEnter);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_MyTrades, MouseExit);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_MyTrades, MouseDown);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_MyStats, Paint);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_MyStats, MouseEnter);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_MyStats, MouseExit);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_MyStats, MouseDown);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_Details, Paint);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_Details, MouseEnter);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_Details, MouseExit);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_Details, MouseDown);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_Stocks, Paint);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_Stocks, MouseEnter);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_Stocks, MouseExit);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_Stocks, MouseDown);
    FORM_ON(m_form, WinMain, MenuComboBox_Clients, SelectionChanged);
    FORM_ON(m_form, WinMain, MenuComboBox_Clients, MouseDown);
    FORM_ON(m_form, WinMain, MenuComboBox_Clients, KeyDown);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_Admin, Paint);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_Admin, MouseEnter);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_Admin, MouseExit);
    FORM_ON(m_form, WinMain, MenuButton_Canvas_Admin, MouseDown);
}

void WinMain::createFrameTimersAndThreads()
{
    using K = ControlKind;
    m_form.create({
        {.name = "MenuButtons_Rectangle_Separator", .kind = K::Rectangle, .in = "window", .box = {20, 108, 1182, 1},
         .anchors = "LTR", .fillColor = "#808080", .borderColor = "#000000"},
    });
    FORM_MEMBER(m_form, MenuButtons_Rectangle_Separator);

    // Timers are created idle with their period; threads are created not running.
    auto timer = [this](ActionTimer *&member, const char *name, int periodMs) {
        member = new ActionTimer(periodMs, this);
        m_form.addObject(QString::fromLatin1(name), member);
    };
    auto thread = [this](WorkerThread *&member, const char *name) {
        member = new WorkerThread(QString::fromLatin1(name), this);
        m_form.addObject(QString::fromLatin1(name), member);
    };
    timer(TAB_Stocks_Timer_UpdateColumnWidths, "TAB_Stocks_Timer_UpdateColumnWidths", 1000);
    timer(TAB_Stocks_Timer_LoadStocks_Common, "TAB_Stocks_Timer_LoadStocks_Common", 10);
    timer(TAB_Stocks_Timer_UpdateFontSize, "TAB_Stocks_Timer_UpdateFontSize", 1000);
    timer(TAB_MarketData_Timer_UpdateFontSize, "TAB_MarketData_Timer_UpdateFontSize", 1000);
    timer(TAB_MarketData_Timer_LoadStocks, "TAB_MarketData_Timer_LoadStocks", 1000);
    timer(TAB_MarketData_Timer_UpdateColumnWidths, "TAB_MarketData_Timer_UpdateColumnWidths", 1000);
    thread(TAB_MarketeData_METASTOCK_Load7or8Column_Thread, "TAB_MarketeData_METASTOCK_Load7or8Column_Thread");
    thread(TAB_MarketData_MarketStack_DownloadPrices, "TAB_MarketData_MarketStack_DownloadPrices");
    thread(TAB_MarketData_Alphavantage_DownloadDividends, "TAB_MarketData_Alphavantage_DownloadDividends");
    thread(TAB_MarketData_MarketStack_v1_DownloadDividends, "TAB_MarketData_MarketStack_v1_DownloadDividends");
    timer(TAB_Details_Ledger_Timer_UpdateFontSize, "TAB_Details_Ledger_Timer_UpdateFontSize", 1000);
    timer(TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths, "TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths", 1000);
    timer(TAB_Details_Ledger_Timer_LoadStocks, "TAB_Details_Ledger_Timer_LoadStocks", 1000);
    timer(TAB_MyTrades_Timer_UpdateFontSize, "TAB_MyTrades_Timer_UpdateFontSize", 1000);
    timer(TAB_MyTrades_Timer_LoadMyTrades, "TAB_MyTrades_Timer_LoadMyTrades", 1000);
    timer(TAB_MyTrades_DataView_Timer_UpdateColumnWidths, "TAB_MyTrades_DataView_Timer_UpdateColumnWidths", 1000);
    timer(TAB_Stocks_DataView_Timer_HighliteARow, "TAB_Stocks_DataView_Timer_HighliteARow", 1000);
    thread(TAB_MarketData_Tiingo_DownloadPrices, "TAB_MarketData_Tiingo_DownloadPrices");
    thread(TAB_MarketData_Alphavantage_DownloadPrices, "TAB_MarketData_Alphavantage_DownloadPrices");

    m_form.create({
        {.name = "Banner_Canvas", .kind = K::Canvas, .in = "window", .box = {102, 435, 1010, 100}, .anchors = "LTR",
         .extra = {{"plain", true}, {"transparent", true}}},
    });
    FORM_MEMBER(m_form, Banner_Canvas);
    timer(TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths,
          "TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths", 1000);
    m_form.create({
        {.name = "LabelVersion", .kind = K::Label, .in = "window", .box = {1090, 777, 100, 20}, .text = "5.0",
         .font = {"System", 9}, .textColor = "#C0C0C0", .align = Qt::AlignRight, .extra = {{"opaque", true}}},
    });
    FORM_MEMBER(m_form, LabelVersion);

    FORM_ON(m_form, WinMain, TAB_Stocks_Timer_UpdateColumnWidths, Action);
    FORM_ON(m_form, WinMain, TAB_Stocks_Timer_LoadStocks_Common, Action);
    FORM_ON(m_form, WinMain, TAB_Stocks_Timer_UpdateFontSize, Action);
    FORM_ON(m_form, WinMain, TAB_MarketData_Timer_UpdateFontSize, Action);
    FORM_ON(m_form, WinMain, TAB_MarketData_Timer_LoadStocks, Action);
    FORM_ON(m_form, WinMain, TAB_MarketData_Timer_UpdateColumnWidths, Action);
    FORM_ON(m_form, WinMain, TAB_MarketeData_METASTOCK_Load7or8Column_Thread, Run);
    FORM_ON(m_form, WinMain, TAB_MarketeData_METASTOCK_Load7or8Column_Thread, UserInterfaceUpdate);
    FORM_ON(m_form, WinMain, TAB_MarketData_MarketStack_DownloadPrices, Run);
    FORM_ON(m_form, WinMain, TAB_MarketData_MarketStack_DownloadPrices, UserInterfaceUpdate);
    FORM_ON(m_form, WinMain, TAB_MarketData_Alphavantage_DownloadDividends, Run);
    FORM_ON(m_form, WinMain, TAB_MarketData_Alphavantage_DownloadDividends, UserInterfaceUpdate);
    FORM_ON(m_form, WinMain, TAB_MarketData_MarketStack_v1_DownloadDividends, Run);
    FORM_ON(m_form, WinMain, TAB_MarketData_MarketStack_v1_DownloadDividends, UserInterfaceUpdate);
    FORM_ON(m_form, WinMain, TAB_Details_Ledger_Timer_UpdateFontSize, Action);
    FORM_ON(m_form, WinMain, TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths, Action);
    FORM_ON(m_form, WinMain, TAB_Details_Ledger_Timer_LoadStocks, Action);
    FORM_ON(m_form, WinMain, TAB_MyTrades_Timer_UpdateFontSize, Action);
    FORM_ON(m_form, WinMain, TAB_MyTrades_Timer_LoadMyTrades, Action);
    FORM_ON(m_form, WinMain, TAB_MyTrades_DataView_Timer_UpdateColumnWidths, Action);
    FORM_ON(m_form, WinMain, TAB_Stocks_DataView_Timer_HighliteARow, Action);
    FORM_ON(m_form, WinMain, TAB_MarketData_Tiingo_DownloadPrices, Run);
    FORM_ON(m_form, WinMain, TAB_MarketData_Tiingo_DownloadPrices, UserInterfaceUpdate);
    FORM_ON(m_form, WinMain, TAB_MarketData_Alphavantage_DownloadPrices, Run);
    FORM_ON(m_form, WinMain, TAB_MarketData_Alphavantage_DownloadPrices, UserInterfaceUpdate);
    FORM_ON(m_form, WinMain, Banner_Canvas, Paint);
    FORM_ON(m_form, WinMain, Banner_Canvas, MouseDown);
    FORM_ON(m_form, WinMain, TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths, Action);
}

void WinMain::Event_Opening()
{
    // The controls open first (each grid takes the application's grid look), then the window.
    m_form.open();
}

QPixmap WinMain::background6()
{
    if (m_background6.isNull())
        m_background6.load(QStringLiteral(":/background6"));
    return m_background6;
}

void WinMain::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const QPixmap bg = background6();
    if (!bg.isNull())
        p.drawPixmap(rect(), bg);
}

// The handlers' behaviour comes with the window shell and the pages' own logic. Those whose whole
// behaviour is a fixed result have it already.

void WinMain::winMain_PagePanel_PanelChanged(int) {}

void WinMain::MenuButton_Canvas_MarketData_Paint(QPainter &) {}
void WinMain::MenuButton_Canvas_MarketData_MouseEnter() {}
void WinMain::MenuButton_Canvas_MarketData_MouseExit() {}
bool WinMain::MenuButton_Canvas_MarketData_MouseDown(int, int) { return false; }
void WinMain::MenuButton_Canvas_MyTrades_Paint(QPainter &) {}
void WinMain::MenuButton_Canvas_MyTrades_MouseEnter() {}
void WinMain::MenuButton_Canvas_MyTrades_MouseExit() {}
bool WinMain::MenuButton_Canvas_MyTrades_MouseDown(int, int) { return false; }
void WinMain::MenuButton_Canvas_MyStats_Paint(QPainter &) {}
void WinMain::MenuButton_Canvas_MyStats_MouseEnter() {}
void WinMain::MenuButton_Canvas_MyStats_MouseExit() {}
bool WinMain::MenuButton_Canvas_MyStats_MouseDown(int, int) { return false; }
void WinMain::MenuButton_Canvas_Details_Paint(QPainter &) {}
void WinMain::MenuButton_Canvas_Details_MouseEnter() {}
void WinMain::MenuButton_Canvas_Details_MouseExit() {}
bool WinMain::MenuButton_Canvas_Details_MouseDown(int, int) { return false; }
void WinMain::MenuButton_Canvas_Stocks_Paint(QPainter &) {}
void WinMain::MenuButton_Canvas_Stocks_MouseEnter() {}
void WinMain::MenuButton_Canvas_Stocks_MouseExit() {}
bool WinMain::MenuButton_Canvas_Stocks_MouseDown(int, int) { return false; }
void WinMain::MenuComboBox_Clients_SelectionChanged(int, const QString &) {}
bool WinMain::MenuComboBox_Clients_MouseDown(int, int) { return false; }
// A client is chosen only from the list: every typed key stops here.
bool WinMain::MenuComboBox_Clients_KeyDown(int, const QString &) { return true; }
void WinMain::MenuButton_Canvas_Admin_Paint(QPainter &) {}
void WinMain::MenuButton_Canvas_Admin_MouseEnter() {}
void WinMain::MenuButton_Canvas_Admin_MouseExit() {}
bool WinMain::MenuButton_Canvas_Admin_MouseDown(int, int) { return false; }

void WinMain::Banner_Canvas_Paint(QPainter &) {}
bool WinMain::Banner_Canvas_MouseDown(int, int) { return false; }

void WinMain::TAB_Stocks_Timer_UpdateColumnWidths_Action() {}
void WinMain::TAB_Stocks_Timer_LoadStocks_Common_Action() {}
void WinMain::TAB_Stocks_Timer_UpdateFontSize_Action() {}
void WinMain::TAB_MarketData_Timer_UpdateFontSize_Action() {}
void WinMain::TAB_MarketData_Timer_LoadStocks_Action() {}
void WinMain::TAB_MarketData_Timer_UpdateColumnWidths_Action() {}
void WinMain::TAB_Details_Ledger_Timer_UpdateFontSize_Action() {}
void WinMain::TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths_Action() {}
void WinMain::TAB_Details_Ledger_Timer_LoadStocks_Action() {}
void WinMain::TAB_MyTrades_Timer_UpdateFontSize_Action() {}
void WinMain::TAB_MyTrades_Timer_LoadMyTrades_Action() {}
void WinMain::TAB_MyTrades_DataView_Timer_UpdateColumnWidths_Action() {}
void WinMain::TAB_Stocks_DataView_Timer_HighliteARow_Action() {}
void WinMain::TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths_Action() {}

void WinMain::TAB_MarketeData_METASTOCK_Load7or8Column_Thread_Run() {}
void WinMain::TAB_MarketeData_METASTOCK_Load7or8Column_Thread_UserInterfaceUpdate(const QVariantMap &) {}
void WinMain::TAB_MarketData_MarketStack_DownloadPrices_Run() {}
void WinMain::TAB_MarketData_MarketStack_DownloadPrices_UserInterfaceUpdate(const QVariantMap &) {}
void WinMain::TAB_MarketData_Alphavantage_DownloadDividends_Run() {}
void WinMain::TAB_MarketData_Alphavantage_DownloadDividends_UserInterfaceUpdate(const QVariantMap &) {}
void WinMain::TAB_MarketData_MarketStack_v1_DownloadDividends_Run() {}
void WinMain::TAB_MarketData_MarketStack_v1_DownloadDividends_UserInterfaceUpdate(const QVariantMap &) {}
void WinMain::TAB_MarketData_Tiingo_DownloadPrices_Run() {}
void WinMain::TAB_MarketData_Tiingo_DownloadPrices_UserInterfaceUpdate(const QVariantMap &) {}
void WinMain::TAB_MarketData_Alphavantage_DownloadPrices_Run() {}
void WinMain::TAB_MarketData_Alphavantage_DownloadPrices_UserInterfaceUpdate(const QVariantMap &) {}
