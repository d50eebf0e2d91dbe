/*
 * Lays out the Stocks page from a table and ties its controls to members and their events to
 * methods. The constructor hands the table to the window's Form, then sets the member pointers,
 * then binds the handlers, and each step relies on the one before it. The control's name is the
 * link throughout: the table's string, the member and the first part of the handler's name have to
 * agree letter for letter. The handlers change nothing on the page and only return the fixed
 * result for their event.
 */
#include "pages/StocksPage.h"

#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

// Each row with .in comes after the row of the control it names. Its box is written in the same
// coordinates as the parent's box, not from the parent's corner: Label_Clear at x 241 lies 8 to
// the right of the left edge of its canvas at x 233. The tab numbers 3 to 6 of the rectangles
// around the check boxes follow their places from left to right: x 383, 562, 726 and 935.
QList<FormControl> StocksPage::controls()
{
    using K = ControlKind;
    // Shared by the labels, the check boxes and the grid; the search field alone names its own
    // font, at size 18.
    const FormFont sys{"System", 0};
    // The grid ends at 161 + 599 = 760 and the slider starts at 764. The grid is anchored on all
    // four sides and the slider on all but the top, so in a taller window the grid takes up the
    // height and the slider moves down with the bottom edge. The slider's limits 8 and 100 repeat
    // kFontSizeMinimum and kFontSizeMaximum of StocksSettings, which holds stored values within
    // them, so both places have to change together. Its starting value 13 means a grid zoom of 13
    // / 10 = 1.3.
    return {
        {.name = "TAB_Stocks_FontSize_Slider_Background_Rectangle", .kind = K::Rectangle, .box = {20, 765, 1182, 1},
         .anchors = "LTR", .fillColor = "#5E5E5E", .borderColor = "#000000"},
        {.name = "TAB_Stocks_TextField_Symbols", .kind = K::TextField, .box = {20, 117, 201, 32}, .hint = "Symbol1 Symbol2 ...",
         .font = {"System", 18}, .textColor = "#000000", .backColor = "#FFFFFF", .tab = 0},
        {.name = "TAB_Stocks_CanBtn_Clear", .kind = K::Canvas, .box = {233, 117, 63, 34}},
        {.name = "Label_Clear", .kind = K::Label, .in = "TAB_Stocks_CanBtn_Clear", .box = {241, 117, 35, 22}, .state = "hidden",
         .text = "Clear", .font = sys, .textColor = "#C0C0C0", .extra = {{"opaque", true}}},
        {.name = "Label_Panel_Stocks", .kind = K::Label, .box = {1156, 138, 46, 20}, .state = "hidden", .text = "Stocks",
         .font = sys, .textColor = "#FFFF00"},
        {.name = "TAB_Stocks_Rectangle_ShowAllColumns_Background", .kind = K::Rectangle, .box = {935, 117, 157, 32},
         .fillColor = "#FFFFFF", .borderColor = "#000000", .tab = 6, .extra = {{"borderThickness", 1}}},
        {.name = "TAB_Stocks_CheckBox_ShowAllColumns", .kind = K::CheckBox, .in = "TAB_Stocks_Rectangle_ShowAllColumns_Background",
         .box = {944, 122, 141, 22}, .text = "Show All Columms", .font = sys, .tab = 0},
        {.name = "TAB_Stocks_DataView", .kind = K::DataGrid, .box = {20, 161, 1182, 599}, .anchors = "LTRB", .font = sys,
         .extra = {{"columnCount", 35}}},
        {.name = "TAB_Stocks_CanBtn_Add", .kind = K::Canvas, .box = {308, 117, 63, 34}},
        {.name = "Label_Add", .kind = K::Label, .in = "TAB_Stocks_CanBtn_Add", .box = {316, 117, 35, 22}, .state = "hidden",
         .text = "Add", .font = sys, .textColor = "#C0C0C0", .extra = {{"opaque", true}}},
        {.name = "TAB_Stocks_FontSize_Slider", .kind = K::Slider, .box = {20, 764, 1182, 30}, .anchors = "LRB", .tab = 9,
         .minimum = 8, .maximum = 100, .value = 13},
        {.name = "TAB_Stocks_Rectangle_SortByProfitPotential_Backgournd", .kind = K::Rectangle, .box = {726, 117, 197, 32},
         .fillColor = "#FFFFFF", .borderColor = "#000000", .tab = 5, .extra = {{"borderThickness", 1}}},
        {.name = "TAB_Stocks_CheckBox_SortByProfitPotential", .kind = K::CheckBox,
         .in = "TAB_Stocks_Rectangle_SortByProfitPotential_Backgournd", .box = {736, 122, 166, 22},
         .text = "Sort By Profit Potential", .font = sys, .tab = 0},
        {.name = "TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle", .kind = K::Rectangle, .box = {383, 117, 166, 32},
         .fillColor = "#FFFFFF", .borderColor = "#FFFFFF", .tab = 3},
        {.name = "TAB_Stocks_CheckBox_SymbolsOnly", .kind = K::CheckBox, .in = "TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle",
         .box = {390, 124, 158, 19}, .text = "Seach Symbols Only", .font = sys, .tab = 0},
        {.name = "TAB_Stocks_Checkbox_ShowAllStocks_Background_Rectangle", .kind = K::Rectangle, .box = {562, 117, 152, 32},
         .fillColor = "#FFFFFF", .borderColor = "#FFFFFF", .tab = 4},
        {.name = "TAB_Stocks_CheckBox_ShowAllStocks", .kind = K::CheckBox,
         .in = "TAB_Stocks_Checkbox_ShowAllStocks_Background_Rectangle", .box = {575, 124, 139, 18}, .text = "Show All Stocks",
         .font = sys, .tab = 0},
    };
}

