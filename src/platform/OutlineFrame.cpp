/*
 * Keeps a colour, corner size and line width, and strokes a rounded outline from them at each
 * paint. The drawing itself is static and leaves the painter's state as it found it.
 */
#include "platform/OutlineFrame.h"

#include "platform/AppLook.h"

#include <QPainter>

OutlineFrame::OutlineFrame(QWidget *parent) : QWidget(parent)
{
    m_color = AppLook::p_colorCanvasOutlineOnBrown;
}

void OutlineFrame::setOutlineColor(const QColor &color)
{
    m_color = color;
    update();
}

QColor OutlineFrame::outlineColor() const
{
    return m_color;
}

void OutlineFrame::setCornerArc(int arc)
{
    m_cornerArc = std::max(0, arc);
    update();
}

int OutlineFrame::cornerArc() const
{
    return m_cornerArc;
}

void OutlineFrame::setLineWidth(int pixels)
{
    m_lineWidth = std::max(1, pixels);
    update();
}

void OutlineFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    draw(p, rect(), m_color, m_cornerArc, m_lineWidth);
}

void OutlineFrame::draw(QPainter &p, const QRect &area, const QColor &color, int cornerArc, int lineWidth)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, lineWidth));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the width: at width 1, by 0.5, or
    // the stroke's outer half would be cut off.
    const qreal half = lineWidth / 2.0;
    const qreal radius = cornerArc / 2.0;
    p.drawRoundedRect(QRectF(area).adjusted(half, half, -half, -half), radius, radius);
    p.restore();
}
