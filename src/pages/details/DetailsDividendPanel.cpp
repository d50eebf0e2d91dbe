/*
 * Shows the dividend analysis of the selected symbol and the grid of its past dividends, and lets
 * the user put one of them to use. The form creates the controls from three tables; bind() then
 * finds and connects them, opening() sets up the grid's columns, and
 * m_TAB_Details_02_a_LoadDetails_Analyze() fills everything for the symbol held by app(). The
 * grid's selection decides whether the Use Dividend button is enabled, and its press stores
 * through the PageHost. Column widths are saved by a timer, or by flushPendingSaves() when the
 * window closes first.
 */
#include "pages/details/DetailsDividendPanel.h"

#include "app/App.h"
#include "app/GridColumnDefaults.h"
#include "pages/ButtonLooks.h"
#include "pages/PageHost.h"
#include "pages/details/DetailsGridLook.h"
#include "pages/details/DividendAnalysisData.h"
#include "pages/details/SymbolInfoData.h"
#include "platform/AppLook.h"
#include "platform/ColumnMemory.h"
#include "platform/LabelLook.h"
#include "platform/OutlineFrame.h"

#include <QMenu>
#include <QPainter>

#include <utility>

namespace
{

// Both the text put into the menu and the text the chosen item is compared with, so the two cannot
// drift apart.
const QString kResetWidths = QStringLiteral("Reset Widths");

// The panel's frames.
QColor outlineColor()
{
    // Read at each paint instead of being copied into a constant of this file, which could be
    // initialised before AppLook's own value is.
    return AppLook::p_colorCanvasOutlineOnBrown;
}

} // namespace

// The frames and the figures of the panel.
QList<FormControl> DetailsDividendPanel::figureControls()
{
    using K = ControlKind;
    // The frame canvases draw nothing of their own: their Paint handlers draw it all.
    const QVariantMap plain{{"plain", true}};
    // clang-format off
    return {
        {.name = "TAB_Details_Dividend_Canvas_RectangleAnalyze", .kind = K::Canvas, .box = {400, 173, 405, 141},
         .extra = plain},
        {.name = "TAB_Details_Dividend_Label_Current_Amount", .kind = K::Label,
         .in = "TAB_Details_Dividend_Canvas_RectangleAnalyze", .box = {614, 180, 91, 24}, .text = "0.000000",
         .font = {"lucida Console", 15}, .textColor = "#D6D6D6", .align = Qt::AlignLeft},
        {.name = "TAB_Details_Dividend_Canvas_ttmRate", .kind = K::Canvas, .box = {614, 225, 172, 45}, .extra = plain},
        {.name = "TAB_Details_Dividend_Canvas_CurrentRate", .kind = K::Canvas, .box = {412, 225, 186, 45},
         .extra = plain},
        {.name = "TAB_Details_Dividend_Label_TTM_Yield_Word", .kind = K::Label,
         .in = "TAB_Details_Dividend_Canvas_CurrentRate", .box = {420, 246, 44, 20}, .text = "Yield",
         .font = {"System", 15}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Dividend_Label_TTM_Word", .kind = K::Label,
         .in = "TAB_Details_Dividend_Canvas_CurrentRate", .box = {420, 227, 44, 20}, .text = "TTM",
         .font = {"System", 15}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Dividend_Label_TTM_Yield_Percent", .kind = K::Label, .box = {483, 246, 106, 20},
         .text = "0.0000 %", .font = {"lucida Console", 15}, .textColor = "#D4D4D4", .align = Qt::AlignLeft},
        {.name = "TAB_Details_Dividend_Label_TTM_Amount", .kind = K::Label, .box = {483, 227, 106, 20},
         .text = "0.0000", .font = {"lucida Console", 15}, .textColor = "#D4D4D4", .align = Qt::AlignLeft},
        {.name = "TAB_Details_Dividend_Label_Current_Annual_Amount", .kind = K::Label, .box = {698, 227, 75, 20},
         .text = "0.0000", .font = {"lucida Console", 15}, .textColor = "#D4D4D4", .align = Qt::AlignLeft},
        {.name = "TAB_Details_Dividend_Label_Current_Annual_Yield_Percent", .kind = K::Label, .box = {698, 245, 75, 20},
         .text = "0.0000 %", .font = {"lucida Console", 15}, .textColor = "#D4D4D4", .align = Qt::AlignLeft},
    };
    // clang-format on
}

