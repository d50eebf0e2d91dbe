/*
 * Checks the per-symbol run, which sums a client's open trades into position totals and copies
 * them to the shared stock row. Tests seed stocks, prices, dividends, positions and trades, then
 * start the symbol driver alone or after the trade driver. The driver copies the latest market
 * price to the shared row and the trades before it computes the totals, so these are valued at the
 * new price. Other tests compare the driver with the same steps run singly, and make sure that a
 * failure undoes the entire run.
 */
#include "CalcFixture.h"
#include "StepSequences.h"

namespace
{

// The seventeen position totals, as the schema declares them (its own test pins the list).
const QStringList kTotals = Schema::positionTotalColumns();

} // namespace

class SymbolCalcTest : public CalcFixture
{
protected:
    void runSymbols()
    {
        Calc calc(db(), kKey);
        calc.m_client_calc_symbol_00_allSymbols();
    }

    // Runs the trade driver first, so the trade rows already hold their own figures, dividends
    // received among them, when the position totals are built.
    void runBoth()
    {
        Calc calc(db(), kKey);
        calc.m_client_calc_referenceNumber_00_AllReferenceNumbers();
        calc.m_client_calc_symbol_00_allSymbols();
    }

    QStringList totals(const QString &table, const QString &symbol)
    {
        QStringList out;
        for (const QString &c : kTotals)
            out << cell(table, c, "sd_symbol_symbol", symbol);
        return out;
    }
    // Like totals, but the text from exact also carries the storage type, so a real number and a
    // text that looks the same do not compare equal.
    QStringList exactTotals(const QString &symbol)
    {
        QStringList out;
        for (const QString &c : kTotals)
            out << exact(sd(), c, "sd_symbol_symbol", symbol);
        return out;
    }
};

TEST_F(SymbolCalcTest, OpenSharesCostsAndPredictedRevenue)
{
    // The stock starts at 11 while the market says 12.50, so the cash value shows which price was
    // used: 40 * 12.5 = 500, where the old price would give 440.
    follow("ABC", "11");
    setShared("ABC", "sd_symbol_divi_curr_freq_Annual_inDollarsAndCents", "3");
    setShared("ABC", "sd_symbol_divi_total_ttm_inDollarsAndCents", "2.25");
    market("ABC", "12.50", " 2024-05-02 ");
    position("ABC");
    trade({"O1", "ABC", "10", "2024-01-01", "10", "100"});
    trade({"O2", "ABC", "30", "2024-01-01", "12", "360"});
    trade({"C1", "ABC", "8", "2023-01-01", "10", "80", "2023-06-01", "11"});

    runSymbols();

    // Only the open trades count: 10 + 30 shares and 100 + 360 dollars. The average per position
    // divides by the two open trades, 460 / 2 = 230, and the average per share by the shares, 460
    // / 40 = 11.5.
    EXPECT_EQ(posReal("ABC", "sd_symbol_shares_totpos_shares"), 40);
    EXPECT_EQ(posReal("ABC", "sd_symbol_shares_totpos_initial_investment_inDollarsAndCents"), 460);
    EXPECT_EQ(posReal("ABC", "sd_symbol_shares_totpos_avg_start_costPosition_inDollarsAndCents"), 230);
    EXPECT_EQ(posReal("ABC", "sd_symbol_shares_totpos_avg_start_costPerShare_inDollarsAndCents"), 11.5);
    // Shares times the yearly dividend per share, then a twelfth of it: 40 * 3 = 120 and 10, 40 *
    // 2.25 = 90 and 7.5.
    EXPECT_EQ(posReal("ABC", "sd_symbol_shares_totpos_predicted_rev_curr_Annual"), 120);
    EXPECT_EQ(posReal("ABC", "sd_symbol_shares_totpos_predicted_rev_curr_Monthly"), 10);
    EXPECT_EQ(posReal("ABC", "sd_symbol_shares_totpos_predicted_rev_ttm_Annual"), 90);
    EXPECT_EQ(posReal("ABC", "sd_symbol_shares_totpos_predicted_rev_ttm_Monthly"), 7.5);
    EXPECT_EQ(posReal("ABC", "sd_symbol_shares_totpos_uPL_cashValue"), 500); // 40 at the copied 12.50

    // The latest price reaches the shared row and every trade, closed ones too; the date is trimmed.
    EXPECT_EQ(sharedText("ABC", "sd_symbol_lastPrice"), "12.5");
    EXPECT_EQ(sharedText("ABC", "sd_symbol_priceDate"), "2024-05-02");
    for (const char *ref : {"O1", "O2", "C1"}) {
        EXPECT_EQ(tradeText(ref, "tl_trade_lastPrice"), "12.5") << ref;
        EXPECT_EQ(tradeText(ref, "tl_trade_priceDate"), "2024-05-02") << ref;
    }
}

