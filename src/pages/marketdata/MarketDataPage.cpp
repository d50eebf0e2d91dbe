/*
 * Runs the Market Data page: it builds the controls, restores the stored settings, and lists,
 * filters and refreshes the grid. The filter handlers don't read the database themselves; they
 * restart the load timer through reload(), and the timer's action clears the grid, runs query()
 * and fills it. That action also keeps a stamp of the rows, by which loadPage() decides whether a
 * new load is needed. The grid's selection is mirrored in page members that the download section
 * reads through callbacks set in connectSections(). opening() must create the column memory before
 * the columns are set up.
 */
#include "pages/marketdata/MarketDataPage.h"
#include <QHash>

#include "app/App.h"
#include "app/GridColumnDefaults.h"
#include "app/UserParameters.h"
#include "app/WinMessage.h"
#include "pages/ButtonLooks.h"
#include "pages/SymbolText.h"
#include "pages/marketdata/DownloadData.h"
#include "pages/marketdata/MarketDataDownloads.h"
#include "pages/marketdata/MarketDataGridData.h"
#include "pages/marketdata/MarketDataServicePanel.h"
#include "pages/marketdata/ServicePanelData.h"
#include "pages/marketdata/WinMarketDataManualEntry.h"
#include "platform/ColumnMemory.h"
#include "platform/GridZoom.h"

#include <QMenu>
#include <QSet>

