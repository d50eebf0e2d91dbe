/*
 * Holds the state of one page of the main window: pointers to its controls, values its handlers
 * share, and the methods that load, show and store its data. An event goes from a control to its
 * handler, which works on the pointers and on the p_ values. The constructor fills the pointers
 * and binds the handlers, so the page can be used once it has finished. After that loadPage() runs
 * at each showing, and because it resets the trade form, trade values typed but not stored do not
 * outlast it. The trades grid is filled separately, by a loader the window restarts afterwards.
 */
#pragma once

#include "pages/PageMessage.h"
#include "pages/TradeEntryData.h"
#include "platform/DataGrid.h"
#include "platform/FormTable.h"

#include <QObject>

#include <QString>
#include <functional>

// These types appear below as pointers or references, so a declaration is enough, and a source
// file includes the headers of those it works with. DataGrid cannot join them: its nested Look is
// named below, and a nested type cannot be named through a mere declaration of the outer one.
class App;
class Calc;
class CanvasButton;
class ColumnMemory;
class DrawnRectangle;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QSlider;
class QWidget;
class WinMain;

// Page 1 of the main window: the chosen symbol's header and info, the dividend panel and history, the
// open-positions report card, the trade form and the symbol's trades grid.
// Built like StocksPage: controls() is the table (DetailsPageForm.cpp), members carry the controls'
// names, handlers are <control>_<event>.
class DetailsPage : public QObject
{
    Q_OBJECT
public:
    // The constructor uses it twice: to find the page widget that becomes the parent, and to say
    // on which page the controls are created.
    static constexpr int PageIndex = 1;

    DetailsPage(Form &form, WinMain *window);
    // Static, so the table cannot depend on the state of a page object. The constructor needs it
    // while the pointers below are still null.
    static QList<FormControl> controls();
    // The two grids' look at design time (their Opening handlers replace most of it).
    static DataGrid::Look ledgerDesignLook();
    // Returned by value: the constructor hands the result to setLook(), and changing a returned
    // copy elsewhere does not touch a grid.
    static DataGrid::Look dividendHistoryDesignLook();

    // The page load, run each time the page is shown (also when it is showing already): the chosen
    // symbol's info, dividend analysis and report card, and the trade form reset. The window restarts the
    // trades grid's loader afterwards.
    void loadPage();

