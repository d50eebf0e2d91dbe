#include "mainwindow/WinMain.h"

#include "app/App.h"
#include "app/GridColumnDefaults.h"
#include "app/UserParameters.h"
#include "app/WinMessage.h"
#include "calc/Calc.h"
#include "pages/ClientSwitch.h"
#include "pages/DetailsPage.h"
#include "pages/MarketDataPage.h"
#include "pages/MyStatsPage.h"
#include "pages/MyTradesPage.h"
#include "pages/StocksPage.h"
#include "platform/ActionTimer.h"
#include "platform/CanvasButton.h"
#include "platform/ColumnMemory.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"
#include "platform/FontMap.h"
#include "platform/GridZoom.h"
#include "platform/Pictures.h"
#include "platform/RadioGroup.h"
#include "platform/TextConv.h"
#include "platform/WorkerThread.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>

#include <cmath>
#include <optional>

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
    setMenuFaces();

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
    // The "?" of the Details page explains the report card in the window's message window; this binding is
    // made after the page's own, so it is the one the label's press reaches.
    FORM_ON(m_form, WinMain, LabelInfo, MouseDown);
}

// ---------------------------------------------------------------- opening

namespace
{

void restoreFlag(const UserParameters &parameters, const QString &name, QCheckBox *box)
{
    if (const std::optional<bool> v = parameters.flag(name))
        box->setChecked(*v);
}

// Sets the slider (its own handling zooms the grid when the value changes) and gives the grid the zoom
// of the value also when the slider already held it.
void restoreSlider(const UserParameters &parameters, const QString &name, QSlider *slider, DataGrid *grid)
{
    if (const std::optional<int> v = parameters.sliderValue(name, slider->minimum(), slider->maximum()))
        slider->setValue(*v);
    grid->setZoom(GridZoom::forSlider(slider->value()));
}

// The stored word or digit of the My Trades radio group: "Open", "Closed", "All" (older settings) or 0, 1, 2.
int openClosedAllIndex(const QString &setting, bool words)
{
    static const QStringList names = {QStringLiteral("Open"), QStringLiteral("Closed"), QStringLiteral("All")};
    if (words) {
        for (int i = 0; i < names.size(); ++i)
            if (setting.compare(names.at(i), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    if (!TextConv::isNumber(setting))
        return -1;
    return int(TextConv::toDouble(setting));
}

} // namespace

void WinMain::Event_Opening()
{
    // From here on the handlers act: the database is open and the controls are the user's.
    m_opened = true;
    // The controls open first (each grid takes the application's grid look), then the window.
    m_form.open();

    App &a = app();
    const Db &db = a.p_db;
    stocksColumns = new ColumnMemory(stocksPage->TAB_Stocks_DataView, db, GridColumnDefaults::StocksTable, this);
    stocksColumns->setOffersResetWidths(true);
    marketDataColumns =
        new ColumnMemory(marketDataPage->TAB_MarketData_DataView_Market, db, GridColumnDefaults::MarketDataTable, this);
    myTradesColumns =
        new ColumnMemory(myTradesPage->TAB_MyTrades_DataView, db, GridColumnDefaults::MyTradesTable, this);
    dividendHistoryColumns = new ColumnMemory(detailsPage->TAB_Details_Dividend_History_DataView, db,
                                              GridColumnDefaults::DetailsDividendsTable, this);

    const QString gridFont = QStringLiteral("Lucida Console");
    for (DataGrid *g : {stocksPage->TAB_Stocks_DataView, detailsPage->TAB_Details_Ledger_DataView,
                        detailsPage->TAB_Details_Dividend_History_DataView, myTradesPage->TAB_MyTrades_DataView,
                        marketDataPage->TAB_MarketData_DataView_Market})
        g->setFontName(gridFont);

    // The selected client becomes current; its switch arms the Stocks loader, which runs after the opening.
    m_ComboBox_Clients_Refresh();
    m_MenuButtons_Center();
    m_TAB_MarketData_ServiceButtons_ReCenter();
    restoreOtherPages();

    StocksPage &s = *stocksPage;
    const UserParameters parameters(db);
    restoreFlag(parameters, Param::TAB_Stocks_CheckBox_SymbolsOnly, s.TAB_Stocks_CheckBox_SymbolsOnly);
    restoreFlag(parameters, Param::TAB_Stocks_CheckBox_ShowAllStocks, s.TAB_Stocks_CheckBox_ShowAllStocks);
    restoreFlag(parameters, Param::TAB_Stocks_CheckBox_SortByProfitPotential,
                s.TAB_Stocks_CheckBox_SortByProfitPotential);
    restoreSlider(parameters, Param::TAB_Stocks_DataView_FontSize, s.TAB_Stocks_FontSize_Slider, s.TAB_Stocks_DataView);
    s.m_TAB_Stocks_DataView_SetupColumns();
    detailsPage->m_TAB_Details_Ledger_RestoreFontSize();
    s.TAB_Stocks_DataView->setSortable(true);
    applyListColours(s.TAB_Stocks_DataView);

    m_TAB_Details_Dividend_History_DataView_SetupColumns();
    detailsPage->TAB_Details_Ledger_BuyDate_TextField->setText(TextConv::todaySql());
    m_TAB_Details_Ledger_DataView_SetupColumns();

    // An empty banner stays out of the way until a job has something to say.
    m_Banner_Canvas_Refresh();
}

void WinMain::restoreOtherPages()
{
    const UserParameters parameters(app().p_db);
    MarketDataPage &m = *marketDataPage;
    m_TAB_MarketData_Combobox_SymbolSetGet();
    m_TAB_MarketData_ComboBox_DataServiceGet();
    restoreFlag(parameters, Param::TAB_MarketData_CheckBox_SymbolsOnly, m.TAB_MarketData_CheckBox_SymbolsOnly);
    applyListColours(m.TAB_MarketData_DataView_Market);
    m_TAB_MarketData_DataView_SetupColumns();
    restoreSlider(parameters, Param::TAB_MarketData_DataView_FontSize, m.TAB_MarketData_FontSize_Slider,
                  m.TAB_MarketData_DataView_Market);
    if (const std::optional<QString> pause =
            parameters.text(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds))
        p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds = TextConv::toDouble(*pause);
    TAB_MarketData_Timer_LoadStocks->restart();

    MyTradesPage &t = *myTradesPage;
    const QString &openClosedAll = Param::TAB_MyTrades_RadioGroupOpenClosedAll;
    // The older settings name the button; the group's own handling stores its digit.
    if (const std::optional<QString> v = parameters.text(openClosedAll)) {
        const int i = openClosedAllIndex(*v, true);
        if (i >= 0)
            t.TAB_MyTrades_RadioGroupOpenClosedAll->setSelectedIndex(i);
    }
    m_TAB_MyTrades_DataView_SetupColumns();
    restoreSlider(parameters, Param::TAB_MyTrades_DataView_FontSize, t.TAB_MyTrades_FontSize_Slider,
                  t.TAB_MyTrades_DataView);
    restoreFlag(parameters, Param::TAB_MyTrades_CheckBox_SymbolsOnly, t.TAB_MyTrades_CheckBox_SymbolsOnly);
    if (const std::optional<QString> v = parameters.text(openClosedAll)) {
        const int i = openClosedAllIndex(*v, false);
        if (i >= 0 && i <= 2)
            t.TAB_MyTrades_RadioGroupOpenClosedAll->setSelectedIndex(i);
    }
    TAB_MyTrades_Timer_LoadMyTrades->restart();
}

void WinMain::applyListColours(DataGrid *grid)
{
    const App &a = app();
    DataGrid::Look look = grid->look();
    look.highlightColor = a.p_piDogData_List_Highlight_Color_LightBlue;
    look.highlightedTextColor = a.p_piDogData_List_Highlighted_Text_Color;
    look.disabledHighlightColor = a.p_piDogData_List_Disabled_Highlight_Color_LightBlue;
    look.backgroundB = a.p_piDogData_List_Background_ColorB;
    grid->setLook(look);
}

void WinMain::m_TAB_MarketData_DataView_SetupColumns()
{
    if (marketDataColumns)
        marketDataColumns->setUp();
}

void WinMain::m_TAB_MyTrades_DataView_SetupColumns()
{
    if (myTradesColumns)
        myTradesColumns->setUp();
}

void WinMain::m_TAB_Details_Dividend_History_DataView_SetupColumns()
{
    if (dividendHistoryColumns)
        dividendHistoryColumns->setUp();
}

void WinMain::m_TAB_Details_Ledger_DataView_SetupColumns()
{
    // The trades grid's columns, kinds and final font are the Details page's.
    detailsPage->m_TAB_Details_Ledger_DataView_SetupColumns();
}

// A setting that is missing gets the box's selection; then the box shows the stored one.
static void restoreComboBox(const Db &db, const QString &name, QComboBox *box)
{
    const UserParameters parameters(db);
    std::optional<QString> v = parameters.text(name);
    if (!v) {
        parameters.insertIfMissing(name, box->currentText());
        v = box->currentText();
    }
    const int i = box->findText(*v, Qt::MatchFixedString);
    if (i >= 0)
        box->setCurrentIndex(i);
}

void WinMain::m_TAB_MarketData_Combobox_SymbolSetGet()
{
    restoreComboBox(app().p_db, Param::TAB_MarketData_ComboBox_SymbolSet,
                    marketDataPage->TAB_MarketData_ComboBox_SymbolSet);
}

void WinMain::m_TAB_MarketData_ComboBox_DataServiceGet()
{
    restoreComboBox(app().p_db, Param::selectedDataService,
                    marketDataPage->TAB_MarketData_ServiceFormat_ComboBox_DataFormat);
}

// The service buttons' states follow the chosen service and symbol set; they come with the Market Data page.
void WinMain::m_TAB_MarketData_setControlsOnOff() {}

// ---------------------------------------------------------------- frame

QPixmap WinMain::background6()
{
    return Pictures::background6();
}

void WinMain::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (!m_backdrop.isNull() && m_backdrop.size() == size()) {
        p.drawPixmap(0, 0, m_backdrop);
        return;
    }
    const QPixmap bg = background6();
    if (!bg.isNull())
        p.drawPixmap(rect(), bg);
}

void WinMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_MenuButtons_Center();
    m_TAB_MarketData_ServiceButtons_ReCenter();
    // Always from the kept picture: scaling the previous copy again would blur it step by step.
    const QPixmap bg = background6();
    m_backdrop = bg.isNull() ? QPixmap() : bg.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    update();
}

QList<WorkerThread *> WinMain::threads() const
{
    return {TAB_MarketeData_METASTOCK_Load7or8Column_Thread,
            TAB_MarketData_MarketStack_DownloadPrices,
            TAB_MarketData_Alphavantage_DownloadDividends,
            TAB_MarketData_MarketStack_v1_DownloadDividends,
            TAB_MarketData_Tiingo_DownloadPrices,
            TAB_MarketData_Alphavantage_DownloadPrices};
}

void WinMain::stopJobs()
{
    for (WorkerThread *t : threads())
        if (t->isRunning())
            t->requestInterruption();
    for (WorkerThread *t : threads())
        t->wait();
}

void WinMain::flushPendingSaves()
{
    if (!m_opened)
        return;
    // Saves still counting down happen now rather than never.
    using Action = void (WinMain::*)();
    const QList<QPair<ActionTimer *, Action>> saves = {
        {TAB_Stocks_Timer_UpdateColumnWidths, &WinMain::TAB_Stocks_Timer_UpdateColumnWidths_Action},
        {TAB_Stocks_Timer_UpdateFontSize, &WinMain::TAB_Stocks_Timer_UpdateFontSize_Action},
        {TAB_MarketData_Timer_UpdateFontSize, &WinMain::TAB_MarketData_Timer_UpdateFontSize_Action},
        {TAB_MarketData_Timer_UpdateColumnWidths, &WinMain::TAB_MarketData_Timer_UpdateColumnWidths_Action},
        {TAB_Details_Ledger_Timer_UpdateFontSize, &WinMain::TAB_Details_Ledger_Timer_UpdateFontSize_Action},
        {TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths,
         &WinMain::TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths_Action},
        {TAB_MyTrades_Timer_UpdateFontSize, &WinMain::TAB_MyTrades_Timer_UpdateFontSize_Action},
        {TAB_MyTrades_DataView_Timer_UpdateColumnWidths,
         &WinMain::TAB_MyTrades_DataView_Timer_UpdateColumnWidths_Action},
        {TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths,
         &WinMain::TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths_Action},
    };
    for (const auto &[timer, action] : saves) {
        if (!timer->isRunning())
            continue;
        timer->stop();
        (this->*action)();
    }
    for (ColumnMemory *memory : {stocksColumns, marketDataColumns, myTradesColumns,
                                 detailsPage->ledgerColumnMemory(), dividendHistoryColumns}) {
        if (!memory)
            continue;
        try {
            memory->savePendingWidths();
        } catch (const DbError &e) {
            qWarning("Column widths not saved: %s", e.what());
        }
    }
}

void WinMain::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program: running jobs are asked to stop and waited for, and
    // the settings still waiting for their one-second save are written first.
    stopJobs();
    flushPendingSaves();
    event->accept();
    QCoreApplication::exit(0);
}

