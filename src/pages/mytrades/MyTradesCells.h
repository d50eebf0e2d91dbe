#pragma once

#include "pages/mytrades/MyTradesData.h"
#include "platform/GridCell.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

// What each cell of the My Trades grid shows for a trade: text, text colour, weight and background,
// chosen by the column's caption, and each column's alignment and value type. Pure: no database,
// no widgets.
class MyTradesCells
{
public:
    // An invalid colour leaves the grid's own; bold false the normal weight.
    using Cell = GridCell;

    struct Palette {
        Palette(); // the application's colours
        Palette(const QColor &blue, const QColor &green, const QColor &red, const QColor &black,
                const QColor &closedBackground);
        QColor blueOnWhite;
        QColor greenOnWhite;
        QColor redOnWhite;
        QColor black;
        QColor closedTradeBackground;
    };

    enum class ValueType { Text, Number };
    struct ColumnKind {
        Qt::Alignment alignment;
        ValueType type;
    };

    // The 37 captions with a rule, in the grid's default order ("Row" first, "Reference Number" last).
    static QStringList captions();
    // Alignment and value type by caption, letter case ignored; a caption without a rule is a centred
    // number column.
    static ColumnKind columnKind(const QString &caption);

    // captions: the grid's headings in the user's current order; a heading without a rule gives a
    // plain empty cell.
    MyTradesCells(const QStringList &captions, const Palette &palette);

    // The cells of one grid row, in the order of the captions. rowIndex counts from 0 in list order.
    QList<Cell> row(const MyTradesTrade &trade, int rowIndex) const;
    // A row kept as a record until it is shown (GridRows::appendRecord): the trade and its index packed, and
    // the same cells as row() made from them.
    static QByteArray record(const MyTradesTrade &trade, int rowIndex);
    QList<Cell> rowOfRecord(const QByteArray &record) const;

private:
    QList<int> m_rules; // rule per column, -1 for none
    Palette m_palette;
};
