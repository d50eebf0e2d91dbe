// The client drivers and single steps of Calc against the statement-per-figure calculations they
// replaced (ReferenceCalc): the same book, recalculated by both the way the program does it, must
// leave every table the same, value for value and type for type. A trade change's recalculation of its
// symbol against the full recalculation, the same way.

#include "StepSequences.h"
#include "app/Db.h"
#include "app/Schema.h"
#include "app/TextConv.h"
#include "calc/Calc.h"
#include "pages/details/TradeEntryData.h"
#include "reference/ReferenceCalc.h"
#include "reference/TableDump.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>

#include <functional>
#include <random>

namespace
{

const QString kKey = QStringLiteral("v5_0123456789abcdef0123456789abcdef");
const QString kOtherKey = QStringLiteral("v5_fedcba9876543210fedcba9876543210");

// A book full of what the steps meet: fractional and long figures, empty and non-numeric texts, NULL
// and empty symbols, stocks without market data, positions nobody follows, dividends on the edges
// of the windows and in another date format. The same seed gives the same book.
class Book
{
public:
    Book(const Db &db, unsigned seed) : m_db(db), m_rng(seed) {}

    void fill(int trades)
    {
        Schema::createSharedTables(m_db);
        Schema::createClientTables(m_db, kKey);
        Schema::createClientTables(m_db, kOtherKey);
        Transaction tx(m_db);
        QStringList followed;
        for (int i = 0; i < 30; ++i)
            followed << QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
        const QStringList unfollowed = {"U0", "U1", "U2"};
        for (const QString &s : followed)
            m_db.exec(
                "INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol, sd_symbol_lastPrice, "
                "sd_symbol_targetPrice, sd_symbol_divi_curr_freq_Annual_inDollarsAndCents, "
                "sd_symbol_divi_total_ttm_inDollarsAndCents) VALUES (?, ?, ?, ?, ?)",
                {s, pick(8) ? money(5, 300) : QString(), pick(4) ? money(5, 300) : QString(), amount(), amount()});
        int m = 0;
        for (const QString &s : followed + unfollowed) {
            if (m++ % 7 == 3)
                continue; // followed without market data
            static const char *const words[] = {"Quarterly", "monthly", "Annual", "Semi-Annual", "Weekly", ""};
            m_db.exec("INSERT INTO all_MarketData (symbol, priceClose, priceDate, divi_Frequency, divi_Amount) "
                      "VALUES (?, ?, ?, ?, ?)",
                      {s, price(), pick(6) ? day(-1) : QStringLiteral(" %1 ").arg(day(-2)),
                       QString::fromLatin1(words[uniform(0, 5)]), amount()});
        }
        for (const QString &s : followed + unfollowed + QStringList{QString(), QStringLiteral("X")})
            dividends(s, uniform(0, 8));
        for (int i = 0; i < trades; ++i)
            trade(kKey, i, followed, unfollowed);
        // 0.9000000000000001 shares at 3.89 are worth 3.501000000000001, a text the database reads as
        // another double than the one it was written from: every figure chained from it shows which.
        m_db.exec("INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol, sd_symbol_lastPrice) "
                  "VALUES ('FIX', '3.89')");
        dividend("FIX", "3.89", day(-10));
        m_db.exec("INSERT INTO " + DbNames::tradeLog(kKey) +
                      " (tl_trade_referenceNumber, tl_trade_symbol, tl_trade_shares, tl_trade_buyToOpenDate, "
                      "tl_trade_buyToOpenPrice, tl_trade_amountInvested_initialCost, tl_trade_sellToCloseDate) "
                      "VALUES ('FIX1', 'FIX', '0.9000000000000001', ?, '3.5', '3.15', '')",
                  {day(-100)});
        for (int i = 0; i < 12; ++i)
            trade(kOtherKey, trades + i, followed, unfollowed);
        // Positions: the held followed stocks but one, two nobody follows, one followed but not held.
        QStringList held;
        for (int i = 0; i < 26; ++i)
            held << followed.at(i);
        held << "U0"
             << "U1"
             << "S29"
             << "FIX";
        for (const QString &s : held) {
            m_db.exec("INSERT INTO " + DbNames::symbolData(kKey) + " (sd_symbol_symbol) VALUES (?)", {s});
            for (const QString &c : Schema::positionTotalColumns())
                if (pick(3))
                    m_db.exec("UPDATE " + DbNames::symbolData(kKey) + " SET " + c + " = ? WHERE sd_symbol_symbol = ?",
                              {pick(3) ? QStringLiteral("NaN") : amount(), s});
        }
        tx.commit();
    }

