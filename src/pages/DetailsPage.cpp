/*
 * Builds one page of the main window from its control table and ties the controls to the page's
 * methods. The constructor first has the form create the controls, then fills the member pointers,
 * applies settings the table does not hold, runs two set-up methods and last binds events to
 * handlers. The order matters, because the settings are made through the pointers and because
 * changes made before the binding do not reach the handlers. The handlers with empty or constant
 * bodies at the end belong to the dividend panel and its history grid.
 */
#include "pages/DetailsPage.h"

#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

// The page widget is the QObject parent, so Qt deletes this object together with that widget. It
// must therefore be made with new, and another owner must not delete it after the widget has gone.
// The form is kept by reference and has to outlive this object.
DetailsPage::DetailsPage(Form &form, WinMain *window) : QObject(form.page(PageIndex)), m_form(form), m_window(window)
{
    // The same PageIndex picks the parent above and the page that receives the controls. The
    // member pointers are still null here; they can be used once the controls exist and the
    // FORM_MEMBER lines below have run.
    form.create(controls(), PageIndex);

    // The 96 FORM_MEMBER lines stand in the same order as the pointers in the header, so the two
    // lists can be compared line by line. A new control needs a row in controls(), a pointer in
    // the header and a line here; without this line the pointer stays null, and the first use of
    // it fails at run time, not when compiling.
    FORM_MEMBER(form, Rectangle_Save_Cancel_Delete);
    FORM_MEMBER(form, Label_Details_Info_Save);
    FORM_MEMBER(form, Label_Details_Info_Cancel);
    FORM_MEMBER(form, Label_Details_Info_Delete);
    FORM_MEMBER(form, TAB_Details_Info_Note_CanBtn_MaxMin);
    FORM_MEMBER(form, TAB_Details_Info_Note_Label_Max);
    FORM_MEMBER(form, TAB_Details_Info_TextField_Resource);
    FORM_MEMBER(form, TAB_Details_Info_TextField_Analyst);
    FORM_MEMBER(form, TAB_Details_Info_TextField_TargetPrice);
    FORM_MEMBER(form, TAB_Details_Info_Note_TextArea);
    FORM_MEMBER(form, TAB_Details_Info_CanBtn_Delete);
    FORM_MEMBER(form, TAB_Details_Info_CanBtn_Cancel);
    FORM_MEMBER(form, TAB_Details_Canvas_Symbol);
    FORM_MEMBER(form, TAB_Details_Dividend_Canvas_RectangleAnalyze);
    FORM_MEMBER(form, TAB_Details_Dividend_Label_Current_Amount);
    FORM_MEMBER(form, TAB_Details_Dividend_Canvas_ttmRate);
    FORM_MEMBER(form, TAB_Details_Dividend_Canvas_CurrentRate);
    FORM_MEMBER(form, TAB_Details_Dividend_Label_TTM_Yield_Word);
    FORM_MEMBER(form, TAB_Details_Dividend_Label_TTM_Word);
    FORM_MEMBER(form, TAB_Details_Canvas_Company);
    FORM_MEMBER(form, TAB_Details_Label_PriceDateData);
    FORM_MEMBER(form, TAB_Details_Info_Label_Resource);
    FORM_MEMBER(form, TAB_Details_Info_Label_Analyst);
    FORM_MEMBER(form, TAB_Details_Info_Label_LastPrice);
    FORM_MEMBER(form, TAB_Details_Info_Label_LastPriceData);
    FORM_MEMBER(form, TAB_Details_Info_Label_TargetPrice);
    FORM_MEMBER(form, TAB_Details_Info_Label_Note);
    // Save comes long after Delete and Cancel, although the three work on the same fields. The
    // list follows creation order and does not group controls by use.
    FORM_MEMBER(form, TAB_Details_Info_CanBtn_Save);
    FORM_MEMBER(form, TAB_Details_Dividend_Label_TTM_Yield_Percent);
    FORM_MEMBER(form, TAB_Details_Dividend_Label_TTM_Amount);
    FORM_MEMBER(form, TAB_Details_Dividend_Label_Current_Annual_Amount);
    FORM_MEMBER(form, TAB_Details_Dividend_Label_Current_Annual_Yield_Percent);
    FORM_MEMBER(form, RectangleOpenPositionsReportCard);
    FORM_MEMBER(form, TAB_Details_Label_OpenPositionsReportCard);
    // The report card's labels come in pairs, a caption ending in Label and a value ending in
    // Data. The Est_Regular_Dividend pair is split: its caption stands just above, its value after
    // the purchase price.
    FORM_MEMBER(form, TAB_Details_Label_Est_Regular_DividendLabel);
    FORM_MEMBER(form, TAB_Details_Label_SharesLabel);
    FORM_MEMBER(form, TAB_Details_Label_SharesData);
    FORM_MEMBER(form, TAB_Details_Label_MyCostPerShareLabel);
    FORM_MEMBER(form, TAB_Details_Label_MyCostPerShareData);
    FORM_MEMBER(form, TAB_Details_Label_PurchasePriceLabel);
    FORM_MEMBER(form, TAB_Details_Label_PurchasePriceData);
    FORM_MEMBER(form, TAB_Details_Label_Est_Regular_DividendData);
    FORM_MEMBER(form, TAB_Details_Label_Est_ttm_DividendsLabel);
    FORM_MEMBER(form, TAB_Details_Label_Est_ttm_DividendData);
    FORM_MEMBER(form, TAB_Details_Label_DividendsReceivedLabel);
    FORM_MEMBER(form, TAB_Details_Label_DividendsReceivedData);
    FORM_MEMBER(form, TAB_Details_Label_uROIDollarsLabel);
    FORM_MEMBER(form, TAB_Details_Label_uROIDollarsData);
    FORM_MEMBER(form, TAB_Details_Label_uROIPercentLabel);
    FORM_MEMBER(form, TAB_Details_Label_uROIPercentData);
    FORM_MEMBER(form, TAB_Details_Label_CashValueLabel);
    FORM_MEMBER(form, TAB_Details_Label_CashValueData);
    FORM_MEMBER(form, TAB_Details_Ledger_Shares_Label);
    FORM_MEMBER(form, TAB_Details_Ledger_Label_BuyDate);
    FORM_MEMBER(form, TAB_Details_Ledger_BuyPrice_Label);
    FORM_MEMBER(form, TAB_Details_Ledger_SellDate_Label);
    FORM_MEMBER(form, TAB_Details_Ledger_SellPrice_Label);
    FORM_MEMBER(form, TAB_Details_Ledger_tl_trade_Note_Label);
    FORM_MEMBER(form, Label_Details_Trade_Clear);
    FORM_MEMBER(form, Label_Details_Trade_Add);
    FORM_MEMBER(form, Label_Details_Trade_Update);
    FORM_MEMBER(form, Label_Details_Trade_Delete);
    FORM_MEMBER(form, TAB_Details_Ledger_Shares_TextField);
    FORM_MEMBER(form, TAB_Details_Ledger_BuyDate_TextField);
    FORM_MEMBER(form, TAB_Details_Ledger_BuyPrice_TextField);
    FORM_MEMBER(form, TAB_Details_Ledger_SellDate_TextField);
    FORM_MEMBER(form, TAB_Details_Ledger_SellDate_Button_Clear);
    FORM_MEMBER(form, TAB_Details_Ledger_SellPrice_TextField);
    FORM_MEMBER(form, TAB_Details_Ledger_tl_trade_Note_TextField);
    FORM_MEMBER(form, TAB_Details_Ledger_CanBtn_TradeClear);
    FORM_MEMBER(form, TAB_Details_Ledger_CanBtn_TradeAddOrDup);
    FORM_MEMBER(form, TAB_Details_Ledger_CanBtn_TradeUpdate);
    FORM_MEMBER(form, TAB_Details_Ledger_CanBtn_TradeDelete);
    FORM_MEMBER(form, Label_Tab_Details);
    FORM_MEMBER(form, TAB_Details_Label_Dividend_TrailingTwelveMonths);
    FORM_MEMBER(form, TAB_Details_Dividend_Title_Label_Frequency_Word);
    FORM_MEMBER(form, TAB_Details_Label_PotentialPercentProfitLabel);
    FORM_MEMBER(form, TAB_Details_Label_PotentialPercentProfitData);
    FORM_MEMBER(form, TAB_Details_Label_DiscountedOverpricedPercent);
    FORM_MEMBER(form, TAB_Details_Label_DiscountedOverpricedWord);
    FORM_MEMBER(form, TAB_Details_Dividends_CanBtn_Dividend_Set);
    FORM_MEMBER(form, TAB_Details_Dividends_CanBtn_Dividend_Set_Label);
    FORM_MEMBER(form, TAB_Details_Label_Dividend_CurrentYield);
    FORM_MEMBER(form, TAB_Details_Dividend_Label_Current_Annual_Word);
    FORM_MEMBER(form, TAB_Details_Dividend_Label_Current_Annual_Yield_Word);
    FORM_MEMBER(form, TAB_Details_Dividends_CanBtn_MaxMin);
    FORM_MEMBER(form, TAB_Details_Dividends_Label_Max);
    FORM_MEMBER(form, TAB_Details_Dividends_CanBtn_SetDividend);
    FORM_MEMBER(form, TAB_Details_Dividends_Label_SetDividend);
    // Background first, slider second, as in the creation order. Qt stacks a later sibling above
    // an earlier one, so creating them the other way round would let the rectangle cover the
    // slider wherever the two overlap.
    FORM_MEMBER(form, TAB_Details_FontSize_Slider_Background_Rectangle);
    FORM_MEMBER(form, TAB_Details_FontSize_Slider);
    FORM_MEMBER(form, LabelInfo);
    FORM_MEMBER(form, TAB_Details_Ledger_DataView);
    FORM_MEMBER(form, TAB_Details_Ledger_CanBtn_MaxMin);
    FORM_MEMBER(form, TAB_Details_Info_Note_Label_Max1);
    FORM_MEMBER(form, TAB_Details_Dividend_History_DataView);

    // The note is a one-line box: no scroll bars, and Tab walks on to the next control instead of
    // typing a tab into the note.
    TAB_Details_Info_Note_TextArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TAB_Details_Info_Note_TextArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TAB_Details_Info_Note_TextArea->setTabChangesFocus(true);
    // The grids' design settings beyond what the table holds.
    TAB_Details_Ledger_DataView->setLook(ledgerDesignLook());
    // The row height is set for the trades grid alone; the dividend history grid gets a look here
    // and no row height.
    TAB_Details_Ledger_DataView->setRowHeight(22);
    // Both looks go in before the Opening events are bound, so whatever the trades grid's Opening
    // handler sets comes later and wins. The history grid's Opening handler has an empty body and
    // leaves this look as it is.
    TAB_Details_Dividend_History_DataView->setLook(dividendHistoryDesignLook());
    // These two draw no focus ring.
    TAB_Details_Ledger_SellDate_Button_Clear->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Qt heeds this attribute on macOS; on other platforms the two calls change nothing.
    TAB_Details_Dividend_History_DataView->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Both set-up methods run with the pointers filled and the events not yet bound, so a text or
    // value they put into a control does not run the handlers below. Moved behind the bindings,
    // the same change could run a TextChanged or ValueChanged handler while the page is still
    // being built.
    m_setupTradeForm();
    m_setUpInfoAndLedger();

    // Each line ties a control and an event to the method named <control>_<event>. The 114 lines
    // follow the order of the handler declarations in the header, so a forgotten one shows when
    // the lists are compared; a handler without its line is not called by its control. This button
    // has the short set of a drawn button: painting, pointer in and out, and press, with no keys
    // or focus.
    FORM_ON(form, DetailsPage, TAB_Details_Info_Note_CanBtn_MaxMin, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Info_Note_CanBtn_MaxMin, MouseEnter);
    FORM_ON(form, DetailsPage, TAB_Details_Info_Note_CanBtn_MaxMin, MouseExit);
    FORM_ON(form, DetailsPage, TAB_Details_Info_Note_CanBtn_MaxMin, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Info_TextField_Resource, TextChanged);
    FORM_ON(form, DetailsPage, TAB_Details_Info_TextField_Resource, KeyDown);
    FORM_ON(form, DetailsPage, TAB_Details_Info_TextField_Resource, FocusReceived);
    FORM_ON(form, DetailsPage, TAB_Details_Info_TextField_Analyst, TextChanged);
    FORM_ON(form, DetailsPage, TAB_Details_Info_TextField_Analyst, KeyDown);
    FORM_ON(form, DetailsPage, TAB_Details_Info_TextField_Analyst, FocusReceived);
    // The price field also reports FocusLost, so the page hears when the user leaves it and not
    // just each change of the text. Resource and Analyst have no such line and are heard on text
    // changes, keys and getting the focus.
    FORM_ON(form, DetailsPage, TAB_Details_Info_TextField_TargetPrice, TextChanged);
    FORM_ON(form, DetailsPage, TAB_Details_Info_TextField_TargetPrice, FocusLost);
    FORM_ON(form, DetailsPage, TAB_Details_Info_TextField_TargetPrice, FocusReceived);
    FORM_ON(form, DetailsPage, TAB_Details_Info_TextField_TargetPrice, KeyDown);
    // The note reports its changed text and nothing else; keys typed there do not pass through a
    // page handler.
    FORM_ON(form, DetailsPage, TAB_Details_Info_Note_TextArea, TextChanged);
    // Delete, Cancel and Save have seven events each, with keys and focus beside the pointer.
    // Without the two focus lines the page would not notice when Tab reaches or leaves one of
    // these buttons, and could not show it.
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Delete, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Delete, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Delete, MouseEnter);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Delete, MouseExit);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Delete, KeyDown);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Delete, FocusReceived);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Delete, FocusLost);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Cancel, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Cancel, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Cancel, MouseEnter);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Cancel, MouseExit);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Cancel, KeyDown);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Cancel, FocusReceived);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Cancel, FocusLost);
    // These five canvases are bound to Paint alone. A press on one of them does not reach the
    // page.
    FORM_ON(form, DetailsPage, TAB_Details_Canvas_Symbol, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_Canvas_RectangleAnalyze, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_Canvas_ttmRate, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_Canvas_CurrentRate, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Canvas_Company, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Save, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Save, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Save, MouseEnter);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Save, MouseExit);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Save, KeyDown);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Save, FocusReceived);
    FORM_ON(form, DetailsPage, TAB_Details_Info_CanBtn_Save, FocusLost);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_Shares_TextField, TextChanged);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_Shares_TextField, KeyDown);
    // The MouseDown handler answers with a bool, so the page can take the press itself and keep
    // the field from its usual handling. FocusLost gives the page a moment to look at a typed date
    // as a whole, after the last key and not in the middle of typing.
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_BuyDate_TextField, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_BuyDate_TextField, TextChanged);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_BuyDate_TextField, KeyDown);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_BuyDate_TextField, FocusLost);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_BuyPrice_TextField, TextChanged);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_BuyPrice_TextField, KeyDown);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_SellDate_TextField, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_SellDate_TextField, TextChanged);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_SellDate_TextField, KeyDown);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_SellDate_TextField, FocusLost);
    // Of the two date fields the sell date alone reports getting the focus.
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_SellDate_TextField, FocusReceived);
    // The one drawn button of the page without MouseEnter and MouseExit, and the header holds no
    // hover flag for it. A hover look set by the page would need the two bindings, their handlers
    // and a flag.
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_SellDate_Button_Clear, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_SellDate_Button_Clear, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_SellDate_Button_Clear, FocusReceived);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_SellDate_Button_Clear, KeyDown);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_SellPrice_TextField, TextChanged);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_SellPrice_TextField, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_SellPrice_TextField, KeyDown);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_tl_trade_Note_TextField, TextChanged);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_tl_trade_Note_TextField, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_tl_trade_Note_TextField, KeyDown);
    // TradeClear has the full seven events. AddOrDup, Update and Delete after it have four, so
    // keys pressed on those three and changes of their focus do not reach a page handler.
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeClear, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeClear, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeClear, KeyDown);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeClear, MouseEnter);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeClear, MouseExit);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeClear, FocusReceived);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeClear, FocusLost);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeAddOrDup, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeAddOrDup, MouseEnter);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeAddOrDup, MouseExit);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeAddOrDup, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeUpdate, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeUpdate, MouseEnter);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeUpdate, MouseExit);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeUpdate, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeDelete, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeDelete, MouseEnter);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeDelete, MouseExit);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_TradeDelete, MouseDown);
    // A QLabel has no click signal of its own, so the press has to come through the form's
    // MouseDown binding. The CurrentYield label further down is bound in the same way.
    FORM_ON(form, DetailsPage, TAB_Details_Label_Dividend_TrailingTwelveMonths, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_Dividend_Set, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_Dividend_Set, MouseEnter);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_Dividend_Set, MouseExit);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_Dividend_Set, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Label_Dividend_CurrentYield, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_MaxMin, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_MaxMin, MouseEnter);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_MaxMin, MouseExit);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_MaxMin, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_SetDividend, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_SetDividend, MouseEnter);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_SetDividend, MouseExit);
    FORM_ON(form, DetailsPage, TAB_Details_Dividends_CanBtn_SetDividend, MouseDown);
    // The slider's handler is what carries the zoom to the trades grid, since restoring the stored
    // zoom just moves the slider. The stored zoom must therefore be restored after this binding,
    // or the grid would not follow.
    FORM_ON(form, DetailsPage, TAB_Details_FontSize_Slider, ValueChanged);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_DataView, ColumnReorder);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_DataView, ColumnResize);
    // The trades grid reports a press by cell, with row, column and position. The history grid is
    // bound to MouseDown instead and passes a position alone, so a handler there has to work out
    // the row itself.
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_DataView, CellPressed);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_DataView, Opening);
    // These two belong together: the first is given the menu to fill, the second gets the chosen
    // item as a string. A changed item wording must be changed in both, or the choice is no longer
    // recognised.
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_DataView, ConstructContextualMenu);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_DataView, ContextualMenuItemSelected);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_MaxMin, Paint);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_MaxMin, MouseEnter);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_MaxMin, MouseExit);
    FORM_ON(form, DetailsPage, TAB_Details_Ledger_CanBtn_MaxMin, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_History_DataView, MouseDown);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_History_DataView, Opening);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_History_DataView, ColumnReorder);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_History_DataView, ColumnResize);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_History_DataView, ConstructContextualMenu);
    FORM_ON(form, DetailsPage, TAB_Details_Dividend_History_DataView, ContextualMenuItemSelected);
}

