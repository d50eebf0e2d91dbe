#include "pages/marketdata/MarketDataPage.h"

#include "app/App.h"
#include "app/GridColumnDefaults.h"
#include "app/UserParameters.h"
#include "platform/ColumnMemory.h"
#include "platform/GridZoom.h"
#include "platform/TextConv.h"

QList<FormControl> MarketDataPage::controls()
{
    using K = ControlKind;
    const FormFont sys{"System", 0};
    const FormFont sys12{"System", 12};
    const QVariantMap opaque{{"opaque", true}};
    // clang-format off
    return {
        {.name = "TAB_MarketData_Canvas_Clear", .kind = K::Canvas, .box = {248, 184, 63, 34}},
        {.name = "TAB_MarketData_Label_Clear", .kind = K::Label, .in = "TAB_MarketData_Canvas_Clear", .box = {263, 191, 39, 20},
         .state = "hidden, disabled", .text = "Clear", .font = sys, .textColor = "#FFFFFF", .extra = opaque},
        {.name = "TAB_MarketData_Rectangle_SymbolsOnly", .kind = K::Rectangle, .box = {323, 153, 178, 30},
         .fillColor = "#FFFFFF", .borderColor = "#FFFFFF", .tab = 7},
        {.name = "TAB_MarketData_CheckBox_SymbolsOnly", .kind = K::CheckBox, .in = "TAB_MarketData_Rectangle_SymbolsOnly",
         .box = {336, 160, 159, 19}, .text = "Search Symbols Only", .font = sys, .tab = 0},
        {.name = "TAB_MarketData_FontSize_Slider_BackGround_Rectangle", .kind = K::Rectangle, .box = {21, 777, 1182, 1},
         .anchors = "LRB", .fillColor = "#5E5E5E", .borderColor = "#000000"},
        {.name = "TAB_MarketData_CanBtn_ServiceFormatEditKey", .kind = K::Canvas, .box = {708, 113, 78, 24}, .state = "disabled"},
        {.name = "TAB_MarketData_CanBtn_ServiceFormatEditKey_Label", .kind = K::Label,
         .in = "TAB_MarketData_CanBtn_ServiceFormatEditKey", .box = {715, 113, 51, 17}, .state = "hidden", .text = "Edit Key",
         .font = sys12, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "TAB_MarketData_ServiceFormat_ComboBox_DataFormat", .kind = K::ComboBox, .box = {215, 115, 356, 22},
         .items = {"", "Alphavantage", "MarketStack", "Tiingo", "EODData MetaStock ASCII Format (Load From Disk)"},
         .selected = 0, .font = sys, .tab = 2},
        {.name = "TAB_MarketData_ServiceFormat_TextField_Key", .kind = K::TextField, .box = {583, 116, 113, 22},
         .state = "disabled", .hint = "Key ...", .font = sys, .textColor = "#000000", .backColor = "#FFFFFF", .tab = 3,
         .extra = {{"password", true}}},
        {.name = "Label_Details_MarketData", .kind = K::Label, .box = {1114, 109, 88, 20}, .state = "hidden",
         .text = "Market Data", .font = sys, .textColor = "#FFFF00"},
        {.name = "TAB_MarketData_DataView_Market", .kind = K::DataGrid, .box = {20, 222, 1182, 538}, .anchors = "LTRB",
         .font = sys, .tab = 17,
         .extra = {{"columns", "Row\tSymbol\tCompany Name\tPrice\tPrice Date\tDividend Frequency\tDividend Value\tDividend Date"},
                   {"multipleSelection", true},
                   {"transparent", true}}},
        {.name = "TAB_MarketData_ComboBox_SymbolSet", .kind = K::ComboBox, .box = {68, 159, 168, 22},
         .items = {"My Tracked Symbols", "Open Trades Only", "Entire Market"}, .selected = 0, .font = sys, .tab = 9},
        {.name = "TAB_MarketData_TextField_Symbols", .kind = K::TextField, .box = {20, 187, 217, 32}, .hint = "Symbol1 Symbol2 ...",
         .font = {"System", 18}, .textColor = "#000000", .backColor = "#FFFFFF", .tab = 11},
        {.name = "TAB_MarketData_CanBtn_LoadDownloadDividends", .kind = K::Canvas, .box = {937, 184, 265, 34}, .anchors = "TR"},
        {.name = "TAB_MarketData_CanBtn_Label_LoadDownloadDividends", .kind = K::Label,
         .in = "TAB_MarketData_CanBtn_LoadDownloadDividends", .box = {957, 184, 150, 20}, .state = "hidden, disabled",
         .text = "Load/DownloadDividends", .font = sys, .textColor = "#FFFFFF", .extra = opaque},
        {.name = "TAB_MarketData_ServiceSeparator_Rectangle", .kind = K::Rectangle, .box = {100, 140, 800, 1},
         .fillColor = "#5E5E5E", .borderColor = "#000000"},
        {.name = "TAB_MarketData_CanBtn_LoadDownloadPrice", .kind = K::Canvas, .box = {714, 184, 211, 34}, .anchors = "TR"},
        {.name = "TAB_MarketData_CanBtn_Label_LoadDownloadPrices", .kind = K::Label,
         .in = "TAB_MarketData_CanBtn_LoadDownloadPrice", .box = {727, 184, 150, 20}, .state = "hidden, disabled",
         .text = "Load/DownloadPrices", .font = sys, .textColor = "#FFFFFF", .extra = opaque},
        {.name = "TAB_MarketData_CanBtn_EnterPriceManually", .kind = K::Canvas, .box = {565, 184, 137, 34}, .anchors = "TR"},
        {.name = "TAB_MarketData_CanBtn_Label_EnterPriceManually", .kind = K::Label,
         .in = "TAB_MarketData_CanBtn_EnterPriceManually", .box = {575, 184, 116, 20}, .state = "hidden, disabled",
         .text = "EnterPriceMaually", .font = sys, .textColor = "#FFFFFF", .extra = opaque},
        {.name = "TAB_MarketData_FontSize_Slider", .kind = K::Slider, .box = {20, 764, 1182, 30}, .anchors = "LRB", .tab = 18,
         .minimum = 8, .maximum = 72, .value = 12},
        {.name = "TAB_MarketData_Rectangle_ShowAllColumns", .kind = K::Rectangle, .box = {323, 187, 178, 30},
         .fillColor = "#FFFFFF", .borderColor = "#FFFFFF", .tab = 13},
        {.name = "TAB_MarketData_CheckBox_ShowAllColumns", .kind = K::CheckBox, .in = "TAB_MarketData_Rectangle_ShowAllColumns",
         .box = {334, 192, 139, 19}, .text = "Show All Columns", .font = sys, .tab = 0},
        {.name = "TAB_MarketData_CanBtn_ServiceFormatCancel", .kind = K::Canvas, .box = {798, 113, 70, 24}, .state = "disabled"},
        {.name = "TAB_MarketData_CanBtn_ServiceFormatCancel_Label", .kind = K::Label,
         .in = "TAB_MarketData_CanBtn_ServiceFormatCancel", .box = {808, 113, 50, 17}, .state = "hidden", .text = "Cancel",
         .font = sys12, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "TAB_MarketData_ServiceFormat_CanBtn_Throttle", .kind = K::Canvas, .box = {852, 157, 156, 20}},
        {.name = "TAB_MarketData_ServiceFormat_CanBtn_Throttle_Label", .kind = K::Label,
         .in = "TAB_MarketData_ServiceFormat_CanBtn_Throttle", .box = {887, 157, 101, 17}, .state = "hidden",
         .text = "Download Speed", .font = sys12, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "Label1", .kind = K::Label, .box = {22, 162, 43, 20}, .text = "Show", .font = sys, .textColor = "#FFFFFF",
         .align = Qt::AlignHCenter},
        {.name = "TAB_MarektData_ServiceFormat_Label_DataService", .kind = K::Label, .box = {106, 116, 97, 20},
         .text = "Data Service", .font = sys, .textColor = "#FFFFFF", .align = Qt::AlignHCenter},
    };
    // clang-format on
}

