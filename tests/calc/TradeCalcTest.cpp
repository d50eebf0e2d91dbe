/*
 * Checks the figures stored for single trades, from dividends received, net cost and days held to
 * profit and predicted revenue. Tests seed a stock, its dividends and trades, compute through the
 * driver for the client's open trades or through steps 03 to 12 for one trade, and read the trade
 * row back. Step 03 comes first and gets the dates and shares as arguments; the later steps are
 * given only the reference number and have to find the rest in the database.
 */
#include "CalcFixture.h"
#include "StepSequences.h"

#include <QDateTime>

#include <cstdlib>
#include <ctime>

namespace
{

// The columns that steps 03 to 12 fill, one per step and two each for steps 11 and 12. A computed
// column left out here would escape the comparison of driver and single steps.
const char *const kComputedTradeColumns[] = {
    "tl_trade_uPL_dividendsReceived",
    "tl_trade_amountInvested_netCost",
    "tl_trade_daysHeld",
    "tl_trade_uPL_cashValue",
    "tl_trade_uPL_PreDividendsDollars",
    "tl_trade_uPL_PreDividendsPercent",
    "tl_trade_uPL_PostDividendsDollars",
    "tl_trade_uPL_PostDividendsPercent",
    "tl_trade_predicted_rev_curr_Annual",
    "tl_trade_predicted_rev_curr_Monthly",
    "tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents",
    "tl_trade_predicted_rev_ttm_Monthly_inDollarsAndCents",
};

// Sets TZ for the life of the object so that the local date differs from the UTC date right now.
class LocalDateAwayFromUtc
{
public:
    LocalDateAwayFromUtc()
    {
        // The value is copied into m_old because the pointer from getenv may not survive the
        // setenv below. m_had tells an unset TZ from an empty one, which the destructor restores
        // differently.
        const char *old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        // POSIX offsets count westward, so the first zone is 14 hours ahead of UTC and the second
        // 12 hours behind. From noon on, 14 hours more reach the next day (12:00 becomes 02:00);
        // before noon, 12 hours less fall on the previous day (11:59 becomes 23:59).
        const int utcHour = QDateTime::currentDateTimeUtc().time().hour();
        // POSIX zone strings: no time zone database needed.
        setenv("TZ", utcHour >= 12 ? "<+14>-14" : "<-12>12", 1);
        tzset();
    }
    // Puts the old zone back even when a failed assertion leaves the test early, since the
    // environment belongs to the whole process.
    ~LocalDateAwayFromUtc()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

} // namespace

class TradeCalcTest : public CalcFixture
{
protected:
    void runTrades(const QString &key = kKey)
    {
        Calc calc(db(), key);
        calc.m_client_calc_referenceNumber_00_AllReferenceNumbers();
    }

    // What the trade form does after saving a trade: steps 03 to 12 one by one.
    void runSingleSteps(const Trade &t)
    {
        Calc calc(db(), kKey);
        runTradeFormSteps(calc, t.symbol, t.buyDate, t.sellDate, num(t.shares), t.ref);
    }

