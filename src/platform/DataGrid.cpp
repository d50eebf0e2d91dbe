/*
 * Wraps a table view, its header, a delegate and a model into one grid whose callers count columns
 * as they stand on screen, while the model and the stored widths use logical numbers. Changes to
 * whole sets of rows run between rowsChanging, which notes selection, current row and scroll by
 * row key, and rowsChanged, which sorts again and puts them back. Header changes made by code are
 * counted in Impl::internal, so that the user's moves and resizes alone raise signals. Fonts, row
 * heights and widths are kept at zoom 1 and scaled when applied.
 */
#include "platform/DataGrid.h"

#include "platform/AppLook.h"
#include "platform/DataGridDelegate.h"
#include "platform/DataGridHeader.h"
#include "platform/DataGridModel.h"
#include "platform/DataGridView.h"
#include "platform/FontMap.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QItemSelection>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

constexpr int DefaultColumnWidth = 100;
constexpr int DefaultRowHeight = 22;
constexpr int DefaultFontPixels = 13;

// Reads one width field. Whole numbers are tried first, then fractions, so "62.5" gives 63. Empty,
// malformed or negative text gives the default of 100, and the upper bound keeps the rounded value
// within an int. A result of 0 is valid and means a column without room.
int parseWidth(const QString &field)
{
    bool ok = false;
    const int whole = field.toInt(&ok);
    if (ok)
        return whole >= 0 ? whole : DefaultColumnWidth;
    const double real = field.toDouble(&ok);
    if (ok && real >= 0 && real < 100000)
        return qRound(real);
    return DefaultColumnWidth;
}

} // namespace

// What the grid knows beyond its Qt parts. Widths, font size and row height are held unscaled, so
// changing the zoom recomputes from them and rounding errors never add up.
struct DataGrid::Impl {
    struct Column {
        bool zeroWidth = false;         // width 0: present, readable, takes no room
        bool hidden = false;            // hidden by code
        bool stretch = false;           // "*": takes the room left over
        int width = DefaultColumnWidth; // stored width, at zoom 1; kept while hidden
    };

    // On screen a stored width is scaled by the zoom where the look asks for it.
    int shown(int storedWidth) const
    {
        // The lower bound of 1 keeps a narrow column present at a small zoom: width 2 at zoom 0.1
        // would otherwise round to 0.
        return look.zoomScalesColumnWidths ? std::max(1, qRound(storedWidth * zoom)) : storedWidth;
    }
    int stored(int shownWidth) const
    {
        // Not an exact inverse of shown(): 33 at zoom 0.5 shows as 17, which reads back as 34.
        // Sizes the grid sets itself must therefore not be written back as stored widths.
        return look.zoomScalesColumnWidths ? std::max(1, qRound(shownWidth / zoom)) : shownWidth;
    }

    // The view, the header and the delegate are given the address of this member, so a new look is
    // assigned into it and the object itself stays in place.
    Look look;
    DataGridModel *model = nullptr;
    DataGridView *view = nullptr;
    DataGridHeader *header = nullptr;
    DataGridDelegate *delegate = nullptr;
    // Must have one entry for each model column, because lookups by logical number index it
    // directly. setColumns sizes both together.
    std::vector<Column> columns; // by logical index
    // A counter and not a flag, because the guards nest: setColumns holds one while
    // setColumnWidths takes another, and the inner one must not end the outer one's silence.
    int internal = 0;            // > 0 while the grid itself changes the header
    bool resizable = true;
    QString fontName = QStringLiteral("System");
    int fontPixels = DefaultFontPixels;
    int rowHeight = DefaultRowHeight;
    double zoom = 1.0;
    MenuExecutor menuExecutor;

    // The user's place, by row key: taken while rows show, put back on the rows that follow.
    QString keyCaption;       // empty: the row's data
    bool orderChosen = false; // the page chose the order of the rows to come
    struct Place {
        // Stays true after the place was put back, so that rows arriving in an empty grid can
        // still use the last place taken.
        bool held = false;
        // While this is set, rowsChanging notes nothing, and only a reload clears it; rows updated
        // in place leave it waiting.
        bool fresh = false; // the next rows start at the top, unselected
        QStringList selected;
        QString current;
        QString top;
        int vertical = 0;
        int horizontal = 0;
    };
    Place place;
    // The row the user had at the top while the grid itself placed the view since (rows that lacked it, or an
    // end of the list that held it below the top): the rows that follow bring it back, a search undone among them.
    QString userTop;
    int placedVertical = -1; // the scroll bar's value the grid left; another is the user's own scroll
    // Likewise the rows the user had selected, and the current one, while the grid left fewer of them selected since
    // (rows that lacked them): until the user or the page selects, the rows that follow select them again.
    QStringList userSelected;
    QString userCurrent;
    QStringList placedSelected; // the keys the grid left selected, sorted; another selection is the user's own
    QString placedCurrent;
    void forgetUserSelection()
    {
        userSelected.clear();
        userCurrent.clear();
    }
    // The current row is the one a sort follows while it is highlighted; one whose highlight went is not.
    QModelIndex followedRow() const
    {
        const QModelIndex current = view->currentIndex();
        return current.isValid() && view->selectionModel()->isRowSelected(current.row(), QModelIndex()) ? current
                                                                                                        : QModelIndex();
    }
    // The key of the row the user has at the top.
    QString topKey() const
    {
        // An unchanged scroll bar value means the user has not scrolled since, so the row wanted
        // then still counts, even though another one stands at the top.
        if (!userTop.isEmpty() && view->verticalScrollBar()->value() == placedVertical)
            return userTop;
        const int top = view->rowAt(0);
        return top >= 0 ? model->rowKey(top) : QString();
    }
    // The view scrolled so that the row stands at the top, as far as the rows below it allow.
    void showAtTop(int row)
    {
        QHeaderView *rows = view->verticalHeader();
        // The scroll bar counts rows in one mode and pixels in the other: row 10 of 22 pixel rows
        // is value 10 or value 220.
        view->verticalScrollBar()->setValue(view->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                                                ? rows->visualIndex(row)
                                                : rows->sectionPosition(row));
    }
    // The grid placed the view, wanting this row at the top.
    void placed(const QString &wantedTop)
    {
        placedVertical = view->verticalScrollBar()->value();
        const int top = view->rowAt(0);
        // Once the wanted row really stands at the top there is nothing left to remember. An empty
        // key also clears the memory.
        userTop = top >= 0 && model->rowKey(top) == wantedTop ? QString() : wantedTop;
    }
    // The rows in an order the user asked for: the view shows the highlighted row that follows the sort, or the
    // head of the new order. The row that stood at the top is no row of the user's choosing there.
    void showNewOrder(const QModelIndex &followed)
    {
        if (followed.isValid())
            view->scrollTo(followed);
        else
            view->scrollToTop();
        placed(QString());
    }
};