// A control with `in` lies inside another, yet its box is still given in page coordinates: the
// Clear label's x of 263 is 15 to the right of its canvas at 248. Moving a canvas therefore means
// moving its label's box as well. The three items of the symbol-set box must read like the
// constants in MarketDataGridData, because the chosen text itself is parsed there and an unknown
// text lists nothing.
QList<FormControl> MarketDataPage::controls()
{
    using K = ControlKind;
    const FormFont sys{"System", 0};
    const FormFont sys12{"System", 12};
    const QVariantMap opaque{{"opaque", true}};
    // clang-format off
    return {
        {.name = "TAB_MarketData_Canvas_Clear", .kind = K::Canvas, .box = {248, 184, 63, 34}},
        {.name = "TAB_MarketData_Label_Clear", .kind = K::Label, .in = "TAB_MarketData_Canvas_Clear", .box = {263, 191, 39, 20},
         .state = "hidden, disabled", .text = "Clear", .font = sys, .textColor = "#FFFFFF", .extra = opaque},
        {.name = "TAB_MarketData_Rectangle_SymbolsOnly", .kind = K::Rectangle, .box = {323, 153, 178, 30},
         .fillColor = "#FFFFFF", .borderColor = "#FFFFFF", .tab = 7},
        {.name = "TAB_MarketData_CheckBox_SymbolsOnly", .kind = K::CheckBox, .in = "TAB_MarketData_Rectangle_SymbolsOnly",
         .box = {336, 160, 159, 19}, .text = "Search Symbols Only", .font = sys, .tab = 0},
        {.name = "TAB_MarketData_FontSize_Slider_BackGround_Rectangle", .kind = K::Rectangle, .box = {21, 777, 1182, 1},
         .anchors = "LRB", .fillColor = "#5E5E5E", .borderColor = "#000000"},
        {.name = "TAB_MarketData_CanBtn_ServiceFormatEditKey", .kind = K::Canvas, .box = {708, 113, 78, 24}, .state = "disabled"},
        {.name = "TAB_MarketData_CanBtn_ServiceFormatEditKey_Label", .kind = K::Label,
         .in = "TAB_MarketData_CanBtn_ServiceFormatEditKey", .box = {715, 113, 51, 17}, .state = "hidden", .text = "Edit Key",
         .font = sys12, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "TAB_MarketData_ServiceFormat_ComboBox_DataFormat", .kind = K::ComboBox, .box = {215, 115, 356, 22},
         .items = {"", "Alphavantage", "MarketStack", "Tiingo", "EODData MetaStock ASCII Format (Load From Disk)"},
         .selected = 0, .font = sys, .tab = 2},
        {.name = "TAB_MarketData_ServiceFormat_TextField_Key", .kind = K::TextField, .box = {583, 116, 113, 22},
         .state = "disabled", .hint = "Key ...", .font = sys, .textColor = "#000000", .backColor = "#FFFFFF", .tab = 3,
         .extra = {{"password", true}}},
        {.name = "Label_Details_MarketData", .kind = K::Label, .box = {1114, 109, 88, 20}, .state = "hidden",
         .text = "Market Data", .font = sys, .textColor = "#FFFF00"},
        {.name = "TAB_MarketData_DataView_Market", .kind = K::DataGrid, .box = {20, 222, 1182, 538}, .anchors = "LTRB",
         .font = sys, .tab = 17,
         .extra = {{"columns", "Row\tSymbol\tCompany Name\tPrice\tPrice Date\tDividend Frequency\tDividend Value\tDividend Date"},
                   {"multipleSelection", true},
                   {"transparent", true},
                   {"keyCaption", "Symbol"}}},
        {.name = "TAB_MarketData_ComboBox_SymbolSet", .kind = K::ComboBox, .box = {68, 159, 168, 22},
         .items = {"My Tracked Symbols", "Open Trades Only", "Entire Market"}, .selected = 0, .font = sys, .tab = 9},
        {.name = "TAB_MarketData_TextField_Symbols", .kind = K::TextField, .box = {20, 187, 217, 32}, .hint = "Symbol1 Symbol2 ...",
         .font = {"System", 18}, .textColor = "#000000", .backColor = "#FFFFFF", .tab = 11},
        {.name = "TAB_MarketData_CanBtn_LoadDownloadDividends", .kind = K::Canvas, .box = {937, 184, 265, 34}, .anchors = "TR"},
        {.name = "TAB_MarketData_CanBtn_Label_LoadDownloadDividends", .kind = K::Label,
         .in = "TAB_MarketData_CanBtn_LoadDownloadDividends", .box = {957, 184, 150, 20}, .state = "hidden, disabled",
         .text = "Load/DownloadDividends", .font = sys, .textColor = "#FFFFFF", .extra = opaque},
        {.name = "TAB_MarketData_ServiceSeparator_Rectangle", .kind = K::Rectangle, .box = {100, 140, 800, 1},
         .fillColor = "#5E5E5E", .borderColor = "#000000"},
        {.name = "TAB_MarketData_CanBtn_LoadDownloadPrice", .kind = K::Canvas, .box = {714, 184, 211, 34}, .anchors = "TR"},
        {.name = "TAB_MarketData_CanBtn_Label_LoadDownloadPrices", .kind = K::Label,
         .in = "TAB_MarketData_CanBtn_LoadDownloadPrice", .box = {727, 184, 150, 20}, .state = "hidden, disabled",
         .text = "Load/DownloadPrices", .font = sys, .textColor = "#FFFFFF", .extra = opaque},
        {.name = "TAB_MarketData_CanBtn_EnterPriceManually", .kind = K::Canvas, .box = {565, 184, 137, 34}, .anchors = "TR"},
        {.name = "TAB_MarketData_CanBtn_Label_EnterPriceManually", .kind = K::Label,
         .in = "TAB_MarketData_CanBtn_EnterPriceManually", .box = {575, 184, 116, 20}, .state = "hidden, disabled",
         .text = "EnterPriceMaually", .font = sys, .textColor = "#FFFFFF", .extra = opaque},
        {.name = "TAB_MarketData_FontSize_Slider", .kind = K::Slider, .box = {20, 764, 1182, 30}, .anchors = "LRB", .tab = 18,
         .minimum = 8, .maximum = 72, .value = 12},
        {.name = "TAB_MarketData_Rectangle_ShowAllColumns", .kind = K::Rectangle, .box = {323, 187, 178, 30},
         .fillColor = "#FFFFFF", .borderColor = "#FFFFFF", .tab = 13},
        {.name = "TAB_MarketData_CheckBox_ShowAllColumns", .kind = K::CheckBox, .in = "TAB_MarketData_Rectangle_ShowAllColumns",
         .box = {334, 192, 139, 19}, .text = "Show All Columns", .font = sys, .tab = 0},
        {.name = "TAB_MarketData_CanBtn_ServiceFormatCancel", .kind = K::Canvas, .box = {798, 113, 70, 24}, .state = "disabled"},
        {.name = "TAB_MarketData_CanBtn_ServiceFormatCancel_Label", .kind = K::Label,
         .in = "TAB_MarketData_CanBtn_ServiceFormatCancel", .box = {808, 113, 50, 17}, .state = "hidden", .text = "Cancel",
         .font = sys12, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "TAB_MarketData_ServiceFormat_CanBtn_Throttle", .kind = K::Canvas, .box = {852, 157, 156, 20}},
        {.name = "TAB_MarketData_ServiceFormat_CanBtn_Throttle_Label", .kind = K::Label,
         .in = "TAB_MarketData_ServiceFormat_CanBtn_Throttle", .box = {887, 157, 101, 17}, .state = "hidden",
         .text = "Download Speed", .font = sys12, .textColor = "#C0C0C0", .extra = opaque},
        {.name = "Label1", .kind = K::Label, .box = {22, 162, 43, 20}, .text = "Show", .font = sys, .textColor = "#FFFFFF",
         .align = Qt::AlignHCenter},
        {.name = "TAB_MarektData_ServiceFormat_Label_DataService", .kind = K::Label, .box = {106, 116, 97, 20},
         .text = "Data Service", .font = sys, .textColor = "#FFFFFF", .align = Qt::AlignHCenter},
    };
    // clang-format on
}

