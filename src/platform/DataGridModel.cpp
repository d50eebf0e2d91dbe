/*
 * Holds the cells of a grid for Qt's views and keeps them sortable and findable by key. Row
 * contents live in m_rows, with captions, alignments and value types per column beside it. Cell
 * and row changes are announced one by one, unless a batch is open, whose end resets the views
 * instead. Two records are derived from the rows: m_sortedAs, the last sort with the rows changed
 * since, and m_keyIndex, the hash table behind rowsOfKey(). Code that changes texts, keys or the
 * set of rows must update or drop both, or a later sort or lookup goes by old contents.
 */
#include "platform/DataGridModel.h"

#include "app/TextConv.h"

#include <QByteArrayView>
#include <QDate>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <unordered_map>

namespace
{

// A text that starts with a number ("12.5", "-3", "4.2 %") sorts by that number; anything
// else (empty, "No Dividends!") has no number and sorts before every number. Read from the UTF-8 bytes the rows
// keep: a sort reads one per row, without a string or a match of each.
bool leadingNumber(QByteArrayView text, double *value)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p != end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    const char *number = p;
    if (p != end && (*p == '+' || *p == '-'))
        ++p;
    const auto digit = [end](const char *c) { return c != end && *c >= '0' && *c <= '9'; };
    // A digit, or a point followed by one, must come next. This also turns away "inf" and "nan",
    // which from_chars would read as numbers.
    if (!digit(p) && !(p != end && *p == '.' && digit(p + 1)))
        return false;
    // from_chars takes a leading minus but not a plus, so the plus is stepped over.
    if (*number == '+')
        ++number;
    double d = 0.0;
    // Reads as far as the number goes and ignores the rest: "4.2 %" gives 4.2.
    const auto read = std::from_chars(number, end, d);
    *value = read.ec == std::errc() ? d : 0.0; // out of range: as TextConv::toDouble reads it
    return true;
}

template <typename T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

DataGridModel::DataGridModel(QObject *parent) : QAbstractTableModel(parent) {}

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_captions.size());
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !validCell(index.row(), index.column()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_rows.text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_alignments[index.column()]);
    case Qt::ForegroundRole: {
        const QColor c = m_rows.format(index.row(), index.column()).text;
        // An unset colour goes out as an empty QVariant. One holding an invalid QColor would
        // itself be valid, and DataGridDelegate would take it for the cell's own colour.
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::BackgroundRole: {
        const QColor c = m_rows.format(index.row(), index.column()).background;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case BoldRole:
        return m_rows.format(index.row(), index.column()).bold;
    default:
        return {};
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_captions.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_captions[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder); // the first press on a heading sorts ascending
    return {};
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Alignments and value types go back to left and Text for all columns, so set them after the
// captions. The column count changes, which is why this runs as a batch and resets the views.
void DataGridModel::setCaptions(const QStringList &captions)
{
    beginBatch();
    m_captions = captions;
    const size_t n = size_t(captions.size());
    m_alignments.assign(n, Qt::AlignLeft | Qt::AlignVCenter);
    m_types.assign(n, ValueType::Text);
    m_rows.setColumnCount(int(n));
    endBatch();
}

QString DataGridModel::caption(int column) const
{
    return m_captions.value(column);
}

void DataGridModel::setAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= m_captions.size())
        return;
    // Vertical centring is the grid's; callers name only the horizontal part.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    // Without a vertical flag the delegate would draw the text at the top of the cell.
    m_alignments[size_t(column)] = alignment;
    // Within a batch no signal is needed, as the reset at its end makes the views read everything
    // again.
    if (m_rows.size() > 0 && !m_batch)
        emit dataChanged(index(0, column), index(int(m_rows.size()) - 1, column), {Qt::TextAlignmentRole});
}

Qt::Alignment DataGridModel::alignment(int column) const
{
    if (column < 0 || column >= m_captions.size())
        return Qt::AlignLeft | Qt::AlignVCenter;
    return m_alignments[size_t(column)];
}

