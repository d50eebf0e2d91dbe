/*
 * Keeps a grid's rows as compact byte blocks instead of one string and look object per cell. Cells
 * go in through encodeRow and encode, which pack UTF-8 texts with indexes into one shared table of
 * formats; reads unpack only the cell asked for. A row may also wait as a raw record, turned into
 * a block by make on its first read. At most one row is open, held unpacked for edits, and its
 * block is out of date until close packs it again, so code that moves or replaces rows closes
 * first.
 */
#include "platform/GridRows.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// A row's block: for n columns, n text ends (uint32, bytes from the start of the texts), n format indexes
// (uint32), then the texts.
namespace
{

constexpr qsizetype kEndSize = sizeof(std::uint32_t);
constexpr qsizetype kFormatSize = sizeof(std::uint32_t);

qsizetype headerSize(int columns)
{
    return qsizetype(columns) * (kEndSize + kFormatSize);
}

// Copied with memcpy because the block is plain bytes with no alignment promise. The block must
// not be empty: a blank row has no header to read.
std::uint32_t endOf(const QByteArray &block, int column)
{
    std::uint32_t end = 0;
    std::memcpy(&end, block.constData() + column * kEndSize, kEndSize);
    return end;
}

std::uint32_t formatOf(const QByteArray &block, int columns, int column)
{
    std::uint32_t index = 0;
    std::memcpy(&index, block.constData() + columns * kEndSize + column * kFormatSize, kFormatSize);
    return index;
}

} // namespace

GridRows::GridRows(int columns, std::vector<int> logicalOfVisual)
    : m_columns(std::max(0, columns)), m_logicalOfVisual(std::move(logicalOfVisual)),
      m_lastFormatOfColumn(size_t(m_columns), 0)
{
}

// Both arguments need one entry per column. With two columns holding "ab" and "é" the header takes
// 16 bytes, the ends are 2 and 4, and the block is 20 bytes long. A row with no text and only
// format 0 gets an empty block, which the readers take as blank.
QByteArray GridRows::encode(const QList<QStringView> &texts, const LookIndex *formats)
{
    bool blank = true;
    qsizetype room = headerSize(m_columns);
    for (int c = 0; c < m_columns; ++c) {
        room += m_encoder.requiredSpace(texts[c].size());
        blank = blank && texts[c].isEmpty() && formats[c] == 0;
    }
    if (blank)
        return {};
    // The texts are written into a scratch buffer of the most room they can need, and the block takes
    // only what they used.
    if (m_scratch.size() < room)
        m_scratch.resize(room);
    // Taken only after the resize, which may move the buffer.
    char *const start = m_scratch.data();
    char *const texts0 = start + headerSize(m_columns);
    char *out = texts0;
    for (int c = 0; c < m_columns; ++c) {
        out = m_encoder.appendToBuffer(out, texts[c]);
        const auto end = std::uint32_t(out - texts0);
        std::memcpy(start + c * kEndSize, &end, kEndSize);
    }
    std::memcpy(start + m_columns * kEndSize, formats, size_t(m_columns) * kFormatSize);
    return QByteArray(start, out - start);
}

QByteArray GridRows::encode(const Cells &cells)
{
    QList<QStringView> texts;
    texts.reserve(m_columns);
    for (const QString &t : cells.texts)
        texts.append(t);
    return encode(texts, cells.formats.data());
}

// Index 0 and empty texts stand for a blank row; the open row is answered from its unpacked cells.
GridRows::Cells GridRows::cellsOf(int row) const
{
    if (row == m_openRow)
        return m_open;
    make(row);
    Cells cells;
    cells.texts.resize(m_columns);
    cells.formats.assign(size_t(m_columns), 0);
    const QByteArray &block = m_rows[size_t(row)].block;
    if (block.isEmpty())
        return cells;
    for (int c = 0; c < m_columns; ++c) {
        cells.texts[c] = text(row, c);
        cells.formats[size_t(c)] = formatOf(block, m_columns, c);
    }
    return cells;
}

// Validity is hashed beside the colour, so an unset colour and a valid one whose value is 0 are
// told apart.
size_t GridRows::hashOf(const Format &f)
{
    const auto rgba = [](const QColor &c) { return c.isValid() ? quint64(c.rgba64()) : quint64(0); };
    return qHashMulti(0, rgba(f.text), f.text.isValid(), rgba(f.background), f.background.isValid(), f.bold);
}

// Different formats can share a hash, so each candidate is compared in full; -1 means not stored
// yet.
int GridRows::findFormat(const Format &format) const
{
    const auto [from, to] = m_formatsByHash.equal_range(hashOf(format));
    for (auto i = from; i != to; ++i)
        if (m_formats[i->second] == format)
            return i->second;
    return -1;
}

void GridRows::open(int row)
{
    if (row == m_openRow)
        return;
    close();
    // Must run before m_openRow is set: cellsOf answers from m_open for the open row and would
    // return the emptied cells.
    m_open = cellsOf(row);
    m_openRow = row;
}