MarketDataPage::MarketDataPage(Form &form, PageHost &host) : Page(form, host, PageIndex)
{
    // One run in table order (it decides which control lies above another); then each owner finds its own.
    const QList<FormControl> rows = controls();
    // The controls must exist before findControls() and the two sections look for theirs, so the
    // whole table is created first.
    form.create(rows, PageIndex);
    checkDeclared(declaredRows(rows));
    findControls(form, this);
    servicePanel = new MarketDataServicePanel(form, host, this, rows);
    downloads = new MarketDataDownloads(form, host, this, rows);
    // Gathers the names declared by the page and both sections, so that a table row none of them
    // claims stops the construction with its name instead of staying on the page without an owner.
    QSet<QString> owned;
    for (const FormOwner *owner : std::initializer_list<const FormOwner *>{this, servicePanel, downloads})
        for (const QString &name : owner->declaredNames())
            owned.insert(name);
    for (const FormControl &row : rows) {
        if (!owned.contains(row.name))
            throw FormError(QStringLiteral("no owner declares %1").arg(row.name));
    }

    TAB_MarketData_Canvas_Clear->setFollowsFocus(false);
    ButtonLooks::setMenuFaces(TAB_MarketData_Canvas_Clear, false, true,
                              ServicePanelData::captions(ServicePanelData::Button::Clear));
    // Needs both sections, because it hands each of them callbacks or connections that reach into
    // the other.
    connectSections();

    // Whoever opened the manual entry window: a save reloads the grid soon, a delete refills it at once.
    connect(WinMarketDataManualEntry::changes(), &ManualEntryChanges::saved, this, [this] { reload(100); });
    // The refill reads the database directly, not through the timer, so it needs its own
    // guarded(). With the page as context object, Qt drops both connections when the page is
    // destroyed.
    connect(WinMarketDataManualEntry::changes(), &ManualEntryChanges::deleted, this,
            [this] { guarded([this] { m_TAB_MarketData_DataView_Populate(); }); });

    // The handlers further down are named after the control and the event joined by an underscore,
    // so renaming a control means changing its line here and its handler together.
    FORM_ON(form, MarketDataPage, TAB_MarketData_Canvas_Clear, MouseDown);
    FORM_ON(form, MarketDataPage, TAB_MarketData_Rectangle_SymbolsOnly, MouseDown);
    FORM_ON(form, MarketDataPage, TAB_MarketData_CheckBox_SymbolsOnly, ValueChanged);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, CellDoubleClick);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, ColumnReorder);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, ColumnResize);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, SelectionChanged);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, HeaderPressed);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, Opening);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, ConstructContextualMenu);
    FORM_ON(form, MarketDataPage, TAB_MarketData_DataView_Market, ContextualMenuItemSelected);
    FORM_ON(form, MarketDataPage, TAB_MarketData_ComboBox_SymbolSet, SelectionChanged);
    FORM_ON(form, MarketDataPage, TAB_MarketData_TextField_Symbols, TextChanged);
    FORM_ON(form, MarketDataPage, TAB_MarketData_FontSize_Slider, ValueChanged);
    FORM_ON(form, MarketDataPage, TAB_MarketData_Rectangle_ShowAllColumns, MouseDown);
    FORM_ON(form, MarketDataPage, TAB_MarketData_CheckBox_ShowAllColumns, ValueChanged);
    FORM_ON(form, MarketDataPage, TAB_MarketData_Timer_UpdateFontSize, Action);
    FORM_ON(form, MarketDataPage, TAB_MarketData_Timer_LoadStocks, Action);
    FORM_ON(form, MarketDataPage, TAB_MarketData_Timer_UpdateColumnWidths, Action);
}