// The page widget is the QObject parent, so Qt deletes this object together with it, and
// form.page(PageIndex) has to give that widget before this runs. The Form is kept as a reference
// and must outlive the object.
StocksPage::StocksPage(Form &form, WinMain *window) : QObject(form.page(PageIndex)), m_form(form), m_window(window)
{
    // Must come before the member lines: until they have run, each control's pointer is still the
    // nullptr of the class declaration.
    form.create(controls(), PageIndex);

    // One line for each of the table's 17 rows, in the table's order. A new row needs its member
    // and a line here before other code uses the pointer.
    FORM_MEMBER(form, TAB_Stocks_FontSize_Slider_Background_Rectangle);
    FORM_MEMBER(form, TAB_Stocks_TextField_Symbols);
    FORM_MEMBER(form, TAB_Stocks_CanBtn_Clear);
    FORM_MEMBER(form, Label_Clear);
    FORM_MEMBER(form, Label_Panel_Stocks);
    FORM_MEMBER(form, TAB_Stocks_Rectangle_ShowAllColumns_Background);
    FORM_MEMBER(form, TAB_Stocks_CheckBox_ShowAllColumns);
    FORM_MEMBER(form, TAB_Stocks_DataView);
    FORM_MEMBER(form, TAB_Stocks_CanBtn_Add);
    FORM_MEMBER(form, Label_Add);
    FORM_MEMBER(form, TAB_Stocks_FontSize_Slider);
    FORM_MEMBER(form, TAB_Stocks_Rectangle_SortByProfitPotential_Backgournd);
    FORM_MEMBER(form, TAB_Stocks_CheckBox_SortByProfitPotential);
    FORM_MEMBER(form, TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle);
    FORM_MEMBER(form, TAB_Stocks_CheckBox_SymbolsOnly);
    FORM_MEMBER(form, TAB_Stocks_Checkbox_ShowAllStocks_Background_Rectangle);
    FORM_MEMBER(form, TAB_Stocks_CheckBox_ShowAllStocks);

    // The control and the event together give the method's name: TAB_Stocks_TextField_Symbols with
    // TextChanged is bound to TAB_Stocks_TextField_Symbols_TextChanged. Renaming a control
    // therefore means renaming its table row, its member, its line above and its handlers.
    FORM_ON(form, StocksPage, TAB_Stocks_TextField_Symbols, TextChanged);
    FORM_ON(form, StocksPage, TAB_Stocks_CanBtn_Clear, Paint);
    FORM_ON(form, StocksPage, TAB_Stocks_CanBtn_Clear, MouseEnter);
    FORM_ON(form, StocksPage, TAB_Stocks_CanBtn_Clear, MouseExit);
    FORM_ON(form, StocksPage, TAB_Stocks_CanBtn_Clear, MouseDown);
    // Each rectangle behind a check box has its own MouseDown besides the box's ValueChanged. The
    // rectangle is the larger of the two, here 157 by 32 around a box of 141 by 22, so a press on
    // the margin reaches the rectangle and not the check box.
    FORM_ON(form, StocksPage, TAB_Stocks_Rectangle_ShowAllColumns_Background, MouseDown);
    FORM_ON(form, StocksPage, TAB_Stocks_CheckBox_ShowAllColumns, ValueChanged);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, ColumnReorder);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, ColumnResize);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, ColumnSorted);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, CellPressed);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, CellDoubleClick);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, Opening);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, ContextualMenuItemSelected);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, ConstructContextualMenu);
    FORM_ON(form, StocksPage, TAB_Stocks_CanBtn_Add, Paint);
    FORM_ON(form, StocksPage, TAB_Stocks_CanBtn_Add, MouseEnter);
    FORM_ON(form, StocksPage, TAB_Stocks_CanBtn_Add, MouseExit);
    FORM_ON(form, StocksPage, TAB_Stocks_CanBtn_Add, MouseDown);
    FORM_ON(form, StocksPage, TAB_Stocks_FontSize_Slider, ValueChanged);
    // The ending "Backgournd" is part of the name in the table, the member and the method alike;
    // changing it in one place alone breaks the match.
    FORM_ON(form, StocksPage, TAB_Stocks_Rectangle_SortByProfitPotential_Backgournd, MouseDown);
    FORM_ON(form, StocksPage, TAB_Stocks_CheckBox_SortByProfitPotential, ValueChanged);
    FORM_ON(form, StocksPage, TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle, MouseDown);
    FORM_ON(form, StocksPage, TAB_Stocks_CheckBox_SymbolsOnly, ValueChanged);
    FORM_ON(form, StocksPage, TAB_Stocks_Checkbox_ShowAllStocks_Background_Rectangle, MouseDown);
    FORM_ON(form, StocksPage, TAB_Stocks_CheckBox_ShowAllStocks, ValueChanged);
    // The only check box with a MouseDown as well: ValueChanged cannot tell a press by the user
    // from a change made by code, and p_TAB_Stocks_CheckBox_ShowAllStocks_Locked is about the
    // state given with the mouse.
    FORM_ON(form, StocksPage, TAB_Stocks_CheckBox_ShowAllStocks, MouseDown);
}