// ---------------------------------------------------------------- notices and calculations

void WinMain::m_showMessageBox(const QString &text)
{
    if (messageBoxHook) {
        messageBoxHook(text);
        return;
    }
    QMessageBox box(this);
    box.setTextFormat(Qt::PlainText); // symbols and names are data, never markup
    box.setText(text);
    box.exec();
}

void WinMain::m_showMessageWindow(const QString &title, const QString &text, const QString &iconType)
{
    if (messageWindowHook) {
        messageWindowHook(title, text, iconType);
        return;
    }
    WinMessage::showModal(this, title, text, iconType);
}

bool WinMain::guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const DbError &e) {
        m_showMessageWindow(QStringLiteral("Major Error"), e.message(), QStringLiteral("Stop"));
    } catch (const std::exception &e) {
        m_showMessageWindow(QStringLiteral("Major Error"), QString::fromLocal8Bit(e.what()), QStringLiteral("Stop"));
    }
    return false;
}

bool WinMain::m_runCalculations(bool clientDrivers, bool stockLevel)
{
    if (!m_opened)
        return false;
    return guarded([this, clientDrivers, stockLevel] {
        App &a = app();
        Calc calc(a.p_db, a.p_clientKey);
        // Each symbol's copied totals ask for a reload; the restarts merge into one run.
        connect(&calc, &Calc::stocksLoaderRestart, TAB_Stocks_Timer_LoadStocks_Common, &ActionTimer::restart);
        if (clientDrivers) {
            calc.m_client_calc_referenceNumber_00_AllReferenceNumbers();
            calc.m_client_calc_symbol_00_allSymbols();
        }
        if (stockLevel)
            calc.m_TAB_Stocks_Calculate_00_Main();
    });
}

