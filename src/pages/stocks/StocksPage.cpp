/*
 * Runs the Stocks page: it creates the controls, binds their events and keeps the grid filled with
 * the followed stocks. Typing, the search and sort boxes and a client switch do not load directly;
 * they restart a timer whose action calls loadStocks(), which queries StocksData and passes the
 * records through StocksCells to the grid. The chosen symbol and the cleaned search text live in
 * App, where other pages can reach them. opening() has to create the column memory before the
 * columns are set up. Zoom and width changes wait on timers of their own, and flushPendingSaves()
 * stores those still waiting.
 */
#include "pages/stocks/StocksPage.h"
#include <QHash>
#include <QScrollBar>
#include <QTableView>

#include "app/App.h"
#include "app/GridColumnDefaults.h"
#include "app/UserParameters.h"
#include "pages/ButtonLooks.h"
#include "pages/SymbolText.h"
#include "pages/stocks/StocksData.h"
#include "platform/ActionTimer.h"
#include "platform/ColumnMemory.h"
#include "platform/GridZoom.h"

#include <QMenu>

namespace
{

// Stands both for "no symbol chosen" in App and for the caption of the symbol column, so changing
// it affects both uses.
const QString kPlaceholderSymbol = QStringLiteral("Symbol");
const QString kExportSymbols = QStringLiteral("Export Symbols");

// StocksCells knows no widgets, so its value types are translated here. The return after the
// switch only serves a value outside the enum.
DataGrid::ValueType gridType(StocksCells::ValueType t)
{
    switch (t) {
    case StocksCells::ValueType::WholeNumber:
        return DataGrid::ValueType::Integer;
    case StocksCells::ValueType::Text:
        return DataGrid::ValueType::Text;
    case StocksCells::ValueType::DecimalNumber:
        return DataGrid::ValueType::Number;
    }
    return DataGrid::ValueType::Text;
}

} // namespace

