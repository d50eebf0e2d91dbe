#pragma once

#include "pages/PageMessage.h"

#include <QString>

#include <optional>

class Calc;
class Db;

// The data side of the Details page's trade form: checking the form, adding (and so duplicating),
// updating and deleting a trade of the current client, each with its recalculation, and the form values
// of a stored trade. No widgets; every value reaches SQL as a bound parameter.
//
// The client is the one the Calc object was made for. Each add, update and delete is one transaction
// with its recalculation: all or nothing.
class TradeEntryData
{
public:
    // The six entry fields as they stand.
    struct Form {
        QString shares;
        QString buyDate;
        QString buyPrice;
        QString sellDate;
        QString sellPrice;
        QString note;
    };

    // What the Details page shows about the symbol when Add is pressed; the Info fields as they stand,
    // saved or not.
    struct Shown {
        QString symbol;
        QString company;
        QString resource;
        QString analyst;
        QString targetPrice;
        QString symbolNote;
        QString lastPrice; // the last price label's text
    };

    enum class Status {
        Done,    // stored and recalculated
        Refused, // the form was refused: message says why; nothing stored
        Ignored, // nothing to act on (no symbol chosen, no trade loaded, the loaded trade is gone)
        Failed   // a statement failed: everything rolled back; message reports it
    };

    struct Result {
        Status status = Status::Ignored;
        std::optional<PageMessage> message; // for the message window, with Refused and Failed
        QString referenceNumber;            // the trade acted on
    };

    // The checks of Add and Update, in this order: a sell date needs a sell price; the shares and the buy
    // price must be above 0; a date must be one the program can compute with; the sell date may not come
    // before the buy date. Nothing when the form passes.
    static std::optional<PageMessage> validate(const Form &form);

    // Symbol, client key and whole seconds since 1970, joined by underscores.
    static QString referenceNumber(const QString &symbol, const QString &clientKey, qint64 secondsSince1970);

    // Shares times buy price (each trimmed text read as a number), in the shortest round-trip text.
    static QString initialCost(const Form &form);

    // Adds the form as a new trade of the symbol: its reference number from the given moment, moved on to
    // the next free second when a trade of the symbol already holds it; the Info values and the last
    // price as shown; the discount and dividend figures as stored in the followed stock (stock table
    // convention: a discount is negative); the price date of the symbol's market data. Then steps 03 to 12
    // for a closed trade (an open one gets its figures from the drivers), the symbol's position totals row
    // when missing, and what both client drivers store for the symbol.
    static Result add(const Db &db, Calc &calc, const Shown &shown, const Form &form, qint64 secondsSince1970);
    static Result add(const Db &db, Calc &calc, const Shown &shown, const Form &form); // now

    // Writes the form back into the loaded trade (symbol note, shares, buy date and price, initial cost,
    // sell date and price, trade note), recalculates it, keeps its symbol's position totals row in step
    // with the symbol's open trades, and stores what both client drivers store for the symbol.
    static Result update(const Db &db, Calc &calc, const QString &loadedReferenceNumber, const Form &form,
                         const QString &symbolNote);

    // Deletes the loaded trade, removes its symbol's position totals row when no open trade of the symbol
    // is left, stores what both client drivers store for the symbol and copies the symbol's totals into the shared
    // stock table.
    static Result remove(const Db &db, Calc &calc, const QString &loadedReferenceNumber);

    // The form values of a stored trade, as the trades grid shows them (shares "#.########" when
    // fractional, with a leading 0 below one; prices "0.00######"; a sell price of 0 empty; an empty buy
    // date as today). Nothing when the trade is not found.
    static std::optional<Form> loadForm(const Db &db, const QString &clientKey, const QString &referenceNumber);
};