// The frequency word, titles, discount and potential rows and the Set button.
QList<FormControl> DetailsDividendPanel::wordControls()
{
    using K = ControlKind;
    // clang-format off
    return {
        {.name = "TAB_Details_Label_Dividend_TrailingTwelveMonths", .kind = K::Label, .box = {414, 204, 154, 20},
         .text = "Trailing Twelve Months", .font = {"System", 13, "bold"}, .textColor = "#0096FF",
         .align = Qt::AlignLeft},
        {.name = "TAB_Details_Dividend_Title_Label_Frequency_Word", .kind = K::Label, .box = {412, 179, 186, 24},
         .text = "Frequency", .font = {"System", 15}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_PotentialPercentProfitLabel", .kind = K::Label, .box = {472, 293, 121, 20},
         .text = "Potential Profit", .font = {"System", 15}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_PotentialPercentProfitData", .kind = K::Label, .box = {600, 293, 100, 20},
         .text = "Potential Profit", .font = {"System", 15}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_DiscountedOverpricedPercent", .kind = K::Label, .box = {600, 276, 100, 20},
         .text = "Potential Profit", .font = {"System", 15}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
        {.name = "TAB_Details_Label_DiscountedOverpricedWord", .kind = K::Label, .box = {412, 276, 181, 20},
         .text = "Discounted / Overpriced", .font = {"System", 15}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Dividends_CanBtn_Dividend_Set", .kind = K::Canvas, .box = {701, 179, 38, 16},
         .state = "disabled"},
        {.name = "TAB_Details_Dividends_CanBtn_Dividend_Set_Label", .kind = K::Label,
         .in = "TAB_Details_Dividends_CanBtn_Dividend_Set", .box = {703, 179, 32, 13}, .state = "hidden", .text = "Set",
         .font = {"System", 12}, .textColor = "#C0C0C0", .extra = {{"opaque", true}}},
        {.name = "TAB_Details_Label_Dividend_CurrentYield", .kind = K::Label, .box = {614, 204, 172, 20},
         .text = "Current Regular Yield", .font = {"System", 13, "bold"}, .textColor = "#0096FF",
         .align = Qt::AlignLeft},
        {.name = "TAB_Details_Dividend_Label_Current_Annual_Word", .kind = K::Label, .box = {638, 227, 53, 20},
         .text = "Annual", .font = {"System", 15}, .textColor = "#D4D4D4", .align = Qt::AlignRight},
        {.name = "TAB_Details_Dividend_Label_Current_Annual_Yield_Word", .kind = K::Label, .box = {638, 245, 53, 20},
         .text = "Yield", .font = {"System", 15}, .textColor = "#D6D6D6", .align = Qt::AlignRight},
    };
    // clang-format on
}

// Last of the page: enlarged, the grid lies above everything it covers. Its Max/Min and Use Dividend buttons
// belong to it and hide with it while the trades grid is enlarged.
QList<FormControl> DetailsDividendPanel::historyControls()
{
    using K = ControlKind;
    // clang-format off
    return {
        {.name = "TAB_Details_Dividend_History_DataView", .kind = K::DataGrid, .box = {400, 321, 407, 117},
         .font = {"Courier New", 15}, .textColor = "#000000", .backColor = "#FFFFFF", .borderColor = "#444444",
         .tab = 42,
         .extra = {{"columns", "Amount\tDeclared Date\tEx Data\tPayment Date\tRecord Date"},
                   {"widths", "75,100,100,100,100"},
                   {"takesFocus", true},
                   {"keyIsRowData", true}}},
        {.name = "TAB_Details_Dividends_CanBtn_MaxMin", .kind = K::Canvas, .box = {400, 306, 39, 16},
         .state = "disabled"},
        {.name = "TAB_Details_Dividends_Label_Max", .kind = K::Label, .in = "TAB_Details_Dividends_CanBtn_MaxMin",
         .box = {411, 307, 32, 13}, .state = "hidden", .text = "Max", .font = {"System", 12}, .textColor = "#C0C0C0",
         .extra = {{"opaque", true}}},
        {.name = "TAB_Details_Dividends_CanBtn_SetDividend", .kind = K::Canvas, .box = {712, 306, 95, 16},
         .state = "disabled"},
        {.name = "TAB_Details_Dividends_Label_SetDividend", .kind = K::Label,
         .in = "TAB_Details_Dividends_CanBtn_SetDividend", .box = {716, 306, 79, 16}, .state = "hidden",
         .text = "Set Dividend", .font = {"System", 12}, .textColor = "#C0C0C0", .extra = {{"opaque", true}}},
    };
    // clang-format on
}

// The look shared by the details grids with this grid's own colours on top. The highlight colour
// set here is replaced at the first load for a chosen symbol; that load changes only this one
// colour of the look the grid then has.
DataGrid::Look DetailsDividendPanel::historyDesignLook()
{
    DataGrid::Look l = DetailsGridLook::design();
    l.highlightColor = QColor(0xBC, 0xE3, 0xF8);
    l.highlightedTextColor = QColor(0x00, 0x00, 0x00);
    l.disabledHighlightColor = QColor(0x88, 0x88, 0x88);
    l.backgroundB = QColor(0xEB, 0xEB, 0xEB);
    l.headingTextColor = QColor(0xD6, 0xD6, 0xD6);
    l.headingSelectedBackground = QColor(0x44, 0x44, 0x44);
    return l;
}

DetailsDividendPanel::DetailsDividendPanel(Form &form, PageHost &host, QObject *page) : PagePart(form, host, page)
{
    // The panel's members are spread over the three tables, so they are checked as one list. A
    // control moved from one table to another needs no change here, but a further table would have
    // to be joined in.
    checkDeclared(figureControls() + wordControls() + historyControls());
}

// Runs once the form has created the controls and before opening() or any load, since those use
// the pointers and the connections made here.
void DetailsDividendPanel::bind()
{
    // Has to come first: every line below uses the members it finds.
    findControls(m_form, this);
    setUpButton(TAB_Details_Dividends_CanBtn_Dividend_Set, DividendHistoryData::SmallButton::Set,
                QStringLiteral("Set"));
    // This caption comes from a field because each press changes it; the other two buttons keep a
    // fixed text.
    setUpButton(TAB_Details_Dividends_CanBtn_MaxMin, DividendHistoryData::SmallButton::MaxMin,
                p_TAB_Details_Dividends_CanBtn_MinMax_CaptionText);
    setUpButton(TAB_Details_Dividends_CanBtn_SetDividend, DividendHistoryData::SmallButton::UseDividend,
                QStringLiteral("Use Dividend"));

    DataGrid *grid = TAB_Details_Dividend_History_DataView;
    grid->setLook(historyDesignLook());
    // Affects macOS only, where Qt would otherwise draw the system's focus ring around the grid.
    grid->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The button follows the selection and not the mouse press: the press handler runs before the
    // grid has selected the row, and a selection changed without the mouse has to count as well.
    connect(grid, &DataGrid::selectionChanged, this, &DetailsDividendPanel::updateUseDividend);

    Form &form = m_form;
    FORM_ON(form, DetailsDividendPanel, TAB_Details_Dividend_Canvas_RectangleAnalyze, Paint);
    FORM_ON(form, DetailsDividendPanel, TAB_Details_Dividend_Canvas_ttmRate, Paint);
    FORM_ON(form, DetailsDividendPanel, TAB_Details_Dividend_Canvas_CurrentRate, Paint);
    FORM_ON(form, DetailsDividendPanel, TAB_Details_Label_Dividend_TrailingTwelveMonths, MouseDown);
    FORM_ON(form, DetailsDividendPanel, TAB_Details_Dividends_CanBtn_Dividend_Set, MouseDown);
    FORM_ON(form, DetailsDividendPanel, TAB_Details_Label_Dividend_CurrentYield, MouseDown);
    FORM_ON(form, DetailsDividendPanel, TAB_Details_Dividends_CanBtn_MaxMin, MouseDown);
    FORM_ON(form, DetailsDividendPanel, TAB_Details_Dividends_CanBtn_SetDividend, MouseDown);
    FORM_ON(form, DetailsDividendPanel, TAB_Details_Dividend_History_DataView, MouseDown);
    FORM_ON(form, DetailsDividendPanel, TAB_Details_Dividend_History_DataView, Opening);
    FORM_ON(form, DetailsDividendPanel, TAB_Details_Dividend_History_DataView, ColumnReorder);
    FORM_ON(form, DetailsDividendPanel, TAB_Details_Dividend_History_DataView, ColumnResize);
    FORM_ON(form, DetailsDividendPanel, TAB_Details_Dividend_History_DataView, ConstructContextualMenu);
    FORM_ON(form, DetailsDividendPanel, TAB_Details_Dividend_History_DataView, ContextualMenuItemSelected);
    FORM_ON(form, DetailsDividendPanel, TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths, Action);
}

// Gives a small button its three faces: normal, under the pointer and disabled. The caption's
// place is worked out for each face because the text size and weight differ between them. It uses
// the button's size at the time of the call, so a button that later changes its size would need
// this again.
void DetailsDividendPanel::setUpButton(CanvasButton *b, DividendHistoryData::SmallButton kind, const QString &caption)
{
    using S = DividendHistoryData::SmallButton;
    const ButtonLooks::MenuLook &m = ButtonLooks::menu();
    const QColor offFill = AppLook::p_colorButtonDisabledBackground;
    const QColor offText = AppLook::p_colorButtonDisabledForeground;
    const QSize size = b->size();
    // The enabled faces are bold for all three buttons; when disabled, only the Max/Min caption
    // stays bold.
    const bool boldWhenOff = kind == S::MaxMin;
    b->setCaption(caption);
    b->setFontName(m.p_CanBtn_FontName);
    b->setCornerArc(m.p_MenuButton_arcSize_small);
    b->setTakesFocus(false);
    b->setFollowsFocus(false);
    const int small = m.p_MenuButton_Caption_FontSize_Small_NoHover;
    const int large = m.p_MenuButton_Caption_FontSize_Small_Hover;
    b->setFace(CanvasButton::State::Normal, {m.p_MenuButton_Background_Color_NoHover, Qt::white, small, true, false,
                                             DividendHistoryData::captionPosition(kind, size, true, false)});
    b->setFace(CanvasButton::State::Hover, {m.p_MenuButton_Background_Color_Hover, Qt::white, large, true, false,
                                            DividendHistoryData::captionPosition(kind, size, true, true)});
    b->setFace(CanvasButton::State::Disabled, {offFill, offText, small, boldWhenOff, false,
                                               DividendHistoryData::captionPosition(kind, size, false, false)});
}

// ---------------------------------------------------------------- opening, closing

void DetailsDividendPanel::opening()
{
    DataGrid *grid = TAB_Details_Dividend_History_DataView;
    // Replaces the Courier New that the control table gives the grid.
    grid->setFontName(QStringLiteral("Lucida Console"));
    m_TAB_Details_Dividend_History_DataView_SetupColumns();
}

// Sets up the columns from the column memory, then gives each one its sort type. The memory object
// is made at the first call and reused afterwards, so a repeated call only runs setUp() again.
void DetailsDividendPanel::m_TAB_Details_Dividend_History_DataView_SetupColumns()
{
    DataGrid *grid = TAB_Details_Dividend_History_DataView;
    // If creating the memory throws, the pointer stays null, which is why the timer's action and
    // the context menu test it before use.
    guarded([&] {
        if (!m_historyColumns)
            m_historyColumns = new ColumnMemory(grid, app().p_db, GridColumnDefaults::DetailsDividendsTable, this);
        m_historyColumns->setUp();
    });
    // After setUp() and by header text, since the user's column order decides which index a
    // caption has. It stands outside the guard, so the types are set even when the set-up failed.
    // The type matters for sorting: as text "10" comes before "9", as numbers it comes after.
    for (int column = 0; column < grid->columnCount(); ++column)
        grid->setColumnType(column, DividendHistoryData::sortsAsNumber(grid->headerAt(column))
                                        ? DataGrid::ValueType::Number
                                        : DataGrid::ValueType::Text);
}

// Two steps in this order: a save still counting down is made through the timer's own action, then
// the column memory stores whatever widths are still waiting. A failure of the first shows a
// notice, one of the second is only logged, so that the window can close.
void DetailsDividendPanel::flushPendingSaves()
{
    flushTimer(TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths,
               [this] { TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths_Action(); });
    savePendingWidths(m_historyColumns);
}

// ---------------------------------------------------------------- the analysis and the history

QList<QLabel *> DetailsDividendPanel::panelLabels() const
{
    // In the order of DividendAnalysisData::Label.
    return {TAB_Details_Dividend_Title_Label_Frequency_Word,
            TAB_Details_Dividend_Label_Current_Amount,
            TAB_Details_Dividend_Label_TTM_Word,
            TAB_Details_Dividend_Label_TTM_Amount,
            TAB_Details_Dividend_Label_TTM_Yield_Word,
            TAB_Details_Dividend_Label_TTM_Yield_Percent,
            TAB_Details_Dividend_Label_Current_Annual_Word,
            TAB_Details_Dividend_Label_Current_Annual_Amount,
            TAB_Details_Dividend_Label_Current_Annual_Yield_Word,
            TAB_Details_Dividend_Label_Current_Annual_Yield_Percent,
            TAB_Details_Label_DiscountedOverpricedWord,
            TAB_Details_Label_DiscountedOverpricedPercent,
            TAB_Details_Label_PotentialPercentProfitLabel,
            TAB_Details_Label_PotentialPercentProfitData};
}

// Empties the panel and the grid first and fills them afterwards. With no symbol chosen it stops
// at the empty state. When reading fails, what was not reached stays empty: a failed analysis
// leaves the reset labels and no rows, a failed history leaves the new figures above an empty
// grid. Figures of the previous symbol therefore never remain beside the new one.
void DetailsDividendPanel::m_TAB_Details_02_a_LoadDetails_Analyze()
{
    App &a = app();
    const QString symbol = a.p_currentSelectionSymbol;
    const bool chosen = !SymbolInfoData::isNoSymbol(symbol);
    DataGrid *grid = TAB_Details_Dividend_History_DataView;

    // The rows are about to go, and with them the selected dividend; a new selection enables the
    // button again through updateUseDividend().
    TAB_Details_Dividends_CanBtn_SetDividend->setEnabled(false);
    if (!chosen)
        grid->setTakesFocus(false);
    else if (grid->rowCount() > 0)
        grid->setTakesFocus(true);

    const QList<QLabel *> labels = panelLabels();
    using L = DividendAnalysisData::Label;
    // The labels that hold figures, 7 of the 14; the other 7 hold words. Only these are fitted,
    // because the length of a figure changes with the symbol.
    static const QList<int> figures = {L::CurrentAmount,      L::TtmAmount,       L::TtmYieldPercent, L::AnnualAmount,
                                       L::AnnualYieldPercent, L::DiscountPercent, L::PotentialData};
    auto show = [&](const DividendAnalysisData::Panel &panel) {
        // Label and look are paired by index alone, so panelLabels() must keep the order and the
        // length of DividendAnalysisData::Label. One label added on one side only would put each
        // later text into the wrong place or read past the list.
        for (int i = 0; i < DividendAnalysisData::LabelCount; ++i) {
            const DividendAnalysisData::Look &look = panel.labels[size_t(i)];
            labels[i]->setText(look.text);
            LabelLook::setTextColor(labels[i], look.color);
            if (look.bold)
                LabelLook::setBold(labels[i]);
            // Last of the steps, because the text and its weight both decide how much room it
            // needs.
            if (figures.contains(i))
                LabelLook::fitText(labels[i]);
        }
    };
    const DividendAnalysisData::Palette palette = DividendAnalysisData::Palette::standard();
    // Also what the user sees when no symbol is chosen or when the load below fails.
    show(DividendAnalysisData::reset(palette));
    // The exchange stores the new symbol and returns the one listed before. Loading the same
    // symbol again, say after a store, finds them equal and keeps the grid's place; a different
    // symbol forgets it. Going from a symbol to none and back counts as two changes, so the place
    // is forgotten both times.
    if (std::exchange(m_listedSymbol, symbol) != symbol)
        grid->forgetPlace();
    grid->clearRows();
    TAB_Details_Dividends_CanBtn_Dividend_Set->setEnabled(chosen);
    TAB_Details_Dividends_CanBtn_MaxMin->setEnabled(chosen);
    if (!chosen)
        return;

    // The prices are taken as the texts that infoShown gives at this moment and are not read here,
    // so whatever it reports has to be up to date for the new symbol before this method runs.
    // Without a callback a default Shown is used.
    const TradeEntryData::Shown shown = infoShown ? infoShown() : TradeEntryData::Shown{};
    const QString lastPrice = shown.lastPrice;
    const QString targetPrice = shown.targetPrice;
    guarded([&] {
        // The load finishes before show() starts, so if it throws, no label has been touched since
        // the reset.
        show(DividendAnalysisData::load(a.p_db, symbol, lastPrice, targetPrice, QDate::currentDate(), palette));
        const QList<DividendHistoryData::Dividend> dividends = DividendHistoryData::load(a.p_db, symbol);
        // Each cell lands under its caption, wherever the user moved that column.
        const QStringList captions = grid->captions();
        GridRows rows = grid->newRows();
        rows.reserve(int(dividends.size()));
        for (int row = 0; row < dividends.size(); ++row) {
            QList<GridCell> cells(captions.size());
            for (int column = 0; column < captions.size(); ++column)
                cells[column].text = DividendHistoryData::cell(captions[column], dividends[row], row);
            rows.append(cells);
            // The row's key, not a visible cell: the grid's table row sets keyIsRowData. It stays
            // the same when the user sorts the rows or moves the columns.
            rows.setData(row, dividends[row].exDividendDate); // a symbol's dividend by its ex-date
        }
        // The grid gets the rows in one go once all are built, so a failure halfway leaves it
        // empty instead of partly filled. The rows are moved and must not be used afterwards.
        grid->setCells(std::move(rows));
    });
    // Reads the grid's current look, changes one colour and sets it back, which keeps everything
    // else in it. This also runs after a failed load.
    DataGrid::Look look = grid->look();
    look.highlightColor = AppLook::p_piDogData_List_Highlight_Color_LightBlue;
    grid->setLook(look);
}

// Changes visibility only: each button keeps its enabled state while hidden and comes back with
// it.
void DetailsDividendPanel::setHistoryShown(bool shown)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{TAB_Details_Dividend_History_DataView, TAB_Details_Dividends_CanBtn_MaxMin,
                                          TAB_Details_Dividends_CanBtn_SetDividend})
        w->setVisible(shown);
}

