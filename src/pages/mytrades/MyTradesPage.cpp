#include "pages/mytrades/MyTradesPage.h"
#include <QHash>

#include "app/App.h"
#include "app/GridColumnDefaults.h"
#include "app/TextConv.h"
#include "app/UserParameters.h"
#include "pages/ButtonLooks.h"
#include "pages/SymbolText.h"
#include "pages/mytrades/MyTradesCells.h"
#include "pages/mytrades/MyTradesData.h"
#include "platform/ColumnMemory.h"
#include "platform/GridZoom.h"

#include <algorithm>

QList<FormControl> MyTradesPage::controls()
{
    using K = ControlKind;
    const FormFont sys{"System", 0};
    // clang-format off
    return {
        {.name = "TAB_MyTrades_CanBtn_Clear", .kind = K::Canvas, .box = {343, 117, 98, 33}, .state = "disabled", .tab = 1,
         .extra = {{"takesFocus", true}, {"allowsTabs", true}}},
        {.name = "TAB_MyTrades_CanBtn_Clear_Label", .kind = K::Label, .in = "TAB_MyTrades_CanBtn_Clear", .box = {363, 117, 58, 23},
         .state = "hidden", .text = "Clear", .font = {"System", 14, "bold"}, .textColor = "#DDDDDD", .align = Qt::AlignHCenter},
        {.name = "Label_Panel_MyTrades", .kind = K::Label, .box = {1123, 117, 61, 20}, .state = "hidden", .text = "MyTrades",
         .font = sys, .textColor = "#FFFF00", .tab = 5},
        {.name = "TAB_MyTrades_RectangleCheckboxes", .kind = K::Rectangle, .box = {812, 117, 259, 34}, .fillColor = "#FFFFFF",
         .borderColor = "#000000", .tab = 4, .extra = {{"borderThickness", 1}, {"cornerSize", 16}}},
        {.name = "TAB_MyTrades_RadioGroupOpenClosedAll", .kind = K::RadioGroup, .in = "TAB_MyTrades_RectangleCheckboxes",
         .box = {832, 122, 228, 27}, .items = {"Open", "Closed", "All"}, .selected = 0, .font = {"System", 17}, .tab = 0,
         .extra = {{"horizontal", true}, {"transparent", true}}},
        {.name = "TAB_MyTrades_TextField_Symbols", .kind = K::TextField, .box = {20, 117, 311, 34}, .font = {"System", 21},
         .textColor = "#000000", .backColor = "#FFFFFF", .tab = 0},
        {.name = "TAB_MyTrades_DataView", .kind = K::DataGrid, .box = {20, 159, 1182, 601}, .anchors = "LTRB", .font = sys,
         .backColor = "#FFFFFF", .tab = 6, .extra = {{"columnCount", 1}, {"keyIsRowData", true}}},
        {.name = "TAB_MyTrades_FontSize_Slider_BackGround_Rectangle", .kind = K::Rectangle, .box = {20, 777, 1182, 1},
         .anchors = "LRB", .fillColor = "#5E5E5E", .borderColor = "#000000", .tab = 8},
        {.name = "TAB_MyTrades_FontSize_Slider", .kind = K::Slider, .box = {20, 764, 1182, 30}, .anchors = "LRB", .tab = 7,
         .minimum = 8, .maximum = 72, .value = 12, .extra = {{"transparent", true}}},
        {.name = "TAB_MyTrades_CheckBox_SymbolsOnly_Background_Rectangle", .kind = K::Rectangle, .box = {453, 117, 176, 33},
         .fillColor = "#FFFFFF", .borderColor = "#000000", .tab = 2, .extra = {{"borderThickness", 1}}},
        {.name = "TAB_MyTrades_CheckBox_SymbolsOnly", .kind = K::CheckBox,
         .in = "TAB_MyTrades_CheckBox_SymbolsOnly_Background_Rectangle", .box = {465, 124, 157, 20}, .text = "Search Symbols Only",
         .font = sys, .tab = 0},
        {.name = "TAB_MyTrades_CheckBox_ShowAllColumns_Background_Rectangle", .kind = K::Rectangle, .box = {641, 118, 159, 33},
         .fillColor = "#FFFFFF", .borderColor = "#000000", .tab = 3, .extra = {{"borderThickness", 1}}},
        {.name = "TAB_MyTrades_CheckBox_ShowAllColumns", .kind = K::CheckBox,
         .in = "TAB_MyTrades_CheckBox_ShowAllColumns_Background_Rectangle", .box = {651, 125, 141, 20}, .text = "Show All Columns",
         .font = sys, .tab = 0},
    };
    // clang-format on
}