// The rows stay where they are until the next sort. The record of the last sort is dropped because
// that order was made by the old type, and placing only changed rows into it would mix two orders.
void DataGridModel::setValueType(int column, ValueType type)
{
    if (column >= 0 && column < m_captions.size())
        m_types[size_t(column)] = type;
    m_sortedAs.reset();
}

DataGridModel::ValueType DataGridModel::valueType(int column) const
{
    if (column < 0 || column >= m_captions.size())
        return ValueType::Text;
    return m_types[size_t(column)];
}

// Batches nest: only the first begin and the last end reach the views, so setCells() inside a
// caller's batch causes no reset of its own. Both records are dropped up front, since a batch may
// change anything.
void DataGridModel::beginBatch()
{
    m_sortedAs.reset();
    m_keyIndex.reset();
    if (m_batch++ == 0)
        beginResetModel();
}

void DataGridModel::endBatch()
{
    // An end without a begin is ignored.
    if (m_batch > 0 && --m_batch == 0)
        endResetModel();
}

// Returns the new row's number. The row goes to the end even if the model was sorted, and stays
// there until the next sort.
int DataGridModel::appendRow(const QStringList &cells)
{
    const int at = m_rows.size();
    m_sortedAs.reset();
    m_keyIndex.reset();
    if (!m_batch)
        beginInsertRows(QModelIndex(), at, at);
    m_rows.appendTexts(cells);
    if (!m_batch)
        endInsertRows();
    return at;
}

void DataGridModel::setRows(const QList<QStringList> &rows)
{
    // The rows are built aside, so the views and the old rows are untouched until setCells() swaps
    // them in.
    GridRows made(int(m_captions.size()));
    made.reserve(int(rows.size()));
    for (const QStringList &cells : rows)
        made.appendTexts(cells);
    setCells(std::move(made));
}

void DataGridModel::setCells(const QList<QList<GridCell>> &rows, const std::vector<int> &logicalOfVisual)
{
    GridRows made(int(m_captions.size()), logicalOfVisual);
    made.reserve(int(rows.size()));
    for (const QList<GridCell> &cells : rows)
        made.append(cells);
    setCells(std::move(made));
}

// Takes over the given rows. Their column count is set to that of the captions, which the rest of
// the model checks columns against.
void DataGridModel::setCells(GridRows &&rows)
{
    beginBatch();
    // The old rows go first, so that the new ones take their place in memory.
    m_rows.clear();
    m_rows = std::move(rows);
    m_rows.setColumnCount(int(m_captions.size()));
    endBatch();
}

// Writes cells given in visual order into their logical columns. Columns that get no cell keep
// what they had, and surplus cells are ignored.
void DataGridModel::setRowCells(int row, const QList<GridCell> &cells, const std::vector<int> &logicalOfVisual)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const int columns = int(m_captions.size());
    const qsizetype count = std::min(cells.size(), qsizetype(columns));
    // The key must be read before the texts are written, and only matters while an index exists.
    const QString keyBefore = m_keyIndex && m_keyColumn >= 0 ? rowKey(row) : QString();
    for (qsizetype v = 0; v < count; ++v) {
        // With a map of {2, 0, 1} the first cell goes to column 2. Positions beyond the map's end
        // stand for themselves, and targets outside the table are skipped.
        const int c = v < qsizetype(logicalOfVisual.size()) ? logicalOfVisual[size_t(v)] : int(v);
        if (c < 0 || c >= columns)
            continue;
        const GridCell &cell = cells[v];
        m_rows.setText(row, c, cell.text);
        m_rows.setFormat(row, c, {cell.color, cell.background, cell.bold});
    }
    if (m_keyColumn >= 0)
        keyMayChange(row, keyBefore);
    rowChanged(row);
    if (!m_batch && columns > 0)
        emit dataChanged(index(row, 0), index(row, columns - 1));
}

