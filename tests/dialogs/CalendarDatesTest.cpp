/*
 * Checks the month grid, the weekday and month names, the month and year steps, the decade list
 * and the start of a day by calling the functions directly with fixed values. The grid is a flat
 * list of 42 texts, six weeks of seven days from Sunday, with empty strings before the 1st and
 * after the last day. Steps that would land past the end of a month take its last day. A month
 * outside 1 to 12 is reported by empty texts, zero, -1 or an invalid date, depending on the
 * function.
 */
#include "dialogs/CalendarDates.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace CalendarDates;

TEST(CalendarDates, MonthGridPutsTheFirstUnderItsWeekdayAndFillsEveryDay)
{
    struct Case {
        int year, month;
        int firstCell; // 0 Sunday .. 6 Saturday
        int days;
    };
    const Case cases[] = {
        {2024, 2, 4, 29}, // leap February, starts on a Thursday
        {2023, 2, 3, 28}, // common February, starts on a Wednesday
        {2025, 3, 6, 31}, // 31 days from a Saturday: the 31st lands in cell 36, the last cell ever used
        {2015, 2, 0, 28}, // from a Sunday: exactly four rows
        {2000, 2, 2, 29}, // divisible by 400: leap
        {2100, 2, 1, 28}, // divisible by 100 only: common
        {2024, 4, 1, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        const QStringList cells = dayCellTexts(c.year, c.month);
        ASSERT_EQ(cells.size(), 42);
        for (int i = 0; i < 42; ++i) {
            // The expected day is worked out from the cell: with the 1st in cell 4 and 29 days,
            // cell 4 gives 1, cell 32 gives 29, and cell 33 gives 30, which is past the end and so
            // must be empty.
            const int day = i - c.firstCell + 1;
            const QString expected = (day >= 1 && day <= c.days) ? QString::number(day) : QString();
            EXPECT_EQ(cells[i], expected) << "cell " << i;
        }
        EXPECT_EQ(firstWeekday(c.year, c.month), c.firstCell);
        EXPECT_EQ(daysInMonth(c.year, c.month), c.days);
    }
}

TEST(CalendarDates, InvalidMonthGivesAnEmptyGrid)
{
    // The list keeps its 42 entries even for a bad month, so a caller can still index the whole
    // grid.
    EXPECT_EQ(dayCellTexts(2024, 13), QStringList(42));
    EXPECT_EQ(daysInMonth(2024, 0), 0);
    EXPECT_EQ(firstWeekday(2024, 13), -1);
}

TEST(CalendarDates, WeekdayLettersStartOnSunday)
{
    EXPECT_EQ(weekdayLetters().join(QString()), "SMTWTFS");
}

TEST(CalendarDates, MonthNamesBothWays)
{
    EXPECT_EQ(monthName(1), "January");
    EXPECT_EQ(monthName(9), "September");
    EXPECT_EQ(monthName(12), "December");
    EXPECT_EQ(monthName(0), "");
    EXPECT_EQ(monthName(13), "");
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(monthOfName(monthName(m)), m);
    // Case is ignored, but the name must be whole: a shortened one gives 0, just as an empty one
    // does.
    EXPECT_EQ(monthOfName("oCTOBER"), 10);
    EXPECT_EQ(monthOfName("Sept"), 0);
    EXPECT_EQ(monthOfName(""), 0);
}

TEST(CalendarDates, StepsKeepTheDayOrTakeTheLastDayOfTheTargetMonth)
{
    struct Case {
        QDate from;
        int months;
        QDate expected;
    };
    // The step of -27 from March 2024 goes two years and three months back, to December 2021.
    const Case cases[] = {
        {{2024, 1, 15}, -1, {2023, 12, 15}},                                    // back over the year's start
        {{2024, 12, 15}, 1, {2025, 1, 15}},                                     // on over the year's end
        {{2024, 3, 15}, -1, {2024, 2, 15}},  {{2024, 1, 31}, 1, {2024, 2, 29}}, // the 31st into a leap February
        {{2023, 1, 31}, 1, {2023, 2, 28}},                                      // ... and a common one
        {{2023, 3, 31}, -1, {2023, 2, 28}},  {{2024, 5, 31}, 1, {2024, 6, 30}}, // into a 30-day month
        {{2024, 12, 31}, 1, {2025, 1, 31}},  {{2024, 3, 5}, -27, {2021, 12, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " by " + std::to_string(c.months));
        EXPECT_EQ(addMonthsKeepingMonth(c.from, c.months), c.expected);
    }
    // 2034 is a common year, so the 29th becomes the 28th; 2000 is a leap year and keeps it.
    EXPECT_EQ(addYearsKeepingMonth({2024, 2, 29}, 10), QDate(2034, 2, 28));
    EXPECT_EQ(addYearsKeepingMonth({2024, 2, 29}, -24), QDate(2000, 2, 29));
    EXPECT_EQ(addYearsKeepingMonth({2024, 3, 15}, -10), QDate(2014, 3, 15));
    // Only the day is clamped: month 13 is not carried into the next year but gives an invalid
    // date.
    EXPECT_EQ(dateInMonth(2024, 4, 31), QDate(2024, 4, 30));
    EXPECT_EQ(dateInMonth(2023, 2, 29), QDate(2023, 2, 28));
    EXPECT_FALSE(dateInMonth(2024, 13, 1).isValid());
    EXPECT_FALSE(addMonthsKeepingMonth(QDate(), 1).isValid());
}

TEST(CalendarDates, DecadeComesFromTheFirstThreeDigits)
{
    EXPECT_EQ(decadeTexts(2024).join(","), "2020,2021,2022,2023,2024,2025,2026,2027,2028,2029");
    EXPECT_EQ(decadeTexts(1999).first(), "1990");
    EXPECT_EQ(decadeTexts(1999).last(), "1999");
}

TEST(CalendarDates, PickedDateIsTheStartOfThatLocalDay)
{
    const QDateTime t = startOfDay({2024, 3, 7});
    EXPECT_EQ(t.date(), QDate(2024, 3, 7));
    EXPECT_EQ(t.time(), QTime(0, 0));
    EXPECT_EQ(t.timeSpec(), Qt::LocalTime);
}