// The two sections don't know each other; what one needs from the other, or from the grid, passes
// through the page here. The callbacks are read at the moment of a press, so they see the service
// and selection of that moment.
void MarketDataPage::connectSections()
{
    MarketDataDownloads *d = downloads;
    servicePanel->symbolSet = [this] { return symbolSet(); };
    connect(servicePanel, &MarketDataServicePanel::downloadButtonsEnabled, d, [d](bool prices, bool dividends) {
        d->TAB_MarketData_CanBtn_LoadDownloadPrice->setEnabled(prices);
        d->TAB_MarketData_CanBtn_LoadDownloadDividends->setEnabled(dividends);
    });
    connect(servicePanel, &MarketDataServicePanel::serviceShown, d, &MarketDataDownloads::setServiceCaptions);

    d->service = [this] { return servicePanel->service(); };
    d->selection = [this] { return downloadSelection(); };
    // The job's list is made from the text the user confirmed, not from the grid, so a selection
    // changed while the question was open has no effect on it. "AAA,BBB" gives two entries. An
    // empty text would still give one empty entry, so the confirmed text must not be empty.
    d->selectedSymbols = [this](const QString &confirmed) {
        p_TAB_MarketData_DataView_SymbolsSelectedAsArray = confirmed.split(QLatin1Char(','));
        return p_TAB_MarketData_DataView_SymbolsSelectedAsArray;
    };
    // The run's stores show on the page on screen as they come, in place (the main window's refresh of the symbols
    // stored): the start reloads no grid.
    connect(d, &MarketDataDownloads::downloadStarted, this, [this] { emit bannerMessageCleared(); });
    connect(d, &MarketDataDownloads::manualEntryRequested, this, &MarketDataPage::m_openManualEntry);
}

QString MarketDataPage::downloadSelection()
{
    // A reference to the member, so the list built below is also stored there. It then serves
    // later presses until the selection changes, the grid is cleared or Clear is pressed; each of
    // these sets the member anew.
    QString &s = p_TAB_MarketData_DataView_SymbolsSelectedAsString;
    if (s.isEmpty())
        s = DownloadData::selection(listedSymbols());
    return s;
}

void MarketDataPage::m_openManualEntry()
{
    // The row of this press, filled in the window's turn.
    const QStringList heads = captions();
    // Headings and cells are copied now and captured by value, since the grid may be reloaded
    // before the window gets its turn. Both follow the grid's column order, so position n in one
    // belongs to position n in the other. With no row selected the cells are empty.
    const QStringList cells = topSelectedRowCells();
    WinMessage::pressInTurn(this, QStringList{QStringLiteral("Manual Entry")} + cells, [this, heads, cells] {
        WinMarketDataManualEntry *w = WinMarketDataManualEntry::instance(app().p_db, m_host.widget());
        w->openingFill(heads, cells);
        // The host is told of new figures unless the window ended with Closed.
        if (w->showModal() != WinMarketDataManualEntry::Closed)
            m_host.figuresStored();
    });
}

// ---------------------------------------------------------------- opening, load, closing

void MarketDataPage::opening()
{
    const UserParameters parameters(app().p_db);
    m_TAB_MarketData_ServiceButtons_ReCenter();
    // Has to come before m_TAB_MarketData_DataView_SetupColumns(), which does nothing while
    // m_columns is null.
    m_columns = new ColumnMemory(TAB_MarketData_DataView_Market, app().p_db, GridColumnDefaults::MarketDataTable, this);
    TAB_MarketData_DataView_Market->setFontName(QStringLiteral("Lucida Console"));
    m_TAB_MarketData_Combobox_SymbolSetGet();
    servicePanel->m_TAB_MarketData_ComboBox_DataServiceGet();
    // A parameter that was never stored gives no value, and the box then keeps the state it was
    // created with.
    if (const std::optional<bool> ticked = parameters.flag(Param::TAB_MarketData_CheckBox_SymbolsOnly))
        TAB_MarketData_CheckBox_SymbolsOnly->setChecked(*ticked);
    applyListColours(TAB_MarketData_DataView_Market);
    m_TAB_MarketData_DataView_SetupColumns();
    restoreZoomSlider(Param::TAB_MarketData_DataView_FontSize, TAB_MarketData_FontSize_Slider,
                      TAB_MarketData_DataView_Market);
    // Started last, so that the first load reads the symbol set and the search option restored
    // above.
    TAB_MarketData_Timer_LoadStocks->restart();
}