void DataGridModel::setRowCount(int count)
{
    // A negative count empties the table. An unchanged count returns before the sort record and
    // key index are dropped.
    count = std::max(0, count);
    const int now = m_rows.size();
    if (count == now)
        return;
    m_sortedAs.reset();
    m_keyIndex.reset();
    if (count > now) {
        // Both ranges are inclusive: growing from 3 to 5 announces rows 3 to 4 as inserted,
        // shrinking from 5 to 3 announces the same rows as removed.
        if (!m_batch)
            beginInsertRows(QModelIndex(), now, count - 1);
        m_rows.resize(count);
        if (!m_batch)
            endInsertRows();
    } else {
        if (!m_batch)
            beginRemoveRows(QModelIndex(), count, now - 1);
        m_rows.resize(count);
        if (!m_batch)
            endRemoveRows();
    }
}

void DataGridModel::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // Both records hold row numbers, and all rows below the removed one move up by one.
    m_sortedAs.reset();
    m_keyIndex.reset();
    if (!m_batch)
        beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    if (!m_batch)
        endRemoveRows();
}

void DataGridModel::clear()
{
    beginBatch();
    m_rows.clear();
    endBatch();
}

bool DataGridModel::validCell(int row, int column) const
{
    return row >= 0 && row < m_rows.size() && column >= 0 && column < m_captions.size();
}

QVariant DataGridModel::rowData(int row) const
{
    return m_rows.data(row);
}

// No dataChanged is sent, because data() gives row data out under no role. It affects the order
// only as the key that settles ties, so the row counts as changed just in that case.
void DataGridModel::setRowData(int row, const QVariant &data)
{
    const QString keyBefore = m_keyIndex && m_keyColumn == KeyIsRowData ? rowKey(row) : QString();
    m_rows.setData(row, data);
    if (m_keyColumn == KeyIsRowData) {
        keyMayChange(row, keyBefore);
        rowChanged(row);
    }
}

// Goes straight to m_rows without the validCell() check that data() and setText() make.
QString DataGridModel::text(int row, int column) const
{
    return m_rows.text(row, column);
}

void DataGridModel::setText(int row, int column, const QString &text)
{
    if (!validCell(row, column))
        return;
    // Read before the write, so that keyMayChange() can tell whether the key really became
    // another.
    const QString keyBefore = m_keyIndex && column == m_keyColumn ? rowKey(row) : QString();
    m_rows.setText(row, column, text);
    if (column == m_keyColumn)
        keyMayChange(row, keyBefore);
    // The row is noted whichever column changed: a key column elsewhere can also move it among
    // equal values.
    rowChanged(row);
    if (!m_batch) {
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i);
    }
}

DataGridModel::CellFormat DataGridModel::format(int row, int column) const
{
    return m_rows.format(row, column);
}

void DataGridModel::setFormat(int row, int column, const std::function<void(CellFormat &)> &change)
{
    if (!validCell(row, column))
        return;
    // The change works on a copy that is then written back whole. Formats play no part in sorting
    // or keys, so neither record is touched.
    CellFormat f = m_rows.format(row, column);
    change(f);
    m_rows.setFormat(row, column, f);
    if (!m_batch) {
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i);
    }
}

void DataGridModel::setTextColor(int row, int column, const QColor &color)
{
    setFormat(row, column, [&color](CellFormat &f) { f.text = color; });
}

void DataGridModel::setBackground(int row, int column, const QColor &color)
{
    setFormat(row, column, [&color](CellFormat &f) { f.background = color; });
}

void DataGridModel::setBold(int row, int column, bool bold)
{
    setFormat(row, column, [bold](CellFormat &f) { f.bold = bold; });
}

