#include "pages/mytrades/MyTradesPage.h"

#include "app/App.h"
#include "app/GridColumnDefaults.h"
#include "app/UserParameters.h"
#include "platform/ColumnMemory.h"
#include "platform/GridZoom.h"
#include "platform/TextConv.h"

QList<FormControl> MyTradesPage::controls()
{
    using K = ControlKind;
    const FormFont sys{"System", 0};
    // clang-format off
    return {
        {.name = "TAB_MyTrades_CanBtn_Clear", .kind = K::Canvas, .box = {343, 117, 98, 33}, .state = "disabled", .tab = 1,
         .extra = {{"takesFocus", true}, {"allowsTabs", true}}},
        {.name = "TAB_MyTrades_CanBtn_Clear_Label", .kind = K::Label, .in = "TAB_MyTrades_CanBtn_Clear", .box = {363, 117, 58, 23},
         .state = "hidden", .text = "Clear", .font = {"System", 14, "bold"}, .textColor = "#DDDDDD", .align = Qt::AlignHCenter},
        {.name = "Label_Panel_MyTrades", .kind = K::Label, .box = {1123, 117, 61, 20}, .state = "hidden", .text = "MyTrades",
         .font = sys, .textColor = "#FFFF00", .tab = 5},
        {.name = "TAB_MyTrades_RectangleCheckboxes", .kind = K::Rectangle, .box = {812, 117, 259, 34}, .fillColor = "#FFFFFF",
         .borderColor = "#000000", .tab = 4, .extra = {{"borderThickness", 1}, {"cornerSize", 16}}},
        {.name = "TAB_MyTrades_RadioGroupOpenClosedAll", .kind = K::RadioGroup, .in = "TAB_MyTrades_RectangleCheckboxes",
         .box = {832, 122, 228, 27}, .items = {"Open", "Closed", "All"}, .selected = 0, .font = {"System", 17}, .tab = 0,
         .extra = {{"horizontal", true}, {"transparent", true}}},
        {.name = "TAB_MyTrades_TextField_Symbols", .kind = K::TextField, .box = {20, 117, 311, 34}, .font = {"System", 21},
         .textColor = "#000000", .backColor = "#FFFFFF", .tab = 0},
        {.name = "TAB_MyTrades_DataView", .kind = K::DataGrid, .box = {20, 159, 1182, 601}, .anchors = "LTRB", .font = sys,
         .backColor = "#FFFFFF", .tab = 6, .extra = {{"columnCount", 1}}},
        {.name = "TAB_MyTrades_FontSize_Slider_BackGround_Rectangle", .kind = K::Rectangle, .box = {20, 777, 1182, 1},
         .anchors = "LRB", .fillColor = "#5E5E5E", .borderColor = "#000000", .tab = 8},
        {.name = "TAB_MyTrades_FontSize_Slider", .kind = K::Slider, .box = {20, 764, 1182, 30}, .anchors = "LRB", .tab = 7,
         .minimum = 8, .maximum = 72, .value = 12, .extra = {{"transparent", true}}},
        {.name = "TAB_MyTrades_CheckBox_SymbolsOnly_Background_Rectangle", .kind = K::Rectangle, .box = {453, 117, 176, 33},
         .fillColor = "#FFFFFF", .borderColor = "#000000", .tab = 2, .extra = {{"borderThickness", 1}}},
        {.name = "TAB_MyTrades_CheckBox_SymbolsOnly", .kind = K::CheckBox,
         .in = "TAB_MyTrades_CheckBox_SymbolsOnly_Background_Rectangle", .box = {465, 124, 157, 20}, .text = "Search Symbols Only",
         .font = sys, .tab = 0},
        {.name = "TAB_MyTrades_CheckBox_ShowAllColumns_Background_Rectangle", .kind = K::Rectangle, .box = {641, 118, 159, 33},
         .fillColor = "#FFFFFF", .borderColor = "#000000", .tab = 3, .extra = {{"borderThickness", 1}}},
        {.name = "TAB_MyTrades_CheckBox_ShowAllColumns", .kind = K::CheckBox,
         .in = "TAB_MyTrades_CheckBox_ShowAllColumns_Background_Rectangle", .box = {651, 125, 141, 20}, .text = "Show All Columns",
         .font = sys, .tab = 0},
    };
    // clang-format on
}

