#pragma once

#include "pages/PageHost.h"
#include "pages/PagePart.h"
#include "pages/details/DetailsInfoSection.h"
#include "pages/details/DetailsTradeForm.h"
#include "pages/details/DetailsTradesGrid.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"

#include <QLabel>

class ColumnMemory;
class QMenu;
class QPainter;

// Page 1 of the main window: the chosen symbol's header and info, the dividend panel and history, the
// open-positions report card, the trade form and the symbol's trades grid. The page composes its sections,
// each owning its controls and handlers: the header and Info section (info), the trade form (tradeForm) and
// the trades grid (tradesGrid). The dividend panel and history and the report card are still the page's own.
// Sections reach one another through the page.
class DetailsPage : public Page
{
    Q_OBJECT
public:
    static constexpr int PageIndex = Pages::Details;

    DetailsPage(Form &form, PageHost &host);
    // Every control of the page, its sections' included, in creation order: the order decides which control
    // lies above another (enlarged, the trades grid lies above the page's other controls and the dividend
    // history grid above everything it covers).
    static QList<FormControl> controls();
    // The dividend history grid's look at design time (its Opening handler replaces most of it).
    static DataGrid::Look dividendHistoryDesignLook();

    // The opening: the grids' fonts, the dividend history grid's column memory and columns, the trades grid's
    // stored zoom and columns, today in the buy date.
    void opening() override;
    // The page load, each time the page is shown: the chosen symbol's info, the trade form reset, and the
    // trades grid reloaded at once.
    void loadPage() override;
    void flushPendingSaves() override;

    // A press on a Stocks row chose another symbol: whether it may be unfollowed is decided when the page
    // loads its trades. Clear on the Stocks page chose none.
    void symbolChosenOnStocks();
    void symbolClearedOnStocks();

    // Builds the dividend history grid's columns from user_dvColumns_Details_Dividends.
    void m_TAB_Details_Dividend_History_DataView_SetupColumns();

    // Sections.
    DetailsInfoSection *info = nullptr;
    DetailsTradeForm *tradeForm = nullptr;
    DetailsTradesGrid *tradesGrid = nullptr;

    // The page's own controls, in creation order.
    FORM_CONTROL(QWidget, TAB_Details_Dividend_Canvas_RectangleAnalyze);
    FORM_CONTROL(QLabel, TAB_Details_Dividend_Label_Current_Amount);
    FORM_CONTROL(QWidget, TAB_Details_Dividend_Canvas_ttmRate);
    FORM_CONTROL(QWidget, TAB_Details_Dividend_Canvas_CurrentRate);
    FORM_CONTROL(QLabel, TAB_Details_Dividend_Label_TTM_Yield_Word);
    FORM_CONTROL(QLabel, TAB_Details_Dividend_Label_TTM_Word);
    FORM_CONTROL(QLabel, TAB_Details_Dividend_Label_TTM_Yield_Percent);
    FORM_CONTROL(QLabel, TAB_Details_Dividend_Label_TTM_Amount);
    FORM_CONTROL(QLabel, TAB_Details_Dividend_Label_Current_Annual_Amount);
    FORM_CONTROL(QLabel, TAB_Details_Dividend_Label_Current_Annual_Yield_Percent);
    FORM_CONTROL(DrawnRectangle, RectangleOpenPositionsReportCard);
    FORM_CONTROL(QLabel, TAB_Details_Label_OpenPositionsReportCard);
    FORM_CONTROL(QLabel, TAB_Details_Label_Est_Regular_DividendLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_SharesLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_SharesData);
    FORM_CONTROL(QLabel, TAB_Details_Label_MyCostPerShareLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_MyCostPerShareData);
    FORM_CONTROL(QLabel, TAB_Details_Label_PurchasePriceLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_PurchasePriceData);
    FORM_CONTROL(QLabel, TAB_Details_Label_Est_Regular_DividendData);
    FORM_CONTROL(QLabel, TAB_Details_Label_Est_ttm_DividendsLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_Est_ttm_DividendData);
    FORM_CONTROL(QLabel, TAB_Details_Label_DividendsReceivedLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_DividendsReceivedData);
    FORM_CONTROL(QLabel, TAB_Details_Label_uROIDollarsLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_uROIDollarsData);
    FORM_CONTROL(QLabel, TAB_Details_Label_uROIPercentLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_uROIPercentData);
    FORM_CONTROL(QLabel, TAB_Details_Label_CashValueLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_CashValueData);
    FORM_CONTROL(QLabel, Label_Tab_Details);
    FORM_CONTROL(QLabel, TAB_Details_Label_Dividend_TrailingTwelveMonths);
    FORM_CONTROL(QLabel, TAB_Details_Dividend_Title_Label_Frequency_Word);
    FORM_CONTROL(QLabel, TAB_Details_Label_PotentialPercentProfitLabel);
    FORM_CONTROL(QLabel, TAB_Details_Label_PotentialPercentProfitData);
    FORM_CONTROL(QLabel, TAB_Details_Label_DiscountedOverpricedPercent);
    FORM_CONTROL(QLabel, TAB_Details_Label_DiscountedOverpricedWord);
    FORM_CONTROL(CanvasButton, TAB_Details_Dividends_CanBtn_Dividend_Set);
    FORM_CONTROL(QLabel, TAB_Details_Dividends_CanBtn_Dividend_Set_Label);
    FORM_CONTROL(QLabel, TAB_Details_Label_Dividend_CurrentYield);
    FORM_CONTROL(QLabel, TAB_Details_Dividend_Label_Current_Annual_Word);
    FORM_CONTROL(QLabel, TAB_Details_Dividend_Label_Current_Annual_Yield_Word);
    FORM_CONTROL(CanvasButton, TAB_Details_Dividends_CanBtn_MaxMin);
    FORM_CONTROL(QLabel, TAB_Details_Dividends_Label_Max);
    FORM_CONTROL(CanvasButton, TAB_Details_Dividends_CanBtn_SetDividend);
    FORM_CONTROL(QLabel, TAB_Details_Dividends_Label_SetDividend);
    FORM_CONTROL(QLabel, LabelInfo);
    FORM_CONTROL(DataGrid, TAB_Details_Dividend_History_DataView);