    // A new close price for every stock and a dividend of yesterday for some.
    void movePrices()
    {
        Transaction tx(m_db);
        Stmt u = m_db.prepare("UPDATE all_MarketData SET priceClose = ? WHERE symbol = ?");
        Stmt q = m_db.prepare("SELECT symbol FROM all_MarketData");
        QStringList symbols;
        while (q.step())
            symbols << q.text(0);
        for (const QString &s : symbols) {
            u.bind(1, price()).bind(2, s);
            u.exec();
            if (pick(3))
                dividend(s, amount(), day(-1));
        }
        tx.commit();
    }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    // True with probability (n - 1) / n.
    bool pick(int n) { return uniform(1, n) != 1; }
    static QString day(int offset) { return TextConv::sqlDate(QDate::currentDate().addDays(offset)); }

private:
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_rng); }
    QString money(double lo, double hi) { return TextConv::format(real(lo, hi), QStringLiteral("0.00")); }
    // A per-share amount: four decimals, or a long fraction as a computation leaves it.
    QString amount() { return TextConv::fromDouble(pick(2) ? std::round(real(0, 3) * 1e4) / 1e4 : real(0, 3) * 0.7); }
    QString price()
    {
        switch (uniform(0, 12)) {
        case 0:
            return QString();
        case 1:
            return QStringLiteral(" 12.5 ");
        case 2:
            return QStringLiteral("12abc");
        default:
            return money(1, 400);
        }
    }

    void dividend(const QString &symbol, const QString &amount, const QString &exDate)
    {
        m_db.exec("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) VALUES (?, ?, ?)",
                  {symbol, amount, exDate});
    }

    void dividends(const QString &symbol, int count)
    {
        for (int i = 0; i < count; ++i) {
            const int offset = uniform(-1500, 40);
            QString date = day(offset);
            if (uniform(0, 15) == 0)
                date = day(0);
            else if (uniform(0, 20) == 0)
                date.remove(QLatin1Char('-')); // eight digits: sorts after every hyphenated date of its year
            dividend(symbol, pick(10) ? amount() : QStringLiteral("0.0001"), date);
        }
    }

    void trade(const QString &key, int serial, const QStringList &followed, const QStringList &unfollowed)
    {
        const int kind = uniform(0, 99);
        QVariant symbol = followed.at(uniform(0, int(followed.size()) - 1));
        if (kind < 4)
            symbol = QVariant(); // NULL
        else if (kind < 7)
            symbol = QString();
        else if (kind < 14)
            symbol = unfollowed.at(uniform(0, 2));

        QString shares;
        switch (uniform(0, 20)) {
        case 0:
            shares = "0";
            break;
        case 1:
            shares = "";
            break;
        case 2:
            shares = "abc";
            break;
        case 3:
            shares = "-3";
            break;
        default:
            shares = pick(3) ? QString::number(uniform(1, 500)) : TextConv::fromDouble(0.1 * uniform(1, 90) + 0.3);
        }
        const QString buyPrice = uniform(0, 25) == 0 ? QStringLiteral("0") : money(1, 400);
        QString initialCost = TextConv::fromDouble(TextConv::toDouble(shares) * TextConv::toDouble(buyPrice));
        if (uniform(0, 30) == 0)
            initialCost = uniform(0, 1) ? QString() : QStringLiteral("12abc");
        const int held = uniform(30, 1500);
        const QString buyDate = uniform(0, 40) == 0 ? QString() : day(-held);
        QVariant sellDate = QString();
        QString sellPrice;
        if (uniform(0, 4) == 0) {
            sellDate = day(-held + uniform(1, held));
            sellPrice = uniform(0, 6) == 0 ? QStringLiteral("0") : money(1, 400);
        } else if (uniform(0, 40) == 0) {
            sellDate = QVariant(); // NULL: neither open nor closed to the steps
        }
        Stmt ins = m_db.prepare("INSERT INTO " + DbNames::tradeLog(key) +
                                " (tl_trade_referenceNumber, tl_trade_symbol, tl_trade_shares, tl_trade_buyToOpenDate, "
                                "tl_trade_buyToOpenPrice, tl_trade_amountInvested_initialCost, "
                                "tl_trade_sellToCloseDate, tl_trade_sellToClosePrice, tl_trade_amountInvested_netCost, "
                                "tl_trade_uPL_dividendsReceived) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        ins.bind(1, QStringLiteral("R%1").arg(serial, 5, 10, QLatin1Char('0')));
        symbol.isNull() ? ins.bindNull(2) : ins.bind(2, symbol.toString());
        ins.bind(3, shares).bind(4, buyDate).bind(5, buyPrice).bind(6, initialCost);
        sellDate.isNull() ? ins.bindNull(7) : ins.bind(7, sellDate.toString());
        ins.bind(8, sellPrice).bind(9, pick(2) ? amount() : QString()).bind(10, pick(2) ? amount() : QString());
        ins.exec();
    }

    const Db &m_db;
    std::mt19937 m_rng;
};

} // namespace