MarketDataPage::MarketDataPage(Form &form, PageHost &host) : Page(form, host, PageIndex)
{
    createControls(form, controls(), PageIndex, this);

    FORM_ON(form, MarketDataPage, TAB_MarketData_Canvas_Clear, Paint);
    FORM_ON(form, MarketDataPage, TAB_MarketData_Canvas_Clear, MouseDown);
    FORM_ON(form, MarketDataPage, TAB_MarketData_Rectangle_SymbolsOnly, MouseDown);
    FORM_ON(form, MarketDataPage, TAB_MarketData_CheckBox_SymbolsOnly, ValueChanged);
    FORM_ON(form, MarketDataPage, TAB_MarketData_CanBtn_ServiceFormatEditKey, Paint);
    FORM_ON(form, MarketDataPage, TAB_MarketData_CanBtn_ServiceFormatEditKey, MouseDown);
    FORM_ON(form, MarketDataPage, TAB_MarketData_ServiceFormat_ComboBox_DataFormat, SelectionChanged);
    FORM_ON(form, MarketDataPage, TAB_MarketData_ServiceFormat_ComboBox_DataFormat, KeyDown);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, CellDoubleClick);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, ColumnReorder);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, ColumnResize);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, SelectionChanged);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, HeaderPressed);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, Opening);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, ConstructContextualMenu);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, ContextualMenuItemSelected);
    FORM_ON(form, MarketDataPage, TAB_MarketData_ComboBox_SymbolSet, SelectionChanged);
    FORM_ON(form, MarketDataPage, TAB_MarketData_TextField_Symbols, TextChanged);
    FORM_ON(form, MarketDataPage, TAB_MarketData_CanBtn_LoadDownloadDividends, Paint);
    FORM_ON(form, MarketDataPage, TAB_MarketData_CanBtn_LoadDownloadDividends, MouseDown);
    FORM_ON(form, MarketDataPage, TAB_MarketData_CanBtn_LoadDownloadPrice, Paint);
    FORM_ON(form, MarketDataPage, TAB_MarketData_CanBtn_LoadDownloadPrice, MouseDown);
    FORM_ON(form, MarketDataPage, TAB_MarketData_CanBtn_EnterPriceManually, Paint);
    FORM_ON(form, MarketDataPage, TAB_MarketData_CanBtn_EnterPriceManually, MouseDown);
    FORM_ON(form, MarketDataPage, TAB_MarketData_FontSize_Slider, ValueChanged);
    FORM_ON(form, MarketDataPage, TAB_MarketData_Rectangle_ShowAllColumns, MouseDown);
    FORM_ON(form, MarketDataPage, TAB_MarketData_CheckBox_ShowAllColumns, ValueChanged);
    FORM_ON(form, MarketDataPage, TAB_MarketData_CanBtn_ServiceFormatCancel, Paint);
    FORM_ON(form, MarketDataPage, TAB_MarketData_CanBtn_ServiceFormatCancel, MouseDown);
    FORM_ON(form, MarketDataPage, TAB_MarketData_ServiceFormat_CanBtn_Throttle, Paint);
    FORM_ON(form, MarketDataPage, TAB_MarketData_ServiceFormat_CanBtn_Throttle, MouseDown);
    FORM_ON(form, MarketDataPage, TAB_MarketData_Timer_UpdateFontSize, Action);
    FORM_ON(form, MarketDataPage, TAB_MarketData_Timer_LoadStocks, Action);
    FORM_ON(form, MarketDataPage, TAB_MarketData_Timer_UpdateColumnWidths, Action);
}