TEST_F(SymbolCalcTest, NetCostsCashValueAndResultsAfterBothDrivers)
{
    follow("XYZ", "");
    market("XYZ", "120");
    position("XYZ");
    dividend("XYZ", "1", "2020-03-01");
    dividend("XYZ", "4", "2020-09-01");
    trade({"O1", "XYZ", "10", "2020-01-01", "100", "1000"}); // receives 5 a share: 50
    trade({"O2", "XYZ", "5", "2020-06-01", "120", "600"});   // receives 4 a share: 20
    trade({"C1", "XYZ", "8", "2019-01-01", "80", "640", "2019-12-01", "85"});

    runBoth();

    // Net investment is the open cost less dividends, 1600 - 70 = 1530, which makes 1530 / 2
    // trades = 765 and 1530 / 15 shares = 102. The cash value is 15 * 120 = 1800. Both percents
    // divide by the initial 1600, not by the net cost: 200 / 1600 is 12.5 percent and 270 / 1600
    // is 16.875 percent.
    EXPECT_EQ(posReal("XYZ", "sd_symbol_shares_totpos_uPL_dividendsReceived"), 70);
    EXPECT_EQ(posReal("XYZ", "sd_symbol_shares_totpos_net_investment_inDollarsAndCents"), 1530);
    EXPECT_EQ(posReal("XYZ", "sd_symbol_shares_totpos_avg_net_costPosition_inDollarsAndCents"), 765);
    EXPECT_EQ(posReal("XYZ", "sd_symbol_shares_totpos_avg_net_costPerShare_inDollarsAndCents"), 102);
    EXPECT_EQ(posReal("XYZ", "sd_symbol_shares_totpos_uPL_cashValue"), 1800);
    EXPECT_EQ(posReal("XYZ", "sd_symbol_shares_totpos_uPL_PreDividendsDollars"), 200);
    EXPECT_EQ(posReal("XYZ", "sd_symbol_shares_totpos_uPL_PreDividendsPercent"), 12.5);
    EXPECT_EQ(posReal("XYZ", "sd_symbol_shares_totpos_uPL_PostDividendsDollars"), 270);
    EXPECT_EQ(posReal("XYZ", "sd_symbol_shares_totpos_uPL_PostDividendsPercent"), 16.875);
    for (const char *c :
         {"sd_symbol_shares_totpos_net_investment_inDollarsAndCents", "sd_symbol_shares_totpos_uPL_PreDividendsDollars",
          "sd_symbol_shares_totpos_uPL_PostDividendsDollars"})
        EXPECT_EQ(type(sd(), c, "sd_symbol_symbol", "XYZ"), "real") << c;

    // The shared row shows the client's totals as the database renders them, column for column.
    const QStringList copied = totals(kShared, "XYZ");
    EXPECT_EQ(copied, totals(sd(), "XYZ"));
    // Pins one known value, because two lists of empty totals would also be equal.
    EXPECT_EQ(copied.at(2), "1530.0");
}

