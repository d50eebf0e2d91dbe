#pragma once

#include "pages/SymbolText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <functional>

class Db;

// One trade of a client's trade log as the My Trades grid reads it: every column, both as the text the
// program shows for it and as a number.
struct MyTradesTrade {
    // The trade log's columns in table order.
    enum Column {
        Resource,
        Analyst,
        Symbol,
        CompanyName,
        LastPrice,
        TargetPrice,
        SymbolNote,
        DiscountWord,
        DiscountPercent,
        FrequencyWord,
        FrequencyAmount,
        FrequencyAnnual,
        FrequencyAnnualYield,
        TtmAnnual,
        TtmYield,
        InitialCost,
        Shares,
        NetCost,
        CashValue,
        PredictedRevenueAnnual,
        PredictedRevenueMonthly,
        PredictedRevenueTtmAnnual,
        PredictedRevenueTtmMonthly,
        DividendsReceived,
        PreDividendsDollars,
        PreDividendsPercent,
        PostDividendsDollars,
        PostDividendsPercent,
        BuyDate,
        BuyPrice,
        DaysHeld,
        SellDate,
        SellPrice,
        TradeNote,
        PriceDate,
        ReferenceNumber,
        ColumnCount
    };

    // A stored number shows in the default conversion ("364" for 364.0, "12.5" for a stored "12.50"); a
    // stored text shows as it is.
    QString text(Column c) const;
    // The database's own text of the value: "40.0" for a stored 40 (the cells shown as stored). Made when asked:
    // a load keeps the number alone, and only the rows shown need the text.
    QString storedText(Column c) const;
    // A stored number as it is; a stored text by its leading number ('' and words read as 0, "NaN" as
    // not-a-number).
    double number(Column c) const;
    bool closed() const;

    // Filled by the loader: a number, or the text of a value stored as text.
    void setNumber(Column c, double value);
    void setText(Column c, const QString &value);
    // The trade in a few bytes (its texts in UTF-8, its numbers exactly), appended to `out`, and read back whole
    // from `bytes` at `from`.
    void pack(QByteArray &out) const;
    static MyTradesTrade unpack(const QByteArray &bytes, qsizetype from = 0);

private:
    std::array<QString, ColumnCount> m_texts;
    std::array<double, ColumnCount> m_numbers{};
    std::bitset<ColumnCount> m_numeric;
};

// The My Trades page's data: which trades of the current client its grid lists. No widgets; the search
// words reach SQL only as bound parameters and the table name only through a validated client key.
class MyTradesData
{
public:
    // The radio group's items, by index.
    enum class Filter { Open = 0, Closed = 1, All = 2 };

    // Words beyond this many are ignored, so that a search of any length stays one reasonable statement.
    static constexpr int MaxSearchWords = SymbolText::MaxSearchWords;

    struct Query {
        QString clientKey;
        QString searchText;       // the stored, cleaned search text (SymbolText::clean)
        bool symbolsOnly = false; // a word must equal the symbol, not occur in any column
        Filter filter = Filter::Open;
    };

    // The words of the search, as every search field takes them (SymbolText::searchWords).
    static QStringList searchWords(const QString &searchText);

    // The statement of a load and the values bound to it, in parameter order.
    struct Statement {
        QString sql;
        QStringList params;
    };
    // Open trades have an empty sell date, closed ones a sell date. A trade matches the words when it
    // matches any one of them: with symbolsOnly its symbol equals the word, otherwise the word occurs in
    // any column but the reference number (ASCII letters in either case). All with words lists only
    // trades with shares above 0. Ordered by symbol, trades of one symbol in the order they were stored.
    // Throws DbError for an invalid client key. `alsoWhere`, when given, is one more condition (where a slice
    // goes on); its parameters are numbered after the words'.
    static Statement statement(const Query &query, const QString &alsoWhere = QString());

    // Hands each trade of the query to `each`, in list order, and returns how many there were. The trade
    // given is only valid during the call. Throws DbError for an invalid key or a failing statement (a
    // client without a trade log table).
    static int load(const Db &db, const Query &query, const std::function<void(const MyTradesTrade &)> &each);

    // The same load read a slice at a time, so that the window answers between slices of a large book: each
    // read() steps for about `budgetMs` (a trade at least), lets the database go and remembers the last trade it
    // gave; the next read() goes on after that trade in list order. No lock is held between slices: a write waits
    // at most one slice, and what is stored meanwhile reaches the trades not read yet (the page reads the stored
    // symbols again at the end).
    class Slices
    {
    public:
        explicit Slices(Query query) : m_query(std::move(query)) {}
        // Reads on; true once the last trade has been given. Throws as load() does.
        bool read(const Db &db, qint64 budgetMs, const std::function<void(const MyTradesTrade &)> &each);
        bool done() const { return m_done; }
        int found() const { return m_found; }
        const Query &query() const { return m_query; }

    private:
        Query m_query;
        bool m_started = false;
        bool m_lastSymbolNull = false; // trades without a symbol come first
        QString m_lastSymbol;
        qint64 m_lastRowid = 0;
        int m_found = 0;
        bool m_done = false;
    };
    // The same trades as a list.
    static QList<MyTradesTrade> load(const Db &db, const Query &query);
    // Every trade of the client's in these symbols, each as a load reads it (through the trade log's symbol index).
    static void tradesOf(const Db &db, const QString &clientKey, const QStringList &symbols,
                         const std::function<void(const MyTradesTrade &)> &each);

    // After a load that found nothing while the search field (as typed, trimmed) is empty, the page
    // selects All (unless it shows All already).
    static bool wantsAll(int tradesFound, Filter filter, const QString &searchFieldText);
};