MyTradesPage::MyTradesPage(Form &form, PageHost &host) : Page(form, host, PageIndex)
{
    createControls(form, controls(), PageIndex, this);

    FORM_ON(form, MyTradesPage, TAB_MyTrades_CanBtn_Clear, Paint);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_CanBtn_Clear, MouseDown);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_RadioGroupOpenClosedAll, SelectionChanged);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_TextField_Symbols, TextChanged);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_DataView, Opening);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_DataView, ColumnResize);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_DataView, ColumnReorder);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_DataView, CellDoubleClick);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_DataView, CellPressed);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_FontSize_Slider, ValueChanged);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_CheckBox_SymbolsOnly, ValueChanged);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_CheckBox_ShowAllColumns, ValueChanged);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_Timer_UpdateFontSize, Action);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_Timer_LoadMyTrades, Action);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_DataView_Timer_UpdateColumnWidths, Action);
}

namespace
{

// The stored word or digit of the radio group: "Open", "Closed", "All" (older settings) or 0, 1, 2.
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

void MyTradesPage::opening()
{
    const UserParameters parameters(app().p_db);
    m_columns = new ColumnMemory(TAB_MyTrades_DataView, app().p_db, GridColumnDefaults::MyTradesTable, this);
    TAB_MyTrades_DataView->setFontName(QStringLiteral("Lucida Console"));
    const QString &openClosedAll = Param::TAB_MyTrades_RadioGroupOpenClosedAll;
    // The older settings name the button; the group's own handling stores its digit.
    if (const std::optional<QString> v = parameters.text(openClosedAll)) {
        const int i = openClosedAllIndex(*v, true);
        if (i >= 0)
            TAB_MyTrades_RadioGroupOpenClosedAll->setSelectedIndex(i);
    }
    m_TAB_MyTrades_DataView_SetupColumns();
    restoreZoomSlider(Param::TAB_MyTrades_DataView_FontSize, TAB_MyTrades_FontSize_Slider, TAB_MyTrades_DataView);
    if (const std::optional<bool> ticked = parameters.flag(Param::TAB_MyTrades_CheckBox_SymbolsOnly))
        TAB_MyTrades_CheckBox_SymbolsOnly->setChecked(*ticked);
    if (const std::optional<QString> v = parameters.text(openClosedAll)) {
        const int i = openClosedAllIndex(*v, false);
        if (i >= 0 && i <= 2)
            TAB_MyTrades_RadioGroupOpenClosedAll->setSelectedIndex(i);
    }
    TAB_MyTrades_Timer_LoadMyTrades->restart();
}

void MyTradesPage::loadPage()
{
    TAB_MyTrades_Timer_LoadMyTrades->setPeriod(10);
    TAB_MyTrades_Timer_LoadMyTrades->restart();
}

void MyTradesPage::m_TAB_MyTrades_DataView_SetupColumns()
{
    if (m_columns)
        m_columns->setUp();
}

void MyTradesPage::flushPendingSaves()
{
    flushTimer(TAB_MyTrades_Timer_UpdateFontSize, [this] { TAB_MyTrades_Timer_UpdateFontSize_Action(); });
    flushTimer(TAB_MyTrades_DataView_Timer_UpdateColumnWidths,
               [this] { TAB_MyTrades_DataView_Timer_UpdateColumnWidths_Action(); });
    savePendingWidths(m_columns);
}

// The handlers' behaviour comes with the My Trades page's own logic.

// clang-format off
void MyTradesPage::TAB_MyTrades_CanBtn_Clear_Paint(QPainter &) {}
bool MyTradesPage::TAB_MyTrades_CanBtn_Clear_MouseDown(int, int) { return false; }
void MyTradesPage::TAB_MyTrades_RadioGroupOpenClosedAll_SelectionChanged(int) {}
void MyTradesPage::TAB_MyTrades_TextField_Symbols_TextChanged() {}
void MyTradesPage::TAB_MyTrades_DataView_Opening() {}
void MyTradesPage::TAB_MyTrades_DataView_ColumnResize(int) {}
void MyTradesPage::TAB_MyTrades_DataView_ColumnReorder(int, int) {}
bool MyTradesPage::TAB_MyTrades_DataView_CellDoubleClick(int, int) { return false; }
bool MyTradesPage::TAB_MyTrades_DataView_CellPressed(int, int, int, int) { return false; }
void MyTradesPage::TAB_MyTrades_FontSize_Slider_ValueChanged() {}
void MyTradesPage::TAB_MyTrades_CheckBox_SymbolsOnly_ValueChanged() {}
void MyTradesPage::TAB_MyTrades_CheckBox_ShowAllColumns_ValueChanged() {}
void MyTradesPage::TAB_MyTrades_Timer_UpdateFontSize_Action() {}
void MyTradesPage::TAB_MyTrades_Timer_LoadMyTrades_Action() {}
void MyTradesPage::TAB_MyTrades_DataView_Timer_UpdateColumnWidths_Action() {}
// clang-format on