// Runs on each change of the selection, and after a press that stored nothing. The button needs a
// running App, a chosen symbol, a selected row and an amount in that row; an Amount of blanks only
// counts as empty.
void DetailsDividendPanel::updateUseDividend()
{
    DataGrid *grid = TAB_Details_Dividend_History_DataView;
    // Negative when no row is selected; the test of it below comes before the cell is read.
    const int row = grid->selectedRow();
    const App *a = App::instance();
    const bool usable = a && !SymbolInfoData::isNoSymbol(a->p_currentSelectionSymbol) && row >= 0 &&
                        !grid->cellByCaption(row, QStringLiteral("Amount")).trimmed().isEmpty();
    TAB_Details_Dividends_CanBtn_SetDividend->setEnabled(usable);
}

// ---------------------------------------------------------------- the panel's handlers

void DetailsDividendPanel::TAB_Details_Dividend_Canvas_RectangleAnalyze_Paint(QPainter &g)
{
    OutlineFrame::draw(g, TAB_Details_Dividend_Canvas_RectangleAnalyze->rect(), outlineColor());
}

void DetailsDividendPanel::TAB_Details_Dividend_Canvas_ttmRate_Paint(QPainter &g)
{
    OutlineFrame::draw(g, TAB_Details_Dividend_Canvas_ttmRate->rect(), outlineColor());
}

