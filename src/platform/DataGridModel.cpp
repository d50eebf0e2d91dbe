#include "platform/DataGridModel.h"

#include "app/TextConv.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace
{

// A text that starts with a number ("12.5", "-3", "4.2 %") sorts by that number; anything
// else (empty, "No Dividends!") has no number and sorts before every number.
bool leadingNumber(const QString &text, double *value)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    if (!re.match(text).hasMatch())
        return false;
    *value = TextConv::toDouble(text);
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
    m_alignments[size_t(column)] = alignment;
    if (m_rows.size() > 0 && !m_batch)
        emit dataChanged(index(0, column), index(int(m_rows.size()) - 1, column), {Qt::TextAlignmentRole});
}

Qt::Alignment DataGridModel::alignment(int column) const
{
    if (column < 0 || column >= m_captions.size())
        return Qt::AlignLeft | Qt::AlignVCenter;
    return m_alignments[size_t(column)];
}

void DataGridModel::setValueType(int column, ValueType type)
{
    if (column >= 0 && column < m_captions.size())
        m_types[size_t(column)] = type;
}

DataGridModel::ValueType DataGridModel::valueType(int column) const
{
    if (column < 0 || column >= m_captions.size())
        return ValueType::Text;
    return m_types[size_t(column)];
}

void DataGridModel::beginBatch()
{
    if (m_batch++ == 0)
        beginResetModel();
}

void DataGridModel::endBatch()
{
    if (m_batch > 0 && --m_batch == 0)
        endResetModel();
}

int DataGridModel::appendRow(const QStringList &cells)
{
    const int at = m_rows.size();
    if (!m_batch)
        beginInsertRows(QModelIndex(), at, at);
    m_rows.appendTexts(cells);
    if (!m_batch)
        endInsertRows();
    return at;
}

void DataGridModel::setRows(const QList<QStringList> &rows)
{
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

void DataGridModel::setCells(GridRows &&rows)
{
    beginBatch();
    // The old rows go first, so that the new ones take their place in memory.
    m_rows.clear();
    m_rows = std::move(rows);
    m_rows.setColumnCount(int(m_captions.size()));
    endBatch();
}

void DataGridModel::setRowCells(int row, const QList<GridCell> &cells, const std::vector<int> &logicalOfVisual)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const int columns = int(m_captions.size());
    const qsizetype count = std::min(cells.size(), qsizetype(columns));
    for (qsizetype v = 0; v < count; ++v) {
        const int c = v < qsizetype(logicalOfVisual.size()) ? logicalOfVisual[size_t(v)] : int(v);
        if (c < 0 || c >= columns)
            continue;
        const GridCell &cell = cells[v];
        m_rows.setText(row, c, cell.text);
        m_rows.setFormat(row, c, {cell.color, cell.background, cell.bold});
    }
    if (!m_batch && columns > 0)
        emit dataChanged(index(row, 0), index(row, columns - 1));
}

void DataGridModel::setRowCount(int count)
{
    count = std::max(0, count);
    const int now = m_rows.size();
    if (count == now)
        return;
    if (count > now) {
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

void DataGridModel::setRowData(int row, const QVariant &data)
{
    m_rows.setData(row, data);
}

QString DataGridModel::text(int row, int column) const
{
    return m_rows.text(row, column);
}

void DataGridModel::setText(int row, int column, const QString &text)
{
    if (!validCell(row, column))
        return;
    m_rows.setText(row, column, text);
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

// A cell's text with the value its column's type reads from it, read once per sort.
struct SortKey {
    QString text;
    double number = 0;
    QDate date;
    bool hasValue = false;
};

SortKey sortKey(QString text, DataGridModel::ValueType type)
{
    SortKey k;
    k.text = std::move(text);
    switch (type) {
    case DataGridModel::ValueType::Number:
    case DataGridModel::ValueType::Integer:
        k.hasValue = leadingNumber(k.text, &k.number);
        break;
    case DataGridModel::ValueType::Date:
        k.date = TextConv::parseSqlDate(k.text);
        k.hasValue = k.date.isValid();
        break;
    case DataGridModel::ValueType::Text:
        break;
    }
    return k;
}

int compareKeys(const SortKey &a, const SortKey &b, DataGridModel::ValueType type)
{
    if (a.hasValue && b.hasValue)
        return type == DataGridModel::ValueType::Date ? threeWay(a.date, b.date) : threeWay(a.number, b.number);
    if (a.hasValue != b.hasValue)
        return a.hasValue ? 1 : -1;
    const int c = a.text.compare(b.text, Qt::CaseInsensitive);
    return c != 0 ? c : a.text.compare(b.text, Qt::CaseSensitive);
}

} // namespace

QString DataGridModel::rowKey(int row) const
{
    if (m_keyColumn == KeyIsRowData)
        return m_rows.data(row).toString();
    return m_keyColumn < 0 ? QString() : m_rows.text(row, m_keyColumn);
}

int DataGridModel::compareValues(const QString &a, const QString &b, ValueType type)
{
    return compareKeys(sortKey(a, type), sortKey(b, type), type);
}

void DataGridModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_captions.size() || m_rows.size() < 2)
        return;
    const ValueType type = m_types[size_t(column)];
    std::vector<SortKey> keys;
    keys.reserve(size_t(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r)
        keys.push_back(sortKey(m_rows.text(r, column), type));
    // A tie goes by the rows' keys, so that equal values stand in one order whatever order the rows came in.
    std::vector<QString> rowKeys;
    rowKeys.reserve(size_t(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r)
        rowKeys.push_back(rowKey(r));
    std::vector<int> perm(size_t(m_rows.size()));
    std::iota(perm.begin(), perm.end(), 0);
    std::stable_sort(perm.begin(), perm.end(), [&](int x, int y) {
        int c = compareKeys(keys[size_t(x)], keys[size_t(y)], type);
        if (c == 0)
            c = rowKeys[size_t(x)].compare(rowKeys[size_t(y)]);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(perm.size());
    for (size_t i = 0; i < perm.size(); ++i)
        newRowOf[size_t(perm[i])] = int(i);
    m_rows.reorder(perm);
    // Selection and the current cell follow their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.append(index(newRowOf[size_t(i.row())], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
