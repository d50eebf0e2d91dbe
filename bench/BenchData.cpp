/*
 * Fills a database with a made-up book: followed stocks, dividends, clients and trades for the
 * benchmarks to run on. generate() creates the tables and draws its values from one seeded random
 * generator, and the symbols and prices of its stock loop then feed the trades of each client.
 * followStocks() and fillTradeFigures() draw nothing at random: their values come from remainders
 * of a row's number, so a row's text stays the same from run to run. Dates in generate() count
 * back from today, so a book made on another day has other dates. The smoke run's limits are
 * applied at the start of generate() and followStocks(), before any row is made.
 */
#include "BenchData.h"

#include "app/App.h"
#include "app/Db.h"
#include "app/Schema.h"
#include "app/TextConv.h"
#include "pages/stocks/StocksRecord.h"

#include <QCoreApplication>
#include <QDate>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace BenchData
{

namespace
{

// Writes i as three base-26 digits, the last letter first: 27 gives B, then B, then A, so ABB.
// Distinct for i from 0 to 17,575; 17,576 would give AAA again.
QString symbolName(int i)
{
    // AAA, AAB, ... : distinct, upper case, like real tickers.
    QString s;
    for (int k = 0; k < 3; ++k) {
        s.prepend(QChar('A' + i % 26));
        i /= 26;
    }
    return s;
}

QString money(double v)
{
    return TextConv::format(v, QStringLiteral("0.00"));
}

// Draws values and writes trades for one generate() call. The database is held by reference and
// must outlive the object. Each draw moves the one generator on, so adding, removing or reordering
// a draw changes every value drawn after it.
class Filler
{
public:
    Filler(const Db &db, unsigned seed) : m_db(db), m_rng(seed) {}

    // The upper end is excluded here, while pick() includes both of its ends.
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_rng); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    // Writes the open trades first, then the closed ones, going round the symbols in turn.
    // `symbols` must not be empty when there are trades to write, as its size is the divisor, and
    // `prices` must match it index for index. `serial` is the caller's and runs on from client to
    // client.
    void trades(const QString &key, const QStringList &symbols, const QList<double> &prices, int open, int closed,
                int &serial)
    {
        Stmt ins = m_db.prepare(
            "INSERT INTO " + DbNames::tradeLog(key) +
            " (tl_trade_symbol, tl_trade_companyName, tl_trade_lastPrice, tl_trade_shares, "
            "tl_trade_buyToOpenDate, tl_trade_buyToOpenPrice, tl_trade_amountInvested_initialCost, "
            "tl_trade_sellToCloseDate, tl_trade_sellToClosePrice, tl_trade_priceDate, tl_trade_referenceNumber) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Several open trades share a symbol, so the same position is offered more than once. OR
        // IGNORE skips a row that would break a uniqueness constraint of the table instead of
        // failing.
        Stmt pos = m_db.prepare("INSERT OR IGNORE INTO " + DbNames::symbolData(key) + " (sd_symbol_symbol) VALUES (?)");
        const QDate today = QDate::currentDate();
        for (int i = 0; i < open + closed; ++i) {
            const bool isOpen = i < open;
            const int s = i % int(symbols.size());
            // About one trade in five has fractional shares, rounded to a tenth (12.34 becomes
            // 12.3); the others have whole shares from 1 to 500.
            const double shares = pick(0, 4) == 0 ? std::round(uniform(1, 200) * 10) / 10 : pick(1, 500);
            // Between 0.6 and 1.3 times today's price, to the cent, so the book holds both gains
            // and losses: a stock at 100 was bought between 60 and 130.
            const double buyPrice = std::round(prices.at(s) * uniform(0.6, 1.3) * 100) / 100;
            const QDate buy = today.addDays(-pick(30, 1500));
            // A sale is at most 25 days after a purchase at least 30 days ago, so it is 5 or more
            // days in the past. An open trade leaves both sale fields empty and makes no draw for
            // them.
            const QString sellDate = isOpen ? QString() : TextConv::sqlDate(buy.addDays(pick(10, 25)));
            const QString sellPrice = isOpen ? QString() : money(buyPrice * uniform(0.8, 1.4));
            // The growing serial makes the ending different for every trade of the book, even for
            // the same symbol and client.
            const QString ref = QStringLiteral("%1_%2_%3").arg(symbols.at(s), key).arg(qint64(1700000000) + serial++);
            ins.bindAll({symbols.at(s), symbols.at(s) + " Corp", money(prices.at(s)), TextConv::fromDouble(shares),
                         TextConv::sqlDate(buy), money(buyPrice), TextConv::fromDouble(shares * buyPrice), sellDate,
                         sellPrice, TextConv::sqlDate(today.addDays(-1)), ref});
            ins.exec();
            // Closed trades add no position row: a symbol gets one only through an open trade.
            if (isOpen) {
                pos.bind(1, symbols.at(s));
                pos.exec();
            }
        }
    }

private:
    const Db &m_db;
    std::mt19937 m_rng;
};

// The book of a smoke run: enough of each kind for every benchmark's path (a run of 50 symbols, a page of rows,
// several clients), little enough to make in moments.
Scale smokeScale(Scale scale)
{
    // These are upper limits, so a benchmark that asks for less keeps its own number: 50 followed
    // stocks stay 50, 5,000 become 60. The seed is left as it is.
    scale.followedStocks = std::min(scale.followedStocks, 60);
    scale.dividendsPerStock = std::min(scale.dividendsPerStock, 4);
    scale.openTrades = std::min(scale.openTrades, 200);
    scale.closedTrades = std::min(scale.closedTrades, 40);
    scale.otherClients = std::min(scale.otherClients, 3);
    return scale;
}

} // namespace

bool smokeRun()
{
    // Read once, so every book and size in the process agrees. Being local to the function, it
    // also works before main, when benchmarks register with minTime(). A variable that is unset or
    // not a number counts as 0, an ordinary run.
    static const bool smoke = qEnvironmentVariableIntValue("MERVOLIN_BENCH_SMOKE") != 0;
    return smoke;
}

int sized(int count, int smokeCount)
{
    return smokeRun() ? std::min(count, smokeCount) : count;
}

double minTime(double seconds)
{
    // Not zero, because the library's MinTime takes only a time above zero.
    return smokeRun() ? 1e-9 : seconds;
}

Result generate(const Db &db, const Scale &asked)
{
    const Scale scale = smokeRun() ? smokeScale(asked) : asked;
    // The tables must exist before the statements below are prepared, since SQLite resolves table
    // names at that point.
    Schema::createSharedTables(db);
    // Without one transaction around them, SQLite would commit each of the many inserts on its
    // own.
    Transaction tx(db);
    Filler f(db, scale.seed);
    const QDate today = QDate::currentDate();
    // Runs parallel to stepDays, both indexed by `kind`: stock 8 has kind 2, so Semi-Annual and
    // 182 days between dividends. Other casing and an empty word are among the values, both with
    // the quarterly step.
    static const char *const frequencies[] = {"Quarterly", "Monthly", "Semi-Annual", "Annual", "quarterly", ""};
    static const int stepDays[] = {91, 30, 182, 365, 91, 91};

    QStringList symbols;
    QList<double> prices;
    Stmt market = db.prepare("INSERT INTO all_MarketData (symbol, companyName, priceClose, priceDate, priceSource, "
                             "priceMyRefreshDate, divi_Frequency, divi_Amount, divi_exDividendDate) "
                             "VALUES (?, ?, ?, ?, 'Tiingo', ?, ?, ?, ?)");
    Stmt followed = db.prepare("INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol, sd_symbol_companyName, "
                               "sd_symbol_lastPrice, sd_symbol_targetPrice) VALUES (?, ?, ?, ?)");
    Stmt dividend = db.prepare("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate, "
                               "divi_source, divi_source_myRefreshDate) VALUES (?, ?, ?, 'Alphavantage', ?)");
    for (int i = 0; i < scale.followedStocks; ++i) {
        const QString symbol = symbolName(i);
        const double price = std::round(f.uniform(5, 400) * 100) / 100;
        const int kind = i % 6;
        // Between 0.2% and 2% of the price, to four decimals: 0.10 to 1.00 for a stock at 50.
        const double amount = std::round(price * f.uniform(0.002, 0.02) * 10000) / 10000;
        symbols << symbol;
        prices << price;
        const QString newest = TextConv::sqlDate(today.addDays(-f.pick(1, 60)));
        // The market's close lies within 5% of the last price stored for the followed stock, so
        // the two tables normally differ. `newest` is also the first date of the dividend history
        // below.
        market.bindAll({symbol, symbol + " Corp", money(price * f.uniform(0.95, 1.05)),
                        TextConv::sqlDate(today.addDays(-1)), TextConv::nowSql(), frequencies[kind],
                        TextConv::fromDouble(amount), newest});
        market.exec();
        followed.bindAll({symbol, symbol + " Corp", money(price), i % 4 == 0 ? QString() : money(price * 1.1)});
        followed.exec();
        // Walks back from the newest dividend: a quarterly stock with four gets that date, then
        // 91, 182 and 273 days before it.
        QDate ex = TextConv::parseSqlDate(newest);
        for (int d = 0; d < scale.dividendsPerStock; ++d) {
            dividend.bindAll({symbol, TextConv::fromDouble(amount), TextConv::sqlDate(ex), TextConv::todaySql()});
            dividend.exec();
            ex = ex.addDays(-stepDays[kind]);
        }
    }

    // Every database the program keeps lists its demo account with its tables (a backup refuses one without).
    const QString demo = App::demoAccountEmail();
    const QString demoKey = App::m_1_createClientKey(demo);
    // Inserts only when the key is not listed yet, so the account never appears twice. The key is
    // bound twice, as the value and for the test. It is not added to the result and gets no
    // trades.
    db.exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) SELECT ?, ?, 'False' WHERE NOT EXISTS "
                           "(SELECT 1 FROM user_Clients WHERE key = ?)"),
            {demo, demoKey, demoKey});
    Schema::createClientTables(db, demoKey);

    Result result;
    Stmt client = db.prepare("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'False')");
    int serial = 0;
    // The bound is inclusive because client 0 is the main one: otherClients = 2 makes three
    // clients.
    for (int c = 0; c <= scale.otherClients; ++c) {
        const QString email = QStringLiteral("client%1@example.com").arg(c);
        // The key of the e-mail, as the program makes it: a start refuses a client listed under another.
        const QString key = App::m_1_createClientKey(email);
        client.bindAll({email, key});
        client.exec();
        Schema::createClientTables(db, key);
        // Only the main client trades every symbol. Another has 40 open trades over the first 20
        // symbols, two each, and 10 closed ones on the first ten; mid() returns fewer when the
        // book has fewer.
        if (c == 0)
            f.trades(key, symbols, prices, scale.openTrades, scale.closedTrades, serial);
        else
            f.trades(key, symbols.mid(0, 20), prices.mid(0, 20), 40, 10, serial);
        result.clientKeys << key;
    }
    // Needs at least one client, so otherClients must not be negative.
    result.mainClientKey = result.clientKeys.first();
    // The main client is the one selected, as a start finds the book after the user chose it.
    db.exec(QStringLiteral("UPDATE user_Clients SET selected = CASE WHEN key = ? THEN 'True' ELSE 'False' END"),
            {result.mainClientKey});
    tx.commit();
    return result;
}