// ---------------------------------------------------------------- pages

void WinMain::setPage(int index)
{
    // The panel reports a change of page only; the page showing is loaded here.
    if (winMain_PagePanel->currentIndex() != index)
        winMain_PagePanel->setCurrentIndex(index);
    else
        loadPage(index);
}

void WinMain::winMain_PagePanel_PanelChanged(int index)
{
    loadPage(index);
}

void WinMain::loadPage(int index)
{
    if (!m_opened)
        return;
    guarded([this, index] {
        switch (index) {
        case DetailsPage::PageIndex:
            detailsPage->loadPage();
            TAB_Details_Ledger_Timer_LoadStocks->setPeriod(10);
            TAB_Details_Ledger_Timer_LoadStocks->restart();
            break;
        case MyStatsPage::PageIndex:
            loadMyStatsPage();
            break;
        case MyTradesPage::PageIndex:
            TAB_MyTrades_Timer_LoadMyTrades->setPeriod(10);
            TAB_MyTrades_Timer_LoadMyTrades->restart();
            break;
        case MarketDataPage::PageIndex:
            m_TAB_MarketData_setControlsOnOff();
            break;
        default: // the Stocks grid is filled by its loader
            break;
        }
    });
    emit pageLoaded(index);
}

void WinMain::loadMyStatsPage()
{
    MyStatsPage &s = *myStatsPage;
    const QString money = QStringLiteral("0.00");
    const QString percent = QStringLiteral("0.00 %");
    struct Pair {
        QLabel *caption;
        QLabel *value;
        const QString &reset;
    };
    const QList<Pair> pairs = {
        {s.TAB_MyStats_Label_CostOfMyPortfolio, s.TAB_MyStats_Label_CostOfMyPortfolioData, money},
        {s.TAB_MyStats_Label_TotalSharesOwned, s.TAB_MyStats_Label_TotalSharesOwnedData, money},
        {s.TAB_MyStats_Label_AveragePricePerShare, s.TAB_MyStats_Label_AveragePricePerShareData, money},
        {s.TAB_MyStats_Label_CurrentMarketValue, s.TAB_MyStats_Label_CurrentMarketValueData, money},
        {s.TAB_MyStats_Label_uROIDollarsExcludingDividends, s.TAB_MyStats_Label_uROIDollarsExcludingDividendsData,
         money},
        {s.TAB_MyStats_Label_uROIPercentExcludingDividends, s.TAB_MyStats_Label_uROIPercentExcludingDividendsData,
         percent},
        {s.TAB_MyStats_Label_DividendsReceived, s.TAB_MyStats_Label_DividendsReceivedData, money},
        {s.TAB_MyStats_Label_uROIDollarsIncludingDividends, s.TAB_MyStats_Label_uROIDollarsIncludingDividendsData,
         money},
        {s.TAB_MyStats_Label_uROIPercentIncludingDividends, s.TAB_MyStats_Label_uROIPercentIncludingDividendsData,
         percent},
        {s.TAB_MyStats_Label_EstimatedAnnualRevenue, s.TAB_MyStats_Label_EstimatedAnnualRevenueData, money},
        {s.TAB_MyStats_Label_EstimatedMonthlyRevenue, s.TAB_MyStats_Label_EstimatedMonthlyRevenueData, money},
        {s.TAB_MyStats_Label_EstimatedAnnualRevenueTTM, s.TAB_MyStats_Label_EstimatedAnnualRevenueDataTTM, money},
        {s.TAB_MyStats_Label_EstimatedMonthlyRevenueTTM, s.TAB_MyStats_Label_EstimatedMonthlyRevenueDataTTM, money},
        {s.TAB_MyStats_Label_ClosedTrades12MROIDollars, s.TAB_MyStats_Label_ClosedTrades12MROIDollarsData, money},
        {s.TAB_MyStats_Label_ClosedTrades12MAvgROIPercent, s.TAB_MyStats_Label_ClosedTrades12MAvgROIPercentData,
         percent},
        {s.TAB_MyStats_Label_ClosedTradesROIDollarsAll, s.TAB_MyStats_Label_ClosedTradesROIDollarsAllData, money},
        {s.TAB_MyStats_Label_ClosedTradesAvgROIPercentAll, s.TAB_MyStats_Label_ClosedTradesAvgROIPercentAllData,
         percent},
    };
    const QColor plain = app().p_colorWhiteOnBrown;
    auto reset = [&plain](QLabel *label) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, plain);
        label->setPalette(pal);
        QFont f = label->font();
        f.setBold(false);
        label->setFont(f);
    };
    for (const Pair &p : pairs) {
        reset(p.caption);
        p.value->setText(p.reset);
        reset(p.value);
    }
    // The five sections fill in what they compute; they come with the statistics themselves.
}

