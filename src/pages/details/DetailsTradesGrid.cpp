/*
 * Fills and remembers one grid through three timers. Reloads run in loadTrades(), reached from the
 * loader's timer, which reloadSoon() shortens for the page load. What the user changes by the
 * slider or by dragging a column edge shows at once and is stored later, when its own timer fires
 * or flushPendingSaves() runs first. Column work goes through m_ledgerColumns, which stays null
 * until the columns are set up, so the handlers using it test it. Database errors caught here are
 * logged with qWarning and the page carries on.
 */
#include "pages/details/DetailsTradesGrid.h"

#include "app/App.h"
#include "app/UserParameters.h"
#include "pages/ButtonLooks.h"
#include "pages/PageHost.h"
#include "pages/PageMessage.h"
#include "pages/details/DetailsGridLook.h"
#include "pages/details/LedgerData.h"
#include "pages/details/SymbolInfoData.h"
#include "platform/AppLook.h"
#include "platform/ColumnMemory.h"

#include <QMenu>

#include <utility>

namespace
{

// The column memory is built on this table; with another name it would no longer find the layouts
// already stored.
const QString kLedgerColumnsTable = QStringLiteral("user_dvColumns_Details_Ledger");
// Both the menu's label and the text the selection handler compares with, so the two must keep
// sharing this constant.
const QString kResetWidths = QStringLiteral("Reset Widths");

// Covers a missing App as well as a closed database. Methods that use app().p_db directly ask this
// first, because app() is reached without a further test.
bool hasDatabase()
{
    const App *a = App::instance();
    return a && a->p_db.isOpen();
}

} // namespace

// The slider and its line, the grid, and its Max button; the grid comes after the page's other controls so
// that, enlarged, it lies above them.
QList<FormControl> DetailsTradesGrid::controls()
{
    using K = ControlKind;
    // clang-format off
    return {
        {.name = "TAB_Details_FontSize_Slider_Background_Rectangle", .kind = K::Rectangle, .box = {20, 777, 1174, 1},
         .anchors = "LRB", .fillColor = "#5E5E5E", .borderColor = "#000000"},
        {.name = "TAB_Details_FontSize_Slider", .kind = K::Slider, .box = {20, 764, 1174, 30}, .anchors = "LRB",
         .tab = 78, .minimum = 8, .maximum = 72, .value = 15},
        {.name = "TAB_Details_Ledger_DataView", .kind = K::DataGrid, .box = {20, 504, 1174, 256}, .anchors = "LTRB",
         .font = {"system", 0}, .textColor = "#000000", .backColor = "#FFFFFF", .borderColor = "#444444",
         .extra = {{"columnCount", 1}, {"multipleSelection", true}, {"keyCaption", "Reference Number"}}},
        {.name = "TAB_Details_Ledger_CanBtn_MaxMin", .kind = K::Canvas, .box = {1158, 489, 36, 16}, .anchors = "TR"},
        {.name = "TAB_Details_Info_Note_Label_Max1", .kind = K::Label, .in = "TAB_Details_Ledger_CanBtn_MaxMin",
         .box = {1167, 489, 18, 9}, .state = "hidden", .text = "Max", .font = {"System", 9}, .textColor = "#C0C0C0",
         .extra = {{"opaque", true}}},
    };
    // clang-format on
}

DetailsTradesGrid::DetailsTradesGrid(Form &form, PageHost &host, QObject *page) : PagePart(form, host, page)
{
    // Must come first: the lines below call methods on the created controls, and
    // applyMaxMinCaption() reads the button's height.
    createControls(form, controls(), Pages::Details, this);
    TAB_Details_Ledger_DataView->setLook(DetailsGridLook::design());
    TAB_Details_Ledger_DataView->setRowHeight(22);
    TAB_Details_Ledger_CanBtn_MaxMin->setFontName(QStringLiteral("Helvetica"));
    TAB_Details_Ledger_CanBtn_MaxMin->setCornerArc(ButtonLooks::menu().p_MenuButton_arcSize_small);
    TAB_Details_Ledger_CanBtn_MaxMin->setFollowsFocus(false);
    applyMaxMinCaption();

    // Bound after the look is set, so none of the setup above runs a handler.
    FORM_ON(form, DetailsTradesGrid, TAB_Details_FontSize_Slider, ValueChanged);
    FORM_ON(form, DetailsTradesGrid, TAB_Details_Ledger_DataView, ColumnReorder);
    FORM_ON(form, DetailsTradesGrid, TAB_Details_Ledger_DataView, ColumnResize);
    FORM_ON(form, DetailsTradesGrid, TAB_Details_Ledger_DataView, CellPressed);
    FORM_ON(form, DetailsTradesGrid, TAB_Details_Ledger_DataView, Opening);
    FORM_ON(form, DetailsTradesGrid, TAB_Details_Ledger_DataView, ConstructContextualMenu);
    FORM_ON(form, DetailsTradesGrid, TAB_Details_Ledger_DataView, ContextualMenuItemSelected);
    FORM_ON(form, DetailsTradesGrid, TAB_Details_Ledger_CanBtn_MaxMin, MouseDown);
    FORM_ON(form, DetailsTradesGrid, TAB_Details_Ledger_Timer_UpdateFontSize, Action);
    FORM_ON(form, DetailsTradesGrid, TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths, Action);
    FORM_ON(form, DetailsTradesGrid, TAB_Details_Ledger_Timer_LoadStocks, Action);
}