void DetailsDividendPanel::TAB_Details_Dividend_Canvas_CurrentRate_Paint(QPainter &g)
{
    OutlineFrame::draw(g, TAB_Details_Dividend_Canvas_CurrentRate->rect(), outlineColor());
}

// The figures under this title count every dividend of the past year, while those under Current
// Regular Yield count regular ones only; the two titles explain the difference when pressed.
bool DetailsDividendPanel::TAB_Details_Label_Dividend_TrailingTwelveMonths_MouseDown(int, int)
{
    m_host.showMessageWindow(QStringLiteral("TTM Info"),
                             QStringLiteral("This includes all dividends for the past twelve months."),
                             QStringLiteral("Note"));
    return false;
}

bool DetailsDividendPanel::TAB_Details_Label_Dividend_CurrentYield_MouseDown(int, int)
{
    m_host.showMessageWindow(QStringLiteral("Regular Dividends"),
                             QStringLiteral("This includes regular dividends only."), QStringLiteral("Note"));
    return false;
}

bool DetailsDividendPanel::TAB_Details_Dividends_CanBtn_Dividend_Set_MouseDown(int, int)
{
    // Done before the signal: with a direct connection the receiver runs inside emit, and the
    // buttons would keep their hover face while its window is open.
    TAB_Details_Dividends_CanBtn_Dividend_Set->setHover(false);
    TAB_Details_Dividends_CanBtn_MaxMin->setHover(false);
    // The main window opens the manual entry window; a save there is announced as every store of figures is.
    emit manualEntryRequested(app().p_currentSelectionSymbol);
    return false;
}

