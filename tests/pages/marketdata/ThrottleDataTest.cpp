/*
 * Fixes how ThrottleData words a delay and how it reads one from text, where typed input and the
 * stored setting follow different rules.
 */
#include "pages/marketdata/ThrottleData.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

TEST(ThrottleDataTest, LabelInMillisecondsAndSeconds)
{
    // Seconds are the value divided by 1000 without trailing zeros: 250 gives 0.25.
    EXPECT_EQ(ThrottleData::label(100), QStringLiteral("100 Milliseconds \n0.1 Seconds "));
    EXPECT_EQ(ThrottleData::label(1000), QStringLiteral("1000 Milliseconds \n1 Seconds "));
    EXPECT_EQ(ThrottleData::label(10000), QStringLiteral("10000 Milliseconds \n10 Seconds "));
    EXPECT_EQ(ThrottleData::label(250), QStringLiteral("250 Milliseconds \n0.25 Seconds "));
    EXPECT_EQ(ThrottleData::label(1234), QStringLiteral("1234 Milliseconds \n1.234 Seconds "));
}

TEST(ThrottleDataTest, TypedAndStoredValues)
{
    struct Case {
        const char *text;
        std::optional<int> typed;
        double stored;
    };
    // Both readings are limited to 100 through 10000, but 750.9 loses its fraction only when
    // typed, and unreadable text gives nothing when typed and 1000 when stored.
    const Case cases[] = {
        {"750", 750, 750},       {" 2500 ", 2500, 2500}, {"750.9", 750, 750.9},    {"5", 100, 100},
        {"99999", 10000, 10000}, {"-3", 100, 100},       {"", std::nullopt, 1000}, {"abc", std::nullopt, 1000},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ThrottleData::typedValue(c.text), c.typed) << c.text;
        EXPECT_DOUBLE_EQ(ThrottleData::fromSetting(c.text), c.stored) << c.text;
    }
}

} // namespace