// ---------------------------------------------------------------- timers

void DetailsTradesGrid::TAB_Details_Ledger_Timer_LoadStocks_Action()
{
    // A restart that sets no period of its own reloads one second after it.
    TAB_Details_Ledger_Timer_LoadStocks->setPeriod(1000);
    loadTrades();
}

// Only forwards, so that the same store can also be called directly, without the timer.
void DetailsTradesGrid::TAB_Details_Ledger_Timer_UpdateFontSize_Action()
{
    storeFontSize();
}

void DetailsTradesGrid::TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths_Action()
{
    storeColumnWidths();
}

void DetailsTradesGrid::reloadSoon()
{
    // Set before the restart so that this wait is 10 ms; the loader's action then puts the period
    // back to a second for the restart in the pressed-trade handler.
    TAB_Details_Ledger_Timer_LoadStocks->setPeriod(10);
    TAB_Details_Ledger_Timer_LoadStocks->restart();
}

void DetailsTradesGrid::flushPendingSaves()
{
    // The timers' own actions are handed over, so a flushed save takes the same path as one that
    // waited its full second.
    flushTimer(TAB_Details_Ledger_Timer_UpdateFontSize, [this] { TAB_Details_Ledger_Timer_UpdateFontSize_Action(); });
    flushTimer(TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths,
               [this] { TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths_Action(); });
    savePendingWidths(m_ledgerColumns);
}

// ---------------------------------------------------------------- look and columns

void DetailsTradesGrid::TAB_Details_Ledger_DataView_Opening()
{
    TAB_Details_Ledger_DataView->applyAppLook();
    TAB_Details_Ledger_DataView->setTextWrap(true);
}

void DetailsTradesGrid::m_TAB_Details_Ledger_DataView_SetupColumns()
{
    if (!hasDatabase())
        return;
    DataGrid *grid = TAB_Details_Ledger_DataView;
    try {
        // Created once and reused, so a second call only runs setUp() again. If the constructor
        // throws, the pointer stays null and the resize and reset handlers do nothing.
        if (!m_ledgerColumns)
            m_ledgerColumns = new ColumnMemory(grid, app().p_db, kLedgerColumnsTable, this);
        m_ledgerColumns->setUp();
    } catch (const DbError &e) {
        qWarning("The trades grid's columns were not set up: %s", e.what());
        return;
    }
    // Runs after setUp() because the design gives the grid a single column; the real count and
    // captions exist only now. Alignment and type follow the caption, not the index, so a stored
    // column order does not disturb them.
    for (int column = 0; column < grid->columnCount(); ++column) {
        const QString caption = grid->headerAt(column);
        // The inner parentheses matter: ?: binds looser than |, so without them a left-aligned
        // column would lose its vertical centring.
        grid->setColumnAlignment(column, (LedgerData::isLeftAligned(caption) ? Qt::AlignLeft : Qt::AlignHCenter) |
                                             Qt::AlignVCenter);
        // The type decides the sort order: as text "10" comes before "9", as a number after it.
        grid->setColumnType(column,
                            LedgerData::sortsAsText(caption) ? DataGrid::ValueType::Text : DataGrid::ValueType::Number);
    }
    grid->setFontName(app().p_FontName);
}

// ---------------------------------------------------------------- the loader