    // Controls, in creation order.
    DrawnRectangle *Rectangle_Save_Cancel_Delete = nullptr;
    // The control pointers start as null and are filled by the constructor. The class has no
    // destructor of its own that would delete them; it uses the controls and leaves their lifetime
    // to the widgets that hold them.
    QLabel *Label_Details_Info_Save = nullptr;
    QLabel *Label_Details_Info_Cancel = nullptr;
    QLabel *Label_Details_Info_Delete = nullptr;
    CanvasButton *TAB_Details_Info_Note_CanBtn_MaxMin = nullptr;
    QLabel *TAB_Details_Info_Note_Label_Max = nullptr;
    QLineEdit *TAB_Details_Info_TextField_Resource = nullptr;
    QLineEdit *TAB_Details_Info_TextField_Analyst = nullptr;
    QLineEdit *TAB_Details_Info_TextField_TargetPrice = nullptr;
    // The one Info field that is not a QLineEdit: its text is read with toPlainText(), where the
    // other three use text(). Code that treats the four alike must allow for this.
    QPlainTextEdit *TAB_Details_Info_Note_TextArea = nullptr;
    CanvasButton *TAB_Details_Info_CanBtn_Delete = nullptr;
    CanvasButton *TAB_Details_Info_CanBtn_Cancel = nullptr;
    // The canvases are bare QWidgets with no text or value of their own. Their _Paint handler
    // draws them from other state, so after that state has changed, update() must be called on the
    // canvas before the new picture appears.
    QWidget *TAB_Details_Canvas_Symbol = nullptr;
    QWidget *TAB_Details_Dividend_Canvas_RectangleAnalyze = nullptr;
    QLabel *TAB_Details_Dividend_Label_Current_Amount = nullptr;
    QWidget *TAB_Details_Dividend_Canvas_ttmRate = nullptr;
    QWidget *TAB_Details_Dividend_Canvas_CurrentRate = nullptr;
    QLabel *TAB_Details_Dividend_Label_TTM_Yield_Word = nullptr;
    QLabel *TAB_Details_Dividend_Label_TTM_Word = nullptr;
    QWidget *TAB_Details_Canvas_Company = nullptr;
    QLabel *TAB_Details_Label_PriceDateData = nullptr;
    QLabel *TAB_Details_Info_Label_Resource = nullptr;
    QLabel *TAB_Details_Info_Label_Analyst = nullptr;
    QLabel *TAB_Details_Info_Label_LastPrice = nullptr;
    QLabel *TAB_Details_Info_Label_LastPriceData = nullptr;
    QLabel *TAB_Details_Info_Label_TargetPrice = nullptr;
    QLabel *TAB_Details_Info_Label_Note = nullptr;
    CanvasButton *TAB_Details_Info_CanBtn_Save = nullptr;
    QLabel *TAB_Details_Dividend_Label_TTM_Yield_Percent = nullptr;
    QLabel *TAB_Details_Dividend_Label_TTM_Amount = nullptr;
    QLabel *TAB_Details_Dividend_Label_Current_Annual_Amount = nullptr;
    QLabel *TAB_Details_Dividend_Label_Current_Annual_Yield_Percent = nullptr;
    DrawnRectangle *RectangleOpenPositionsReportCard = nullptr;
    QLabel *TAB_Details_Label_OpenPositionsReportCard = nullptr;
    QLabel *TAB_Details_Label_Est_Regular_DividendLabel = nullptr;
    QLabel *TAB_Details_Label_SharesLabel = nullptr;
    QLabel *TAB_Details_Label_SharesData = nullptr;
    QLabel *TAB_Details_Label_MyCostPerShareLabel = nullptr;
    QLabel *TAB_Details_Label_MyCostPerShareData = nullptr;
    QLabel *TAB_Details_Label_PurchasePriceLabel = nullptr;
    QLabel *TAB_Details_Label_PurchasePriceData = nullptr;
    QLabel *TAB_Details_Label_Est_Regular_DividendData = nullptr;
    QLabel *TAB_Details_Label_Est_ttm_DividendsLabel = nullptr;
    // Its caption is spelt with one more s, TAB_Details_Label_Est_ttm_DividendsLabel, so swapping
    // Data for Label in this name does not find it.
    QLabel *TAB_Details_Label_Est_ttm_DividendData = nullptr;
    QLabel *TAB_Details_Label_DividendsReceivedLabel = nullptr;
    QLabel *TAB_Details_Label_DividendsReceivedData = nullptr;
    QLabel *TAB_Details_Label_uROIDollarsLabel = nullptr;
    QLabel *TAB_Details_Label_uROIDollarsData = nullptr;
    QLabel *TAB_Details_Label_uROIPercentLabel = nullptr;
    QLabel *TAB_Details_Label_uROIPercentData = nullptr;
    QLabel *TAB_Details_Label_CashValueLabel = nullptr;
    QLabel *TAB_Details_Label_CashValueData = nullptr;
    QLabel *TAB_Details_Ledger_Shares_Label = nullptr;
    // Here Label stands before BuyDate, while the captions of the other trade fields end in
    // _Label. A search by the ending misses this one.
    QLabel *TAB_Details_Ledger_Label_BuyDate = nullptr;
    QLabel *TAB_Details_Ledger_BuyPrice_Label = nullptr;
    QLabel *TAB_Details_Ledger_SellDate_Label = nullptr;
    QLabel *TAB_Details_Ledger_SellPrice_Label = nullptr;
    QLabel *TAB_Details_Ledger_tl_trade_Note_Label = nullptr;
    QLabel *Label_Details_Trade_Clear = nullptr;
    QLabel *Label_Details_Trade_Add = nullptr;
    QLabel *Label_Details_Trade_Update = nullptr;
    QLabel *Label_Details_Trade_Delete = nullptr;
    // Shares, dates and prices are typed into line edits, so the page gets plain text from them. A
    // number or a date has to be converted, and a failed conversion handled, before it is used.
    QLineEdit *TAB_Details_Ledger_Shares_TextField = nullptr;
    QLineEdit *TAB_Details_Ledger_BuyDate_TextField = nullptr;
    QLineEdit *TAB_Details_Ledger_BuyPrice_TextField = nullptr;
    QLineEdit *TAB_Details_Ledger_SellDate_TextField = nullptr;
    CanvasButton *TAB_Details_Ledger_SellDate_Button_Clear = nullptr;
    QLineEdit *TAB_Details_Ledger_SellPrice_TextField = nullptr;
    QLineEdit *TAB_Details_Ledger_tl_trade_Note_TextField = nullptr;
    CanvasButton *TAB_Details_Ledger_CanBtn_TradeClear = nullptr;
    // The one trade button with a changing text: p_TAB_Details_Ledger_CanBtn_TradeAddOrDup_Text
    // holds it and starts as Add.
    CanvasButton *TAB_Details_Ledger_CanBtn_TradeAddOrDup = nullptr;
    CanvasButton *TAB_Details_Ledger_CanBtn_TradeUpdate = nullptr;
    CanvasButton *TAB_Details_Ledger_CanBtn_TradeDelete = nullptr;
    QLabel *Label_Tab_Details = nullptr;
    QLabel *TAB_Details_Label_Dividend_TrailingTwelveMonths = nullptr;
    QLabel *TAB_Details_Dividend_Title_Label_Frequency_Word = nullptr;
    QLabel *TAB_Details_Label_PotentialPercentProfitLabel = nullptr;
    QLabel *TAB_Details_Label_PotentialPercentProfitData = nullptr;
    QLabel *TAB_Details_Label_DiscountedOverpricedPercent = nullptr;
    QLabel *TAB_Details_Label_DiscountedOverpricedWord = nullptr;
    // Not to be confused with TAB_Details_Dividends_CanBtn_SetDividend below. The two are separate
    // buttons, each with its own label, handlers and hover flag; this one's flag is the shorter
    // p_TAB_Details_Dividends_Set_HoverTF.
    CanvasButton *TAB_Details_Dividends_CanBtn_Dividend_Set = nullptr;
    QLabel *TAB_Details_Dividends_CanBtn_Dividend_Set_Label = nullptr;
    QLabel *TAB_Details_Label_Dividend_CurrentYield = nullptr;
    QLabel *TAB_Details_Dividend_Label_Current_Annual_Word = nullptr;
    QLabel *TAB_Details_Dividend_Label_Current_Annual_Yield_Word = nullptr;
    CanvasButton *TAB_Details_Dividends_CanBtn_MaxMin = nullptr;
    QLabel *TAB_Details_Dividends_Label_Max = nullptr;
    CanvasButton *TAB_Details_Dividends_CanBtn_SetDividend = nullptr;
    QLabel *TAB_Details_Dividends_Label_SetDividend = nullptr;
    DrawnRectangle *TAB_Details_FontSize_Slider_Background_Rectangle = nullptr;
    QSlider *TAB_Details_FontSize_Slider = nullptr;
    QLabel *LabelInfo = nullptr;
    DataGrid *TAB_Details_Ledger_DataView = nullptr;
    CanvasButton *TAB_Details_Ledger_CanBtn_MaxMin = nullptr;
    // Despite Note in its name it is not the label of the note's button, which is
    // TAB_Details_Info_Note_Label_Max. It is created straight after the trades grid's MaxMin
    // button.
    QLabel *TAB_Details_Info_Note_Label_Max1 = nullptr;
    DataGrid *TAB_Details_Dividend_History_DataView = nullptr;

