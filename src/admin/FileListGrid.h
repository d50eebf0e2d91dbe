#pragma once

#include "platform/DirectoryListing.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ColumnMemory;
class DataGrid;
class Db;

// The list of a file window (client files, backups, followed stock sets): the application's grid look with
// cell text wrapped, several rows selectable, columns from the window's column settings table (widths
// kept, order fixed, "Reset Widths" in the context menu), one row per file with its cells found by caption,
// and each row's real file name kept with it for every action.
class FileListGrid : public QObject
{
    Q_OBJECT
public:
    FileListGrid(DataGrid *grid, const Db &db, const QString &columnsTable, QObject *parent);

    // The grid's own opening: its look.
    void opening();
    // Columns, captions and widths from the table; value types and alignments by caption.
    void setUpColumns();
    // Replaces every row with the files `listed` finds in `folder`, the user's sort, selection and scroll kept by
    // file name. A folder that is no longer the one the start checked lists nothing: no file of another folder is
    // shown to act on.
    void fill(const QString &folder, const std::function<QList<DirectoryEntry>(const QString &)> &listed,
              const std::function<QString(const QString &)> &shownName);
    // The real names of the selected rows, from the top.
    QStringList selectedFileNames() const;

    ColumnMemory *columns() const { return m_columns; }
    DataGrid *grid() const { return m_grid; }

private:
    DataGrid *m_grid;
    ColumnMemory *m_columns;
};