// ---------------------------------------------------------------- menu row

void WinMain::setMenuFaces()
{
    const QColor white(0xFF, 0xFF, 0xFF);
    const int normal = p_MenuButton_Caption_FontSize_Normal_NoHover;
    const int hover = p_MenuButton_Caption_FontSize_Normal_Hover;
    struct Page {
        CanvasButton *button;
        const char *caption;
        bool marked;
        int shift; // Market Data's longer caption starts further right
    };
    const QList<Page> pages = {
        {MenuButton_Canvas_Stocks, "Stocks", p_MenuButton_Stocks_UnderlineTF, 0},
        {MenuButton_Canvas_Details, "Details", p_MenuButton_Details_UnderlineTF, 0},
        {MenuButton_Canvas_MyStats, "My Stats", p_MenuButton_MyStats_UnderlineTF, 0},
        {MenuButton_Canvas_MyTrades, "My Trades", p_MenuButton_MyTrades_UnderlineTF, 0},
        {MenuButton_Canvas_MarketData, "Market Data", p_MenuButton_MarketData_UnderlineTF, 8},
    };
    for (const Page &p : pages) {
        CanvasButton *b = p.button;
        const bool wide = p.shift != 0;
        const QPoint idle(p_MenuButton_Caption_X_Offset_NoBold + p.shift, p_MenuButton_Caption_Y_NoBold_Offset);
        const QPoint hovered(p_MenuButton_Caption_X_Offset_Bold + p.shift, p_MenuButton_Caption_Y_Bold_Offset);
        const int markedX = wide ? p_MenuButton_Caption_X_Offset_Bold + 8 : idle.x();
        const int markedHoverX = wide ? p_MenuButton_Caption_X_Offset_Bold + 8 : hovered.x();
        b->setCaption(QString::fromLatin1(p.caption));
        b->setFontName(p_CanBtn_FontName);
        b->setCornerArc(p_MenuButton_arcSize);
        b->setFollowsFocus(false);
        b->setFace(CanvasButton::State::Normal,
                   {p_MenuButton_Background_Color_NoHover, white, normal, false, false, idle});
        b->setFace(CanvasButton::State::Hover,
                   {p_MenuButton_Background_Color_Hover, white, hover, true, false, hovered});
        b->setFace(CanvasButton::State::Marked,
                   {p_MenuButton_Background_Color_NoHover, white, hover, false, true, QPoint(markedX, idle.y())});
        b->setFace(CanvasButton::State::MarkedHover,
                   {p_MenuButton_Background_Color_Hover, white, hover, true, true, QPoint(markedHoverX, hovered.y())});
        b->setMarked(p.marked);
    }
    CanvasButton *admin = MenuButton_Canvas_Admin;
    const int w = admin->width();
    const int h = admin->height();
    const CanvasButton::Face idle{p_MenuButton_Background_Color_NoHover, white, normal, false, false,
                                  QPoint(int(w / 7.0), int(h * 0.8))};
    const CanvasButton::Face hovered{
        p_MenuButton_Background_Color_Hover, white, hover, true, false, QPoint(7, int(h * 0.8))};
    admin->setCaption(QStringLiteral("Admin"));
    admin->setFontName(p_CanBtn_FontName);
    admin->setCornerArc(p_MenuButton_arcSize);
    admin->setFollowsFocus(false);
    // The Admin button never carries a page mark.
    admin->setFace(CanvasButton::State::Normal, idle);
    admin->setFace(CanvasButton::State::Marked, idle);
    admin->setFace(CanvasButton::State::Hover, hovered);
    admin->setFace(CanvasButton::State::MarkedHover, hovered);
}