    // Window state the page's drawn buttons and handlers share.
    QString p_TAB_Details_Info_Original_1_Resource;
    // There is one kept text for each of the four Info fields, so a new field needs its own. The
    // target price is kept as text, not as a number: compared as text, 12.5 and 12.50 differ.
    QString p_TAB_Details_Info_Original_2_Analyst;
    QString p_TAB_Details_Info_Original_3_TargetPrice;
    QString p_TAB_Details_Info_Original_4_Note;
    // Starts false, and one flag serves both Save and Cancel, which are enabled and disabled
    // together. There is no such flag for Delete.
    bool p_TAB_Details_Info_CanBtn_Save_EnabledTF = false;
    // A Paint handler is given a painter and nothing about the pointer, so the hover state has to
    // reach it through a member. Each drawn button with MouseEnter and MouseExit handlers has its
    // own flag, false at the start.
    bool p_TAB_Details_Info_CanBtn_Save_HoverTF = false;
    bool p_TAB_Details_Info_CanBtn_Cancel_HoverTF = false;
    bool p_TAB_Details_Info_CanBtn_Delete_HoverTF = false;
    bool p_TAB_Details_Info_Note_CanBtn_MaxMin_HoverTF = false;
    // Three buttons have a caption that starts as Max: this one, the dividend panel's and the
    // trades grid's. The strings are separate, so changing one leaves the other two as they are.
    QString p_TAB_Details_Info_Note_CanBtn_MaxMin_Caption = QStringLiteral("Max");
    bool p_TAB_Details_Dividends_Set_HoverTF = false;
    // Spelt MinMax here, but MaxMin in the button's name and in its hover flag.
    QString p_TAB_Details_Dividends_CanBtn_MinMax_CaptionText = QStringLiteral("Max");
    bool p_TAB_Details_Dividends_CanBtn_MaxMin_HoverTF = false;
    bool p_TAB_Details_Dividends_CanBtn_SetDividend_HoverTF = false;
    QString p_TAB_Details_Ledger_CanBtn_TradeAddOrDup_Text = QStringLiteral("Add");
    bool p_TAB_Details_Ledger_CanBtn_TradeClear_HoverTF = false;
    bool p_TAB_Details_Ledger_CanBtn_TradeAddOrDup_HoverTF = false;
    bool p_TAB_Details_Ledger_CanBtn_TradeUpdate_HoverTF = false;
    bool p_TAB_Details_Ledger_CanBtn_TradeDelete_HoverTF = false;
    QString p_TAB_Details_Ledger_CanBtn_MaxMin_Caption = QStringLiteral("Max");
    bool p_TAB_Details_Ledger_CanBtn_MaxMin_HoverTF = false;