// ---------------------------------------------------------------- opening, load, closing

void MarketDataPage::opening()
{
    const UserParameters parameters(app().p_db);
    m_TAB_MarketData_ServiceButtons_ReCenter();
    m_columns = new ColumnMemory(TAB_MarketData_DataView_Market, app().p_db, GridColumnDefaults::MarketDataTable, this);
    TAB_MarketData_DataView_Market->setFontName(QStringLiteral("Lucida Console"));
    m_TAB_MarketData_Combobox_SymbolSetGet();
    m_TAB_MarketData_ComboBox_DataServiceGet();
    if (const std::optional<bool> ticked = parameters.flag(Param::TAB_MarketData_CheckBox_SymbolsOnly))
        TAB_MarketData_CheckBox_SymbolsOnly->setChecked(*ticked);
    applyListColours(TAB_MarketData_DataView_Market);
    m_TAB_MarketData_DataView_SetupColumns();
    restoreZoomSlider(Param::TAB_MarketData_DataView_FontSize, TAB_MarketData_FontSize_Slider,
                      TAB_MarketData_DataView_Market);
    if (const std::optional<QString> pause =
            parameters.text(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds))
        p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds = TextConv::toDouble(*pause);
    TAB_MarketData_Timer_LoadStocks->restart();
}

