#pragma once

#include "pages/PageHost.h"
#include "pages/PagePart.h"
#include "pages/mytrades/MyTradesData.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/DrawnRectangle.h"
#include "platform/RadioGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <optional>
#include <utility>

class ColumnMemory;
class QPainter;

// Page 3 of the main window: every trade of the current client, filtered by open, closed or all and
// by search text.
class MyTradesPage : public Page
{
    Q_OBJECT
public:
    static constexpr int PageIndex = Pages::MyTrades;

    MyTradesPage(Form &form, PageHost &host);
    static QList<FormControl> controls();

    // The opening: the grid's font, column memory and columns, the kept radio group, slider and check box;
    // the loader armed.
    void opening() override;
    // The page load: the loader runs at once.
    void loadPage() override;
    void flushPendingSaves() override;

    // Builds the grid's columns from user_dvColumns_MyTrades_MyTrades.
    void m_TAB_MyTrades_DataView_SetupColumns();

    // Controls, in creation order.
    FORM_CONTROL(CanvasButton, TAB_MyTrades_CanBtn_Clear);
    FORM_CONTROL(QLabel, TAB_MyTrades_CanBtn_Clear_Label);
    FORM_CONTROL(QLabel, Label_Panel_MyTrades);
    FORM_CONTROL(DrawnRectangle, TAB_MyTrades_RectangleCheckboxes);
    FORM_CONTROL(RadioGroup, TAB_MyTrades_RadioGroupOpenClosedAll);
    FORM_CONTROL(QLineEdit, TAB_MyTrades_TextField_Symbols);
    FORM_CONTROL(DataGrid, TAB_MyTrades_DataView);
    FORM_CONTROL(DrawnRectangle, TAB_MyTrades_FontSize_Slider_BackGround_Rectangle);
    FORM_CONTROL(QSlider, TAB_MyTrades_FontSize_Slider);
    FORM_CONTROL(DrawnRectangle, TAB_MyTrades_CheckBox_SymbolsOnly_Background_Rectangle);
    FORM_CONTROL(QCheckBox, TAB_MyTrades_CheckBox_SymbolsOnly);
    FORM_CONTROL(DrawnRectangle, TAB_MyTrades_CheckBox_ShowAllColumns_Background_Rectangle);
    FORM_CONTROL(QCheckBox, TAB_MyTrades_CheckBox_ShowAllColumns);

    // Timers: storing the zoom, the grid's loader, storing resized widths.
    FORM_TIMER(TAB_MyTrades_Timer_UpdateFontSize, 1000);
    FORM_TIMER(TAB_MyTrades_Timer_LoadMyTrades, 1000);
    FORM_TIMER(TAB_MyTrades_DataView_Timer_UpdateColumnWidths, 1000);

    // Restarts the grid's loader; with a period, for that run only (the loader goes back to 1000 ms). A load under
    // way is dropped: the new one reads the book as the page asks now.
    void restartLoader(int periodMs = -1);
    // The rows of these symbols' trades shown again from what is stored, in place.
    void refreshSymbols(const QStringList &symbols) override;
    // Every figure may have changed (a full recalculation): the book is read again as at the page load.
    void refreshFigures() override;
    // Each run of the loader reads the book for about this long (tests: 0, a trade a run) and lets the window have its
    // turn before the next; the grid shows what it showed until the last trade is read.
    void setSliceMs(int ms) { m_sliceMs = ms; }
    // Whether a load is under way.
    bool isReading() const { return m_load.has_value(); }
    // The current client's trades by the radio group, the search words and the symbols-only box, read whole at once
    // (the loader reads them in slices). Only while the page is showing; its page load lists them when it is shown.
    void loadMyTrades();
    bool isShowing() const;

    // Handlers, in binding order.
    void TAB_MyTrades_CanBtn_Clear_Paint(QPainter &g);
    bool TAB_MyTrades_CanBtn_Clear_MouseDown(int x, int y);
    void TAB_MyTrades_RadioGroupOpenClosedAll_SelectionChanged(int index);
    void TAB_MyTrades_TextField_Symbols_TextChanged();
    void TAB_MyTrades_DataView_Opening();
    void TAB_MyTrades_DataView_ColumnResize(int column);
    void TAB_MyTrades_DataView_ColumnReorder(int from, int to);
    bool TAB_MyTrades_DataView_CellDoubleClick(int row, int column);
    bool TAB_MyTrades_DataView_CellPressed(int row, int column, int x, int y);
    void TAB_MyTrades_FontSize_Slider_ValueChanged();
    void TAB_MyTrades_CheckBox_SymbolsOnly_ValueChanged();
    void TAB_MyTrades_CheckBox_ShowAllColumns_ValueChanged();
    void TAB_MyTrades_Timer_UpdateFontSize_Action();
    void TAB_MyTrades_Timer_LoadMyTrades_Action();
    void TAB_MyTrades_DataView_Timer_UpdateColumnWidths_Action();

signals:
    // A press on a row chose its symbol (App.p_currentSelectionSymbol).
    void symbolChosen();

private:
    // One run of the loader: the next slice of the load under way (a new load when none is), reading for about
    // `budgetMs` (-1: to the end); the rows are shown once the last trade is read.
    void readSlice(qint64 budgetMs);
    // The grid emptied when it lists another client's trades than this one's.
    void dropAnotherClientsRows(const QString &clientKey);
    // Shows a load's rows, and All when nothing was found and nothing searched.
    void showLoaded(GridRows rows, int found, MyTradesData::Filter filter);

    // The load under way: the rows read so far, as the grid takes them, and the symbols a job stored meanwhile, read
    // again before the rows are shown.
    struct Load {
        Load(MyTradesData::Query query, GridRows rows) : slices(std::move(query)), rows(std::move(rows)) {}
        MyTradesData::Slices slices;
        GridRows rows;
        // The grid is sorted, and its sort reads every row: each row's cells are made as it is read, between the
        // window's events, rather than all at the showing.
        bool cellsMade = false;
        QStringList storedMeanwhile;
    };
    std::optional<Load> m_load;
    int m_sliceMs = 40;
    ColumnMemory *m_columns = nullptr;
    QString m_loadedClient; // whose trades the grid shows
};