    QStringList computed(const QString &ref)
    {
        QStringList out;
        for (const char *c : kComputedTradeColumns)
            out << exact(tl(), c, "tl_trade_referenceNumber", ref);
        return out;
    }
};

TEST_F(TradeCalcTest, OpenTradeFiguresFromDividendsPriceAndStockLevelAmounts)
{
    // Predicted revenue uses the two per-share amounts set here, not the dividend history: 100 *
    // 2.0 = 200 and 100 * 1.0 = 100 a year, and a twelfth of each a month.
    follow("ABC", "25");
    setShared("ABC", "sd_symbol_divi_curr_freq_Annual_inDollarsAndCents", "2.0");
    setShared("ABC", "sd_symbol_divi_total_ttm_inDollarsAndCents", "1.0");
    trade({"T1", "ABC", "100", "2024-01-10", "20", "2000"});
    dividend("ABC", "0.50", "2024-01-10"); // on the buy date: not received
    dividend("ABC", "0.50", "2024-04-10");
    dividend("ABC", "0.50", "2024-07-10");

    runTrades();

    // Two dividends count, 2 * 0.50 * 100 = 100, so the net cost is 2000 - 100 = 1900. The value
    // is 100 * 25 = 2500, a gain of 500 before and 600 after dividends, or 25 and 30 percent of
    // the 2000 paid.
    EXPECT_EQ(tradeReal("T1", "tl_trade_uPL_dividendsReceived"), 100);
    EXPECT_EQ(tradeReal("T1", "tl_trade_amountInvested_netCost"), 1900);
    EXPECT_EQ(tradeReal("T1", "tl_trade_uPL_cashValue"), 2500);
    EXPECT_EQ(tradeReal("T1", "tl_trade_uPL_PreDividendsDollars"), 500);
    EXPECT_EQ(tradeReal("T1", "tl_trade_uPL_PreDividendsPercent"), 25);
    EXPECT_EQ(tradeReal("T1", "tl_trade_uPL_PostDividendsDollars"), 600);
    EXPECT_EQ(tradeReal("T1", "tl_trade_uPL_PostDividendsPercent"), 30);
    EXPECT_EQ(tradeReal("T1", "tl_trade_predicted_rev_curr_Annual"), 200);
    EXPECT_EQ(tradeReal("T1", "tl_trade_predicted_rev_curr_Monthly"), 16.666666666666668);
    EXPECT_EQ(tradeReal("T1", "tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents"), 100);
    EXPECT_EQ(tradeReal("T1", "tl_trade_predicted_rev_ttm_Monthly_inDollarsAndCents"), 8.333333333333334);

    // Days held is the database's own text for the whole days up to today.
    const QString expectedDays =
        db().scalarText("SELECT JULIANDAY(DATE('now', 'localtime')) - JULIANDAY('2024-01-10')");
    EXPECT_EQ(tradeText("T1", "tl_trade_daysHeld"), expectedDays);
    EXPECT_EQ(tradeNum("T1", "tl_trade_daysHeld"), QDate(2024, 1, 10).daysTo(QDate::currentDate()));
    EXPECT_EQ(type(tl(), "tl_trade_daysHeld", "tl_trade_referenceNumber", "T1"), "real");
}

TEST_F(TradeCalcTest, TodayIsTheLocalDateForDaysHeldAndTheDividendWindow)
{
    // Has to come before the seeding, so that the dates from day() and the run see the same moved
    // zone.
    LocalDateAwayFromUtc zone;
    const QString localToday = TextConv::todaySql();
    // Stops the test if the zone has no effect: with equal local and UTC dates the figures below
    // would prove nothing.
    ASSERT_NE(localToday, db().scalarText("SELECT DATE('now')")) << "the zone does not move the date";
    ASSERT_EQ(localToday, db().scalarText("SELECT DATE('now', 'localtime')"));

    follow("LOC", "10");
    trade({"T1", "LOC", "1", day(-3), "10", "10"});
    dividend("LOC", "1", day(-1));
    dividend("LOC", "10", day(0));

    runTrades();

    // Only yesterday's dividend counts. Using the UTC date would give 4 days and 11 dollars in the
    // zone behind UTC, and 2 days and nothing in the zone ahead of it.
    EXPECT_EQ(tradeText("T1", "tl_trade_daysHeld"), "3.0");
    EXPECT_EQ(tradeNum("T1", "tl_trade_uPL_dividendsReceived"), 1);
}

TEST_F(TradeCalcTest, DividendWindowIsStrictOnBothEnds)
{
    // A dividend counts when its ex-date lies after the buy date and before the sell date, or
    // before today for an open trade. With 2 shares, a trade bought two days ago gets yesterday's
    // 10, so 20, and an empty buy date gets 2 * (1 + 10) = 22. The amounts are powers of ten, so a
    // wrong sum shows which dividend slipped in.
    struct Case {
        const char *name;
        QString buy;
        QString sell;
        double received; // for 2 shares
    };
    dividend("W", "1", day(-100));
    dividend("W", "10", day(-1));
    dividend("W", "100", day(0));
    // Lies inside the window of the last case and would add 2000 there if the symbol were ignored.
    dividend("OTHER", "1000", day(-50));
    const Case cases[] = {
        {"bought on the ex-date", day(-100), day(-50), 0},
        {"bought the day before", day(-101), day(-50), 2},
        {"sold on the ex-date", day(-200), day(-100), 0},
        {"sold the day after", day(-200), day(-99), 2},
        {"open: today's not yet, yesterday's yes", day(-2), "", 20},
        {"empty buy date counts all before today", "", "", 22},
    };
    Calc calc(db(), kKey);
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString ref = QStringLiteral("T%1").arg(i++);
        trade({ref, "W", "2", c.buy, "10", "20", c.sell, c.sell.isEmpty() ? "" : "12"});
        calc.m_client_calc_referenceNumber_03_dividendsReceived("W", c.buy, c.sell, 2, ref);
        EXPECT_EQ(tradeReal(ref, "tl_trade_uPL_dividendsReceived"), c.received);
        EXPECT_EQ(type(tl(), "tl_trade_uPL_dividendsReceived", "tl_trade_referenceNumber", ref), "real");
    }
}