class RecalculationComparisonTest : public ::testing::Test
{
protected:
    // Fills both databases with the same book, runs `scenario` (given the book of each side, the new
    // side first) and compares the two after each of its phases. A scenario that straddles midnight
    // runs again, since both sides read today's date.
    void compare(int trades, const std::function<void(const std::function<void(const char *)> &check)> &scenario)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QString today = TextConv::todaySql();
            m_new = std::make_unique<TempDb>();
            m_old = std::make_unique<TempDb>();
            m_newBook = std::make_unique<Book>(m_new->db, 20240501);
            m_oldBook = std::make_unique<Book>(m_old->db, 20240501);
            m_newBook->fill(trades);
            m_oldBook->fill(trades);
            QStringList failures;
            scenario([&](const char *phase) {
                const QStringList a = tableDump(m_new->db);
                const QStringList b = tableDump(m_old->db);
                if (a != b)
                    failures << QStringLiteral("after %1 (new against old):").arg(phase) + dumpDifferences(a, b);
            });
            if (TextConv::todaySql() != today)
                continue;
            for (const QString &f : failures)
                ADD_FAILURE() << f.toStdString();
            return;
        }
    }

    std::unique_ptr<TempDb> m_new;
    std::unique_ptr<TempDb> m_old;
    std::unique_ptr<Book> m_newBook;
    std::unique_ptr<Book> m_oldBook;
};

TEST_F(RecalculationComparisonTest, DriversStoreWhatOneStatementPerFigureStored)
{
    compare(400, [&](const auto &check) {
        Calc calc(m_new->db, kKey);
        ReferenceCalc reference(m_old->db, kKey);
        calc.m_client_calc_referenceNumber_00_AllReferenceNumbers();
        reference.m_client_calc_referenceNumber_00_AllReferenceNumbers();
        check("the per-trade driver");
        calc.m_client_calc_symbol_00_allSymbols();
        reference.m_client_calc_symbol_00_allSymbols();
        check("the per-symbol driver");
        calc.m_TAB_Stocks_Calculate_00_Main();
        reference.m_TAB_Stocks_Calculate_00_Main();
        check("the stock-level driver");

        // New prices and dividends, then the recalculation as one run against the drivers: every trade is
        // valued at the price the run copies.
        m_newBook->movePrices();
        m_oldBook->movePrices();
        calc.recalculateAll();
        reference.recalculateAll();
        check("the recalculation after new prices");
    });
}

