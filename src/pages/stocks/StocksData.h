#pragma once

#include "pages/stocks/StocksRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

class Db;

// The Stocks page's data: which followed stocks the grid lists, and adding followed stocks.
// No widgets; every value reaches SQL as a bound parameter.
class StocksData
{
public:
    // What the page's search field and check boxes choose.
    struct Query {
        QString clientKey;         // the current client; its "<key>_sd" table must exist for a load
        QString searchText;        // the cleaned search text (SymbolText::clean)
        bool symbolsOnly = false;  // a word matches the symbol exactly, not any column
        bool showAllStocks = true; // false: only stocks the client holds (share total above 0)
        bool sortByProfitPotential = false;
    };

    struct Load {
        // False when the client has no position totals table: the grid keeps what it shows.
        bool loaded = false;
        // In the grid's row order: by symbol, or by profit potential (greatest first).
        QList<StocksRecord> records;
    };

    // The rows to show. A stock matches when any word of the search (SymbolText::searchWords: the first 50)
    // matches: with symbolsOnly, its symbol equals the word; otherwise any of its columns contains the word
    // (LIKE, ASCII letters in either case).
    // Profit potential = max(regular yield, TTM yield) - discount percentage, SQLite's arithmetic.
    static Load load(const Db &db, const Query &query);

    // The followed stocks of these symbols, each as a load reads it (those not followed are left out).
    static QList<StocksRecord> records(const Db &db, const QStringList &symbols);

    // After a load that found nothing while the search field (as typed, trimmed) is empty, the page
    // ticks its show-all-stocks box so that every followed stock is listed.
    static bool wantsShowAll(const Load &load, const QString &searchFieldText);

    // The row to highlight for the current symbol: the last record whose symbol equals it (letter case
    // ignored); -1 for the placeholder "Symbol" or when the symbol is not among the records.
    static int rowOfSymbol(const QList<StocksRecord> &records, const QString &currentSymbol);

    struct AddResult {
        QStringList added;     // newly followed, in the order typed
        QStringList refreshed; // already followed: company name and last price rewritten, notes kept
        QStringList messages;  // one per typed symbol without market data: "<symbol> not found in Market Data."
    };

    // Follows every typed symbol that has a row in all_MarketData, taking its company name and close
    // price from there; an already followed symbol gets those two refreshed and keeps everything else.
    // The typed text is cleaned and split as SymbolText::symbols does. In the caller's transaction, with the
    // figures that follow (PageHost::storeFigures). The caller shows each message (plain message box, in order)
    // and restarts the Stocks loader; this function does neither.
    static AddResult addSymbols(const Db &db, const QString &typedText);
};