TEST_F(SymbolCalcTest, PositionWithoutOpenTradesStoresNaNAndTheCopyKeepsIt)
{
    follow("GONE", "10");
    market("GONE", "10");
    position("GONE");
    // The only trade is closed, so the position has 0 shares and 0 cost. Sums and cash value come
    // out as 0, while averages and percents divide 0 by 0 and are stored as the text NaN.
    trade({"C1", "GONE", "8", "2023-01-01", "10", "80", "2023-06-01", "11"});

    runSymbols();

    EXPECT_EQ(posText("GONE", "sd_symbol_shares_totpos_shares"), "0.0");
    EXPECT_EQ(posText("GONE", "sd_symbol_shares_totpos_initial_investment_inDollarsAndCents"), "0.0");
    for (const char *c :
         {"sd_symbol_shares_totpos_avg_start_costPosition_inDollarsAndCents",
          "sd_symbol_shares_totpos_avg_start_costPerShare_inDollarsAndCents",
          "sd_symbol_shares_totpos_avg_net_costPosition_inDollarsAndCents",
          "sd_symbol_shares_totpos_avg_net_costPerShare_inDollarsAndCents",
          "sd_symbol_shares_totpos_uPL_PreDividendsPercent", "sd_symbol_shares_totpos_uPL_PostDividendsPercent"}) {
        EXPECT_EQ(posText("GONE", c), "NaN") << c;
        EXPECT_EQ(sharedText("GONE", c), "NaN") << c;
    }
    EXPECT_EQ(sharedText("GONE", "sd_symbol_shares_totpos_uPL_cashValue"), "0.0");
}

TEST_F(SymbolCalcTest, StockWithoutMarketDataKeepsItsLastKnownPrice)
{
    follow("OLD", "33.5");
    setShared("OLD", "sd_symbol_priceDate", "2024-04-30");
    position("OLD");
    trade({"O1", "OLD", "2", "2024-01-01", "30", "60"});
    // Gives the trade the known price and date as well, so the test can see that a run without
    // market data does not blank them.
    db().exec("UPDATE " + tl() + " SET tl_trade_lastPrice = '33.5', tl_trade_priceDate = '2024-04-30'");

    runSymbols();

    EXPECT_EQ(sharedText("OLD", "sd_symbol_lastPrice"), "33.5");
    EXPECT_EQ(sharedText("OLD", "sd_symbol_priceDate"), "2024-04-30");
    EXPECT_EQ(tradeText("O1", "tl_trade_lastPrice"), "33.5");
    EXPECT_EQ(tradeText("O1", "tl_trade_priceDate"), "2024-04-30");
    EXPECT_EQ(posReal("OLD", "sd_symbol_shares_totpos_uPL_cashValue"), 67);
}

TEST_F(SymbolCalcTest, CopyAloneAfterADeleteEmptiesTheSharedTotals)
{
    // No position row is seeded for DEL, as after a delete, so the copy finds no source and has to
    // empty the stale values of 5.
    follow("DEL", "10");
    for (const QString &c : kTotals)
        setShared("DEL", c, "5");
    Calc calc(db(), kKey);

    calc.m_client_calc_symbol_17_totpos_updateCommonStockData17Columns("DEL");
    EXPECT_EQ(totals(kShared, "DEL"), QStringList(kTotals.size(), QString()));

    // A symbol nobody follows changes nothing.
    calc.m_client_calc_symbol_17_totpos_updateCommonStockData17Columns("NOBODY");
    EXPECT_EQ(db().scalarNumber("SELECT count(*) FROM common_StockData_plus_ClientData"), 1);
}

