#pragma once

#include "pages/stocks/StocksRecord.h"
#include "platform/GridCell.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

// What each cell of the Stocks grid shows for a followed stock: text, text colour and weight,
// chosen by the column's caption. Pure: no database, no widgets.
class StocksCells
{
public:
    // An invalid colour leaves the grid's own; bold false the normal weight.
    using Cell = GridCell;

    // The four text colours of the rules, taken from the application's palette.
    struct Palette {
        Palette(); // the application's colours
        Palette(const QColor &blue, const QColor &green, const QColor &red, const QColor &black);
        QColor blueOnWhite;
        QColor greenOnWhite;
        QColor redOnWhite;
        QColor black;
    };

    enum class ValueType { WholeNumber, Text, DecimalNumber };
    struct ColumnKind {
        Qt::Alignment alignment;
        ValueType type;
    };

    // The 34 captions that have a rule, in the grid's default order ("Row" first, "Price Date" last).
    static const QStringList &captions();
    // Alignment and value type of a column by its caption (any caption without a rule of its own is a
    // centred decimal column).
    static ColumnKind columnKind(const QString &caption);

    // captions: the grid's headings in the user's current column order. A heading matches a rule when it
    // equals the rule's caption ignoring letter case; a heading without a rule gives empty cells.
    StocksCells(const QStringList &captions, const Palette &palette);

    // The cells of one grid row, in the order of the captions given to the constructor.
    // rowIndex counts from 0 in the order of the query result.
    QList<Cell> row(const StocksRecord &record, int rowIndex) const;
    Cell cell(int column, const StocksRecord &record, int rowIndex) const;

private:
    Cell apply(int rule, const StocksRecord &record, int rowIndex, double shareCount, double dividendsReceived) const;

    QList<int> m_rules; // rule per column, -1 for none
    bool m_hasShares = false;
    bool m_hasDividendsReceived = false;
    Palette m_palette;
};
