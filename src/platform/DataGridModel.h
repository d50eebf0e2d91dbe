#pragma once

#include "platform/GridCell.h"
#include "platform/GridRows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Rows of text cells with optional per-cell colours and bold, kept in display order: a sort
// reorders the rows themselves, so row indices always mean what the user sees, and each
// cell's formatting travels with its row. Columns here are logical (creation order); the
// grid maps the user's visual order onto them. The rows are held compact (GridRows).
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class ValueType { Text, Number, Integer, Date };
    enum Role { BoldRole = Qt::UserRole + 1 };

    using CellFormat = GridRows::Format;

    explicit DataGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The sort, telling whether any row moved. Rows sorted by this column and order before, of which a few changed
    // since (setRowCells, setText), are ordered by placing just those: the order is the one a full sort gives.
    bool resort(int column, Qt::SortOrder order);

    // Columns (a reset: rows keep their cells, padded or cut to the new count).
    void setCaptions(const QStringList &captions);
    QString caption(int column) const;
    void setAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment alignment(int column) const;
    void setValueType(int column, ValueType type);
    ValueType valueType(int column) const;

    // Batches: between begin and end the rows may change freely and views hear of it once.
    void beginBatch();
    void endBatch();
    bool inBatch() const { return m_batch > 0; }

    int appendRow(const QStringList &cells);
    void setRows(const QList<QStringList> &rows);
    // Every row at once with its formats; row cells stand in the grid's visual order, and column v of a row
    // goes to the logical column logicalOfVisual[v].
    void setCells(const QList<QList<GridCell>> &rows, const std::vector<int> &logicalOfVisual);
    // Rows made for this model's columns (GridRows of columnCount() columns) take the place of every row.
    void setCells(GridRows &&rows);
    // One row's cells replaced, given in the grid's visual order (placed by the map), its data kept.
    void setRowCells(int row, const QList<GridCell> &cells, const std::vector<int> &logicalOfVisual);
    void setRowCount(int count);
    void removeRow(int row);
    void clear();

    QString text(int row, int column) const;
    // A value the owner keeps with a row (a file's real name, a record's key); it moves with the row.
    QVariant rowData(int row) const;
    void setRowData(int row, const QVariant &data);
    void setText(int row, int column, const QString &text);
    CellFormat format(int row, int column) const;
    void setTextColor(int row, int column, const QColor &color);
    void setBackground(int row, int column, const QColor &color);
    void setBold(int row, int column, bool bold);

    // What tells the rows apart: the text of this logical column, or the row's data. Rows of equal sort values
    // stand in the order of their keys.
    static constexpr int KeyIsRowData = -1;
    static constexpr int NoKeyColumn = -2; // the key's caption is not among the columns: every key is empty
    void setKeyColumn(int column)
    {
        m_keyColumn = column;
        m_sortedAs.reset();
        m_keyIndex.reset();
    }
    QString rowKey(int row) const;
    // The rows holding this key, at the cost of the rows found: an index of every row's key is made at the first look
    // after the rows or their keys changed, and follows the rows through every sort.
    std::vector<int> rowsOfKey(const QString &key);

    // Orders two cell texts as the column's value type does (negative, zero, positive).
    static int compareValues(const QString &a, const QString &b, ValueType type);

private:
    bool validCell(int row, int column) const;
    // The order of a full sort; the order that places the rows changed since the last sort into the others'.
    std::vector<int> fullOrder(int column, bool ascending);
    std::vector<int> orderPlacingChanged(int column, bool ascending, const std::vector<int> &changed);
    void rowChanged(int row);
    void setFormat(int row, int column, const std::function<void(CellFormat &)> &change);

    QStringList m_captions;
    std::vector<Qt::Alignment> m_alignments;
    std::vector<ValueType> m_types;
    GridRows m_rows;
    int m_keyColumn = KeyIsRowData;
    int m_batch = 0;
    // How the rows stand since the last sort: in its order, apart from the rows changed since; none where the rows
    // were replaced, added or removed, or the columns changed.
    struct SortedAs {
        int column = -1;
        Qt::SortOrder order = Qt::AscendingOrder;
        std::vector<int> changed;
    };
    std::optional<SortedAs> m_sortedAs;
    // Each row's key as the rows stood when the index was made (their places then), and where each of those rows
    // stands now.
    struct KeyIndex {
        std::vector<size_t> hashOfMade;
        std::vector<int> buckets; // open addressing by the key's hash: a row's place then, or -1
        std::vector<int> rowOfMade;
        std::vector<int> madeOfRow;
    };
    std::optional<KeyIndex> m_keyIndex;
    void keyMayChange(int row, const QString &before);
};
