#pragma once

#include "pages/PagePart.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"

#include <QLabel>
#include <QSlider>

#include <functional>
#include <optional>

class ColumnMemory;
class QMenu;

// The Details page's grid of the chosen symbol's trades for the current client: its look and columns, the
// loader, the layout memory (column order, widths, zoom by the slider) and the Max/Min button that enlarges
// it. A press on a trade loads it into the trade form.
class DetailsTradesGrid : public PagePart
{
    Q_OBJECT
public:
    DetailsTradesGrid(Form &form, PageHost &host, QObject *page);
    static QList<FormControl> controls();

    // What the grid asks of the rest of the page, set by the page: whether the Info section holds unsaved
    // edits (a pressed trade then loads nothing), and loading a pressed trade into the trade form.
    std::function<bool()> infoEdited;
    std::function<bool(const QString &referenceNumber)> loadTrade;

    // Controls, in creation order.
    FORM_CONTROL(DrawnRectangle, TAB_Details_FontSize_Slider_Background_Rectangle);
    FORM_CONTROL(QSlider, TAB_Details_FontSize_Slider);
    FORM_CONTROL(DataGrid, TAB_Details_Ledger_DataView);
    FORM_CONTROL(CanvasButton, TAB_Details_Ledger_CanBtn_MaxMin);
    FORM_CONTROL(QLabel, TAB_Details_Info_Note_Label_Max1);

    // Timers: storing the zoom, storing resized widths, the loader.
    FORM_TIMER(TAB_Details_Ledger_Timer_UpdateFontSize, 1000);
    FORM_TIMER(TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths, 1000);
    FORM_TIMER(TAB_Details_Ledger_Timer_LoadStocks, 1000);

    QString p_TAB_Details_Ledger_CanBtn_MaxMin_Caption = QStringLiteral("Max");

    // Builds the grid's columns from user_dvColumns_Details_Ledger; the window's opening, once.
    void m_TAB_Details_Ledger_DataView_SetupColumns();
    // Puts the stored zoom (TAB_Details_DataView_FontSize) into the slider, which sets the grid's zoom.
    void restoreFontSize();
    // The bodies of the timers: the loader, storing the zoom, storing resized widths.
    void loadTrades();
    void storeFontSize();
    void storeColumnWidths();
    ColumnMemory *ledgerColumnMemory() const { return m_ledgerColumns; }
    // Runs the loader in 10 ms (the page load).
    void reloadSoon();
    // The window closes: the zoom and widths still waiting are stored now.
    void flushPendingSaves();

    // Handlers, in binding order.
    void TAB_Details_FontSize_Slider_ValueChanged();
    void TAB_Details_Ledger_DataView_ColumnReorder(int from, int to);
    void TAB_Details_Ledger_DataView_ColumnResize(int column);
    bool TAB_Details_Ledger_DataView_CellPressed(int row, int column, int x, int y);
    void TAB_Details_Ledger_DataView_Opening();
    bool TAB_Details_Ledger_DataView_ConstructContextualMenu(QMenu *menu, int x, int y);
    bool TAB_Details_Ledger_DataView_ContextualMenuItemSelected(const QString &item);
    bool TAB_Details_Ledger_CanBtn_MaxMin_MouseDown(int x, int y);
    void TAB_Details_Ledger_Timer_UpdateFontSize_Action();
    void TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths_Action();
    void TAB_Details_Ledger_Timer_LoadStocks_Action();

signals:
    // The loader found whether the symbol may be unfollowed (nothing when it could not tell).
    void unfollowChecked(std::optional<bool> enabled);
    // Max hides the dividend history grid, Min shows it again.
    void dividendHistoryShown(bool shown);

private:
    void applyMaxMinCaption();

    ColumnMemory *m_ledgerColumns = nullptr;
    QString m_listedSymbol; // another symbol's trades start at the top, unselected
};