MyTradesPage::MyTradesPage(Form &form, PageHost &host) : Page(form, host, PageIndex)
{
    createControls(form, controls(), PageIndex, this);

    FORM_ON(form, MyTradesPage, TAB_MyTrades_CanBtn_Clear, Paint);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_CanBtn_Clear, MouseDown);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_RadioGroupOpenClosedAll, SelectionChanged);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_TextField_Symbols, TextChanged);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_DataView, Opening);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_DataView, ColumnResize);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_DataView, ColumnReorder);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_DataView, CellDoubleClick);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_DataView, CellPressed);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_FontSize_Slider, ValueChanged);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_CheckBox_SymbolsOnly, ValueChanged);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_CheckBox_ShowAllColumns, ValueChanged);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_Timer_UpdateFontSize, Action);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_Timer_LoadMyTrades, Action);
    FORM_ON(form, MyTradesPage, TAB_MyTrades_DataView_Timer_UpdateColumnWidths, Action);

    // Clear: blue, its caption bold and larger under the pointer or with the keyboard focus, grey while the
    // search field is empty.
    TAB_MyTrades_CanBtn_Clear->setCaption(QStringLiteral("Clear"));
    ButtonLooks::setBlueFaces(TAB_MyTrades_CanBtn_Clear, 16, 23, {22, 25}, 27, {17, 26});
}

