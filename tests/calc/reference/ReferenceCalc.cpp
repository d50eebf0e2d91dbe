/*
 * Recomputes stock, trade and position figures in an SQLite database and writes them back, through
 * SQL that is prepared on first use and cached by slot. Steps run under a Scope: the outermost one
 * holds the transaction or savepoint and nested ones join it, so a driver's run is stored whole or
 * not at all. The two client drivers also build Lookups, temporary tables whose flags make the
 * steps pick the twin statements that read them. Steps hand results on through table columns, so
 * the order of the calls matters. recalculateAll goes through the symbols twice, because stock and
 * trade figures need the prices copied there and the position totals need those figures in turn.
 */
#include "ReferenceCalc.h"

#include "app/Schema.h"
#include "app/TextConv.h"
#include "calc/DividendDateRepair.h"

#include <sqlcipher/sqlite3.h>

#include <QDate>

namespace
{

// Prepared statements, one slot each. A "...L" slot is the same query on the driver's temporary
// lookups; it gives the same rows in the same order as its plain twin.
enum Slot {
    // stock level
    K01Select,
    K01Update,
    K02Select,
    K02Update,
    K03Select,
    K03Update,
    K04Select,
    K04Update,
    K05Select,
    K05Update,
    K06Select,
    K06Update,
    K06Zero,
    K07Select,
    K07Update,
    // shared by the client drivers
    TableCount,
    OpenTrades,
    DividendSum,
    DividendSumL,
    LastPrice,
    // per trade
    T03Update,
    T04Select,
    T04Update,
    T05Select,
    T05Update,
    T06Select,
    T06Update,
    T07Select,
    T07Update,
    T08Select,
    T08Update,
    T09Select,
    T09Update,
    T10Select,
    T10Update,
    T11Select,
    T11Update,
    T12Select,
    T12Update,
    // per symbol
    FollowedSymbols,
    PriceSelect,
    PriceUpdateShared,
    PriceUpdateTrades,
    PriceUpdateTradesL,
    S01Sum,
    S01SumL,
    S01Update,
    S02Sum,
    S02SumL,
    S02Update,
    S04Agg,
    S04AggL,
    S04Update,
    S05Agg,
    S05AggL,
    S05Update,
    SharesSum,
    SharesSumL,
    S06Shared,
    S06UpdateAnnual,
    S06UpdateMonthly,
    S07Shared,
    S07UpdateAnnual,
    S07UpdateMonthly,
    S08Symbols,
    S08SymbolSum,
    S08SymbolSumL,
    S08Update,
    S09Update,
    S10Agg,
    S10AggL,
    S10Update,
    S11Net,
    S11Update,
    S12Update,
    S13Update,
    S14Select,
    S14Update,
    S15Update,
    S16Select,
    S16Update,
    S17Select,
    S17Update,
    SlotCount
};

// Both names carry the temp schema and must match the tables that Lookups::build creates and
// Lookups::drop removes; stmt() puts them into the "...L" statements.
const QString kDividendLookup = QStringLiteral("temp.mervolin_calc_dividends");
const QString kTradeLookup = QStringLiteral("temp.mervolin_calc_trades");

// Resets a query when the reading is done, so no statement keeps a read open between calls.
class Reset
{
public:
    // Holds a reference, so the statement must outlive the guard. The statements used here live in
    // m_stmts, which outlasts any one call.
    explicit Reset(Stmt &s) : m_s(s) {}
    ~Reset() { m_s.reset(); }
    Reset(const Reset &) = delete;
    Reset &operator=(const Reset &) = delete;

private:
    Stmt &m_s;
};

// Figures worked out in C++ become text here before they are stored, since the store helpers take
// a QString. The percent of stock step 01 is the exception: it has a fixed number pattern of its
// own.
QString num(double value)
{
    return TextConv::fromDouble(value);
}

// Payments a year of a dividend frequency word; compared without regard to case, not trimmed.
int paymentsPerYear(const QString &word)
{
    // An unlisted word gives 0, which makes the annual amount of step 04 come out as 0. For
    // example "quarterly" matches and gives 4, while "Monthly" with a trailing blank matches
    // nothing and gives 0.
    static const struct {
        const char *word;
        int payments;
    } table[] = {{"Weekly", 52},   {"Monthly", 12},    {"Bi-Monthly", 6},
                 {"Quarterly", 4}, {"Semi-Annual", 2}, {"Annual", 1}};
    for (const auto &row : table)
        if (word.compare(QLatin1String(row.word), Qt::CaseInsensitive) == 0)
            return row.payments;
    return 0;
}

// A symbol's open trades, as the tail of a query whose first parameter is the symbol.
QString openTradesOf(const QString &tl, bool lookup)
{
    // CROSS JOIN keeps SQLite from reordering the join: the lookup is read first, by its symbol
    // key, and each trade is then fetched by row id. That gives one short range read per symbol in
    // row id order. The sell date is tested on the live trade row, because the lookup also lists
    // closed trades.
    if (lookup)
        return QStringLiteral("FROM %1 m CROSS JOIN %2 t ON t.rowid = m.rid "
                              "WHERE m.symbol = ?1 AND t.tl_trade_sellToCloseDate = ''")
            .arg(kTradeLookup, tl);
    // Callers in stmt() pass the text "%2" as the table name, so the placeholder survives this
    // arg() call and is swapped for the real trade log at the end of stmt(). The two-argument
    // arg() above replaces both markers in one pass, so a "%2" it inserts is not expanded again.
    return QStringLiteral("FROM %1 WHERE tl_trade_symbol = ?1 AND tl_trade_sellToCloseDate = ''").arg(tl);
}

// An open trade as the client drivers collect them before working on any. The steps never write
// these columns, so reading them with the list gives what a read per trade would.
struct OpenTrade {
    QString referenceNumber;
    // Identifies the row even when two trades share a reference number; the row id twins of the
    // per-trade statements are keyed by it.
    QString rowid;
    QString symbol;
    QString buyDate;
    QString sellDate;
    double shares;
};

// Reads the list to its end before the caller writes to the same table. Columns are taken by
// position, so the SELECT of the OpenTrades slot must keep the order of the struct's fields.
std::vector<OpenTrade> readOpenTrades(Stmt &q)
{
    std::vector<OpenTrade> trades;
    Reset r(q);
    while (q.step())
        trades.push_back({q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.number(5)});
    return trades;
}

// The numbers in the given columns of the first row of a query keyed by one value; NULL and no row
// read as 0.
template <size_t N> std::array<double, N> numbersFor(Stmt &q, const QString &key, const int (&columns)[N])
{
    // SQLite refuses a bind on a statement that is still being stepped, so the previous use has to
    // be reset by now; the guard on the next line does the same for the use that follows. N comes
    // from the length of the column list, and a caller that unpacks the result must name just as
    // many variables.
    q.bind(1, key);
    Reset r(q);
    std::array<double, N> values{};
    if (q.step())
        for (size_t i = 0; i < N; ++i)
            values[i] = q.number(columns[i]);
    return values;
}

double numberFor(Stmt &q, const QString &key)
{
    // An aggregate without GROUP BY returns one row even when nothing matches, with a NULL sum, so
    // a symbol without open trades also ends up as 0 here.
    return numbersFor(q, key, {0})[0];
}

// First column of the first row of a query keyed by one value, as text; empty without a row.
QString textFor(Stmt &q, const QString &key)
{
    q.bind(1, key);
    Reset r(q);
    return q.step() ? q.text(0) : QString();
}

// Works for updates that take the value as ?1 and the symbol as ?2; the order of the two arguments
// here is the order of the parameters.
void storeForSymbol(Stmt &u, const QString &value, const QString &symbol)
{
    u.bind(1, value).bind(2, symbol);
    u.exec();
}

// For updates that work out their value inside SQL from other columns of the same row, so the
// symbol is the sole parameter.
void execForSymbol(Stmt &u, const QString &symbol)
{
    u.bind(1, symbol);
    u.exec();
}

// Rows of (value, symbol) for ReferenceCalc::storeRows: the row's two columns as they are, or the symbol in
// the first column with its figure in the second written as the shortest number text.
QPair<QString, QString> asGiven(Stmt &q)
{
    return {q.text(0), q.text(1)};
}

// Turns the columns round: the queries used with it select the symbol first, while storeRows binds
// the value as ?1 and the symbol as ?2.
QPair<QString, QString> figureOfSymbol(Stmt &q)
{
    return {num(TextConv::toDouble(q.text(1))), q.text(0)};
}

} // namespace

// ---------------------------------------------------------------- transaction scope

