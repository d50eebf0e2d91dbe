// The Details page's trades grid: its look and columns, the loader, the layout memory (column order,
// widths, zoom) and the Max/Min button that enlarges it.
#include "pages/DetailsPage.h"

#include "app/App.h"
#include "app/UserParameters.h"
#include "mainwindow/WinMain.h"
#include "pages/LedgerData.h"
#include "pages/SymbolInfoData.h"
#include "platform/ActionTimer.h"
#include "platform/CanvasButton.h"
#include "platform/ColumnMemory.h"
#include "platform/DataGrid.h"

#include <QMenu>
#include <QSlider>


namespace
{

const QString kLedgerColumnsTable = QStringLiteral("user_dvColumns_Details_Ledger");
const QString kResetWidths = QStringLiteral("Reset Widths");

// True only when an application object exists and its database is open. The methods here that call
// app().p_db directly, without going through the column memory, test this first, because app() has
// nothing to give in a form built on its own.
bool hasDatabase()
{
    const App *a = App::instance();
    return a && a->p_db.isOpen();
}

} // namespace

// ---------------------------------------------------------------- look and columns

void DetailsPage::TAB_Details_Ledger_DataView_Opening()
{
    TAB_Details_Ledger_DataView->applyAppLook();
    TAB_Details_Ledger_DataView->setTextWrap(true);
}

// Gives the grid its columns and then sets each column's alignment and sort type by its caption.
// If the database fails, the remaining settings are skipped and a later call tries again.
void DetailsPage::m_TAB_Details_Ledger_DataView_SetupColumns()
{
    if (!hasDatabase())
        return;
    DataGrid *grid = TAB_Details_Ledger_DataView;
    try {
        // Built at the first call with an open database and reused afterwards. Until then the
        // pointer stays null, which is how the width storing and the reset entry know there is
        // nothing to work on.
        if (!m_ledgerColumns)
            m_ledgerColumns = new ColumnMemory(grid, app().p_db, kLedgerColumnsTable, this);
        m_ledgerColumns->setUp();
    } catch (const DbError &e) {
        qWarning("The trades grid's columns were not set up: %s", e.what());
        return;
    }
    // The captions are read after setUp(), so the choices fit the columns and the order that the
    // grid has at that point. A fixed column index would go wrong once the user has moved a
    // column.
    for (int column = 0; column < grid->columnCount(); ++column) {
        const QString caption = grid->headerAt(column);
        grid->setColumnAlignment(column, (LedgerData::isLeftAligned(caption) ? Qt::AlignLeft : Qt::AlignHCenter) |
                                             Qt::AlignVCenter);
        // The type decides the sort order: compared as text, 10 comes before 9, while as numbers 9
        // comes first.
        grid->setColumnType(column,
                            LedgerData::sortsAsText(caption) ? DataGrid::ValueType::Text : DataGrid::ValueType::Number);
    }
    grid->setFontName(app().p_FontName);
}

// ---------------------------------------------------------------- the loader

