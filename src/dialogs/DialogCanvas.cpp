/*
 * Forwards paint and press events to callbacks set by the owner; without a paint callback nothing
 * is drawn.
 */
#include "dialogs/DialogCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

DialogCanvas::DialogCanvas(const QString &name, bool opaque, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    // An opaque canvas paints every pixel itself; a transparent one lets the backdrop show through.
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void DialogCanvas::paintEvent(QPaintEvent *)
{
    if (!onPaint)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    onPaint(p);
}

void DialogCanvas::mousePressEvent(QMouseEvent *event)
{
    // Rounding down keeps a press at 64.9 in pixel 64.
    const int x = qFloor(event->position().x());
    const int y = qFloor(event->position().y());
    // A missing handler or a false result leaves the press to QWidget's default handling.
    if (onMouseDown && onMouseDown(x, y))
        event->accept();
    else
        QWidget::mousePressEvent(event);
}
