/*
 * Feeds text to the static checks of MarketDataCheck and reads their answer: an empty string
 * accepts the value, any other string is the reason for refusing it. Prices and dividends share
 * one table, in which the two checks differ at "0" alone, while dates and symbols run over lists
 * of good and bad text. Neither test needs a database or a service.
 */
#include "marketdata/MarketDataCheck.h"

#include <gtest/gtest.h>

TEST(MarketDataCheck, PricesAndDividends)
{
    // The upper bound belongs to the range: 10000000 passes and 10000000.01 does not.
    const struct {
        const char *text;
        // True where the check must accept the text, so it is compared with isEmpty() of the
        // returned reason.
        bool price;
        bool dividend;
    } cases[] = {
        // Only a plain number is taken: no group separator, decimal comma, exponent or sign; and a value above
        // 0 must keep a digit in the ten decimals it is stored with.
        {"187.4", true, true},        {"0.0001", true, true},
        {"10000000", true, true},     {"0", false, true},
        {"-5", false, false},         {"-0.01", false, false},
        {"1e308", false, false},      {"10000000.01", false, false},
        {"NaN", false, false},        {"Infinity", false, false},
        {"", false, false},           {"9.\x7f", false, false},
        {"12abc", false, false},      {"None", false, false},
        {"1,50", false, false},       {"12,345", false, false},
        {"1,000.00", false, false},   {"1 50", false, false},
        {"1.5e2", false, false},      {"+5", false, false},
        {"1..5", false, false},       {".", false, false},
        {"-0", false, false},         {" 2.5 ", true, true},
        {"1e-300", false, false},     {"0.00000000004", false, false},
        {"0.0000000001", true, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MarketDataCheck::price(QString::fromLatin1(c.text)).isEmpty(), c.price) << c.text;
        EXPECT_EQ(MarketDataCheck::dividend(QString::fromLatin1(c.text)).isEmpty(), c.dividend) << c.text;
    }
    EXPECT_EQ(MarketDataCheck::price(QStringLiteral("-5")), "the price \"-5\" is below 0");
    EXPECT_EQ(MarketDataCheck::dividend(QStringLiteral("0.00000000001")),
              "the dividend \"0.00000000001\" is too small");
}

TEST(MarketDataCheck, DatesAndSymbols)
{
    for (const char *good : {"2024-01-05", "20240105", "2024-02-29"})
        EXPECT_TRUE(MarketDataCheck::date(QString::fromLatin1(good)).isEmpty()) << good;
    // "2024--0-1-" has ten characters with dashes at both expected places, so a check of length
    // and dashes alone would let it through. 2023 is no leap year, which makes its 29 February
    // unreal.
    for (const char *bad : {"20261315", "2023-02-29", "2024--0-1-", "Q0004", "D", "", "2024-1-5", "2024-01-05T00",
                            "0000-01-01", "2024/01/05"})
        EXPECT_FALSE(MarketDataCheck::date(QString::fromLatin1(bad)).isEmpty()) << bad;

    for (const char *good : {"AAPL", "BRK.B", "BF-B", "lower", "7203"})
        EXPECT_TRUE(MarketDataCheck::symbol(QString::fromLatin1(good)).isEmpty()) << good;
    // "." and ".." consist of a character that "BRK.B" may hold, so looking at the characters one
    // by one is not enough. The last entry is 21 letters long.
    for (const char *bad : {"Company 4", "O'NEIL", "", " ", ".", "..", "A/B", "A,B", "ABCDEFGHIJKLMNOPQRSTU"})
        EXPECT_FALSE(MarketDataCheck::symbol(QString::fromLatin1(bad)).isEmpty()) << bad;
}