TEST_F(TradeCalcTest, ClosedTradeIsValuedAtItsSellPriceUnlessThatIsZero)
{
    struct Case {
        const char *sellPrice;
        double cash;
        double prePercent;
    };
    // A sell price of 30 values the 10 shares at 300, a gain of 100 on 200 or 50 percent. A zero
    // or empty one falls back to the last price of 25, giving 250 and 25 percent.
    const Case cases[] = {{"30", 300, 50}, {"0", 250, 25}, {"", 250, 25}};
    follow("CL", "25");
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("sell price '") + c.sellPrice + "'");
        const Trade t{QStringLiteral("T%1").arg(i++), "CL", "10", "2024-01-01", "20", "200", "2024-03-01", c.sellPrice};
        trade(t);
        runSingleSteps(t);
        EXPECT_EQ(tradeReal(t.ref, "tl_trade_uPL_cashValue"), c.cash);
        EXPECT_EQ(tradeReal(t.ref, "tl_trade_uPL_PreDividendsDollars"), c.cash - 200);
        EXPECT_EQ(tradeReal(t.ref, "tl_trade_uPL_PreDividendsPercent"), c.prePercent);
        EXPECT_EQ(tradeReal(t.ref, "tl_trade_uPL_PostDividendsDollars"), c.cash - 200);
        EXPECT_EQ(tradeReal(t.ref, "tl_trade_uPL_PostDividendsPercent"), c.prePercent);
        // January's 31 days and the 29 of February 2024: a closed trade counts up to its sell
        // date, not to today.
        EXPECT_EQ(tradeText(t.ref, "tl_trade_daysHeld"), "60.0");
    }
}

TEST_F(TradeCalcTest, UnguardedDivisionsAreStoredAsNaNAndInfinityText)
{
    follow("Z", "25");
    // Without shares, gain and cost are both 0, and 0 / 0 is NaN. With a zero buy price the gain
    // is 10 * 25 = 250 over a cost of 0, which is Infinity. Readers of these columns must
    // therefore expect text.
    const Trade zeroShares{"ZS", "Z", "0", "2024-01-01", "20", "0"};
    const Trade zeroBuyPrice{"ZB", "Z", "10", "2024-01-01", "0", "0"};
    trade(zeroShares);
    trade(zeroBuyPrice);

    runSingleSteps(zeroShares);
    runSingleSteps(zeroBuyPrice);

    EXPECT_EQ(tradeText("ZS", "tl_trade_uPL_PreDividendsPercent"), "NaN");
    EXPECT_EQ(type(tl(), "tl_trade_uPL_PreDividendsPercent", "tl_trade_referenceNumber", "ZS"), "text");
    EXPECT_EQ(tradeText("ZS", "tl_trade_uPL_PostDividendsPercent"), "NaN");
    EXPECT_EQ(tradeText("ZS", "tl_trade_uPL_cashValue"), "0.0");
    EXPECT_EQ(tradeText("ZB", "tl_trade_uPL_PreDividendsPercent"), "Infinity");
    EXPECT_EQ(tradeText("ZB", "tl_trade_uPL_PostDividendsPercent"), "Infinity");
}