void WinMain::m_MenuButtons_ResetHighlights()
{
    p_MenuButton_Stocks_UnderlineTF = false;
    p_MenuButton_Details_UnderlineTF = false;
    p_MenuButton_MyStats_UnderlineTF = false;
    p_MenuButton_MyTrades_UnderlineTF = false;
    p_MenuButton_MarketData_UnderlineTF = false;
    for (CanvasButton *b : {MenuButton_Canvas_Stocks, MenuButton_Canvas_Details, MenuButton_Canvas_MyStats,
                            MenuButton_Canvas_MyTrades, MenuButton_Canvas_MarketData}) {
        b->setMarked(false);
        b->update();
    }
}

void WinMain::m_MenuButtons_Center()
{
    constexpr int gap = 12;
    const QList<QWidget *> row = {MenuButton_Canvas_Stocks,   MenuButton_Canvas_Details,    MenuButton_Canvas_MyStats,
                                  MenuButton_Canvas_MyTrades, MenuButton_Canvas_MarketData, MenuComboBox_Clients,
                                  MenuButton_Canvas_Admin};
    int total = gap * int(row.size() - 1);
    for (QWidget *w : row)
        total += w->width();
    const int width = this->width();
    int left = int((width - total) / 2.0);
    for (int i = 0; i < row.size(); ++i) {
        if (i > 0)
            left = row[i - 1]->x() + row[i - 1]->width() + gap;
        row[i]->move(left, row[i]->y());
    }
    Title_Label_Mervolin->move(int((width - Title_Label_Mervolin->width()) / 2.0), Title_Label_Mervolin->y());
    const QWidget *stocks = MenuButton_Canvas_Stocks;
    MenuButtons_Rectangle_Separator->setGeometry(int(stocks->x() - 0.75 * stocks->width()),
                                                 MenuButtons_Rectangle_Separator->y(),
                                                 int(stocks->width() + total + 0.3 * MenuButton_Canvas_Admin->width()),
                                                 MenuButtons_Rectangle_Separator->height());
}