void MarketDataPage::loadPage()
{
    servicePanel->m_TAB_MarketData_setControlsOnOff();
    // The other pages and windows change the followed stocks and prices without telling this page; the rows
    // and their selection stay while the page would list the same.
    std::optional<size_t> now;
    // Runs the same query as the loader and compares marks. That costs a full read, but an
    // unchanged list keeps its rows, selection and scroll untouched. Without a mark of an earlier
    // load there is nothing to compare, and the read is skipped.
    try {
        if (m_loadedStamp)
            now = MarketDataGridData::stamp(MarketDataGridData::load(app().p_db, query()));
    } catch (const DbError &) {
        // Unknown: loaded again, where a failure shows.
    }
    // `now` is empty when there was no earlier mark or the read failed, and both cases ask for a
    // load. The loader drops its mark before it starts, so a load that failed or was skipped is
    // caught here too.
    if (!now || now != m_loadedStamp)
        reload(10);
}

void MarketDataPage::refreshSymbols(const QStringList &symbols)
{
    if (!m_host.isOpen())
        return;
    DataGrid *grid = TAB_MarketData_DataView_Market;
    const QStringList shown = captions();
    const int symbolColumn = grid->columnIndexByCaption(QStringLiteral("Symbol"));
    // Rows are matched by their symbol; without that column no row can be replaced in place, so
    // the whole list is loaded instead.
    if (symbolColumn < 0) {
        reload(10);
        return;
    }
    QHash<QString, MarketDataGridData::Record> stored;
    // The records are all read before the first insert, so a failing read leaves `stored` empty.
    // m_loadedStamp is deliberately left as it was by this method: it still describes the last
    // full load, which is what loadPage() compares with.
    guarded([&] {
        for (const MarketDataGridData::Record &record : MarketDataGridData::recordsOf(app().p_db, symbols))
            stored.insert(record[MarketDataGridData::Symbol], record);
    });
    // The next showing of the page sees that the rows changed.
    replaceRows<MarketDataGridData::Record>(
        grid, stored, [&shown](const MarketDataGridData::Record &record, int number) {
            // Cells are built in the order of the captions on screen, as a full load does, so a
            // replaced row lines up with its neighbours. The number counts from 0, and cellText()
            // adds 1 for the "Row" column.
            QList<GridCell> cells;
            for (const QString &caption : shown)
                cells.append({MarketDataGridData::cellText(caption, record, number), {}, {}, false});
            return cells;
        });
}

void MarketDataPage::flushPendingSaves()
{
    // The font size is written some time after the last move of the slider; this makes a waiting
    // save happen now by running the timer's own action. The column widths go through the same
    // call that their timer makes.
    flushTimer(TAB_MarketData_Timer_UpdateFontSize, [this] { TAB_MarketData_Timer_UpdateFontSize_Action(); });
    savePendingWidths(m_columns);
}

void MarketDataPage::m_TAB_MarketData_ServiceButtons_ReCenter()
{
    // The throttle button belongs to the downloads section but is placed by the service panel's
    // layout, so the page joins the two: the panel gets the left edge of the price button and
    // returns the throttle's new x. Its y stays.
    QWidget *throttle = downloads->TAB_MarketData_ServiceFormat_CanBtn_Throttle;
    throttle->move(servicePanel->recenter(downloads->TAB_MarketData_CanBtn_LoadDownloadPrice->x()), throttle->y());
}

