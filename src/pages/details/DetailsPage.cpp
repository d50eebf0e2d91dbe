/*
 * Builds the Details page out of five section objects and is the one place where they meet. The
 * constructor makes the sections and their controls in a fixed stacking order, looks the controls
 * up, binds the sections whose rows it created itself, and then wires callbacks and signals
 * between them. After that, loading and refreshing are plain fan-outs: info, dividends and report
 * card read their figures for the chosen symbol, then the trades grid is asked to reload. Only a
 * page load also empties the trade form.
 */
#include "pages/details/DetailsPage.h"

#include "app/App.h"
#include "app/GridColumnDefaults.h"
#include "app/TextConv.h"
#include "pages/details/DetailsDividendPanel.h"
#include "pages/details/DetailsInfoSection.h"
#include "pages/details/DetailsReportCard.h"
#include "pages/details/DetailsTradeForm.h"
#include "pages/details/DetailsTradesGrid.h"
#include "platform/ColumnMemory.h"

// The page's own row, made between the report card's rows and the dividend panel's words.
QList<FormControl> DetailsPage::ownControls()
{
    using K = ControlKind;
    const FormFont sys{"System", 0};
    // clang-format off
    return {
        {.name = "Label_Tab_Details", .kind = K::Label, .box = {901, 109, 100, 20}, .state = "hidden",
         .text = "Details", .font = sys, .textColor = "#FFFB00"},
    };
    // clang-format on
}

// Has to list the rows in the same order in which the constructor creates them. Dividend panel and
// report card appear in several pieces because other sections' rows lie between their own; a row
// moved here must move there too.
QList<FormControl> DetailsPage::controls()
{
    return DetailsInfoSection::controls() + DetailsDividendPanel::figureControls() +
           DetailsReportCard::frameControls() + ownControls() + DetailsDividendPanel::wordControls() +
           DetailsReportCard::infoControls() + DetailsTradeForm::controls() + DetailsTradesGrid::controls() +
           DetailsDividendPanel::historyControls();
}

DetailsPage::DetailsPage(Form &form, PageHost &host) : Page(form, host, PageIndex)
{
    checkDeclared(ownControls());
    // The sections get the page as parent. The report card's constructor creates no controls, so
    // its two runs are created below, each at its place in the stacking order.
    info = new DetailsInfoSection(form, host, this);
    dividends = new DetailsDividendPanel(form, host, this);
    reportCard = new DetailsReportCard(form, host, this);
    form.create(DetailsDividendPanel::figureControls(), PageIndex);
    form.create(DetailsReportCard::frameControls(), PageIndex);
    form.create(ownControls(), PageIndex);
    form.create(DetailsDividendPanel::wordControls(), PageIndex);
    form.create(DetailsReportCard::infoControls(), PageIndex);
    // The trade form creates its rows inside its own constructor, so the place of this statement
    // decides their place in the order: after the report card's "?" and before the dividend
    // history.
    tradeForm = new DetailsTradeForm(form, host, this);
    tradesGrid = new DetailsTradesGrid(form, host, this);
    form.create(DetailsDividendPanel::historyControls(), PageIndex);
    findControls(form, this);
    // Binding waits until the last row exists: the report card's bind, for one, looks up labels
    // from both of its runs.
    dividends->bind();
    reportCard->bind();
    // Comes last because it reads control pointers of several sections, such as the Shares field
    // and the trades grid.
    connectSections();
}