    // Handlers, in binding order.
    void TAB_Details_Info_Note_CanBtn_MaxMin_Paint(QPainter &g);
    void TAB_Details_Info_Note_CanBtn_MaxMin_MouseEnter();
    void TAB_Details_Info_Note_CanBtn_MaxMin_MouseExit();
    // False leaves the press to the control's own handling, here and in the other MouseDown and
    // KeyDown handlers. A handler that has dealt with the event must answer true, or the control
    // acts on it as well.
    bool TAB_Details_Info_Note_CanBtn_MaxMin_MouseDown(int x, int y);
    void TAB_Details_Info_TextField_Resource_TextChanged();
    // `key` tells apart keys that type nothing, such as the arrows; `text` carries what the key
    // types.
    bool TAB_Details_Info_TextField_Resource_KeyDown(int key, const QString &text);
    void TAB_Details_Info_TextField_Resource_FocusReceived();
    void TAB_Details_Info_TextField_Analyst_TextChanged();
    bool TAB_Details_Info_TextField_Analyst_KeyDown(int key, const QString &text);
    void TAB_Details_Info_TextField_Analyst_FocusReceived();
    void TAB_Details_Info_TextField_TargetPrice_TextChanged();
    void TAB_Details_Info_TextField_TargetPrice_FocusLost();
    void TAB_Details_Info_TextField_TargetPrice_FocusReceived();
    bool TAB_Details_Info_TextField_TargetPrice_KeyDown(int key, const QString &text);
    // No TextChanged handler is given the new text; it has to be read from the control.
    void TAB_Details_Info_Note_TextArea_TextChanged();
    void TAB_Details_Info_CanBtn_Delete_Paint(QPainter &g);
    bool TAB_Details_Info_CanBtn_Delete_MouseDown(int x, int y);
    void TAB_Details_Info_CanBtn_Delete_MouseEnter();
    void TAB_Details_Info_CanBtn_Delete_MouseExit();
    bool TAB_Details_Info_CanBtn_Delete_KeyDown(int key, const QString &text);
    void TAB_Details_Info_CanBtn_Delete_FocusReceived();
    void TAB_Details_Info_CanBtn_Delete_FocusLost();
    void TAB_Details_Info_CanBtn_Cancel_Paint(QPainter &g);
    bool TAB_Details_Info_CanBtn_Cancel_MouseDown(int x, int y);
    void TAB_Details_Info_CanBtn_Cancel_MouseEnter();
    void TAB_Details_Info_CanBtn_Cancel_MouseExit();
    bool TAB_Details_Info_CanBtn_Cancel_KeyDown(int key, const QString &text);
    void TAB_Details_Info_CanBtn_Cancel_FocusReceived();
    void TAB_Details_Info_CanBtn_Cancel_FocusLost();
    void TAB_Details_Canvas_Symbol_Paint(QPainter &g);
    // The painter is lent for the length of the call and must not be kept, since Qt allows
    // painting on a widget only during its paint event.
    void TAB_Details_Dividend_Canvas_RectangleAnalyze_Paint(QPainter &g);
    void TAB_Details_Dividend_Canvas_ttmRate_Paint(QPainter &g);
    void TAB_Details_Dividend_Canvas_CurrentRate_Paint(QPainter &g);
    void TAB_Details_Canvas_Company_Paint(QPainter &g);
    void TAB_Details_Info_CanBtn_Save_Paint(QPainter &g);
    bool TAB_Details_Info_CanBtn_Save_MouseDown(int x, int y);
    void TAB_Details_Info_CanBtn_Save_MouseEnter();
    void TAB_Details_Info_CanBtn_Save_MouseExit();
    bool TAB_Details_Info_CanBtn_Save_KeyDown(int key, const QString &text);
    void TAB_Details_Info_CanBtn_Save_FocusReceived();
    void TAB_Details_Info_CanBtn_Save_FocusLost();
    void TAB_Details_Ledger_Shares_TextField_TextChanged();
    bool TAB_Details_Ledger_Shares_TextField_KeyDown(int key, const QString &text);
    bool TAB_Details_Ledger_BuyDate_TextField_MouseDown(int x, int y);
    void TAB_Details_Ledger_BuyDate_TextField_TextChanged();
    bool TAB_Details_Ledger_BuyDate_TextField_KeyDown(int key, const QString &text);
    void TAB_Details_Ledger_BuyDate_TextField_FocusLost();
    void TAB_Details_Ledger_BuyPrice_TextField_TextChanged();
    bool TAB_Details_Ledger_BuyPrice_TextField_KeyDown(int key, const QString &text);
    bool TAB_Details_Ledger_SellDate_TextField_MouseDown(int x, int y);
    void TAB_Details_Ledger_SellDate_TextField_TextChanged();
    bool TAB_Details_Ledger_SellDate_TextField_KeyDown(int key, const QString &text);
    void TAB_Details_Ledger_SellDate_TextField_FocusLost();
    void TAB_Details_Ledger_SellDate_TextField_FocusReceived();
    void TAB_Details_Ledger_SellDate_Button_Clear_Paint(QPainter &g);
    bool TAB_Details_Ledger_SellDate_Button_Clear_MouseDown(int x, int y);
    void TAB_Details_Ledger_SellDate_Button_Clear_FocusReceived();
    bool TAB_Details_Ledger_SellDate_Button_Clear_KeyDown(int key, const QString &text);
    void TAB_Details_Ledger_SellPrice_TextField_TextChanged();
    bool TAB_Details_Ledger_SellPrice_TextField_MouseDown(int x, int y);
    bool TAB_Details_Ledger_SellPrice_TextField_KeyDown(int key, const QString &text);
    void TAB_Details_Ledger_tl_trade_Note_TextField_TextChanged();
    bool TAB_Details_Ledger_tl_trade_Note_TextField_MouseDown(int x, int y);
    bool TAB_Details_Ledger_tl_trade_Note_TextField_KeyDown(int key, const QString &text);
    void TAB_Details_Ledger_CanBtn_TradeClear_Paint(QPainter &g);
    bool TAB_Details_Ledger_CanBtn_TradeClear_MouseDown(int x, int y);
    bool TAB_Details_Ledger_CanBtn_TradeClear_KeyDown(int key, const QString &text);
    void TAB_Details_Ledger_CanBtn_TradeClear_MouseEnter();
    void TAB_Details_Ledger_CanBtn_TradeClear_MouseExit();
    void TAB_Details_Ledger_CanBtn_TradeClear_FocusReceived();
    void TAB_Details_Ledger_CanBtn_TradeClear_FocusLost();
    void TAB_Details_Ledger_CanBtn_TradeAddOrDup_Paint(QPainter &g);
    void TAB_Details_Ledger_CanBtn_TradeAddOrDup_MouseEnter();
    void TAB_Details_Ledger_CanBtn_TradeAddOrDup_MouseExit();
    bool TAB_Details_Ledger_CanBtn_TradeAddOrDup_MouseDown(int x, int y);
    void TAB_Details_Ledger_CanBtn_TradeUpdate_Paint(QPainter &g);
    void TAB_Details_Ledger_CanBtn_TradeUpdate_MouseEnter();
    void TAB_Details_Ledger_CanBtn_TradeUpdate_MouseExit();
    bool TAB_Details_Ledger_CanBtn_TradeUpdate_MouseDown(int x, int y);
    void TAB_Details_Ledger_CanBtn_TradeDelete_Paint(QPainter &g);
    void TAB_Details_Ledger_CanBtn_TradeDelete_MouseEnter();
    void TAB_Details_Ledger_CanBtn_TradeDelete_MouseExit();
    bool TAB_Details_Ledger_CanBtn_TradeDelete_MouseDown(int x, int y);
    bool TAB_Details_Label_Dividend_TrailingTwelveMonths_MouseDown(int x, int y);
    void TAB_Details_Dividends_CanBtn_Dividend_Set_Paint(QPainter &g);
    void TAB_Details_Dividends_CanBtn_Dividend_Set_MouseEnter();
    void TAB_Details_Dividends_CanBtn_Dividend_Set_MouseExit();
    bool TAB_Details_Dividends_CanBtn_Dividend_Set_MouseDown(int x, int y);
    bool TAB_Details_Label_Dividend_CurrentYield_MouseDown(int x, int y);
    void TAB_Details_Dividends_CanBtn_MaxMin_Paint(QPainter &g);
    void TAB_Details_Dividends_CanBtn_MaxMin_MouseEnter();
    void TAB_Details_Dividends_CanBtn_MaxMin_MouseExit();
    bool TAB_Details_Dividends_CanBtn_MaxMin_MouseDown(int x, int y);
    void TAB_Details_Dividends_CanBtn_SetDividend_Paint(QPainter &g);
    void TAB_Details_Dividends_CanBtn_SetDividend_MouseEnter();
    void TAB_Details_Dividends_CanBtn_SetDividend_MouseExit();
    bool TAB_Details_Dividends_CanBtn_SetDividend_MouseDown(int x, int y);
    // Gets no value, so the zoom has to be read from the slider. QSlider reports a change only
    // when the value differs: setting 5 on a slider that stands at 5 brings no event.
    void TAB_Details_FontSize_Slider_ValueChanged();
    void TAB_Details_Ledger_DataView_ColumnReorder(int from, int to);
    void TAB_Details_Ledger_DataView_ColumnResize(int column);
    bool TAB_Details_Ledger_DataView_CellPressed(int row, int column, int x, int y);
    void TAB_Details_Ledger_DataView_Opening();
    bool TAB_Details_Ledger_DataView_ConstructContextualMenu(QMenu *menu, int x, int y);
    bool TAB_Details_Ledger_DataView_ContextualMenuItemSelected(const QString &item);
    void TAB_Details_Ledger_CanBtn_MaxMin_Paint(QPainter &g);
    void TAB_Details_Ledger_CanBtn_MaxMin_MouseEnter();
    void TAB_Details_Ledger_CanBtn_MaxMin_MouseExit();
    bool TAB_Details_Ledger_CanBtn_MaxMin_MouseDown(int x, int y);
    bool TAB_Details_Dividend_History_DataView_MouseDown(int x, int y);
    void TAB_Details_Dividend_History_DataView_Opening();
    void TAB_Details_Dividend_History_DataView_ColumnReorder(int from, int to);
    void TAB_Details_Dividend_History_DataView_ColumnResize(int column);
    bool TAB_Details_Dividend_History_DataView_ConstructContextualMenu(QMenu *menu, int x, int y);
    bool TAB_Details_Dividend_History_DataView_ContextualMenuItemSelected(const QString &item);

