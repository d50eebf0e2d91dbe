#include "calc/Calc.h"

#include "app/SqlValue.h"
#include "app/StockFigures.h"
#include "app/TextConv.h"
#include "calc/CalcStatements.h"
#include "calc/CalcSteps.h"
#include "calc/DividendDateRepair.h"

#include <sqlcipher/sqlite3.h>

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

using namespace CalcSteps;

namespace
{

// Resets a query when the reading is done, so no statement keeps a read open between calls.
class Reset
{
public:
    explicit Reset(Stmt &s) : m_s(s) {}
    ~Reset() { m_s.reset(); }
    Reset(const Reset &) = delete;
    Reset &operator=(const Reset &) = delete;

private:
    Stmt &m_s;
};

QString num(double value)
{
    return TextConv::fromDouble(value);
}

// Rows of (value, symbol) for storeRows: the row's two columns as they are, or the symbol in the first
// column with its figure in the second written as the shortest number text.
QPair<QString, QString> asGiven(Stmt &q)
{
    return {q.text(0), q.text(1)};
}

QPair<QString, QString> figureOfSymbol(Stmt &q)
{
    return {num(TextConv::toDouble(q.text(1))), q.text(0)};
}

// The dividend history by symbol, each symbol's dividends in the order of the history.
using Dividends = QHash<QString, std::vector<Dividend>>;

const std::vector<Dividend> &dividendsOf(const Dividends &all, const QString &symbol)
{
    static const std::vector<Dividend> none;
    const auto it = all.constFind(symbol);
    return it == all.constEnd() ? none : *it;
}

Dividend readDividend(const Stmt &q, int col)
{
    return {q.real(col), q.text(col + 1).toUtf8()};
}

Dividends readDividends(Stmt &q)
{
    Dividends dividends;
    Reset r(q);
    while (q.step())
        dividends[q.text(0)].push_back(readDividend(q, 1));
    return dividends;
}

// Trades as the TRADE_INPUTS statements give them, open trades held up to today (the local date as
// TextConv writes it). A trade is large: room for `expected` rows up front spares the copies and the
// fresh pages of a growing vector.
std::vector<Trade> readTrades(Stmt &q, const QString &today, size_t expected = 0)
{
    std::vector<Trade> trades;
    trades.reserve(expected);
    q.bind(20, today);
    Reset r(q);
    while (q.step()) {
        Trade &t = trades.emplace_back();
        t.rowid = q.integer(0);
        t.symbol = q.text(1);
        t.symbolIsNull = q.isNull(1);
        t.buyDate = q.text(2);
        t.shares = SqlValue::read(q, 3);
        t.buyPrice = SqlValue::read(q, 4);
        t.sellPrice = SqlValue::read(q, 5);
        t.initialCost = SqlValue::read(q, 6);
        t.daysHeld = q.text(7);
        t.lastPrice = SqlValue::read(q, 8);
        t.currAnnual = SqlValue::read(q, 9);
        t.ttmAnnual = SqlValue::read(q, 10);
        t.dividendsReceived = SqlValue::read(q, 11);
        t.netCost = SqlValue::read(q, 12);
        t.cashValue = SqlValue::read(q, 13);
        t.open = q.integer(14) == 1;
    }
    return trades;
}

// Steps 03 to 12 of an open trade, its dividend window up to today; textOf writes a number as the
// database does.
template <class TextOf> void tradeSteps(Trade &t, const Dividends &dividends, const QByteArray &today, TextOf textOf)
{
    const Sum perShare = dividendsBetween(dividendsOf(dividends, t.symbol), t.buyDate.toUtf8(), today);
    tradeStep03(t, perShare.any ? textOf(perShare.value) : QString(), t.shares.number());
    tradeStep04(t);
    tradeStep05(t);
    tradeStep06(t);
    tradeStep07(t);
    tradeStep08(t);
    tradeStep09(t);
    tradeStep10(t);
    tradeStep11(t);
    tradeStep12(t);
}

// A followed stock as FollowedStocks and FollowedStock give it.
struct FollowedStock {
    QString symbol;
    bool hasMarketData;
    QString price; // the copied close price and date
    QString priceDate;
    SqlValue lastPrice; // the shared row's before the copy
    QString currAnnualText;
    QString ttmAnnualText;