// A control named by .in stands earlier in the list than the control placed in it. Boxes of inner
// controls count from the same origin as their container's: the check box at x 944 sits 9 pixels
// inside its frame at x 935.
QList<FormControl> StocksPage::controls()
{
    using K = ControlKind;
    const FormFont sys{"System", 0};
    // clang-format off
    return {
        {.name = "TAB_Stocks_FontSize_Slider_Background_Rectangle", .kind = K::Rectangle, .box = {20, 765, 1182, 1},
         .anchors = "LTR", .fillColor = "#5E5E5E", .borderColor = "#000000"},
        {.name = "TAB_Stocks_TextField_Symbols", .kind = K::TextField, .box = {20, 117, 201, 32}, .hint = "Symbol1 Symbol2 ...",
         .font = {"System", 18}, .textColor = "#000000", .backColor = "#FFFFFF", .tab = 0},
        {.name = "TAB_Stocks_CanBtn_Clear", .kind = K::Canvas, .box = {233, 117, 63, 34}},
        {.name = "Label_Clear", .kind = K::Label, .in = "TAB_Stocks_CanBtn_Clear", .box = {241, 117, 35, 22}, .state = "hidden",
         .text = "Clear", .font = sys, .textColor = "#C0C0C0", .extra = {{"opaque", true}}},
        {.name = "Label_Panel_Stocks", .kind = K::Label, .box = {1156, 138, 46, 20}, .state = "hidden", .text = "Stocks",
         .font = sys, .textColor = "#FFFF00"},
        {.name = "TAB_Stocks_Rectangle_ShowAllColumns_Background", .kind = K::Rectangle, .box = {935, 117, 157, 32},
         .fillColor = "#FFFFFF", .borderColor = "#000000", .tab = 6, .extra = {{"borderThickness", 1}}},
        {.name = "TAB_Stocks_CheckBox_ShowAllColumns", .kind = K::CheckBox, .in = "TAB_Stocks_Rectangle_ShowAllColumns_Background",
         .box = {944, 122, 141, 22}, .text = "Show All Columms", .font = sys, .tab = 0},
        {.name = "TAB_Stocks_DataView", .kind = K::DataGrid, .box = {20, 161, 1182, 599}, .anchors = "LTRB", .font = sys,
         .extra = {{"columnCount", 35}, {"keyCaption", "Symbol"}}},
        {.name = "TAB_Stocks_CanBtn_Add", .kind = K::Canvas, .box = {308, 117, 63, 34}},
        {.name = "Label_Add", .kind = K::Label, .in = "TAB_Stocks_CanBtn_Add", .box = {316, 117, 35, 22}, .state = "hidden",
         .text = "Add", .font = sys, .textColor = "#C0C0C0", .extra = {{"opaque", true}}},
        {.name = "TAB_Stocks_FontSize_Slider", .kind = K::Slider, .box = {20, 764, 1182, 30}, .anchors = "LRB", .tab = 9,
         .minimum = 8, .maximum = 100, .value = 13},
        {.name = "TAB_Stocks_Rectangle_SortByProfitPotential_Backgournd", .kind = K::Rectangle, .box = {726, 117, 197, 32},
         .fillColor = "#FFFFFF", .borderColor = "#000000", .tab = 5, .extra = {{"borderThickness", 1}}},
        {.name = "TAB_Stocks_CheckBox_SortByProfitPotential", .kind = K::CheckBox,
         .in = "TAB_Stocks_Rectangle_SortByProfitPotential_Backgournd", .box = {736, 122, 166, 22},
         .text = "Sort By Profit Potential", .font = sys, .tab = 0},
        {.name = "TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle", .kind = K::Rectangle, .box = {383, 117, 166, 32},
         .fillColor = "#FFFFFF", .borderColor = "#FFFFFF", .tab = 3},
        {.name = "TAB_Stocks_CheckBox_SymbolsOnly", .kind = K::CheckBox, .in = "TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle",
         .box = {390, 124, 158, 19}, .text = "Seach Symbols Only", .font = sys, .tab = 0},
        {.name = "TAB_Stocks_Checkbox_ShowAllStocks_Background_Rectangle", .kind = K::Rectangle, .box = {562, 117, 152, 32},
         .fillColor = "#FFFFFF", .borderColor = "#FFFFFF", .tab = 4},
        {.name = "TAB_Stocks_CheckBox_ShowAllStocks", .kind = K::CheckBox,
         .in = "TAB_Stocks_Checkbox_ShowAllStocks_Background_Rectangle", .box = {575, 124, 139, 18}, .text = "Show All Stocks",
         .font = sys, .tab = 0},
    };
    // clang-format on
}

StocksPage::StocksPage(Form &form, PageHost &host) : Page(form, host, PageIndex)
{
    // The controls come first, since the bindings and setButtonFaces() below both use them.
    createControls(form, controls(), PageIndex, this);

    FORM_ON(form, StocksPage, TAB_Stocks_TextField_Symbols, TextChanged);
    FORM_ON(form, StocksPage, TAB_Stocks_CanBtn_Clear, MouseDown);
    FORM_ON(form, StocksPage, TAB_Stocks_Rectangle_ShowAllColumns_Background, MouseDown);
    FORM_ON(form, StocksPage, TAB_Stocks_CheckBox_ShowAllColumns, ValueChanged);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, ColumnReorder);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, ColumnResize);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, ColumnSorted);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, CellPressed);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, CellDoubleClick);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, Opening);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, ContextualMenuItemSelected);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView, ConstructContextualMenu);
    FORM_ON(form, StocksPage, TAB_Stocks_CanBtn_Add, MouseDown);
    FORM_ON(form, StocksPage, TAB_Stocks_FontSize_Slider, ValueChanged);
    FORM_ON(form, StocksPage, TAB_Stocks_Rectangle_SortByProfitPotential_Backgournd, MouseDown);
    FORM_ON(form, StocksPage, TAB_Stocks_CheckBox_SortByProfitPotential, ValueChanged);
    FORM_ON(form, StocksPage, TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle, MouseDown);
    FORM_ON(form, StocksPage, TAB_Stocks_CheckBox_SymbolsOnly, ValueChanged);
    FORM_ON(form, StocksPage, TAB_Stocks_Checkbox_ShowAllStocks_Background_Rectangle, MouseDown);
    FORM_ON(form, StocksPage, TAB_Stocks_CheckBox_ShowAllStocks, ValueChanged);
    FORM_ON(form, StocksPage, TAB_Stocks_CheckBox_ShowAllStocks, MouseDown);
    FORM_ON(form, StocksPage, TAB_Stocks_Timer_UpdateColumnWidths, Action);
    FORM_ON(form, StocksPage, TAB_Stocks_Timer_LoadStocks_Common, Action);
    FORM_ON(form, StocksPage, TAB_Stocks_Timer_UpdateFontSize, Action);
    FORM_ON(form, StocksPage, TAB_Stocks_DataView_Timer_HighliteARow, Action);

    setButtonFaces();
}

