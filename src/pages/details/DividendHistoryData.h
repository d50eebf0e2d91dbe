#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class Db;

// The data side of the Details page's dividend history grid and of its two buttons: the chosen symbol's
// stored dividends, what each cell shows by its column's caption, making one of them the symbol's current
// dividend, and the places the Max/Min button gives the grid. No widgets; values reach SQL bound.
class DividendHistoryData
{
public:
    // One stored dividend of the symbol, as read.
    struct Dividend {
        QString amount; // divi_amount as stored
        QString declarationDate;
        QString exDividendDate;
        QString paymentDate;
        QString recordDate;
    };

    // With a symbol chosen: deletes the symbol's dividends stored without an amount, then reads the rest,
    // newest ex-dividend date (as text) first. No symbol chosen: nothing, and the database is not touched.
    // Throws DbError.
    static QList<Dividend> load(const Db &db, const QString &symbol);

    // What the cell under a caption shows for the dividend in grid row `row` (from 0): "Row" the row number
    // from 1, "Amount" the amount as a number in "0.00######", the four date columns their stored text.
    // Any other caption: empty.
    static QString cell(const QString &caption, const Dividend &dividend, int row);
    // "Row" and "Amount" sort as numbers, the rest as text.
    static bool sortsAsNumber(const QString &caption);

    // Makes a history row's amount and ex-dividend date (the texts its cells show, unchanged) the symbol's
    // current dividend in all_MarketData; no other column changes and a missing row is not created.
    // Refused (false, nothing written) with no symbol chosen or an empty amount: a press without a selected
    // row must never wipe the current dividend. Throws DbError.
    static bool useDividend(const Db &db, const QString &symbol, const QString &amount, const QString &exDividendDate);

    // The grid's Max/Min button. Every rectangle in window coordinates.
    struct MaxMinLayout {
        QString caption;         // after the press: "Min" enlarged, "Max" restored
        QRect button;            // the Max/Min button
        QRect grid;              // the history grid
        QRect useDividend;       // the Use Dividend button, over the grid's top right corner
        bool gridBottomAnchored; // enlarged, the grid's height follows the window's
    };
    // A press while the button shows `caption`: "Max" enlarges the grid to 700 wide and the page's height
    // less 100; "Min" gives it its normal size; any other caption changes nothing.
    static MaxMinLayout maxMinPressed(const QString &caption, const QRect &button, const QRect &grid,
                                      const QRect &useDividend, int pagePanelHeight);

    // Where the three small buttons of the panel draw their caption's baseline start, by their height and
    // width, enabled state and hover.
    enum class SmallButton { Set, MaxMin, UseDividend };
    static QPoint captionPosition(SmallButton button, const QSize &size, bool enabled, bool hover);
};
