#pragma once

#include "pages/PagePart.h"
#include "pages/details/SymbolInfoData.h"
#include "pages/details/TradeEntryData.h"
#include "platform/CanvasButton.h"
#include "platform/DrawnRectangle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

class QPainter;

// The Details page's header (the chosen symbol and its company, the price date) and its Info section: the
// user's resource, analyst, target price and note for the symbol, with change marks on their captions,
// Save, Cancel, "Delete <symbol>" (no longer following it) and the Max button that opens the note editor.
class DetailsInfoSection : public PagePart
{
    Q_OBJECT
public:
    DetailsInfoSection(Form &form, PageHost &host, QObject *page);
    static QList<FormControl> controls();

    // Controls, in creation order.
    FORM_CONTROL(DrawnRectangle, Rectangle_Save_Cancel_Delete);
    FORM_CONTROL(QLabel, Label_Details_Info_Save);
    FORM_CONTROL(QLabel, Label_Details_Info_Cancel);
    FORM_CONTROL(QLabel, Label_Details_Info_Delete);
    FORM_CONTROL(CanvasButton, TAB_Details_Info_Note_CanBtn_MaxMin);
    FORM_CONTROL(QLabel, TAB_Details_Info_Note_Label_Max);
    FORM_CONTROL(QLineEdit, TAB_Details_Info_TextField_Resource);
    FORM_CONTROL(QLineEdit, TAB_Details_Info_TextField_Analyst);
    FORM_CONTROL(QLineEdit, TAB_Details_Info_TextField_TargetPrice);
    FORM_CONTROL(QPlainTextEdit, TAB_Details_Info_Note_TextArea);
    FORM_CONTROL(CanvasButton, TAB_Details_Info_CanBtn_Delete);
    FORM_CONTROL(CanvasButton, TAB_Details_Info_CanBtn_Cancel);
    FORM_CONTROL(QWidget, TAB_Details_Canvas_Symbol);
    FORM_CONTROL(QWidget, TAB_Details_Canvas_Company);
    FORM_CONTROL(QLabel, TAB_Details_Label_PriceDateData);
    FORM_CONTROL(QLabel, TAB_Details_Info_Label_Resource);
    FORM_CONTROL(QLabel, TAB_Details_Info_Label_Analyst);
    FORM_CONTROL(QLabel, TAB_Details_Info_Label_LastPrice);
    FORM_CONTROL(QLabel, TAB_Details_Info_Label_LastPriceData);
    FORM_CONTROL(QLabel, TAB_Details_Info_Label_TargetPrice);
    FORM_CONTROL(QLabel, TAB_Details_Info_Label_Note);
    FORM_CONTROL(CanvasButton, TAB_Details_Info_CanBtn_Save);

    // The values as loaded (for a field holding unsaved typing, the value it was typed over): the change marks
    // compare against them, Cancel restores them and Save learns from them whether the stored value changed.
    QString p_TAB_Details_Info_Original_1_Resource;
    QString p_TAB_Details_Info_Original_2_Analyst;
    QString p_TAB_Details_Info_Original_3_TargetPrice;
    QString p_TAB_Details_Info_Original_4_Note;
    // Save is on (some caption shows a change mark).
    bool p_TAB_Details_Info_CanBtn_Save_EnabledTF = false;
    QString p_TAB_Details_Info_Note_CanBtn_MaxMin_Caption = QStringLiteral("Max");

    // Loads the section for the current symbol: copies its market data into the followed stock, keeps the
    // stored values, fills the fields and labels; with no symbol chosen empties and disables them. Loaded again for
    // the same symbol (an import, a run's store, the page shown again), a field the user edited and has not saved
    // keeps the typed text and the kept value it was typed over, so its Save still learns of a newer stored value.
    void m_TAB_Details_01_LoadDetails_Info();
    // Save and Cancel (and p_TAB_Details_Info_CanBtn_Save_EnabledTF) follow the captions' change marks.
    void m_TAB_Details_Info_Buttons_CheckToEnableDisable();
    // Stores what the user changed of the four fields of the current symbol (the followed stock and every client's
    // open trades of it); a newer stored value replaced is said in a message box.
    void m_TAB_Details_Info_Save();
    // While the section holds unsaved edits the trade form stays closed: the page takes away whatever is typed
    // into Shares and whatever trade is selected.
    bool holdsTradeFormClosed() const;
    // What the section shows of the current symbol, saved or not: the symbol, its company, the four fields and
    // the last price.
    TradeEntryData::Shown shown() const;

    // Handlers, in binding order.
    bool TAB_Details_Info_Note_CanBtn_MaxMin_MouseDown(int x, int y);
    void TAB_Details_Info_TextField_Resource_TextChanged();
    void TAB_Details_Info_TextField_Resource_FocusReceived();
    void TAB_Details_Info_TextField_Analyst_TextChanged();
    void TAB_Details_Info_TextField_Analyst_FocusReceived();
    void TAB_Details_Info_TextField_TargetPrice_TextChanged();
    void TAB_Details_Info_TextField_TargetPrice_FocusLost();
    void TAB_Details_Info_TextField_TargetPrice_FocusReceived();
    void TAB_Details_Info_Note_TextArea_TextChanged();
    bool TAB_Details_Info_CanBtn_Delete_MouseDown(int x, int y);
    bool TAB_Details_Info_CanBtn_Delete_KeyDown(int key, const QString &text);
    bool TAB_Details_Info_CanBtn_Cancel_MouseDown(int x, int y);
    bool TAB_Details_Info_CanBtn_Cancel_KeyDown(int key, const QString &text);
    void TAB_Details_Canvas_Symbol_Paint(QPainter &g);
    void TAB_Details_Canvas_Company_Paint(QPainter &g);
    bool TAB_Details_Info_CanBtn_Save_MouseDown(int x, int y);
    bool TAB_Details_Info_CanBtn_Save_KeyDown(int key, const QString &text);

signals:
    // What the section asks of the Stocks page: search for a symbol.
    void stocksSearchRequested(const QString &symbol);
    // Unsaved edits began: no trade stays loaded in the trade form or selected in the trades grid.
    void tradeFormCloseRequested();
    // The note editor saved the section: the dividend panel's analysis reads the target price again.
    void analysisReloadRequested();

private:
    void applySymbolLooks();
    void fitHeader();
    void applyDeleteCaption();
    void markAll();
    void restoreKeptValues();
    void showDetailsPageAgain();
    void sayDiscarded(const QString &symbol);
    // The fields whose text the user changed from the kept value (exactly, letter case counting), in field order.
    QList<SymbolInfoData::Field> editedFields() const;

    QString m_loadedSymbol; // the symbol whose values the fields were filled from; empty with none chosen
};
