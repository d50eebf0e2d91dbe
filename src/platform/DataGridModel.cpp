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
    const Row &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return row.cells[index.column()];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_alignments[index.column()]);
    case Qt::ForegroundRole:
        if (!row.formats.empty() && row.formats[index.column()].text.isValid())
            return row.formats[index.column()].text;
        return {};
    case Qt::BackgroundRole:
        if (!row.formats.empty() && row.formats[index.column()].background.isValid())
            return row.formats[index.column()].background;
        return {};
    case BoldRole:
        return !row.formats.empty() && row.formats[index.column()].bold;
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
    for (Row &row : m_rows) {
        row.cells.resize(qsizetype(n));
        if (!row.formats.empty())
            row.formats.resize(n);
    }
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
    if (!m_rows.isEmpty() && !m_batch)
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

DataGridModel::Row DataGridModel::makeRow(const QStringList &cells) const
{
    Row row;
    row.cells = cells.mid(0, m_captions.size());
    row.cells.resize(m_captions.size());
    return row;
}

int DataGridModel::appendRow(const QStringList &cells)
{
    const int at = int(m_rows.size());
    if (!m_batch)
        beginInsertRows(QModelIndex(), at, at);
    m_rows.append(makeRow(cells));
    if (!m_batch)
        endInsertRows();
    return at;
}

void DataGridModel::setRows(const QList<QStringList> &rows)
{
    beginBatch();
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (const QStringList &cells : rows)
        m_rows.append(makeRow(cells));
    endBatch();
}

void DataGridModel::setCells(const QList<QList<GridCell>> &rows, const std::vector<int> &logicalOfVisual)
{
    takeCells(rows, logicalOfVisual);
}

void DataGridModel::setCells(QList<QList<GridCell>> &&rows, const std::vector<int> &logicalOfVisual)
{
    takeCells(rows, logicalOfVisual);
}

// Rows const: the texts are shared with the caller's; rows of the caller's own: they move.
template <class Rows> void DataGridModel::takeCells(Rows &rows, const std::vector<int> &logicalOfVisual)
{
    beginBatch();
    // The old rows go first, so that the new ones take their place in memory.
    m_rows.clear();
    m_rows.reserve(rows.size());
    const qsizetype n = m_captions.size();
    for (auto &cells : rows) {
        Row row;
        row.cells.resize(n);
        const qsizetype count = std::min({cells.size(), n, qsizetype(logicalOfVisual.size())});
        for (qsizetype v = 0; v < count; ++v) {
            auto &c = cells[v];
            const int l = logicalOfVisual[size_t(v)];
            row.cells[l] = std::move(c.text);
            if (!c.color.isValid() && !c.background.isValid() && !c.bold)
                continue;
            if (row.formats.empty())
                row.formats.resize(size_t(n));
            row.formats[size_t(l)] = {c.color, c.background, c.bold};
        }
        m_rows.append(std::move(row));
    }
    endBatch();
}

void DataGridModel::setRowCount(int count)
{
    count = std::max(0, count);
    const int now = int(m_rows.size());
    if (count == now)
        return;
    if (count > now) {
        if (!m_batch)
            beginInsertRows(QModelIndex(), now, count - 1);
        for (int i = now; i < count; ++i)
            m_rows.append(makeRow({}));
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
    return row >= 0 && row < m_rows.size() ? m_rows[row].data : QVariant();
}

void DataGridModel::setRowData(int row, const QVariant &data)
{
    if (row >= 0 && row < m_rows.size())
        m_rows[row].data = data;
}

QString DataGridModel::text(int row, int column) const
{
    return validCell(row, column) ? m_rows[row].cells[column] : QString();
}

void DataGridModel::cellChanged(int row, int column)
{
    if (!m_batch) {
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i);
    }
}

void DataGridModel::setText(int row, int column, const QString &text)
{
    if (!validCell(row, column))
        return;
    m_rows[row].cells[column] = text;
    cellChanged(row, column);
}

DataGridModel::CellFormat DataGridModel::format(int row, int column) const
{
    if (!validCell(row, column) || m_rows[row].formats.empty())
        return {};
    return m_rows[row].formats[size_t(column)];
}

DataGridModel::CellFormat &DataGridModel::formatRef(int row, int column)
{
    Row &r = m_rows[row];
    if (r.formats.empty())
        r.formats.resize(size_t(m_captions.size()));
    return r.formats[size_t(column)];
}

void DataGridModel::setTextColor(int row, int column, const QColor &color)
{
    if (!validCell(row, column))
        return;
    formatRef(row, column).text = color;
    cellChanged(row, column);
}

void DataGridModel::setBackground(int row, int column, const QColor &color)
{
    if (!validCell(row, column))
        return;
    formatRef(row, column).background = color;
    cellChanged(row, column);
}

void DataGridModel::setBold(int row, int column, bool bold)
{
    if (!validCell(row, column))
        return;
    formatRef(row, column).bold = bold;
    cellChanged(row, column);
}

int DataGridModel::compareValues(const QString &a, const QString &b, ValueType type)
{
    switch (type) {
    case ValueType::Number:
    case ValueType::Integer: {
        double x = 0, y = 0;
        const bool hasX = leadingNumber(a, &x), hasY = leadingNumber(b, &y);
        if (hasX && hasY)
            return threeWay(x, y);
        if (hasX != hasY)
            return hasX ? 1 : -1;
        break;
    }
    case ValueType::Date: {
        const QDate x = TextConv::parseSqlDate(a), y = TextConv::parseSqlDate(b);
        if (x.isValid() && y.isValid())
            return threeWay(x, y);
        if (x.isValid() != y.isValid())
            return x.isValid() ? 1 : -1;
        break;
    }
    case ValueType::Text:
        break;
    }
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c : a.compare(b, Qt::CaseSensitive);
}

void DataGridModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_captions.size() || m_rows.size() < 2)
        return;
    const ValueType type = m_types[size_t(column)];
    std::vector<int> perm(size_t(m_rows.size()));
    std::iota(perm.begin(), perm.end(), 0);
    std::stable_sort(perm.begin(), perm.end(), [&](int x, int y) {
        const int c = compareValues(m_rows[x].cells[column], m_rows[y].cells[column], type);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<Row> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newRowOf(perm.size());
    for (size_t i = 0; i < perm.size(); ++i) {
        sorted.append(std::move(m_rows[perm[i]]));
        newRowOf[size_t(perm[i])] = int(i);
    }
    m_rows = std::move(sorted);
    // Selection and the current cell follow their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.append(index(newRowOf[size_t(i.row())], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