void StocksPage::setButtonFaces()
{
    // Clear and Add: the menu row's colours and sizes, each caption at its own place; a disabled Clear is a
    // plain grey shape whose caption does not stand out.
    const ButtonLooks::MenuLook &w = ButtonLooks::menu();
    const QColor white(0xFF, 0xFF, 0xFF);
    const QColor disabled(0x80, 0x80, 0x80);
    // The resting caption's x is the button's width over divisor, while hoverX is a fixed number
    // of pixels. hoverIncrease is added to the menu look's hover font size for this button alone.
    struct Spec {
        CanvasButton *button;
        const char *caption;
        int divisor;
        int hoverX;
        int hoverIncrease;
    };
    for (const Spec &b :
         {Spec{TAB_Stocks_CanBtn_Clear, "Clear", 8, 3, 3}, Spec{TAB_Stocks_CanBtn_Add, "Add", 5, 8, 0}}) {
        const int width = b.button->width();
        const int height = b.button->height();
        // At the listed size of 63 by 34, Clear's caption rests at (7, 25) from 63 / 8 and 34 *
        // 0.75, and Add's at (12, 25) from 63 / 5; the fractions are cut off. Under the mouse they
        // move to (3, 27) and (8, 27).
        const QPoint at(int(width / double(b.divisor)), int(height * 0.75));
        b.button->setCaption(QString::fromLatin1(b.caption));
        b.button->setFontName(w.p_CanBtn_FontName);
        b.button->setCornerArc(w.p_MenuButton_arcSize);
        b.button->setFollowsFocus(false);
        b.button->setFace(CanvasButton::State::Normal,
                          {w.p_MenuButton_Background_Color_NoHover, white,
                           w.p_MenuButton_Caption_FontSize_Normal_NoHover, false, false, at});
        b.button->setFace(CanvasButton::State::Hover, {w.p_MenuButton_Background_Color_Hover, white,
                                                       w.p_MenuButton_Caption_FontSize_Normal_Hover + b.hoverIncrease,
                                                       true, false, QPoint(b.hoverX, int(height * 0.8))});
        b.button->setFace(CanvasButton::State::Disabled,
                          {disabled, disabled, w.p_MenuButton_Caption_FontSize_Normal_NoHover, false, false, at});
    }
}

// A period above 0 replaces the timer's and stays in force until it is set again, which
// loadStocks() does after a successful query. Any other value keeps the current period. Because
// the timer is restarted each time, changes in quick succession end in one load.
void StocksPage::restartLoader(int periodMs)
{
    ActionTimer *t = TAB_Stocks_Timer_LoadStocks_Common;
    if (periodMs > 0)
        t->setPeriod(periodMs);
    t->restart();
}

// Goes through setChecked(), so the box's ValueChanged handler stores and reloads just as after a
// press on the box itself.
void StocksPage::toggle(QCheckBox *box)
{
    box->setChecked(!box->isChecked());
}