    // The shared row's last price once the driver has copied the market's into it.
    SqlValue copiedLastPrice() const { return hasMarketData ? SqlValue::stored(price) : lastPrice; }
};

FollowedStock readFollowedStock(const Stmt &q)
{
    return {q.text(0), q.integer(1) == 1, q.text(2), q.text(3).trimmed(), SqlValue::read(q, 4), q.text(5), q.text(6)};
}

using Totals = std::array<SqlValue, TotalCount>;

Totals readTotals(const Stmt &q)
{
    Totals totals;
    for (int i = 0; i < TotalCount; ++i)
        totals[size_t(i)] = SqlValue::read(q, i + 1);
    return totals;
}

// Step 08's first pass for an open trade: its dividends received, with the window up to today.
void stepEightDividends(Trade &t, const Dividends &dividends, const QByteArray &today)
{
    const Sum perShare = dividendsBetween(dividendsOf(dividends, t.symbol), t.buyDate.toUtf8(), today);
    t.figures[DividendsReceived] = num(perShare.number() * t.shares.number());
    t.dividendsReceived = SqlValue::stored(t.figures[DividendsReceived]);
}

// Step 08's first pass over every open trade.
void dividendsReceived(std::vector<Trade> &trades, const Dividends &dividends, const QByteArray &today)
{
    for (Trade &t : trades)
        if (t.open)
            stepEightDividends(t, dividends, today);
}

// Step 08's second pass: per symbol of the trade log (a NULL symbol as ''), the sum over its open trades.
QHash<QString, Sum> dividendsBySymbol(const std::vector<Trade> &trades)
{
    QHash<QString, Sum> sums;
    for (const Trade &t : trades)
        sums.insert(t.symbol, Sum());
    for (const Trade &t : trades)
        if (t.open && !t.symbolIsNull)
            sums[t.symbol].add(SqlValue::castReal(t.dividendsReceived).real());
    return sums;
}

// Adds an open trade of the position (in row order) to its sums.
void addOpenTrade(Position &p, const Trade &t)
{
    p.openTrades += 1;
    // sum() skips NULL and reads a text as the number it starts with.
    if (!t.shares.isNull())
        p.shares.add(t.shares.real());
    if (!t.initialCost.isNull())
        p.initialCost.add(t.initialCost.real());
    if (!t.netCost.isNull())
        p.netCost.add(t.netCost.real());
}

void bindTotals(Stmt &u, const Totals &totals, const QString &symbol, bool asText)
{
    for (int i = 0; i < TotalCount; ++i) {
        if (asText)
            totals[size_t(i)].bindAsText(u, i + 1);
        else
            totals[size_t(i)].bindStored(u, i + 1);
    }
    u.bind(TotalCount + 1, symbol);
}

// Steps 01 to 16 for a held symbol; dividends is step 08's sum, or none when the symbol is not in the
// trade log, and the position keeps its stored dividends received.
void positionSteps(Position &p, const std::optional<Sum> &dividends)
{
    symbolStep01(p);
    symbolStep02(p);
    symbolStep04(p);
    symbolStep05(p);
    symbolStep06(p);
    symbolStep07(p);
    if (dividends)
        symbolStep08(p, *dividends);
    symbolStep09(p);
    symbolStep10(p);
    symbolStep11(p);
    symbolStep12(p);
    symbolStep13(p);
    symbolStep14(p);
    symbolStep15(p);
    symbolStep16(p);
}

// A run reads every trade and then updates it: a page cache that holds the whole file keeps its pages from
// being read and decrypted twice. The connection's cache was sized for the file when it was opened; a file
// that grew since (an import) gets room for every page for the run, counted in pages as the opening counts
// them, at most 256 MB of pages. The connection's own setting comes back when the run ends.
class RunCache
{
public:
    explicit RunCache(const Db &db) : m_db(db)
    {
        const qint64 setting = qint64(db.scalarNumber(QStringLiteral("PRAGMA cache_size")));
        const qint64 pageSize = std::max<qint64>(qint64(db.scalarNumber(QStringLiteral("PRAGMA page_size"))), 512);
        const qint64 pages = qint64(db.scalarNumber(QStringLiteral("PRAGMA page_count")));
        // A limit in KiB (negative) holds fewer pages than its size says: SQLite keeps a record beside each.
        const qint64 room = setting < 0 ? -setting * 1024 / (pageSize + kPageRecord) : setting;
        const qint64 wanted = std::min<qint64>(pages + pages / 4, kMaxBytes / pageSize);
        if (room >= wanted)
            return;
        m_setting = setting;
        m_changed = true;
        setCacheSize(wanted);
    }
    ~RunCache()
    {
        try {
            restore();
        } catch (const DbError &) {
            // The run's own error is the one to report.
        }
    }
    void restore()
    {
        if (m_changed) {
            m_changed = false;
            setCacheSize(m_setting);
        }
    }
    RunCache(const RunCache &) = delete;
    RunCache &operator=(const RunCache &) = delete;

private:
    static constexpr qint64 kMaxBytes = 256 * 1024 * 1024;
    static constexpr qint64 kPageRecord = 300;

    // A pragma takes no bound value: the number is the connection's own or worked out above.
    void setCacheSize(qint64 value) { m_db.execScript(QStringLiteral("PRAGMA cache_size = %1").arg(value)); }

    const Db &m_db;
    qint64 m_setting = 0;
    bool m_changed = false;
};

} // namespace

// ---------------------------------------------------------------- transaction scope