TEST_F(RecalculationComparisonTest, SingleStepsStoreWhatOneStatementPerFigureStored)
{
    compare(120, [&](const auto &check) {
        Calc calc(m_new->db, kKey);
        ReferenceCalc reference(m_old->db, kKey);
        calc.recalculateAll();
        reference.recalculateAll();
        check("the first recalculation");

        // The trade form: steps 03 to 12 of one trade with the form's symbol, dates and shares (which
        // need not be the row's), for open, closed, odd and missing trades.
        struct Form {
            QString symbol, buy, sell;
            double shares;
            QString ref;
        };
        const Form forms[] = {
            {"S01", Book::day(-400), "", 12, "R00001"},
            {"S02", Book::day(-300), Book::day(-20), 3.3, "R00002"},
            {"S03", "", "", 0, "R00003"},
            {"S04", Book::day(-90), Book::day(-90), -2, "R00004"},
            {"", Book::day(-700), "", 7.25, "R00005"},
            {"S05", Book::day(-50), "20240105", 1, "R00006"},
            {"S06", Book::day(-50), "", 1, "NO-SUCH-TRADE"},
        };
        const auto run = [&](auto &calculator) {
            for (const Form &f : forms)
                runTradeFormSteps(calculator, f.symbol, f.buy, f.sell, f.shares, f.ref);
        };
        run(calc);
        run(reference);
        check("the trade form's single steps");

        // A delete: the position row goes, step 17 alone empties the shared totals.
        for (const Db *db : {&m_new->db, &m_old->db})
            db->exec("DELETE FROM " + DbNames::symbolData(kKey) + " WHERE sd_symbol_symbol = 'S07'");
        calc.m_client_calc_symbol_17_totpos_updateCommonStockData17Columns("S07");
        reference.m_client_calc_symbol_17_totpos_updateCommonStockData17Columns("S07");
        calc.m_client_calc_symbol_17_totpos_updateCommonStockData17Columns("S08");
        reference.m_client_calc_symbol_17_totpos_updateCommonStockData17Columns("S08");
        check("step 17 alone");

        // The per-symbol steps one by one, after new prices, for held, unheld and unfollowed symbols.
        m_newBook->movePrices();
        m_oldBook->movePrices();
        const QStringList symbols = {"S09", "S10", "S29", "U0", "S07", "NOBODY"};
        runSymbolStepsOneByOne(calc, symbols);
        runSymbolStepsOneByOne(reference, symbols);
        check("the per-symbol single steps");
    });
}

// A trade's add, update or delete recalculates only its symbol. After each change of a random sequence
// (open and closed trades, followed, unfollowed and new symbols, the first and the last trade of a symbol),
// made through the trade form's data layer on both books, the old book is recalculated in full: the
// symbol's own recalculation must have stored exactly what the full recalculation stores.
TEST_F(RecalculationComparisonTest, ATradeChangeStoresWhatAFullRecalculationStores)
{
    compare(150, [&](const auto &check) {
        Calc calc(m_new->db, kKey);
        Calc full(m_old->db, kKey);
        calc.recalculateAll();
        full.recalculateAll();
        check("the recalculated book");

        std::mt19937 rng(29);
        const auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const QStringList symbols = {"S01", "S05", "S12", "S27", "S28", "U0", "U2", "NEW1", "NEW2", "FIX"};
        const auto form = [&] {
            TradeEntryData::Form f;
            f.shares = uniform(0, 2) ? QString::number(uniform(1, 400)) : TextConv::fromDouble(0.25 * uniform(1, 40));
            const int held = uniform(2, 900);
            f.buyDate = Book::day(-held);
            f.buyPrice = TextConv::format(uniform(100, 40000) / 100.0, QStringLiteral("0.00"));
            if (uniform(0, 3) == 0) {
                f.sellDate = Book::day(-held + uniform(1, held));
                f.sellPrice = TextConv::format(uniform(100, 40000) / 100.0, QStringLiteral("0.00"));
            }
            f.note = QStringLiteral("n%1").arg(uniform(0, 9));
            return f;
        };
        const auto references = [this](const QString &where) {
            QStringList refs;
            Stmt q = m_new->db.prepare("SELECT tl_trade_referenceNumber FROM " + DbNames::tradeLog(kKey) + where +
                                       " ORDER BY rowid");
            while (q.step())
                refs << q.text(0);
            return refs;
        };
        const auto expectDone = [](const TradeEntryData::Result &a, const TradeEntryData::Result &b) {
            EXPECT_EQ(int(a.status), int(TradeEntryData::Status::Done))
                << (a.message ? a.message->text.toStdString() : std::string());
            EXPECT_EQ(int(b.status), int(a.status));
        };

        for (int step = 0; step < 60; ++step) {
            const int kind = uniform(0, 2);
            std::string what;
            if (kind == 0) {
                TradeEntryData::Shown shown;
                shown.symbol = symbols.at(uniform(0, int(symbols.size()) - 1));
                shown.lastPrice = QStringLiteral("12.5");
                const TradeEntryData::Form f = form();
                const qint64 at = 1800000000 + step;
                expectDone(TradeEntryData::add(m_new->db, calc, shown, f, at),
                           TradeEntryData::add(m_old->db, full, shown, f, at));
                what = "add " + shown.symbol.toStdString() + (f.sellDate.isEmpty() ? " open" : " closed");
            } else {
                const QStringList refs = references(QString());
                const QString ref = refs.at(uniform(0, int(refs.size()) - 1));
                if (kind == 1) {
                    const TradeEntryData::Form f = form();
                    expectDone(TradeEntryData::update(m_new->db, calc, ref, f, QStringLiteral("note")),
                               TradeEntryData::update(m_old->db, full, ref, f, QStringLiteral("note")));
                    what = "update " + ref.toStdString() + (f.sellDate.isEmpty() ? " open" : " closed");
                } else {
                    expectDone(TradeEntryData::remove(m_new->db, calc, ref),
                               TradeEntryData::remove(m_old->db, full, ref));
                    what = "delete " + ref.toStdString();
                }
            }
            full.recalculateAll();
            check(("step " + std::to_string(step) + ": " + what).c_str());
        }

        // Every trade of a held symbol, one by one to its last.
        const QStringList lastTrades = references(" WHERE tl_trade_symbol = 'S05'");
        EXPECT_FALSE(lastTrades.isEmpty());
        for (const QString &ref : lastTrades) {
            expectDone(TradeEntryData::remove(m_new->db, calc, ref), TradeEntryData::remove(m_old->db, full, ref));
            full.recalculateAll();
            check(("delete S05's " + ref.toStdString()).c_str());
        }
        EXPECT_EQ(m_new->db.scalarNumber("SELECT count(*) FROM " + DbNames::symbolData(kKey) +
                                         " WHERE sd_symbol_symbol = 'S05'"),
                  0);
    });
}

