/*
 * Pins down which typed dates TradeDateCheck accepts: real calendar dates written as ten
 * characters, year-month-day, once surrounding blanks are trimmed. A refusal comes back as a
 * message for the page and an acceptance as an empty optional, so one table of texts can drive
 * both outcomes. Blank input is tested through isBlank, apart from check.
 */
#include "pages/details/TradeDateCheck.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

TEST(TradeDateCheck, AcceptsCalendarDatesAndRefusesTheRestWithTheTextAsTyped)
{
    struct Case {
        const char *text;
        bool accepted;
    };
    const Case cases[] = {
        {"2024-02-29", true},                                                                       // leap year
        {"2000-02-29", true},                                                                       // divisible by 400
        {"2024-12-31", true},  {"2024-04-30", true},  {"2023-02-28", true},  {"2023-02-29", false}, // not a leap year
        {"2100-02-29", false}, // divisible by 100, not by 400
        {"2024-04-31", false}, // April has 30 days
        {"2024-00-15", false}, {"2024-13-01", false}, {"2024-01-00", false}, {"2024-1-15", false}, // nine characters
        {"2024-04-00", false}, {"20240415", false},   {"2024-4--15", false}, // ten characters, month part "4"
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const auto message = TradeDateCheck::check(text);
        EXPECT_EQ(!message.has_value(), c.accepted) << c.text;
        // An accepted date has no message to inspect; a wrong verdict has already been reported by
        // the line above.
        if (message) {
            EXPECT_EQ(message->title, QStringLiteral("Date Error")) << c.text;
            EXPECT_EQ(message->text, QStringLiteral("This is an incorrect date ") + text) << c.text;
            EXPECT_EQ(message->iconKind, QStringLiteral("Stop")) << c.text;
        }
    }
}

TEST(TradeDateCheck, SurroundingBlanksAreTrimmedForTheLengthButQuotedUntrimmed)
{
    EXPECT_FALSE(TradeDateCheck::check(QStringLiteral(" 2024-03-07 ")).has_value());
    // Trimming brings the length to ten, so day 32 is what causes the refusal; the message then
    // shows two blanks, its own and the typed one.
    const auto refused = TradeDateCheck::check(QStringLiteral(" 2024-03-32"));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->text, QStringLiteral("This is an incorrect date  2024-03-32"));
}

TEST(TradeDateCheck, BlankFieldsAreTheCallersCase)
{
    EXPECT_TRUE(TradeDateCheck::isBlank(QString()));
    EXPECT_TRUE(TradeDateCheck::isBlank(QStringLiteral("  \t")));
    EXPECT_FALSE(TradeDateCheck::isBlank(QStringLiteral(" 2024-01-01")));
}

} // namespace
