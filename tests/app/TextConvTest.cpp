#include "app/TextConv.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(TextConv, DoubleToTextIsShortestRoundTrip)
{
    const struct {
        double v;
        const char *text;
    } cases[] = {
        {0.96, "0.96"},
        {50.0 / 3.0 * 1.0, "16.666666666666668"},
        {120.0, "120"},
        {0.0, "0"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        // Never an exponent: share counts below 0.001 and huge sums read back everywhere.
        {0.0005, "0.0005"},
        {-0.00012, "-0.00012"},
        {1e21, "1000000000000000000000"},
        {1.5e-7, "0.00000015"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextConv::fromDouble(c.v), QString(c.text)) << c.text;
    // The extremes keep every digit and still read back to the same double.
    for (const double v : {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::min()}) {
        // The comparison below is exact on purpose: EXPECT_DOUBLE_EQ accepts four units in the
        // last place, and denorm_min is only one unit away from 0, so a text that lost the value
        // would pass.
        const QString text = TextConv::fromDouble(v);
        EXPECT_FALSE(text.contains('e')) << text.toStdString();
        EXPECT_EQ(TextConv::toDouble(text), v) << text.toStdString();
    }
}

TEST(TextConv, TextToDouble)
{
    const struct {
        const char *text;
        double v;
    } cases[] = {
        {"12.5", 12.5}, {" 3 ", 3}, {"", 0}, {"abc", 0}, {"-0.25", -0.25}, {"7abc", 7}, {"+4", 4}, {"1e3", 1000},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(TextConv::toDouble(c.text), c.v) << c.text;
    // isNumber is the stricter question: the whole text must be a number, though a leading space
    // is allowed.
    EXPECT_TRUE(TextConv::isNumber(" 12.5"));
    EXPECT_FALSE(TextConv::isNumber("7abc"));
    EXPECT_FALSE(TextConv::isNumber(""));
}

TEST(TextConv, Masks)
{
    // A negative value shows its sign only under a mask that begins with "-", and only if a digit
    // other than 0 is left after rounding: -0.00001 gives "0.0000". After the point "0" is a fixed
    // place and "#" one shown only when needed, so "0.00######" rounds to eight places but writes
    // 20 as "20.00". Rounding comes before grouping, as 999.999 giving "1,000.00" shows.
    const struct {
        double v;
        const char *mask;
        const char *text;
    } cases[] = {
        {12.5, "0.0000", "12.5000"},
        {-12.5, "0.0000", "12.5000"},
        {-12.5, "-0.0000", "-12.5000"},
        {-25.0, "-0.0000", "-25.0000"},
        {0.123456, "0.0000", "0.1235"},
        {-0.00001, "-0.0000", "0.0000"},
        {20.0, "0.00######", "20.00"},
        {12.123456789, "0.00######", "12.12345679"},
        {0.5, "0.00######", "0.50"},
        {1234567.891, "###,###,###,##0.00", "1,234,567.89"},
        {0.0, "###,###,###,##0.00", "0.00"},
        {999.999, "###,###,###,##0.00", "1,000.00"},
        {-1234.5, "###,###,###,##0.00", "1,234.50"},
        {-1234.5, "-###,###,###,##0.00", "-1,234.50"},
        {3.0, "########0.00########", "3.00"},
        {3.14159265358979, "########0.00########", "3.1415926536"},
        {5, "00", "05"},
        {12, "00", "12"},
        {123, "00", "123"},
        // A stored figure that is not a number shows as 0 would, never as "NaN" or "Infinity".
        {std::numeric_limits<double>::quiet_NaN(), "-0.0000", "0.0000"},
        {std::numeric_limits<double>::infinity(), "0.00######", "0.00"},
        {-std::numeric_limits<double>::infinity(), "-###,###,###,##0.00", "0.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextConv::format(c.v, c.mask), QString(c.text)) << c.v << " " << c.mask;
}

TEST(TextConv, SqlDates)
{
    EXPECT_EQ(TextConv::sqlDate(QDate(2024, 2, 9)), "2024-02-09");
    EXPECT_EQ(TextConv::sqlDateTime(QDateTime(QDate(2024, 12, 31), QTime(7, 5, 3))), "2024-12-31 07:05:03");
    EXPECT_EQ(TextConv::todaySql(), QDate::currentDate().toString("yyyy-MM-dd"));
    // The date must fill its ten places with digits and dashes; a padded " 7" or a signed "+024"
    // has the right length and is still refused. Outer spaces and a time after the date are
    // accepted.
    const struct {
        const char *text;
        bool valid;
    } cases[] = {
        {"2024-02-29", true},   {"2023-02-29", false},         {"2024-13-01", false},
        {"2024-1-15", false},   {"2024-01-15 10:00:00", true}, {"", false},
        {"0000-01-01", false},  {"2024-03- 7", false},         {"9999-12-\r1", false},
        {"2024-03-07x", false}, {" 2024-03-07 ", true},        {"+024-03-07", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextConv::parseSqlDate(c.text).isValid(), c.valid) << c.text;
}