void followStocks(const Db &db, int count)
{
    // The default scale after its limits, so a smoke run follows at most 60 stocks, as in
    // generate().
    count = sized(count, smokeScale({}).followedStocks);
    // The values below are bound by position in this order: 15 fixed ones, 17 position totals and
    // a date, 33 in all. A column added to or moved in columnNames() needs the same change here.
    const QStringList cols = StocksRecord::columnNames();
    const QStringList marks(cols.size(), QStringLiteral("?"));
    Transaction tx(db);
    Stmt s =
        db.prepare(QStringLiteral("INSERT INTO common_StockData_plus_ClientData (") + cols.join(QStringLiteral(", ")) +
                   QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
    static const char *words[] = {"Monthly", "Quarterly", "Annual", ""};
    static const char *discount[] = {"Discounted", "Overpriced", "No Discount"};
    for (int i = 0; i < count; ++i) {
        const bool held = i % 3 == 0;
        QStringList v;
        // The symbol is padded to four digits, so 7 becomes S0007. The differing divisors mix the
        // columns: a pair of newsletter and analyst comes back only after 77 stocks.
        v << QStringLiteral("Newsletter %1").arg(i % 7) << QStringLiteral("Analyst %1").arg(i % 11)
          << QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')) << QStringLiteral("Company number %1 Inc").arg(i)
          << QString::number(10 + i % 300 + 0.25) << QString::number(20 + i % 250) << QStringLiteral("a note")
          << QString::fromLatin1(discount[i % 3]) << QString::number((i % 41) - 20.5)
          << QString::fromLatin1(words[i % 4]) << QStringLiteral("0.24") << QStringLiteral("0.96")
          << QString::number((i % 9) * 0.7) << QStringLiteral("0.9") << QString::number((i % 5) * 0.6);
        // The position totals, empty for a stock that is not held. Stock 3 gets -7 in the first
        // and 17 in the last.
        for (int c = 0; c < 17; ++c)
            v << (held ? QString::number(i % 100 + c * 1.5 - 10) : QString());
        v << QStringLiteral("2024-05-01");
        s.bindAll(v);
        s.exec();
    }
    tx.commit();
}

void fillTradeFigures(const Db &db, const QString &clientKey)
{
    // Covers open and closed trades alike. Row 12 becomes Newsletter 5, Analyst 1, Discounted,
    // with empty dividend fields because 12 % 4 is 0. Prices and shares were bound as text, which
    // SQLite turns into numbers for the arithmetic. The percentages follow the row number and not
    // the dollar figures, so they are no reference for checking a calculation.
    db.exec(QStringLiteral(
                "UPDATE %1 SET tl_trade_resource = 'Newsletter ' || (rowid % 7), "
                "tl_trade_analyst = 'Analyst ' || (rowid % 11), tl_trade_targetPrice = tl_trade_lastPrice * 1.1, "
                "tl_trade_symbol_note = 'a note', "
                "tl_trade_discountPremium_asWord = CASE rowid % 3 WHEN 0 THEN 'Discounted' WHEN 1 THEN 'Overpriced' "
                "ELSE 'No Discount' END, "
                "tl_trade_discountPremium_asPercentOverTargetPrice = (rowid % 41) - 20.5, "
                "tl_trade_divi_curr_freq_asWord = CASE rowid % 4 WHEN 0 THEN '' ELSE 'Quarterly' END, "
                "tl_trade_divi_curr_freq_Amount_inDollarsAndCents = CASE rowid % 4 WHEN 0 THEN '' ELSE 0.24 END, "
                "tl_trade_divi_curr_freq_Annual_inDollarsAndCents = CASE rowid % 4 WHEN 0 THEN '' ELSE 0.96 END, "
                "tl_trade_divi_curr_freq_Annual_Yield_asPercentOverLastPrice = (rowid % 9) * 0.7, "
                "tl_trade_divi_ttm_Annual_inDollarsAndCents = 0.9, "
                "tl_trade_divi_ttm_Yield_Annual_asPercentOverLastPrice = (rowid % 5) * 0.6, "
                "tl_trade_uPL_dividendsReceived = (rowid % 50) * 0.5, "
                "tl_trade_amountInvested_netCost = tl_trade_amountInvested_initialCost - (rowid % 50) * 0.5, "
                "tl_trade_uPL_cashValue = tl_trade_shares * tl_trade_lastPrice, "
                "tl_trade_predicted_rev_curr_Annual = tl_trade_shares * 0.96, "
                "tl_trade_predicted_rev_curr_Monthly = tl_trade_shares * 0.08, "
                "tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents = tl_trade_shares * 0.9, "
                "tl_trade_predicted_rev_ttm_Monthly_inDollarsAndCents = tl_trade_shares * 0.075, "
                "tl_trade_uPL_PreDividendsDollars = tl_trade_shares * tl_trade_lastPrice - "
                "tl_trade_amountInvested_initialCost, "
                "tl_trade_uPL_PreDividendsPercent = (rowid % 61) - 30.25, "
                "tl_trade_uPL_PostDividendsDollars = tl_trade_shares * tl_trade_lastPrice - "
                "tl_trade_amountInvested_netCost, "
                "tl_trade_uPL_PostDividendsPercent = (rowid % 61) - 28.75, tl_trade_daysHeld = rowid % 800, "
                "tl_trade_note = 'trade ' || rowid")
                .arg(DbNames::tradeLog(clientKey)));
}

int runBenchmarks(int argc, char **argv)
{
    // Lives until the function returns, so a Qt application object exists while every benchmark
    // runs.
    QCoreApplication qapp(argc, argv);
    // Takes the library's own options out of argc and argv; whatever is left over is not checked.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchData
