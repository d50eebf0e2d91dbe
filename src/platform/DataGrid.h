#pragma once

#include "platform/GridCell.h"
#include "platform/GridRows.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QHeaderView;
class QMenu;
class QTableView;
class DataGridModel;
class DataGridView;
class DataGridHeader;
class DataGridDelegate;

// Data grid on a QTableView with our own model. "Column index" always means the visual
// position in the user's current order; captions find columns wherever the user moved them.
// Row indices are the rows as shown: sorting reorders the rows, each with its cell formats.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    enum class ValueType { Text, Number, Integer, Date };
    enum class SelectionMode { Single, Multiple };

    // The grid's appearance. The defaults are the application's grid look, so a grid looks
    // right even where no App object exists (tests, tools).
    struct Look {
        QColor textColor{0x00, 0x00, 0x00};
        QColor disabledTextColor{0x60, 0x60, 0x60};
        QColor highlightColor{0xC8, 0xE8, 0xFA};
        QColor disabledHighlightColor{0xC8, 0xE8, 0xFA};
        QColor highlightedTextColor{0x00, 0x00, 0x00};
        QColor backgroundA{0xFF, 0xFF, 0xFF};
        QColor backgroundB{0xF4, 0xF5, 0xF5};
        bool alternatingBackground = false;
        bool usesSystemColors = false;
        bool usesThemeHighlightColor = false;
        QColor gridLinesHorizontal{0xEB, 0xEB, 0xEB};
        QColor gridLinesVertical{0xEB, 0xEB, 0xEB};
        bool colorizedHeader = true;
        bool automaticHeaderHeight = true;
        QColor headingBackground{0xD3, 0xD3, 0xD3};
        int headingBackgroundAlpha = 30; // opacity of the heading colours, in percent
        QColor headingSelectedBackground{0x44, 0x44, 0x44};
        QColor headingSelectedTextColor{0x54, 0x54, 0x54};
        QColor headingTextColor{0x54, 0x54, 0x54};
        QColor headingDisabledTextColor{0x54, 0x54, 0x54};
        int headingFontSize = 13; // pixels at zoom 1
        bool headingTextBold = true;
        bool paintEmptyRows = true;
        bool columnsResizable = true;
        bool horizontalScrollBar = true;
        bool verticalScrollBar = true;
        bool border = true;
        QColor borderColor{0x44, 0x44, 0x44};
        bool zoomScalesColumnWidths = true; // shown width = stored width x zoom
    };

    // What tells the grid's rows apart: the text of the column with this caption (wherever the user moved it), or
    // the row's data (setRowData, GridRows::setData) as text. Every grid is built with one, since every grid sorts
    // at a header press and keeps the user's place by it.
    struct RowKey {
        static RowKey caption(const QString &caption) { return RowKey{caption}; }
        static RowKey rowData() { return RowKey{}; }
        QString keyCaption; // empty: the row's data
    };

    explicit DataGrid(const RowKey &key, QWidget *parent = nullptr);
    ~DataGrid() override;

    // --- Columns -------------------------------------------------------------------------
    // Tab-separated captions and comma-separated widths (width 0 keeps the data but takes no
    // room; "*" takes the room left over; a missing or unreadable width gives 100). A tab after
    // the last caption adds no column. Columns start left-aligned, of text type, visible.
    // Widths here, in columnWidths() and in columnResized are stored widths, as at zoom 1: where the
    // look's zoomScalesColumnWidths asks, the screen shows them times the zoom.
    void setColumns(const QString &tabSeparatedCaptions, const QString &commaSeparatedWidths);
    int columnCount() const;
    QString headerAt(int column) const;
    QStringList captions() const; // in the user's current order
    // Exact match first, then ignoring letter case; -1 when missing.
    int columnIndexByCaption(const QString &caption) const;

    QString columnWidths() const; // "120,0,85": the widths in the user's order
    void setColumnWidths(const QString &commaSeparatedWidths);
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    void setColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment columnAlignment(int column) const;
    void setColumnType(int column, ValueType type);
    ValueType columnType(int column) const;
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const; // false for a hidden or zero-width column

    void setColumnsMovable(bool movable);
    bool columnsMovable() const;
    void setColumnsResizable(bool resizable);
    // Moves a column by code (no columnMoved signal).
    void moveColumn(int from, int to);

    // --- Rows and cells ------------------------------------------------------------------
    int rowCount() const;
    // Cells in column order (visual); returns the new row's index.
    int addRow(const QStringList &cells = {});
    void setRows(const QList<QStringList> &rows); // replaces every row at once
    // Replaces every row at once with these cells (texts, colours, backgrounds, weights), each row's cells
    // in the user's column order.
    void setCells(const QList<QList<GridCell>> &rows);
    // Empty rows for this grid's columns, taking cells in the user's current column order: a large list is
    // made row by row in them, compact from the start, and handed over by setCells.
    GridRows newRows() const;
    void setCells(GridRows &&rows);
    // One row's cells replaced, in the user's column order; the user's sort is applied again, and the selection
    // and the scroll stay.
    void setRowCells(int row, const QList<GridCell> &cells);
    // The rows for which cellsOf gives cells (asked with each row's key and its place) replaced in one pass; the
    // user's sort is applied again once, and the selection and the scroll stay.
    using RowUpdate = std::function<std::optional<QList<GridCell>>(const QString &key, int row)>;
    void replaceRows(const RowUpdate &cellsOf);
    // The same for the rows of these keys alone, found at the cost of the rows found (a few trades of 100,000).
    void replaceRows(const QStringList &keys, const RowUpdate &cellsOf);

    // --- The user's place ----------------------------------------------------------------
    // The grid keeps the user's place by row key through every change of its rows, whoever makes it (setCells,
    // setRows, clearRows then a fill, setRowCells, replaceRows): the sort chosen (a header press or sortByColumn),
    // the selected rows, the current row and the row at the top of the view. A key missing from the new rows is
    // not selected, and until the user or the page selects, the rows that follow select it again (a search
    // undone); a top row missing keeps the scroll bar's value, and until the user scrolls, the rows that follow
    // bring that row back to the top. Rows of equal sort values stand in the order of
    // their keys, so a row update and a reload give them one order. A sort the user asks for (a header press,
    // sortByColumn, the rows after pageChoseOrder) shows the current row while it is highlighted, otherwise the head
    // of the new order; the sort applied again to changed rows keeps the place.
    QString rowKey(int row) const;
    // A control of the page chose the rows' order (the loader's, such as Stocks' "Sort By Profit Potential"): the
    // sort of a header press goes, with its indicator, and the rows that follow stand as they come; the selection
    // stays on its rows and the view shows the highlighted current one, or the head of the order. A header press
    // afterwards sorts by its column again. Every control that chooses an order goes through here.
    void pageChoseOrder();
    // Rows of another kind follow (another client's book): the next rows start at the top, unselected; the sort
    // chosen for the columns stays.
    void forgetPlace();
    void setRowCount(int count); // adds empty rows or drops the last ones
    void removeRow(int row);
    void clearRows();
    // Many single changes in a row: views repaint once at endUpdate (the selection is cleared).
    void beginUpdate();
    void endUpdate();

    // A value kept with a row and moving with it when the rows are sorted; invalid outside the grid.
    QVariant rowData(int row) const;
    void setRowData(int row, const QVariant &data);

    QString cell(int row, int column) const; // "" outside the grid
    void setCell(int row, int column, const QString &text);
    QString cellByCaption(int row, const QString &caption) const;
    void setCellByCaption(int row, const QString &caption, const QString &text);

    void setCellTextColor(int row, int column, const QColor &color); // invalid colour: grid's own
    QColor cellTextColor(int row, int column) const;
    void setCellBackground(int row, int column, const QColor &color);
    QColor cellBackground(int row, int column) const;
    void setCellBold(int row, int column, bool bold);
    bool cellBold(int row, int column) const;
    void setRowTextColor(int row, const QColor &color);
    void setRowBackground(int row, const QColor &color);

    // --- Selection -----------------------------------------------------------------------
    void setSelectionMode(SelectionMode mode);
    SelectionMode selectionMode() const;
    // Selects only this row (a row outside the grid selects nothing) and optionally scrolls to it.
    void selectRow(int row, bool scrollTo = true);
    void addRowToSelection(int row);
    void clearSelection();
    void selectAll();
    int selectedRow() const;         // the first selected row, -1 when none
    QList<int> selectedRows() const; // ascending
    int selectedRowCount() const;
    bool isRowSelected(int row) const;
    void scrollToRow(int row);

    // --- Sorting -------------------------------------------------------------------------
    // A header press sorts by that column (again: the other way) by the column's value type.
    void sortByColumn(int column, Qt::SortOrder order);
    bool sortByCaption(const QString &caption, Qt::SortOrder order); // false when missing
    int sortColumn() const;                                          // -1 while the rows are in their loaded order
    // The rows put in the order the user chose again after some changed (nothing when none was chosen); the
    // selection follows its rows and the scroll place stays.
    void sortAgain();
    Qt::SortOrder sortOrder() const;

    // --- Text, zoom, look ----------------------------------------------------------------
    // Family names map as the forms do: "System" the default sans, Helvetica/Arial a sans,
    // "Lucida Console"/"Courier New" a monospace font.
    void setFontName(const QString &family);
    QString fontName() const;
    void setFontPixelSize(int pixels); // at zoom 1
    int fontPixelSize() const;
    void setRowHeight(int pixels); // at zoom 1
    // Fonts, row height and (as the look asks) column widths scale with the zoom.
    void setZoom(double zoom);
    double zoom() const;
    QFont cellFont() const;   // as drawn now
    QFont headerFont() const; // as drawn now
    int rowHeight() const;    // as drawn now
    void setTextWrap(bool wrap);
    // A cell whose longest word is wider than its column draws it smaller (DataGridDelegate::fittedFont) before
    // cutting it: the file lists' names.
    void setShrinksLongWords(bool shrinks);
    bool textWrap() const;

    void setLook(const Look &look);
    const Look &look() const;
    // Takes the application's grid look (AppLook::p_piDogData_*).
    void applyAppLook();

    // Whether the grid takes the keyboard focus.
    void setTakesFocus(bool takes);

    // --- Copy and context menu -----------------------------------------------------------
    // The selected rows, visible columns in the user's order, cells joined by tabs and rows
    // by line feeds; also put on the clipboard when asked.
    QString copySelectedRows(bool toClipboard = true) const;

    // How a context menu is shown; returns the chosen action or nullptr. The default runs the
    // menu at the pointer (tests replace it).
    using MenuExecutor = std::function<QAction *(QMenu *menu, const QPoint &globalPos)>;
    void setMenuExecutor(MenuExecutor executor);
    // Builds and shows the context menu for a point of the cell area (viewport coordinates).
    void openContextMenu(const QPoint &viewportPos);

    // The inner view, for tests and special placements.
    QTableView *view() const;
    QHeaderView *header() const;

signals:
    void cellPressed(int row, int column);
    void cellDoubleClicked(int row, int column);
    void selectionChanged();
    // The user dragged a column from one place to another (visual indices).
    void columnMoved(int from, int to);
    // The user changed a column's width (visual index, new stored width: as shown / zoom).
    void columnResized(int column, int width);
    void columnSorted(int column, Qt::SortOrder order);
    // Before a context menu shows: the owner adds its items (row -1 below the rows).
    void contextMenuRequested(QMenu *menu, int row, int column);
    void contextMenuItemChosen(const QString &text, int row, int column);

protected:
    void changeEvent(QEvent *event) override;

private:
    int logical(int column) const;
    int visual(int logicalColumn) const;
    std::vector<int> logicalOfVisual() const;
    void applyWidth(int logicalColumn, const QString &field);
    void applyFonts();
    void applyLookToView();
    void applyVisibility(int logicalColumn);
    void sortShowingPlace(int logicalColumn, Qt::SortOrder order);
    void rowsChanging();
    void rowsChanged(bool reloaded);

    struct Impl;
    std::unique_ptr<Impl> d;
};