// ---------------------------------------------------------------- opening, client switch, closing

void StocksPage::opening()
{
    // The order matters: the column memory must exist before m_TAB_Stocks_DataView_SetupColumns(),
    // which does nothing without it.
    const UserParameters parameters(app().p_db);
    m_columns = new ColumnMemory(TAB_Stocks_DataView, app().p_db, GridColumnDefaults::StocksTable, this);
    TAB_Stocks_DataView->setFontName(QStringLiteral("Lucida Console"));
    // A box without a stored value keeps the state it was created with. The show-all-columns box
    // is left out because its state is never stored.
    for (const auto &[name, box] :
         {std::pair{Param::TAB_Stocks_CheckBox_SymbolsOnly, TAB_Stocks_CheckBox_SymbolsOnly},
          std::pair{Param::TAB_Stocks_CheckBox_ShowAllStocks, TAB_Stocks_CheckBox_ShowAllStocks},
          std::pair{Param::TAB_Stocks_CheckBox_SortByProfitPotential, TAB_Stocks_CheckBox_SortByProfitPotential}})
        if (const std::optional<bool> ticked = parameters.flag(name))
            box->setChecked(*ticked);
    restoreZoomSlider(Param::TAB_Stocks_DataView_FontSize, TAB_Stocks_FontSize_Slider, TAB_Stocks_DataView);
    m_TAB_Stocks_DataView_SetupColumns();
    applyListColours(TAB_Stocks_DataView);
}

void StocksPage::clientSwitching()
{
    // If the field held text, this also runs its TextChanged handler, which empties the search
    // text in App so that the next client's load is not filtered by the old words.
    TAB_Stocks_TextField_Symbols->setText(QString());
}

void StocksPage::clientSwitched()
{
    // Another client's book: its rows start at the top, unselected.
    TAB_Stocks_DataView->forgetPlace();
    // The new client begins with the held stocks only. When this really unticks the box, its
    // handler asks for a load in 100 ms; the restart that follows shortens that to 10, so the two
    // lines must keep this order.
    TAB_Stocks_CheckBox_ShowAllStocks->setChecked(false);
    restartLoader(10);
}

void StocksPage::recalculationEnded()
{
    // Set only when a load found nothing during a recalculation. The repeated load clears the flag
    // and decides again, now from the totals the recalculation stored.
    if (m_showAllHeldBack)
        restartLoader(10);
}

void StocksPage::flushPendingSaves()
{
    // Each timer is paired with the very action it would run, so a zoom or width changed just
    // before is stored in the same way as when the timer fires.
    flushTimer(TAB_Stocks_Timer_UpdateColumnWidths, [this] { TAB_Stocks_Timer_UpdateColumnWidths_Action(); });
    flushTimer(TAB_Stocks_Timer_UpdateFontSize, [this] { TAB_Stocks_Timer_UpdateFontSize_Action(); });
    savePendingWidths(m_columns);
}

// ---------------------------------------------------------------- columns, loader, timers

void StocksPage::TAB_Stocks_Timer_UpdateColumnWidths_Action()
{
    guarded([this] { saveColumnWidths(); });
}

void StocksPage::TAB_Stocks_Timer_LoadStocks_Common_Action()
{
    guarded([this] { loadStocks(); });
}

void StocksPage::TAB_Stocks_Timer_UpdateFontSize_Action()
{
    guarded([this] { saveFontSize(); });
}

void StocksPage::TAB_Stocks_DataView_Timer_HighliteARow_Action()
{
    highlightRow();
}

// Has no effect before opening() has made the column memory.
void StocksPage::m_TAB_Stocks_DataView_SetupColumns()
{
    ColumnMemory *memory = m_columns;
    if (!memory)
        return;
    const int n = memory->setUp();
    for (int i = 0; i < n; ++i) {
        // Read by position after setUp(), because the stored order decides which caption stands at
        // place i. Alignment and type must follow the caption, not the place.
        const StocksCells::ColumnKind kind = StocksCells::columnKind(TAB_Stocks_DataView->headerAt(i));
        TAB_Stocks_DataView->setColumnAlignment(i, kind.alignment);
        TAB_Stocks_DataView->setColumnType(i, gridType(kind.type));
    }
}