void DetailsTradesGrid::loadTrades()
{
    DataGrid *grid = TAB_Details_Ledger_DataView;
    if (!hasDatabase()) {
        // Without a database the old rows go, but m_listedSymbol stays and unfollowChecked is not
        // emitted.
        grid->clearRows();
        return;
    }
    const App &a = app();
    // A copy, so the whole load works on one symbol even if a slot of unfollowChecked changes the
    // selection.
    const QString symbol = a.p_currentSelectionSymbol;
    // exchange() stores the new symbol and returns the old one. Going from "AAA" to "BBB" forgets
    // the place; reloading "BBB" keeps it, so a refresh does not throw the user back to the top.
    if (std::exchange(m_listedSymbol, symbol) != symbol)
        grid->forgetPlace();
    // Cleared before reading: if the read fails, the grid stays empty instead of showing another
    // symbol's trades under this one.
    grid->clearRows();
    try {
        // "Delete <symbol>" only while no client holds shares of it in an open trade.
        emit unfollowChecked(SymbolInfoData::unfollowEnabled(SymbolInfoData::openSharesAllClients(a.p_db, symbol)));

        // Shares the try block with the unfollow check, so an error in that check also leaves the
        // trades unread.
        const QList<LedgerData::Trade> trades = LedgerData::loadTrades(a.p_db, a.p_clientKey, symbol);
        const LedgerData::Palette palette = LedgerData::Palette::standard();
        // Each cell lands in the column that carries its caption, wherever the user moved it.
        const QStringList captions = grid->captions();
        // Rows are collected apart and handed over in one call, so an error halfway leaves no
        // partly filled grid.
        GridRows rows = grid->newRows();
        rows.reserve(int(trades.size()));
        for (const LedgerData::Trade &trade : trades) {
            // One cell for each caption, so the index of a cell is the index of its column in the
            // current order.
            QList<GridCell> cells(captions.size());
            for (int column = 0; column < captions.size(); ++column) {
                LedgerData::Cell cell = LedgerData::cell(captions[column], trade, palette);
                // A caption the ledger data does not write keeps its default cell. A missing
                // colour becomes a default QColor, which Qt treats as invalid: the cell has no
                // colour of its own.
                if (cell.written)
                    cells[column] = {std::move(cell.text), cell.textColor.value_or(QColor()),
                                     cell.background.value_or(QColor()), cell.bold};
            }
            rows.append(cells);
        }
        grid->setCells(std::move(rows));
    } catch (const DbError &e) {
        qWarning("The trades grid was not loaded: %s", e.what());
    }
}

// ---------------------------------------------------------------- layout memory

// The column memory rewrites every column's position as soon as the user moves one.
void DetailsTradesGrid::TAB_Details_Ledger_DataView_ColumnReorder(int, int) {}

void DetailsTradesGrid::TAB_Details_Ledger_DataView_ColumnResize(int)
{
    // A drag resizes many times: the widths are stored once, a second after the last change.
    TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths->restart();
}

// Reached by the timer a second after the last resize, and through flushPendingSaves().
void DetailsTradesGrid::storeColumnWidths()
{
    if (!m_ledgerColumns)
        return;
    try {
        m_ledgerColumns->savePendingWidths();
    } catch (const DbError &e) {
        qWarning("The trades grid's column widths were not stored: %s", e.what());
    }
}

bool DetailsTradesGrid::TAB_Details_Ledger_DataView_ConstructContextualMenu(QMenu *menu, int, int)
{
    if (menu)
        menu->addAction(kResetWidths);
    return true;
}

bool DetailsTradesGrid::TAB_Details_Ledger_DataView_ContextualMenuItemSelected(const QString &item)
{
    // Returns true for an unknown item too; only the reset itself depends on the text and on the
    // column memory.
    if (item != kResetWidths || !m_ledgerColumns)
        return true;
    try {
        m_ledgerColumns->resetWidths();
    } catch (const DbError &e) {
        qWarning("The trades grid's widths were not reset: %s", e.what());
    }
    return true;
}

void DetailsTradesGrid::TAB_Details_FontSize_Slider_ValueChanged()
{
    // The zoom follows each step of the slider, while restart() puts the store off again: a drag
    // from 15 to 30 with steps less than a second apart is written once, as 30.
    TAB_Details_Ledger_DataView->setZoom(LedgerData::zoomForSlider(TAB_Details_FontSize_Slider->value()));
    TAB_Details_Ledger_Timer_UpdateFontSize->restart();
}

// Stores the slider's value and not the zoom computed from it, so restoreFontSize() can put the
// same number back into the slider.
void DetailsTradesGrid::storeFontSize()
{
    if (!hasDatabase())
        return;
    try {
        UserParameters(app().p_db)
            .writeNumber(Param::TAB_Details_DataView_FontSize, TAB_Details_FontSize_Slider->value());
    } catch (const DbError &e) {
        qWarning("The trades grid's zoom was not stored: %s", e.what());
    }
}