void DetailsPage::m_TAB_Details_Ledger_LoadTrades()
{
    DataGrid *grid = TAB_Details_Ledger_DataView;
    // Emptied before any check, so a closed database or a failed read leaves an empty grid, not
    // the trades of the symbol shown before.
    grid->clearRows();
    if (!hasDatabase())
        return;
    const App &a = app();
    const QString symbol = a.p_currentSelectionSymbol;
    // One try covers both reads: if the open shares cannot be read, the trades are not loaded
    // either. When unfollowEnabled() gives no value, Delete keeps the enabled state it had.
    try {
        // "Delete <symbol>" only while no client holds shares of it in an open trade.
        if (const auto enabled = SymbolInfoData::unfollowEnabled(SymbolInfoData::openSharesAllClients(a.p_db, symbol)))
            TAB_Details_Info_CanBtn_Delete->setEnabled(*enabled);
        TAB_Details_Info_CanBtn_Delete->update();

        // Read before beginUpdate(), so a database error here cannot leave the grid stuck in an
        // unfinished update.
        const QList<LedgerData::Trade> trades = LedgerData::loadTrades(a.p_db, a.p_clientKey, symbol);
        const LedgerData::Palette palette = LedgerData::Palette::of(a);
        grid->beginUpdate();
        // The rows must exist before cells are set. With no trades the count is 0 and the loop
        // below does not run.
        grid->setRowCount(int(trades.size()));
        for (int row = 0; row < trades.size(); ++row) {
            // Each cell lands in the column that carries its caption, wherever the user moved it.
            for (int column = 0; column < grid->columnCount(); ++column) {
                // A cell not marked as written is left untouched. Colours and bold are applied
                // only where given, so other cells keep the grid's own look.
                const LedgerData::Cell cell = LedgerData::cell(grid->headerAt(column), trades[row], palette);
                if (!cell.written)
                    continue;
                grid->setCell(row, column, cell.text);
                if (cell.textColor)
                    grid->setCellTextColor(row, column, *cell.textColor);
                if (cell.bold)
                    grid->setCellBold(row, column, true);
                if (cell.background)
                    grid->setCellBackground(row, column, *cell.background);
            }
        }
        grid->endUpdate();
    } catch (const DbError &e) {
        qWarning("The trades grid was not loaded: %s", e.what());
    }
}

// ---------------------------------------------------------------- layout memory

// The column memory rewrites every column's position as soon as the user moves one.
void DetailsPage::TAB_Details_Ledger_DataView_ColumnReorder(int, int) {}

void DetailsPage::TAB_Details_Ledger_DataView_ColumnResize(int)
{
    // A drag resizes many times: the widths are stored once, a second after the last change.
    m_window->TAB_Details_Ledger_DataView_Timer_UpdateColumnWidths->restart();
}

// Needs no database check of its own, because the column memory is only created with an open
// database. A failure is logged and not shown to the user.
void DetailsPage::m_TAB_Details_Ledger_StoreColumnWidths()
{
    if (!m_ledgerColumns)
        return;
    try {
        m_ledgerColumns->savePendingWidths();
    } catch (const DbError &e) {
        qWarning("The trades grid's column widths were not stored: %s", e.what());
    }
}

bool DetailsPage::TAB_Details_Ledger_DataView_ConstructContextualMenu(QMenu *menu, int, int)
{
    if (menu)
        menu->addAction(kResetWidths);
    return true;
}

// Compares the chosen text with the same constant that built the menu entry, so the two must stay
// shared. Any other entry is answered with true and changes nothing.
bool DetailsPage::TAB_Details_Ledger_DataView_ContextualMenuItemSelected(const QString &item)
{
    if (item != kResetWidths || !m_ledgerColumns)
        return true;
    try {
        m_ledgerColumns->resetWidths();
    } catch (const DbError &e) {
        qWarning("The trades grid's widths were not reset: %s", e.what());
    }
    return true;
}

// The zoom changes at once, while storing it waits on a timer that each further slider step
// restarts.
void DetailsPage::TAB_Details_FontSize_Slider_ValueChanged()
{
    TAB_Details_Ledger_DataView->setZoom(LedgerData::zoomForSlider(TAB_Details_FontSize_Slider->value()));
    m_window->TAB_Details_Ledger_Timer_UpdateFontSize->restart();
}

// Stores the slider's position, not the zoom worked out from it, so a restored value passes
// through zoomForSlider() again.
void DetailsPage::m_TAB_Details_Ledger_StoreFontSize()
{
    if (!hasDatabase())
        return;
    try {
        UserParameters(app().p_db).writeNumber(Param::TAB_Details_DataView_FontSize, TAB_Details_FontSize_Slider->value());
    } catch (const DbError &e) {
        qWarning("The trades grid's zoom was not stored: %s", e.what());
    }
}