void StocksPage::fillGrid(DataGrid *grid, const QList<StocksRecord> &records, const StocksCells::Palette &palette)
{
    // Made anew for each fill, since the rules have to match the headings in their present order.
    const StocksCells cells(grid->captions(), palette);
    GridRows rows = grid->newRows();
    rows.reserve(int(records.size()));
    // r is the place in the query's result, so the "Row" column numbers the stocks in that order,
    // starting at 1.
    for (int r = 0; r < records.size(); ++r)
        rows.append(cells.row(records.at(r), r));
    grid->setCells(std::move(rows));
}

// Runs from the loader's timer. It queries, replaces the rows, decides whether to fall back to all
// stocks, and finally arranges for the symbol chosen elsewhere to be selected. Each early return
// leaves the later steps undone.
void StocksPage::loadStocks()
{
    if (!m_host.isOpen())
        return;
    App &a = app();
    // The values fill Query's fields by position. The last three are all bool, so swapping two
    // would still compile and silently mix up the boxes. The search text is App's cleaned copy,
    // not the field's raw text.
    const StocksData::Query query{a.p_clientKey, a.p_Searchbox_Stocks, TAB_Stocks_CheckBox_SymbolsOnly->isChecked(),
                                  TAB_Stocks_CheckBox_ShowAllStocks->isChecked(),
                                  TAB_Stocks_CheckBox_SortByProfitPotential->isChecked()};
    const StocksData::Load load = StocksData::load(a.p_db, query);
    // Without the client's position totals the grid keeps what it shows.
    if (!load.loaded)
        return;
    // Later restarts without a period of their own reload one second after the last one.
    TAB_Stocks_Timer_LoadStocks_Common->setPeriod(1000);
    // The grid keeps the user's sort, selection and scroll through the new rows.
    DataGrid *grid = TAB_Stocks_DataView;
    // A fresh palette each time picks up the application's current colours.
    fillGrid(grid, load.records, StocksCells::Palette());

    // Nothing held and nothing searched: show every followed stock instead (the box's handling reloads). Another
    // client's totals are stored by the recalculation its switch asked for: until it ends, nothing held says nothing.
    m_showAllHeldBack = false;
    // Ticking the box makes its handler start another load, this time without the held condition.
    // It cannot go round in circles: if that load is empty as well, the box is already ticked and
    // setChecked() changes nothing.
    if (StocksData::wantsShowAll(load, TAB_Stocks_TextField_Symbols->text())) {
        if (m_host.recalculating())
            m_showAllHeldBack = true;
        else
            TAB_Stocks_CheckBox_ShowAllStocks->setChecked(true);
    }

    // A symbol chosen on another page is selected shortly; a symbol the grid does not show selects nothing, and
    // a row the user selected here stays as it is.
    const int symbolColumn = grid->columnIndexByCaption(QStringLiteral("Symbol"));
    // Only whether the symbol was found counts here. The returned index is a place in the query's
    // result, which may differ from the grid's row when the user has sorted it. The placeholder
    // also gives -1, so with no symbol chosen nothing is selected.
    if (symbolColumn < 0 || StocksData::rowOfSymbol(load.records, a.p_currentSelectionSymbol) < 0)
        return;
    const int selected = grid->selectedRow();
    if (selected >= 0 &&
        grid->cell(selected, symbolColumn).compare(a.p_currentSelectionSymbol, Qt::CaseInsensitive) == 0)
        return;
    // Searched again in the grid itself to get the row as it is displayed now.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->cell(r, symbolColumn).compare(a.p_currentSelectionSymbol, Qt::CaseInsensitive) == 0) {
            // The row waits in this member until the timer's action calls highlightRow(), which
            // reads it.
            p_TAB_Stocks_DataView_HighliteThisRow = r;
            TAB_Stocks_DataView_Timer_HighliteARow->setPeriod(10);
            TAB_Stocks_DataView_Timer_HighliteARow->restart();
            return;
        }
}

