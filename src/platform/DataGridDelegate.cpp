#include "platform/DataGridDelegate.h"

#include "platform/DataGridModel.h"

#include <QPainter>

DataGridDelegate::DataGridDelegate(const DataGrid::Look *look, QObject *parent)
    : QStyledItemDelegate(parent), m_look(look)
{
}

void DataGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const DataGrid::Look &look = *m_look;
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool selected = option.state & QStyle::State_Selected;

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
    const QRect area = option.rect.adjusted(CellPadding, 0, -CellPadding, -1);
    const Qt::Alignment alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    const QString value = index.data(Qt::DisplayRole).toString();
    if (m_wrap) {
        painter->drawText(area, int(alignment | Qt::TextWordWrap), value);
    } else {
        const QString shown = QFontMetrics(font).elidedText(value, Qt::ElideRight, area.width());
        painter->drawText(area, int(alignment | Qt::TextSingleLine), shown);
    }

    const QRect r = option.rect;
    painter->setPen(look.gridLinesHorizontal);
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->setPen(look.gridLinesVertical);
    painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
    painter->restore();
}