// The outermost call opens the transaction (BEGIN IMMEDIATE, so a writer on another connection
// waits instead of deadlocking us half-way), or a savepoint inside a caller's transaction.
// Nested calls join it. Anything but commit() rolls the whole run back.
class Calc::Scope
{
public:
    explicit Scope(Calc &calc) : m_calc(calc)
    {
        if (m_calc.m_depth > 0) {
            ++m_calc.m_depth;
            return;
        }
        sqlite3 *h = m_calc.m_db.handle();
        if (!h)
            throw DbError(QStringLiteral("no database connection"));
        m_own = sqlite3_get_autocommit(h) != 0;
        m_calc.m_db.execScript(m_own ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT mervolin_calc"));
        m_outer = true;
        ++m_calc.m_depth;
    }

    void commit()
    {
        if (!m_outer || m_done)
            return;
        m_calc.m_db.execScript(m_own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE mervolin_calc"));
        m_done = true;
    }

    ~Scope()
    {
        if (m_outer && !m_done) {
            m_calc.resetStatements();
            try {
                m_calc.m_db.execScript(m_own ? QStringLiteral("ROLLBACK")
                                             : QStringLiteral("ROLLBACK TO mervolin_calc; RELEASE mervolin_calc"));
            } catch (const DbError &) {
                // SQLite may already have ended the transaction after the error.
            }
        }
        --m_calc.m_depth;
    }

    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    Calc &m_calc;
    bool m_outer = false;
    bool m_own = false;
    bool m_done = false;
};

// ---------------------------------------------------------------- setup

Calc::Calc(const Db &db, const QString &clientKey, QObject *parent)
    : QObject(parent), m_db(db), m_clientKey(clientKey), m_stmts(CalcSql::Count)
{
    if (DbNames::isValidClientKey(clientKey)) {
        m_tl = DbNames::tradeLog(clientKey);
        m_sd = DbNames::symbolData(clientKey);
    }
}

Calc::~Calc() = default;

void Calc::resetStatements()
{
    for (auto &s : m_stmts)
        if (s)
            s->reset();
}

Stmt &Calc::stmt(int id)
{
    std::unique_ptr<Stmt> &cached = m_stmts[size_t(id)];
    if (cached)
        return *cached;
    QString sql = QString::fromLatin1(CalcSql::text(CalcSql::Id(id)));
    // The client's tables, only from a validated key.
    const bool tl = sql.contains(QLatin1String("{tl}"));
    const bool sd = sql.contains(QLatin1String("{sd}"));
    if ((tl || sd) && m_tl.isEmpty())
        throw DbError(QStringLiteral("invalid client key"));
    if (tl)
        sql.replace(QLatin1String("{tl}"), m_tl);
    if (sd)
        sql.replace(QLatin1String("{sd}"), m_sd);
    cached = std::make_unique<Stmt>(m_db.prepare(sql));
    return *cached;
}

bool Calc::clientTableExists(const QString &suffix)
{
    if (m_tl.isEmpty())
        return false;
    Stmt &q = stmt(CalcSql::TableCount);
    q.bind(1, m_clientKey + suffix);
    Reset r(q);
    return q.step() && q.integer(0) > 0;
}

// A date stored as eight digits sorts after every dashed date of its year and would count as inside each
// window: the history is repaired before a step reads it, in the run's own transaction.
void Calc::repairDividendDates()
{
    DividendDateRepair::run(m_db);
}

// The trade log's largest row id: new rows take the next one, so it is the row count or a little more
// after deletes. Only a hint for the reserve; one descent of the table, where a count would read every
// page of an index.
size_t Calc::expectedTradeCount()
{
    Stmt &q = stmt(CalcSql::TradeLogLastRowid);
    Reset r(q);
    const qint64 last = q.step() ? q.integer(0) : 0;
    // Far more than any book: a damaged row id is no reason to ask for gigabytes.
    constexpr qint64 kCap = 2000000;
    return size_t(std::clamp<qint64>(last, 0, kCap));
}

QString Calc::databaseText(double value)
{
    Stmt &q = stmt(CalcSql::RealAsText);
    q.bindReal(1, value);
    Reset r(q);
    q.step();
    return q.text(0);
}

// ---------------------------------------------------------------- stock level

namespace
{

// Reads every row of the query, then stores each (value, symbol) pair that rowOf makes of a row with
// the update: the reading is over before the first write.
template <class RowOf> void storeRows(Stmt &query, Stmt &update, RowOf rowOf)
{
    QList<QPair<QString, QString>> rows;
    {
        Reset r(query);
        while (query.step())
            rows.append(rowOf(query));
    }
    for (const auto &row : rows) {
        update.bind(1, row.first).bind(2, row.second);
        update.exec();
    }
}

} // namespace

void Calc::m_TAB_Stocks_Calculate_00_Main()
{
    stockLevel(nullptr, true);
}

void Calc::stockLevel(const QString *symbol, bool repairDates)
{
    Scope scope(*this);
    discountPremium(symbol);
    currFreqAsWord(symbol);
    currFreqAmount(symbol);
    currFreqAnnual(symbol);
    currFreqAnnualYield(symbol);
    totalTtm(symbol, repairDates);
    totalTtmYield(symbol);
    scope.commit();
}

Stmt &Calc::stockQuery(int all, int one, const QString *symbol)
{
    if (!symbol)
        return stmt(all);
    Stmt &q = stmt(one);
    q.bind(1, *symbol);
    return q;
}

void Calc::m_TAB_Stocks_Calculate_01_DiscountPremium()
{
    discountPremium(nullptr);
}

void Calc::discountPremiumOf(const QString &symbol)
{
    discountPremium(&symbol);
}

void Calc::discountPremium(const QString *symbol)
{
    Scope scope(*this);
    struct Row {
        QString symbol;
        double last;
        double target;
    };
    std::vector<Row> rows;
    {
        Stmt &q = stockQuery(CalcSql::K01Select, CalcSql::K01SelectSymbol, symbol);
        Reset r(q);
        while (q.step())
            rows.push_back({q.text(0), TextConv::toDouble(q.text(1)), TextConv::toDouble(q.text(2))});
    }
    Stmt &u = stmt(CalcSql::K01Update);
    for (const Row &row : rows) {
        const StockFigures::DiscountPremium d = StockFigures::discountPremium(row.last, row.target);
        u.bind(1, d.word).bind(2, d.percent).bind(3, row.symbol);
        u.exec();
    }
    scope.commit();
}

void Calc::m_TAB_Stocks_Calculate_02_currFreqAsWord()
{
    currFreqAsWord(nullptr);
}

void Calc::currFreqAsWord(const QString *symbol)
{
    Scope scope(*this);
    storeRows(stockQuery(CalcSql::K02Select, CalcSql::K02SelectSymbol, symbol), stmt(CalcSql::K02Update), asGiven);
    scope.commit();
}

void Calc::m_TAB_Stocks_Calculate_03_currFreqAmountInDollarsAndCents()
{
    currFreqAmount(nullptr);
}

void Calc::currFreqAmount(const QString *symbol)
{
    Scope scope(*this);
    storeRows(stockQuery(CalcSql::K03Select, CalcSql::K03SelectSymbol, symbol), stmt(CalcSql::K03Update), asGiven);
    scope.commit();
}

void Calc::m_TAB_Stocks_Calculate_04_currFreqAmountAnnual()
{
    currFreqAnnual(nullptr);
}

void Calc::currFreqAnnual(const QString *symbol)
{
    Scope scope(*this);
    storeRows(stockQuery(CalcSql::K04Select, CalcSql::K04SelectSymbol, symbol), stmt(CalcSql::K04Update), [](Stmt &q) {
        const double annual = TextConv::toDouble(q.text(0)) * Calc::paymentsPerYear(q.text(1));
        return QPair<QString, QString>{num(annual), q.text(2)};
    });
    scope.commit();
}

void Calc::m_TAB_Stocks_Calculate_05_currFreqAnnualYield()
{
    currFreqAnnualYield(nullptr);
}

void Calc::currFreqAnnualYield(const QString *symbol)
{
    Scope scope(*this);
    storeRows(stockQuery(CalcSql::K05Select, CalcSql::K05SelectSymbol, symbol), stmt(CalcSql::K05Update),
              figureOfSymbol);
    scope.commit();
}

void Calc::m_TAB_Stocks_Calculate_06_total_ttm_inDollarsAndCents()
{
    totalTtm(nullptr, true);
}

void Calc::totalTtm(const QString *symbol, bool repairDates)
{
    Scope scope(*this);
    if (repairDates)
        repairDividendDates();
    // 365 days back from the local date; ex-dividend dates after it count, future ones included.
    const QString cutoff = TextConv::sqlDate(QDate::currentDate().addDays(-365));
    Stmt &q = stmt(symbol ? CalcSql::K06SelectSymbol : CalcSql::K06Select);
    q.bind(1, cutoff);
    if (symbol)
        q.bind(2, *symbol);
    storeRows(q, stmt(CalcSql::K06Update), figureOfSymbol);
    // A stock without a dividend in the window has a total of 0, not the total of an older run.
    Stmt &z = stmt(symbol ? CalcSql::K06ZeroSymbol : CalcSql::K06Zero);
    z.bind(1, num(0.0)).bind(2, cutoff);
    if (symbol)
        z.bind(3, *symbol);
    z.exec();
    scope.commit();
}

void Calc::m_TAB_Stocks_Calculate_07_total_ttm_YieldAsPercent()
{
    totalTtmYield(nullptr);
}

void Calc::totalTtmYield(const QString *symbol)
{
    Scope scope(*this);
    storeRows(stockQuery(CalcSql::K07Select, CalcSql::K07SelectSymbol, symbol), stmt(CalcSql::K07Update),
              figureOfSymbol);
    scope.commit();
}

// The followed stocks' (or one's) last price and price date, copied from their market data rows as the
// per-symbol driver copies them, so the stock-level steps after it read the price of this run.
bool Calc::copyPrices(const QString *symbol)
{
    Scope scope(*this);
    std::vector<FollowedStock> followed;
    {
        Stmt &q = symbol ? stmt(CalcSql::FollowedStock) : stmt(CalcSql::FollowedStocks);
        if (symbol)
            q.bind(1, *symbol);
        Reset r(q);
        while (q.step())
            followed.push_back(readFollowedStock(q));
    }
    Stmt &u = stmt(CalcSql::SharedPrice);
    for (const FollowedStock &f : followed) {
        if (!f.hasMarketData)
            continue;
        u.bind(1, f.price).bind(2, f.priceDate).bind(3, f.symbol);
        u.exec();
    }
    scope.commit();
    return !followed.empty();
}

// ---------------------------------------------------------------- the client drivers

void Calc::recalculateAll()
{
    Scope scope(*this);
    copyPrices(nullptr);
    stockLevel(nullptr, true);
    runClient(true, true);
    scope.commit();
}

void Calc::refreshSymbols(const QStringList &symbols)
{
    QStringList distinct = symbols;
    distinct.removeDuplicates();
    // Each symbol costs a lookup of its rows, so a refresh grows with its symbols. Once they are most of the
    // followed stocks, one pass over every row costs less and leaves the same figures: the full recalculation, which
    // the refresh of every symbol would otherwise pass.
    Stmt &followed = stmt(CalcSql::FollowedStockCount);
    const qint64 followedCount = [&] {
        Reset r(followed);
        return followed.step() ? followed.integer(0) : 0;
    }();
    if (followedCount > 0 && distinct.size() * 5 >= followedCount * 4) {
        recalculateAll();
        return;
    }
    Scope scope(*this);
    // The history's dates of these symbols once; a symbol nobody follows has no stock-level figures.
    DividendDateRepair::run(m_db, distinct);
    bool wholeClient = false;
    for (const QString &symbol : distinct) {
        if (copyPrices(&symbol))
            stockLevel(&symbol, false);
        wholeClient = wholeClient || symbol.isEmpty();
    }
    if (wholeClient) {
        runClient(true, true, nullptr, false);
    } else {
        for (const QString &symbol : distinct)
            runClient(true, true, &symbol, false);
    }
    scope.commit();
}

QStringList Calc::everySymbol()
{
    QString sql = QStringLiteral("SELECT sd_symbol_symbol FROM common_StockData_plus_ClientData");
    if (clientTableExists(QStringLiteral("_sd")))
        sql += QStringLiteral(" UNION SELECT sd_symbol_symbol FROM ") + m_sd;
    if (clientTableExists(QStringLiteral("_tl")))
        sql += QStringLiteral(" UNION SELECT IFNULL(tl_trade_symbol, '') FROM ") + m_tl;
    QStringList symbols;
    Stmt q = m_db.prepare(sql);
    while (q.step())
        symbols << q.text(0);
    return symbols;
}

void Calc::m_client_calc_referenceNumber_00_AllReferenceNumbers()
{
    runClient(true, false);
}

void Calc::m_client_calc_symbol_00_allSymbols()
{
    runClient(false, true);
}

void Calc::recalculateSymbol(const QString &symbol)
{
    refreshSymbols({symbol});
}

// The per-trade driver (perTrade) and the per-symbol driver (perSymbol), alone or together (the price
// copy first): everything read first, the steps applied in their order in memory, each row written once.
void Calc::runClient(bool perTrade, bool perSymbol, const QString *symbol, bool repairDates)
{
    perTrade = perTrade && clientTableExists(QStringLiteral("_tl"));
    perSymbol = perSymbol && clientTableExists(QStringLiteral("_sd"));
    if (!perTrade && !perSymbol)
        return;
    Scope scope(*this);
    if (repairDates)
        repairDividendDates();
    // One symbol's rows are few: the connection's own cache holds them.
    std::optional<RunCache> cache;
    if (!symbol)
        cache.emplace(m_db);
    // Today's local date, once for the run: open trades count the dividends before it and are held up to it.
    const QString todayText = TextConv::todaySql();
    const QByteArray today = todayText.toUtf8();
    const auto bound = [this, symbol](CalcSql::Id id) -> Stmt & {
        Stmt &q = stmt(id);
        q.bind(1, *symbol);
        return q;
    };
    const Dividends dividends =
        readDividends(symbol ? bound(CalcSql::SymbolDividendsBySymbol) : stmt(CalcSql::AllDividends));
    std::vector<Trade> trades = readTrades(symbol      ? bound(CalcSql::SymbolTradeInputs)
                                           : perSymbol ? stmt(CalcSql::ClientTradeInputs)
                                                       : stmt(CalcSql::OpenTradeInputs),
                                           todayText, symbol ? 0 : expectedTradeCount());
    const auto textOf = [this](double value) { return databaseText(value); };

    std::vector<FollowedStock> followed;
    QHash<QString, const FollowedStock *> priced;
    if (perSymbol) {
        Stmt &q = symbol ? bound(CalcSql::FollowedStock) : stmt(CalcSql::FollowedStocks);
        Reset r(q);
        while (q.step())
            followed.push_back(readFollowedStock(q));
    }
    for (const FollowedStock &f : followed)
        if (f.hasMarketData)
            priced.insert(f.symbol, &f);

    // A trade's one update: its figures, or step 08's dividends alone, and the copied price of its stock.
    const auto writeTrade = [this](const Trade &t, const FollowedStock *price, bool figures, bool dividendsOnly) {
        CalcSql::Id update;
        if (figures)
            update = price ? CalcSql::TradeFiguresAndPrice : CalcSql::TradeFigures;
        else if (dividendsOnly)
            update = price ? CalcSql::TradePriceAndDividends : CalcSql::TradeDividends;
        else if (price)
            update = CalcSql::TradePrice;
        else
            return;
        Stmt &u = stmt(update);
        if (figures) {
            for (int i = 0; i < TradeFigureCount; ++i)
                u.bind(i + 1, t.figures[i]);
        } else if (dividendsOnly) {
            u.bind(1, t.figures[DividendsReceived]);
        }
        u.bindInteger(13, t.rowid);
        if (price)
            u.bind(14, price->price).bind(15, price->priceDate);
        u.exec();
    };

    // Each trade once: its figures, step 08's dividends received, the copied price of its stock. A run that
    // copies the prices values each trade at the price it copies, so the trade rows agree with the positions
    // and the shared rows after one run. Its figure texts go once written, so a large book never holds them all.
    for (Trade &t : trades) {
        const FollowedStock *price = t.symbolIsNull ? nullptr : priced.value(t.symbol);
        if (price)
            t.lastPrice = price->copiedLastPrice();
        const bool figures = perTrade && t.open;
        if (figures)
            tradeSteps(t, dividends, today, textOf);
        if (perSymbol && t.open)
            stepEightDividends(t, dividends, today);
        writeTrade(t, price, figures, !figures && perSymbol && t.open);
        t.figures.clear();
    }

    QHash<QString, Totals> positions;
    if (perSymbol) {
        {
            Stmt &q = symbol ? bound(CalcSql::Position) : stmt(CalcSql::Positions);
            Reset r(q);
            while (q.step())
                positions.insert(q.text(0), readTotals(q));
        }
        const QHash<QString, Sum> dividendSums = dividendsBySymbol(trades);
        QHash<QString, std::vector<const Trade *>> openBySymbol;
        for (const Trade &t : trades)
            if (t.open && !t.symbolIsNull)
                openBySymbol[t.symbol].push_back(&t);

        // Steps 01 to 16 of each followed stock the client holds, on the price just copied.
        QSet<QString> followedSymbols;
        for (const FollowedStock &f : followed) {
            followedSymbols.insert(f.symbol);
            const auto position = positions.find(f.symbol);
            if (position == positions.end())
                continue;
            Position p;
            p.totals = *position;
            if (const auto open = openBySymbol.constFind(f.symbol); open != openBySymbol.constEnd())
                for (const Trade *t : *open)
                    addOpenTrade(p, *t);
            p.sharesText = p.shares.any ? databaseText(p.shares.value) : QString();
            p.currAnnualText = f.currAnnualText;
            p.ttmAnnualText = f.ttmAnnualText;
            p.lastPrice = f.copiedLastPrice();
            const auto sum = dividendSums.constFind(f.symbol);
            const bool hasSum = sum != dividendSums.constEnd();
            positionSteps(p, hasSum ? std::optional<Sum>(*sum) : std::nullopt);
            *position = p.totals;
            Stmt &u = stmt(hasSum ? CalcSql::PositionAllTotals : CalcSql::PositionTotalsButDividends);
            bindTotals(u, p.totals, f.symbol, false);
            u.exec();
        }
        // Step 08 also reaches the positions of symbols in the trade log that nobody follows.
        for (auto it = dividendSums.constBegin(); it != dividendSums.constEnd(); ++it) {
            if (followedSymbols.contains(it.key()) || !positions.contains(it.key()))
                continue;
            Stmt &u = stmt(CalcSql::S08Update);
            u.bind(1, num(it->number())).bind(2, it.key());
            u.exec();
        }
    }

    // Step 17: each followed stock's shared row gets the totals (none held: empty) and its price.
    for (const FollowedStock &f : followed) {
        Stmt &u = stmt(f.hasMarketData ? CalcSql::SharedPriceAndTotals : CalcSql::SharedTotals);
        bindTotals(u, positions.value(f.symbol), f.symbol, true);
        if (f.hasMarketData)
            u.bind(19, f.price).bind(20, f.priceDate);
        u.exec();
    }
    if (cache)
        cache->restore();
    scope.commit();
}

// ---------------------------------------------------------------- single per-trade steps

// Loads the trade's row, applies the step and writes the step's `count` figures from `figure` on.
// Without a row nothing is written.
template <class Step> void Calc::tradeStep(const QString &referenceNumber, Step step, int update, int figure, int count)
{
    Scope scope(*this);
    Stmt &q = stmt(CalcSql::TradeInputs);
    q.bind(1, referenceNumber);
    std::vector<Trade> trade = readTrades(q, TextConv::todaySql());
    if (!trade.empty()) {
        step(trade.front());
        Stmt &u = stmt(update);
        for (int i = 0; i < count; ++i)
            u.bind(i + 1, trade.front().figures[figure + i]);
        u.bind(count + 1, referenceNumber);
        u.exec();
    }
    scope.commit();
}

void Calc::m_client_calc_referenceNumber_03_dividendsReceived(const QString &symbol, const QString &buyDate,
                                                              const QString &sellDate, double shares,
                                                              const QString &referenceNumber)
{
    Scope scope(*this);
    repairDividendDates();
    const QString windowEnd = !sellDate.isEmpty() ? sellDate : TextConv::todaySql();
    std::vector<Dividend> dividends;
    {
        Stmt &q = stmt(CalcSql::SymbolDividends);
        q.bind(1, symbol);
        Reset r(q);
        while (q.step())
            dividends.push_back(readDividend(q, 0));
    }
    const Sum perShare = dividendsBetween(dividends, buyDate.toUtf8(), windowEnd.toUtf8());
    Trade t;
    tradeStep03(t, perShare.any ? databaseText(perShare.value) : QString(), shares);
    Stmt &u = stmt(CalcSql::T03Update);
    u.bind(1, t.figures[DividendsReceived]).bind(2, referenceNumber);
    u.exec();
    scope.commit();
}

void Calc::m_client_calc_referenceNumber_04_netCost(const QString &referenceNumber)
{
    tradeStep(referenceNumber, tradeStep04, CalcSql::T04Update, NetCost, 1);
}

void Calc::m_client_calc_referenceNumber_05_daysHeld(const QString &referenceNumber)
{
    tradeStep(referenceNumber, tradeStep05, CalcSql::T05Update, DaysHeld, 1);
}

void Calc::m_client_calc_referenceNumber_06_uPL_CashValue(const QString &referenceNumber)
{
    tradeStep(referenceNumber, tradeStep06, CalcSql::T06Update, CashValue, 1);
}

void Calc::m_client_calc_referenceNumber_07_uPL_PreDividendsDollars(const QString &referenceNumber)
{
    tradeStep(referenceNumber, tradeStep07, CalcSql::T07Update, PreDividendsDollars, 1);
}

void Calc::m_client_calc_referenceNumber_08_uPL_PreDividendsPercentOverLastPrice(const QString &referenceNumber)
{
    tradeStep(referenceNumber, tradeStep08, CalcSql::T08Update, PreDividendsPercent, 1);
}

void Calc::m_client_calc_referenceNumber_09_uPL_PostDividendsDollars(const QString &referenceNumber)
{
    tradeStep(referenceNumber, tradeStep09, CalcSql::T09Update, PostDividendsDollars, 1);
}

void Calc::m_client_calc_referenceNumber_10_uPL_PostDividendsPercentOverLastPrice(const QString &referenceNumber)
{
    tradeStep(referenceNumber, tradeStep10, CalcSql::T10Update, PostDividendsPercent, 1);
}

void Calc::m_client_calc_referenceNumber_11_predicted_rev_curr_AnnualAndMonthly(const QString &referenceNumber)
{
    tradeStep(referenceNumber, tradeStep11, CalcSql::T11Update, CurrAnnual, 2);
}

void Calc::m_client_calc_referenceNumber_12_predicted_rev_ttm_AnnualAndMonthly(const QString &referenceNumber)
{
    tradeStep(referenceNumber, tradeStep12, CalcSql::T12Update, TtmAnnual, 2);
}

// ---------------------------------------------------------------- single per-symbol steps

// Loads the symbol's open trades, position row and shared row, applies the step and writes the
// step's `count` totals from `total` on.
template <class Step> void Calc::symbolStep(const QString &symbol, Step step, int update, int total, int count)
{
    Scope scope(*this);
    Position p;
    {
        Stmt &q = stmt(CalcSql::SymbolOpenTradeInputs);
        q.bind(1, symbol);
        for (const Trade &t : readTrades(q, TextConv::todaySql()))
            addOpenTrade(p, t);
    }
    p.sharesText = p.shares.any ? databaseText(p.shares.value) : QString();
    {
        Stmt &q = stmt(CalcSql::FollowedStock);
        q.bind(1, symbol);
        Reset r(q);
        if (q.step()) {
            const FollowedStock f = readFollowedStock(q);
            p.lastPrice = f.lastPrice;
            p.currAnnualText = f.currAnnualText;
            p.ttmAnnualText = f.ttmAnnualText;
        }
    }
    {
        Stmt &q = stmt(CalcSql::Position);
        q.bind(1, symbol);
        Reset r(q);
        if (q.step())
            p.totals = readTotals(q);
    }
    step(p);
    Stmt &u = stmt(update);
    for (int i = 0; i < count; ++i)
        p.totals[size_t(total + i)].bindStored(u, i + 1);
    u.bind(count + 1, symbol);
    u.exec();
    scope.commit();
}

void Calc::m_client_calc_symbol_01_totpos_shares(const QString &symbol)
{
    symbolStep(symbol, symbolStep01, CalcSql::S01Update, Shares, 1);
}

void Calc::m_client_calc_symbol_02_totpos_initial_investment(const QString &symbol)
{
    symbolStep(symbol, symbolStep02, CalcSql::S02Update, InitialInvestment, 1);
}

void Calc::m_client_calc_symbol_04_totpos_avg_start_costPosition(const QString &symbol)
{
    symbolStep(symbol, symbolStep04, CalcSql::S04Update, AvgStartCostPosition, 1);
}

void Calc::m_client_calc_symbol_05_totpos_avg_start_costPerShare(const QString &symbol)
{
    symbolStep(symbol, symbolStep05, CalcSql::S05Update, AvgStartCostPerShare, 1);
}

void Calc::m_client_calc_symbol_06_totpos_predicted_rev_curr_AnnualAndMonthly(const QString &symbol)
{
    symbolStep(symbol, symbolStep06, CalcSql::S06Update, PredCurrAnnual, 2);
}

void Calc::m_client_calc_symbol_07_totpos_predicted_rev_ttm_AnnualAndMonthly(const QString &symbol)
{
    symbolStep(symbol, symbolStep07, CalcSql::S07Update, PredTtmAnnual, 2);
}

void Calc::m_client_calc_symbol_08_totpos_allSymbols_dividendsReceived()
{
    Scope scope(*this);
    repairDividendDates();
    const QString today = TextConv::todaySql();
    std::vector<Trade> trades = readTrades(stmt(CalcSql::ClientTradeInputs), today, expectedTradeCount());
    dividendsReceived(trades, readDividends(stmt(CalcSql::AllDividends)), today.toUtf8());
    for (const Trade &t : trades) {
        if (!t.open)
            continue;
        Stmt &u = stmt(CalcSql::TradeDividends);
        u.bind(1, t.figures[DividendsReceived]).bindInteger(13, t.rowid);
        u.exec();
    }
    const QHash<QString, Sum> sums = dividendsBySymbol(trades);
    for (auto it = sums.constBegin(); it != sums.constEnd(); ++it) {
        Stmt &u = stmt(CalcSql::S08Update);
        u.bind(1, num(it->number())).bind(2, it.key());
        u.exec();
    }
    scope.commit();
}

void Calc::m_client_calc_symbol_09_totpos_netInvestment(const QString &symbol)
{
    symbolStep(symbol, symbolStep09, CalcSql::S09Update, NetInvestment, 1);
}

void Calc::m_client_calc_symbol_10_totpos_net_costPosition(const QString &symbol)
{
    symbolStep(symbol, symbolStep10, CalcSql::S10Update, AvgNetCostPosition, 1);
}

void Calc::m_client_calc_symbol_11_totpos_net_costPerShare(const QString &symbol)
{
    symbolStep(symbol, symbolStep11, CalcSql::S11Update, AvgNetCostPerShare, 1);
}

void Calc::m_client_calc_symbol_12_totpos_uPL_cashValue(const QString &symbol)
{
    symbolStep(symbol, symbolStep12, CalcSql::S12Update, TotalCashValue, 1);
}

void Calc::m_client_calc_symbol_13_totpos_uPL_PreDividendsDollars(const QString &symbol)
{
    symbolStep(symbol, symbolStep13, CalcSql::S13Update, PreDollars, 1);
}

void Calc::m_client_calc_symbol_14_totpos_uPL_PreDividendsPercent(const QString &symbol)
{
    symbolStep(symbol, symbolStep14, CalcSql::S14Update, PrePercent, 1);
}

void Calc::m_client_calc_symbol_15_totpos_uPL_PostDividendsDollars(const QString &symbol)
{
    symbolStep(symbol, symbolStep15, CalcSql::S15Update, PostDollars, 1);
}

void Calc::m_client_calc_symbol_16_totpos_uPL_PostDividendsPercent(const QString &symbol)
{
    symbolStep(symbol, symbolStep16, CalcSql::S16Update, PostPercent, 1);
}

void Calc::m_client_calc_symbol_17_totpos_updateCommonStockData17Columns(const QString &symbol)
{
    {
        Scope scope(*this);
        // No totals row: the shared row's totals become empty.
        Totals totals;
        {
            Stmt &q = stmt(CalcSql::Position);
            q.bind(1, symbol);
            Reset r(q);
            if (q.step())
                totals = readTotals(q);
        }
        Stmt &u = stmt(CalcSql::SharedTotals);
        bindTotals(u, totals, symbol, true);
        u.exec();
        scope.commit();
    }
}

int Calc::paymentsPerYear(const QString &word)
{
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
