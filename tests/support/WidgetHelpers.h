#pragma once

#include <QCoreApplication>
#include <QRect>
#include <QTest>
#include <QWidget>

// A control's box as the user sees it in its window: window coordinates.
inline QRect windowBox(QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Resizes a shown window and waits until the resize has arrived and been laid out.
inline void resizeTo(QWidget &w, QSize size)
{
    w.resize(size);
    QTRY_COMPARE(w.size(), size);
    QCoreApplication::processEvents();
}