// Leaves the slider at its design value when nothing usable is stored or the read fails. Applying
// a value runs the slider's handler, so the restored number is also written back a second later.
void DetailsTradesGrid::restoreFontSize()
{
    if (!hasDatabase())
        return;
    QSlider *slider = TAB_Details_FontSize_Slider;
    std::optional<int> value;
    try {
        value = UserParameters(app().p_db)
                    .sliderValue(Param::TAB_Details_DataView_FontSize, slider->minimum(), slider->maximum(),
                                 UserParameters::Reading::WholeText);
    } catch (const DbError &e) {
        qWarning("The trades grid's zoom was not read: %s", e.what());
        return;
    }
    if (!value)
        return;
    // With the design value 15, a stored 20 goes through setValue() and its change signal, but a
    // stored 15 would raise none and the grid would never get its zoom.
    if (*value == slider->value())
        TAB_Details_FontSize_Slider_ValueChanged(); // the slider raises no change for the value it holds
    else
        slider->setValue(*value);
}

// ---------------------------------------------------------------- Max/Min

void DetailsTradesGrid::applyMaxMinCaption()
{
    // The caption's place depends on its text, the hover state and the button's height, so all
    // faces are rebuilt whenever one of these changes; setting the caption alone would leave it at
    // the old text's place.
    CanvasButton *b = TAB_Details_Ledger_CanBtn_MaxMin;
    const QString &caption = p_TAB_Details_Ledger_CanBtn_MaxMin_Caption;
    const ButtonLooks::MenuLook &m = ButtonLooks::menu();
    const CanvasButton::Face normal{m.p_MenuButton_Background_Color_NoHover,
                                    Qt::white,
                                    m.p_MenuButton_Caption_FontSize_Small_NoHover,
                                    true,
                                    false,
                                    LedgerData::maxMinCaptionPosition(caption, false, b->height())};
    b->setFace(CanvasButton::State::Normal, normal);
    b->setFace(CanvasButton::State::Hover,
               {m.p_MenuButton_Background_Color_Hover, Qt::white, m.p_MenuButton_Caption_FontSize_Small_Hover, true,
                false, LedgerData::maxMinCaptionPosition(caption, true, b->height())});
    b->setFace(CanvasButton::State::Disabled, normal); // always enabled
    b->setCaption(caption);
}

bool DetailsTradesGrid::TAB_Details_Ledger_CanBtn_MaxMin_MouseDown(int, int)
{
    // Places on the page: the page covers the whole page panel.
    const QWidget *page = m_form.page(Pages::Details);
    DataGrid *grid = TAB_Details_Ledger_DataView;
    CanvasButton *button = TAB_Details_Ledger_CanBtn_MaxMin;
    // Takes the caption and both places as they are before the press; the caption tells which way
    // to switch, so nothing may be changed before this call.
    const LedgerData::MaxMinLayout l =
        LedgerData::maxMinPressed(p_TAB_Details_Ledger_CanBtn_MaxMin_Caption, button->geometry(), grid->geometry(),
                                  QRect(QPoint(0, 0), page->size()));
    // Comes before applyMaxMinCaption(), which reads the button's height from the widget.
    button->setGeometry(l.button);
    p_TAB_Details_Ledger_CanBtn_MaxMin_Caption = l.caption;
    applyMaxMinCaption();
    emit dividendHistoryShown(l.dividendHistoryVisible);
    // Only top and height come from the layout; left edge and width stay, so the grid grows and
    // shrinks vertically.
    grid->setGeometry(grid->x(), l.gridTop, grid->width(), l.gridHeight);
    return false;
}

// ---------------------------------------------------------------- a pressed trade

bool DetailsTradesGrid::TAB_Details_Ledger_DataView_CellPressed(int row, int, int, int)
{
    App *a = App::instance();
    if (!a || SymbolInfoData::isNoSymbol(a->p_currentSelectionSymbol))
        return false;
    // An unset callback counts as no unsaved edits.
    if (infoEdited && infoEdited()) {
        // Reloads the same symbol, so loadTrades() refills the rows without forgetting the place.
        TAB_Details_Ledger_Timer_LoadStocks->restart();
        showMessage({QStringLiteral("Actions Required"), QStringLiteral("Save or cancel changes first."),
                     QStringLiteral("Caution")});
        return false;
    }
    // The trade is found by its reference number, wherever the user moved that column.
    const QString ref = TAB_Details_Ledger_DataView->cellByCaption(row, QStringLiteral("Reference Number"));
    // An unset callback or a refused load ends here, so the highlight changes only for a trade
    // that is in the form.
    if (!loadTrade || !loadTrade(ref))
        return false;
    // Works on a copy with one colour changed, so the rest of the grid's current look is kept.
    DataGrid::Look look = TAB_Details_Ledger_DataView->look();
    look.highlightColor = AppLook::p_piDogData_List_Highlight_Color_LightBlue;
    TAB_Details_Ledger_DataView->setLook(look);
    return false;
}