TEST_F(TradeCalcTest, DriverRecomputesOpenTradesOnlyAndMatchesTheSingleSteps)
{
    follow("A", "12.3");
    follow("B", "7.7");
    setShared("A", "sd_symbol_divi_curr_freq_Annual_inDollarsAndCents", "0.7");
    setShared("B", "sd_symbol_divi_total_ttm_inDollarsAndCents", "0.3");
    dividend("A", "0.1", "2024-02-01");
    dividend("A", "0.2", "2024-05-01");
    dividend("A", "0.7", "2024-08-01");
    dividend("B", "0.3", "2024-03-01");
    const Trade open[] = {{"A1", "A", "3.3", "2024-01-01", "10.1", "33.33"},
                          {"A2", "A", "0.7", "2024-04-01", "11.3", "7.91"},
                          {"B1", "B", "13", "2024-01-01", "9.9", "128.7"}};
    for (const Trade &t : open)
        trade(t);
    trade({"AC", "A", "5", "2023-01-01", "9", "45", "2024-06-01", "11"});
    db().exec("UPDATE " + tl() + " SET tl_trade_amountInvested_netCost = '41' WHERE tl_trade_referenceNumber = 'AC'");

    runTrades();

    QList<QStringList> byDriver;
    for (const Trade &t : open)
        byDriver << computed(t.ref);
    // The checks on the closed trade must stay ahead of the blanking below, which has no WHERE and
    // empties its net cost too.
    EXPECT_EQ(tradeText("AC", "tl_trade_amountInvested_netCost"), "41.0");
    EXPECT_EQ(tradeText("AC", "tl_trade_uPL_cashValue"), "");

    // Clears what steps 03 and 04 store, so equal results show that the single steps computed them
    // again.
    db().exec("UPDATE " + tl() + " SET tl_trade_uPL_dividendsReceived = '', tl_trade_amountInvested_netCost = ''");
    for (const Trade &t : open)
        runSingleSteps(t);
    int i = 0;
    for (const Trade &t : open)
        EXPECT_EQ(computed(t.ref), byDriver.at(i++)) << t.ref.toStdString();
}

TEST_F(TradeCalcTest, ClientWithoutTablesIsLeftAloneWithoutError)
{
    follow("A", "10");
    market("A", "99");
    const QString stranger = QStringLiteral("v5_ffffffffffffffffffffffffffffffff");
    // For none of these keys may a driver throw, copy the market price of 99 over the 10, or
    // create a trade table.
    for (const QString &key : {stranger, QString(), QStringLiteral("not a key")}) {
        Calc calc(db(), key);
        EXPECT_NO_THROW(calc.m_client_calc_referenceNumber_00_AllReferenceNumbers());
        EXPECT_NO_THROW(calc.m_client_calc_symbol_00_allSymbols());
    }
    EXPECT_EQ(sharedText("A", "sd_symbol_lastPrice"), "10.0");
    EXPECT_FALSE(db().tableExists(stranger + "_tl"));
}

TEST_F(TradeCalcTest, AFailingTradeRollsBackTheWholeRun)
{
    follow("A", "10");
    trade({"T1", "A", "1", "2024-01-01", "5", "5"});
    trade({"T2", "A", "1", "2024-01-01", "5", "5"});
    failUpdatesOf(tl(), "tl_trade_referenceNumber", "T2");

    EXPECT_THROW(runTrades(), DbError);
    // The trigger does not refuse T1, yet its row must look untouched: one empty text for each
    // computed column.
    EXPECT_EQ(computed("T1"), QStringList(std::size(kComputedTradeColumns), "text:"));
}

TEST_F(TradeCalcTest, RunsNestInsideACallersTransaction)
{
    follow("A", "10");
    trade({"T1", "A", "1", "2024-01-01", "5", "5"});
    {
        // The caller's own write survives a failed run; the run's writes do not.
        Transaction tx(db());
        db().exec("UPDATE " + tl() + " SET tl_trade_note = 'kept' WHERE tl_trade_referenceNumber = 'T1'");
        trade({"T2", "A", "1", "2024-01-01", "5", "5"});
        failUpdatesOf(tl(), "tl_trade_referenceNumber", "T2");
        // The failed run undoes only its own writes; the outer transaction stays usable and goes
        // on to commit the note and T2.
        EXPECT_THROW(runTrades(), DbError);
        db().execScript("DROP TRIGGER temp.fail_once");
        tx.commit();
    }
    EXPECT_EQ(tradeText("T1", "tl_trade_note"), "kept");
    EXPECT_EQ(tradeText("T1", "tl_trade_uPL_cashValue"), "");
    {
        // A run inside a transaction that the caller then abandons leaves nothing behind.
        Transaction tx(db());
        // Inside the transaction the new value can be read, 1 share at 10. Leaving the block
        // without a commit rolls back both the run and the single step.
        runTrades();
        Calc(db(), kKey).m_client_calc_referenceNumber_04_netCost("T1");
        EXPECT_EQ(tradeText("T1", "tl_trade_uPL_cashValue"), "10.0");
    }
    EXPECT_EQ(tradeText("T1", "tl_trade_uPL_cashValue"), "");
    runTrades();
    EXPECT_EQ(tradeText("T1", "tl_trade_uPL_cashValue"), "10.0");
}