TEST_F(SymbolCalcTest, DriverAndSingleStepsStoreTheSameTotals)
{
    // Fractional amounts, several trades per symbol: the sums must come out bit for bit alike.
    const char *const symbols[] = {"A", "B", "C"};
    for (const char *s : symbols) {
        follow(s, "10.1");
        market(s, "10.1");
        position(s);
        setShared(s, "sd_symbol_divi_curr_freq_Annual_inDollarsAndCents", "0.37");
        setShared(s, "sd_symbol_divi_total_ttm_inDollarsAndCents", "0.29");
        dividend(s, "0.1", "2024-02-01");
        dividend(s, "0.2", "2024-05-01");
        dividend(s, "0.7", "2024-08-01");
    }
    int n = 0;
    // Twelve trades go round the symbols, four each, with 0.4 to 1.5 shares. Every fourth is
    // closed: i = 3, 7 and 11 fall on A, B and C, so each symbol has three open trades and one
    // closed.
    for (int i = 0; i < 12; ++i) {
        const char *s = symbols[i % 3];
        const QString shares = TextConv::fromDouble(0.1 * (i + 1) + 0.3);
        const QString cost = TextConv::fromDouble((0.1 * (i + 1) + 0.3) * 9.7);
        trade({QStringLiteral("T%1").arg(n++), s, shares, QStringLiteral("2024-0%1-15").arg(1 + i % 7), "9.7", cost,
               i % 4 == 3 ? "2024-09-01" : "", i % 4 == 3 ? "11" : ""});
    }
    Calc(db(), kKey).m_client_calc_referenceNumber_00_AllReferenceNumbers();

    runSymbols();
    QList<QStringList> byDriver;
    for (const char *s : symbols)
        byDriver << exactTotals(s);

    // Empties the totals and the trades' dividends, so the single steps cannot pass by leaving the
    // driver's values in place.
    QStringList blank;
    for (const QString &c : kTotals)
        blank << c + " = ''";
    db().exec("UPDATE " + sd() + " SET " + blank.join(", "));
    db().exec("UPDATE " + tl() + " SET tl_trade_uPL_dividendsReceived = ''");
    Calc calc(db(), kKey);
    runSymbolStepsOneByOne(calc, {"A", "B", "C"});
    int i = 0;
    for (const char *s : symbols) {
        const QStringList single = exactTotals(s);
        EXPECT_EQ(single, byDriver.at(i++)) << s;
        // Equal lists would prove nothing if both runs had left a total blank; an empty text
        // appears here as the bare prefix.
        EXPECT_FALSE(single.contains("text:")) << s;
    }
}

TEST_F(SymbolCalcTest, AFailingSymbolRollsBackEveryPriceAndTotal)
{
    for (const char *s : {"A", "B", "C"}) {
        follow(s, "10");
        market(s, "20");
        position(s);
        trade({QString("T") + s, s, "1", "2024-01-01", "10", "10"});
    }
    Calc calc(db(), kKey);
    // The shared row of C refuses every update: its price copy fails first.
    failUpdatesOf(kShared, "sd_symbol_symbol", "C");
    // The setting is noted before the run because it must be the same again after a failed run and
    // after a successful one.
    const QString cacheSize = db().scalarText("PRAGMA cache_size");

    EXPECT_THROW(calc.m_client_calc_symbol_00_allSymbols(), DbError);
    EXPECT_EQ(db().scalarText("PRAGMA cache_size"), cacheSize);

    // The shared price stays at 10 although the market says 20, and the trade prices and totals
    // remain empty as seeded.
    for (const char *s : {"A", "B"}) {
        EXPECT_EQ(sharedText(s, "sd_symbol_lastPrice"), "10.0") << s;
        EXPECT_EQ(tradeText(QString("T") + s, "tl_trade_lastPrice"), "") << s;
        EXPECT_EQ(posText(s, "sd_symbol_shares_totpos_shares"), "") << s;
    }

    // The same object runs again cleanly once the fault is gone.
    db().execScript("DROP TRIGGER temp.fail_once");
    calc.m_client_calc_symbol_00_allSymbols();
    EXPECT_EQ(sharedText("C", "sd_symbol_shares_totpos_shares"), "1.0");
    EXPECT_EQ(db().scalarText("PRAGMA cache_size"), cacheSize);
}
