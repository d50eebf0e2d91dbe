#pragma once

#include <QString>

#include <optional>

class Db;

// The data side of the Details page's Info section: loading the chosen symbol's notes, saving them,
// the change test behind the captions' marks, and unfollowing the symbol. No widgets; every value reaches
// SQL as a bound parameter.
class SymbolInfoData
{
public:
    // True for the placeholder "Symbol" (any letter case): no symbol is chosen.
    static bool isNoSymbol(const QString &symbol);

    struct Info {
        bool chosen = false;        // a symbol is chosen; false: the section is emptied and disabled
        bool followed = false;      // the symbol has a followed-stock row
        bool hasMarketData = false; // the symbol has an all_MarketData row (its values were copied)
        // The followed-stock row's values as read, unformatted (the kept values of the change marks).
        QString resource;
        QString analyst;
        QString targetPrice;
        QString note;
        QString companyName;
        QString lastPrice;
        QString priceDate;

        // What the fields and labels show.
        QString lastPriceText() const;   // "0.0000"; "0.0000" with no symbol chosen
        QString targetPriceText() const; // "0.0000"; empty with no symbol chosen
        QString priceDateText() const;   // "Price Date:  " + date; "Price Date" with no symbol chosen
    };

    // With a symbol chosen: copies the company name, close price and price date of its all_MarketData row
    // into its followed-stock row (skipped when either row is missing), then reads the followed-stock row
    // (empty values when the symbol is not followed). With no symbol chosen the database is not touched.
    static Info load(const Db &db, const QString &symbol);

    enum class Field { Resource, Analyst, TargetPrice, Note };

    struct Values {
        QString resource;
        QString analyst;
        QString targetPrice;
        QString note;
    };

    // Stores the trimmed values through FollowedStockStore's writer: the symbol's followed-stock row, and
    // resource, analyst and target price in every client's open trades of the symbol with the discount or premium
    // of that target. With `kept` (the values the load showed and read), each field is a record of WriteBack: one
    // the user did not change (compared exactly, letter case counting) is not written, so a value stored meanwhile
    // (an import's target price) stays; a changed one stored anew since the load is written and named in the
    // returned notice (empty when none). One transaction. Throws DbError.
    static QString save(const Db &db, const QString &symbol, const Values &values,
                        const std::optional<Values> &kept = std::nullopt);

    // The stored values of the symbol's followed-stock row (empty ones when it is not followed).
    static Values stored(const Db &db, const QString &symbol);

    // Whether the user changed a field from what the load showed, exactly: letter case counts (what a save writes).
    static bool isEdited(Field field, const QString &fieldText, const QString &kept);

    // The change mark's test of one field against its kept value, both sides alike so that what the load
    // shows never counts as changed: resource, analyst and note trimmed, letter case ignored (only the captions'
    // look; a save compares with isEdited) (the note's line
    // breaks as the note area keeps them); the target price as numbers ("12" equals a kept "12.0000", empty
    // equals 0), or as the load shows it (a kept "12.345678" shown as "12.3457").
    static bool isChanged(Field field, const QString &fieldText, const QString &kept);

    // Shares of the symbol's open trades (empty sell date) summed over every client in user_Clients,
    // fractional shares included. A client whose trade log is missing is skipped.
    static double openSharesAllClients(const Db &db, const QString &symbol);

    // The unfollow button's state for such a sum: enabled at 0, disabled above 0; below 0 (impossible
    // with the form's masks) nothing, the button keeps its state.
    static std::optional<bool> unfollowEnabled(double openShares);

    // Stops following the symbol: deletes its followed-stock row only (market data, dividend history and
    // the trades stay). Refused (false, nothing changed) with no symbol chosen, or while any client holds
    // shares of it in an open trade. Throws DbError.
    static bool unfollow(const Db &db, const QString &symbol);
};