// New prices and dividends for some of the symbols, a few up to all of them: their refresh stores what the full
// recalculation stores, whichever way it goes (a lookup per symbol, or one pass once they are most of the stocks).
TEST_F(RecalculationComparisonTest, ARefreshOfAnyNumberOfSymbolsStoresWhatAFullRecalculationStores)
{
    compare(150, [&](const auto &check) {
        Calc calc(m_new->db, kKey);
        Calc full(m_old->db, kKey);
        calc.recalculateAll();
        full.recalculateAll();
        check("the recalculated book");
        QStringList symbols;
        {
            Stmt q = m_new->db.prepare(QStringLiteral("SELECT symbol FROM all_MarketData ORDER BY symbol"));
            while (q.step())
                symbols << q.text(0);
        }
        ASSERT_GE(symbols.size(), 10);
        int round = 0;
        for (const qsizetype count : {qsizetype(1), qsizetype(3), symbols.size() / 2, symbols.size() * 4 / 5 - 1,
                                      symbols.size() * 4 / 5, symbols.size()}) {
            ++round;
            const QStringList some = symbols.mid(0, count);
            for (Db *db : {&m_new->db, &m_old->db})
                for (const QString &symbol : some) {
                    db->exec(QStringLiteral("UPDATE all_MarketData SET priceClose = priceClose + ? WHERE symbol = ?"),
                             {QString::number(round), symbol});
                    db->exec(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, "
                                            "divi_exDividendDate) VALUES (?, ?, ?)"),
                             {symbol, QString::number(0.1 * round), Book::day(-5 * round)});
                }
            calc.refreshSymbols(some);
            full.recalculateAll();
            check(("a refresh of " + std::to_string(count) + " symbols").c_str());
        }
    });
}

// The full recalculation a job runs on its own thread: a refresh of every symbol, a few at a time, each batch in its
// own transaction, stores what one recalculateAll() stores, a trade without a symbol included.
TEST_F(RecalculationComparisonTest, ARefreshOfEverySymbolInBatchesStoresWhatAFullRecalculationStores)
{
    compare(150, [&](const auto &check) {
        for (Db *db : {&m_new->db, &m_old->db}) {
            db->exec(QStringLiteral("UPDATE all_MarketData SET priceClose = priceClose + 1"));
            db->exec(QStringLiteral("UPDATE ") + DbNames::tradeLog(kKey) +
                     QStringLiteral(" SET tl_trade_symbol = '' WHERE rowid = (SELECT min(rowid) FROM ") +
                     DbNames::tradeLog(kKey) + QStringLiteral(")"));
        }
        Calc calc(m_new->db, kKey);
        const QStringList every = calc.everySymbol();
        ASSERT_GE(every.size(), 10);
        EXPECT_TRUE(every.contains(QString()));
        for (qsizetype from = 0; from < every.size(); from += 7)
            calc.refreshSymbols(every.mid(from, 7));
        Calc(m_old->db, kKey).recalculateAll();
        check("every symbol refreshed in batches of 7");
    });
}