void StocksPage::refreshSymbols(const QStringList &symbols)
{
    if (!m_host.isOpen())
        return;
    DataGrid *grid = TAB_Stocks_DataView;
    // Without a symbol column the rows cannot be matched to records, so a whole load takes the
    // place of the update.
    if (grid->columnIndexByCaption(QStringLiteral("Symbol")) < 0) {
        restartLoader();
        return;
    }
    // Records are fetched by symbol alone: the search words and the held-only choice are not
    // applied again here, only by the next full load.
    QHash<QString, StocksRecord> stored;
    for (const StocksRecord &record : StocksData::records(app().p_db, symbols))
        stored.insert(record.text(StocksRecord::Symbol), record);
    const StocksCells cells(grid->captions(), StocksCells::Palette());
    replaceRows<StocksRecord>(grid, stored,
                              [&cells](const StocksRecord &record, int number) { return cells.row(record, number); });
}

void StocksPage::highlightRow()
{
    // A row outside the grid selects nothing.
    TAB_Stocks_DataView->selectRow(p_TAB_Stocks_DataView_HighliteThisRow, true);
}

void StocksPage::saveFontSize()
{
    if (!m_host.isOpen())
        return;
    // The slider's own value is stored, not the zoom; the zoom is worked out from it through
    // GridZoom.
    UserParameters(app().p_db).writeNumber(Param::TAB_Stocks_DataView_FontSize, TAB_Stocks_FontSize_Slider->value());
}

void StocksPage::saveColumnWidths()
{
    if (m_columns)
        m_columns->savePendingWidths();
}

void StocksPage::m_TAB_Stocks_Add_Symbols()
{
    App &a = app();
    // The added and refreshed stocks and their figures (and the client's totals for them), in one transaction.
    StocksData::AddResult added;
    m_host.storeFigures([&] {
        // Takes the field as typed; addSymbols() does the cleaning and splitting itself.
        added = StocksData::addSymbols(a.p_db, TAB_Stocks_TextField_Symbols->text());
        // Both lists are handed back, as a refreshed price changes a stock's figures just as a new
        // stock does.
        return added.added + added.refreshed;
    });
    // Shown once the storing is over, so no message box waits for the user inside the transaction.
    for (const QString &message : added.messages)
        m_host.showMessageBox(message);
}

// ---------------------------------------------------------------- search field and buttons

void StocksPage::TAB_Stocks_TextField_Symbols_TextChanged()
{
    // Typing passes through here on every change, but the grid is read only when the loader's
    // timer runs.
    if (!m_host.isOpen())
        return;
    // Typing shows every followed stock; emptying the field goes back unless the user ticked the box.
    if (!TAB_Stocks_TextField_Symbols->text().trimmed().isEmpty())
        TAB_Stocks_CheckBox_ShowAllStocks->setChecked(true);
    else if (p_TAB_Stocks_CheckBox_ShowAllStocks_Locked == QLatin1String("False"))
        TAB_Stocks_CheckBox_ShowAllStocks->setChecked(false);
    // Set before the load that will read it. The restart below keeps the period in force: 100 ms
    // when the box has just changed, otherwise the one set last, normally 1000 ms.
    app().p_Searchbox_Stocks = SymbolText::clean(TAB_Stocks_TextField_Symbols->text());
    restartLoader();
}

