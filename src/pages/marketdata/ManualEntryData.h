#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class Db;

// The data side of the manual entry window: one symbol's typed market data, how the window fills it from
// the Market Data grid, and storing or deleting it. No widgets; values reach SQL only as bound parameters.
class ManualEntryData
{
public:
    struct Entry {
        QString symbol;
        QString companyName;
        QString priceClose;
        QString priceDate;
        QString frequency; // one of frequencies(), letter case as found
        QString dividendAmount;
        QString dividendDate; // the ex-dividend date
        bool operator==(const Entry &) const = default;
    };

    // The frequency box's rows: the empty row, then the six words all_MarketData holds.
    static QStringList frequencies();

    // The window's opening fill from the grid's topmost selected row: the cells under the seven captions
    // ("Symbol", "Company Name", "Price", "Price Date", "Dividend Frequency", "Dividend Amount",
    // "Ex-Dividend Date", letter case ignored) as they stand; no row selected gives empty cells. A caption
    // the grid lacks keeps the field's form value (empty, the price "0.0000"). Then a blank price date
    // becomes today and a blank price "0.01". The symbol is not yet filtered here.
    static Entry openingFill(const QStringList &captions, const QStringList &selectedRowCells, const QDate &today);

    // The stored row of a symbol as the window shows it (the Details page's "Set" fills the window so);
    // nothing when all_MarketData has no row for it.
    static std::optional<Entry> read(const Db &db, const QString &symbol);

    // The first reason the typed entry is not plausible market data (the check every source of prices
    // shares: symbol, price, and the dates and dividend when given), or empty. Blank fields give none here.
    static QString problem(const Entry &entry);

    // What the window put in its fields for one symbol, and that symbol's stored row as it was read then (none:
    // the symbol had no row).
    struct Shown {
        Entry fields;
        std::optional<Entry> stored;
    };

    // Save: every text trimmed (the frequency as chosen); nothing is written and false comes back while
    // the symbol or the price is blank, or the entry has a problem(). A new symbol gets a row with empty source and
    // refresh columns; an existing one has its six other named columns rewritten, empty texts included, and keeps its
    // price and dividend sources and refresh stamps. With `shown` for the same symbol, what is written follows
    // WriteBack: the price with its date, the dividend amount with its ex-date, the company name and the frequency
    // are records written whole when the user edited them and not at all otherwise, so a value stored meanwhile
    // stays; an edited record stored anew meanwhile is written as the user saw and edited it, and `notice` (when
    // given) names what it replaced. One transaction, in which the symbol's followed stock and the rows of the
    // client with the key (none: no client) follow the new values (Calc::refreshSymbols).
    static bool save(const Db &db, const Entry &entry, const QString &clientKey = QString(),
                     const std::optional<Shown> &shown = std::nullopt, QString *notice = nullptr);

    // Delete: the symbol's row of all_MarketData and every dividend of it, in one transaction with the same
    // refresh as save(); the followed stock and the trades stay. The symbol is trimmed, an empty one deletes
    // only empty-symbol rows.
    static void remove(const Db &db, const QString &symbol, const QString &clientKey = QString());

    // The question Delete asks first.
    static QString deleteQuestion(const QString &symbol);
};