// The handlers' behaviour comes with the dividend analysis logic; until then they keep their places and the
// results the form expects (false: the control goes on with its own handling; true from the contextual menu
// handlers: the menu is theirs). The symbol info and the trades grid live in DetailsPageInfo.cpp and
// DetailsPageLedger.cpp, the trade form in DetailsPageTradeForm.cpp.

void DetailsPage::TAB_Details_Dividend_Canvas_RectangleAnalyze_Paint(QPainter &) {}
void DetailsPage::TAB_Details_Dividend_Canvas_ttmRate_Paint(QPainter &) {}
void DetailsPage::TAB_Details_Dividend_Canvas_CurrentRate_Paint(QPainter &) {}
bool DetailsPage::TAB_Details_Label_Dividend_TrailingTwelveMonths_MouseDown(int, int) { return false; }
void DetailsPage::TAB_Details_Dividends_CanBtn_Dividend_Set_Paint(QPainter &) {}
void DetailsPage::TAB_Details_Dividends_CanBtn_Dividend_Set_MouseEnter() {}
void DetailsPage::TAB_Details_Dividends_CanBtn_Dividend_Set_MouseExit() {}
bool DetailsPage::TAB_Details_Dividends_CanBtn_Dividend_Set_MouseDown(int, int) { return false; }
bool DetailsPage::TAB_Details_Label_Dividend_CurrentYield_MouseDown(int, int) { return false; }
void DetailsPage::TAB_Details_Dividends_CanBtn_MaxMin_Paint(QPainter &) {}
void DetailsPage::TAB_Details_Dividends_CanBtn_MaxMin_MouseEnter() {}
void DetailsPage::TAB_Details_Dividends_CanBtn_MaxMin_MouseExit() {}
bool DetailsPage::TAB_Details_Dividends_CanBtn_MaxMin_MouseDown(int, int) { return false; }
void DetailsPage::TAB_Details_Dividends_CanBtn_SetDividend_Paint(QPainter &) {}
void DetailsPage::TAB_Details_Dividends_CanBtn_SetDividend_MouseEnter() {}
void DetailsPage::TAB_Details_Dividends_CanBtn_SetDividend_MouseExit() {}
bool DetailsPage::TAB_Details_Dividends_CanBtn_SetDividend_MouseDown(int, int) { return false; }
bool DetailsPage::TAB_Details_Dividend_History_DataView_MouseDown(int, int) { return false; }
void DetailsPage::TAB_Details_Dividend_History_DataView_Opening() {}
void DetailsPage::TAB_Details_Dividend_History_DataView_ColumnReorder(int, int) {}
void DetailsPage::TAB_Details_Dividend_History_DataView_ColumnResize(int) {}
// Answers true although it adds no item to the menu it is given.
bool DetailsPage::TAB_Details_Dividend_History_DataView_ConstructContextualMenu(QMenu *, int, int) { return true; }
bool DetailsPage::TAB_Details_Dividend_History_DataView_ContextualMenuItemSelected(const QString &) { return true; }