void DetailsPage::m_TAB_Details_Ledger_RestoreFontSize()
{
    if (!hasDatabase())
        return;
    QSlider *slider = TAB_Details_FontSize_Slider;
    std::optional<int> value;
    try {
        // The slider's own limits go along with the request. Without a usable value the slider and
        // the zoom stay as they are.
        value = UserParameters(app().p_db).sliderValue(Param::TAB_Details_DataView_FontSize, slider->minimum(),
                                                       slider->maximum(), UserParameters::Reading::WholeText);
    } catch (const DbError &e) {
        qWarning("The trades grid's zoom was not read: %s", e.what());
        return;
    }
    if (!value)
        return;
    if (*value == slider->value())
        TAB_Details_FontSize_Slider_ValueChanged(); // the slider raises no change for the value it holds
    else
        slider->setValue(*value);
}

// ---------------------------------------------------------------- Max/Min

void DetailsPage::m_TAB_Details_Ledger_ApplyMaxMinCaption()
{
    CanvasButton *b = TAB_Details_Ledger_CanBtn_MaxMin;
    const QString &caption = p_TAB_Details_Ledger_CanBtn_MaxMin_Caption;
    const QColor noHover(0x00, 0x7A, 0xE0), hover(0x68, 0xC3, 0xFD);
    // The caption's place depends on the caption and the button's current height, so this method
    // must run again after either changes.
    const CanvasButton::Face normal{noHover, Qt::white, 12,
                                    true,    false,     LedgerData::maxMinCaptionPosition(caption, false, b->height())};
    b->setFace(CanvasButton::State::Normal, normal);
    b->setFace(CanvasButton::State::Hover,
               {hover, Qt::white, 14, true, false, LedgerData::maxMinCaptionPosition(caption, true, b->height())});
    b->setFace(CanvasButton::State::Disabled, normal); // always enabled
    b->setCaption(caption);
}

void DetailsPage::TAB_Details_Ledger_CanBtn_MaxMin_Paint(QPainter &) {}

void DetailsPage::TAB_Details_Ledger_CanBtn_MaxMin_MouseEnter()
{
    p_TAB_Details_Ledger_CanBtn_MaxMin_HoverTF = true;
    TAB_Details_Ledger_CanBtn_MaxMin->setHover(true);
}

void DetailsPage::TAB_Details_Ledger_CanBtn_MaxMin_MouseExit()
{
    p_TAB_Details_Ledger_CanBtn_MaxMin_HoverTF = false;
    TAB_Details_Ledger_CanBtn_MaxMin->setHover(false);
}

bool DetailsPage::TAB_Details_Ledger_CanBtn_MaxMin_MouseDown(int, int)
{
    // Places on the page: the page covers the whole page panel.
    const QWidget *page = m_form.page(PageIndex);
    DataGrid *grid = TAB_Details_Ledger_DataView;
    CanvasButton *button = TAB_Details_Ledger_CanBtn_MaxMin;
    // The caption doubles as the state: it tells maxMinPressed() which way to switch, and the one
    // it returns is kept for the next press. Both rectangles are read before anything moves, and
    // the page's rectangle starts at 0,0 because widget geometry is relative to the parent.
    const LedgerData::MaxMinLayout l =
        LedgerData::maxMinPressed(p_TAB_Details_Ledger_CanBtn_MaxMin_Caption, button->geometry(), grid->geometry(),
                                  QRect(QPoint(0, 0), page->size()));
    // The new geometry and caption must both be in place before the faces are rebuilt, since those
    // use the button's height and the kept caption.
    button->setGeometry(l.button);
    p_TAB_Details_Ledger_CanBtn_MaxMin_Caption = l.caption;
    m_TAB_Details_Ledger_ApplyMaxMinCaption();
    TAB_Details_Dividend_History_DataView->setVisible(l.dividendHistoryVisible);
    // Only the top and the height change; the left edge and the width stay as they were.
    grid->setGeometry(grid->x(), l.gridTop, grid->width(), l.gridHeight);
    return false;
}