void WinMain::m_TAB_MarketData_ServiceButtons_ReCenter()
{
    constexpr int gap = 12;
    MarketDataPage &m = *marketDataPage;
    const QList<QWidget *> panel = {
        m.TAB_MarektData_ServiceFormat_Label_DataService, m.TAB_MarketData_ServiceFormat_ComboBox_DataFormat,
        m.TAB_MarketData_ServiceFormat_TextField_Key, m.TAB_MarketData_CanBtn_ServiceFormatEditKey,
        m.TAB_MarketData_CanBtn_ServiceFormatCancel};
    int widths = 0;
    for (QWidget *w : panel)
        widths += w->width();
    const int width = this->width();
    int left = int((width - widths - 60) / 2.0);
    for (int i = 0; i < panel.size(); ++i) {
        if (i > 0)
            left = panel[i - 1]->x() + panel[i - 1]->width() + gap;
        panel[i]->move(left, panel[i]->y());
    }
    QWidget *separator = m.TAB_MarketData_ServiceSeparator_Rectangle;
    separator->move(int((width - separator->width() - gap) / 2.0), separator->y());
    m.TAB_MarketData_ServiceFormat_CanBtn_Throttle->move(m.TAB_MarketData_CanBtn_LoadDownloadPrice->x() + 138,
                                                         m.TAB_MarketData_ServiceFormat_CanBtn_Throttle->y());
}

void WinMain::markPage(CanvasButton *button, bool &mark, int page)
{
    m_MenuButtons_ResetHighlights();
    mark = true;
    button->setMarked(true);
    setPage(page);
}

// The buttons draw their faces themselves (setMenuFaces): state lives in the hover and mark flags.
void WinMain::MenuButton_Canvas_MarketData_Paint(QPainter &) {}
void WinMain::MenuButton_Canvas_MyTrades_Paint(QPainter &) {}
void WinMain::MenuButton_Canvas_MyStats_Paint(QPainter &) {}
void WinMain::MenuButton_Canvas_Details_Paint(QPainter &) {}
void WinMain::MenuButton_Canvas_Stocks_Paint(QPainter &) {}
void WinMain::MenuButton_Canvas_Admin_Paint(QPainter &) {}

