/*
 * Describes the trades page as a table of control rows, which the constructor turns into a page:
 * the form creates the controls, the members take them over, and events are tied to handlers. The
 * three steps share one key, the control's name, which has to read the same in the table, the
 * class and the bindings. A new control therefore needs a row, a member and a FORM_MEMBER line,
 * and for each event a FORM_ON line with its handler.
 */
#include "pages/MyTradesPage.h"

#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"
#include "platform/RadioGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

// A row that lies in another names it with .in and follows it, so the container is created first:
// RectangleCheckboxes comes before its radio group, each background rectangle before its check
// box. Tab numbers start again inside a container, which is why the radio group, both check boxes
// and the search field can all have tab 0.
QList<FormControl> MyTradesPage::controls()
{
    using K = ControlKind;
    // One font value for the panel label, the grid and both check boxes, so these four change
    // together; the Clear label, the radio group and the search field give their own sizes.
    const FormFont sys{"System", 0};
    // Boxes are left, top, width and height on the page, also for a row inside another, so a
    // container and its content have to be moved together. The Clear button spans 343 to 441 and
    // its label 363 to 421, which leaves 20 on both sides. The grid ends at 159 + 601 = 760, four
    // above the slider at 764; the thin line at 777 lies within the slider's height, which ends at
    // 794.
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
}

// Made a child of the form's page object, so Qt deletes it along with that page.
MyTradesPage::MyTradesPage(Form &form, WinMain *window) : QObject(form.page(PageIndex)), m_form(form), m_window(window)
{
    // Has to come first: the lines below refer to controls by their names in the table, and before
    // this call none of them exists.
    form.create(controls(), PageIndex);

    // One line for each of the table's thirteen rows, in the same order, so the two lists can be
    // compared side by side. A member left out here stays null from its initialiser in the class.
    FORM_MEMBER(form, TAB_MyTrades_CanBtn_Clear);
    FORM_MEMBER(form, TAB_MyTrades_CanBtn_Clear_Label);
    FORM_MEMBER(form, Label_Panel_MyTrades);
    // Holds the radio group, whatever its name suggests; each check box has a background rectangle
    // of its own.
    FORM_MEMBER(form, TAB_MyTrades_RectangleCheckboxes);
    FORM_MEMBER(form, TAB_MyTrades_RadioGroupOpenClosedAll);
    FORM_MEMBER(form, TAB_MyTrades_TextField_Symbols);
    FORM_MEMBER(form, TAB_MyTrades_DataView);
    FORM_MEMBER(form, TAB_MyTrades_FontSize_Slider_BackGround_Rectangle);
    FORM_MEMBER(form, TAB_MyTrades_FontSize_Slider);
    FORM_MEMBER(form, TAB_MyTrades_CheckBox_SymbolsOnly_Background_Rectangle);
    FORM_MEMBER(form, TAB_MyTrades_CheckBox_SymbolsOnly);
    FORM_MEMBER(form, TAB_MyTrades_CheckBox_ShowAllColumns_Background_Rectangle);
    FORM_MEMBER(form, TAB_MyTrades_CheckBox_ShowAllColumns);

    // Control and event joined by an underscore give the handler: this line goes with
    // TAB_MyTrades_CanBtn_Clear_Paint. Sixteen such lines serve seven controls; the labels and
    // rectangles have none.
    FORM_ON(form, MyTradesPage, TAB_MyTrades_CanBtn_Clear, Paint);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_CanBtn_Clear, MouseEnter);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_CanBtn_Clear, MouseExit);
    // Only the Clear button is bound to focus events; its row asks for focus with takesFocus.
    FORM_ON(form, MyTradesPage, TAB_MyTrades_CanBtn_Clear, FocusReceived);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_CanBtn_Clear, FocusLost);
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
}

// The handlers' behaviour comes with the My Trades page's own logic.

void MyTradesPage::TAB_MyTrades_CanBtn_Clear_Paint(QPainter &) {}
void MyTradesPage::TAB_MyTrades_CanBtn_Clear_MouseEnter() {}
void MyTradesPage::TAB_MyTrades_CanBtn_Clear_MouseExit() {}
void MyTradesPage::TAB_MyTrades_CanBtn_Clear_FocusReceived() {}
void MyTradesPage::TAB_MyTrades_CanBtn_Clear_FocusLost() {}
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
