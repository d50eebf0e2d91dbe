#pragma once

#include "platform/DataGrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWindow>

// Drags the right edge of a column's heading with the mouse, as the user widens or narrows a column: a press on
// the edge, moves a few pixels at a time with the button held, and the release, each given to the window as the
// window system gives them, so the header sees what a user's drag sends. `column` is the visual position;
// `shownWidth` the width on screen the drag ends at. False when the edge cannot be brought into view or the column
// did not take the width.
inline bool dragColumnEdge(DataGrid &grid, int column, int shownWidth)
{
    QHeaderView *h = grid.header();
    QWidget *viewport = h->viewport();
    QWindow *window = viewport->window()->windowHandle();
    const int logical = h->logicalIndex(column);
    if (!window || logical < 0 || !viewport->isVisible())
        return false;
    // An edge out of view is first scrolled to, as the user does with the scroll bar, into the middle of the view.
    const auto edgeAt = [h, logical] { return h->sectionViewportPosition(logical) + h->sectionSize(logical) - 1; };
    if (edgeAt() < 0 || edgeAt() >= viewport->width()) {
        QScrollBar *bar = grid.view()->horizontalScrollBar();
        bar->setValue(bar->value() + edgeAt() - viewport->width() / 2);
        QCoreApplication::processEvents();
    }
    const int edge = edgeAt();
    if (edge < 0 || edge >= viewport->width())
        return false;
    const int y = viewport->height() / 2;
    const auto at = [viewport, y](int x) { return viewport->mapTo(viewport->window(), QPoint(x, y)); };
    const int end = edge + shownWidth - h->sectionSize(logical);
    QTest::mouseMove(window, at(edge));
    QTest::mousePress(window, Qt::LeftButton, {}, at(edge));
    const int step = end > edge ? 5 : -5;
    for (int x = edge + step; step > 0 ? x < end : x > end; x += step)
        QTest::mouseMove(window, at(x));
    QTest::mouseMove(window, at(end));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(end));
    return h->sectionSize(logical) == shownWidth;
}
