#include "pages/details/DetailsPage.h"

#include "app/App.h"
#include "app/GridColumnDefaults.h"
#include "pages/details/DetailsInfoSection.h"
#include "pages/details/DetailsTradeForm.h"
#include "pages/details/DetailsTradesGrid.h"
#include "platform/ColumnMemory.h"
#include "platform/TextConv.h"

// The dividend panel's frames, amounts, titles and small buttons, the report card, and its "?".
QList<FormControl> DetailsPage::panelsControls()
{
    using K = ControlKind;
    const FormFont sys{"System", 0};
    // The frame canvases draw nothing of their own: their Paint handlers draw it all.
    const QVariantMap plain{{"plain", true}};
    // clang-format off
    return {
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
        {.name = "TAB_Details_Label_uROIPercentData", .kind = K::Label, .box = {1062, 373, 108, 20}, .text = "0.0000 %",
         .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_CashValueLabel", .kind = K::Label, .box = {841, 404, 202, 20}, .text = "Cash Value",
         .font = {"System", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_CashValueData", .kind = K::Label, .box = {1062, 404, 88, 20}, .text = "0.0000",
         .font = {"Lucida Console", 17}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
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
        {.name = "LabelInfo", .kind = K::Label, .box = {1161, 176, 26, 28}, .text = "?", .font = {"System", 21, "bold"},
         .textColor = "#007DD6", .align = Qt::AlignHCenter},
    };
    // clang-format on
}

// Last: enlarged, it lies above everything it covers.
QList<FormControl> DetailsPage::dividendHistoryControls()
{
    using K = ControlKind;
    // clang-format off
    return {
        {.name = "TAB_Details_Dividend_History_DataView", .kind = K::DataGrid, .box = {400, 321, 407, 117},
         .font = {"Courier New", 15}, .textColor = "#000000", .backColor = "#FFFFFF", .borderColor = "#444444",
         .tab = 42,
         .extra = {{"columns", "Amount\tDeclared Date\tEx Data\tPayment Date\tRecord Date"},
                   {"widths", "75,100,100,100,100"},
                   {"takesFocus", true}}},
    };
    // clang-format on
}

QList<FormControl> DetailsPage::controls()
{
    return DetailsInfoSection::controls() + panelsControls() + DetailsTradeForm::controls() +
           DetailsTradesGrid::controls() + dividendHistoryControls();
}

DataGrid::Look DetailsPage::dividendHistoryDesignLook()
{
    DataGrid::Look l = DetailsTradesGrid::ledgerDesignLook();
    l.highlightColor = QColor(0xBC, 0xE3, 0xF8);
    l.highlightedTextColor = QColor(0x00, 0x00, 0x00);
    l.disabledHighlightColor = QColor(0x88, 0x88, 0x88);
    l.backgroundB = QColor(0xEB, 0xEB, 0xEB);
    l.headingTextColor = QColor(0xD6, 0xD6, 0xD6);
    l.headingSelectedBackground = QColor(0x44, 0x44, 0x44);
    return l;
}

DetailsPage::DetailsPage(Form &form, PageHost &host) : Page(form, host, PageIndex)
{
    checkDeclared(panelsControls() + dividendHistoryControls());
    info = new DetailsInfoSection(form, host, *this);
    form.create(panelsControls(), PageIndex);
    tradeForm = new DetailsTradeForm(form, host, *this);
    tradesGrid = new DetailsTradesGrid(form, host, *this);
    form.create(dividendHistoryControls(), PageIndex);
    findControls(form, this);
    info->holdTradeFormClosedWhileEdited();

    TAB_Details_Dividend_History_DataView->setLook(dividendHistoryDesignLook());
    // This one draws no focus ring.
    TAB_Details_Dividend_History_DataView->setAttribute(Qt::WA_MacShowFocusRect, false);

    FORM_ON(form, DetailsPage, TAB_Details_Dividend_Canvas_RectangleAnalyze, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_Canvas_ttmRate, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_Canvas_CurrentRate, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Label_Dividend_TrailingTwelveMonths, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_Dividend_Set, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_Dividend_Set, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Label_Dividend_CurrentYield, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_MaxMin, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_MaxMin, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_SetDividend, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_SetDividend, MouseDown);
    FORM_ON(form, DetailsPage, LabelInfo, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_History_DataView, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_History_DataView, Opening);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_History_DataView, ColumnReorder);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_History_DataView, ColumnResize);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_History_DataView, ConstructContextualMenu);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_History_DataView, ContextualMenuItemSelected);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths, Action);
}