void MarketDataPage::loadPage()
{
    m_TAB_MarketData_setControlsOnOff();
}

void MarketDataPage::flushPendingSaves()
{
    flushTimer(TAB_MarketData_Timer_UpdateFontSize, [this] { TAB_MarketData_Timer_UpdateFontSize_Action(); });
    flushTimer(TAB_MarketData_Timer_UpdateColumnWidths, [this] { TAB_MarketData_Timer_UpdateColumnWidths_Action(); });
    savePendingWidths(m_columns);
}

void MarketDataPage::m_TAB_MarketData_ServiceButtons_ReCenter()
{
    constexpr int gap = 12;
    const QList<QWidget *> panel = {
        TAB_MarektData_ServiceFormat_Label_DataService, TAB_MarketData_ServiceFormat_ComboBox_DataFormat,
        TAB_MarketData_ServiceFormat_TextField_Key, TAB_MarketData_CanBtn_ServiceFormatEditKey,
        TAB_MarketData_CanBtn_ServiceFormatCancel};
    int widths = 0;
    for (QWidget *w : panel)
        widths += w->width();
    const int width = m_host.widget()->width();
    int left = int((width - widths - 60) / 2.0);
    for (int i = 0; i < panel.size(); ++i) {
        if (i > 0)
            left = panel[i - 1]->x() + panel[i - 1]->width() + gap;
        panel[i]->move(left, panel[i]->y());
    }
    QWidget *separator = TAB_MarketData_ServiceSeparator_Rectangle;
    separator->move(int((width - separator->width() - gap) / 2.0), separator->y());
    TAB_MarketData_ServiceFormat_CanBtn_Throttle->move(TAB_MarketData_CanBtn_LoadDownloadPrice->x() + 138,
                                                       TAB_MarketData_ServiceFormat_CanBtn_Throttle->y());
}

// A setting that is missing gets the box's selection; then the box shows the stored one.
static void restoreComboBox(const QString &name, QComboBox *box)
{
    const UserParameters parameters(app().p_db);
    std::optional<QString> v = parameters.text(name);
    if (!v) {
        parameters.insertIfMissing(name, box->currentText());
        v = box->currentText();
    }
    const int i = box->findText(*v, Qt::MatchFixedString);
    if (i >= 0)
        box->setCurrentIndex(i);
}

void MarketDataPage::m_TAB_MarketData_Combobox_SymbolSetGet()
{
    restoreComboBox(Param::TAB_MarketData_ComboBox_SymbolSet, TAB_MarketData_ComboBox_SymbolSet);
}

void MarketDataPage::m_TAB_MarketData_ComboBox_DataServiceGet()
{
    restoreComboBox(Param::selectedDataService, TAB_MarketData_ServiceFormat_ComboBox_DataFormat);
}

void MarketDataPage::m_TAB_MarketData_DataView_SetupColumns()
{
    if (m_columns)
        m_columns->setUp();
}

// The service buttons' states follow the chosen service and symbol set; they come with the page's own logic.
void MarketDataPage::m_TAB_MarketData_setControlsOnOff() {}

// ---------------------------------------------------------------- handlers

// The handlers' behaviour comes with the Market Data page's own logic. Those whose whole behaviour is
// a fixed result have it already.