// Switches the grid between its normal and its enlarged place. The caption held in the field is
// the state: maxMinPressed() gets it with the three current places and returns the new places and
// the next caption.
bool DetailsDividendPanel::TAB_Details_Dividends_CanBtn_MaxMin_MouseDown(int, int)
{
    QWidget *page = m_form.page(Pages::Details);
    // The places are the page's; the layout speaks in window coordinates.
    const QPoint origin = page->mapTo(page->window(), QPoint(0, 0));
    CanvasButton *button = TAB_Details_Dividends_CanBtn_MaxMin;
    CanvasButton *use = TAB_Details_Dividends_CanBtn_SetDividend;
    DataGrid *grid = TAB_Details_Dividend_History_DataView;
    // If the page lay at (0, 30) in its window, the button's place (400, 306) would go in as (400,
    // 336), and the result is moved back by the same 30. This works because the grid and both
    // buttons lie directly on the page; inside another control their geometry would count from
    // that control.
    const DividendHistoryData::MaxMinLayout l = DividendHistoryData::maxMinPressed(
        p_TAB_Details_Dividends_CanBtn_MinMax_CaptionText, button->geometry().translated(origin),
        grid->geometry().translated(origin), use->geometry().translated(origin), page->height());
    button->setGeometry(l.button.translated(-origin));
    grid->setGeometry(l.grid.translated(-origin));
    use->setGeometry(l.useDividend.translated(-origin));
    // With the bottom anchor the grid's height follows the window's; without it the grid keeps its
    // height.
    m_form.setAnchors(QStringLiteral("TAB_Details_Dividend_History_DataView"),
                      l.gridBottomAnchored ? QStringLiteral("LTB") : QStringLiteral("LT"));
    // The field and the button's caption have to change together: the next press goes by the
    // field, the user by the caption.
    p_TAB_Details_Dividends_CanBtn_MinMax_CaptionText = l.caption;
    button->setCaption(l.caption);
    TAB_Details_Dividends_CanBtn_Dividend_Set->setHover(false);
    button->setHover(false);
    return false;
}

