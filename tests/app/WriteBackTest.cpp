/*
 * Checks how a save settles a record of fields against what is stored by then. Each field carries
 * the text shown, the text at the save and the value stored now. isEdited compares the first two,
 * verdict judges the fields of a record together, and replacedNotice words the newer values that a
 * save replaced.
 */
#include "app/WriteBack.h"

#include <gtest/gtest.h>

using WriteBack::Compare;
using WriteBack::Field;
using WriteBack::Verdict;

// The verdict on one record of a price and its date, shown as 150.25 / 2026-12-01.
TEST(WriteBackVerdict, ARecordIsWrittenWholeWhenEditedAndReplacesANewerValueOnlyWhenTheUserTypedAnother)
{
    struct Case {
        const char *name;
        QString price, date;             // at the save
        QString storedPrice, storedDate; // stored now
        Verdict verdict;
    };
    const QString p = QStringLiteral("150.25"), d = QStringLiteral("2026-12-01");
    // Price and date stand or fall together: in the fifth row only the date was edited, yet 150.25
    // goes back over 400.00 with it, hence Replace. In the last row the typed values equal the
    // stored ones, so nothing newer is lost and Write is enough.
    const Case cases[] = {
        {"nothing edited", p, d, p, d, Verdict::Keep},
        {"nothing edited, stored anew", p, d, "400.00", "2026-12-17", Verdict::Keep},
        {"blanks around the shown text are no edit", " 150.25 ", d, p, d, Verdict::Keep},
        {"the date edited", p, "2026-12-05", p, d, Verdict::Write},
        {"the date edited, stored anew", p, "2026-12-05", "400.00", "2026-12-17", Verdict::Replace},
        {"typed what was stored anew", "400.00", "2026-12-17", "400.00", "2026-12-17", Verdict::Write},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The shown value fills both the second and the fourth place; a fifth that differs from
        // the fourth makes the field one stored anew.
        const WriteBack::Record record = {{"price", p, c.price, p, c.storedPrice},
                                          {"price date", d, c.date, d, c.storedDate}};
        EXPECT_EQ(WriteBack::verdict(record), c.verdict);
    }
}

TEST(WriteBackVerdict, LetterCaseCountsAndAPriceComparesAsTheFieldShowsIt)
{
    EXPECT_TRUE(WriteBack::isEdited({"note", "buy at 40", "BUY AT 40", {}, {}}));
    EXPECT_FALSE(WriteBack::isEdited({"note", "buy at 40", "buy at 40 ", {}, {}}));
    // A target price stored as 12.345678 is shown as 12.3457; "12" and "12.0000" are the same number.
    EXPECT_FALSE(WriteBack::isEdited({"target", "12.345678", "12.3457", {}, {}, Compare::Price}));
    EXPECT_FALSE(WriteBack::isEdited({"target", "12", "12.0000", {}, {}, Compare::Price}));
    EXPECT_TRUE(WriteBack::isEdited({"target", "12", "12.5", {}, {}, Compare::Price}));
    // Compared as exact text, the same two numbers are an edit.
    EXPECT_TRUE(WriteBack::isEdited({"target", "12.3457", "12.345678", {}, {}, Compare::Exact}));
}

TEST(WriteBackNotice, NamesTheSymbolTheFieldsTheNewerValuesAndWhatWasSaved)
{
    // The price was not edited, but the notice names it too, because the edited date takes the
    // whole record along.
    const WriteBack::Record price = {{"price", "150.25", "150.25", "150.25", "400.00"},
                                     {"price date", "2026-12-01", "2026-12-05", "2026-12-01", "2026-12-17"}};
    const WriteBack::Record analyst = {{"analyst", "smith", "Zed", "smith", ""}};
    EXPECT_EQ(WriteBack::replacedNotice("KO", {price, analyst}),
              QStringLiteral("KO's price and price date were stored anew while the window showed them (400.00, "
                             "2026-12-17); your save replaced them with 150.25, 2026-12-05.\n"
                             "KO's analyst was stored anew while the window showed it (empty); your save replaced it "
                             "with Zed."));
    EXPECT_EQ(WriteBack::replacedNotice("KO", {}), QString());
}