namespace
{

// The value a cell's column type reads from its text (a date as its day number), or the text where it reads none:
// read once per sort.
struct SortKey {
    QString text;
    double number = 0;
    bool hasValue = false;
};

// Number and Integer are read alike. The text is kept only where no value was read, which saves a
// string per row in a clean number column.
SortKey sortKey(QByteArrayView utf8, DataGridModel::ValueType type)
{
    SortKey k;
    switch (type) {
    case DataGridModel::ValueType::Number:
    case DataGridModel::ValueType::Integer:
        k.hasValue = leadingNumber(utf8, &k.number);
        break;
    case DataGridModel::ValueType::Date: {
        const QDate date = TextConv::parseSqlDate(QString::fromUtf8(utf8));
        k.hasValue = date.isValid();
        k.number = double(date.toJulianDay());
        break;
    }
    case DataGridModel::ValueType::Text:
        break;
    }
    if (!k.hasValue)
        k.text = QString::fromUtf8(utf8);
    return k;
}

// Cells without a value come before those with one. Texts compare without regard to case first;
// case decides only between texts equal but for it, so "abc" and "ABC" still get a fixed order.
int compareKeys(const SortKey &a, const SortKey &b)
{
    if (a.hasValue && b.hasValue)
        return threeWay(a.number, b.number);
    if (a.hasValue != b.hasValue)
        return a.hasValue ? 1 : -1;
    const int c = a.text.compare(b.text, Qt::CaseInsensitive);
    return c != 0 ? c : a.text.compare(b.text, Qt::CaseSensitive);
}

} // namespace

// Without a key column each key is empty, so ties in a sort fall back to the order the rows stood
// in.
QString DataGridModel::rowKey(int row) const
{
    if (m_keyColumn == KeyIsRowData)
        return m_rows.data(row).toString();
    return m_keyColumn < 0 ? QString() : m_rows.text(row, m_keyColumn);
}

// Compares by the same rules as a sort of a column of this type, leaving out the ties by key.
int DataGridModel::compareValues(const QString &a, const QString &b, ValueType type)
{
    return compareKeys(sortKey(a.toUtf8(), type), sortKey(b.toUtf8(), type));
}