// Makes the selected dividend the one in use for the current symbol. The press handler always
// returns false; the outcome shows only in the button's state and in the figures.
bool DetailsDividendPanel::TAB_Details_Dividends_CanBtn_SetDividend_MouseDown(int, int)
{
    App &a = app();
    DataGrid *grid = TAB_Details_Dividend_History_DataView;
    const int row = grid->selectedRow();
    QString amount, exDividendDate;
    if (row >= 0) {
        // Found by caption: the user may have moved either column.
        amount = grid->cellByCaption(row, QStringLiteral("Amount"));
        exDividendDate = grid->cellByCaption(row, QStringLiteral("Ex-Dividend Date"));
    }
    // Kept outside the lambda because there are two outcomes to tell apart: storeFigures() giving
    // false means the store failed, while this staying false means it ran but no dividend was
    // written.
    bool written = false;
    // The dividend and the figures that follow from it, in one transaction.
    if (!m_host.storeFigures([&] {
            written = DividendHistoryData::useDividend(a.p_db, a.p_currentSelectionSymbol, amount, exDividendDate);
            // The list names the symbols whose figures changed; an empty one says that nothing
            // did.
            return written ? QStringList{a.p_currentSelectionSymbol} : QStringList{};
        }))
        return false;
    if (!written) {
        // Nothing was stored, so the button goes back to what the current selection allows.
        updateUseDividend();
        return false;
    }
    // The page on screen showed the stored figures again when they were stored.
    TAB_Details_Dividends_CanBtn_SetDividend->setEnabled(false);
    return false;
}