    // --- Symbol info, note editor and the symbol's trades grid (DetailsPageInfo.cpp, DetailsPageLedger.cpp) ---
    // The Info section of the current symbol: copies its market data into the followed stock, keeps the
    // stored values, fills the fields and labels; with no symbol chosen empties and disables them.
    void m_TAB_Details_01_LoadDetails_Info();
    // Save and Cancel (and p_TAB_Details_Info_CanBtn_Save_EnabledTF) follow the captions' change marks.
    void m_TAB_Details_Info_Buttons_CheckToEnableDisable();
    // Stores the four Info fields of the current symbol (followed stock and the client's open trades).
    void m_TAB_Details_Info_Save();
    // Builds the trades grid's columns from user_dvColumns_Details_Ledger; the window's opening, once.
    void m_TAB_Details_Ledger_DataView_SetupColumns();
    // Puts the stored zoom (TAB_Details_DataView_FontSize) into the slider, which sets the grid's zoom.
    void m_TAB_Details_Ledger_RestoreFontSize();
    // The bodies of the window's timers: the trades-grid loader, storing the zoom, storing resized widths.
    void m_TAB_Details_Ledger_LoadTrades();
    // Runs from a timer, later than the change that led to it, so it works with the zoom as it
    // stands at that moment.
    void m_TAB_Details_Ledger_StoreFontSize();
    // Takes no column, unlike the ColumnResize handler, so it is not told which width has changed.
    void m_TAB_Details_Ledger_StoreColumnWidths();
    // Hands out the pointer itself and no ownership. It is null as long as m_ledgerColumns has not
    // been set, so a caller that may come early has to check.
    ColumnMemory *ledgerColumnMemory() const { return m_ledgerColumns; }

