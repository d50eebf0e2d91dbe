#pragma once

#include "pages/PagePart.h"
#include "pages/details/DividendHistoryData.h"
#include "pages/details/TradeEntryData.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"

#include <QLabel>

#include <functional>

class ColumnMemory;
class QMenu;
class QPainter;

// The Details page's dividend panel: the chosen symbol's dividend frequency, current dividend, annual and
// trailing-twelve-month amounts and yields, discount or premium and potential, with the "Set" button that
// edits the symbol's market data by hand; below it the symbol's dividend history grid with its Max/Min and
// "Use Dividend" buttons and its remembered column layout.
class DetailsDividendPanel : public PagePart
{
    Q_OBJECT
public:
    DetailsDividendPanel(Form &form, PageHost &host, QObject *page);
    // What the Info section shows (its last price and target price), set by the page.
    std::function<TradeEntryData::Shown()> infoShown;
    // Its rows, made in three runs between other sections' rows: the frames and figures, the words, titles
    // and buttons, and last the history grid (so that, enlarged, it lies above everything it covers).
    static QList<FormControl> figureControls();
    static QList<FormControl> wordControls();
    static QList<FormControl> historyControls();
    // The history grid's look at design time (its Opening handler replaces most of it).
    static DataGrid::Look historyDesignLook();
    // Finds the controls and binds the handlers, once all three runs are made.
    void bind();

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
    FORM_CONTROL(DataGrid, TAB_Details_Dividend_History_DataView);

    FORM_TIMER(TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths, 1000);

    // "Max" while the history grid has its normal size, "Min" while it is enlarged.
    QString p_TAB_Details_Dividends_CanBtn_MinMax_CaptionText = QStringLiteral("Max");

    // The window's opening: the grid's font, its column memory and its columns.
    void opening();
    void flushPendingSaves();
    // The panel and the history for the current symbol; the page load runs it after the Info section.
    void m_TAB_Details_02_a_LoadDetails_Analyze();
    void m_TAB_Details_Dividend_History_DataView_SetupColumns();
    ColumnMemory *historyColumnMemory() const { return m_historyColumns; }
    // The history grid hides while the trades grid is enlarged, and its Max/Min and Use Dividend buttons with it.
    void setHistoryShown(bool shown);

    // Handlers, in binding order.
    void TAB_Details_Dividend_Canvas_RectangleAnalyze_Paint(QPainter &g);
    void TAB_Details_Dividend_Canvas_ttmRate_Paint(QPainter &g);
    void TAB_Details_Dividend_Canvas_CurrentRate_Paint(QPainter &g);
    bool TAB_Details_Label_Dividend_TrailingTwelveMonths_MouseDown(int x, int y);
    bool TAB_Details_Dividends_CanBtn_Dividend_Set_MouseDown(int x, int y);
    bool TAB_Details_Label_Dividend_CurrentYield_MouseDown(int x, int y);
    bool TAB_Details_Dividends_CanBtn_MaxMin_MouseDown(int x, int y);
    bool TAB_Details_Dividends_CanBtn_SetDividend_MouseDown(int x, int y);
    bool TAB_Details_Dividend_History_DataView_MouseDown(int x, int y);
    void TAB_Details_Dividend_History_DataView_Opening();
    void TAB_Details_Dividend_History_DataView_ColumnReorder(int from, int to);
    void TAB_Details_Dividend_History_DataView_ColumnResize(int column);
    bool TAB_Details_Dividend_History_DataView_ConstructContextualMenu(QMenu *menu, int x, int y);
    bool TAB_Details_Dividend_History_DataView_ContextualMenuItemSelected(const QString &item);
    void TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths_Action();

signals:
    // Set: the symbol's market data is to be edited by hand in the manual entry window.
    void manualEntryRequested(const QString &symbol);

private:
    // "Use Dividend" is on while a symbol is chosen and the selected history row holds an amount.
    void updateUseDividend();
    // The button's looks, by its caption position in each state.
    void setUpButton(CanvasButton *button, DividendHistoryData::SmallButton kind, const QString &caption);
    QList<QLabel *> panelLabels() const;

    ColumnMemory *m_historyColumns = nullptr;
    QString m_listedSymbol; // another symbol's dividends start at the top, unselected
};
