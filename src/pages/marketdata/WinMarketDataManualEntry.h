#pragma once

#include "pages/marketdata/ManualEntryData.h"

#include <QDialog>

class CanvasButton;
class Db;
class Form;
class QComboBox;
class QLineEdit;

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
class WinMarketDataManualEntry : public QDialog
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
    bool ManualEntry_CanBtn_Close_MouseDown();
    bool ManualEntry_CanBtn_Clear_MouseDown();
    bool ManualEntry_CanBtn_Delete_MouseDown();

    // Controls.
    QLineEdit *ManualEntry_TextField_CompanyName = nullptr;
    QLineEdit *ManualEntry_TextField_Symbol = nullptr;
    QLineEdit *ManualEntry_TextField_PriceClose = nullptr;
    CanvasButton *ManualEntry_CanBtn_Save = nullptr;
    CanvasButton *ManualEntry_CanBtn_Close = nullptr;
    QLineEdit *ManualEntry_TextField_PriceDate = nullptr;
    QComboBox *ManualEntry_ComboBox_DividendFrequency = nullptr;
    QLineEdit *ManualEntry_TextField_DividendDate = nullptr;
    QLineEdit *ManualEntry_TextField_DividendAmount = nullptr;
    CanvasButton *ManualEntry_CanBtn_Clear = nullptr;
    CanvasButton *ManualEntry_CanBtn_Delete = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WinMarketDataManualEntry(const Db &db, QWidget *parent);
    void setFrequency(const QString &text);

    const Db &m_db;
    Form *m_form = nullptr;
};
