/*
 * Paints a rectangle with optional fill, border and rounded corners, and reports left presses. The
 * setters store a value and ask for a repaint; negative sizes become 0, which paintEvent takes as
 * no border or square corners.
 */
#include "platform/DrawnRectangle.h"

#include <QMouseEvent>
#include <QPainter>

DrawnRectangle::DrawnRectangle(QWidget *parent) : QWidget(parent) {}

void DrawnRectangle::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

QColor DrawnRectangle::fillColor() const
{
    return m_fill;
}

void DrawnRectangle::setBorderColor(const QColor &color)
{
    m_border = color;
    update();
}

QColor DrawnRectangle::borderColor() const
{
    return m_border;
}

void DrawnRectangle::setBorderThickness(int pixels)
{
    m_borderThickness = std::max(0, pixels);
    update();
}

int DrawnRectangle::borderThickness() const
{
    return m_borderThickness;
}

void DrawnRectangle::setCornerSize(int size)
{
    m_cornerSize = std::max(0, size);
    update();
}

int DrawnRectangle::cornerSize() const
{
    return m_cornerSize;
}

void DrawnRectangle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const qreal half = m_borderThickness / 2.0;
    // The pen is centred on the outline, so the box shrinks by half the thickness to keep the
    // border inside the widget: a thickness of 2 moves each side in by 1.
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    // The corner size is a diameter: 16 gives a radius of 8.
    const qreal radius = m_cornerSize / 2.0;
    if (m_cornerSize > 0)
        p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_borderThickness > 0 ? QPen(m_border, m_borderThickness) : QPen(Qt::NoPen));
    p.setBrush(m_fill.isValid() && m_fill.alpha() > 0 ? QBrush(m_fill) : QBrush(Qt::NoBrush));
    if (m_cornerSize > 0)
        p.drawRoundedRect(box, radius, radius);
    else if (m_borderThickness > 0)
        p.drawRect(box);
    else
        p.fillRect(rect(), p.brush());
}

void DrawnRectangle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit pressed(event->position().toPoint());
        return;
    }
    // Other buttons get the default handling of QWidget.
    QWidget::mousePressEvent(event);
}
