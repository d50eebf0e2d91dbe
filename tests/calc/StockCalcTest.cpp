/*
 * Checks the stock-level run, which fills the shared stock rows with the discount against a target
 * price, the annual dividend and its yield, and the dividend total of the trailing twelve months.
 * Each test seeds prices, market data or dividends through the fixture, calls runStockLevel and
 * reads the shared rows back. Seeding has to come first, because the figures are stored by the run
 * and not worked out on reading.
 */
#include "CalcFixture.h"

class StockCalcTest : public CalcFixture
{
protected:
    void runStockLevel()
    {
        Calc calc(db(), QString());
        calc.m_TAB_Stocks_Calculate_00_Main();
    }
};

TEST_F(StockCalcTest, DiscountWordAndPercentOverTheLastPrice)
{
    // The percent is taken over the last price, (last - target) / last * 100: 80 against 100 gives
    // -20 / 80 = -25, and 125 against 100 gives 25 / 125 = 20. An empty price counts as 0, so a
    // missing target yields 100, while a missing last price yields 0 instead of a division by
    // zero. The word follows the plain comparison, hence Discounted for 0 against 10.
    struct Case {
        const char *last;
        const char *target;
        const char *word;
        double percent;
    };
    const Case cases[] = {
        {"80", "100", "Discounted", -25},
        {"125", "100", "Overpriced", 20},
        {"50", "", "Overpriced", 100},
        {"", "10", "Discounted", 0},
        {"50", "50.00", "No Discount", 0},
        {"", "", "No Discount", 0},
        // Four decimals, the sign kept: the percent is written through the mask, not in full.
        {"3", "1", "Overpriced", 66.6667},
        {"3", "4", "Discounted", -33.3333},
    };
    int i = 0;
    for (const Case &c : cases)
        follow(QStringLiteral("S%1").arg(i++), c.last, c.target);

    runStockLevel();

    i = 0;
    for (const Case &c : cases) {
        const QString symbol = QStringLiteral("S%1").arg(i++);
        SCOPED_TRACE(std::string("last ") + c.last + " target " + c.target);
        EXPECT_EQ(sharedText(symbol, "sd_symbol_discountPremium_asWord"), c.word);
        EXPECT_EQ(sharedNum(symbol, "sd_symbol_discountPremium_asPercentOverTargetPrice"), c.percent);
        // The storage class is checked apart from the value, so a percent written as text would
        // fail here.
        EXPECT_EQ(type(kShared, "sd_symbol_discountPremium_asPercentOverTargetPrice", "sd_symbol_symbol", symbol),
                  "real");
    }
}

TEST_F(StockCalcTest, AnnualDividendFollowsTheFrequencyWordExactly)
{
    // The annual amount is the payment times the payments per year: 0.24 * 4 = 0.96 for Quarterly,
    // 0.5 * 52 = 26 for Weekly, 0.5 * 6 = 3 for Bi-Monthly. At a last price of 50 an annual 0.96
    // yields 1.92 percent. Letter case does not matter, but a trailing space or an unknown word
    // gives 0.
    struct Case {
        const char *frequency;
        const char *amount;
        double annual;
        double yieldAt50;
    };
    const Case cases[] = {
        {"Quarterly", "0.24", 0.96, 1.92}, {"quarterly", "0.24", 0.96, 1.92},
        {"QUARTERLY", "0.24", 0.96, 1.92}, {"Quarterly ", "0.24", 0, 0}, // not trimmed
        {"Fortnightly", "0.24", 0, 0},     {"", "0.24", 0, 0},
        {"Quarterly", "", 0, 0},           {"Weekly", "0.5", 26, 52},
        {"Monthly", "0.5", 6, 12},         {"Bi-Monthly", "0.5", 3, 6},
        {"Semi-Annual", "0.5", 1, 2},      {"Annual", "0.5", 0.5, 1},
    };
    int i = 0;
    for (const Case &c : cases) {
        const QString symbol = QStringLiteral("S%1").arg(i++);
        follow(symbol, "50");
        market(symbol, "50", "2024-05-01", c.frequency, c.amount);
    }

    runStockLevel();

    i = 0;
    for (const Case &c : cases) {
        const QString symbol = QStringLiteral("S%1").arg(i++);
        SCOPED_TRACE(std::string("'") + c.frequency + "' " + c.amount);
        // Word and amount are copied as the market data holds them.
        EXPECT_EQ(sharedText(symbol, "sd_symbol_divi_curr_freq_asWord"), c.frequency);
        // Comparing emptiness as well as the number keeps a missing amount from becoming a stored
        // zero unnoticed.
        EXPECT_EQ(sharedText(symbol, "sd_symbol_divi_curr_freq_Amount_inDollarsAndCents").isEmpty(),
                  QString(c.amount).isEmpty());
        EXPECT_EQ(sharedNum(symbol, "sd_symbol_divi_curr_freq_Amount_inDollarsAndCents"), num(c.amount));
        EXPECT_EQ(sharedNum(symbol, "sd_symbol_divi_curr_freq_Annual_inDollarsAndCents"), c.annual);
        EXPECT_EQ(sharedNum(symbol, "sd_symbol_divi_curr_freq_Annual_Yield_asPercentOverLastPrice"), c.yieldAt50);
    }
}