namespace
{
// Header changes made by the grid itself raise no user signals.
struct OwnChange {
    // Counts up for the life of the guard and down again at the end of the scope, on early returns
    // and exceptions too.
    explicit OwnChange(int &counter) : c(counter) { ++c; }
    ~OwnChange() { --c; }
    int &c;
};
} // namespace

DataGrid::DataGrid(const RowKey &key, QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>())
{
    d->keyCaption = key.keyCaption;
    d->model = new DataGridModel(this);
    d->view = new DataGridView(&d->look, this);
    d->header = new DataGridHeader(&d->look, d->view);
    d->view->setHorizontalHeader(d->header);
    d->view->setModel(d->model);
    d->delegate = new DataGridDelegate(&d->look, d->view);
    d->view->setItemDelegate(d->delegate);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->view);

    QTableView *v = d->view;
    v->setShowGrid(false);
    v->setWordWrap(false);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setCornerButtonEnabled(false);
    v->setTabKeyNavigation(false);
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->verticalHeader()->hide();
    // applyFonts can ask for rows as low as one pixel at a small zoom, so the header's minimum
    // must not lie above that.
    v->verticalHeader()->setMinimumSectionSize(1);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(DefaultRowHeight);

    QHeaderView *h = d->header;
    h->setDefaultSectionSize(DefaultColumnWidth);
    h->setMinimumSectionSize(0);
    h->setStretchLastSection(false);
    h->setSectionsMovable(true);
    h->setSectionsClickable(true);
    h->setHighlightSections(false);
    h->setSortIndicatorShown(true);
    h->setSortIndicator(-1, Qt::AscendingOrder);
    h->setDefaultAlignment(Qt::AlignCenter);

    setTakesFocus(false);

    // The numbers passed on are places on screen, before and after the move, as columnMoved
    // promises nothing about logical numbers.
    connect(h, &QHeaderView::sectionMoved, this, [this](int, int oldVisual, int newVisual) {
        if (!d->internal)
            emit columnMoved(oldVisual, newVisual);
    });
    connect(h, &QHeaderView::sectionResized, this, [this](int logicalIndex, int, int newSize) {
        if (d->internal || logicalIndex < 0 || size_t(logicalIndex) >= d->columns.size())
            return;
        Impl::Column &c = d->columns[size_t(logicalIndex)];
        if (c.stretch || c.zeroWidth || c.hidden)
            return; // follows the grid's width, not the user
        // Stored and reported at zoom 1: with scaled widths and a zoom of 1.5, a drag to 150
        // pixels gives 100. Whoever saves the reported width can therefore load it again at
        // another zoom.
        c.width = d->stored(newSize);
        emit columnResized(visual(logicalIndex), c.width);
    });
    connect(h, &QHeaderView::sectionClicked, this, [this](int logicalIndex) {
        if (logicalIndex < 0)
            return;
        d->orderChosen = false; // the user's latest choice of order wins
        // The header has already turned its sort indicator when the click arrives, so its order is
        // the one to sort by.
        sortShowingPlace(logicalIndex, d->header->sortIndicatorOrder());
        emit columnSorted(visual(logicalIndex), d->header->sortIndicatorOrder());
    });
    connect(v, &QAbstractItemView::pressed, this,
            [this](const QModelIndex &i) { emit cellPressed(i.row(), visual(i.column())); });
    connect(v, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { emit cellDoubleClicked(i.row(), visual(i.column())); });
    // Setting a model gives the view a new selection model, so this connection has to come after
    // setModel above.
    connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit selectionChanged(); });
    connect(v, &QWidget::customContextMenuRequested, this, &DataGrid::openContextMenu);
    connect(d->view, &DataGridView::copyRequested, this, [this] { copySelectedRows(true); });

    applyLookToView();
}

DataGrid::~DataGrid()
{
    // The view and the model go while the state their signal handlers use still exists.
    QObject::disconnect(d->header, nullptr, this, nullptr);
    QObject::disconnect(d->view, nullptr, this, nullptr);
    // Left to the QWidget destructor, the view would be deleted after d was gone, while it, the
    // header and the delegate still held pointers to the look. The view goes before the model it
    // reads.
    delete d->view;
    delete d->model;
}

// Turns a place on screen into the model's column number, or -1 when out of range. Hidden columns
// count as places too. After the user drags the third column to the front, logical(0) is 2.
int DataGrid::logical(int column) const
{
    if (column < 0 || column >= d->model->columnCount())
        return -1;
    return d->header->logicalIndex(column);
}

int DataGrid::visual(int logicalColumn) const
{
    if (logicalColumn < 0 || logicalColumn >= d->model->columnCount())
        return -1;
    return d->header->visualIndex(logicalColumn);
}

// --- Columns ---------------------------------------------------------------------------------