// The handlers' behaviour comes with the Stocks page's own logic; until then they only keep their
// places and the results the form expects (false: the control goes on with its own handling).

void StocksPage::TAB_Stocks_TextField_Symbols_TextChanged() {}
void StocksPage::TAB_Stocks_CanBtn_Clear_Paint(QPainter &) {}
void StocksPage::TAB_Stocks_CanBtn_Clear_MouseEnter() {}
void StocksPage::TAB_Stocks_CanBtn_Clear_MouseExit() {}
bool StocksPage::TAB_Stocks_CanBtn_Clear_MouseDown(int, int) { return false; }
bool StocksPage::TAB_Stocks_Rectangle_ShowAllColumns_Background_MouseDown(int, int) { return false; }
void StocksPage::TAB_Stocks_CheckBox_ShowAllColumns_ValueChanged() {}
void StocksPage::TAB_Stocks_DataView_ColumnReorder(int, int) {}
void StocksPage::TAB_Stocks_DataView_ColumnResize(int) {}
bool StocksPage::TAB_Stocks_DataView_ColumnSorted(int) { return false; }
bool StocksPage::TAB_Stocks_DataView_CellPressed(int, int, int, int) { return false; }
bool StocksPage::TAB_Stocks_DataView_CellDoubleClick(int, int) { return false; }
void StocksPage::TAB_Stocks_DataView_Opening() {}
// The two menu handlers return true, where the page's other bool handlers return false.
bool StocksPage::TAB_Stocks_DataView_ContextualMenuItemSelected(const QString &) { return true; }
bool StocksPage::TAB_Stocks_DataView_ConstructContextualMenu(QMenu *, int, int) { return true; }
void StocksPage::TAB_Stocks_CanBtn_Add_Paint(QPainter &) {}
void StocksPage::TAB_Stocks_CanBtn_Add_MouseEnter() {}
void StocksPage::TAB_Stocks_CanBtn_Add_MouseExit() {}
bool StocksPage::TAB_Stocks_CanBtn_Add_MouseDown(int, int) { return false; }
void StocksPage::TAB_Stocks_FontSize_Slider_ValueChanged() {}
bool StocksPage::TAB_Stocks_Rectangle_SortByProfitPotential_Backgournd_MouseDown(int, int) { return false; }
void StocksPage::TAB_Stocks_CheckBox_SortByProfitPotential_ValueChanged() {}
bool StocksPage::TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle_MouseDown(int, int) { return false; }
void StocksPage::TAB_Stocks_CheckBox_SymbolsOnly_ValueChanged() {}
bool StocksPage::TAB_Stocks_Checkbox_ShowAllStocks_Background_Rectangle_MouseDown(int, int) { return false; }
void StocksPage::TAB_Stocks_CheckBox_ShowAllStocks_ValueChanged() {}
bool StocksPage::TAB_Stocks_CheckBox_ShowAllStocks_MouseDown(int, int) { return false; }
