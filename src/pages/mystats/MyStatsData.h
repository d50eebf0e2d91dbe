#pragma once

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class Db;

// The My Stats page's figures: five sections, each one summing query over the current client's trade
// log, turned into what the page's labels show. No widgets: a section returns the label changes and the
// page applies them, so a failing query changes no label.
class MyStatsData
{
public:
    // A change of one label, by its name; what is not set stays as it is.
    struct LabelChange {
        QString label;
        std::optional<QString> text;
        QColor color; // invalid: unchanged
        std::optional<bool> bold;

        bool operator==(const LabelChange &) const = default;
    };
    using Changes = QList<LabelChange>;

    struct Palette {
        Palette(); // the application's colours
        Palette(const QColor &blue, const QColor &success, const QColor &warning, const QColor &white);
        QColor blueOnBrown;    // section 1's cost, shares and average price
        QColor successOnBrown; // a gain, an income, a market value above the cost
        QColor warningOnBrown; // a loss, a market value below the cost
        QColor whiteOnBrown;   // the entry state
    };

    // A caption label and the value label beside it.
    struct FigureRow {
        QString caption;
        QString value;
        QString resetText; // "0.00", or "0.00 %" for the four percentages
    };
    // The seventeen rows from the top of the page to the bottom.
    static const QList<FigureRow> &figureRows();
    // The five section headings.
    static const QStringList &headings();

    // On arrival at the page: every caption and value label in the entry colour, not bold, every value
    // label showing its reset text. The headings are not touched.
    static Changes entryState(const Palette &palette);
    // After a failed reading: the entry state with every value label empty.
    static Changes unreadState(const Palette &palette);
    // While a reading is under way: the entry state with every value label empty, the headings untouched.
    static Changes readingState(const Palette &palette);

    // What the five sections sum, read in one scan of the trade log: sections 1 to 3 over the open
    // trades, 4 over the trades sold after the day 365 days before `today`, 5 over every closed trade.
    // Each sum is 0 over no rows. Throws DbError when the query fails (an invalid client key, a client
    // without a trade log table).
    struct Sums {
        double openCost = 0, openShares = 0, openCash = 0, openPre = 0, openDividends = 0, openPost = 0;
        double openCurrAnnual = 0, openTtmAnnual = 0;
        struct Closed {
            double invested = 0, cash = 0, dividends = 0;
        } closed12Months, closedAll;
    };
    static Sums sums(const Db &db, const QString &clientKey, const QDate &today);
    // The same sums per symbol of the log (a trade without a symbol under the empty one). `symbols` reads only
    // theirs, each through the log's symbol index, and leaves out a symbol without trades; null reads every trade.
    using SymbolSums = QMap<QString, Sums>;
    static SymbolSums sumsBySymbol(const Db &db, const QString &clientKey, const QDate &today,
                                   const QStringList *symbols = nullptr);
    // The sums of every symbol read a slice at a time, so that the window answers between slices of a large book:
    // each read() reads trades for about `budgetMs` (one at least; -1: to the end), lets the database go and
    // remembers the last trade read; the next read() goes on after it. The trades are read in the log's own order
    // (a scan of its pages, not a walk of the symbol index that visits each page again and again), and each
    // symbol's sums are added in that order, as the query of one symbol adds them. No lock is held between slices;
    // what is stored meanwhile reaches the trades not read yet.
    class SumSlices
    {
    public:
        SumSlices(QString clientKey, const QDate &today);
        // Reads on; true once the last trade has been read. Throws as sumsBySymbol does, and DbError when a trade
        // read is not past the last one (a reading that did not move on would go round for ever).
        bool read(const Db &db, qint64 budgetMs);
        bool done() const { return m_done; }
        // The sums once done.
        SymbolSums sums() const;
        const QString &clientKey() const { return m_clientKey; }
        const QDate &today() const { return m_today; }

    private:
        QString m_clientKey;
        QDate m_today;
        std::optional<qint64> m_lastRow;
        QHash<QString, Sums> m_sums; // as added, before a sum that is not a number counts as 0
        bool m_done = false;
    };
    // Their total, added in the symbols' order: the same sums always give the same figures, read whole or
    // refreshed a symbol at a time.
    static Sums total(const SymbolSums &bySymbol);

    // The sections, in page order, from the sums.
    static Changes openTrades(const Sums &sums, const Palette &palette);
    static Changes returns(const Sums &sums, const Palette &palette);
    static Changes estimatedRevenues(const Sums &sums, const Palette &palette);
    static Changes closedTradesPast12Months(const Sums &sums, const Palette &palette);
    static Changes closedTradesAll(const Sums &sums, const Palette &palette);
};