void MarketDataPage::m_TAB_MarketData_Combobox_SymbolSetGet()
{
    const std::optional<QString> stored = ServicePanelData::restoreChoice(
        UserParameters(app().p_db), Param::TAB_MarketData_ComboBox_SymbolSet, symbolSet());
    // A stored text that is none of the sets keeps the set shown.
    if (stored) {
        // MatchFixedString compares the whole text without regard to letter case, so a stored
        // "entire market" still finds its row. No match gives -1.
        const int i = TAB_MarketData_ComboBox_SymbolSet->findText(*stored, Qt::MatchFixedString);
        if (i >= 0)
            TAB_MarketData_ComboBox_SymbolSet->setCurrentIndex(i);
    }
}

void MarketDataPage::m_TAB_MarketData_DataView_SetupColumns()
{
    if (!m_columns)
        return;
    // The columns must be set up first, because the loop below reads the captions now in place. It
    // goes by caption and not by position, since the user can reorder the columns.
    m_columns->setUp();
    DataGrid *g = TAB_MarketData_DataView_Market;
    for (int c = 0; c < g->columnCount(); ++c) {
        const QString caption = g->headerAt(c).toLower();
        g->setColumnAlignment(c, caption == QLatin1String("company name") ? Qt::AlignLeft | Qt::AlignVCenter
                                                                          : Qt::AlignCenter);
        // The type decides how a press on the header sorts: as text "10" would come before "9", as
        // a number after it. Captions not named below stay text.
        DataGrid::ValueType type = DataGrid::ValueType::Text;
        if (caption == QLatin1String("row"))
            type = DataGrid::ValueType::Integer;
        else if (caption == QLatin1String("price") || caption == QLatin1String("dividend amount"))
            type = DataGrid::ValueType::Number;
        g->setColumnType(c, type);
    }
}

// ---------------------------------------------------------------- the grid's rows

void MarketDataPage::reload(int periodMs)
{
    // A negative period leaves the timer's current one in force. The restart begins the wait
    // again, so several requests in quick succession, such as typed letters, end in a single load.
    if (periodMs >= 0)
        TAB_MarketData_Timer_LoadStocks->setPeriod(periodMs);
    TAB_MarketData_Timer_LoadStocks->restart();
}

void MarketDataPage::clearGrid()
{
    // The three members mirror the selection of the rows just removed. Left filled, they would let
    // downloadSelection() hand out symbols that are no longer chosen or listed.
    TAB_MarketData_DataView_Market->clearRows();
    p_TAB_MarketData_DataView_SymbolsSelectedAsString.clear();
    p_TAB_MarketData_DataView_SymbolsSelectedAsArray.clear();
    p_TAB_MarketData_DataView_RowsSelectedAsArrayOfInt.clear();
}

void MarketDataPage::fill(const QList<QStringList> &rows)
{
    // The rows' cells are in the user's column order already.
    TAB_MarketData_DataView_Market->setRows(rows);
}

void MarketDataPage::TAB_MarketData_Timer_LoadStocks_Action()
{
    // A short period such as the 10 ms of loadPage() holds for one load; after it, a reload that
    // names no period waits a full second again.
    TAB_MarketData_Timer_LoadStocks->setPeriod(1000);
    m_loadedStamp.reset(); // a failed or skipped load is made when the page shows next
    // A hidden page that holds rows loads when it shows (its rows until then): a reload asked during a run would hold
    // the page on screen for rows that nobody sees. The start's load fills it, so that its first showing has rows.
    if (m_host.isOpen() && m_filled &&
        !TAB_MarketData_DataView_Market->isVisibleTo(TAB_MarketData_DataView_Market->window()))
        return;
    // Comes after the check for a hidden page, which is to keep its old rows. m_filled is lowered
    // before the read, so if the load fails, a hidden page no longer counts as holding rows and
    // the next request loads it.
    clearGrid();
    m_filled = false;
    if (!m_host.isOpen())
        return;
    guarded([this] {
        // The mark is taken from the very records shown, not from a second read that could already
        // differ. It and m_filled are set after the fill, so an exception on the way leaves both
        // saying that nothing was loaded.
        const QList<MarketDataGridData::Record> records = MarketDataGridData::load(app().p_db, query());
        fill(MarketDataGridData::rows(records, captions()));
        m_loadedStamp = MarketDataGridData::stamp(records);
        m_filled = true;
    });
}

