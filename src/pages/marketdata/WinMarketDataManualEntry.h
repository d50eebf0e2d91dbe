#pragma once

#include "pages/marketdata/ManualEntryData.h"
#include "platform/CanvasButton.h"
#include "platform/DrawnRectangle.h"
#include "platform/FormOwner.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

class Db;
class Form;

// What the manual entry window changed, for whoever shows the Market Data grid: after a save the grid
// reloads through its loader, after a delete it is refilled at once. One object for every opener.
class ManualEntryChanges : public QObject
{
    Q_OBJECT
signals:
    void saved(const QString &symbol);
    void deleted(const QString &symbol);
};

// The manual entry window "Set Current Market Data": one symbol's price and current dividend typed in by
// hand and saved into all_MarketData, or the symbol's market data and dividend history deleted. Modal; one
// instance at a time, gone when it closes, so every opening starts afresh.
//
// Openers: the Market Data page (grid double click, "Manual Entry") fills it from the grid's topmost
// selected row with openingFill(); the Details page's "Set" uses openForSymbol(), which shows the stored row
// of a symbol. Either way showModal() tells the opener what happened, and changes() tells the Market Data grid.
class WinMarketDataManualEntry : public QDialog, public FormOwner
{
    Q_OBJECT
public:
    enum Outcome { Closed = QDialog::Rejected, Saved = 2, Deleted = 3 };

    // The window's single instance; created when none exists.
    static WinMarketDataManualEntry *instance(const Db &db, QWidget *parent = nullptr);
    static WinMarketDataManualEntry *existing();
    static ManualEntryChanges *changes();

    // Shows the stored market data of a symbol (only the symbol when it has none) and returns once the
    // window has closed: Saved when the user saved it.
    static Outcome openForSymbol(const Db &db, const QString &symbol, QWidget *parent = nullptr);

    // The opening fill from the Market Data grid: its captions and the cells of its topmost selected row
    // (none selected: no cells).
    void openingFill(const QStringList &captions, const QStringList &selectedRowCells);
    // Sets every field as a caller does (an empty price or date stays empty); the symbol is filtered.
    void setEntry(const ManualEntryData::Entry &entry);
    ManualEntryData::Entry entry() const;

    // Shows the window modally; what happened once it has closed (the window is gone then).
    Outcome showModal();

    // Handlers.
    void ManualEntry_TextField_Symbol_TextChanged();
    bool ManualEntry_CanBtn_Save_MouseDown();
    // The client whose rows a save or delete recalculates.
    static QString currentClientKey();
    bool ManualEntry_CanBtn_Close_MouseDown();
    bool ManualEntry_CanBtn_Clear_MouseDown();
    bool ManualEntry_CanBtn_Delete_MouseDown();

    // Controls, in creation order.
    FORM_CONTROL(QLineEdit, ManualEntry_TextField_CompanyName);
    FORM_CONTROL(QLineEdit, ManualEntry_TextField_Symbol);
    FORM_CONTROL(QLineEdit, ManualEntry_TextField_PriceClose);
    FORM_CONTROL(QLabel, ManualEntry_Label_Symbol);
    FORM_CONTROL(QLabel, ManualEntry_Label_CompanyName);
    FORM_CONTROL(QLabel, ManualEntry_Label_Price);
    FORM_CONTROL(CanvasButton, ManualEntry_CanBtn_Save);
    FORM_CONTROL(CanvasButton, ManualEntry_CanBtn_Close);
    FORM_CONTROL(QLineEdit, ManualEntry_TextField_PriceDate);
    FORM_CONTROL(QLabel, ManualEntry_Label_PriceDate);
    FORM_CONTROL(QComboBox, ManualEntry_ComboBox_DividendFrequency);
    FORM_CONTROL(QLabel, ManualEntry_Label_DividendFrequency);
    FORM_CONTROL(QLineEdit, ManualEntry_TextField_DividendDate);
    FORM_CONTROL(QLabel, ManualEntry_Label_DividendDate);
    FORM_CONTROL(QLineEdit, ManualEntry_TextField_DividendAmount);
    FORM_CONTROL(QLabel, ManualEntry_Label_DividendAmount);
    FORM_CONTROL(DrawnRectangle, MannualEntry_Separator_Rectangle);
    FORM_CONTROL(CanvasButton, ManualEntry_CanBtn_Clear);
    FORM_CONTROL(CanvasButton, ManualEntry_CanBtn_Delete);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WinMarketDataManualEntry(const Db &db, QWidget *parent);
    void setFrequency(const QString &text);
    // The fields but the symbol.
    void setValues(const ManualEntryData::Entry &entry);
    // A typed symbol that has a stored row fills the other fields from it, so a save changes only what the
    // user changes; typed on to a symbol without one, the fields go back to what they held before that fill.
    void fillFromStoredRow(const QString &symbol);

    const Db &m_db;
    Form *m_form = nullptr;
    bool m_settingEntry = false;     // a caller sets the fields: no fill from a stored row
    QString m_filledFrom;            // the symbol whose stored row fills the fields, or empty
    ManualEntryData::Entry m_before; // the fields before that fill
    // What the window last put in its fields, for the symbol then in the symbol field, with its stored row as read
    // then: Save writes only the records the user changed since, and says which newer stored values it replaced.
    std::optional<ManualEntryData::Shown> m_shown;
};
