/*
 * Shows the files of a folder in a DataGrid and hands back the real names of the rows the user
 * selects. The constructor sets the selection and column memory rules, opening gives the look, and
 * setUpColumns brings in the columns; that has to come before fill, which builds its cells from
 * the grid's captions. What a cell shows may differ from the file's name, so the name travels as
 * row data from fill to selectedFileNames.
 */
#include "admin/FileListGrid.h"

#include "app/PrivateFolder.h"
#include "platform/ColumnMemory.h"
#include "platform/DataGrid.h"
#include "platform/FileListRows.h"

FileListGrid::FileListGrid(DataGrid *grid, const Db &db, const QString &columnsTable, QObject *parent)
    : QObject(parent), m_grid(grid), m_columns(new ColumnMemory(grid, db, columnsTable, this))
{
    m_columns->setKeepsOrder(false);
    m_columns->setOffersResetWidths(true);
    m_grid->setSelectionMode(DataGrid::SelectionMode::Multiple);
    m_grid->setRowHeight(22);
}

void FileListGrid::opening()
{
    m_grid->applyAppLook();
    m_grid->setTextWrap(true);
    // A file name is one long word: at the list's default width it shows whole, a little smaller.
    m_grid->setShrinksLongWords(true);
}

void FileListGrid::setUpColumns()
{
    m_columns->setUp();
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        const QString caption = m_grid->headerAt(c);
        auto is = [&caption](const char *name) {
            return caption.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        };
        // Captions are matched without regard to case, so "SIZE" counts as Size; a caption in
        // neither list becomes left-aligned text.
        const bool number = is("Row") || is("Size");
        const bool date = is("Date Modified") || is("Date Created") || is("Date Added");
        m_grid->setColumnType(c, number ? DataGrid::ValueType::Number
                                 : date ? DataGrid::ValueType::Date
                                        : DataGrid::ValueType::Text);
        m_grid->setColumnAlignment(c, (number ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    }
}

void FileListGrid::fill(const QString &folder, const std::function<QList<DirectoryEntry>(const QString &)> &listed,
                        const std::function<QString(const QString &)> &shownName)
{
    // An empty answer from recheck means the folder passed; with any other answer `listed` is not
    // called and the grid is emptied.
    const QList<DirectoryEntry> files =
        PrivateFolder::recheck(folder).isEmpty() ? listed(folder) : QList<DirectoryEntry>();
    const QList<FileListRows::Row> rows = FileListRows::rows(files, m_grid->captions(), shownName);
    // Each row comes with its real name, by which the grid keeps the user's sort, selection and scroll.
    GridRows cells = m_grid->newRows();
    cells.reserve(int(rows.size()));
    for (const FileListRows::Row &r : rows) {
        QList<GridCell> row;
        row.reserve(r.cells.size());
        for (const QString &text : r.cells)
            row.append(GridCell{text, QColor(), QColor(), false});
        cells.append(row);
        // The row just appended is the last one: after the third append the name goes to row 2.
        cells.setData(cells.size() - 1, r.fileName);
    }
    m_grid->setCells(std::move(cells));
}

QStringList FileListGrid::selectedFileNames() const
{
    QStringList names;
    for (int row : m_grid->selectedRows())
        names << m_grid->rowData(row).toString();
    return names;
}
