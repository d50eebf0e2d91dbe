/*
 * Paints a rectangle from four stored settings; each setter stores its value and asks for a
 * repaint, and paintEvent() reads them all.
 */
#include "platform/FormRectangle.h"

#include <QPainter>

FormRectangle::FormRectangle(QWidget *parent) : QWidget(parent) {}

void FormRectangle::setFillColor(const QColor &c)
{
    m_fill = c;
    update();
}

void FormRectangle::setBorderColor(const QColor &c)
{
    m_border = c;
    update();
}

void FormRectangle::setBorderWidth(int w)
{
    // A negative width counts as no border.
    m_borderWidth = qMax(0, w);
    update();
}

void FormRectangle::setCornerSize(int c)
{
    m_corner = qMax(0, c);
    update();
}

void FormRectangle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, m_corner > 0);
    // A pen is centred on its outline: drawing 1.5 pixels in keeps a border of 3 wholly inside the
    // widget.
    const qreal half = m_borderWidth / 2.0;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    p.setPen(m_borderWidth > 0 ? QPen(m_border, m_borderWidth) : QPen(Qt::NoPen));
    p.setBrush(m_fill);
    // The corner size is the arc's diameter, as the tables give it.
    if (m_corner > 0)
        p.drawRoundedRect(r, m_corner / 2.0, m_corner / 2.0);
    else
        p.drawRect(r);
}