void DataGrid::setColumns(const QString &tabSeparatedCaptions, const QString &commaSeparatedWidths)
{
    QStringList captions;
    if (!tabSeparatedCaptions.isEmpty()) {
        captions = tabSeparatedCaptions.split(QLatin1Char('\t'));
        // One closing tab ends the last caption and does not start an empty one: "A", tab, "B",
        // tab gives two columns.
        if (tabSeparatedCaptions.endsWith(QLatin1Char('\t')))
            captions.removeLast();
    }
    OwnChange own(d->internal);
    d->model->setCaptions(captions);
    // Fresh entries drop the old widths, stretching and hiding, which is why each section is also
    // shown again below.
    d->columns.assign(size_t(captions.size()), Impl::Column());
    // A new column set starts in its own order, whatever the user did to the previous one.
    for (int i = 0; i < int(captions.size()); ++i) {
        // Places before i are already right, so each step moves section i to its own place. From
        // the order 2, 0, 1 the first step gives 0, 2, 1 and the second 0, 1, 2.
        const int at = d->header->visualIndex(i);
        if (at != i)
            d->header->moveSection(at, i);
        d->header->showSection(i);
    }
    d->header->setSortIndicator(-1, Qt::AscendingOrder);
    const int keyColumn = logical(columnIndexByCaption(d->keyCaption));
    // Without a key caption the row's data identifies it. A caption that no column carries is kept
    // apart from that case, so the grid does not quietly fall back to the row data.
    d->model->setKeyColumn(d->keyCaption.isEmpty() ? DataGridModel::KeyIsRowData
                           : keyColumn < 0         ? DataGridModel::NoKeyColumn
                                                   : keyColumn);
    // Has to come last: the widths are matched to places on screen, so the columns must be sized
    // and in their own order by now.
    setColumnWidths(commaSeparatedWidths);
}

int DataGrid::columnCount() const
{
    return d->model->columnCount();
}

QString DataGrid::headerAt(int column) const
{
    return d->model->caption(logical(column));
}

QStringList DataGrid::captions() const
{
    QStringList list;
    for (int v = 0; v < columnCount(); ++v)
        list << headerAt(v);
    return list;
}

// An exact match anywhere beats a match that ignores case: with columns "Id" and "ID", asking for
// "ID" finds the second. Among equals the leftmost on screen wins, and -1 means that none fits.
int DataGrid::columnIndexByCaption(const QString &caption) const
{
    const int n = columnCount();
    for (int v = 0; v < n; ++v)
        if (headerAt(v) == caption)
            return v;
    for (int v = 0; v < n; ++v)
        if (headerAt(v).compare(caption, Qt::CaseInsensitive) == 0)
            return v;
    return -1;
}

// Widths at zoom 1 in screen order. A stretching column is written as its present number and not
// as "*", so giving this text back to setColumnWidths makes that column an ordinary one.
QString DataGrid::columnWidths() const
{
    QStringList list;
    for (int v = 0; v < columnCount(); ++v)
        list << QString::number(columnWidth(v));
    return list.join(QLatin1Char(','));
}

// Fields go to columns by their place on screen. Missing fields give the default and surplus ones
// are ignored: "60,*" over three columns gives 60, a stretching column and 100.
void DataGrid::setColumnWidths(const QString &commaSeparatedWidths)
{
    const QStringList fields = commaSeparatedWidths.split(QLatin1Char(','));
    OwnChange own(d->internal);
    for (int v = 0; v < columnCount(); ++v)
        applyWidth(logical(v), v < fields.size() ? fields[v].trimmed() : QString());
}