// Where the arrow keys and Escape send the focus from the fields of the Info section and the trade form.
QList<PagePart::FocusKeys> DetailsPage::focusKeys() const
{
    const DetailsInfoSection &i = *info;
    // The buy price's condition captures t by reference and is called long after this function has
    // returned. That holds because t refers to the trade form object itself and not to a local
    // copy.
    const DetailsTradeForm &t = *tradeForm;
    // Escape leads back here from the listed trade fields, since the number in Shares opens and
    // closes the form. In the Info section Escape names the field it was pressed in.
    QWidget *shares = t.TAB_Details_Ledger_Shares_TextField;
    // clang-format off
    return {
        {.control = i.TAB_Details_Info_TextField_Resource, .up = i.TAB_Details_Info_TextField_Resource,
         .down = i.TAB_Details_Info_TextField_Analyst, .escape = i.TAB_Details_Info_TextField_Resource},
        {.control = i.TAB_Details_Info_TextField_Analyst, .up = i.TAB_Details_Info_TextField_Resource,
         .down = i.TAB_Details_Info_TextField_TargetPrice, .escape = i.TAB_Details_Info_TextField_Analyst},
        {.control = i.TAB_Details_Info_TextField_TargetPrice, .up = i.TAB_Details_Info_TextField_Analyst,
         .down = i.TAB_Details_Info_Note_TextArea, .escape = i.TAB_Details_Info_TextField_TargetPrice},
        {.control = t.TAB_Details_Ledger_BuyDate_TextField, .up = shares,
         .down = t.TAB_Details_Ledger_BuyPrice_TextField, .escape = shares},
        // While the buy side is not filled in, the arrows move the caret.
        {.control = t.TAB_Details_Ledger_BuyPrice_TextField, .up = t.TAB_Details_Ledger_BuyDate_TextField,
         .down = t.TAB_Details_Ledger_SellDate_TextField, .escape = shares, .when = [&t] { return t.buySideFilled(); }},
        {.control = t.TAB_Details_Ledger_SellDate_TextField, .up = t.TAB_Details_Ledger_BuyPrice_TextField,
         .down = t.TAB_Details_Ledger_SellPrice_TextField, .escape = shares},
        {.control = t.TAB_Details_Ledger_SellPrice_TextField, .escape = shares},
        {.control = t.TAB_Details_Ledger_tl_trade_Note_TextField, .up = t.TAB_Details_Ledger_SellPrice_TextField,
         .down = t.TAB_Details_Ledger_CanBtn_TradeClear, .escape = shares},
        // Clear passes the key on after moving the focus.
        {.control = t.TAB_Details_Ledger_CanBtn_TradeClear, .up = t.TAB_Details_Ledger_tl_trade_Note_TextField,
         .down = t.TAB_Details_Ledger_CanBtn_TradeAddOrDup, .escape = shares,
         .left = t.TAB_Details_Ledger_tl_trade_Note_TextField, .right = t.TAB_Details_Ledger_CanBtn_TradeAddOrDup,
         .keyGoesOn = true},
    };
    // clang-format on
}

