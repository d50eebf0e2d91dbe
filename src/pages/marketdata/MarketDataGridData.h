#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class Db;

// What the Market Data grid lists: the rows of all_MarketData in the chosen symbol set, filtered by the
// search words, and the cell each grid column shows. No widgets; every value reaches SQL as a bound
// parameter and the sort clause is assembled only from fixed names.
class MarketDataGridData
{
public:
    // all_MarketData's columns in the schema's order (Schema::allMarketDataColumns).
    enum Column {
        Symbol,
        CompanyName,
        PriceClose,
        PriceDate,
        PriceSource,
        PriceMyRefreshDate,
        DiviFrequency,
        DiviAmount,
        DiviExDividendDate,
        DiviSource,
        DiviSourceMyRefreshDate,
        ColumnCount
    };
    using Record = std::array<QString, ColumnCount>;
    static const QStringList &columnNames();

    // The three rows of the symbol-set box.
    static inline const QString kMyTrackedSymbols = QStringLiteral("My Tracked Symbols");
    static inline const QString kOpenTradesOnly = QStringLiteral("Open Trades Only");
    static inline const QString kEntireMarket = QStringLiteral("Entire Market");
    static QStringList symbolSets() { return {kMyTrackedSymbols, kOpenTradesOnly, kEntireMarket}; }
    enum class SymbolSet { MyTrackedSymbols, OpenTradesOnly, EntireMarket, None };
    // Trimmed, letter case ignored; any other text is None.
    static SymbolSet symbolSet(const QString &text);

    // The grid's order: a column of all_MarketData (letter case ignored), a type from TEXT, REAL, INTEGER
    // and NUMERIC, and Asc or Desc. A part outside those lists falls back to its default, so only fixed
    // words ever reach the statement.
    struct Sort {
        QString column = QStringLiteral("Symbol");
        QString type = QStringLiteral("TEXT");
        QString dir = QStringLiteral("Asc");
    };
    static QString orderClause(const Sort &sort);

    struct Query {
        QString symbolSet = kMyTrackedSymbols;
        QString searchText; // the cleaned search words (SymbolText::clean); blanks around are ignored
        bool symbolsOnly = false;
        Sort sort;
    };

    // The loader's rows. With words a row matches when any word matches it: with symbolsOnly its symbol
    // equals the word; otherwise the word occurs (LIKE, A-Z in either case) in the symbol, company name,
    // price, price date, frequency, amount or ex-dividend date. "Open Trades Only" keeps the followed
    // stocks whose copied share total is above 0. A symbol set of None lists nothing.
    static QList<Record> load(const Db &db, const Query &query);

    // The market data rows of these symbols, as a load reads them.
    static QList<Record> recordsOf(const Db &db, const QStringList &symbols);

    // The refill after a manual delete: the whole symbol set by symbol, no search, and the two source and
    // two refresh columns left empty until the loader runs again.
    static QList<Record> refill(const Db &db, const QString &symbolSet);

    // A mark of what a load lists: equal marks, the same rows in the same order (a write elsewhere, such as a
    // column width or a filter setting, leaves it as it is).
    static size_t stamp(const QList<Record> &records);

    // The text a grid column shows for a record at a row (from 0): "Row" gives row + 1, the eleven other
    // default captions their column, any other caption the empty text. Captions ignore letter case.
    static QString cellText(const QString &caption, const Record &record, int row);
    // Every record as the cells of the given captions, in their order.
    static QList<QStringList> rows(const QList<Record> &records, const QStringList &captions);
};
