#include "platform/CanvasButton.h"

#include <QMouseEvent>
#include <QPainter>

// Placeholder until the canvas layer lands.
CanvasButton::CanvasButton(QWidget *parent) : QWidget(parent) {}
void CanvasButton::setCaption(const QString &caption) { m_caption = caption; update(); }
QString CanvasButton::caption() const { return m_caption; }
void CanvasButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawText(rect(), Qt::AlignCenter, m_caption);
}
void CanvasButton::mousePressEvent(QMouseEvent *) { emit pressed(); }
