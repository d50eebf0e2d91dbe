/*
 * Paints the cells of a data grid and works out which part of a text a cell can show. paint()
 * picks the colours, lets fittedFont() shrink the font if asked, gets the lines from shownLines()
 * and draws them between the padding, with the grid lines last. fittedFont() tries sizes through
 * showsWhole(), which itself calls shownLines(), so measuring and drawing follow the same breaking
 * and eliding. That holds only while both get the same font, area and wrap setting.
 */
#include "platform/DataGridDelegate.h"

#include "platform/DataGridModel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

// The look is kept as a pointer and read again at each paint, so it must outlive the delegate, and
// a change to it shows at the next repaint.
DataGridDelegate::DataGridDelegate(const DataGrid::Look *look, QObject *parent)
    : QStyledItemDelegate(parent), m_look(look)
{
}

QStringList DataGridDelegate::shownLines(const QString &text, const QFont &font, const QSize &area, bool wrap)
{
    const QFontMetrics metrics(font);
    const int width = std::max(0, area.width());
    // A line feed counts as a space, so the text's own breaks never start a new line.
    const QString flat = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // An area 40 high with a font 16 high holds two lines. At least one line is shown however low
    // the cell is, and the inner max keeps the divisor above zero.
    const int fitting = std::max(1, area.height() / std::max(1, metrics.height()));
    if (!wrap || fitting == 1)
        return {metrics.elidedText(flat, Qt::ElideRight, width)};

    // Break only where words may break; a word wider than the cell is not cut in its middle.
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QPair<int, int>> spans; // start and length of each line
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line is asked for its start and length: setting it is
        // what fills the line with words, and the next createLine() goes on where this one ended.
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    QStringList lines;
    for (int i = 0; i < spans.size() && i < fitting; ++i) {
        // The last line that fits takes the rest of the text, which then ends with an ellipsis.
        const bool last = i == fitting - 1;
        // With room for two lines and text that breaks into four, the second line gets everything
        // from its start on, and eliding then cuts it to the width.
        QString part = last ? flat.mid(spans[i].first) : flat.mid(spans[i].first, spans[i].second);
        while (part.endsWith(QLatin1Char(' ')))
            part.chop(1);
        // Earlier lines are elided too, for the case of a single word wider than the cell. The
        // spaces chopped above would otherwise count towards the width.
        lines << metrics.elidedText(part, Qt::ElideRight, width);
    }
    return lines;
}

bool DataGridDelegate::showsWhole(const QString &text, const QFont &font, const QSize &area, bool wrap)
{
    const QStringList lines = shownLines(text, font, area, wrap);
    // Lines are joined with a space because the space at each break was chopped. Simplifying both
    // sides makes line feeds and repeated spaces count as equal, so what still differs is text
    // lost to an ellipsis.
    return lines.join(QLatin1Char(' ')).simplified() == QString(text).simplified();
}

QFont DataGridDelegate::fittedFont(const QString &text, QFont font, const QSize &area, bool wrap)
{
    const int width = area.width();
    // pixelSize() is -1 for a font set in points; such a font comes back unchanged.
    const int start = font.pixelSize();
    if (start <= 0)
        return font;
    QString longest;
    for (const QString &word : QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).split(QLatin1Char(' ')))
        if (word.size() > longest.size())
            longest = word;
    // A 12 pixel font may go down to 8. An 8 pixel font stops at 6, since two thirds of it would
    // be 5. The loop ends at this minimum even if the text still does not fit, and shownLines()
    // then elides it.
    const int minimum = std::max(6, start * 2 / 3);
    for (int size = start; size > minimum && (QFontMetrics(font).horizontalAdvance(longest) > width ||
                                              !showsWhole(text, font, area, wrap));
         --size)
        font.setPixelSize(size - 1);
    return font;
}

void DataGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const DataGrid::Look &look = *m_look;
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool selected = option.state & QStyle::State_Selected;

    // The cell's own background goes before the row colours, and a selection replaces both. Odd
    // rows take the alternate colour when alternation is on.
    QColor background;
    const QVariant cellBackground = index.data(Qt::BackgroundRole);
    if (cellBackground.isValid())
        background = cellBackground.value<QColor>();
    else if (look.usesSystemColors)
        background = (look.alternatingBackground && index.row() % 2) ? option.palette.alternateBase().color()
                                                                     : option.palette.base().color();
    else
        background = (look.alternatingBackground && index.row() % 2) ? look.backgroundB : look.backgroundA;
    if (selected) {
        if (!enabled)
            background = look.disabledHighlightColor;
        else
            background = look.usesThemeHighlightColor ? option.palette.highlight().color() : look.highlightColor;
    }

    // The order differs from the background's: disabled goes first, then the cell's own colour,
    // then selection.
    QColor text;
    const QVariant cellText = index.data(Qt::ForegroundRole);
    if (!enabled)
        text = look.disabledTextColor;
    else if (cellText.isValid())
        text = cellText.value<QColor>(); // a cell's own colour stays readable in a selected row
    else if (selected)
        text = look.highlightedTextColor;
    else
        text = look.usesSystemColors ? option.palette.text().color() : look.textColor;

    painter->save();
    painter->fillRect(option.rect, background);

    QFont font = option.font;
    if (index.data(DataGridModel::BoldRole).toBool())
        font.setBold(true);
    painter->setFont(font);
    painter->setPen(text);
    // The bottom pixel row is left out because the horizontal grid line is drawn there. A 100 by
    // 20 cell leaves 90 by 19 for text.
    const QRect area = option.rect.adjusted(CellPadding, 0, -CellPadding, -1);
    const Qt::Alignment alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    const QString value = index.data(Qt::DisplayRole).toString();
    // This comes after bold is set, so that the wider bold letters are the ones measured.
    if (m_shrinkLongWords) {
        font = fittedFont(value, font, area.size(), m_wrap);
        painter->setFont(font);
    }
    const QStringList lines = shownLines(value, font, area.size(), m_wrap);
    const int lineHeight = QFontMetrics(font).height();
    const int blockHeight = lineHeight * int(lines.size());
    int top = area.top();
    // Without either flag the block starts at the top. A line taller than the area gives a
    // negative offset when centred: 24 in 19 moves it up by 2.
    if (alignment & Qt::AlignVCenter)
        top += (area.height() - blockHeight) / 2;
    else if (alignment & Qt::AlignBottom)
        top += area.height() - blockHeight;
    // The vertical part is dropped because top already places the block; each line is only centred
    // in its own strip.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    for (const QString &line : lines) {
        painter->drawText(QRect(area.left(), top, area.width(), lineHeight), int(horizontal | Qt::AlignVCenter), line);
        top += lineHeight;
    }

    // Drawn after the text, on the last pixel row and column inside the cell. The vertical line
    // comes second and so colours the shared corner.
    const QRect r = option.rect;
    painter->setPen(look.gridLinesHorizontal);
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->setPen(look.gridLinesVertical);
    painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
    painter->restore();
}