// The one place where a width field becomes column state. The caller must pass a valid logical
// number and hold an OwnChange, or the resize below would be taken for the user's.
void DataGrid::applyWidth(int logicalColumn, const QString &field)
{
    Impl::Column &c = d->columns[size_t(logicalColumn)];
    if (field == QLatin1String("*")) {
        c.stretch = true;
        c.zeroWidth = false;
        d->header->setSectionResizeMode(logicalColumn, QHeaderView::Stretch);
    } else {
        c.stretch = false;
        // The stretch mode has to end before the resize, because a stretching section takes its
        // size from the header and not from resizeSection.
        d->header->setSectionResizeMode(logicalColumn, d->resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
        const int width = parseWidth(field);
        c.zeroWidth = width == 0;
        // A width of 0 only sets the flag; the last real width stays in c.width and the section is
        // hidden below.
        if (width > 0) {
            c.width = width;
            d->header->resizeSection(logicalColumn, d->shown(width));
        }
    }
    applyVisibility(logicalColumn);
}

// Two independent reasons hide a column, a width of 0 and a call from code, and it shows only when
// neither holds.
void DataGrid::applyVisibility(int logicalColumn)
{
    const Impl::Column &c = d->columns[size_t(logicalColumn)];
    const bool hide = c.zeroWidth || c.hidden;
    if (hide != d->header->isSectionHidden(logicalColumn)) {
        // Before it shows again, the section takes its stored width at the current zoom. A
        // stretching one is left to the header, which gives it the room left over.
        if (!hide && !c.stretch)
            d->header->resizeSection(logicalColumn, d->shown(c.width));
        d->header->setSectionHidden(logicalColumn, hide);
    }
}

// Unknown and zero-width columns give 0. A visible stretching column is measured on screen and
// scaled back to zoom 1; any other gives its stored width, even while code hides it.
int DataGrid::columnWidth(int column) const
{
    const int l = logical(column);
    if (l < 0)
        return 0;
    const Impl::Column &c = d->columns[size_t(l)];
    if (c.zeroWidth)
        return 0;
    if (c.stretch && !c.hidden)
        return d->stored(d->header->sectionSize(l));
    return c.width;
}

void DataGrid::setColumnWidth(int column, int width)
{
    const int l = logical(column);
    if (l < 0)
        return;
    OwnChange own(d->internal);
    // Goes through the same text path as loaded widths, so it also ends stretching. Without the
    // bound a negative width would read as malformed and give 100; with it the column becomes a
    // zero-width one.
    applyWidth(l, QString::number(std::max(0, width)));
}

void DataGrid::setColumnAlignment(int column, Qt::Alignment alignment)
{
    d->model->setAlignment(logical(column), alignment);
}

Qt::Alignment DataGrid::columnAlignment(int column) const
{
    return d->model->alignment(logical(column)) & Qt::AlignHorizontal_Mask;
}

void DataGrid::setColumnType(int column, ValueType type)
{
    d->model->setValueType(logical(column), DataGridModel::ValueType(type));
}

DataGrid::ValueType DataGrid::columnType(int column) const
{
    return ValueType(d->model->valueType(logical(column)));
}

// Changes only the hiding by code: a column of width 0 stays out of sight even when it is made
// visible here.
void DataGrid::setColumnVisible(int column, bool visible)
{
    const int l = logical(column);
    if (l < 0)
        return;
    Impl::Column &c = d->columns[size_t(l)];
    if (c.hidden == !visible)
        return;
    OwnChange own(d->internal);
    c.hidden = !visible;
    applyVisibility(l);
}

// False for either reason of hiding, and for a column that does not exist.
bool DataGrid::isColumnVisible(int column) const
{
    const int l = logical(column);
    return l >= 0 && !d->header->isSectionHidden(l);
}

void DataGrid::setColumnsMovable(bool movable)
{
    d->header->setSectionsMovable(movable);
}

bool DataGrid::columnsMovable() const
{
    return d->header->sectionsMovable();
}

void DataGrid::setColumnsResizable(bool resizable)
{
    d->resizable = resizable;
    // Stretching columns are passed over, because either of these modes would end their
    // stretching.
    for (int l = 0; l < columnCount(); ++l)
        if (!d->columns[size_t(l)].stretch)
            d->header->setSectionResizeMode(l, resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// A move by code: columnMoved stays silent, so a listener that stores the user's column order does
// not store this one.
void DataGrid::moveColumn(int from, int to)
{
    if (from < 0 || to < 0 || from >= columnCount() || to >= columnCount())
        return;
    OwnChange own(d->internal);
    d->header->moveSection(from, to);
}

// --- Rows and cells --------------------------------------------------------------------------

namespace
{
// Reorders cells given in screen order into model order. With columns shown as C, A, B, the cells
// c, a, b become a, b, c. Once columns have moved, a short row is filled with empty text and
// surplus cells are dropped.
QStringList toLogical(const QHeaderView *header, const QStringList &cells, int columns)
{
    if (!header->sectionsMoved())
        return cells;
    QStringList out;
    out.resize(columns);
    for (int v = 0; v < columns && v < cells.size(); ++v)
        out[header->logicalIndex(v)] = cells[v];
    return out;
}
} // namespace

int DataGrid::rowCount() const
{
    return d->model->rowCount();
}

// Appends straight to the model, outside rowsChanging and rowsChanged, so this call neither keeps
// the user's place nor sorts again. A page that adds rows to a sorted grid can call sortAgain
// afterwards.
int DataGrid::addRow(const QStringList &cells)
{
    return d->model->appendRow(toLogical(d->header, cells, columnCount()));
}

// Replaces every row. The cells come in screen order, and the mapping is skipped when no section
// has been moved.
void DataGrid::setRows(const QList<QStringList> &rows)
{
    rowsChanging();
    if (!d->header->sectionsMoved()) {
        d->model->setRows(rows);
    } else {
        QList<QStringList> mapped;
        mapped.reserve(rows.size());
        for (const QStringList &cells : rows)
            mapped.append(toLogical(d->header, cells, columnCount()));
        d->model->setRows(mapped);
    }
    rowsChanged(true);
}

void DataGrid::setCells(const QList<QList<GridCell>> &rows)
{
    rowsChanging();
    d->model->setCells(rows, logicalOfVisual());
    rowsChanged(true);
}

void DataGrid::setRowCells(int row, const QList<GridCell> &cells)
{
    rowsChanging();
    d->model->setRowCells(row, cells, logicalOfVisual());
    rowsChanged(false);
}

void DataGrid::replaceRows(const RowUpdate &cellsOf)
{
    // Sorting waits for rowsChanged, so row numbers hold still while the callback is asked. A row
    // for which it returns nothing keeps its cells.
    rowsChanging();
    const std::vector<int> map = logicalOfVisual();
    for (int row = 0; row < rowCount(); ++row)
        if (const std::optional<QList<GridCell>> cells = cellsOf(rowKey(row), row))
            d->model->setRowCells(row, *cells, map);
    rowsChanged(false);
}

void DataGrid::replaceRows(const QStringList &keys, const RowUpdate &cellsOf)
{
    rowsChanging();
    const std::vector<int> map = logicalOfVisual();
    // Every row is found before any changes: a changed key would drop the index.
    std::vector<std::pair<int, const QString *>> found;
    // A key may stand on several rows, and each of them is updated. The pointers refer to the
    // caller's list, which outlives both loops.
    for (const QString &key : keys)
        for (int row : d->model->rowsOfKey(key))
            found.emplace_back(row, &key);
    for (const auto &[row, key] : found)
        if (const std::optional<QList<GridCell>> cells = cellsOf(*key, row))
            d->model->setRowCells(row, *cells, map);
    rowsChanged(false);
}

// --- The user's place ------------------------------------------------------------------------

QString DataGrid::rowKey(int row) const
{
    return d->model->rowKey(row);
}

// To be called before the new rows are set. Clearing the sort indicator keeps rowsChanged from
// sorting them by the old column, and the flag makes the next reload show them as a new order.
void DataGrid::pageChoseOrder()
{
    d->header->setSortIndicator(-1, Qt::AscendingOrder);
    d->orderChosen = true;
}

// For rows that have nothing to do with the present ones: the next reload starts at the top left
// with nothing selected.
void DataGrid::forgetPlace()
{
    d->place = {};
    d->place.fresh = true;
    d->forgetUserSelection();
}

// Has to run before the model changes, because the keys are read from the rows still showing.
// After forgetPlace it notes nothing, since those rows are the ones to be left behind.
void DataGrid::rowsChanging()
{
    // An empty grid (between a clear and its fill) keeps the place taken while rows showed.
    if (rowCount() == 0 || d->place.fresh)
        return;
    Impl::Place &p = d->place;
    p = {};
    p.held = true;
    for (int row : selectedRows())
        p.selected << rowKey(row);
    if (const QModelIndex current = d->followedRow(); current.isValid())
        p.current = rowKey(current.row());
    if (!d->userSelected.isEmpty() || !d->userCurrent.isEmpty()) {
        // Suppose K1 and K2 were selected and a search left only K2. If K2 is still exactly what
        // is selected, the user has not chosen anew, and undoing the search selects both again.
        // Any other selection is a new choice and ends the memory.
        QStringList now = p.selected;
        now.sort();
        if (now == d->placedSelected && p.current == d->placedCurrent) {
            p.selected = d->userSelected;
            p.current = d->userCurrent;
        } else {
            d->forgetUserSelection();
        }
    }
    p.top = d->topKey();
    // The plain scroll values serve when the top row's key is not among the new rows.
    p.vertical = d->view->verticalScrollBar()->value();
    p.horizontal = d->view->horizontalScrollBar()->value();
}

// Call with true after the row set was replaced and with false after rows changed in place.
// In-place changes keep the selection where it is, while a reload has to rebuild it from the noted
// keys.
void DataGrid::rowsChanged(bool reloaded)
{
    const int sorted = d->header->sortIndicatorSection();
    const bool resorted =
        sorted >= 0 && sorted < columnCount() && d->model->resort(sorted, d->header->sortIndicatorOrder());
    Impl::Place &p = d->place;
    // The flag is taken only by a reload: for an in-place update the left side is false, so
    // exchange does not run and the page's choice waits for its rows.
    const bool pageOrderArrives = reloaded && std::exchange(d->orderChosen, false);
    // clearRows never comes here, so a clear between forgetPlace and the fill does not use up the
    // fresh start.
    if (p.fresh && reloaded) {
        p.fresh = false;
        d->forgetUserSelection();
        d->view->clearSelection();
        d->view->scrollToTop();
        d->view->horizontalScrollBar()->setValue(0);
        d->placed(QString());
        return;
    }
    // With no rows to stand on, the noted place is kept for the next fill.
    if (!p.held || rowCount() == 0 || columnCount() == 0)
        return;
    // Rows updated in place that no sort moved stand where they stood, and so do the selection and the scroll:
    // nothing to find.
    if (!reloaded && !resorted)
        return;
    // Only the kept keys are looked for: one pass over the rows, without a table of every key.
    QHash<QString, int> rowOf;
    for (const QString &key : std::as_const(p.selected))
        rowOf.insert(key, -1);
    for (const QString &key : {p.current, p.top})
        rowOf.insert(key, -1);
    // Rows without a key would all match one another, so an empty key must never be looked up.
    rowOf.remove(QString());
    if (reloaded) {
        // Stops as soon as each wanted key has its row, so a place near the top costs little even
        // in a long list.
        for (int row = 0, unfound = int(rowOf.size()); row < rowCount() && unfound > 0; ++row) {
            const auto it = rowOf.find(rowKey(row));
            if (it != rowOf.end() && *it < 0) {
                *it = row; // the first row of a key wins
                --unfound;
            }
        }
    } else {
        // Rows updated in place keep their keys: the model's index finds them without a pass over every row.
        for (auto it = rowOf.begin(); it != rowOf.end(); ++it)
            if (const std::vector<int> rows = d->model->rowsOfKey(it.key()); !rows.empty())
                *it = rows.front();
    }
    const auto find = [&rowOf](const QString &key) { return key.isEmpty() ? -1 : rowOf.value(key, -1); };

    // A reload drops the selection; a row update leaves it on its rows, which the sort moved with them.
    if (reloaded) {
        QItemSelectionModel *sm = d->view->selectionModel();
        const int lastColumn = columnCount() - 1;
        // The rows are gathered first and selected in one call, so listeners do not hear of each
        // row separately.
        QItemSelection selection;
        for (const QString &key : p.selected) {
            const int row = find(key);
            if (row >= 0)
                selection.select(d->model->index(row, 0), d->model->index(row, lastColumn));
            // A grid with single selection may have noted several keys, so only the first one
            // found is taken.
            if (row >= 0 && selectionMode() == SelectionMode::Single)
                break;
        }
        const int current = find(p.current);
        // NoUpdate moves the current row without selecting it; what is highlighted is decided by
        // the select call that follows.
        if (current >= 0)
            sm->setCurrentIndex(d->model->index(current, std::max(0, d->view->columnAt(0))),
                                QItemSelectionModel::NoUpdate);
        if (!selection.isEmpty())
            sm->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Rows the new ones lack stay the user's choice for the rows that follow.
        const bool lacking =
            (!p.current.isEmpty() && current < 0) ||
            std::any_of(p.selected.cbegin(), p.selected.cend(), [&find](const QString &key) { return find(key) < 0; });
        // The whole list is kept, including keys that were found, because it replaces the
        // selection when the missing rows return.
        d->userSelected = lacking ? p.selected : QStringList();
        d->userCurrent = lacking ? p.current : QString();
        d->placedSelected.clear();
        for (int row : selectedRows())
            d->placedSelected << rowKey(row);
        // Sorted because rowsChanging compares sorted lists: the same rows in another order are
        // still the same selection.
        d->placedSelected.sort();
        const QModelIndex followed = d->followedRow();
        d->placedCurrent = followed.isValid() ? rowKey(followed.row()) : QString();
    }

    // The scroll bars know the new rows' extent only once the view has laid them out.
    d->view->doItemsLayout();
    // A scroll bar clamps its value to its range, so before the layout a far position would have
    // been cut down to the old extent.
    d->view->horizontalScrollBar()->setValue(p.horizontal);
    if (pageOrderArrives) {
        // An order the page chose shows as a header press's does.
        const int current = find(p.current);
        d->showNewOrder(current >= 0 ? d->model->index(current, std::max(0, d->view->columnAt(0))) : QModelIndex());
        return;
    }
    // The row at the top is found by key, so rows added or removed above it do not shift what the
    // user is reading.
    if (const int top = find(p.top); top >= 0)
        d->showAtTop(top);
    else
        d->view->verticalScrollBar()->setValue(p.vertical);
    // Remembers the wanted key if it could not be brought to the top, so that topKey can offer it
    // for the next rows.
    d->placed(p.top);
}

// The container takes the column order of this moment with it. Fill it and hand it to setCells
// before any column moves or the column set changes.
GridRows DataGrid::newRows() const
{
    return GridRows(columnCount(), logicalOfVisual());
}

void DataGrid::setCells(GridRows &&rows)
{
    rowsChanging();
    d->model->setCells(std::move(rows));
    rowsChanged(true);
}

// Entry v is the model's column for place v on screen. It is built once per batch so that the
// header is not asked again for each cell.
std::vector<int> DataGrid::logicalOfVisual() const
{
    std::vector<int> logicalOf(static_cast<size_t>(columnCount()));
    for (int v = 0; v < columnCount(); ++v)
        logicalOf[size_t(v)] = logical(v);
    return logicalOf;
}

void DataGrid::setRowCount(int count)
{
    d->model->setRowCount(count);
}

// Like addRow this goes straight to the model: no place is noted and nothing is put back.
void DataGrid::removeRow(int row)
{
    d->model->removeRow(row);
}

void DataGrid::clearRows()
{
    // The place is noted while the rows still show. No rowsChanged follows, so it waits for the
    // fill that comes next.
    rowsChanging();
    d->model->clear();
}

void DataGrid::beginUpdate()
{
    d->model->beginBatch();
}

void DataGrid::endUpdate()
{
    d->model->endBatch();
}

QVariant DataGrid::rowData(int row) const
{
    return d->model->rowData(row);
}

void DataGrid::setRowData(int row, const QVariant &data)
{
    d->model->setRowData(row, data);
}

QString DataGrid::cell(int row, int column) const
{
    return d->model->text(row, logical(column));
}

void DataGrid::setCell(int row, int column, const QString &text)
{
    d->model->setText(row, logical(column), text);
}

QString DataGrid::cellByCaption(int row, const QString &caption) const
{
    return cell(row, columnIndexByCaption(caption));
}

void DataGrid::setCellByCaption(int row, const QString &caption, const QString &text)
{
    setCell(row, columnIndexByCaption(caption), text);
}

void DataGrid::setCellTextColor(int row, int column, const QColor &color)
{
    d->model->setTextColor(row, logical(column), color);
}

QColor DataGrid::cellTextColor(int row, int column) const
{
    return d->model->format(row, logical(column)).text;
}

void DataGrid::setCellBackground(int row, int column, const QColor &color)
{
    d->model->setBackground(row, logical(column), color);
}

QColor DataGrid::cellBackground(int row, int column) const
{
    return d->model->format(row, logical(column)).background;
}

void DataGrid::setCellBold(int row, int column, bool bold)
{
    d->model->setBold(row, logical(column), bold);
}

bool DataGrid::cellBold(int row, int column) const
{
    return d->model->format(row, logical(column)).bold;
}

void DataGrid::setRowTextColor(int row, const QColor &color)
{
    for (int l = 0; l < columnCount(); ++l)
        d->model->setTextColor(row, l, color);
}

void DataGrid::setRowBackground(int row, const QColor &color)
{
    for (int l = 0; l < columnCount(); ++l)
        d->model->setBackground(row, l, color);
}

// --- Selection -------------------------------------------------------------------------------

void DataGrid::setSelectionMode(SelectionMode mode)
{
    d->view->setSelectionMode(mode == SelectionMode::Single ? QAbstractItemView::SingleSelection
                                                            : QAbstractItemView::ExtendedSelection);
}

DataGrid::SelectionMode DataGrid::selectionMode() const
{
    return d->view->selectionMode() == QAbstractItemView::SingleSelection ? SelectionMode::Single
                                                                          : SelectionMode::Multiple;
}

void DataGrid::selectRow(int row, bool scrollTo)
{
    // The page chose the selection.
    d->forgetUserSelection();
    QItemSelectionModel *sm = d->view->selectionModel();
    if (row < 0 || row >= rowCount() || columnCount() == 0) {
        // A row out of range, such as -1, is the way to select nothing. The current index may
        // remain, but followedRow ignores it because it is not highlighted.
        sm->clearSelection();
        return;
    }
    // The leftmost column in view is used, because making a cell further aside current could
    // scroll the grid sideways. columnAt gives -1 when there is none, hence the bound.
    const QModelIndex index = d->model->index(row, std::max(0, d->view->columnAt(0)));
    sm->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (scrollTo)
        d->view->scrollTo(index);
}

// Unlike selectRow, a row out of range is ignored here and the selection stays as it is.
void DataGrid::addRowToSelection(int row)
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    d->forgetUserSelection();
    if (selectionMode() == SelectionMode::Single) {
        selectRow(row, false);
        return;
    }
    // Selecting does not move the current row, so the row that a sort follows stays the one chosen
    // before.
    d->view->selectionModel()->select(d->model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void DataGrid::clearSelection()
{
    d->forgetUserSelection();
    d->view->selectionModel()->clearSelection();
}

// Does nothing in a grid with single selection.
void DataGrid::selectAll()
{
    if (selectionMode() == SelectionMode::Multiple) {
        d->forgetUserSelection();
        d->view->selectAll();
    }
}

QList<int> DataGrid::selectedRows() const
{
    // One row may appear in more than one range, so a set removes the repeats. A set has no order,
    // and callers such as copySelectedRows need the rows from top to bottom, hence the sort below.
    QSet<int> rows;
    for (const QItemSelectionRange &range : d->view->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.insert(r);
    QList<int> list(rows.begin(), rows.end());
    std::sort(list.begin(), list.end());
    return list;
}

int DataGrid::selectedRow() const
{
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

int DataGrid::selectedRowCount() const
{
    return int(selectedRows().size());
}

bool DataGrid::isRowSelected(int row) const
{
    for (const QItemSelectionRange &range : d->view->selectionModel()->selection())
        if (row >= range.top() && row <= range.bottom())
            return true;
    return false;
}

void DataGrid::scrollToRow(int row)
{
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        d->view->scrollTo(d->model->index(row, std::max(0, d->view->columnAt(0))));
}

// --- Sorting ---------------------------------------------------------------------------------

void DataGrid::sortByColumn(int column, Qt::SortOrder order)
{
    const int l = logical(column);
    if (l < 0)
        return;
    // Setting the indicator is no header press, so the sort has to be run here, and columnSorted
    // is not raised.
    d->header->setSortIndicator(l, order);
    d->orderChosen = false;
    sortShowingPlace(l, order);
}

void DataGrid::sortShowingPlace(int logicalColumn, Qt::SortOrder order)
{
    d->model->sort(logicalColumn, order);
    // Asked for only after the sort, because an index taken before it would name the row's old
    // position.
    d->showNewOrder(d->followedRow());
}

// For use after cells were edited, since setCell does not sort. Unlike a header press it keeps the
// row at the top in place, as far as the rows below allow, and does not scroll to the highlighted
// row.
void DataGrid::sortAgain()
{
    const int l = d->header->sortIndicatorSection();
    if (l < 0 || l >= columnCount())
        return;
    rowsChanging();
    rowsChanged(false);
}

bool DataGrid::sortByCaption(const QString &caption, Qt::SortOrder order)
{
    const int column = columnIndexByCaption(caption);
    if (column < 0)
        return false;
    sortByColumn(column, order);
    return true;
}

// The sorted column's place on screen, which changes when the user moves columns; -1 when the rows
// follow no column.
int DataGrid::sortColumn() const
{
    const int l = d->header->sortIndicatorSection();
    return (l >= 0 && l < columnCount()) ? visual(l) : -1;
}

Qt::SortOrder DataGrid::sortOrder() const
{
    return d->header->sortIndicatorOrder();
}

// --- Text, zoom, look ------------------------------------------------------------------------

void DataGrid::setFontName(const QString &family)
{
    d->fontName = family;
    applyFonts();
}

QString DataGrid::fontName() const
{
    return d->fontName;
}

void DataGrid::setFontPixelSize(int pixels)
{
    d->fontPixels = std::max(1, pixels);
    applyFonts();
}

int DataGrid::fontPixelSize() const
{
    return d->fontPixels;
}

void DataGrid::setRowHeight(int pixels)
{
    d->rowHeight = std::max(1, pixels);
    applyFonts();
}

void DataGrid::setZoom(double zoom)
{
    if (!(zoom > 0.0)) // NaN or not positive: keep the current zoom
        return;
    d->zoom = zoom;
    applyFonts();
}

double DataGrid::zoom() const
{
    return d->zoom;
}

QFont DataGrid::cellFont() const
{
    return d->view->font();
}

QFont DataGrid::headerFont() const
{
    return d->header->font();
}

int DataGrid::rowHeight() const
{
    return d->view->verticalHeader()->defaultSectionSize();
}

void DataGrid::setTextWrap(bool wrap)
{
    d->delegate->setTextWrap(wrap);
    d->view->viewport()->update();
}

void DataGrid::setShrinksLongWords(bool shrinks)
{
    d->delegate->setShrinksLongWords(shrinks);
    d->view->viewport()->update();
}

bool DataGrid::textWrap() const
{
    return d->delegate->textWrap();
}

void DataGrid::applyFonts()
{
    // The resizes below raise the header's signal like a drag would. Without the guard they would
    // overwrite the stored widths with rounded ones and be reported as the user's.
    OwnChange own(d->internal);
    QFont cells = FontMap::font(d->fontName);
    cells.setPixelSize(std::max(1, qRound(d->fontPixels * d->zoom)));
    d->view->setFont(cells);

    QFont heading = QApplication::font();
    heading.setPixelSize(std::max(1, qRound(d->look.headingFontSize * d->zoom)));
    heading.setBold(d->look.headingTextBold);
    d->header->setFont(heading);
    // Both limits are lifted because setFixedHeight, used for a look without automatic height,
    // sets both of them.
    if (d->look.automaticHeaderHeight) {
        d->header->setMinimumHeight(0);
        d->header->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        d->header->setFixedHeight(std::max(1, qRound(24 * d->zoom)));
    }

    d->view->verticalHeader()->setDefaultSectionSize(std::max(1, qRound(d->rowHeight * d->zoom)));

    for (int l = 0; l < int(d->columns.size()); ++l) {
        const Impl::Column &c = d->columns[size_t(l)];
        // Columns hidden by code are resized as well, so they reappear at the current zoom.
        if (!c.stretch && !c.zeroWidth)
            d->header->resizeSection(l, d->shown(c.width));
    }
}

void DataGrid::setLook(const Look &look)
{
    d->look = look;
    applyLookToView();
}

const DataGrid::Look &DataGrid::look() const
{
    return d->look;
}

void DataGrid::applyLookToView()
{
    const Look &l = d->look;
    // The grid paints its own colours whatever the window around it uses.
    QPalette palette = d->view->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
        palette.setColor(role, l.backgroundA);
    // A plain box frame is drawn in the WindowText colour, so this is what colours the border.
    palette.setColor(QPalette::WindowText, l.borderColor);
    d->view->setPalette(palette);
    d->header->setPalette(palette);
    d->view->setFrameShape(l.border ? QFrame::Box : QFrame::NoFrame);
    d->view->setFrameShadow(QFrame::Plain);
    d->view->setHorizontalScrollBarPolicy(l.horizontalScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    d->view->setVerticalScrollBarPolicy(l.verticalScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setColumnsResizable(l.columnsResizable);
    applyFonts();
    d->header->viewport()->update();
    d->view->viewport()->update();
}

void DataGrid::applyAppLook()
{
    // Starts from the present look, so what is not assigned below, such as the border and its
    // colour, keeps its value.
    Look l = d->look;
    l.automaticHeaderHeight = AppLook::p_piDogData_AutomaticHeaderHight;
    l.colorizedHeader = AppLook::p_piDogData_Colorized_Header;
    l.gridLinesHorizontal = AppLook::p_piDogData_Grid_Lines_Horizontal_Color;
    l.gridLinesVertical = AppLook::p_piDogData_GridLines_Vertical_Color;
    l.headingBackgroundAlpha = AppLook::p_piDogData_HeadingBG_Alpha;
    l.headingBackground = AppLook::p_piDogData_HeadingBG_Color;
    l.headingDisabledTextColor = AppLook::p_piDogData_Heading_Disabled_Text_Color;
    l.headingSelectedBackground = AppLook::p_piDogData_Heading_SelectedBG_Color;
    l.headingSelectedTextColor = AppLook::p_piDogData_Heading_Selected_Text_Color;
    l.headingTextColor = AppLook::p_PiDogData_Heading_Text_Color;
    l.backgroundA = AppLook::p_piDogData_List_Background_ColorA;
    l.backgroundB = AppLook::p_piDogData_List_Background_ColorB;
    // A disabled grid keeps the normal light-blue highlight, as every grid's opening sets it.
    l.disabledHighlightColor = AppLook::p_piDogData_List_Highlight_Color_LightBlue;
    l.disabledTextColor = AppLook::p_piDogData_List_Disabled_Text_Color;
    l.highlightColor = AppLook::p_piDogData_List_Highlight_Color_LightBlue;
    l.highlightedTextColor = AppLook::p_piDogData_List_Highlighted_Text_Color;
    l.textColor = AppLook::p_piDogData_Text_Color;
    l.alternatingBackground = AppLook::p_piDogData_Uses_Alternating_Background_Colors;
    l.usesSystemColors = AppLook::p_piDogData_Uses_System_Colors;
    l.usesThemeHighlightColor = AppLook::p_piDogData_Uses_Theme_Highlight_Color;
    l.headingFontSize = AppLook::p_piDogData_Heading_Font_Size;
    l.headingTextBold = AppLook::p_piDogData_Heading_Text_Bold;
    l.paintEmptyRows = AppLook::p_piDogData_Paint_Empty_Rows;
    l.columnsResizable = AppLook::p_piDogData_Columns_Resizable;
    l.zoomScalesColumnWidths = AppLook::p_piDogData_ZoomScalesColumnWidths;
    l.horizontalScrollBar = AppLook::p_piDogData_ScrollbarHorizontal;
    l.verticalScrollBar = AppLook::p_piDogData_ScrollbarVertical;
    setLook(l);
}

void DataGrid::setTakesFocus(bool takes)
{
    const Qt::FocusPolicy policy = takes ? Qt::StrongFocus : Qt::NoFocus;
    d->view->setFocusPolicy(policy);
    setFocusPolicy(policy);
    // With the proxy, focus given to the grid lands in the view, which handles the keys.
    setFocusProxy(takes ? d->view : nullptr);
}

void DataGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        d->view->viewport()->update();
        d->header->viewport()->update();
    }
}

// --- Copy and context menu -------------------------------------------------------------------

namespace
{

// A cell as spreadsheet programs read tab-separated text: one holding a tab, a line break or a double quote is
// put in double quotes, its own quotes doubled, so a note of several lines stays in its row and column.
QString copiedCell(const QString &text)
{
    if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QLatin1Char('"')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added, or the outer ones would be doubled
    // too: 5" pipe becomes "5"" pipe".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// Rows run from top to bottom and columns as they stand on screen, without hidden ones. The text
// is returned whether or not it goes to the clipboard.
QString DataGrid::copySelectedRows(bool toClipboard) const
{
    QStringList lines;
    for (int row : selectedRows()) {
        QStringList cells;
        for (int v = 0; v < columnCount(); ++v)
            if (isColumnVisible(v))
                cells << copiedCell(cell(row, v));
        lines << cells.join(QLatin1Char('\t'));
    }
    const QString text = lines.join(QLatin1Char('\n'));
    // With nothing selected the clipboard keeps what it held.
    if (toClipboard && !lines.isEmpty())
        QApplication::clipboard()->setText(text);
    return text;
}

void DataGrid::setMenuExecutor(MenuExecutor executor)
{
    d->menuExecutor = std::move(executor);
}

void DataGrid::openContextMenu(const QPoint &viewportPos)
{
    const QModelIndex index = d->view->indexAt(viewportPos);
    const int row = index.isValid() ? index.row() : -1;
    // Below the last row there is no index, so the row is -1, but the column is still found from
    // the horizontal position.
    const int column = visual(index.isValid() ? index.column() : d->view->columnAt(viewportPos.x()));

    // The menu lives only until this method returns. Listeners fill it while the signal runs, as
    // ColumnMemory does with its reset entry, and must not keep the pointer.
    QMenu menu(this);
    emit contextMenuRequested(&menu, row, column);
    // When no listener added an entry, no menu appears.
    if (menu.isEmpty())
        return;
    const QPoint global = d->view->viewport()->mapToGlobal(viewportPos);
    // An executor that was set takes the place of the blocking exec call and returns the chosen
    // action, or null for none.
    QAction *chosen = d->menuExecutor ? d->menuExecutor(&menu, global) : menu.exec(global);
    // Row and column are those under the pointer when the menu opened, even if an action has
    // changed the rows since.
    if (chosen)
        emit contextMenuItemChosen(chosen->text(), row, column);
}

QTableView *DataGrid::view() const
{
    return d->view;
}

QHeaderView *DataGrid::header() const
{
    return d->header;
}