    FORM_TIMER(TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths, 1000);

    QString p_TAB_Details_Dividends_CanBtn_MinMax_CaptionText = QStringLiteral("Max");

    // Handlers, in binding order.
    void TAB_Details_Dividend_Canvas_RectangleAnalyze_Paint(QPainter &g);
    void TAB_Details_Dividend_Canvas_ttmRate_Paint(QPainter &g);
    void TAB_Details_Dividend_Canvas_CurrentRate_Paint(QPainter &g);
    bool TAB_Details_Label_Dividend_TrailingTwelveMonths_MouseDown(int x, int y);
    void TAB_Details_Dividends_CanBtn_Dividend_Set_Paint(QPainter &g);
    bool TAB_Details_Dividends_CanBtn_Dividend_Set_MouseDown(int x, int y);
    bool TAB_Details_Label_Dividend_CurrentYield_MouseDown(int x, int y);
    void TAB_Details_Dividends_CanBtn_MaxMin_Paint(QPainter &g);
    bool TAB_Details_Dividends_CanBtn_MaxMin_MouseDown(int x, int y);
    void TAB_Details_Dividends_CanBtn_SetDividend_Paint(QPainter &g);
    bool TAB_Details_Dividends_CanBtn_SetDividend_MouseDown(int x, int y);
    bool LabelInfo_MouseDown(int x, int y);
    bool TAB_Details_Dividend_History_DataView_MouseDown(int x, int y);
    void TAB_Details_Dividend_History_DataView_Opening();
    void TAB_Details_Dividend_History_DataView_ColumnReorder(int from, int to);
    void TAB_Details_Dividend_History_DataView_ColumnResize(int column);
    bool TAB_Details_Dividend_History_DataView_ConstructContextualMenu(QMenu *menu, int x, int y);
    bool TAB_Details_Dividend_History_DataView_ContextualMenuItemSelected(const QString &item);
    void TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths_Action();

signals:
    // What the page asks of the Stocks page: reload its grid, search for a symbol, repaint its grid.
    void stocksLoaderRestart();
    void stocksSearchRequested(const QString &symbol);
    void stocksGridRepaint();

private:
    // The page's own rows, made in two runs around the trade form's and the trades grid's.
    static QList<FormControl> panelsControls();
    static QList<FormControl> dividendHistoryControls();

    ColumnMemory *m_dividendHistoryColumns = nullptr;
};