// The loader and loadPage() both build their query here, which is what makes their marks
// comparable. A new filter that changes the rows belongs in this method, or the page would miss
// the difference.
MarketDataGridData::Query MarketDataPage::query() const
{
    MarketDataGridData::Query q;
    q.symbolSet = symbolSet();
    q.searchText = app().p_Searchbox_MarketData;
    q.symbolsOnly = TAB_MarketData_CheckBox_SymbolsOnly->isChecked();
    q.sort = {p_TAB_MarketData_SortColumnName, p_TAB_MarketData_SortType, p_TAB_MarketData_SortDir};
    return q;
}

void MarketDataPage::m_TAB_MarketData_DataView_Populate()
{
    // Fills the grid at once, without the timer and without the search words or the chosen sort.
    // Errors of the database pass to the caller, so call it inside guarded(). The stamp and
    // m_filled are left alone.
    clearGrid();
    fill(MarketDataGridData::rows(MarketDataGridData::refill(app().p_db, symbolSet()), captions()));
}

QStringList MarketDataPage::captions() const
{
    return TAB_MarketData_DataView_Market->captions();
}

QStringList MarketDataPage::listedSymbols() const
{
    const DataGrid *g = TAB_MarketData_DataView_Market;
    // Symbols are read from the cells on screen, so they come in the grid's present order and
    // cover what is listed, not what the database holds. A negative column gives an empty list.
    const int column = DownloadData::symbolColumn(captions());
    QStringList symbols;
    if (column < 0)
        return symbols;
    for (int r = 0; r < g->rowCount(); ++r)
        symbols << g->cell(r, column);
    return symbols;
}

QStringList MarketDataPage::topSelectedRowCells() const
{
    const DataGrid *g = TAB_MarketData_DataView_Market;
    // A negative row means that nothing is selected; the empty list returned is what the manual
    // entry window then gets.
    const int row = g->selectedRow();
    QStringList cells;
    if (row < 0)
        return cells;
    for (int c = 0; c < g->columnCount(); ++c)
        cells << g->cell(row, c);
    return cells;
}

// ---------------------------------------------------------------- filters

void MarketDataPage::TAB_MarketData_ComboBox_SymbolSet_SelectionChanged(int, const QString &item)
{
    if (!m_host.isOpen())
        return;
    servicePanel->m_TAB_MarketData_setControlsOnOff();
    // The set is stored by its text and not by its index, so
    // m_TAB_MarketData_Combobox_SymbolSetGet() can find it again even if the box's rows change
    // places.
    guarded([&] { UserParameters(app().p_db).write(Param::TAB_MarketData_ComboBox_SymbolSet, item); });
    reload(100);
}

void MarketDataPage::TAB_MarketData_TextField_Symbols_TextChanged()
{
    // query() takes the words from this application-wide string and not from the field, so the
    // cleaned text must be in place before the reload.
    app().p_Searchbox_MarketData = SymbolText::clean(TAB_MarketData_TextField_Symbols->text());
    reload();
}

void MarketDataPage::TAB_MarketData_CheckBox_SymbolsOnly_ValueChanged()
{
    // While the host is not open, a change of the box is neither stored nor followed by a load.
    if (!m_host.isOpen())
        return;
    guarded([this] {
        UserParameters(app().p_db)
            .writeFlag(Param::TAB_MarketData_CheckBox_SymbolsOnly, TAB_MarketData_CheckBox_SymbolsOnly->isChecked());
    });
    reload(100);
}

bool MarketDataPage::TAB_MarketData_Rectangle_SymbolsOnly_MouseDown(int, int)
{
    // Makes the whole rectangle act like the box. Storing the choice and reloading follow from the
    // box's own ValueChanged handler, so they are not repeated here.
    TAB_MarketData_CheckBox_SymbolsOnly->toggle();
    return false;
}

bool MarketDataPage::TAB_MarketData_Canvas_Clear_MouseDown(int, int)
{
    TAB_MarketData_TextField_Symbols->setText(QString());
    TAB_MarketData_DataView_Market->clearSelection(); // and the reload selects none again
    // Emptied after clearSelection(), because the grid's SelectionChanged handler writes the
    // selection string as well.
    p_TAB_MarketData_DataView_SymbolsSelectedAsString.clear();
    p_TAB_MarketData_DataView_SymbolsSelectedAsArray.clear();
    downloads->clearRunningSelection(); // a running download takes no further symbol
    p_TAB_MarketData_SortColumnName = QStringLiteral("Symbol");
    TAB_MarketData_DataView_Market->pageChoseOrder();
    // Asked for here too, so that the new order takes effect even when the search field was
    // already empty and its text did not change.
    reload();
    return false;
}