// clang-format off
void MarketDataPage::TAB_MarketData_Canvas_Clear_Paint(QPainter &) {}
bool MarketDataPage::TAB_MarketData_Canvas_Clear_MouseDown(int, int) { return false; }
bool MarketDataPage::TAB_MarketData_Rectangle_SymbolsOnly_MouseDown(int, int) { return false; }
void MarketDataPage::TAB_MarketData_CheckBox_SymbolsOnly_ValueChanged() {}
void MarketDataPage::TAB_MarketData_CanBtn_ServiceFormatEditKey_Paint(QPainter &) {}
bool MarketDataPage::TAB_MarketData_CanBtn_ServiceFormatEditKey_MouseDown(int, int) { return false; }
void MarketDataPage::TAB_MarketData_ServiceFormat_ComboBox_DataFormat_SelectionChanged(int, const QString &) {}
// A service is chosen only from the list: every typed key stops here.
bool MarketDataPage::TAB_MarketData_ServiceFormat_ComboBox_DataFormat_KeyDown(int, const QString &) { return true; }
bool MarketDataPage::TAB_MarketData_DataView_Market_CellDoubleClick(int, int) { return false; }
void MarketDataPage::TAB_MarketData_DataView_Market_ColumnReorder(int, int) {}
void MarketDataPage::TAB_MarketData_DataView_Market_ColumnResize(int) {}
void MarketDataPage::TAB_MarketData_DataView_Market_SelectionChanged() {}
bool MarketDataPage::TAB_MarketData_DataView_Market_HeaderPressed(int) { return false; }
void MarketDataPage::TAB_MarketData_DataView_Market_Opening() {}
bool MarketDataPage::TAB_MarketData_DataView_Market_ConstructContextualMenu(QMenu *, int, int) { return true; }
bool MarketDataPage::TAB_MarketData_DataView_Market_ContextualMenuItemSelected(const QString &) { return true; }
void MarketDataPage::TAB_MarketData_ComboBox_SymbolSet_SelectionChanged(int, const QString &) {}
void MarketDataPage::TAB_MarketData_TextField_Symbols_TextChanged() {}
void MarketDataPage::TAB_MarketData_CanBtn_LoadDownloadDividends_Paint(QPainter &) {}
bool MarketDataPage::TAB_MarketData_CanBtn_LoadDownloadDividends_MouseDown(int, int) { return false; }
void MarketDataPage::TAB_MarketData_CanBtn_LoadDownloadPrice_Paint(QPainter &) {}
bool MarketDataPage::TAB_MarketData_CanBtn_LoadDownloadPrice_MouseDown(int, int) { return false; }
void MarketDataPage::TAB_MarketData_CanBtn_EnterPriceManually_Paint(QPainter &) {}
bool MarketDataPage::TAB_MarketData_CanBtn_EnterPriceManually_MouseDown(int, int) { return false; }
void MarketDataPage::TAB_MarketData_FontSize_Slider_ValueChanged() {}
bool MarketDataPage::TAB_MarketData_Rectangle_ShowAllColumns_MouseDown(int, int) { return false; }
void MarketDataPage::TAB_MarketData_CheckBox_ShowAllColumns_ValueChanged() {}
void MarketDataPage::TAB_MarketData_CanBtn_ServiceFormatCancel_Paint(QPainter &) {}
bool MarketDataPage::TAB_MarketData_CanBtn_ServiceFormatCancel_MouseDown(int, int) { return false; }
void MarketDataPage::TAB_MarketData_ServiceFormat_CanBtn_Throttle_Paint(QPainter &) {}
bool MarketDataPage::TAB_MarketData_ServiceFormat_CanBtn_Throttle_MouseDown(int, int) { return false; }
void MarketDataPage::TAB_MarketData_Timer_UpdateFontSize_Action() {}
void MarketDataPage::TAB_MarketData_Timer_LoadStocks_Action() {}
void MarketDataPage::TAB_MarketData_Timer_UpdateColumnWidths_Action() {}
// clang-format on