bool StocksPage::TAB_Stocks_CanBtn_Clear_MouseDown(int, int)
{
    if (!m_host.isOpen())
        return false;
    App &a = app();
    TAB_Stocks_DataView->clearSelection();
    // Kept disabled through the recalculation and enabled again as the last step; an early return
    // added in between would have to enable it too.
    TAB_Stocks_CanBtn_Clear->setEnabled(false);
    a.p_currentSelectionCompany = QStringLiteral("Company Name");
    // Both placeholders are in App before the signal goes out, so whoever receives it finds the
    // choice already cleared.
    a.p_currentSelectionSymbol = kPlaceholderSymbol;
    emit symbolCleared();
    TAB_Stocks_TextField_Symbols->setText(QString());
    m_host.widget()->setFocus();
    m_host.runCalculations();
    // Needed even though emptying the field restarts the loader: a field that was already empty
    // sends no change.
    restartLoader();
    TAB_Stocks_CanBtn_Clear->setEnabled(true);
    return false;
}

bool StocksPage::TAB_Stocks_CanBtn_Add_MouseDown(int, int)
{
    if (!m_host.isOpen())
        return false;
    m_TAB_Stocks_Add_Symbols();
    // The field keeps its text, so the new load is filtered by the symbols just typed. It also
    // runs when nothing was added.
    restartLoader();
    return false;
}

// ---------------------------------------------------------------- check boxes, frames and slider

void StocksPage::TAB_Stocks_CheckBox_SymbolsOnly_ValueChanged()
{
    // Until the host is open, a change of the box neither stores a setting nor starts a load.
    if (!m_host.isOpen())
        return;
    UserParameters(app().p_db)
        .writeFlag(Param::TAB_Stocks_CheckBox_SymbolsOnly, TAB_Stocks_CheckBox_SymbolsOnly->isChecked());
    restartLoader(100);
}

void StocksPage::TAB_Stocks_CheckBox_ShowAllStocks_ValueChanged()
{
    if (!m_host.isOpen())
        return;
    // The state is stored whoever changed it: a press, typing in the search field, a client switch
    // or loadStocks() itself.
    UserParameters(app().p_db)
        .writeFlag(Param::TAB_Stocks_CheckBox_ShowAllStocks, TAB_Stocks_CheckBox_ShowAllStocks->isChecked());
    restartLoader(100);
}

void StocksPage::TAB_Stocks_CheckBox_SortByProfitPotential_ValueChanged()
{
    if (!m_host.isOpen())
        return;
    UserParameters(app().p_db)
        .writeFlag(Param::TAB_Stocks_CheckBox_SortByProfitPotential,
                   TAB_Stocks_CheckBox_SortByProfitPotential->isChecked());
    // Ticked or not, the box chooses the order: the profit potential's or the symbols'.
    TAB_Stocks_DataView->pageChoseOrder();
    restartLoader();
}

void StocksPage::TAB_Stocks_CheckBox_ShowAllColumns_ValueChanged()
{
    // Minimum widths while ticked, the stored widths again when unticked; nothing is stored.
    if (m_columns)
        m_columns->setShowAllColumns(TAB_Stocks_CheckBox_ShowAllColumns->isChecked());
}

// Only presses come through here. Ticks made by the page, such as those while typing, leave the
// remembered word alone, which is how TextChanged can tell them apart: after a press that ticks
// the box the word is "True", and emptying the search leaves the box ticked.
bool StocksPage::TAB_Stocks_CheckBox_ShowAllStocks_MouseDown(int, int)
{
    // The press is about to toggle the box: remember the state the user gives it.
    p_TAB_Stocks_CheckBox_ShowAllStocks_Locked =
        TAB_Stocks_CheckBox_ShowAllStocks->isChecked() ? QStringLiteral("False") : QStringLiteral("True");
    return false;
}

// The frame around the box acts as part of it, so a press beside the caption counts too.
bool StocksPage::TAB_Stocks_Checkbox_SymbolsOnly_Background_Rectangle_MouseDown(int, int)
{
    toggle(TAB_Stocks_CheckBox_SymbolsOnly);
    return false;
}

bool StocksPage::TAB_Stocks_Checkbox_ShowAllStocks_Background_Rectangle_MouseDown(int x, int y)
{
    // Must come before toggle(): the handler stores the opposite of the box's present state, so
    // calling it afterwards would remember the wrong one.
    TAB_Stocks_CheckBox_ShowAllStocks_MouseDown(x, y);
    toggle(TAB_Stocks_CheckBox_ShowAllStocks);
    return false;
}

bool StocksPage::TAB_Stocks_Rectangle_SortByProfitPotential_Backgournd_MouseDown(int, int)
{
    toggle(TAB_Stocks_CheckBox_SortByProfitPotential);
    return false;
}

bool StocksPage::TAB_Stocks_Rectangle_ShowAllColumns_Background_MouseDown(int, int)
{
    toggle(TAB_Stocks_CheckBox_ShowAllColumns);
    return false;
}

void StocksPage::TAB_Stocks_FontSize_Slider_ValueChanged()
{
    // The grid follows the slider at once, while storing waits for the timer. Each step restarts
    // that timer, so a drag is stored when it comes to rest rather than at every value.
    TAB_Stocks_DataView->setZoom(GridZoom::forSlider(TAB_Stocks_FontSize_Slider->value()));
    TAB_Stocks_Timer_UpdateFontSize->restart();
}

// ---------------------------------------------------------------- grid events

void StocksPage::TAB_Stocks_DataView_Opening()
{
    TAB_Stocks_DataView->applyAppLook();
}

void StocksPage::TAB_Stocks_DataView_ColumnReorder(int, int) {} // the column memory stores the new order

void StocksPage::TAB_Stocks_DataView_ColumnResize(int)
{
    // The column memory keeps the width and stores it one second after the last change.
    TAB_Stocks_Timer_UpdateColumnWidths->restart();
}

bool StocksPage::TAB_Stocks_DataView_ColumnSorted(int)
{
    return false;
}

bool StocksPage::TAB_Stocks_DataView_CellPressed(int row, int, int, int)
{
    // A negative row names no stock, so the present choice stays.
    if (row < 0 || !m_host.isOpen())
        return false;
    App &a = app();
    // Looked up by caption, since the user may have moved the columns. The cell is read from the
    // grid and not from the loaded records, so it is right under any sort.
    const int symbol = TAB_Stocks_DataView->columnIndexByCaption(kPlaceholderSymbol);
    if (symbol >= 0)
        a.p_currentSelectionSymbol = TAB_Stocks_DataView->cell(row, symbol);
    const int company = TAB_Stocks_DataView->columnIndexByCaption(QStringLiteral("Company Name"));
    if (company >= 0)
        a.p_currentSelectionCompany = TAB_Stocks_DataView->cell(row, company);
    // Sent after App holds the new symbol, so receivers can read it from there.
    emit symbolChosen();
    return false;
}

bool StocksPage::TAB_Stocks_DataView_CellDoubleClick(int, int)
{
    // The press that comes with the double click has chosen the symbol.
    m_host.showPageMarked(Pages::Details);
    return false;
}

bool StocksPage::TAB_Stocks_DataView_ConstructContextualMenu(QMenu *menu, int, int)
{
    // The text doubles as the item's identity: ContextualMenuItemSelected compares against the
    // same constant.
    menu->addAction(kExportSymbols);
    return true;
}

bool StocksPage::TAB_Stocks_DataView_ContextualMenuItemSelected(const QString &item)
{
    if (item != kExportSymbols)
        return true;
    int column = TAB_Stocks_DataView->columnIndexByCaption(kPlaceholderSymbol);
    // Falls back to the first column when the grid has no symbol heading.
    if (column < 0)
        column = 0;
    QStringList symbols;
    // Lists the rows the grid holds, in its present order, so a search narrows the export. Rows
    // AAA and BBB give "AAA,BBB"; an empty grid gives the heading line alone.
    for (int r = 0; r < TAB_Stocks_DataView->rowCount(); ++r)
        symbols << TAB_Stocks_DataView->cell(r, column);
    m_host.showMessageBox(QStringLiteral("Highlight and Copy from here \n") + symbols.join(QLatin1Char(',')));
    return true;
}
