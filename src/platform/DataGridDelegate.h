#pragma once

#include "platform/DataGrid.h"

#include <QStyledItemDelegate>

// Paints one cell of a data grid: background (cell, row or selection), text with the cell's
// colour and weight, padding, and the grid lines at its right and bottom edges.
class DataGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    DataGridDelegate(const DataGrid::Look *look, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setTextWrap(bool wrap) { m_wrap = wrap; }
    bool textWrap() const { return m_wrap; }
    void setShrinksLongWords(bool shrinks) { m_shrinkLongWords = shrinks; }

    // The font a cell draws its text in when long words shrink: smaller, down to two thirds of its pixel size,
    // while the text's longest word is wider than the area (a file name is one long word) or the text does not
    // show whole in it (a date and time wrapped onto a second line that the row cannot hold).
    static QFont fittedFont(const QString &text, QFont font, const QSize &area, bool wrap);
    // True when the lines a cell shows hold the whole text, nothing cut.
    static bool showsWhole(const QString &text, const QFont &font, const QSize &area, bool wrap);

    // The lines a cell shows of its text: text that does not fit shows from its start and ends with an
    // ellipsis. With wrap, lines break only where words may break and only as many as the height holds;
    // the last of them takes the rest of the text.
    static QStringList shownLines(const QString &text, const QFont &font, const QSize &area, bool wrap);

    static constexpr int CellPadding = 5;

private:
    const DataGrid::Look *m_look;
    bool m_wrap = false;
    bool m_shrinkLongWords = false;
};
