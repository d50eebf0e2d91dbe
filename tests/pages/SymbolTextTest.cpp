/*
 * Tests how typed text becomes stock symbols: cleaning to upper case and permitted characters,
 * splitting at blanks, and the list of search words. The cases run from raw text to the cleaned
 * form and to the split, both computed from the same input.
 */
#include "pages/SymbolText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

struct SymbolCase {
    const char *typed;
    const char *cleaned;
    QStringList split;
};

TEST(SymbolText, CleansAndSplitsTypedText)
{
    // A comma vanishes without leaving a blank, so "aapl,msft" becomes one symbol while "aapl,
    // msft" splits at the typed blank. Blanks alone clean to nothing, but "! !" leaves one blank
    // and splits into two empty entries, so a caller of symbols() must expect empty ones.
    const SymbolCase cases[] = {
        {"  abc , de.f!", "ABC DE.F", {"ABC", "DE.F"}},
        {"aapl msft", "AAPL MSFT", {"AAPL", "MSFT"}},
        {"aapl, msft", "AAPL MSFT", {"AAPL", "MSFT"}},
        {"aapl,msft", "AAPLMSFT", {"AAPLMSFT"}},
        {"aapl\tmsft", "AAPLMSFT", {"AAPLMSFT"}}, // a tab is removed, not turned into a blank
        {"aapl\nmsft", "AAPLMSFT", {"AAPLMSFT"}},
        {"brk.b bf-b", "BRK.B BF-B", {"BRK.B", "BF-B"}},
        {"aapl    msft", "AAPL MSFT", {"AAPL", "MSFT"}},
        {"AAPL !", "AAPL ", {"AAPL", ""}}, // the blank before a removed character stays
        {"! AAPL", " AAPL", {"", "AAPL"}},
        {"! !", " ", {"", ""}},
        {"!!", "", {}},
        {"   ", "", {}},
        {"", "", {}},
        {"a'; DROP TABLE x;--", "A DROP TABLE X--", {"A", "DROP", "TABLE", "X--"}},
        {"caf\u00e9 \u00fcber", "CAF BER", {"CAF", "BER"}}, // letters beyond A-Z are removed
        {"%_*", "", {}},
    };
    for (const SymbolCase &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(SymbolText::clean(typed), QString::fromUtf8(c.cleaned)) << c.typed;
        EXPECT_EQ(SymbolText::symbols(typed), c.split) << c.typed;
    }
}

TEST(SymbolText, ManualEntryKeepsBlanksAsTyped)
{
    EXPECT_EQ(SymbolText::cleanKeepBlanks(QStringLiteral(" brk.b  x!")), QStringLiteral(" BRK.B  X"));
    EXPECT_EQ(SymbolText::cleanKeepBlanks(QStringLiteral("a\tb")), QStringLiteral("AB"));
}

TEST(SymbolText, SearchWordsAreEachWordOnceUpToTheMaximum)
{
    // Words keep the order of their first appearance.
    EXPECT_EQ(SymbolText::searchWords(QStringLiteral(" AAPL  T AAPL ")), QStringList({"AAPL", "T"}));
    EXPECT_TRUE(SymbolText::searchWords(QStringLiteral("  ")).isEmpty());
    QStringList many;
    // The 1000 entries hold 700 different words, W0 to W699, so the maximum must not exceed 700
    // for the size check below.
    for (int i = 0; i < 1000; ++i)
        many << QStringLiteral("W%1").arg(i % 700); // repeats count once
    const QStringList words = SymbolText::searchWords(many.join(' '));
    ASSERT_EQ(words.size(), SymbolText::MaxSearchWords);
    EXPECT_EQ(words.first(), "W0");
    // The first words are kept and the later ones cut.
    EXPECT_EQ(words.last(), QStringLiteral("W%1").arg(SymbolText::MaxSearchWords - 1));
}

} // namespace