void WinMain::MenuButton_Canvas_MarketData_MouseEnter()
{
    p_MenuButton_MarketData_HoverTF = true;
    MenuButton_Canvas_MarketData->setHover(true);
}
void WinMain::MenuButton_Canvas_MarketData_MouseExit()
{
    p_MenuButton_MarketData_HoverTF = false;
    MenuButton_Canvas_MarketData->setHover(false);
}
void WinMain::MenuButton_Canvas_MyTrades_MouseEnter()
{
    p_MenuButton_MyTrades_HoverTF = true;
    MenuButton_Canvas_MyTrades->setHover(true);
}
void WinMain::MenuButton_Canvas_MyTrades_MouseExit()
{
    p_MenuButton_MyTrades_HoverTF = false;
    MenuButton_Canvas_MyTrades->setHover(false);
}
void WinMain::MenuButton_Canvas_MyStats_MouseEnter()
{
    p_MenuButton_MyStats_HoverTF = true;
    MenuButton_Canvas_MyStats->setHover(true);
}
void WinMain::MenuButton_Canvas_MyStats_MouseExit()
{
    p_MenuButton_MyStats_HoverTF = false;
    MenuButton_Canvas_MyStats->setHover(false);
}
void WinMain::MenuButton_Canvas_Details_MouseEnter()
{
    p_MenuButton_Details_HoverTF = true;
    MenuButton_Canvas_Details->setHover(true);
}
void WinMain::MenuButton_Canvas_Details_MouseExit()
{
    p_MenuButton_Details_HoverTF = false;
    MenuButton_Canvas_Details->setHover(false);
}
void WinMain::MenuButton_Canvas_Stocks_MouseEnter()
{
    p_MenuButton_Stocks_HoverTF = true;
    MenuButton_Canvas_Stocks->setHover(true);
}
void WinMain::MenuButton_Canvas_Stocks_MouseExit()
{
    p_MenuButton_Stocks_HoverTF = false;
    MenuButton_Canvas_Stocks->setHover(false);
}
void WinMain::MenuButton_Canvas_Admin_MouseEnter()
{
    p_MenuButton_Clients_HoverTF = true;
    MenuButton_Canvas_Admin->setHover(true);
}
void WinMain::MenuButton_Canvas_Admin_MouseExit()
{
    p_MenuButton_Clients_HoverTF = false;
    MenuButton_Canvas_Admin->setHover(false);
}

bool WinMain::MenuButton_Canvas_Stocks_MouseDown(int, int)
{
    // The Stocks page has no load of its own: its button reloads the grid.
    TAB_Stocks_Timer_LoadStocks_Common->setPeriod(10);
    TAB_Stocks_Timer_LoadStocks_Common->restart();
    markPage(MenuButton_Canvas_Stocks, p_MenuButton_Stocks_UnderlineTF, StocksPage::PageIndex);
    return false;
}

bool WinMain::MenuButton_Canvas_Details_MouseDown(int, int)
{
    markPage(MenuButton_Canvas_Details, p_MenuButton_Details_UnderlineTF, DetailsPage::PageIndex);
    return false;
}

bool WinMain::MenuButton_Canvas_MyStats_MouseDown(int, int)
{
    markPage(MenuButton_Canvas_MyStats, p_MenuButton_MyStats_UnderlineTF, MyStatsPage::PageIndex);
    return false;
}

bool WinMain::MenuButton_Canvas_MyTrades_MouseDown(int, int)
{
    markPage(MenuButton_Canvas_MyTrades, p_MenuButton_MyTrades_UnderlineTF, MyTradesPage::PageIndex);
    return false;
}

bool WinMain::MenuButton_Canvas_MarketData_MouseDown(int, int)
{
    markPage(MenuButton_Canvas_MarketData, p_MenuButton_MarketData_UnderlineTF, MarketDataPage::PageIndex);
    return false;
}

// The client administration window comes later; until then the press changes nothing.
bool WinMain::MenuButton_Canvas_Admin_MouseDown(int, int)
{
    return false;
}

// ---------------------------------------------------------------- client selector

void WinMain::m_ComboBox_Clients_Refresh()
{
    if (!m_opened)
        return;
    const ClientSwitch::Refresh r = ClientSwitch::refresh(app());
    {
        // Refilling the list is not a pick: the switch below runs once, for the selected client.
        const QSignalBlocker block(MenuComboBox_Clients);
        MenuComboBox_Clients->clear();
        MenuComboBox_Clients->addItems(r.emails);
        MenuComboBox_Clients->setCurrentIndex(int(r.emails.indexOf(r.selected.email)));
    }
    MenuComboBox_Clients_SelectionChanged(MenuComboBox_Clients->currentIndex(), r.selected.email);
}

