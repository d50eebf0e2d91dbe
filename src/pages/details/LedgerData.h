#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class Db;

// The data side of the Details page's trades grid (TAB_Details_Ledger_DataView): the current client's
// trades of one symbol, what each cell shows, the per-caption column settings, and the places the
// grid's Max/Min button gives itself and the grid. No widgets; every value reaches SQL as a bound parameter.
class LedgerData
{
public:
    // One trade as the grid lists it.
    struct Trade {
        int rowNumber = 0;   // 1-based through open and then closed trades
        bool closed = false; // the sell date holds text
        QString symbol;
        double shares = 0;
        QString buyDate;
        double buyPrice = 0;
        double initialCost = 0;
        double dividendsReceived = 0;
        double netCost = 0;
        QString sellDate;
        double sellPrice = 0;
        qint64 daysHeld = 0;
        double roiPreDividendsDollars = 0;
        double roiPreDividendsPercent = 0;
        double roiPostDividendsDollars = 0;
        double roiPostDividendsPercent = 0;
        QString note;
        QString referenceNumber;
    };

    // The client's trades of the symbol: open trades (empty sell date) first, then closed ones, each group
    // newest first (reference number descending as text), numbered 1.. through both groups. The symbol is
    // compared as stored. A client without a trade log table has no trades. Throws DbError for an invalid
    // client key or a failing statement.
    static QList<Trade> loadTrades(const Db &db, const QString &clientKey, const QString &symbol);

    // The seventeen captions the cells know, in the order they are tested.
    static const QStringList &captions();

    // What a cell shows. Unset colours and a false bold leave the grid's own look; an unwritten cell stays
    // empty.
    struct Cell {
        bool written = false;
        QString text;
        std::optional<QColor> textColor;
        bool bold = false;
        std::optional<QColor> background;
    };

    struct Palette {
        QColor blue;               // the trade's own data
        QColor green;              // gains, dividends, a net cost below the initial cost, a year or more held
        QColor black;              // exactly zero
        QColor red;                // losses, a net cost above the initial cost, less than a year held
        QColor closedBackground;   // every written cell of a closed trade
        static Palette standard(); // the application's colours
    };

    // The cell of a trade under a column caption (letter case ignored); a caption outside captions() gives
    // an unwritten cell.
    static Cell cell(const QString &caption, const Trade &trade, const Palette &palette);

    // Column settings by caption (letter case ignored): only "Trade Note" is left-aligned; "Trade Note",
    // "Symbol" and the two dates sort as text, every other column as a number.
    static bool isLeftAligned(const QString &caption);
    static bool sortsAsText(const QString &caption);

    // The grid's zoom for a value of its font-size slider.
    static double zoomForSlider(int sliderValue) { return sliderValue / 10.0; }

    // The Max/Min button over the grid's top right corner. All rectangles in one coordinate system;
    // panel is the page panel's place in it.
    struct MaxMinLayout {
        QString caption; // the caption after the press: "Min" enlarged, "Max" restored
        QRect button;    // the button's new place
        int gridTop = 0; // the grid's new top and height; its left and width stay
        int gridHeight = 0;
        bool dividendHistoryVisible = true;
    };
    // A press with the caption it shows ("Max" enlarges, anything else restores; letter case ignored).
    static MaxMinLayout maxMinPressed(const QString &caption, const QRect &button, const QRect &grid,
                                      const QRect &panel);
    // Where the button draws its caption's baseline start, by caption, hover and the button's height.
    static QPoint maxMinCaptionPosition(const QString &caption, bool hover, int buttonHeight);
};