// ---------------------------------------------------------------- opening, load, closing

void DetailsPage::opening()
{
    const QString gridFont = QStringLiteral("Lucida Console");
    tradesGrid->TAB_Details_Ledger_DataView->setFontName(gridFont);
    TAB_Details_Dividend_History_DataView->setFontName(gridFont);
    m_dividendHistoryColumns = new ColumnMemory(TAB_Details_Dividend_History_DataView, app().p_db,
                                                GridColumnDefaults::DetailsDividendsTable, this);
    tradesGrid->restoreFontSize();
    m_TAB_Details_Dividend_History_DataView_SetupColumns();
    tradeForm->TAB_Details_Ledger_BuyDate_TextField->setText(TextConv::todaySql());
    // The trades grid's columns, kinds and final font.
    tradesGrid->m_TAB_Details_Ledger_DataView_SetupColumns();
}

void DetailsPage::loadPage()
{
    info->m_TAB_Details_01_LoadDetails_Info();
    tradeForm->resetTradeForm();
    tradesGrid->reloadSoon();
}

void DetailsPage::flushPendingSaves()
{
    tradesGrid->flushPendingSaves();
    flushTimer(TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths,
               [this] { TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths_Action(); });
    savePendingWidths(m_dividendHistoryColumns);
}

void DetailsPage::symbolChosenOnStocks()
{
    info->TAB_Details_Info_CanBtn_Delete->setEnabled(false);
    info->TAB_Details_Info_CanBtn_Delete->update();
}

void DetailsPage::symbolClearedOnStocks()
{
    info->TAB_Details_Label_PriceDateData->setText(QStringLiteral("Last Price Update"));
}

void DetailsPage::m_TAB_Details_Dividend_History_DataView_SetupColumns()
{
    if (m_dividendHistoryColumns)
        m_dividendHistoryColumns->setUp();
}

// The "?" explains the report card.
bool DetailsPage::LabelInfo_MouseDown(int, int)
{
    m_host.showMessageWindow(
        QStringLiteral("uROIs (Unrealized Return On Investments"),
        QStringLiteral("uROIs (Unrealized Return On Investments)\n\nIncludes dividend payments already received."),
        QStringLiteral("Note"));
    return false;
}

// ---------------------------------------------------------------- dividend panel and history

// The handlers' behaviour comes with the dividend analysis logic; until then they keep their places and the
// results the form expects (false: the control goes on with its own handling; true from the contextual menu
// handlers: the menu is theirs).

// clang-format off
void DetailsPage::TAB_Details_Dividend_Canvas_RectangleAnalyze_Paint(QPainter &) {}
void DetailsPage::TAB_Details_Dividend_Canvas_ttmRate_Paint(QPainter &) {}
void DetailsPage::TAB_Details_Dividend_Canvas_CurrentRate_Paint(QPainter &) {}
bool DetailsPage::TAB_Details_Label_Dividend_TrailingTwelveMonths_MouseDown(int, int) { return false; }
void DetailsPage::TAB_Details_Dividends_CanBtn_Dividend_Set_Paint(QPainter &) {}
bool DetailsPage::TAB_Details_Dividends_CanBtn_Dividend_Set_MouseDown(int, int) { return false; }
bool DetailsPage::TAB_Details_Label_Dividend_CurrentYield_MouseDown(int, int) { return false; }
void DetailsPage::TAB_Details_Dividends_CanBtn_MaxMin_Paint(QPainter &) {}
bool DetailsPage::TAB_Details_Dividends_CanBtn_MaxMin_MouseDown(int, int) { return false; }
void DetailsPage::TAB_Details_Dividends_CanBtn_SetDividend_Paint(QPainter &) {}
bool DetailsPage::TAB_Details_Dividends_CanBtn_SetDividend_MouseDown(int, int) { return false; }
bool DetailsPage::TAB_Details_Dividend_History_DataView_MouseDown(int, int) { return false; }
void DetailsPage::TAB_Details_Dividend_History_DataView_Opening() {}
void DetailsPage::TAB_Details_Dividend_History_DataView_ColumnReorder(int, int) {}
void DetailsPage::TAB_Details_Dividend_History_DataView_ColumnResize(int) {}
bool DetailsPage::TAB_Details_Dividend_History_DataView_ConstructContextualMenu(QMenu *, int, int) { return true; }
bool DetailsPage::TAB_Details_Dividend_History_DataView_ContextualMenuItemSelected(const QString &) { return true; }
void DetailsPage::TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths_Action() {}
// clang-format on