namespace
{

// The stored word or digit of the radio group: "Open", "Closed", "All" (older settings) or 0, 1, 2.
int openClosedAllIndex(const QString &setting, bool words)
{
    static const QStringList names = {QStringLiteral("Open"), QStringLiteral("Closed"), QStringLiteral("All")};
    if (words) {
        for (int i = 0; i < names.size(); ++i)
            if (setting.compare(names.at(i), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    if (!TextConv::isNumber(setting))
        return -1;
    return int(TextConv::toDouble(setting));
}

} // namespace

void MyTradesPage::opening()
{
    const UserParameters parameters(app().p_db);
    m_columns = new ColumnMemory(TAB_MyTrades_DataView, app().p_db, GridColumnDefaults::MyTradesTable, this);
    TAB_MyTrades_DataView->setFontName(QStringLiteral("Lucida Console"));
    // Long cells run onto further lines, as in the other grids.
    TAB_MyTrades_DataView->setTextWrap(true);
    const QString &openClosedAll = Param::TAB_MyTrades_RadioGroupOpenClosedAll;
    // The older settings name the button; the group's own handling stores its digit.
    if (const std::optional<QString> v = parameters.text(openClosedAll)) {
        const int i = openClosedAllIndex(*v, true);
        if (i >= 0)
            TAB_MyTrades_RadioGroupOpenClosedAll->setSelectedIndex(i);
    }
    m_TAB_MyTrades_DataView_SetupColumns();
    restoreZoomSlider(Param::TAB_MyTrades_DataView_FontSize, TAB_MyTrades_FontSize_Slider, TAB_MyTrades_DataView);
    if (const std::optional<bool> ticked = parameters.flag(Param::TAB_MyTrades_CheckBox_SymbolsOnly))
        TAB_MyTrades_CheckBox_SymbolsOnly->setChecked(*ticked);
    if (const std::optional<QString> v = parameters.text(openClosedAll)) {
        const int i = openClosedAllIndex(*v, false);
        if (i >= 0 && i <= 2)
            TAB_MyTrades_RadioGroupOpenClosedAll->setSelectedIndex(i);
    }
    TAB_MyTrades_Timer_LoadMyTrades->restart();
}

void MyTradesPage::loadPage()
{
    restartLoader(10);
}

void MyTradesPage::refreshFigures()
{
    restartLoader(10);
}

void MyTradesPage::m_TAB_MyTrades_DataView_SetupColumns()
{
    if (!m_columns)
        return;
    const int n = m_columns->setUp();
    // Alignment and sort type follow the caption, wherever the user moved the column.
    for (int i = 0; i < n; ++i) {
        const MyTradesCells::ColumnKind kind = MyTradesCells::columnKind(TAB_MyTrades_DataView->headerAt(i));
        TAB_MyTrades_DataView->setColumnAlignment(i, kind.alignment);
        TAB_MyTrades_DataView->setColumnType(
            i, kind.type == MyTradesCells::ValueType::Text ? DataGrid::ValueType::Text : DataGrid::ValueType::Number);
    }
}

void MyTradesPage::flushPendingSaves()
{
    flushTimer(TAB_MyTrades_Timer_UpdateFontSize, [this] { TAB_MyTrades_Timer_UpdateFontSize_Action(); });
    flushTimer(TAB_MyTrades_DataView_Timer_UpdateColumnWidths,
               [this] { TAB_MyTrades_DataView_Timer_UpdateColumnWidths_Action(); });
    savePendingWidths(m_columns);
}

void MyTradesPage::restartLoader(int periodMs)
{
    m_load.reset();
    if (m_host.isOpen() && isShowing())
        dropAnotherClientsRows(app().p_clientKey);
    if (periodMs > 0)
        TAB_MyTrades_Timer_LoadMyTrades->setPeriod(periodMs);
    TAB_MyTrades_Timer_LoadMyTrades->restart();
}

bool MyTradesPage::isShowing() const
{
    // The page panel hides every page but its current one.
    return TAB_MyTrades_DataView->isVisibleTo(TAB_MyTrades_DataView->window());
}

namespace
{

MyTradesData::Query currentQuery(const RadioGroup *openClosedAll, const QCheckBox *symbolsOnly)
{
    const App &a = app();
    return {a.p_clientKey, a.p_Searchbox_MyTrades, symbolsOnly->isChecked(),
            MyTradesData::Filter(std::clamp(openClosedAll->selectedIndex(), 0, 2))};
}

} // namespace

void MyTradesPage::dropAnotherClientsRows(const QString &clientKey)
{
    // Another client's trades are never shown while this client's are read: they start at the top, unselected.
    if (clientKey == m_loadedClient)
        return;
    TAB_MyTrades_DataView->forgetPlace();
    TAB_MyTrades_DataView->setCells(TAB_MyTrades_DataView->newRows());
    m_loadedClient = clientKey;
}

void MyTradesPage::loadMyTrades()
{
    m_load.reset();
    readSlice(-1);
}

void MyTradesPage::readSlice(qint64 budgetMs)
{
    // A hidden page waits until it is shown (its page load reloads it): at the start and at a client switch the
    // Stocks grid fills first, and a large book is not listed for nobody. A load under way is dropped.
    if (!m_host.isOpen() || !isShowing()) {
        m_load.reset();
        return;
    }
    App &a = app();
    DataGrid *grid = TAB_MyTrades_DataView;
    if (!m_load) {
        const MyTradesData::Query query =
            currentQuery(TAB_MyTrades_RadioGroupOpenClosedAll, TAB_MyTrades_CheckBox_SymbolsOnly);
        dropAnotherClientsRows(query.clientKey);
        GridRows rows = grid->newRows();
        // A row's cells are made when it is first shown (or sorted, or copied): a large book shows at once.
        rows.setMaker([cells = MyTradesCells(grid->captions(), MyTradesCells::Palette())](const QByteArray &record) {
            return cells.rowOfRecord(record);
        });
        m_load.emplace(query, std::move(rows));
        m_load->cellsMade = grid->sortColumn() >= 0;
    }
    Load &load = *m_load;
    const MyTradesCells cells(grid->captions(), MyTradesCells::Palette());
    // Each row knows its trade by its reference number: its key in the grid, and how a refresh of a few symbols
    // finds it.
    const auto add = [&](const MyTradesTrade &trade) {
        const int number = load.rows.size();
        if (load.cellsMade)
            load.rows.append(cells.row(trade, number));
        else
            load.rows.appendRecord(MyTradesCells::record(trade, number));
        load.rows.setData(number, trade.text(MyTradesTrade::ReferenceNumber));
    };
    // The next slice, or the next step of the showing, once the window has had its turn.
    const auto nextTurn = [this] {
        TAB_MyTrades_Timer_LoadMyTrades->setPeriod(1);
        TAB_MyTrades_Timer_LoadMyTrades->restart();
    };
    // A failing statement empties the grid: what it showed may be another client's or another search's trades.
    const auto failed = [this, grid] {
        m_load.reset();
        TAB_MyTrades_Timer_LoadMyTrades->setPeriod(1000);
        grid->setCells(grid->newRows());
    };
    const QString couldNotRead = QStringLiteral("The trades could not be read.");
    if (!load.slices.done()) {
        if (!guardedLoad(couldNotRead, [&] { load.slices.read(a.p_db, budgetMs, add); }))
            return failed();
        // The showing takes a turn of its own.
        if (!load.slices.done() || budgetMs >= 0)
            return nextTurn();
    }

    // A trade read before a store of its symbol is shown as stored now (in a turn of its own, before the showing).
    QStringList stored = load.storedMeanwhile;
    stored.removeDuplicates();
    load.storedMeanwhile.clear();
    if (!stored.isEmpty()) {
        QHash<QString, MyTradesTrade> now;
        if (!guardedLoad(couldNotRead, [&] {
                MyTradesData::tradesOf(a.p_db, load.slices.query().clientKey, stored, [&](const MyTradesTrade &trade) {
                    now.insert(trade.text(MyTradesTrade::ReferenceNumber), trade);
                });
            }))
            return failed();
        for (int i = 0; i < load.rows.size(); ++i) {
            const auto trade = now.constFind(load.rows.data(i).toString());
            if (trade == now.cend())
                continue;
            if (load.cellsMade)
                load.rows.replace(i, cells.row(*trade, i));
            else
                load.rows.replaceRecord(i, MyTradesCells::record(*trade, i));
        }
        if (budgetMs >= 0)
            return nextTurn();
    }
    // Later restarts without a period of their own (typing) reload one second after the last one.
    TAB_MyTrades_Timer_LoadMyTrades->setPeriod(1000);
    Load finished = std::move(load);
    m_load.reset();
    showLoaded(std::move(finished.rows), finished.slices.found(), finished.slices.query().filter);
}

void MyTradesPage::showLoaded(GridRows rows, int found, MyTradesData::Filter filter)
{
    // The grid keeps the user's sort, selection and scroll through a reload of the same book.
    TAB_MyTrades_DataView->setCells(std::move(rows));

    // Nothing to show and nothing searched: all the client's trades instead (the group's handling stores
    // the choice and reloads).
    if (MyTradesData::wantsAll(found, filter, TAB_MyTrades_TextField_Symbols->text()))
        TAB_MyTrades_RadioGroupOpenClosedAll->setSelectedIndex(int(MyTradesData::Filter::All));
}

void MyTradesPage::refreshSymbols(const QStringList &symbols)
{
    if (!m_host.isOpen() || !isShowing())
        return;
    if (m_load)
        m_load->storedMeanwhile << symbols;
    App &a = app();
    QHash<QString, MyTradesTrade> stored;
    if (!guardedLoad(QStringLiteral("The trades could not be read."), [&] {
            MyTradesData::tradesOf(a.p_db, a.p_clientKey, symbols, [&](const MyTradesTrade &trade) {
                stored.insert(trade.text(MyTradesTrade::ReferenceNumber), trade);
            });
        }))
        return;
    DataGrid *grid = TAB_MyTrades_DataView;
    const MyTradesCells cells(grid->captions(), MyTradesCells::Palette());
    replaceRows<MyTradesTrade>(grid, stored,
                               [&cells](const MyTradesTrade &trade, int number) { return cells.row(trade, number); });
    // The load's next slice comes in a turn of its own, after the window's events: both in one turn would hold the
    // window for the two.
    if (m_load)
        TAB_MyTrades_Timer_LoadMyTrades->restart();
}

void MyTradesPage::TAB_MyTrades_Timer_LoadMyTrades_Action()
{
    guarded([this] { readSlice(m_sliceMs); });
}

// ---------------------------------------------------------------- filters

void MyTradesPage::TAB_MyTrades_RadioGroupOpenClosedAll_SelectionChanged(int index)
{
    if (!m_host.isOpen())
        return;
    guarded([index] {
        UserParameters(app().p_db).write(Param::TAB_MyTrades_RadioGroupOpenClosedAll, QString::number(index));
    });
    restartLoader(10);
}

void MyTradesPage::TAB_MyTrades_TextField_Symbols_TextChanged()
{
    const QString typed = TAB_MyTrades_TextField_Symbols->text();
    TAB_MyTrades_CanBtn_Clear->setEnabled(!typed.trimmed().isEmpty());
    if (!m_host.isOpen())
        return;
    // The field keeps the text as typed; the loader reads the cleaned words.
    app().p_Searchbox_MyTrades = SymbolText::clean(typed);
    restartLoader();
}

void MyTradesPage::TAB_MyTrades_CheckBox_SymbolsOnly_ValueChanged()
{
    if (!m_host.isOpen())
        return;
    guarded([this] {
        UserParameters(app().p_db)
            .writeFlag(Param::TAB_MyTrades_CheckBox_SymbolsOnly, TAB_MyTrades_CheckBox_SymbolsOnly->isChecked());
    });
    restartLoader(100);
}

void MyTradesPage::TAB_MyTrades_CanBtn_Clear_Paint(QPainter &) {} // the button draws its faces itself

bool MyTradesPage::TAB_MyTrades_CanBtn_Clear_MouseDown(int, int)
{
    // The emptied field's own handling disables the button and reloads, now 10 ms later.
    TAB_MyTrades_Timer_LoadMyTrades->setPeriod(10);
    TAB_MyTrades_TextField_Symbols->setText(QString());
    return false;
}

// ---------------------------------------------------------------- grid

void MyTradesPage::TAB_MyTrades_DataView_Opening()
{
    TAB_MyTrades_DataView->applyAppLook();
}

void MyTradesPage::TAB_MyTrades_DataView_ColumnReorder(int, int) {} // the column memory stores the new order

void MyTradesPage::TAB_MyTrades_DataView_ColumnResize(int)
{
    // The column memory keeps the width; it is stored one second after the last change.
    TAB_MyTrades_DataView_Timer_UpdateColumnWidths->restart();
}

void MyTradesPage::TAB_MyTrades_DataView_Timer_UpdateColumnWidths_Action()
{
    if (m_columns)
        guarded([this] { m_columns->savePendingWidths(); });
}

void MyTradesPage::TAB_MyTrades_CheckBox_ShowAllColumns_ValueChanged()
{
    // Minimum widths while ticked, the stored widths again when unticked; nothing is stored.
    if (m_columns)
        guarded([this] { m_columns->setShowAllColumns(TAB_MyTrades_CheckBox_ShowAllColumns->isChecked()); });
}

void MyTradesPage::TAB_MyTrades_FontSize_Slider_ValueChanged()
{
    TAB_MyTrades_DataView->setZoom(GridZoom::forSlider(TAB_MyTrades_FontSize_Slider->value()));
    TAB_MyTrades_Timer_UpdateFontSize->restart();
}

void MyTradesPage::TAB_MyTrades_Timer_UpdateFontSize_Action()
{
    if (!m_host.isOpen())
        return;
    guarded([this] {
        UserParameters(app().p_db)
            .writeNumber(Param::TAB_MyTrades_DataView_FontSize, TAB_MyTrades_FontSize_Slider->value());
    });
}

bool MyTradesPage::TAB_MyTrades_DataView_CellPressed(int row, int, int, int)
{
    // The whole row counts, whichever cell was pressed: its symbol and company become the current ones.
    DataGrid *grid = TAB_MyTrades_DataView;
    if (row < 0 || grid->columnCount() == 0)
        return false;
    App &a = app();
    const int symbol = grid->columnIndexByCaption(QStringLiteral("Symbol"));
    if (symbol >= 0)
        a.p_currentSelectionSymbol = grid->cell(row, symbol);
    const int company = grid->columnIndexByCaption(QStringLiteral("Company Name"));
    if (company >= 0)
        a.p_currentSelectionCompany = grid->cell(row, company);
    emit symbolChosen();
    return false;
}

bool MyTradesPage::TAB_MyTrades_DataView_CellDoubleClick(int, int)
{
    // The press that comes with the double click has chosen the symbol.
    m_host.showPageMarked(Pages::Details);
    return false;
}