TEST_F(StockCalcTest, StockWithoutMarketDataKeepsItsDividendButItsYieldFollowsThePrice)
{
    // KEEP has no market data row, so its dividend fields must survive, yet its yield is worked
    // out from the price: 2.4 / 40 * 100 = 6.
    follow("KEEP", "40");
    setShared("KEEP", "sd_symbol_divi_curr_freq_asWord", "Annual");
    setShared("KEEP", "sd_symbol_divi_curr_freq_Amount_inDollarsAndCents", "2.4");
    setShared("KEEP", "sd_symbol_divi_curr_freq_Annual_inDollarsAndCents", "2.4");
    follow("NOPRICE", "");
    market("NOPRICE", "", "2024-05-01", "Annual", "2.4");

    runStockLevel();

    EXPECT_EQ(sharedText("KEEP", "sd_symbol_divi_curr_freq_asWord"), "Annual");
    EXPECT_EQ(sharedNum("KEEP", "sd_symbol_divi_curr_freq_Amount_inDollarsAndCents"), 2.4);
    EXPECT_EQ(sharedNum("KEEP", "sd_symbol_divi_curr_freq_Annual_inDollarsAndCents"), 2.4);
    EXPECT_EQ(sharedNum("KEEP", "sd_symbol_divi_curr_freq_Annual_Yield_asPercentOverLastPrice"), 6);
    // An empty last price gives a yield of 0, not NULL or an error.
    EXPECT_EQ(sharedText("NOPRICE", "sd_symbol_divi_curr_freq_Annual_Yield_asPercentOverLastPrice"), "0.0");
}

TEST_F(StockCalcTest, TrailingTwelveMonthsCountsStrictlyAfterTheCutoffAndFallsToZero)
{
    // Three of the four WIN dividends count: 0.5 + 0.75 + 1.25 = 2.5, which is 5 percent of 50.
    follow("WIN", "50");
    dividend("WIN", "0.25", day(-365)); // on the cut-off: out
    dividend("WIN", "0.5", day(-364));
    dividend("WIN", "0.75", day(-10));
    dividend("WIN", "1.25", day(30)); // announced, in the future: counts
    // A dividend of a symbol without a shared row must not create one: the count at the end stays
    // at 3, for WIN, OLD and NONE.
    dividend("UNFOLLOWED", "9", day(-5));
    // A stale total from an earlier run, while every dividend is now out of the window.
    follow("OLD", "20");
    setShared("OLD", "sd_symbol_divi_total_ttm_inDollarsAndCents", "3");
    setShared("OLD", "sd_symbol_divi_total_ttm_Yield_asPercentOverLastPrice", "15");
    dividend("OLD", "1", day(-400));
    follow("NONE", "");

    runStockLevel();

    EXPECT_EQ(sharedNum("WIN", "sd_symbol_divi_total_ttm_inDollarsAndCents"), 2.5);
    EXPECT_EQ(sharedNum("WIN", "sd_symbol_divi_total_ttm_Yield_asPercentOverLastPrice"), 5);
    for (const char *s : {"OLD", "NONE"}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(sharedText(s, "sd_symbol_divi_total_ttm_inDollarsAndCents"), "0.0");
        EXPECT_EQ(sharedText(s, "sd_symbol_divi_total_ttm_Yield_asPercentOverLastPrice"), "0.0");
    }
    EXPECT_EQ(db().scalarNumber("SELECT count(*) FROM common_StockData_plus_ClientData"), 3);
}

// A date stored as eight digits sorts after every dashed date of its year: unrepaired, a dividend paid before
// the cut-off would count in the trailing twelve months.
TEST_F(StockCalcTest, EightDigitExDatesAreRepairedBeforeTheTrailingTwelveMonthsAreSummed)
{
    // One day older than the cut-off day, so the dividend of 3 drops out once its date has dashes
    // again.
    const QDate beforeCutoff = QDate::currentDate().addDays(-366);
    follow("UND", "50");
    dividend("UND", "0.5", day(-10));
    dividend("UND", "3", beforeCutoff.toString(QStringLiteral("yyyyMMdd")));
    // Eight characters that are not eight digits stay as they are.
    dividend("UND", "7", QStringLiteral("2O250515"));

    runStockLevel();

    // The malformed date still counts because dates are compared as text, where the letter O sorts
    // after the digit 0.
    EXPECT_EQ(sharedNum("UND", "sd_symbol_divi_total_ttm_inDollarsAndCents"), 0.5 + 7);
    EXPECT_EQ(db().scalarNumber("SELECT count(*) FROM common_DividendHistory WHERE divi_exDividendDate = ?",
                                {TextConv::sqlDate(beforeCutoff)}),
              1);
    EXPECT_EQ(db().scalarNumber("SELECT count(*) FROM common_DividendHistory WHERE divi_exDividendDate = '2O250515'"),
              1);
}

TEST_F(StockCalcTest, AFailingStatementLeavesEveryFigureAsItWas)
{
    follow("A", "80", "100");
    follow("B", "80", "100");
    follow("C", "80", "100");
    // The trigger refuses updates of C's row only, so A and B show whether work on other rows is
    // undone with it.
    failUpdatesOf(kShared, "sd_symbol_symbol", "C");

    EXPECT_THROW(runStockLevel(), DbError);

    for (const char *s : {"A", "B"})
        EXPECT_EQ(sharedText(s, "sd_symbol_discountPremium_asWord"), "") << s;
    // The connection is usable afterwards and a later run succeeds.
    db().execScript("DROP TRIGGER temp.fail_once");
    runStockLevel();
    EXPECT_EQ(sharedText("C", "sd_symbol_discountPremium_asWord"), "Discounted");
}
