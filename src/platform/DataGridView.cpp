/*
 * Draws a table whose look can fill the space under the last row with empty rows, and turns the
 * copy key into a signal. The look is read through a borrowed pointer at every paint, so it must
 * outlive the view.
 */
#include "platform/DataGridView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

DataGridView::DataGridView(const DataGrid::Look *look, QWidget *parent) : QTableView(parent), m_look(look) {}

void DataGridView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (!m_look->paintEmptyRows || !model())
        return;
    const int rows = model()->rowCount();
    const int step = verticalHeader()->defaultSectionSize();
    // With no rows, the bands start at the top of the viewport.
    int y = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
    const int bottom = viewport()->height();
    // A step of 0 would never move y, and the loop below would not end.
    if (y >= bottom || step <= 0)
        return;

    QPainter painter(viewport());
    const int right = horizontalHeader()->length() - horizontalHeader()->offset();
    // Counting goes on from the real rows, so the alternation continues: after 3 rows, the first
    // band is row 3, odd, and takes backgroundB.
    for (int row = rows; y < bottom; ++row, y += step) {
        const QRect band(0, y, std::min(right, viewport()->width()), step);
        const bool second = m_look->alternatingBackground && row % 2;
        painter.fillRect(band, second ? m_look->backgroundB : m_look->backgroundA);
        painter.setPen(m_look->gridLinesHorizontal);
        painter.drawLine(band.left(), band.bottom(), band.right(), band.bottom());
    }
    painter.setPen(m_look->gridLinesVertical);
    // Computed anew, since the loop has moved y to the bottom.
    const int top = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
    for (int v = 0; v < horizontalHeader()->count(); ++v) {
        const int logical = horizontalHeader()->logicalIndex(v);
        if (horizontalHeader()->isSectionHidden(logical))
            continue;
        const int x = columnViewportPosition(logical) + columnWidth(logical) - 1;
        painter.drawLine(x, top, x, bottom);
    }
}

void DataGridView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        emit copyRequested();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
