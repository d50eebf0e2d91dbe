#pragma once

#include <QColor>
#include <QString>

#include <array>

class Db;

// The data side of the Details page's open-positions report card: the current client's open trades in the
// chosen symbol summed up in nine figures. Reads only; no widgets; values reach SQL bound.
class ReportCardData
{
public:
    // The nine rows, top to bottom.
    enum Row {
        Shares,
        MyCostPerShare,
        PurchasePrice, // the position's total initial cost, not a per-share price
        EstAnnualCurrent,
        EstAnnualTtm,
        DividendsReceived,
        UroiDollars,
        UroiPercent,
        CashValue,
        RowCount
    };

    struct Palette {
        QColor neutral;
        QColor blue;
        QColor success;
        QColor warning;
        static Palette standard(); // the application's colours
    };

    // A row's figure text and the colour of both its caption and its figure.
    struct Figure {
        QString text;
        QColor color;
    };

    struct Card {
        std::array<Figure, RowCount> rows;
        // With a symbol chosen every caption and figure is made bold; otherwise weights are left as they are.
        bool bold = false;
        const Figure &operator[](Row row) const { return rows[row]; }
    };

    // The six values the card reads; every other figure is computed from them.
    struct Inputs {
        double shares = 0;                 // SUM of the open trades' shares
        double totalInitialCost = 0;       // SUM of their initial costs
        double currentAnnualDividends = 0; // per share, from the followed stock
        double ttmDividends = 0;           // per share, from the followed stock
        double lastPrice = 0;              // from the followed stock
        double dividendsReceived = 0;      // SUM of the open trades' dividends received
    };

    // No symbol chosen: "0.00" ("0.00 %") everywhere in the neutral colour.
    static Card reset(const Palette &palette);
    static Card compute(const Inputs &inputs, const Palette &palette);
    // Sums the client's open trades (empty sell date) of the symbol and reads the followed stock's row; a
    // missing row or sum reads as 0. Throws DbError for an invalid client key or a failing statement.
    static Inputs read(const Db &db, const QString &clientKey, const QString &symbol);
    // Reset with no symbol chosen (the database is not touched), otherwise read and compute.
    static Card load(const Db &db, const QString &clientKey, const QString &symbol, const Palette &palette);
};