// The outermost call opens the transaction (BEGIN IMMEDIATE, so a writer on another connection
// waits instead of deadlocking us half-way), or a savepoint inside a caller's transaction.
// Nested calls join it. Anything but commit() rolls the whole run back.
class ReferenceCalc::Scope
{
public:
    explicit Scope(ReferenceCalc &calc) : m_calc(calc)
    {
        // A depth above 0 means an outer scope is active on this calculator, so this one just
        // counts itself. With driver 00 calling step 03, the depth goes 1, 2 and back to 1, and
        // the transaction is touched by the driver's scope alone.
        if (m_calc.m_depth > 0) {
            ++m_calc.m_depth;
            return;
        }
        sqlite3 *h = m_calc.m_db.handle();
        if (!h)
            throw DbError(QStringLiteral("no database connection"));
        // Autocommit is on exactly when no transaction is open on the connection. If the caller
        // has one open, BEGIN would fail, so a named savepoint is used and the caller keeps the
        // final say over its own transaction.
        m_own = sqlite3_get_autocommit(h) != 0;
        m_calc.m_db.execScript(m_own ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT mervolin_calc"));
        // Set after the script has succeeded. If BEGIN throws, the constructor fails, the
        // destructor does not run, and the depth must still be what it was before.
        m_outer = true;
        ++m_calc.m_depth;
    }

    void commit()
    {
        // Does nothing in a nested scope, whose writes become permanent with the outermost commit,
        // and nothing on a second call. If COMMIT itself throws, m_done stays false and the
        // destructor rolls back.
        if (!m_outer || m_done)
            return;
        m_calc.m_db.execScript(m_own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE mervolin_calc"));
        m_done = true;
    }

    ~Scope()
    {
        // A nested scope left without commit() does not undo anything by itself. It relies on the
        // exception travelling on to the outermost scope, so an error caught half-way up would let
        // the outer commit keep the partial work.
        if (m_outer && !m_done) {
            // Ends any half-read query first, so that no cursor is open on the data when the
            // rollback takes it away.
            m_calc.resetStatements();
            try {
                // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack; the
                // RELEASE after it takes the savepoint off, so the caller's transaction goes on as
                // before.
                m_calc.m_db.execScript(m_own ? QStringLiteral("ROLLBACK")
                                             : QStringLiteral("ROLLBACK TO mervolin_calc; RELEASE mervolin_calc"));
            } catch (const DbError &) {
                // SQLite may already have ended the transaction after the error.
            }
            // Temporary tables built inside the transaction vanish with the rollback, so the
            // lookup flags and the current trade's row id have to be cleared with them. Otherwise
            // the next call would pick statements that read tables which are gone.
            m_calc.endRun();
        }
        // Runs for nested and outermost scopes alike and balances the increment in the
        // constructor; a depth left above 0 would make later calls believe a transaction is open.
        --m_calc.m_depth;
    }

    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    ReferenceCalc &m_calc;
    // True for the one scope that opened something and so has to close it.
    bool m_outer = false;
    // True when that was a transaction of its own, false when it was a savepoint; commit and
    // rollback choose their SQL by it.
    bool m_own = false;
    bool m_done = false;
};

// Temporary lookups for one driver run, inside its transaction. They are keyed by symbol and then by
// the source row id, so a lookup visits a symbol's rows in the order a plain scan would and the sums
// come out bit for bit the same.
class ReferenceCalc::Lookups
{
public:
    Lookups(ReferenceCalc &calc, bool withTrades) : m_calc(calc)
    {
        const Db &db = m_calc.m_db;
        // The date is fixed once for the run, so that the dividend windows of open trades end on
        // the same day even if midnight passes while the run is working.
        m_calc.m_today = TextConv::todaySql();
        // A run visits every open trade several times: keep the trade log in the page cache instead of
        // reading and decrypting its pages again and again. Restored when the run ends.
        const qint64 setting = qint64(db.scalarNumber(QStringLiteral("PRAGMA cache_size")));
        // SQLite reports a negative cache_size in KiB and a positive one in pages, so both are
        // brought to KiB before the comparison. For example -2000 is 2000 KiB, and 5000 pages of
        // 4096 bytes are 5000 * 4096 / 1024 = 20000 KiB; both lie under the 65536 KiB of a run and
        // are raised. A larger cache is left as it is.
        const qint64 kib =
            setting < 0 ? -setting : setting * qint64(db.scalarNumber(QStringLiteral("PRAGMA page_size"))) / 1024;
        if (kib < kRunCacheKib) {
            // Kept in its own unit, sign included, so that restoring it gives back pages for pages
            // and KiB for KiB. While this stays empty, there is nothing to restore.
            m_cacheSize = QString::number(setting);
            db.execScript(QStringLiteral("PRAGMA cache_size = -%1").arg(kRunCacheKib));
        }
        // A constructor that throws gets no destructor call, so the flags, the date and the cache
        // size are put back here. Tables already created are left to the rollback of the Scope
        // around the run.
        try {
            build(withTrades);
        } catch (...) {
            m_calc.endRun();
            try {
                restoreCache();
            } catch (const DbError &) {
                // The first error is the one to report.
            }
            throw;
        }
    }

    // Drops them while the run's transaction is still open.
    void done()
    {
        // The flags go down first, so no later step picks a lookup statement. Then open readers
        // are reset, because SQLite refuses to drop a table that is still being read. The "...L"
        // statements stay cached for the next run, which creates its tables under the same names.
        m_calc.endRun();
        m_calc.resetStatements();
        drop();
        restoreCache();
        // Set last: if the drop or the restore throws, the destructor makes another attempt at
        // both.
        m_done = true;
    }

    ~Lookups()
    {
        // Reached without done() when a step threw. The drivers declare the lookups after their
        // Scope, so this runs before the rollback, while the transaction is still open.
        if (m_done)
            return;
        m_calc.endRun();
        try {
            m_calc.resetStatements();
            drop();
            restoreCache();
        } catch (const DbError &) {
            // The run's rollback removes them.
        }
    }

    Lookups(const Lookups &) = delete;
    Lookups &operator=(const Lookups &) = delete;

private:
    static constexpr qint64 kRunCacheKib = 64 * 1024;

    void build(bool withTrades)
    {
        const Db &db = m_calc.m_db;
        // Clears leftovers under the same names, which would make the CREATE statements fail.
        drop();
        // Clustered by symbol, then by the source row id: one range read per symbol, in scan order.
        // A NULL symbol never equals the symbol asked for, so leaving such rows out changes nothing.
        db.execScript(QStringLiteral("CREATE TEMP TABLE mervolin_calc_dividends (divi_symbol TEXT, seq INTEGER, "
                                     "divi_amount REAL, divi_exDividendDate TEXT, PRIMARY KEY (divi_symbol, seq)) "
                                     "WITHOUT ROWID"));
        db.execScript(QStringLiteral("INSERT INTO temp.mervolin_calc_dividends "
                                     "SELECT divi_symbol, rowid, divi_amount, divi_exDividendDate "
                                     "FROM common_DividendHistory WHERE divi_symbol IS NOT NULL"));
        // Raised once the table is filled, since from here on the steps choose the "...L"
        // statements.
        m_calc.m_dividendLookup = true;
        if (withTrades) {
            // Lists closed trades as well, because the price copy writes to every trade of a
            // symbol; sums over open trades filter when they read the trade row. The copy stays
            // valid through a run because the steps change neither a trade's symbol nor the set of
            // trades.
            db.execScript(QStringLiteral("CREATE TEMP TABLE mervolin_calc_trades (symbol TEXT, rid INTEGER, "
                                         "PRIMARY KEY (symbol, rid)) WITHOUT ROWID"));
            db.exec(QStringLiteral("INSERT INTO temp.mervolin_calc_trades SELECT tl_trade_symbol, rowid FROM %1 "
                                   "WHERE tl_trade_symbol IS NOT NULL")
                        .arg(m_calc.tradeLog()));
            m_calc.m_tradeLookup = true;
        }
    }

    void restoreCache()
    {
        if (!m_cacheSize.isEmpty())
            m_calc.m_db.execScript(QStringLiteral("PRAGMA cache_size = %1").arg(m_cacheSize.toLongLong()));
        m_cacheSize.clear();
    }

    void drop()
    {
        // Drops both tables whatever the run was built with; IF EXISTS covers the run without the
        // trade lookup.
        m_calc.m_db.execScript(QStringLiteral("DROP TABLE IF EXISTS temp.mervolin_calc_dividends; "
                                              "DROP TABLE IF EXISTS temp.mervolin_calc_trades"));
    }

    ReferenceCalc &m_calc;
    QString m_cacheSize; // the connection's own setting while the run's is in force
    bool m_done = false;
};

// ---------------------------------------------------------------- setup

ReferenceCalc::ReferenceCalc(const Db &db, const QString &clientKey, QObject *parent)
    : QObject(parent), m_db(db), m_clientKey(clientKey), m_stmts(2 * SlotCount)
{
    // Table names cannot be bound as parameters and go into the SQL as text, so they are built
    // from a key that passed the check. With any other key they stay empty: the stock-level steps
    // still work, the two client drivers return at once, and a statement on a client table throws.
    // The statement list has 2 * SlotCount places, the upper half for the twins keyed by row id.
    if (DbNames::isValidClientKey(clientKey)) {
        m_tl = DbNames::tradeLog(clientKey);
        m_sd = DbNames::symbolData(clientKey);
    }
}

ReferenceCalc::~ReferenceCalc() = default;

// Throws instead of returning an empty name, so that no SQL is ever built around a missing table
// name; symbolData() does the same.
const QString &ReferenceCalc::tradeLog() const
{
    if (m_tl.isEmpty())
        throw DbError(QStringLiteral("invalid client key"));
    return m_tl;
}

const QString &ReferenceCalc::symbolData() const
{
    if (m_sd.isEmpty())
        throw DbError(QStringLiteral("invalid client key"));
    return m_sd;
}

// Brings the calculator back to its state between runs: plain statements, trades found by
// reference number, today's date asked for afresh. Calling it twice does no harm, which the
// different clean-up paths rely on.
void ReferenceCalc::endRun()
{
    m_dividendLookup = false;
    m_tradeLookup = false;
    m_rowidReference.clear();
    m_rowid.clear();
    m_today.clear();
}

// Slots not used so far hold no statement and are skipped.
void ReferenceCalc::resetStatements()
{
    for (auto &s : m_stmts)
        if (s)
            s->reset();
}

// Lets a driver leave quietly when the client has no such table. An invalid key answers false
// before any name is looked up, so it does not throw here.
bool ReferenceCalc::clientTableExists(const QString &suffix)
{
    if (m_tl.isEmpty())
        return false;
    Stmt &q = stmt(TableCount);
    q.bind(1, m_clientKey + suffix);
    Reset r(q);
    return q.step() && q.integer(0) > 0;
}

// Prepares a slot's SQL on its first use and returns the cached statement from then on. The
// returned reference stays good because the list keeps its size and holds pointers. A caller
// shares the statement with everybody using the same slot, so it must be done reading before
// another call steps it.
Stmt &ReferenceCalc::stmt(int slot)
{
    std::unique_ptr<Stmt> &cached = m_stmts[size_t(slot)];
    if (cached)
        return *cached;

    // A slot past SlotCount is its twin that names the trade by its row id.
    const bool byRowid = slot >= SlotCount;
    // The cache place was taken from the full number above, so the twin is stored in the upper
    // half while the switch below sees the plain slot. T04Update + SlotCount, for example, builds
    // the text of T04Update and is cached apart from it.
    if (byRowid)
        slot -= SlotCount;
    const QString sd = QStringLiteral("common_StockData_plus_ClientData");
    QString sql;
    // In the texts below, ?1, ?2 and so on are SQLite parameters bound by the steps, while %1 to
    // %5 are placeholders for names and subqueries, filled in before or after the switch ends. The
    // steps read columns by position, so a changed column order needs the same change in the
    // reader.
    switch (Slot(slot)) {
    // ------------------------------------------------ stock level
    case K01Select:
        sql = QStringLiteral("SELECT sd_symbol_symbol, sd_symbol_lastPrice, sd_symbol_targetPrice FROM %1 "
                             "ORDER BY sd_symbol_symbol");
        break;
    case K01Update:
        sql = QStringLiteral("UPDATE %1 SET sd_symbol_discountPremium_asWord = ?1, "
                             "sd_symbol_discountPremium_asPercentOverTargetPrice = ?2 WHERE sd_symbol_symbol = ?3");
        break;
    case K02Select:
        // Driven by the market data: a stock in the shared table without a market row yields
        // nothing here and keeps its stored value. The queries of steps 03 and 04 work the same
        // way.
        sql = QStringLiteral("SELECT divi_Frequency, symbol FROM all_MarketData "
                             "WHERE symbol IN (SELECT sd_symbol_symbol FROM %1)");
        break;
    case K02Update:
        sql = QStringLiteral("UPDATE %1 SET sd_symbol_divi_curr_freq_asWord = ?1 WHERE sd_symbol_symbol = ?2");
        break;
    case K03Select:
        sql = QStringLiteral("SELECT divi_Amount, symbol FROM all_MarketData "
                             "WHERE symbol IN (SELECT sd_symbol_symbol FROM %1)");
        break;
    case K03Update:
        sql = QStringLiteral("UPDATE %1 SET sd_symbol_divi_curr_freq_Amount_inDollarsAndCents = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case K04Select:
        sql = QStringLiteral("SELECT divi_Amount, divi_Frequency, symbol FROM all_MarketData "
                             "WHERE symbol IN (SELECT sd_symbol_symbol FROM %1)");
        break;
    case K04Update:
        sql = QStringLiteral("UPDATE %1 SET sd_symbol_divi_curr_freq_Annual_inDollarsAndCents = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case K05Select:
        // Uses the annual amount that step 04 has just stored. SQLite gives NULL for a division by
        // 0 and raises no error, so a last price of 0 does not stop the run.
        sql = QStringLiteral("SELECT sd_symbol_symbol, "
                             "sd_symbol_divi_curr_freq_Annual_inDollarsAndCents / sd_symbol_lastPrice * 100 "
                             "AS pctOverLastPrice FROM %1");
        break;
    case K05Update:
        sql = QStringLiteral("UPDATE %1 SET sd_symbol_divi_curr_freq_Annual_Yield_asPercentOverLastPrice = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case K06Select:
        // The comparison is strict, so a dividend dated exactly on the cutoff day is not part of
        // the total.
        sql = QStringLiteral("SELECT divi_symbol, sum(divi_amount) AS divi_amount FROM common_DividendHistory "
                             "WHERE divi_exDividendDate > ?1 GROUP BY divi_symbol ORDER BY divi_symbol");
        break;
    case K06Update:
        sql = QStringLiteral("UPDATE %1 SET sd_symbol_divi_total_ttm_inDollarsAndCents = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case K06Zero:
        sql = QStringLiteral("UPDATE %1 SET sd_symbol_divi_total_ttm_inDollarsAndCents = ?1 "
                             "WHERE sd_symbol_symbol NOT IN "
                             "(SELECT divi_symbol FROM common_DividendHistory WHERE divi_exDividendDate > ?2)");
        break;
    case K07Select:
        sql = QStringLiteral("SELECT sd_symbol_symbol, "
                             "sd_symbol_divi_total_ttm_inDollarsAndCents / sd_symbol_lastPrice * 100 "
                             "AS pctOverLastPrice FROM %1");
        break;
    case K07Update:
        sql = QStringLiteral("UPDATE %1 SET sd_symbol_divi_total_ttm_Yield_asPercentOverLastPrice = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;

    // ------------------------------------------------ shared by the client drivers
    case TableCount:
        sql = QStringLiteral("SELECT count(name) AS count FROM sqlite_master WHERE name = ?1");
        break;
    case OpenTrades:
        // A trade counts as open when its sell date is the empty string; a NULL sell date does not
        // match. readOpenTrades takes these six columns by position.
        sql = QStringLiteral("SELECT tl_trade_referenceNumber AS referenceNumber, rowid, tl_trade_symbol AS symbol, "
                             "tl_trade_buyToOpenDate AS buyDate, tl_trade_sellToCloseDate AS sellDate, "
                             "tl_trade_shares AS shares FROM %2 WHERE tl_trade_sellToCloseDate = ''");
        break;
    case DividendSum:
    case DividendSumL:
        // Both ends are exclusive: an ex-dividend date on the buy day or on the last day of the
        // window does not count, the day after the buy day does. Without a match the sum is NULL.
        // The %4 is filled in here, because the table is the one thing in which the two twins
        // differ.
        sql = QStringLiteral("SELECT SUM(divi_amount) AS dividendsReceived FROM %4 "
                             "WHERE divi_symbol = ?1 AND divi_exDividendDate > ?2 AND divi_exDividendDate < ?3")
                  .replace(QLatin1String("%4"),
                           slot == DividendSumL ? kDividendLookup : QStringLiteral("common_DividendHistory"));
        break;
    case LastPrice:
        sql = QStringLiteral("SELECT sd_symbol_lastPrice AS lastPrice FROM %1 WHERE sd_symbol_symbol = ?1");
        break;

    // ------------------------------------------------ per trade
    case T03Update:
        sql = QStringLiteral("UPDATE %2 SET tl_trade_uPL_dividendsReceived = ?1 WHERE tl_trade_referenceNumber = ?2");
        break;
    case T04Select:
        sql = QStringLiteral("SELECT tl_trade_amountInvested_initialCost AS initialCost, "
                             "tl_trade_uPL_dividendsReceived AS dividendsReceived FROM %2 "
                             "WHERE tl_trade_referenceNumber = ?1");
        break;
    case T04Update:
        sql = QStringLiteral("UPDATE %2 SET tl_trade_amountInvested_netCost = ?1 WHERE tl_trade_referenceNumber = ?2");
        break;
    case T05Select:
        // An open trade is counted up to today's local date, a closed one up to its sell date. A
        // trade bought ten days ago and still open gives 10.
        sql = QStringLiteral("SELECT JULIANDAY(CASE WHEN tl_trade_sellToCloseDate = '' THEN DATE('now', 'localtime') "
                             "ELSE tl_trade_sellToCloseDate END) - JULIANDAY(tl_trade_buyToOpenDate) AS daysHeld "
                             "FROM %2 WHERE tl_trade_referenceNumber = ?1");
        break;
    case T05Update:
        sql = QStringLiteral("UPDATE %2 SET tl_trade_daysHeld = ?1 WHERE tl_trade_referenceNumber = ?2");
        break;
    case T06Select:
        sql = QStringLiteral("SELECT tl_trade_shares AS shares, tl_trade_symbol AS symbol, "
                             "tl_trade_sellToClosePrice AS sellToClosePrice, %5 AS lastPrice FROM %2 "
                             "WHERE tl_trade_referenceNumber = ?1");
        break;
    case T06Update:
        sql = QStringLiteral("UPDATE %2 SET tl_trade_uPL_cashValue = ?1 WHERE tl_trade_referenceNumber = ?2");
        break;
    case T07Select:
        // The difference is taken in SQL, so the cash value of step 06 has to be stored before
        // this is read.
        sql = QStringLiteral("SELECT tl_trade_uPL_cashValue - tl_trade_amountInvested_initialCost "
                             "AS tl_trade_uPL_PreDividendsDollars FROM %2 WHERE tl_trade_referenceNumber = ?1");
        break;
    case T07Update:
        sql = QStringLiteral("UPDATE %2 SET tl_trade_uPL_PreDividendsDollars = ?1 WHERE tl_trade_referenceNumber = ?2");
        break;
    case T08Select:
        sql =
            QStringLiteral("SELECT tl_trade_symbol AS symbol, tl_trade_shares AS shares, "
                           "tl_trade_buyToOpenPrice AS buyToOpenPrice, tl_trade_sellToClosePrice AS sellToClosePrice, "
                           "%5 AS lastPrice FROM %2 WHERE tl_trade_referenceNumber = ?1");
        break;
    case T08Update:
        sql = QStringLiteral("UPDATE %2 SET tl_trade_uPL_PreDividendsPercent = ?1 WHERE tl_trade_referenceNumber = ?2");
        break;
    case T09Select:
        sql = QStringLiteral("SELECT tl_trade_uPL_cashValue AS cashValue, tl_trade_amountInvested_netCost AS netCost "
                             "FROM %2 WHERE tl_trade_referenceNumber = ?1");
        break;
    case T09Update:
        sql =
            QStringLiteral("UPDATE %2 SET tl_trade_uPL_PostDividendsDollars = ?1 WHERE tl_trade_referenceNumber = ?2");
        break;
    case T10Select:
        sql = QStringLiteral("SELECT tl_trade_symbol AS symbol, tl_trade_shares AS shares, "
                             "tl_trade_uPL_dividendsReceived AS dividendsReceived, "
                             "tl_trade_amountInvested_initialCost AS initialCost, "
                             "tl_trade_sellToClosePrice AS sellToClosePrice, %5 AS lastPrice FROM %2 "
                             "WHERE tl_trade_referenceNumber = ?1");
        break;
    case T10Update:
        sql =
            QStringLiteral("UPDATE %2 SET tl_trade_uPL_PostDividendsPercent = ?1 WHERE tl_trade_referenceNumber = ?2");
        break;
    case T11Select:
        // The per-share amount comes from the shared stock table through a subquery; a symbol
        // without a row there gives NULL, which is read as 0, so its predicted revenue becomes 0.
        sql = QStringLiteral("SELECT tl_trade_symbol AS symbol, tl_trade_shares AS shares, "
                             "(SELECT sd_symbol_divi_curr_freq_Annual_inDollarsAndCents FROM %1 "
                             "WHERE sd_symbol_symbol = tl_trade_symbol) AS predictedRevenueAnnual "
                             "FROM %2 WHERE tl_trade_referenceNumber = ?1");
        break;
    case T11Update:
        sql = QStringLiteral("UPDATE %2 SET tl_trade_predicted_rev_curr_Annual = ?1, "
                             "tl_trade_predicted_rev_curr_Monthly = ?2 WHERE tl_trade_referenceNumber = ?3");
        break;
    case T12Select:
        sql = QStringLiteral("SELECT tl_trade_symbol AS symbol, tl_trade_shares AS shares, "
                             "(SELECT sd_symbol_divi_total_ttm_inDollarsAndCents FROM %1 "
                             "WHERE sd_symbol_symbol = tl_trade_symbol) AS predictedTTMAnnual "
                             "FROM %2 WHERE tl_trade_referenceNumber = ?1");
        break;
    case T12Update:
        sql = QStringLiteral("UPDATE %2 SET tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents = ?1, "
                             "tl_trade_predicted_rev_ttm_Monthly_inDollarsAndCents = ?2 "
                             "WHERE tl_trade_referenceNumber = ?3");
        break;

    // ------------------------------------------------ per symbol
    case FollowedSymbols:
        sql = QStringLiteral("SELECT sd_symbol_symbol AS symbol FROM %1");
        break;
    case PriceSelect:
        sql = QStringLiteral("SELECT priceClose, priceDate FROM all_MarketData WHERE symbol = ?1");
        break;
    case PriceUpdateShared:
        sql = QStringLiteral("UPDATE %1 SET sd_symbol_lastPrice = ?1, sd_symbol_priceDate = ?2 "
                             "WHERE sd_symbol_symbol = ?3");
        break;
    case PriceUpdateTrades:
        sql = QStringLiteral("UPDATE %2 SET tl_trade_lastPrice = ?1, tl_trade_priceDate = ?2 "
                             "WHERE tl_trade_symbol = ?3");
        break;
    case PriceUpdateTradesL:
        // Finds the trades through the lookup's row ids instead of searching the log by symbol.
        // Open and closed trades are both updated, as in the plain statement.
        sql = QStringLiteral("UPDATE %2 SET tl_trade_lastPrice = ?1, tl_trade_priceDate = ?2 "
                             "WHERE rowid IN (SELECT rid FROM %4 WHERE symbol = ?3)")
                  .replace(QLatin1String("%4"), kTradeLookup);
        break;
    case S01Sum:
    case S01SumL:
        sql = QStringLiteral("SELECT sum(CAST(tl_trade_shares AS REAL)) AS tl_trade_shares ") +
              openTradesOf(QStringLiteral("%2"), slot == S01SumL);
        break;
    case S01Update:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_shares = ?1 WHERE sd_symbol_symbol = ?2");
        break;
    case S02Sum:
    case S02SumL:
        sql = QStringLiteral("SELECT sum(tl_trade_amountInvested_initialCost) AS totalInvestment ") +
              openTradesOf(QStringLiteral("%2"), slot == S02SumL);
        break;
    case S02Update:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_initial_investment_inDollarsAndCents = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case S04Agg:
    case S04AggL:
        sql = QStringLiteral("SELECT count(*) AS count, sum(tl_trade_amountInvested_initialCost) AS amountInvested ") +
              openTradesOf(QStringLiteral("%2"), slot == S04AggL);
        break;
    case S04Update:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_avg_start_costPosition_inDollarsAndCents = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case S05Agg:
    case S05AggL:
        sql = QStringLiteral("SELECT sum(tl_trade_shares) AS totalShares, "
                             "sum(tl_trade_amountInvested_initialCost) AS amountInvested ") +
              openTradesOf(QStringLiteral("%2"), slot == S05AggL);
        break;
    case S05Update:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_avg_start_costPerShare_inDollarsAndCents = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case SharesSum:
    case SharesSumL:
        sql = QStringLiteral("SELECT sum(tl_trade_shares) AS totalShares ") +
              openTradesOf(QStringLiteral("%2"), slot == SharesSumL);
        break;
    case S06Shared:
        sql = QStringLiteral("SELECT sd_symbol_divi_curr_freq_Annual_inDollarsAndCents AS currentAnnualDividends "
                             "FROM %1 WHERE sd_symbol_symbol = ?1");
        break;
    case S06UpdateAnnual:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_predicted_rev_curr_Annual = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case S06UpdateMonthly:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_predicted_rev_curr_Monthly = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case S07Shared:
        sql = QStringLiteral("SELECT sd_symbol_divi_total_ttm_inDollarsAndCents AS ttmDividends "
                             "FROM %1 WHERE sd_symbol_symbol = ?1");
        break;
    case S07UpdateAnnual:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_predicted_rev_ttm_Annual = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case S07UpdateMonthly:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_predicted_rev_ttm_Monthly = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case S08Symbols:
        sql = QStringLiteral("SELECT DISTINCT tl_trade_symbol AS symbol FROM %2");
        break;
    case S08SymbolSum:
    case S08SymbolSumL:
        sql = QStringLiteral("SELECT SUM(CAST(tl_trade_uPL_dividendsReceived AS REAL)) AS dividendsReceived ") +
              openTradesOf(QStringLiteral("%2"), slot == S08SymbolSumL);
        break;
    case S08Update:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_uPL_dividendsReceived = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case S09Update:
        // Works on the totals row alone, so the initial investment and the dividends received must
        // already be in it. The casts make SQLite subtract numbers even where a column holds text.
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_net_investment_inDollarsAndCents = "
                             "CAST(sd_symbol_shares_totpos_initial_investment_inDollarsAndCents AS REAL) - "
                             "CAST(sd_symbol_shares_totpos_uPL_dividendsReceived AS REAL) WHERE sd_symbol_symbol = ?1");
        break;
    case S10Agg:
    case S10AggL:
        sql = QStringLiteral("SELECT count(*) AS count, SUM(tl_trade_amountInvested_netCost) AS netCost ") +
              openTradesOf(QStringLiteral("%2"), slot == S10AggL);
        break;
    case S10Update:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_avg_net_costPosition_inDollarsAndCents = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case S11Net:
        sql = QStringLiteral("SELECT sd_symbol_shares_totpos_net_investment_inDollarsAndCents AS netInvestment "
                             "FROM %3 WHERE sd_symbol_symbol = ?1");
        break;
    case S11Update:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_avg_net_costPerShare_inDollarsAndCents = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case S12Update:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_uPL_cashValue = ?1 WHERE sd_symbol_symbol = ?2");
        break;
    case S13Update:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_uPL_PreDividendsDollars = "
                             "CAST(sd_symbol_shares_totpos_uPL_cashValue AS REAL) - "
                             "CAST(sd_symbol_shares_totpos_initial_investment_inDollarsAndCents AS REAL) "
                             "WHERE sd_symbol_symbol = ?1");
        break;
    case S14Select:
        sql = QStringLiteral("SELECT sd_symbol_shares_totpos_uPL_cashValue AS cashValue, "
                             "sd_symbol_shares_totpos_initial_investment_inDollarsAndCents AS initialInvestment "
                             "FROM %3 WHERE sd_symbol_symbol = ?1");
        break;
    case S14Update:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_uPL_PreDividendsPercent = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case S15Update:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_uPL_PostDividendsDollars = "
                             "CAST(sd_symbol_shares_totpos_uPL_cashValue AS REAL) + "
                             "CAST(sd_symbol_shares_totpos_uPL_dividendsReceived AS REAL) - "
                             "CAST(sd_symbol_shares_totpos_initial_investment_inDollarsAndCents AS REAL) "
                             "WHERE sd_symbol_symbol = ?1");
        break;
    case S16Select:
        sql = QStringLiteral("SELECT sd_symbol_shares_totpos_uPL_cashValue AS cashValue, "
                             "sd_symbol_shares_totpos_uPL_dividendsReceived AS dividendsReceived, "
                             "sd_symbol_shares_totpos_initial_investment_inDollarsAndCents AS initialInvestment "
                             "FROM %3 WHERE sd_symbol_symbol = ?1");
        break;
    case S16Update:
        sql = QStringLiteral("UPDATE %3 SET sd_symbol_shares_totpos_uPL_PostDividendsPercent = ?1 "
                             "WHERE sd_symbol_symbol = ?2");
        break;
    case S17Select:
    case S17Update: {
        // Both statements come from one column list, so column i of the SELECT belongs to
        // parameter i + 1 of the UPDATE. With three columns a, b and c the update sets a = ?1, b =
        // ?2, c = ?3 and looks for the symbol in ?4. The select reads the client's totals (%3),
        // the update writes the shared stock table (%1).
        const QStringList totals = Schema::positionTotalColumns();
        QStringList parts;
        int i = 1;
        for (const QString &c : totals)
            parts << (slot == S17Select ? c : c + QStringLiteral(" = ?%1").arg(i++));
        if (slot == S17Select)
            sql = QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM %3 WHERE sd_symbol_symbol = ?1");
        else
            sql = QStringLiteral("UPDATE %1 SET ") + parts.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE sd_symbol_symbol = ?") + QString::number(totals.size() + 1);
        break;
    }
    case SlotCount:
        break;
    }

    // Swaps the key column and leaves the parameter number behind it alone, so "= ?2" stays "= ?2"
    // and the binds are the same for both twins. It works on exact text: a per-trade statement
    // must spell its condition this way, or its row id twin would still search by reference
    // number.
    if (byRowid)
        sql.replace(QLatin1String("WHERE tl_trade_referenceNumber = ?"), QLatin1String("WHERE rowid = ?"));
    // The symbol's last price in the shared stock table, read beside the trade (NULL without a row).
    sql.replace(QLatin1String("%5"),
                QLatin1String("(SELECT sd_symbol_lastPrice FROM %1 WHERE sd_symbol_symbol = tl_trade_symbol)"));
    // Table names: %1 the shared stock table, %2 / %3 the client's trade log and position totals
    // (only from a validated key).
    if (sql.contains(QLatin1String("%2")))
        sql.replace(QLatin1String("%2"), tradeLog());
    // The check comes first because symbolData() throws for an invalid key and would be called
    // even if there were nothing to replace. This way the stock-level statements can be prepared
    // without a client.
    if (sql.contains(QLatin1String("%3")))
        sql.replace(QLatin1String("%3"), symbolData());
    // Has to come after the %5 replacement, because the subquery put in there contains a %1 of its
    // own.
    sql.replace(QLatin1String("%1"), sd);

    // If the prepare throws, the place in the cache stays empty and the next call tries again.
    cached = std::make_unique<Stmt>(m_db.prepare(sql));
    return *cached;
}

// ---------------------------------------------------------------- stock level

void ReferenceCalc::m_TAB_Stocks_Calculate_00_Main()
{
    // One scope around the seven steps makes them a single transaction. The order matters in two
    // places: 05 divides the annual amount that 04 stores, and 07 divides the twelve-month total
    // that 06 stores.
    Scope scope(*this);
    m_TAB_Stocks_Calculate_01_DiscountPremium();
    m_TAB_Stocks_Calculate_02_currFreqAsWord();
    m_TAB_Stocks_Calculate_03_currFreqAmountInDollarsAndCents();
    m_TAB_Stocks_Calculate_04_currFreqAmountAnnual();
    m_TAB_Stocks_Calculate_05_currFreqAnnualYield();
    m_TAB_Stocks_Calculate_06_total_ttm_inDollarsAndCents();
    m_TAB_Stocks_Calculate_07_total_ttm_YieldAsPercent();
    scope.commit();
}

void ReferenceCalc::m_TAB_Stocks_Calculate_01_DiscountPremium()
{
    Scope scope(*this);
    struct Row {
        QString symbol;
        double last;
        double target;
    };
    // The rows are gathered before the first update, because the updates change the very table
    // being read.
    std::vector<Row> rows;
    {
        Stmt &q = stmt(K01Select);
        Reset r(q);
        while (q.step())
            rows.push_back({q.text(0), TextConv::toDouble(q.text(1)), TextConv::toDouble(q.text(2))});
    }
    Stmt &u = stmt(K01Update);
    for (const Row &row : rows) {
        // With a last price of 80 and a target of 100 the word is "Discounted" and the percent is
        // (80 - 100) / 80 * 100 = -25. At 125 against 100 it is "Overpriced" and 20.
        const QString word = row.last < row.target   ? QStringLiteral("Discounted")
                             : row.last > row.target ? QStringLiteral("Overpriced")
                                                     : QStringLiteral("No Discount");
        // The percentage is taken of the last price. A last price of 0 is given 0 percent to avoid
        // dividing by it, while the word still follows from the comparison.
        const double percent = row.last == 0 ? 0.0 : (row.last - row.target) / row.last * 100;
        u.bind(1, word).bind(2, TextConv::format(percent, QStringLiteral("-0.0000"))).bind(3, row.symbol);
        u.exec();
    }
    scope.commit();
}

// Reads every row of the query, then stores each (value, symbol) pair that rowOf makes of a row with
// the update: the reading is over before the first write.
template <class RowOf> void ReferenceCalc::storeRows(Stmt &query, int update, RowOf rowOf)
{
    // Parameters of the query must be bound by the caller beforehand, as step 06 does with its
    // cutoff. rowOf is called while the query stands on a row and should read from it without
    // stepping it.
    QList<QPair<QString, QString>> rows;
    {
        Reset r(query);
        while (query.step())
            rows.append(rowOf(query));
    }
    Stmt &u = stmt(update);
    for (const auto &row : rows) {
        u.bind(1, row.first).bind(2, row.second);
        u.exec();
    }
}

void ReferenceCalc::m_TAB_Stocks_Calculate_02_currFreqAsWord()
{
    Scope scope(*this);
    storeRows(stmt(K02Select), K02Update, asGiven);
    scope.commit();
}

void ReferenceCalc::m_TAB_Stocks_Calculate_03_currFreqAmountInDollarsAndCents()
{
    Scope scope(*this);
    storeRows(stmt(K03Select), K03Update, asGiven);
    scope.commit();
}

void ReferenceCalc::m_TAB_Stocks_Calculate_04_currFreqAmountAnnual()
{
    Scope scope(*this);
    // For example an amount of 0.25 paid "Quarterly" gives 0.25 * 4 = 1 a year. A frequency word
    // missing from the table gives 0.
    storeRows(stmt(K04Select), K04Update, [](Stmt &q) {
        const double annual = TextConv::toDouble(q.text(0)) * paymentsPerYear(q.text(1));
        return QPair<QString, QString>{num(annual), q.text(2)};
    });
    scope.commit();
}

// Expects the annual amount from step 04 and a current last price in the shared table; on its own
// it works with whatever was stored there last.
void ReferenceCalc::m_TAB_Stocks_Calculate_05_currFreqAnnualYield()
{
    Scope scope(*this);
    storeRows(stmt(K05Select), K05Update, figureOfSymbol);
    scope.commit();
}

void ReferenceCalc::m_TAB_Stocks_Calculate_06_total_ttm_inDollarsAndCents()
{
    Scope scope(*this);
    // Comes before anything here compares ex-dividend dates, as in the other places that sum
    // dividends.
    DividendDateRepair::run(m_db);
    // 365 days back from the local date; ex-dividend dates after it count, future ones included.
    const QString cutoff = TextConv::sqlDate(QDate::currentDate().addDays(-365));
    Stmt &q = stmt(K06Select);
    q.bind(1, cutoff);
    storeRows(q, K06Update, figureOfSymbol);
    // A stock without a dividend in the window has a total of 0, not the total of an older run.
    Stmt &z = stmt(K06Zero);
    // Takes the same cutoff as the sums above, so both statements speak of the same window.
    z.bind(1, num(0.0)).bind(2, cutoff);
    z.exec();
    scope.commit();
}

// Divides the total that step 06 stores, so it has to run after it.
void ReferenceCalc::m_TAB_Stocks_Calculate_07_total_ttm_YieldAsPercent()
{
    Scope scope(*this);
    storeRows(stmt(K07Select), K07Update, figureOfSymbol);
    scope.commit();
}

// ---------------------------------------------------------------- per trade

int ReferenceCalc::tradeSlot(int slot, const QString &referenceNumber) const
{
    // Picks the row id twin when the driver is working on this very trade. For a step called on
    // its own m_rowid is empty, and the plain slot is used. tradeKey() makes the same test, so the
    // statement and the key bound to it always agree.
    return !m_rowid.isEmpty() && referenceNumber == m_rowidReference ? slot + SlotCount : slot;
}

const QString &ReferenceCalc::tradeKey(const QString &referenceNumber) const
{
    return !m_rowid.isEmpty() && referenceNumber == m_rowidReference ? m_rowid : referenceNumber;
}

// Expects an update with the value as ?1 and the trade's key as ?2, whichever twin is chosen.
void ReferenceCalc::storeForTrade(int update, const QString &referenceNumber, const QString &value)
{
    Stmt &u = stmt(tradeSlot(update, referenceNumber));
    u.bind(1, value).bind(2, tradeKey(referenceNumber));
    u.exec();
}

// The numbers in the given columns of the trade's row of a per-trade query; 0 each without a row.
template <size_t N>
std::array<double, N> ReferenceCalc::tradeNumbers(int select, const QString &referenceNumber, const int (&columns)[N])
{
    // Column numbers start at 0 and may leave out columns, which the steps use to pass over the
    // symbol.
    return numbersFor(stmt(tradeSlot(select, referenceNumber)), tradeKey(referenceNumber), columns);
}

void ReferenceCalc::m_client_calc_referenceNumber_00_AllReferenceNumbers()
{
    // A client without a trade log has nothing to calculate; this is a normal end and not an
    // error.
    if (!clientTableExists(QStringLiteral("_tl")))
        return;
    Scope scope(*this);
    DividendDateRepair::run(m_db);
    // Asks for the dividend lookup alone: the steps of this driver reach each trade by its row id
    // and do not gather trades by symbol.
    Lookups lookups(*this, false);

    for (const OpenTrade &t : readOpenTrades(stmt(OpenTrades))) {
        const QString &ref = t.referenceNumber;
        // The steps find this trade by its row id; the reference number stays the key they are given.
        m_rowidReference = ref;
        // Set together with m_rowidReference, as tradeSlot() and tradeKey() look at both. Two open
        // trades with the same reference number are thus worked on one by one, each in its own
        // row.
        m_rowid = t.rowid;
        // The order of the steps follows their data: 03 stores the dividends that 04 and 10 read,
        // 04 stores the net cost for 09, and 06 stores the cash value for 07 and 09.
        m_client_calc_referenceNumber_03_dividendsReceived(t.symbol, t.buyDate, t.sellDate, t.shares, ref);
        m_client_calc_referenceNumber_04_netCost(ref);
        m_client_calc_referenceNumber_05_daysHeld(ref);
        m_client_calc_referenceNumber_06_uPL_CashValue(ref);
        m_client_calc_referenceNumber_07_uPL_PreDividendsDollars(ref);
        m_client_calc_referenceNumber_08_uPL_PreDividendsPercentOverLastPrice(ref);
        m_client_calc_referenceNumber_09_uPL_PostDividendsDollars(ref);
        m_client_calc_referenceNumber_10_uPL_PostDividendsPercentOverLastPrice(ref);
        m_client_calc_referenceNumber_11_predicted_rev_curr_AnnualAndMonthly(ref);
        m_client_calc_referenceNumber_12_predicted_rev_ttm_AnnualAndMonthly(ref);
    }
    // Must come before the commit, so that the temporary tables are created and dropped inside the
    // same transaction.
    lookups.done();
    scope.commit();
}

void ReferenceCalc::m_client_calc_referenceNumber_03_dividendsReceived(const QString &symbol, const QString &buyDate,
                                                                       const QString &sellDate, double shares,
                                                                       const QString &referenceNumber)
{
    Scope scope(*this);
    DividendDateRepair::run(m_db);
    // A closed trade collects dividends up to its sell date, an open one up to today. The run's
    // fixed date is preferred; the clock is asked when the step is called outside a run.
    const QString windowEnd = !sellDate.isEmpty() ? sellDate : !m_today.isEmpty() ? m_today : TextConv::todaySql();
    double perShare = 0;
    {
        Stmt &q = stmt(m_dividendLookup ? DividendSumL : DividendSum);
        q.bind(1, symbol).bind(2, buyDate).bind(3, windowEnd);
        Reset r(q);
        if (q.step())
            perShare = TextConv::toDouble(q.text(0));
    }
    // The sum is per share: dividends of 0.75 in the window on 40 shares are stored as 30.
    storeForTrade(T03Update, referenceNumber, num(perShare * shares));
    scope.commit();
}

void ReferenceCalc::m_client_calc_referenceNumber_04_netCost(const QString &referenceNumber)
{
    Scope scope(*this);
    // The dividends are those step 03 stored. An initial cost of 1000 with 30 received gives a net
    // cost of 970.
    const auto [initialCost, dividendsReceived] = tradeNumbers(T04Select, referenceNumber, {0, 1});
    storeForTrade(T04Update, referenceNumber, num(initialCost - dividendsReceived));
    scope.commit();
}

void ReferenceCalc::m_client_calc_referenceNumber_05_daysHeld(const QString &referenceNumber)
{
    Scope scope(*this);
    // The day count is passed on as the text SQLite returns, without a detour through a number;
    // without a matching row the text is empty.
    const QString daysHeld = textFor(stmt(tradeSlot(T05Select, referenceNumber)), tradeKey(referenceNumber));
    storeForTrade(T05Update, referenceNumber, daysHeld);
    scope.commit();
}

void ReferenceCalc::m_client_calc_referenceNumber_06_uPL_CashValue(const QString &referenceNumber)
{
    Scope scope(*this);
    // Column 1 is the symbol and is passed over.
    const auto [shares, sellPrice, lastPrice] = tradeNumbers(T06Select, referenceNumber, {0, 2, 3});
    // A sell price other than 0 wins; otherwise the trade is valued at the symbol's last price in
    // the shared stock table. Steps 08 and 10 choose their price by the same rule.
    const double price = sellPrice != 0 ? sellPrice : lastPrice;
    storeForTrade(T06Update, referenceNumber, num(shares * price));
    scope.commit();
}

void ReferenceCalc::m_client_calc_referenceNumber_07_uPL_PreDividendsDollars(const QString &referenceNumber)
{
    Scope scope(*this);
    // The query returns the finished difference; with a cash value of 1200 and an initial cost of
    // 1000 it is 200.
    const double result = tradeNumbers(T07Select, referenceNumber, {0})[0];
    storeForTrade(T07Update, referenceNumber, num(result));
    scope.commit();
}

void ReferenceCalc::m_client_calc_referenceNumber_08_uPL_PreDividendsPercentOverLastPrice(
    const QString &referenceNumber)
{
    Scope scope(*this);
    const auto [shares, buyPrice, sellPrice, lastPrice] = tradeNumbers(T08Select, referenceNumber, {1, 2, 3, 4});
    const double price = sellPrice != 0 ? sellPrice : lastPrice;
    // Measures against buy price times shares and not against the stored initial cost, so it does
    // not depend on steps 06 and 07. Bought at 50 and now at 60 with 20 shares: (1200 - 1000) /
    // 1000 * 100 = 20.
    const double cost = buyPrice * shares;
    const double value = shares * price;
    storeForTrade(T08Update, referenceNumber, num((value - cost) / cost * 100));
    scope.commit();
}

void ReferenceCalc::m_client_calc_referenceNumber_09_uPL_PostDividendsDollars(const QString &referenceNumber)
{
    Scope scope(*this);
    const auto [cashValue, netCost] = tradeNumbers(T09Select, referenceNumber, {0, 1});
    // Because the net cost already has the dividends taken off, they count as profit here: 1200 -
    // 970 = 230.
    storeForTrade(T09Update, referenceNumber, num(cashValue - netCost));
    scope.commit();
}

void ReferenceCalc::m_client_calc_referenceNumber_10_uPL_PostDividendsPercentOverLastPrice(
    const QString &referenceNumber)
{
    Scope scope(*this);
    const auto [shares, dividendsReceived, initialCost, sellPrice, lastPrice] =
        tradeNumbers(T10Select, referenceNumber, {1, 2, 3, 4, 5});
    const double price = sellPrice != 0 ? sellPrice : lastPrice;
    // Adds the dividends to the value and measures against the stored initial cost: (60 * 20 + 30
    // - 1000) / 1000 * 100 = 23.
    const double result = (price * shares + dividendsReceived - initialCost) / initialCost * 100;
    storeForTrade(T10Update, referenceNumber, num(result));
    scope.commit();
}

// Shared by steps 11 and 12, whose queries must return the shares in column 1 and the yearly
// amount per share in column 2. The update has three parameters, so storeForTrade does not fit.
void ReferenceCalc::predictedRevenue(int select, int update, const QString &referenceNumber)
{
    Scope scope(*this);
    const auto [shares, perShare] = tradeNumbers(select, referenceNumber, {1, 2});
    Stmt &u = stmt(tradeSlot(update, referenceNumber));
    // For example 2.40 a share on 50 shares is 120 a year and 120 / 12 = 10 a month.
    u.bind(1, num(perShare * shares)).bind(2, num(perShare * shares / 12)).bind(3, tradeKey(referenceNumber));
    u.exec();
    scope.commit();
}

// Uses the annual amount at the current payment frequency, which stock step 04 stores.
void ReferenceCalc::m_client_calc_referenceNumber_11_predicted_rev_curr_AnnualAndMonthly(const QString &referenceNumber)
{
    predictedRevenue(T11Select, T11Update, referenceNumber);
}

// Uses the total of the past twelve months, which stock step 06 stores.
void ReferenceCalc::m_client_calc_referenceNumber_12_predicted_rev_ttm_AnnualAndMonthly(const QString &referenceNumber)
{
    predictedRevenue(T12Select, T12Update, referenceNumber);
}

// ---------------------------------------------------------------- per symbol

void ReferenceCalc::recalculateAll()
{
    // The first pass brings the latest prices into the shared table and the trades, which the
    // stock yields and trade values then read. The last pass repeats the totals, because they
    // depend on the annual dividends written by the stock steps and on the net costs written by
    // the trade steps. There is no scope around the four calls: unless the caller has a
    // transaction open, each commits by itself, and a failure leaves the earlier ones stored.
    m_client_calc_symbol_00_allSymbols();
    m_TAB_Stocks_Calculate_00_Main();
    m_client_calc_referenceNumber_00_AllReferenceNumbers();
    m_client_calc_symbol_00_allSymbols();
}

void ReferenceCalc::m_client_calc_symbol_00_allSymbols()
{
    if (!clientTableExists(QStringLiteral("_sd")))
        return;
    Scope scope(*this);
    DividendDateRepair::run(m_db);
    // Needs the trade lookup as well, since the steps below gather the open trades of one symbol
    // after another.
    Lookups lookups(*this, true);

    // The symbols come from the shared stock table and not from the trade log, so stocks without
    // any trade are visited too.
    QStringList symbols;
    {
        Stmt &q = stmt(FollowedSymbols);
        Reset r(q);
        while (q.step())
            symbols << q.text(0);
    }
    for (const QString &symbol : symbols) {
        // Comes first because step 12 values the position at the last price stored by this call.
        copyLatestPrice(symbol);
        m_client_calc_symbol_01_totpos_shares(symbol);
        m_client_calc_symbol_02_totpos_initial_investment(symbol);
        m_client_calc_symbol_04_totpos_avg_start_costPosition(symbol);
        m_client_calc_symbol_05_totpos_avg_start_costPerShare(symbol);
        m_client_calc_symbol_06_totpos_predicted_rev_curr_AnnualAndMonthly(symbol);
        m_client_calc_symbol_07_totpos_predicted_rev_ttm_AnnualAndMonthly(symbol);
    }
    // Handles the dividends of all symbols in one go, which is why the loop is split in two: steps
    // 09, 15 and 16 read the totals it stores.
    m_client_calc_symbol_08_totpos_allSymbols_dividendsReceived();
    for (const QString &symbol : symbols) {
        // Step 09 feeds 11, and step 12 feeds 13 to 16. Step 17 has to stay last, as it copies the
        // finished totals into the shared stock table.
        m_client_calc_symbol_09_totpos_netInvestment(symbol);
        m_client_calc_symbol_10_totpos_net_costPosition(symbol);
        m_client_calc_symbol_11_totpos_net_costPerShare(symbol);
        m_client_calc_symbol_12_totpos_uPL_cashValue(symbol);
        m_client_calc_symbol_13_totpos_uPL_PreDividendsDollars(symbol);
        m_client_calc_symbol_14_totpos_uPL_PreDividendsPercent(symbol);
        m_client_calc_symbol_15_totpos_uPL_PostDividendsDollars(symbol);
        m_client_calc_symbol_16_totpos_uPL_PostDividendsPercent(symbol);
        m_client_calc_symbol_17_totpos_updateCommonStockData17Columns(symbol);
    }
    lookups.done();
    scope.commit();
}

// Has no scope of its own and relies on the driver's, so its two updates are part of that
// transaction.
void ReferenceCalc::copyLatestPrice(const QString &symbol)
{
    QString price, date;
    {
        Stmt &q = stmt(PriceSelect);
        q.bind(1, symbol);
        Reset r(q);
        // No market data row: keep the last known price rather than blank it everywhere.
        if (!q.step())
            return;
        price = q.text(0);
        date = q.text(1).trimmed();
    }
    Stmt &shared = stmt(PriceUpdateShared);
    shared.bind(1, price).bind(2, date).bind(3, symbol);
    shared.exec();
    // The price goes to closed trades as well; the statement has no condition on the sell date.
    Stmt &trades = stmt(m_tradeLookup ? PriceUpdateTradesL : PriceUpdateTrades);
    trades.bind(1, price).bind(2, date).bind(3, symbol);
    trades.exec();
}

void ReferenceCalc::m_client_calc_symbol_01_totpos_shares(const QString &symbol)
{
    Scope scope(*this);
    // The sum runs over open trades. Without any it is NULL, read as 0, so a position that has
    // been sold off is set back to 0 shares.
    const double shares = numberFor(stmt(m_tradeLookup ? S01SumL : S01Sum), symbol);
    storeForSymbol(stmt(S01Update), num(shares), symbol);
    scope.commit();
}

void ReferenceCalc::m_client_calc_symbol_02_totpos_initial_investment(const QString &symbol)
{
    Scope scope(*this);
    // Adds up the stored initial costs of the open trades; the net investment and the profit
    // figures of later steps start from this total.
    const double total = numberFor(stmt(m_tradeLookup ? S02SumL : S02Sum), symbol);
    storeForSymbol(stmt(S02Update), num(total), symbol);
    scope.commit();
}

void ReferenceCalc::m_client_calc_symbol_04_totpos_avg_start_costPosition(const QString &symbol)
{
    Scope scope(*this);
    // This is an average per trade, not per share: two open trades that cost 1000 and 1500 give
    // 2500 / 2 = 1250.
    const auto [count, amount] = numbersFor(stmt(m_tradeLookup ? S04AggL : S04Agg), symbol, {0, 1});
    storeForSymbol(stmt(S04Update), num(amount / count), symbol);
    scope.commit();
}

void ReferenceCalc::m_client_calc_symbol_05_totpos_avg_start_costPerShare(const QString &symbol)
{
    Scope scope(*this);
    // Total cost over total shares, which weights every trade by its size: 1000 for 20 shares and
    // 1500 for 30 shares give 2500 / 50 = 50.
    const auto [shares, amount] = numbersFor(stmt(m_tradeLookup ? S05AggL : S05Agg), symbol, {0, 1});
    storeForSymbol(stmt(S05Update), num(amount / shares), symbol);
    scope.commit();
}

// Shared by steps 06 and 07, which differ in the per-share column they read and the two columns
// they write. The shares are summed afresh from the open trades, so the step does not rely on the
// total of step 01.
void ReferenceCalc::positionPredictedRevenue(int perShareSlot, int annualSlot, int monthlySlot, const QString &symbol)
{
    Scope scope(*this);
    const double perShare = TextConv::toDouble(textFor(stmt(perShareSlot), symbol));
    const double shares = TextConv::toDouble(textFor(stmt(m_tradeLookup ? SharesSumL : SharesSum), symbol));
    // With 2.40 a share and 50 open shares the year gives 120 and the month 10.
    const double annual = perShare * shares;
    storeForSymbol(stmt(annualSlot), num(annual), symbol);
    storeForSymbol(stmt(monthlySlot), num(annual / 12.0), symbol);
    scope.commit();
}

void ReferenceCalc::m_client_calc_symbol_06_totpos_predicted_rev_curr_AnnualAndMonthly(const QString &symbol)
{
    positionPredictedRevenue(S06Shared, S06UpdateAnnual, S06UpdateMonthly, symbol);
}

void ReferenceCalc::m_client_calc_symbol_07_totpos_predicted_rev_ttm_AnnualAndMonthly(const QString &symbol)
{
    positionPredictedRevenue(S07Shared, S07UpdateAnnual, S07UpdateMonthly, symbol);
}

void ReferenceCalc::m_client_calc_symbol_08_totpos_allSymbols_dividendsReceived()
{
    Scope scope(*this);
    DividendDateRepair::run(m_db);
    // Takes the run's date when there is one, and otherwise reads the clock once for the whole
    // loop.
    const QString today = m_today.isEmpty() ? TextConv::todaySql() : m_today;

    // Pass 1: the dividends received of every open trade, as per-trade step 03 finds them.
    for (const OpenTrade &t : readOpenTrades(stmt(OpenTrades))) {
        double perShare = 0;
        {
            Stmt &q = stmt(m_dividendLookup ? DividendSumL : DividendSum);
            q.bind(1, t.symbol).bind(2, t.buyDate).bind(3, t.sellDate.isEmpty() ? today : t.sellDate);
            Reset r(q);
            if (q.step())
                perShare = q.number(0);
        }
        // Takes the row id twin directly. tradeSlot() would not choose it, because this step does
        // not set m_rowid.
        Stmt &u = stmt(T03Update + SlotCount);
        u.bind(1, num(perShare * t.shares)).bind(2, t.rowid);
        u.exec();
    }

    // Pass 2: per symbol of the trade log, the sum over its open trades.
    QStringList symbols;
    {
        Stmt &q = stmt(S08Symbols);
        Reset r(q);
        while (q.step())
            symbols << q.text(0);
    }
    // The list also holds symbols whose trades are all closed. Their sum is NULL and stored as 0,
    // which clears the figure of a position that has been given up.
    for (const QString &symbol : symbols) {
        const double total = numberFor(stmt(m_tradeLookup ? S08SymbolSumL : S08SymbolSum), symbol);
        storeForSymbol(stmt(S08Update), num(total), symbol);
    }
    scope.commit();
}

// Subtracts inside the totals row, so steps 02 and 08 must have stored their figures first.
void ReferenceCalc::m_client_calc_symbol_09_totpos_netInvestment(const QString &symbol)
{
    Scope scope(*this);
    execForSymbol(stmt(S09Update), symbol);
    scope.commit();
}

void ReferenceCalc::m_client_calc_symbol_10_totpos_net_costPosition(const QString &symbol)
{
    Scope scope(*this);
    // An average per open trade over the net costs that per-trade step 04 stored: 970 and 1430
    // give 2400 / 2 = 1200. This is one of the figures for which recalculateAll makes its second
    // pass.
    const auto [count, netCost] = numbersFor(stmt(m_tradeLookup ? S10AggL : S10Agg), symbol, {0, 1});
    storeForSymbol(stmt(S10Update), num(netCost / count), symbol);
    scope.commit();
}

void ReferenceCalc::m_client_calc_symbol_11_totpos_net_costPerShare(const QString &symbol)
{
    Scope scope(*this);
    const double shares = numberFor(stmt(m_tradeLookup ? SharesSumL : SharesSum), symbol);
    // Reads the result of step 09. A net investment of 970 on 20 shares comes to 48.50 a share.
    const double netInvestment = numberFor(stmt(S11Net), symbol);
    storeForSymbol(stmt(S11Update), num(netInvestment / shares), symbol);
    scope.commit();
}

void ReferenceCalc::m_client_calc_symbol_12_totpos_uPL_cashValue(const QString &symbol)
{
    Scope scope(*this);
    const double lastPrice = numberFor(stmt(LastPrice), symbol);
    // Counts open trades, so the last price is the right one for every share and no sell price has
    // to be considered.
    const double shares = numberFor(stmt(m_tradeLookup ? SharesSumL : SharesSum), symbol);
    storeForSymbol(stmt(S12Update), num(lastPrice * shares), symbol);
    scope.commit();
}

// Cash value minus initial investment, worked out in SQL from what steps 12 and 02 stored.
void ReferenceCalc::m_client_calc_symbol_13_totpos_uPL_PreDividendsDollars(const QString &symbol)
{
    Scope scope(*this);
    execForSymbol(stmt(S13Update), symbol);
    scope.commit();
}

void ReferenceCalc::m_client_calc_symbol_14_totpos_uPL_PreDividendsPercent(const QString &symbol)
{
    Scope scope(*this);
    const auto [cashValue, initial] = numbersFor(stmt(S14Select), symbol, {0, 1});
    // Measured against the initial investment: 1200 now for 1000 put in gives 20.
    storeForSymbol(stmt(S14Update), num((cashValue - initial) / initial * 100.0), symbol);
    scope.commit();
}

// Adds the dividends received to the cash value before subtracting the initial investment, so it
// needs the results of steps 02, 08 and 12.
void ReferenceCalc::m_client_calc_symbol_15_totpos_uPL_PostDividendsDollars(const QString &symbol)
{
    Scope scope(*this);
    execForSymbol(stmt(S15Update), symbol);
    scope.commit();
}

void ReferenceCalc::m_client_calc_symbol_16_totpos_uPL_PostDividendsPercent(const QString &symbol)
{
    Scope scope(*this);
    const auto [cashValue, dividends, initial] = numbersFor(stmt(S16Select), symbol, {0, 1, 2});
    // The dividends count as gain while the base stays the initial investment: (1200 + 30 - 1000)
    // / 1000 * 100 = 23.
    storeForSymbol(stmt(S16Update), num((cashValue + dividends - initial) / initial * 100.0), symbol);
    scope.commit();
}

void ReferenceCalc::m_client_calc_symbol_17_totpos_updateCommonStockData17Columns(const QString &symbol)
{
    {
        Scope scope(*this);
        QStringList values;
        {
            // Reads the client's totals row and writes it over the same columns of the shared
            // stock table, so that table shows the totals of the client calculated last.
            Stmt &q = stmt(S17Select);
            q.bind(1, symbol);
            Reset r(q);
            // The column count is known from the prepared statement even without a row, so the
            // list has the right length in both cases and the parameters of the update stay in
            // step.
            const bool found = q.step();
            // No totals row: the shared row's totals become empty.
            for (int i = 0; i < q.columnCount(); ++i)
                values << (found ? q.text(i) : QString());
        }
        Stmt &u = stmt(S17Update);
        u.bindAll(values);
        // The symbol takes the parameter after the last total, matching the number that stmt()
        // wrote into the WHERE clause.
        u.bind(int(values.size()) + 1, symbol);
        u.exec();
        scope.commit();
    }
}