// Gives the present rows with this key, in ascending order; several rows may share one. The index
// is built at the first call after it was dropped and then survives sorts.
std::vector<int> DataGridModel::rowsOfKey(const QString &key)
{
    const int n = m_rows.size();
    // These hashes are compared with qHash(key) below, so dataHash() has to agree with qHash() of
    // the row data's text, or rows would not be found.
    const auto hashOf = [this](int row) {
        return m_keyColumn == KeyIsRowData ? m_rows.dataHash(row) : qHash(rowKey(row));
    };
    if (!m_keyIndex) {
        // A table of ints twice the rows' size, without a node per row: the index of 100,000 trades is made in a few
        // ms, from the hashes their rows keep.
        KeyIndex made;
        // A power of two, so that a mask can replace the remainder, and at least twice the row
        // count: 100 rows get 256 buckets. At least half stay empty, which ends each probe.
        size_t capacity = 16;
        while (capacity < size_t(n) * 2)
            capacity *= 2;
        made.buckets.assign(capacity, -1);
        made.hashOfMade.resize(size_t(n));
        for (int r = 0; r < n; ++r) {
            const size_t hash = hashOf(r);
            made.hashOfMade[size_t(r)] = hash;
            size_t at = hash & (capacity - 1);
            // A taken bucket sends the row on to the next free one, wrapping round at the end.
            while (made.buckets[at] >= 0)
                at = (at + 1) & (capacity - 1);
            made.buckets[at] = r;
        }
        // Buckets hold the row numbers of the moment the index was made. These two arrays
        // translate between those and the present rows, so a sort rewrites only them and leaves
        // the buckets alone.
        made.rowOfMade.resize(size_t(n));
        std::iota(made.rowOfMade.begin(), made.rowOfMade.end(), 0);
        made.madeOfRow = made.rowOfMade;
        m_keyIndex = std::move(made);
    }
    std::vector<int> rows;
    const KeyIndex &index = *m_keyIndex;
    const size_t hash = qHash(key);
    const size_t mask = index.buckets.size() - 1;
    // Entries are never taken out singly, so the first empty bucket proves that no further match
    // follows.
    for (size_t at = hash & mask; index.buckets[at] >= 0; at = (at + 1) & mask) {
        const int made = index.buckets[at];
        if (index.hashOfMade[size_t(made)] != hash)
            continue;
        // Different keys can share a hash, so the key itself decides.
        if (const int row = index.rowOfMade[size_t(made)]; rowKey(row) == key)
            rows.push_back(row);
    }
    // Probing meets rows in the order they had when the index was made, which a later sort may
    // have changed.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Drops the index if the row's key differs from the one read before the write. Callers must have
// read it while the index existed.
void DataGridModel::keyMayChange(int row, const QString &before)
{
    if (m_keyIndex && rowKey(row) != before)
        m_keyIndex.reset();
}

// Notes a row for the next sort to place anew. With 1000 rows, 125 entries are kept and the next
// one drops the record, so that sort is a full one. A row changed twice counts twice here.
void DataGridModel::rowChanged(int row)
{
    if (!m_sortedAs)
        return;
    // Past a few, placing the changed rows one by one costs more than sorting them all.
    if (m_sortedAs->changed.size() >= size_t(std::max(16, m_rows.size() / 8)))
        m_sortedAs.reset();
    else
        m_sortedAs->changed.push_back(row);
}

// Returns a permutation: entry i is the present row that goes to place i. Nothing is moved yet.
std::vector<int> DataGridModel::fullOrder(int column, bool ascending)
{
    const ValueType type = m_types[size_t(column)];
    std::vector<SortKey> keys;
    keys.reserve(size_t(m_rows.size()));
    // Each text is read once here, not at each of the many comparisons.
    for (int r = 0; r < m_rows.size(); ++r)
        keys.push_back(sortKey(m_rows.utf8(r, column), type));
    std::vector<int> perm(size_t(m_rows.size()));
    std::iota(perm.begin(), perm.end(), 0);
    std::stable_sort(perm.begin(), perm.end(), [&](int x, int y) {
        const int c = compareKeys(keys[size_t(x)], keys[size_t(y)]);
        // Descending turns the comparison round instead of reversing the result, so equal rows
        // keep their order either way.
        return ascending ? c < 0 : c > 0;
    });
    // A tie goes by the rows' keys, so that equal values stand in one order whatever order the rows came in. Each
    // run of equal values is ordered on its own: its rows' keys are read, and compared, only there.
    std::vector<QString> rowKeys;
    // With values 5, 3, 5 and keys b, a, a the sort above gives rows 1, 0, 2. The run of fives is
    // rows 0 and 2, and their keys turn it into 1, 2, 0.
    for (auto run = perm.begin(); run != perm.end();) {
        const auto runEnd = std::find_if(run + 1, perm.end(),
                                         [&](int r) { return compareKeys(keys[size_t(*run)], keys[size_t(r)]) != 0; });
        if (runEnd - run > 1) {
            rowKeys.clear();
            for (auto r = run; r != runEnd; ++r)
                rowKeys.push_back(rowKey(*r));
            std::vector<int> byKey(size_t(runEnd - run));
            std::iota(byKey.begin(), byKey.end(), 0);
            const auto before = [&](int x, int y) {
                const int c = rowKeys[size_t(x)].compare(rowKeys[size_t(y)]);
                return ascending ? c < 0 : c > 0;
            };
            if (!std::is_sorted(byKey.begin(), byKey.end(), before)) {
                std::stable_sort(byKey.begin(), byKey.end(), before);
                // A copy is needed because the loop writes over the run it reads from.
                const std::vector<int> rows(run, runEnd);
                for (size_t i = 0; i < byKey.size(); ++i)
                    run[qsizetype(i)] = rows[size_t(byKey[i])];
            }
        }
        run = runEnd;
    }
    return perm;
}

// A full sort orders the rows by value, then by key, then as they stood. The rows not changed since the last sort
// still stand in that order among themselves, so each changed row goes where that order puts it among them: a
// search of the others, reading only the values and keys it compares.
std::vector<int> DataGridModel::orderPlacingChanged(int column, bool ascending, const std::vector<int> &changed)
{
    const ValueType type = m_types[size_t(column)];
    const int n = m_rows.size();
    std::vector<char> isChanged(size_t(n), 0);
    std::vector<int> moving;
    for (int r : changed)
        if (r >= 0 && r < n && !isChanged[size_t(r)]) {
            // A row may have been noted several times; it must move only once, or the permutation
            // would hold it twice.
            isChanged[size_t(r)] = 1;
            moving.push_back(r);
        }
    // Collected by row number, which is already their sorted order.
    std::vector<int> staying;
    staying.reserve(size_t(n) - moving.size());
    for (int r = 0; r < n; ++r)
        if (!isChanged[size_t(r)])
            staying.push_back(r);
    // Keys are read on demand and kept. The comparison holds references to two of them at once,
    // which works because an unordered_map keeps its elements in place when it grows.
    std::unordered_map<int, SortKey> keys;
    const auto keyOf = [&](int r) -> const SortKey & {
        auto it = keys.find(r);
        if (it == keys.end())
            it = keys.emplace(r, sortKey(m_rows.utf8(r, column), type)).first;
        return it->second;
    };
    const auto before = [&](int x, int y) {
        if (const int c = compareKeys(keyOf(x), keyOf(y)); c != 0)
            return ascending ? c < 0 : c > 0;
        if (const int c = rowKey(x).compare(rowKey(y)); c != 0)
            return ascending ? c < 0 : c > 0;
        // The row number settles what is left, in both directions, just as the stable sorts in
        // fullOrder() do. No two rows compare equal, so a plain sort is enough below.
        return x < y;
    };
    std::sort(moving.begin(), moving.end(), before);
    std::vector<int> perm;
    perm.reserve(size_t(n));
    auto from = staying.begin();
    for (int r : moving) {
        // The moving rows are sorted too, so each search can start where the last one ended.
        // Placing 3 and 5 among 1, 4, 9 gives 1, 3, 4, 5, 9.
        const auto at = std::lower_bound(from, staying.end(), r, before);
        perm.insert(perm.end(), from, at);
        perm.push_back(r);
        from = at;
    }
    perm.insert(perm.end(), from, staying.end());
    return perm;
}

void DataGridModel::sort(int column, Qt::SortOrder order)
{
    resort(column, order);
}

// Returns true only if rows changed places. A column out of range or fewer than two rows drops the
// sort record and does nothing else.
bool DataGridModel::resort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_captions.size() || m_rows.size() < 2) {
        m_sortedAs.reset();
        return false;
    }
    const bool ascending = order == Qt::AscendingOrder;
    // The old order can be built on only if it was by the same column in the same direction.
    const bool placeChanged = m_sortedAs && m_sortedAs->column == column && m_sortedAs->order == order;
    const std::vector<int> perm =
        placeChanged ? orderPlacingChanged(column, ascending, m_sortedAs->changed) : fullOrder(column, ascending);
    // Replaced only now, since the call above still reads the old list of changed rows. It is set
    // even if no row moves, because the rows do stand in this order.
    m_sortedAs = SortedAs{column, order, {}};
    bool moved = false;
    for (size_t i = 0; i < perm.size() && !moved; ++i)
        moved = perm[i] != int(i);
    // An order that leaves each row in place sends no signals, which spares the views a new
    // layout.
    if (!moved)
        return false;

    // Must come before any row moves, so that views can save their state against the old rows.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of perm: {2, 0, 1} becomes {1, 2, 0}, so old row 0 is now row 1.
    std::vector<int> newRowOf(perm.size());
    for (size_t i = 0; i < perm.size(); ++i)
        newRowOf[size_t(perm[i])] = int(i);
    m_rows.reorder(perm);
    if (m_keyIndex) {
        // Keys move with their rows, so hashes and buckets still hold. The row now at i was at
        // perm[i] and brings along the number it had when the index was made.
        std::vector<int> madeOfRow(perm.size());
        for (size_t i = 0; i < perm.size(); ++i) {
            madeOfRow[i] = m_keyIndex->madeOfRow[size_t(perm[i])];
            m_keyIndex->rowOfMade[size_t(madeOfRow[i])] = int(i);
        }
        m_keyIndex->madeOfRow = std::move(madeOfRow);
    }
    // Selection and the current cell follow their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.append(index(newRowOf[size_t(i.row())], i.column()));
    // The two lists pair up by position. This has to happen before layoutChanged, when views look
    // at their indexes again.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}