// The sections never reach into one another: what one needs of another goes through here.
void DetailsPage::connectSections()
{
    // Asked at the moment of use, not copied now: Add and Update in the trade form thereby see the
    // Info fields as they stand when the button is pressed.
    const auto infoShown = [this] { return info->shown(); };
    tradeForm->infoShown = infoShown;
    dividends->infoShown = infoShown;
    // With the grid known, a form reset also clears its selection, and the grid's rows take no
    // presses while a refused date waits for its message to be closed.
    tradeForm->setTradesGrid(tradesGrid->TAB_Details_Ledger_DataView);
    tradesGrid->infoEdited = [this] { return info->p_TAB_Details_Info_CanBtn_Save_EnabledTF; };
    // The result tells the grid whether the trade now stands in the form: false for an empty
    // reference, a trade that was not found or a failed read.
    tradesGrid->loadTrade = [this](const QString &ref) { return tradeForm->loadTrade(ref); };

    connect(info, &DetailsInfoSection::stocksSearchRequested, this, &DetailsPage::stocksSearchRequested);
    connect(tradeForm, &DetailsTradeForm::stocksGridRepaint, this, &DetailsPage::stocksGridRepaint);
    connect(dividends, &DetailsDividendPanel::manualEntryRequested, this, &DetailsPage::manualEntryRequested);
    connect(tradesGrid, &DetailsTradesGrid::dividendHistoryShown, dividends, &DetailsDividendPanel::setHistoryShown);
    connect(info, &DetailsInfoSection::analysisReloadRequested, dividends,
            [this] { dividends->m_TAB_Details_02_a_LoadDetails_Analyze(); });
    // The optional has three outcomes: true enables the button, false disables it, and no value
    // leaves it as it was and just repaints it.
    connect(tradesGrid, &DetailsTradesGrid::unfollowChecked, info, [this](std::optional<bool> enabled) {
        CanvasButton *unfollow = info->TAB_Details_Info_CanBtn_Delete;
        if (enabled)
            unfollow->setEnabled(*enabled);
        unfollow->update();
    });

    bindFocusKeys(focusKeys());

    // While the Info section holds unsaved edits the trade form stays closed: whatever is typed into Shares
    // and whatever trade is selected goes again.
    QLineEdit *shares = tradeForm->TAB_Details_Ledger_Shares_TextField;
    DataGrid *trades = tradesGrid->TAB_Details_Ledger_DataView;
    // Emptying Shares is enough to close the whole form: its change handler clears and disables
    // the other fields and forgets the loaded trade.
    connect(info, &DetailsInfoSection::tradeFormCloseRequested, this, [shares, trades] {
        trades->clearSelection();
        shares->setText(QString());
    });
    // Queued, so the text is replaced after the handlers of the current change have finished.
    // Typing "5" first opens the form, then this empties the field and the form closes. The
    // emptying raises the signal once more, but the text is then empty and the chain ends.
    connect(
        shares, &QLineEdit::textChanged, info,
        [this, shares] {
            if (info->holdsTradeFormClosed() && !shares->text().isEmpty())
                shares->setText(QString());
        },
        Qt::QueuedConnection);
    // Queued for the same reason: the selection is not changed from within its own signal. The
    // clearing leaves no selected row, so a repeated call does nothing.
    connect(
        trades, &DataGrid::selectionChanged, info,
        [this, trades] {
            if (info->holdsTradeFormClosed() && trades->selectedRowCount() > 0)
                trades->clearSelection();
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------- opening, load, closing

void DetailsPage::opening()
{
    const QString gridFont = QStringLiteral("Lucida Console");
    tradesGrid->TAB_Details_Ledger_DataView->setFontName(gridFont);
    tradesGrid->restoreFontSize();
    dividends->opening();
    tradeForm->TAB_Details_Ledger_BuyDate_TextField->setText(TextConv::todaySql());
    // The trades grid's columns, kinds and final font.
    tradesGrid->m_TAB_Details_Ledger_DataView_SetupColumns();
}

// The form is reset before the grid reloads, because the reset also clears the grid's selection
// and forgets the loaded trade.
void DetailsPage::loadPage()
{
    info->m_TAB_Details_01_LoadDetails_Info();
    dividends->m_TAB_Details_02_a_LoadDetails_Analyze();
    reportCard->m_TAB_Details_03_LoadDetails_OpenPositionsReportCard();
    tradeForm->resetTradeForm();
    tradesGrid->reloadSoon();
}

// The same loaders as loadPage without resetTradeForm, which would throw away a half-typed trade
// at each refresh. After a stored trade the form has already reset itself before the change is
// announced.
void DetailsPage::refreshFigures()
{
    // The Info fields follow what is stored; a field the user is editing keeps what was typed.
    info->m_TAB_Details_01_LoadDetails_Info();
    dividends->m_TAB_Details_02_a_LoadDetails_Analyze();
    reportCard->m_TAB_Details_03_LoadDetails_OpenPositionsReportCard();
    tradesGrid->reloadSoon();
}

// Case does not matter: with "ABC" chosen, a list holding "abc" refreshes the page. A list without
// the chosen symbol causes no reading at all.
void DetailsPage::refreshSymbols(const QStringList &symbols)
{
    if (symbols.contains(app().p_currentSelectionSymbol, Qt::CaseInsensitive))
        refreshFigures();
}

// The trade form is not asked, since it stores at the press of its buttons.
void DetailsPage::flushPendingSaves()
{
    tradesGrid->flushPendingSaves();
    dividends->flushPendingSaves();
}

// Unfollow stays off until the trades grid reports through unfollowChecked with a value, so a
// press meanwhile cannot act on a symbol not yet checked.
void DetailsPage::symbolChosenElsewhere()
{
    info->TAB_Details_Info_CanBtn_Delete->setEnabled(false);
    info->TAB_Details_Info_CanBtn_Delete->update();
}

// Puts back the bare caption; the other fields are not touched here.
void DetailsPage::symbolClearedOnStocks()
{
    info->TAB_Details_Label_PriceDateData->setText(QStringLiteral("Last Price Update"));
}