// ---------------------------------------------------------------- the history grid's handlers

bool DetailsDividendPanel::TAB_Details_Dividend_History_DataView_MouseDown(int, int)
{
    // The grid selects the pressed row after this; the selection decides the button.
    return false;
}

void DetailsDividendPanel::TAB_Details_Dividend_History_DataView_Opening()
{
    TAB_Details_Dividend_History_DataView->applyAppLook();
    TAB_Details_Dividend_History_DataView->setTextWrap(true);
}

// The column memory rewrites every column's position as soon as the user moves one.
void DetailsDividendPanel::TAB_Details_Dividend_History_DataView_ColumnReorder(int, int) {}

void DetailsDividendPanel::TAB_Details_Dividend_History_DataView_ColumnResize(int)
{
    // A drag resizes many times: the widths are stored once, a second after the last change.
    TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths->restart();
}

// Called by the timer and, when the window closes first, by flushPendingSaves(). Without a column
// memory there are no widths to store.
void DetailsDividendPanel::TAB_Details_Dividend_History_DataView_Timer_UpdateColumnWidths_Action()
{
    if (m_historyColumns)
        guarded([this] { m_historyColumns->savePendingWidths(); });
}

bool DetailsDividendPanel::TAB_Details_Dividend_History_DataView_ConstructContextualMenu(QMenu *menu, int, int)
{
    if (menu)
        menu->addAction(kResetWidths);
    return true;
}

// An empty item returns true and does nothing. Any other returns false, also one that is not known
// here, and Reset Widths acts only when the column memory exists.
bool DetailsDividendPanel::TAB_Details_Dividend_History_DataView_ContextualMenuItemSelected(const QString &item)
{
    if (item.isEmpty())
        return true;
    if (item == kResetWidths && m_historyColumns)
        guarded([this] { m_historyColumns->resetWidths(); });
    return false;
}
