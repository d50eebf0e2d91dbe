#pragma once

#include "pages/PagePart.h"
#include "pages/details/TradeEntryData.h"
#include "platform/CanvasButton.h"

#include <QLabel>
#include <QLineEdit>

#include <functional>

class App;
class Calc;
class DataGrid;
class QPainter;

// The Details page's trade form: shares, buy and sell dates and prices, the trade note, and Clear, Add (a
// copy of a loaded trade), Update and Delete. The fields open and close in a cascade from Shares; the date
// fields open the calendar and refuse a typed date that is no date. The stored side is TradeEntryData.
class DetailsTradeForm : public PagePart
{
    Q_OBJECT
public:
    DetailsTradeForm(Form &form, PageHost &host, QObject *page);
    // The trades grid the form reads the selected trade from and clears, given by the page once it is made.
    void setTradesGrid(DataGrid *grid) { m_tradesGrid = grid; }
    // A symbol is chosen and the buy side (shares, buy date) is filled in.
    bool buySideFilled() const;
    // What the Info section shows (Add copies it into the trade, Update the note), set by the page.
    std::function<TradeEntryData::Shown()> infoShown;
    static QList<FormControl> controls();

    // Controls, in creation order.
    FORM_CONTROL(QLabel, TAB_Details_Ledger_Shares_Label);
    FORM_CONTROL(QLabel, TAB_Details_Ledger_Label_BuyDate);
    FORM_CONTROL(QLabel, TAB_Details_Ledger_BuyPrice_Label);
    FORM_CONTROL(QLabel, TAB_Details_Ledger_SellDate_Label);
    FORM_CONTROL(QLabel, TAB_Details_Ledger_SellPrice_Label);
    FORM_CONTROL(QLabel, TAB_Details_Ledger_tl_trade_Note_Label);
    FORM_CONTROL(QLabel, Label_Details_Trade_Clear);
    FORM_CONTROL(QLabel, Label_Details_Trade_Add);
    FORM_CONTROL(QLabel, Label_Details_Trade_Update);
    FORM_CONTROL(QLabel, Label_Details_Trade_Delete);
    FORM_CONTROL(QLineEdit, TAB_Details_Ledger_Shares_TextField);
    FORM_CONTROL(QLineEdit, TAB_Details_Ledger_BuyDate_TextField);
    FORM_CONTROL(QLineEdit, TAB_Details_Ledger_BuyPrice_TextField);
    FORM_CONTROL(QLineEdit, TAB_Details_Ledger_SellDate_TextField);
    FORM_CONTROL(CanvasButton, TAB_Details_Ledger_SellDate_Button_Clear);
    FORM_CONTROL(QLineEdit, TAB_Details_Ledger_SellPrice_TextField);
    FORM_CONTROL(QLineEdit, TAB_Details_Ledger_tl_trade_Note_TextField);
    FORM_CONTROL(CanvasButton, TAB_Details_Ledger_CanBtn_TradeClear);
    FORM_CONTROL(CanvasButton, TAB_Details_Ledger_CanBtn_TradeAddOrDup);
    FORM_CONTROL(CanvasButton, TAB_Details_Ledger_CanBtn_TradeUpdate);
    FORM_CONTROL(CanvasButton, TAB_Details_Ledger_CanBtn_TradeDelete);

    // The caption of the Add button.
    QString p_TAB_Details_Ledger_CanBtn_TradeAddOrDup_Text = QStringLiteral("Add");
    // The trade last loaded from the trades grid into the form: Update and Delete act on it alone,
    // whatever row is selected when they are pressed. Empty when none is loaded.
    QString p_TAB_Details_Ledger_LoadedReferenceNumber;

    // The page load's reset of the form: the buy date holds today, every other field is empty, only the
    // Shares field is open, and only while a symbol is chosen.
    void resetTradeForm();
    // A press on a trade of the trades grid: the trade of that reference number fills the form (an open
    // one can then be updated or deleted). False when no trade was loaded.
    bool loadTrade(const QString &referenceNumber);

    // Handlers, in binding order.
    void TAB_Details_Ledger_Shares_TextField_TextChanged();
    bool TAB_Details_Ledger_Shares_TextField_KeyDown(int key, const QString &text);
    bool TAB_Details_Ledger_BuyDate_TextField_MouseDown(int x, int y);
    void TAB_Details_Ledger_BuyDate_TextField_TextChanged();
    void TAB_Details_Ledger_BuyDate_TextField_FocusLost();
    void TAB_Details_Ledger_BuyPrice_TextField_TextChanged();
    bool TAB_Details_Ledger_SellDate_TextField_MouseDown(int x, int y);
    void TAB_Details_Ledger_SellDate_TextField_TextChanged();
    void TAB_Details_Ledger_SellDate_TextField_FocusLost();
    void TAB_Details_Ledger_SellDate_TextField_FocusReceived();
    void TAB_Details_Ledger_SellDate_Button_Clear_Paint(QPainter &g);
    bool TAB_Details_Ledger_SellDate_Button_Clear_MouseDown(int x, int y);
    void TAB_Details_Ledger_SellDate_Button_Clear_FocusReceived();
    bool TAB_Details_Ledger_SellDate_Button_Clear_KeyDown(int key, const QString &text);
    void TAB_Details_Ledger_SellPrice_TextField_TextChanged();
    bool TAB_Details_Ledger_SellPrice_TextField_MouseDown(int x, int y);
    void TAB_Details_Ledger_tl_trade_Note_TextField_TextChanged();
    bool TAB_Details_Ledger_tl_trade_Note_TextField_MouseDown(int x, int y);
    void TAB_Details_Ledger_CanBtn_TradeClear_Paint(QPainter &g);
    bool TAB_Details_Ledger_CanBtn_TradeClear_MouseDown(int x, int y);
    void TAB_Details_Ledger_CanBtn_TradeAddOrDup_Paint(QPainter &g);
    bool TAB_Details_Ledger_CanBtn_TradeAddOrDup_MouseDown(int x, int y);
    void TAB_Details_Ledger_CanBtn_TradeUpdate_Paint(QPainter &g);
    bool TAB_Details_Ledger_CanBtn_TradeUpdate_MouseDown(int x, int y);
    void TAB_Details_Ledger_CanBtn_TradeDelete_Paint(QPainter &g);
    bool TAB_Details_Ledger_CanBtn_TradeDelete_MouseDown(int x, int y);

signals:
    // A trade was stored: the Stocks grid repaints at once (its reload follows the announcement).
    void stocksGridRepaint();

private:
    TradeEntryData::Form tradeFormValues() const;
    void tradeStored();
    void runTradeChange(CanvasButton *button, const std::function<TradeEntryData::Result(App &, Calc &)> &change);
    void refuseTypedDate(QLineEdit *field);
    // What takes the form's input: every control of its table and the rows of its trades grid.
    QList<QWidget *> inputWidgets() const;

    DataGrid *m_tradesGrid = nullptr;
    // Typed dates refused whose message the user has not closed yet: the form takes no input meanwhile.
    int m_dateRefusalsOpen = 0;
    QObject *m_inputHold = nullptr;
    // Counts the trades the form has shown (each load and each reset is another), and the one the sell date's focus
    // was last asked for under: the focus fills in today only for that one.
    int m_tradeShown = 0;
    int m_sellDateFocusAskedFor = -1;
};
