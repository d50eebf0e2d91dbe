/*
 * Supplies the Details page's starting state as plain data: one table describing its controls, and
 * two sets of colours and switches for the table's two grids. Nothing is created or drawn here,
 * and each call builds a fresh value, so no state passes between calls. Controls are tied together
 * by strings: a child's `in` repeats its parent's `name`, so a rename must be made in both places.
 * The grid rows also carry text, background and border colours that the look functions repeat as
 * QColor values, so these need to be changed together. The dividend history look starts from the
 * ledger look.
 */
#include "pages/DetailsPage.h"

#include "platform/DataGrid.h"

// The Details page's control table, in creation order. The page's controls come in six runs between
// those of the other pages; the order within the page is what decides which control lies above
// another, so the table keeps it: the dividend history grid comes last and lies above everything it
// covers when enlarged.
QList<FormControl> DetailsPage::controls()
{
    using K = ControlKind;
    // Shared by eight captions, all of which start hidden: Save, Cancel and Delete of the info
    // frame, the four of the trade form, and the page's name. A change here reaches just those.
    // The other labels spell out their own font with an explicit size, and the trades grid has its
    // own "system" font of size 0, which does not follow this one.
    const FormFont sys{"System", 0};
    // The header and frame canvases draw nothing of their own: their Paint handlers draw it all.
    const QVariantMap plain{{"plain", true}};
    // Designated initializers must keep the order in which FormControl declares its members, and a
    // member left out takes its default. A box is left, top, width, height, and a child's box uses
    // the same coordinates as its parent's: the Resource field starts at x 132 inside a frame
    // spanning 20 to 388, not 132 past its edge. Some labels lie over a canvas without naming it
    // as parent, such as the TTM amount at 483,227 over the canvas at 412,225, so they must stay
    // after it. Tab numbers are independent of position: Save has 50 yet comes after Delete with
    // 52.
    return {
        // Info frame with its inputs, Delete, Cancel, the symbol canvas; the dividend panel's frames.
        {.name = "Rectangle_Save_Cancel_Delete", .kind = K::Rectangle, .box = {20, 173, 368, 266}, .fillColor = "none",
         .borderColor = "#797979", .tab = 4,
         .extra = {{"transparent", true}, {"borderThickness", 1}, {"cornerSize", 16}}},
        {.name = "Label_Details_Info_Save", .kind = K::Label, .in = "Rectangle_Save_Cancel_Delete",
         .box = {32, 381, 66, 20}, .state = "hidden", .text = "Save", .font = sys, .textColor = "#EBEBEB"},
        {.name = "Label_Details_Info_Cancel", .kind = K::Label, .in = "Rectangle_Save_Cancel_Delete",
         .box = {152, 385, 66, 20}, .state = "hidden", .text = "Cancel", .font = sys, .textColor = "#EBEBEB"},
        {.name = "Label_Details_Info_Delete", .kind = K::Label, .in = "Rectangle_Save_Cancel_Delete",
         .box = {267, 385, 66, 20}, .state = "hidden", .text = "Delete", .font = sys, .textColor = "#EBEBEB"},
        {.name = "TAB_Details_Info_Note_CanBtn_MaxMin", .kind = K::Canvas, .in = "Rectangle_Save_Cancel_Delete",
         .box = {349, 335, 36, 16}},
        {.name = "TAB_Details_Info_Note_Label_Max", .kind = K::Label, .in = "TAB_Details_Info_Note_CanBtn_MaxMin",
         .box = {349, 335, 18, 9}, .state = "hidden", .text = "Max", .font = {"System", 9}, .textColor = "#C0C0C0",
         .extra = {{"opaque", true}}},
        {.name = "TAB_Details_Info_TextField_Resource", .kind = K::TextField, .in = "Rectangle_Save_Cancel_Delete",
         .box = {132, 181, 214, 34}, .font = {"System", 17}, .textColor = "#000000", .backColor = "#EBEBEB", .tab = 0},
        {.name = "TAB_Details_Info_TextField_Analyst", .kind = K::TextField, .in = "Rectangle_Save_Cancel_Delete",
         .box = {132, 219, 214, 34}, .font = {"System", 17}, .textColor = "#000000", .backColor = "#EBEBEB", .tab = 1},
        {.name = "TAB_Details_Info_TextField_TargetPrice", .kind = K::TextField, .in = "Rectangle_Save_Cancel_Delete",
         .box = {132, 297, 214, 34}, .font = {"System", 17}, .textColor = "#000000", .backColor = "#EBEBEB", .tab = 2,
         .mask = "9999999999.9999999999"},
        {.name = "TAB_Details_Info_Note_TextArea", .kind = K::TextArea, .in = "Rectangle_Save_Cancel_Delete",
         .box = {133, 335, 213, 34}, .font = {"System", 17}, .textColor = "#000000", .backColor = "#FFFFFF", .tab = 3},
        {.name = "TAB_Details_Info_CanBtn_Delete", .kind = K::Canvas, .box = {247, 385, 135, 34}, .state = "disabled",
         .tab = 52, .extra = {{"takesFocus", true}}},
        {.name = "TAB_Details_Info_CanBtn_Cancel", .kind = K::Canvas, .box = {138, 385, 100, 34}, .state = "disabled",
         .tab = 51, .extra = {{"takesFocus", true}}},
        {.name = "TAB_Details_Canvas_Symbol", .kind = K::Canvas, .box = {20, 117, 146, 50}, .extra = plain},
        {.name = "TAB_Details_Dividend_Canvas_RectangleAnalyze", .kind = K::Canvas, .box = {400, 173, 405, 141},
         .extra = plain},
        {.name = "TAB_Details_Dividend_Label_Current_Amount", .kind = K::Label,
         .in = "TAB_Details_Dividend_Canvas_RectangleAnalyze", .box = {614, 180, 91, 24}, .text = "0.000000",
         .font = {"lucida Console", 15}, .textColor = "#D6D6D6", .align = Qt::AlignLeft},
        {.name = "TAB_Details_Dividend_Canvas_ttmRate", .kind = K::Canvas, .box = {614, 225, 172, 45}, .extra = plain},
        {.name = "TAB_Details_Dividend_Canvas_CurrentRate", .kind = K::Canvas, .box = {412, 225, 186, 45},
         .extra = plain},
        {.name = "TAB_Details_Dividend_Label_TTM_Yield_Word", .kind = K::Label,
         .in = "TAB_Details_Dividend_Canvas_CurrentRate", .box = {420, 246, 44, 20}, .text = "Yield",
         .font = {"System", 15}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Dividend_Label_TTM_Word", .kind = K::Label,
         .in = "TAB_Details_Dividend_Canvas_CurrentRate", .box = {420, 227, 44, 20}, .text = "TTM",
         .font = {"System", 15}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        // Company canvas, price date, info labels, Save; the dividend panel's amounts; the report card.
        {.name = "TAB_Details_Canvas_Company", .kind = K::Canvas, .box = {169, 117, 629, 50}, .anchors = "LTR",
         .extra = plain},
        {.name = "TAB_Details_Label_PriceDateData", .kind = K::Label, .box = {817, 141, 335, 20}, .text = "Price Date",
         .font = {"System", 18}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Info_Label_Resource", .kind = K::Label, .box = {26, 181, 95, 38}, .text = "Resource",
         .font = {"System", 17}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Info_Label_Analyst", .kind = K::Label, .box = {26, 219, 95, 38}, .text = "Analyst",
         .font = {"System", 17}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Info_Label_LastPrice", .kind = K::Label, .box = {26, 256, 95, 38}, .text = "Last Price",
         .font = {"System", 17}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Info_Label_LastPriceData", .kind = K::Label, .box = {141, 256, 126, 38},
         .text = "Last Price", .font = {"System", 17}, .textColor = "#D4D4D4", .align = Qt::AlignLeft},
        {.name = "TAB_Details_Info_Label_TargetPrice", .kind = K::Label, .box = {26, 293, 95, 38},
         .text = "Target Price", .font = {"System", 17}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Info_Label_Note", .kind = K::Label, .box = {26, 330, 95, 38}, .text = "Note",
         .font = {"System", 17}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Info_CanBtn_Save", .kind = K::Canvas, .box = {28, 385, 100, 34}, .state = "disabled",
         .tab = 50, .extra = {{"takesFocus", true}}},
        {.name = "TAB_Details_Dividend_Label_TTM_Yield_Percent", .kind = K::Label, .box = {483, 246, 106, 20},
         .text = "0.0000 %", .font = {"lucida Console", 15}, .textColor = "#D4D4D4", .align = Qt::AlignLeft},
        {.name = "TAB_Details_Dividend_Label_TTM_Amount", .kind = K::Label, .box = {483, 227, 106, 20},
         .text = "0.0000", .font = {"lucida Console", 15}, .textColor = "#D4D4D4", .align = Qt::AlignLeft},
        {.name = "TAB_Details_Dividend_Label_Current_Annual_Amount", .kind = K::Label, .box = {698, 227, 75, 20},
         .text = "0.0000", .font = {"lucida Console", 15}, .textColor = "#D4D4D4", .align = Qt::AlignLeft},
        {.name = "TAB_Details_Dividend_Label_Current_Annual_Yield_Percent", .kind = K::Label, .box = {698, 245, 75, 20},
         .text = "0.0000 %", .font = {"lucida Console", 15}, .textColor = "#D4D4D4", .align = Qt::AlignLeft},
        {.name = "RectangleOpenPositionsReportCard", .kind = K::Rectangle, .box = {815, 173, 375, 266},
         .fillColor = "none", .borderColor = "#797979",
         .extra = {{"transparent", true}, {"borderThickness", 1}, {"cornerSize", 16}}},
        {.name = "TAB_Details_Label_OpenPositionsReportCard", .kind = K::Label, .box = {855, 179, 297, 20},
         .text = "Open Positions Report Card", .font = {"System", 17, "underline"}, .textColor = "#D6D6D6",
         .align = Qt::AlignHCenter},
        {.name = "TAB_Details_Label_Est_Regular_DividendLabel", .kind = K::Label, .box = {823, 282, 220, 20},
         .text = "Est. Annual  (current)", .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_SharesLabel", .kind = K::Label, .box = {841, 212, 202, 20}, .text = "Shares",
         .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_SharesData", .kind = K::Label, .box = {1062, 212, 88, 20}, .text = "0.0000",
         .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_MyCostPerShareLabel", .kind = K::Label, .box = {841, 232, 202, 20},
         .text = "My Cost Per Share", .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_MyCostPerShareData", .kind = K::Label, .box = {1062, 232, 88, 20}, .text = "0.0000",
         .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_PurchasePriceLabel", .kind = K::Label, .box = {841, 252, 202, 20},
         .text = "Purchase Price", .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_PurchasePriceData", .kind = K::Label, .box = {1062, 252, 88, 20}, .text = "0.0000",
         .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_Est_Regular_DividendData", .kind = K::Label, .box = {1062, 282, 88, 20},
         .text = "0.0000", .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_Est_ttm_DividendsLabel", .kind = K::Label, .box = {861, 302, 182, 20},
         .text = "Est. Annual (ttm)", .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_Est_ttm_DividendData", .kind = K::Label, .box = {1062, 302, 88, 20},
         .text = "0.0000", .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_DividendsReceivedLabel", .kind = K::Label, .box = {841, 323, 202, 20},
         .text = "Dividends Received", .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_DividendsReceivedData", .kind = K::Label, .box = {1062, 323, 88, 20},
         .text = "0.0000", .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_uROIDollarsLabel", .kind = K::Label, .box = {841, 353, 202, 20}, .text = "* uROI $",
         .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight,
         .extra = {{"tooltip", "Includes dividends already received."}}},
        {.name = "TAB_Details_Label_uROIDollarsData", .kind = K::Label, .box = {1062, 353, 88, 20}, .text = "0.0000",
         .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_uROIPercentLabel", .kind = K::Label, .box = {841, 373, 202, 20}, .text = "* uROI %",
         .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        // Rest of the report card; the trade form.
        {.name = "TAB_Details_Label_uROIPercentData", .kind = K::Label, .box = {1062, 373, 108, 20}, .text = "0.0000 %",
         .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_CashValueLabel", .kind = K::Label, .box = {841, 404, 202, 20}, .text = "Cash Value",
         .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_CashValueData", .kind = K::Label, .box = {1062, 404, 88, 20}, .text = "0.0000",
         .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Ledger_Shares_Label", .kind = K::Label, .box = {20, 441, 83, 20}, .text = "Shares",
         .font = {"System", 17}, .textColor = "#D6D6D6"},
        {.name = "TAB_Details_Ledger_Label_BuyDate", .kind = K::Label, .box = {98, 441, 100, 20}, .text = "Buy Date",
         .font = {"System", 17}, .textColor = "#D6D6D6"},
        {.name = "TAB_Details_Ledger_BuyPrice_Label", .kind = K::Label, .box = {244, 441, 100, 20}, .text = "Buy Price",
         .font = {"System", 17}, .textColor = "#D6D6D6"},
        {.name = "TAB_Details_Ledger_SellDate_Label", .kind = K::Label, .box = {373, 441, 100, 20}, .text = "Sell Date",
         .font = {"System", 17}, .textColor = "#D6D6D6"},
        {.name = "TAB_Details_Ledger_SellPrice_Label", .kind = K::Label, .box = {513, 441, 100, 20},
         .text = "Sell Price", .font = {"System", 17}, .textColor = "#D6D6D6"},
        {.name = "TAB_Details_Ledger_tl_trade_Note_Label", .kind = K::Label, .box = {645, 441, 100, 20},
         .text = "Trade Note", .font = {"System", 17}, .textColor = "#D6D6D6"},
        {.name = "Label_Details_Trade_Clear", .kind = K::Label, .box = {844, 441, 66, 20}, .state = "hidden",
         .text = "Clear", .font = sys, .textColor = "#EBEBEB"},
        {.name = "Label_Details_Trade_Add", .kind = K::Label, .box = {920, 441, 42, 20}, .state = "hidden",
         .text = "Add", .font = sys, .textColor = "#EBEBEB"},
        {.name = "Label_Details_Trade_Update", .kind = K::Label, .box = {986, 441, 42, 20}, .state = "hidden",
         .text = "Update", .font = sys, .textColor = "#EBEBEB"},
        {.name = "Label_Details_Trade_Delete", .kind = K::Label, .box = {1071, 442, 42, 20}, .state = "hidden",
         .text = "Delete", .font = sys, .textColor = "#EBEBEB"},
        {.name = "TAB_Details_Ledger_Shares_TextField", .kind = K::TextField, .box = {20, 460, 69, 38},
         .font = {"System", 22}, .textColor = "#000000", .backColor = "#FFFFFF", .tab = 66, .align = Qt::AlignHCenter,
         .mask = "9999999.9999999"},
        {.name = "TAB_Details_Ledger_BuyDate_TextField", .kind = K::TextField, .box = {97, 460, 137, 38},
         .state = "disabled", .font = {"System", 22}, .textColor = "#000000", .backColor = "#808080", .tab = 67,
         .align = Qt::AlignHCenter, .mask = "9999-99-99"},
        {.name = "TAB_Details_Ledger_BuyPrice_TextField", .kind = K::TextField, .box = {244, 460, 120, 38},
         .state = "disabled", .font = {"System", 22}, .textColor = "#000000", .backColor = "#808080", .tab = 68,
         .align = Qt::AlignHCenter, .mask = "9999999.9999999"},
        {.name = "TAB_Details_Ledger_SellDate_TextField", .kind = K::TextField, .box = {373, 460, 130, 38},
         .state = "disabled", .font = {"System", 22}, .textColor = "#000000", .backColor = "#808080", .tab = 69,
         .align = Qt::AlignHCenter, .mask = "9999-99-99"},
        {.name = "TAB_Details_Ledger_SellDate_Button_Clear", .kind = K::Canvas, .box = {482, 442, 19, 19}, .tab = 59,
         .extra = {{"takesFocus", true}}},
        {.name = "TAB_Details_Ledger_SellPrice_TextField", .kind = K::TextField, .box = {513, 460, 120, 38},
         .state = "disabled", .font = {"System", 22}, .textColor = "#000000", .backColor = "#808080", .tab = 70,
         .align = Qt::AlignHCenter, .mask = "9999999.9999999"},
        {.name = "TAB_Details_Ledger_tl_trade_Note_TextField", .kind = K::TextField, .box = {645, 460, 184, 38},
         .state = "disabled", .font = {"System", 22}, .textColor = "#000000", .backColor = "#808080", .tab = 71,
         .align = Qt::AlignLeft},
        {.name = "TAB_Details_Ledger_CanBtn_TradeClear", .kind = K::Canvas, .box = {844, 461, 66, 36},
         .state = "disabled", .tab = 72, .extra = {{"takesFocus", true}}},
        {.name = "TAB_Details_Ledger_CanBtn_TradeAddOrDup", .kind = K::Canvas, .box = {918, 461, 60, 36},
         .state = "disabled", .tab = 73, .extra = {{"takesFocus", true}}},
        {.name = "TAB_Details_Ledger_CanBtn_TradeUpdate", .kind = K::Canvas, .box = {986, 461, 75, 36},
         .state = "disabled", .tab = 74, .extra = {{"takesFocus", true}}},
        {.name = "TAB_Details_Ledger_CanBtn_TradeDelete", .kind = K::Canvas, .box = {1071, 461, 75, 36},
         .state = "disabled", .tab = 75, .extra = {{"takesFocus", true}}},
        // The page's name; the dividend panel's titles and discount lines.
        {.name = "Label_Tab_Details", .kind = K::Label, .box = {901, 109, 100, 20}, .state = "hidden",
         .text = "Details", .font = sys, .textColor = "#FFFB00"},
        {.name = "TAB_Details_Label_Dividend_TrailingTwelveMonths", .kind = K::Label, .box = {414, 204, 154, 20},
         .text = "Trailing Twelve Months", .font = {"System", 13, "bold"}, .textColor = "#0096FF",
         .align = Qt::AlignLeft},
        {.name = "TAB_Details_Dividend_Title_Label_Frequency_Word", .kind = K::Label, .box = {412, 179, 186, 24},
         .text = "Frequency", .font = {"System", 15}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_PotentialPercentProfitLabel", .kind = K::Label, .box = {472, 293, 121, 20},
         .text = "Potential Profit", .font = {"System", 15}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_PotentialPercentProfitData", .kind = K::Label, .box = {600, 293, 100, 20},
         .text = "Potential Profit", .font = {"System", 15}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_DiscountedOverpricedPercent", .kind = K::Label, .box = {600, 276, 100, 20},
         .text = "Potential Profit", .font = {"System", 15}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_DiscountedOverpricedWord", .kind = K::Label, .box = {412, 276, 181, 20},
         .text = "Discounted / Overpriced", .font = {"System", 15}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        // The dividend panel's small buttons; the font-size slider over its line.
        {.name = "TAB_Details_Dividends_CanBtn_Dividend_Set", .kind = K::Canvas, .box = {701, 179, 38, 16},
         .state = "disabled"},
        {.name = "TAB_Details_Dividends_CanBtn_Dividend_Set_Label", .kind = K::Label,
         .in = "TAB_Details_Dividends_CanBtn_Dividend_Set", .box = {703, 179, 32, 13}, .state = "hidden", .text = "Set",
         .font = {"System", 12}, .textColor = "#C0C0C0", .extra = {{"opaque", true}}},
        {.name = "TAB_Details_Label_Dividend_CurrentYield", .kind = K::Label, .box = {614, 204, 172, 20},
         .text = "Current Regular Yield", .font = {"System", 13, "bold"}, .textColor = "#0096FF",
         .align = Qt::AlignLeft},
        {.name = "TAB_Details_Dividend_Label_Current_Annual_Word", .kind = K::Label, .box = {638, 227, 53, 20},
         .text = "Annual", .font = {"System", 15}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Dividend_Label_Current_Annual_Yield_Word", .kind = K::Label, .box = {638, 245, 53, 20},
         .text = "Yield", .font = {"System", 15}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Dividends_CanBtn_MaxMin", .kind = K::Canvas, .box = {400, 306, 39, 16},
         .state = "disabled"},
        {.name = "TAB_Details_Dividends_Label_Max", .kind = K::Label, .in = "TAB_Details_Dividends_CanBtn_MaxMin",
         .box = {411, 307, 32, 13}, .state = "hidden", .text = "Max", .font = {"System", 12}, .textColor = "#C0C0C0",
         .extra = {{"opaque", true}}},
        {.name = "TAB_Details_Dividends_CanBtn_SetDividend", .kind = K::Canvas, .box = {712, 306, 95, 16},
         .state = "disabled"},
        {.name = "TAB_Details_Dividends_Label_SetDividend", .kind = K::Label,
         .in = "TAB_Details_Dividends_CanBtn_SetDividend", .box = {716, 306, 79, 16}, .state = "hidden",
         .text = "Set Dividend", .font = {"System", 12}, .textColor = "#C0C0C0", .extra = {{"opaque", true}}},
        {.name = "TAB_Details_FontSize_Slider_Background_Rectangle", .kind = K::Rectangle, .box = {20, 777, 1174, 1},
         .anchors = "LRB", .fillColor = "#5E5E5E", .borderColor = "#000000"},
        {.name = "TAB_Details_FontSize_Slider", .kind = K::Slider, .box = {20, 764, 1174, 30}, .anchors = "LRB",
         .tab = 78, .minimum = 8, .maximum = 72, .value = 15},
        // The report card's "?", the trades grid with its Max button, and last the dividend history grid.
        {.name = "LabelInfo", .kind = K::Label, .box = {1161, 176, 26, 28}, .text = "?", .font = {"System", 21, "bold"},
         .textColor = "#007DD6", .align = Qt::AlignHCenter},
        {.name = "TAB_Details_Ledger_DataView", .kind = K::DataGrid, .box = {20, 504, 1174, 256}, .anchors = "LTRB",
         .font = {"system", 0}, .textColor = "#000000", .backColor = "#FFFFFF", .borderColor = "#444444",
         .extra = {{"columnCount", 1}, {"multipleSelection", true}}},
        {.name = "TAB_Details_Ledger_CanBtn_MaxMin", .kind = K::Canvas, .box = {1158, 489, 36, 16}, .anchors = "TR"},
        {.name = "TAB_Details_Info_Note_Label_Max1", .kind = K::Label, .in = "TAB_Details_Ledger_CanBtn_MaxMin",
         .box = {1167, 489, 18, 9}, .state = "hidden", .text = "Max", .font = {"System", 9}, .textColor = "#C0C0C0",
         .extra = {{"opaque", true}}},
        {.name = "TAB_Details_Dividend_History_DataView", .kind = K::DataGrid, .box = {400, 321, 407, 117},
         .font = {"Courier New", 15}, .textColor = "#000000", .backColor = "#FFFFFF", .borderColor = "#444444",
         .tab = 42,
         .extra = {{"columns", "Amount\tDeclared Date\tEx Data\tPayment Date\tRecord Date"},
                   {"widths", "75,100,100,100,100"},
                   {"takesFocus", true}}},
    };
}

// The grids' design look, shown until their Opening handlers give them the application's grid look.
DataGrid::Look DetailsPage::ledgerDesignLook()
{
    // Members not assigned below keep whatever DataGrid::Look gives them by default. A new member
    // added to Look therefore takes its default in both grids unless it is set here or in the
    // dividend history function.
    DataGrid::Look l;
    // The same black as "#000000" in the `textColor` of both grid rows in the control table. The
    // dividend history look does not override it, so both grids depend on this line.
    l.textColor = QColor(0x00, 0x00, 0x00);
    // Equal to the disabled heading text colour further down, so cells and headings grey out to
    // the same shade. Change the two together to keep them matched.
    l.disabledTextColor = QColor(0x60, 0x60, 0x60);
    // The enabled and disabled highlights are the same blue here, so this colour does not tell the
    // user whether the trades grid is enabled. The dividend history look replaces both and makes
    // them differ.
    l.highlightColor = QColor(0xB3, 0xE3, 0xF8);
    l.disabledHighlightColor = QColor(0xB3, 0xE3, 0xF8);
    // White goes with the highlight only in the trades grid; the dividend history look switches to
    // black. Neither value affects unselected cells, whose text colour is set separately above.
    l.highlightedTextColor = QColor(0xFF, 0xFF, 0xFF);
    // Both row backgrounds are the same white, matching "#FFFFFF" in the `backColor` of the grid
    // rows in the control table. With equal colours the rows look alike here whichever of the two
    // a row is painted with.
    l.backgroundA = QColor(0xFF, 0xFF, 0xFF);
    l.backgroundB = QColor(0xFF, 0xFF, 0xFF);
    // The dividend history look does not touch this flag, so false holds for both grids. Turning
    // it on here would change nothing visible in the trades grid while its two backgrounds are
    // equal, but it would reach the other grid as well, where they differ.
    l.alternatingBackground = false;
    // This switch and the next are off because the look gives its own fixed colours, the highlight
    // included. Both settings carry over to the dividend history look, which sets fixed highlight
    // colours of its own.
    l.usesSystemColors = false;
    l.usesThemeHighlightColor = false;
    // Horizontal and vertical lines share one light grey in both grids. The dividend history look
    // uses this same shade, 0xEB in each component, as its second row background, so lines would
    // not stand out against a row painted in it. Keep that in mind when changing either value.
    l.gridLinesHorizontal = QColor(0xEB, 0xEB, 0xEB);
    l.gridLinesVertical = QColor(0xEB, 0xEB, 0xEB);
    l.colorizedHeader = false;
    // No header height is assigned in either look function, so the height is left to the grid. A
    // larger heading font then needs no matching height set here.
    l.automaticHeaderHeight = true;
    // A QColor built from three components is fully opaque, with its own alpha at 255. The
    // heading's translucency is therefore carried by the separate alpha member on the next line,
    // and the two have to be read together to know how the heading appears.
    l.headingBackground = QColor(0x88, 0x88, 0x88);
    l.headingBackgroundAlpha = 30;
    // In the trades grid the heading text is white whether selected or not, so this black
    // background is what marks a selected heading. The dividend history look changes both this
    // background and the unselected text colour, but inherits the white selected text.
    l.headingSelectedBackground = QColor(0x00, 0x00, 0x00);
    l.headingSelectedTextColor = QColor(0xFF, 0xFF, 0xFF);
    l.headingTextColor = QColor(0xFF, 0xFF, 0xFF);
    l.headingDisabledTextColor = QColor(0x60, 0x60, 0x60);
    // Heading size is set apart from the cell font, which comes from the control table: size 0 for
    // the trades grid and 15 for the dividend history grid. Changing a cell font there leaves this
    // value at 13 in both grids.
    l.headingFontSize = 13;
    l.headingTextBold = false;
    l.paintEmptyRows = false;
    // The widths in the control table are thus only a starting point for the dividend history
    // grid. Its row lists five headings separated by tabs and five widths separated by commas; a
    // column added to one list needs an entry in the other.
    l.columnsResizable = true;
    // The dividend history grid inherits this and relies on it at its normal size. Its columns add
    // up to 75 + 4 * 100 = 475 while its box is 407 wide. The first four columns take 375, which
    // leaves at most 32 of the 100 for Record Date, so the user has to scroll sideways to read it.
    l.horizontalScrollBar = true;
    l.verticalScrollBar = true;
    l.border = true;
    // The same grey as "#444444" in the `borderColor` of both grid rows in the control table. The
    // dividend history look keeps it and also uses this shade behind a selected heading.
    l.borderColor = QColor(0x44, 0x44, 0x44);
    return l;
}

// Derives its result from the ledger look and overrides six colours; the switches, heading font
// size, grid lines, border and remaining colours come through unchanged. An edit to the ledger
// look therefore shows up in this grid too, unless it concerns one of the six members set below.
DataGrid::Look DetailsPage::dividendHistoryDesignLook()
{
    // The base has to be taken before the overrides, since it fills the whole structure and would
    // wipe out values set earlier. The look is returned by value, so the assignments below alter
    // this local copy and leave the trades grid's look as it was.
    DataGrid::Look l = ledgerDesignLook();
    // Differs from the ledger's highlight in the red component alone, 0xBC against 0xB3, or 188
    // against 179. The two blues look nearly the same but are separate values, so changing the
    // ledger's highlight does not change this one.
    l.highlightColor = QColor(0xBC, 0xE3, 0xF8);
    // Black equals the inherited colour of ordinary cell text, so selecting a row in this grid
    // changes its background but not its text colour. In the trades grid the text turns white
    // instead.
    l.highlightedTextColor = QColor(0x00, 0x00, 0x00);
    // Grey in place of the ledger's blue, so a selected row here looks different once the grid is
    // disabled. The ledger look uses one blue for both states.
    l.disabledHighlightColor = QColor(0x88, 0x88, 0x88);
    l.backgroundB = QColor(0xEB, 0xEB, 0xEB);
    // Slightly darker than the white inherited for selected headings, so in this grid a selected
    // heading changes in text as well as background. It is the same shade as "#D6D6D6", the text
    // colour of many labels on the page.
    l.headingTextColor = QColor(0xD6, 0xD6, 0xD6);
    // Dark grey instead of the ledger's black. The selected heading text is not overridden and
    // stays white, so a lighter value here would reduce its contrast unless that text colour is
    // set as well.
    l.headingSelectedBackground = QColor(0x44, 0x44, 0x44);
    return l;
}