void WinMain::MenuComboBox_Clients_SelectionChanged(int, const QString &item)
{
    if (!m_opened)
        return;
    StocksPage &s = *stocksPage;
    s.TAB_Stocks_TextField_Symbols->setText(QString());
    guarded([this, &item] {
        const ClientSwitch::Result r = ClientSwitch::switchTo(app(), item);
        if (!r.fellBack)
            return;
        // The picked client is gone: the list shows the clients left, the demo account now current.
        const ClientSwitch::Refresh again = ClientSwitch::refresh(app());
        const QSignalBlocker block(MenuComboBox_Clients);
        MenuComboBox_Clients->clear();
        MenuComboBox_Clients->addItems(again.emails);
        MenuComboBox_Clients->setCurrentIndex(int(again.emails.indexOf(r.client.email)));
    });
    s.TAB_Stocks_CheckBox_ShowAllStocks->setChecked(false);
    TAB_Stocks_Timer_LoadStocks_Common->setPeriod(10);
    TAB_Stocks_Timer_LoadStocks_Common->restart();
    const int page = winMain_PagePanel->currentIndex();
    if (page != MarketDataPage::PageIndex)
        loadPage(page);
    emit clientSwitched(app().p_clientEmail);
}

bool WinMain::MenuComboBox_Clients_MouseDown(int, int)
{
    // The list opens with the clients as they are now; the refresh switches to the selected one again.
    guarded([this] { m_ComboBox_Clients_Refresh(); });
    return false;
}

// A client is chosen only from the list: every typed key stops here.
bool WinMain::MenuComboBox_Clients_KeyDown(int, const QString &)
{
    return true;
}

// ---------------------------------------------------------------- banner and info label

void WinMain::m_Banner_Canvas_Refresh()
{
    const int h = Banner_Canvas->height();
    if (p_Banner_Canvas_Fontsize >= 35)
        p_Banner_Canvas_textY = int(h * 0.7);
    if (p_Banner_Canvas_Message.left(5).compare(QLatin1String("Thank"), Qt::CaseInsensitive) == 0) {
        p_Banner_Canvas_textY = int(h * 0.3);
        p_Banner_Canvas_Fontsize = 21;
    }
    Banner_Canvas->setVisible(!p_Banner_Canvas_Message.trimmed().isEmpty());
    Banner_Canvas->repaint();
}

void WinMain::Banner_Canvas_Paint(QPainter &g)
{
    if (p_Banner_Canvas_Message.trimmed().isEmpty())
        return;
    const App *a = App::instance();
    const QColor fill = a ? a->p_colorCanvasBackgroundOnBrown : QColor(0x0A, 0x3C, 0x14);
    const QColor text = a ? a->p_colorWhiteOnBrown : QColor(0xD6, 0xD6, 0xD6);
    const QString family = a ? a->p_FontName : QStringLiteral("Helvetica");
    const int w = Banner_Canvas->width();
    const int h = Banner_Canvas->height();
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(fill);
    g.drawRoundedRect(QRectF(0, 0, w, h), 7.5, 7.5);
    const QFont font = FontMap::font(family, p_Banner_Canvas_Fontsize);
    g.setFont(font);
    g.setPen(text);
    // Wrapped to w - 80 with the first line's baseline at textY; drawn as plain text.
    const QFontMetrics fm(font);
    g.drawText(QRect(35, p_Banner_Canvas_textY - fm.ascent(), w - 80, h * 4),
               int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), p_Banner_Canvas_Message);
}

bool WinMain::Banner_Canvas_MouseDown(int, int)
{
    p_Banner_Canvas_Message.clear();
    m_Banner_Canvas_Refresh();
    return false;
}

bool WinMain::LabelInfo_MouseDown(int, int)
{
    m_showMessageWindow(
        QStringLiteral("uROIs (Unrealized Return On Investments"),
        QStringLiteral("uROIs (Unrealized Return On Investments)\n\nIncludes dividend payments already received."),
        QStringLiteral("Note"));
    return false;
}

// ---------------------------------------------------------------- timers and threads

void WinMain::TAB_Stocks_Timer_UpdateColumnWidths_Action()
{
    guarded([this] { stocksPage->saveColumnWidths(); });
}

void WinMain::TAB_Stocks_Timer_LoadStocks_Common_Action()
{
    guarded([this] { stocksPage->loadStocks(); });
}

void WinMain::TAB_Stocks_Timer_UpdateFontSize_Action()
{
    guarded([this] { stocksPage->saveFontSize(); });
}

void WinMain::TAB_Stocks_DataView_Timer_HighliteARow_Action()
{
    stocksPage->highlightRow();
}

// The Market Data and My Trades loaders and savers come with those pages; the Details ones with the
// Details page.
void WinMain::TAB_MarketData_Timer_UpdateFontSize_Action() {}
void WinMain::TAB_MarketData_Timer_LoadStocks_Action() {}
void WinMain::TAB_MarketData_Timer_UpdateColumnWidths_Action() {}
void WinMain::TAB_MyTrades_Timer_UpdateFontSize_Action() {}
void WinMain::TAB_MyTrades_Timer_LoadMyTrades_Action() {}
void WinMain::TAB_MyTrades_DataView_Timer_UpdateColumnWidths_Action() {}
void WinMain::TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths_Action() {}

// The market data jobs come with the market data services.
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