// ---------------------------------------------------------------- grid events

void MarketDataPage::TAB_MarketData_DataView_Market_Opening()
{
    TAB_MarketData_DataView_Market->applyAppLook();
}

bool MarketDataPage::TAB_MarketData_DataView_Market_CellDoubleClick(int, int)
{
    m_openManualEntry();
    return false;
}

void MarketDataPage::TAB_MarketData_DataView_Market_ColumnReorder(int, int) {} // the column memory stores it

void MarketDataPage::TAB_MarketData_DataView_Market_ColumnResize(int)
{
    // The column memory keeps the width and stores it one second after the last change.
    TAB_MarketData_Timer_UpdateColumnWidths->restart();
}

void MarketDataPage::TAB_MarketData_Timer_UpdateColumnWidths_Action()
{
    guarded([this] { savePendingWidths(m_columns); });
}

void MarketDataPage::TAB_MarketData_DataView_Market_SelectionChanged()
{
    const DataGrid *g = TAB_MarketData_DataView_Market;
    // The row numbers are kept beside the symbols; both are rebuilt in full from the grid at each
    // change. An empty symbol string stands for "none chosen", which downloadSelection() turns
    // into every listed symbol.
    p_TAB_MarketData_DataView_RowsSelectedAsArrayOfInt = g->selectedRows();
    // Without a "Symbol" column the first column's texts are taken, as the download buttons do.
    const int column = DownloadData::symbolColumn(captions());
    QStringList symbols;
    for (int row : p_TAB_MarketData_DataView_RowsSelectedAsArrayOfInt)
        symbols << g->cell(row, column);
    p_TAB_MarketData_DataView_SymbolsSelectedAsString = DownloadData::selection(symbols);
}

bool MarketDataPage::TAB_MarketData_DataView_Market_HeaderPressed(int)
{
    return false; // the grid sorts by the column's type
}

bool MarketDataPage::TAB_MarketData_DataView_Market_ConstructContextualMenu(QMenu *menu, int, int)
{
    // The export is offered for the tracked and open-trade sets, not for the entire market. The
    // item's text is also what the selection handler compares, so change it in both places.
    if (MarketDataGridData::symbolSet(symbolSet()) != MarketDataGridData::SymbolSet::EntireMarket)
        menu->addAction(QStringLiteral("Export Symbols"));
    return true;
}

bool MarketDataPage::TAB_MarketData_DataView_Market_ContextualMenuItemSelected(const QString &item)
{
    if (item.compare(QLatin1String("Export Symbols"), Qt::CaseInsensitive) == 0)
        m_host.showMessageBox(DownloadData::exportText(listedSymbols()));
    return true;
}

// ---------------------------------------------------------------- zoom and widths

void MarketDataPage::TAB_MarketData_FontSize_Slider_ValueChanged()
{
    // The zoom shows at once, while its storing waits for the timer, so dragging the slider does
    // not write to the database at every step.
    TAB_MarketData_DataView_Market->setZoom(GridZoom::forSlider(TAB_MarketData_FontSize_Slider->value()));
    TAB_MarketData_Timer_UpdateFontSize->restart();
}

void MarketDataPage::TAB_MarketData_Timer_UpdateFontSize_Action()
{
    // Reads the slider when the timer fires, so the last position is the one stored.
    // flushPendingSaves() runs this method too.
    guarded([this] {
        UserParameters(app().p_db)
            .writeNumber(Param::TAB_MarketData_DataView_FontSize, TAB_MarketData_FontSize_Slider->value());
    });
}

void MarketDataPage::TAB_MarketData_CheckBox_ShowAllColumns_ValueChanged()
{
    // m_columns is null until opening() has created it; a change of the box before that is
    // ignored.
    if (m_columns)
        guarded([this] { m_columns->setShowAllColumns(TAB_MarketData_CheckBox_ShowAllColumns->isChecked()); });
}

bool MarketDataPage::TAB_MarketData_Rectangle_ShowAllColumns_MouseDown(int, int)
{
    // As with the other rectangle, the box's ValueChanged handler does the work.
    TAB_MarketData_CheckBox_ShowAllColumns->toggle();
    return false;
}
