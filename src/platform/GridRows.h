#pragma once

#include "platform/GridCell.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// A grid's rows, kept compact: each row is one block holding where each cell's text ends, an index per cell
// into one table of the formats in use, and the texts in UTF-8. A client's 120,000 trades of 37 columns
// take under 100 MB this way; a string and a format apiece took over 400 MB. Columns are the model's
// (logical) ones; rows a page makes come in the grid's visual order and are placed by the grid's map.
class GridRows
{
public:
    struct Format {
        QColor text;       // invalid: the grid's text colour
        QColor background; // invalid: the row background
        bool bold = false;
        bool operator==(const Format &) const = default;
    };

    // Rows of `columns` cells; a row given with append goes cell v to column logicalOfVisual[v] (in order
    // when the map is empty).
    explicit GridRows(int columns = 0, std::vector<int> logicalOfVisual = {});

    int columnCount() const { return m_columns; }
    int size() const { return int(m_rows.size()); }
    void reserve(int rows) { m_rows.reserve(size_t(std::max(0, rows))); }

    // A row of cells in the visual order of the map: texts, colours and weights.
    void append(const QList<GridCell> &cells);
    // A row of texts, column by column, without formats.
    void appendTexts(const QStringList &texts);
    // A row kept as its owner's record (a few bytes the owner packs) and made into cells, in the visual order
    // of the map, only when one of its cells is first read: a loader of many rows formats the rows shown, not
    // all of them. Reading the rows stays as with append: every text, format, sort and copy is the maker's.
    using Maker = std::function<QList<GridCell>(const QByteArray &record)>;
    void setMaker(Maker make) { m_maker = std::move(make); }
    void appendRecord(QByteArray record);
    // A row's content replaced: by cells (in the visual order of the map), or by a record made into cells when read.
    void replace(int row, const QList<GridCell> &cells);
    void replaceRecord(int row, QByteArray record);
    // Adds empty rows or drops the last ones.
    void resize(int rows);
    void removeAt(int row);
    // Every row dropped. A large set is let go a part at a time in turns of the event loop of their own, and its
    // memory goes back to the system: the allocator would keep it, and a grid that replaced a large book's rows would
    // go on holding the old rows' room beside the new ones.
    void clear();

    // Rows and columns outside give "" and the default format.
    QString text(int row, int column) const;
    // A cell's text as its UTF-8 bytes, valid until the rows next change: what a pass over every row reads without
    // a string of each.
    QByteArrayView utf8(int row, int column);
    void setText(int row, int column, const QString &text);
    Format format(int row, int column) const;
    void setFormat(int row, int column, const Format &format);
    const QVariant &data(int row) const;
    void setData(int row, const QVariant &data);
    // The hash of the row's data as text, taken when it was set: an index of the rows by their data is made without
    // reading each row's value again.
    size_t dataHash(int row) const;

    // Every row padded with empty cells or cut to this many columns.
    void setColumnCount(int columns);
    // Row i becomes the row that stood at order[i]; order is a permutation of the rows.
    void reorder(const std::vector<int> &order);

private:
    using LookIndex = std::uint32_t; // a cell's place in the table of looks
    struct Row {
        QByteArray block; // empty: every cell empty and unformatted
        QVariant data;
        QByteArray record; // not empty: the cells are still to be made from it
        size_t dataHash = qHash(QString());
    };
    // A row taken apart, column by column.
    struct Cells {
        QStringList texts;
        std::vector<LookIndex> formats;
    };

    Cells cellsOf(int row) const;
    QByteArrayView bytesOf(int row, int column) const; // a row not open, in range
    // A row still kept as its record gets its cells now; reading a row makes it, so this is const.
    void make(int row) const;
    void encodeRow(Row &row, const QList<GridCell> &cells);
    // Cells changed one by one are changed in their row taken apart, which goes back into its block when
    // another row is changed or the rows change as a whole: filling a row cell by cell stays linear.
    void open(int row);
    void close();
    QByteArray encode(const QList<QStringView> &texts, const LookIndex *formats);
    QByteArray encode(const Cells &cells);
    static size_t hashOf(const Format &format);
    int findFormat(const Format &format) const; // -1 when not in the table
    LookIndex formatIndex(const Format &format, int column);

    int m_columns = 0;
    std::vector<int> m_logicalOfVisual;
    std::vector<Row> m_rows;
    QList<Format> m_formats{Format()}; // index 0: no format of its own
    std::unordered_multimap<size_t, LookIndex> m_formatsByHash;
    std::vector<LookIndex> m_lastFormatOfColumn;
    QStringEncoder m_encoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_scratch;
    int m_openRow = -1;
    Cells m_open;
    Maker m_maker;
};