void GridRows::close()
{
    if (m_openRow < 0)
        return;
    m_rows[size_t(m_openRow)].block = encode(m_open);
    m_openRow = -1;
    m_open = {};
}

namespace
{

// A large set of rows let go a part at a time, each in a turn of the event loop of its own, after the rows that
// replace them have shown; then the memory goes back to the system.
template <class Rows> void letGoInParts(std::shared_ptr<Rows> rows)
{
    static constexpr size_t kPart = 10000; // a few milliseconds each
    // The captured pointer keeps the rows alive between turns. A set of 25000 goes as 10000, 10000
    // and 5000, in three turns.
    QTimer::singleShot(0, QCoreApplication::instance(), [rows] {
        rows->resize(rows->size() - std::min(rows->size(), kPart));
        if (!rows->empty())
            return letGoInParts(rows);
        // Shrinking a vector keeps its capacity; swapping with an empty one frees it.
        Rows().swap(*rows);
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
}

} // namespace

// Drops the open row without packing it, since its block goes too. The table of formats stays.
void GridRows::clear()
{
    m_openRow = -1;
    m_open = {};
    // Letting go of a client's book of thousands of trades takes tens of milliseconds, and the allocator would keep
    // its memory; a small list is let go at once.
    constexpr size_t kLargeSet = 10000;
    if (m_rows.size() < kLargeSet || !QCoreApplication::instance()) {
        m_rows.clear();
        return;
    }
    letGoInParts(std::make_shared<std::vector<Row>>(std::move(m_rows)));
    m_rows = {};
}

// Returns 0 for the default look without a search. Formats are only ever appended here, so the
// indexes already packed into blocks stay right.
GridRows::LookIndex GridRows::formatIndex(const Format &format, int column)
{
    if (format == Format())
        return 0;
    // Cells of one column mostly share a look: the column's last one is tried first.
    LookIndex &last = m_lastFormatOfColumn[size_t(column)];
    if (last != 0 && m_formats[last] == format)
        return last;
    int at = findFormat(format);
    if (at < 0) {
        at = int(m_formats.size());
        m_formats.append(format);
        m_formatsByHash.emplace(hashOf(format), LookIndex(at));
    }
    last = LookIndex(at);
    return last;
}

void GridRows::append(const QList<GridCell> &cells)
{
    m_rows.push_back({});
    encodeRow(m_rows.back(), cells);
}

// Nothing is decoded until the row is first read. An empty record counts as already made, so it
// shows as a blank row.
void GridRows::appendRecord(QByteArray record)
{
    Row row;
    row.record = std::move(record);
    m_rows.push_back(std::move(row));
}

void GridRows::replace(int row, const QList<GridCell> &cells)
{
    if (row < 0 || row >= size())
        return;
    // Without this, a later close would pack the old open cells over the new block. The row's data
    // and its hash are left alone.
    close();
    Row &r = m_rows[size_t(row)];
    r.record = QByteArray();
    encodeRow(r, cells);
}

void GridRows::replaceRecord(int row, QByteArray record)
{
    if (row < 0 || row >= size())
        return;
    close();
    Row &r = m_rows[size_t(row)];
    r.block = QByteArray();
    r.record = std::move(record);
}

// Each record is used once: it is taken out of the row before the maker runs, and the empty record
// then marks the row as made. The maker must not add or remove rows, because mutableRow refers
// into m_rows during the call. Without a maker the row becomes blank.
void GridRows::make(int row) const
{
    const Row &r = m_rows[size_t(row)];
    if (r.record.isEmpty())
        return;
    // Only the cache of made cells changes: what the row shows is the same before and after.
    auto *self = const_cast<GridRows *>(this);
    Row &mutableRow = self->m_rows[size_t(row)];
    const QByteArray record = std::move(mutableRow.record);
    mutableRow.record = QByteArray();
    self->encodeRow(mutableRow, m_maker ? m_maker(record) : QList<GridCell>());
}

void GridRows::encodeRow(Row &row, const QList<GridCell> &cells)
{
    QList<QStringView> texts(m_columns);
    std::vector<LookIndex> formats(size_t(m_columns), 0);
    const qsizetype count = std::min(cells.size(), qsizetype(m_columns));
    for (qsizetype v = 0; v < count; ++v) {
        // Cells arrive in visual order and are stored in logical order: with a map of {2, 0, 1}
        // the first cell goes to column 2. Positions past the end of the map keep their own
        // number.
        const int c = v < qsizetype(m_logicalOfVisual.size()) ? m_logicalOfVisual[size_t(v)] : int(v);
        if (c < 0 || c >= m_columns)
            continue;
        const GridCell &cell = cells[v];
        texts[c] = cell.text;
        formats[size_t(c)] = formatIndex({cell.color, cell.background, cell.bold}, c);
    }
    row.block = encode(texts, formats.data());
}

// Texts are taken in logical order, without the visual map, and get the default look. Surplus
// texts are ignored and missing ones stay empty.
void GridRows::appendTexts(const QStringList &cellTexts)
{
    QList<QStringView> texts(m_columns);
    for (int c = 0; c < m_columns && c < cellTexts.size(); ++c)
        texts[c] = cellTexts[c];
    const std::vector<LookIndex> formats(size_t(m_columns), 0);
    m_rows.push_back({encode(texts, formats.data()), {}, {}});
}

void GridRows::resize(int rows)
{
    // An open row beyond the new end would otherwise be packed into a row that is gone.
    close();
    m_rows.resize(size_t(std::max(0, rows)));
}

void GridRows::removeAt(int row)
{
    // Later rows move up by one, so a remembered open position would point at the wrong row.
    close();
    if (row >= 0 && row < size())
        m_rows.erase(m_rows.begin() + row);
}

QString GridRows::text(int row, int column) const
{
    if (row < 0 || row >= size() || column < 0 || column >= m_columns)
        return {};
    if (row == m_openRow)
        return m_open.texts[column];
    return QString::fromUtf8(bytesOf(row, column));
}

// Callers check the range and deal with the open row first. A column starts where the one before
// it ends: with ends 2 and 4, column 1 is bytes 2 to 4 of the texts.
QByteArrayView GridRows::bytesOf(int row, int column) const
{
    make(row);
    const QByteArray &block = m_rows[size_t(row)].block;
    if (block.isEmpty())
        return {};
    const std::uint32_t begin = column == 0 ? 0 : endOf(block, column - 1);
    const std::uint32_t end = endOf(block, column);
    return QByteArrayView(block.constData() + headerSize(m_columns) + begin, qsizetype(end - begin));
}

// Closes the open row so that the block is current. The view points into that block and lasts only
// until the row is changed or removed.
QByteArrayView GridRows::utf8(int row, int column)
{
    if (row < 0 || row >= size() || column < 0 || column >= m_columns)
        return {};
    close();
    return bytesOf(row, column);
}

void GridRows::setText(int row, int column, const QString &text)
{
    if (row < 0 || row >= size() || column < 0 || column >= m_columns)
        return;
    // The row stays open, so several edits to it in a run cost one packing.
    open(row);
    m_open.texts[column] = text;
}

GridRows::Format GridRows::format(int row, int column) const
{
    if (row < 0 || row >= size() || column < 0 || column >= m_columns)
        return {};
    if (row == m_openRow)
        return m_formats.value(m_open.formats[size_t(column)]);
    make(row);
    const QByteArray &block = m_rows[size_t(row)].block;
    if (block.isEmpty())
        return {};
    return m_formats.value(formatOf(block, m_columns, column));
}

void GridRows::setFormat(int row, int column, const Format &format)
{
    if (row < 0 || row >= size() || column < 0 || column >= m_columns)
        return;
    const LookIndex index = formatIndex(format, column);
    open(row);
    m_open.formats[size_t(column)] = index;
}

const QVariant &GridRows::data(int row) const
{
    static const QVariant none;
    return row >= 0 && row < size() ? m_rows[size_t(row)].data : none;
}

void GridRows::setData(int row, const QVariant &data)
{
    if (row < 0 || row >= size())
        return;
    Row &r = m_rows[size_t(row)];
    r.data = data;
    // Hashes the text form, so the number 5 and the string "5" get the same hash.
    r.dataHash = qHash(data.toString());
}

size_t GridRows::dataHash(int row) const
{
    return row >= 0 && row < size() ? m_rows[size_t(row)].dataHash : qHash(QString());
}

void GridRows::setColumnCount(int columns)
{
    columns = std::max(0, columns);
    if (columns == m_columns)
        return;
    close();
    // Blocks can only be read with the column count they were packed with, so every row is
    // unpacked, and waiting records made, before m_columns changes. Going from 5 to 3 columns cuts
    // the last two; growing adds blank ones.
    std::vector<Cells> all;
    all.reserve(m_rows.size());
    for (int r = 0; r < size(); ++r)
        all.push_back(cellsOf(r));
    m_columns = columns;
    m_lastFormatOfColumn.assign(size_t(columns), 0);
    m_logicalOfVisual.clear();
    for (size_t r = 0; r < all.size(); ++r) {
        all[r].texts.resize(columns);
        all[r].formats.resize(size_t(columns), 0);
        m_rows[r].block = encode(all[r]);
    }
}

// order[i] is the old position of the row that moves to i: {2, 0, 1} puts old row 2 first. Every
// old position must appear exactly once, since rows are moved out and a position left out loses
// its row.
void GridRows::reorder(const std::vector<int> &order)
{
    close();
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (int from : order)
        sorted.push_back(std::move(m_rows[size_t(from)]));
    m_rows = std::move(sorted);
}
