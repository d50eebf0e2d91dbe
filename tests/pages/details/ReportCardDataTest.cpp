/*
 * Checks the nine figures of the report card and their colours. Most of the arithmetic is tested
 * by passing numbers straight to compute; the other tests go through load, which gathers the same
 * inputs from a client's trades and the stock row. Each card is flattened to "text|colour"
 * strings, so a row's rounding and its colour are compared together. The row order is shares, cost
 * per share, cost, yearly dividends, trailing dividends, dividends received, total return, return
 * in percent and market value.
 */
#include "pages/details/ReportCardData.h"

#include "DividendPortfolio.h"
#include "support/PagesFixture.h"

#include <gtest/gtest.h>

namespace
{

using R = ReportCardData;
using namespace DividendPortfolio;

// A fixed date, passed to the fixture's writers, keeps the rows independent of the day the tests
// run.
const QDate kToday(2024, 6, 15);
// The four colours must differ from one another, or colourName could not tell which one a row was
// given.
const R::Palette kPalette{QColor(0xD6, 0xD6, 0xD6), QColor(0x00, 0x96, 0xFF), QColor(0x00, 0xC0, 0x00),
                          QColor(0xFF, 0xFF, 0x00)};

// Falls back to the hex name, so an unexpected colour can be read in the failure message.
QString colourName(const QColor &c)
{
    if (c == kPalette.neutral)
        return "grey";
    if (c == kPalette.blue)
        return "blue";
    if (c == kPalette.success)
        return "green";
    if (c == kPalette.warning)
        return "yellow";
    return c.name();
}

// The nine rows as "text|colour".
QStringList describe(const R::Card &card)
{
    QStringList out;
    for (const auto &f : card.rows)
        out << f.text + "|" + colourName(f.color);
    return out;
}

// Shares, cost and dividends received are totals for the position; the two dividend rates and the
// last price are per share.
R::Inputs in(double shares, double cost, double annual, double ttm, double last, double received)
{
    return R::Inputs{shares, cost, annual, ttm, last, received};
}

// Total return is shares × price + received - cost. For "gain" that is 600 + 7.5 - 500 = 107.50,
// or 21.50 % of the cost.
TEST(ReportCard, WorkedFigures)
{
    struct Case {
        const char *name;
        R::Inputs inputs;
        QStringList rows;
    };
    // The market value takes the colour of the total return, not of its own size: 450.00 is yellow
    // in "loss", 497.50 grey in "even". Zero dividends are yellow, but a zero return is grey. In
    // "negative estimates" the received -1 shows as 0.00 and still lowers the return to -1.00.
    // With zero cost or zero shares the divisions are skipped and give 0.00.
    const Case cases[] = {
        {"gain",
         in(10, 500, 2, 1.5, 60, 7.5),
         {"10.00|blue", "50.00|blue", "500.00|blue", "20.00|green", "15.00|green", "7.50|green", "107.50|green",
          "21.50 %|green", "600.00|green"}},
        {"loss",
         in(10, 500, 2, 1.5, 45, 2.5),
         {"10.00|blue", "50.00|blue", "500.00|blue", "20.00|green", "15.00|green", "2.50|green", "-47.50|yellow",
          "-9.50 %|yellow", "450.00|yellow"}},
        {"even",
         in(10, 500, 0, 0, 49.75, 2.5),
         {"10.00|blue", "50.00|blue", "500.00|blue", "0.00|yellow", "0.00|yellow", "2.50|green", "0.00|grey",
          "0.00 %|grey", "497.50|grey"}},
        // Non-payer, nothing received yet: the three dividend rows are yellow zeros.
        {"no dividend",
         in(4, 100, 0, 0, 30, 0),
         {"4.00|blue", "25.00|blue", "100.00|blue", "0.00|yellow", "0.00|yellow", "0.00|yellow", "20.00|green",
          "20.00 %|green", "120.00|green"}},
        // Colours follow the unrounded values.
        {"tiny gain",
         in(1, 10, 0, 0, 10.004, 0),
         {"1.00|blue", "10.00|blue", "10.00|blue", "0.00|yellow", "0.00|yellow", "0.00|yellow", "0.00|green",
          "0.04 %|green", "10.00|green"}},
        {"tiny loss",
         in(1, 10, 0, 0, 9.996, 0),
         {"1.00|blue", "10.00|blue", "10.00|blue", "0.00|yellow", "0.00|yellow", "0.00|yellow", "0.00|yellow",
          "-0.04 %|yellow", "10.00|yellow"}},
        // Negative per-share dividends leave their rows as reset.
        {"negative estimates",
         in(2, 20, -1, -1, 10, -1),
         {"2.00|blue", "10.00|blue", "20.00|blue", "0.00|grey", "0.00|grey", "0.00|grey", "-1.00|yellow",
          "-5.00 %|yellow", "20.00|yellow"}},
        // A position that cost nothing has no return in percent.
        {"free shares",
         in(5, 0, 1, 1, 2, 0),
         {"5.00|blue", "0.00|blue", "0.00|blue", "5.00|green", "5.00|green", "0.00|yellow", "10.00|green",
          "0.00 %|grey", "10.00|green"}},
        // No open shares (none, or adding up to 0): only the holdings rows, the rest as reset.
        {"no shares",
         in(0, 0, 1, 1, 10, 0),
         {"0.00|blue", "0.00|blue", "0.00|blue", "0.00|grey", "0.00|grey", "0.00|grey", "0.00|grey", "0.00 %|grey",
          "0.00|grey"}},
        {"shares add up to 0",
         in(0, 250, 1, 1, 10, 3),
         {"0.00|blue", "0.00|blue", "250.00|blue", "0.00|grey", "0.00|grey", "0.00|grey", "0.00|grey", "0.00 %|grey",
          "0.00|grey"}},
    };
    for (const Case &c : cases) {
        const R::Card card = R::compute(c.inputs, kPalette);
        EXPECT_EQ(describe(card), c.rows) << c.name;
        // Bold holds for each of these cards, even without shares; only the reset card for no
        // symbol is not bold.
        EXPECT_TRUE(card.bold) << c.name;
    }
}

// "Symbol" is the text that stands for no choice. The malformed key would matter only if load went
// on to the client's table.
TEST(ReportCard, NoSymbolIsResetWithoutTouchingTheDatabase)
{
    PagesFixture f;
    const R::Card card = R::load(f.db(), "v5_not-a-key", "Symbol", kPalette); // no query: the key is not used
    EXPECT_EQ(describe(card), QStringList({"0.00|grey", "0.00|grey", "0.00|grey", "0.00|grey", "0.00|grey", "0.00|grey",
                                           "0.00|grey", "0.00 %|grey", "0.00|grey"}));
    EXPECT_FALSE(card.bold);
}

TEST(ReportCard, PortfolioCountsTheClientsOpenTradesOfTheSymbolOnly)
{
    PagesFixture f;
    writeMarket(f.db(), kToday);
    writeTrades(f.db(), PagesFixture::kClientA, PagesFixture::kClientB, kToday);
    // Set after writeMarket, so that these figures are the ones load reads.
    TestRows::setStock(f.db(), "QP",
                       {"sd_symbol_divi_curr_freq_Annual_inDollarsAndCents", "1.2",
                        "sd_symbol_divi_total_ttm_inDollarsAndCents", "1.05", "sd_symbol_lastPrice", "30"});
    TestRows::setStock(f.db(), "NP",
                       {"sd_symbol_divi_curr_freq_Annual_inDollarsAndCents", "0",
                        "sd_symbol_divi_total_ttm_inDollarsAndCents", "0", "sd_symbol_lastPrice", "20"});

    // 15 shares for 460; cash value 450 and 3.00 received: 7.00 short of the cost.
    EXPECT_EQ(describe(R::load(f.db(), PagesFixture::kClientA, "QP", kPalette)),
              QStringList({"15.00|blue", "30.67|blue", "460.00|blue", "18.00|green", "15.75|green", "3.00|green",
                           "-7.00|yellow", "-1.52 %|yellow", "450.00|yellow"}));
    // Client B's own trade of QP.
    EXPECT_EQ(describe(R::load(f.db(), PagesFixture::kClientB, "QP", kPalette)),
              QStringList({"100.00|blue", "1.00|blue", "100.00|blue", "120.00|green", "105.00|green", "50.00|green",
                           "2950.00|green", "2950.00 %|green", "3000.00|green"}));
    // Only a closed trade of NP: holdings rows in blue, the rest as reset but bold.
    const R::Card np = R::load(f.db(), PagesFixture::kClientA, "NP", kPalette);
    // The price of 20 has no effect, since no open shares remain to multiply it with.
    EXPECT_EQ(describe(np), QStringList({"0.00|blue", "0.00|blue", "0.00|blue", "0.00|grey", "0.00|grey", "0.00|grey",
                                         "0.00|grey", "0.00 %|grey", "0.00|grey"}));
    // A chosen symbol without open trades differs from no symbol at all by its blue holdings rows
    // and its bold text.
    EXPECT_TRUE(np.bold);
}

// No stock row is written for GONE, so price and dividend rates count as 0. Ten shares at 5 cost
// 50, and with 1 received the return is 0 + 1 - 50 = -49, or -98 %.
TEST(ReportCard, OpenTradesOfAnUnfollowedSymbolReadAsZeroPrices)
{
    PagesFixture f;
    trade(f.db(), PagesFixture::kClientA, 1, "GONE", "10", "5", "2024-01-02", "1");
    EXPECT_EQ(describe(R::load(f.db(), PagesFixture::kClientA, "GONE", kPalette)),
              QStringList({"10.00|blue", "5.00|blue", "50.00|blue", "0.00|yellow", "0.00|yellow", "1.00|green",
                           "-49.00|yellow", "-98.00 %|yellow", "0.00|yellow"}));
}

} // namespace
