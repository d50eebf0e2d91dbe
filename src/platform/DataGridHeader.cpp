/*
 * Paints the column headings of a grid in the colours of its look, or leaves them to QHeaderView
 * when the look does not colour its header. A coloured section is built from back to front:
 * blended background, edge lines, caption, and the arrow if it is the sort column. The sort state
 * is read from the header's own indicator at each paint, so nothing is kept here but the pointer
 * to the look, which must outlive the header.
 */
#include "platform/DataGridHeader.h"

#include <QPainter>
#include <QPainterPath>

namespace
{

QColor over(const QColor &base, const QColor &top, double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    return QColor::fromRgbF(float(base.redF() + (top.redF() - base.redF()) * opacity),
                            float(base.greenF() + (top.greenF() - base.greenF()) * opacity),
                            float(base.blueF() + (top.blueF() - base.blueF()) * opacity));
}

} // namespace

DataGridHeader::DataGridHeader(const DataGrid::Look *look, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_look(look)
{
}

void DataGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!m_look->colorizedHeader) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const DataGrid::Look &look = *m_look;
    // A hidden indicator means no section counts as sorted, even if one is still set.
    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    // The alpha is a percentage: 40 becomes 0.4.
    const double opacity = look.headingBackgroundAlpha / 100.0;
    const QColor base = look.backgroundA;

    painter->save();
    painter->fillRect(rect, over(base, sorted ? look.headingSelectedBackground : look.headingBackground, opacity));
    // At opacity 1.0 this is the plain heading background, whatever the alpha, then darkened so
    // the edges stand out.
    painter->setPen(over(base, look.headingBackground, 1.0).darker(115));
    painter->drawLine(rect.right(), rect.top() + 3, rect.right(), rect.bottom() - 3);
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

    const QColor text = !isEnabled() ? look.headingDisabledTextColor
                        : sorted     ? look.headingSelectedTextColor
                                     : look.headingTextColor;
    painter->setPen(text);
    painter->setFont(font());
    // The arrow's 12 pixels are taken from the caption's right side: a sorted section 100 wide
    // leaves 80 for text, an unsorted one 92.
    const int arrow = sorted ? 12 : 0;
    const QRect area = rect.adjusted(4, 0, -4 - arrow, 0);
    const QString caption = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    painter->drawText(area, int(Qt::AlignCenter | Qt::TextSingleLine),
                      painter->fontMetrics().elidedText(caption, Qt::ElideRight, area.width()));

    if (sorted) {
        // The middle of the reserved strip, 10 pixels in from the right edge; the arrow reaches 4
        // to each side and so stays clear of the caption.
        const int cx = rect.right() - 4 - arrow / 2;
        const int cy = rect.center().y();
        QPainterPath path;
        // Y grows downwards, so the tip at cy - 3 points up for ascending.
        if (sortIndicatorOrder() == Qt::AscendingOrder) {
            path.moveTo(cx - 4, cy + 2);
            path.lineTo(cx + 4, cy + 2);
            path.lineTo(cx, cy - 3);
        } else {
            path.moveTo(cx - 4, cy - 2);
            path.lineTo(cx + 4, cy - 2);
            path.lineTo(cx, cy + 3);
        }
        path.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(path, text);
    }
    painter->restore();
}