    // Trade form (DetailsPageTradeForm.cpp).
    // The page load's reset of the trade form: the buy date holds today, every other field is empty,
    // only the Shares field is open, and only while a symbol is chosen.
    void m_resetTradeForm();
    // The trade last loaded from the trades grid into the form: Update and Delete act on it alone,
    // whatever row is selected when they are pressed. Empty when none is loaded.
    QString p_TAB_Details_Ledger_LoadedReferenceNumber;

private:
    // The constructor's one-time part of the trade form; what must be repeated at each page load
    // belongs in m_resetTradeForm().
    void m_setupTradeForm();
    void m_reloadDetailsPage();
    void m_showMessage(const PageMessage &message);
    // TradeEntryData::Form is a different type from the Form that m_form refers to. It is returned
    // by value, so the result is a snapshot that does not follow later typing.
    TradeEntryData::Form m_tradeFormValues() const;
    void m_tradeStored();
    // The change comes in as a function that is given the App and the Calc, so the caller needs
    // neither at hand. It is taken by reference and must be copied if it is to outlast the call.
    // Calling an empty std::function throws, so `change` must hold something.
    void m_runTradeChange(CanvasButton *button, const std::function<TradeEntryData::Result(App &, Calc &)> &change);
    // Takes the field as an argument, so the buy date and the sell date can share it.
    void m_refuseTypedDate(QLineEdit *field);
    void m_setUpInfoAndLedger();
    void m_TAB_Details_Info_ApplySymbolLooks();
    void m_TAB_Details_Info_ApplyDeleteCaption();
    void m_TAB_Details_Info_MarkAll();
    void m_TAB_Details_Info_RestoreKeptValues();
    void m_TAB_Details_Ledger_ApplyMaxMinCaption();
    void m_showDetailsPageAgain();
    void m_showStocksPage();
    // Null until set-up gives it an object; the constructor's initialiser list does not touch it.
    ColumnMemory *m_ledgerColumns = nullptr;

    // A reference cannot be bound anew, so the page stays with the form it was built on for its
    // whole life.
    Form &m_form;
    // Has no default value here; the constructor stores the pointer it is given without checking
    // it for null.
    WinMain *m_window;
};
