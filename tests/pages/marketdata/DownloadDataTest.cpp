/*
 * Checks the text and column helpers behind the download page: finding the symbol column among the
 * grid's captions, joining the chosen symbols with commas, and wording the questions for a
 * service. The functions are static and get their input as arguments, so no database or window is
 * needed. The joined selection is what the confirmations and the symbol count work on.
 */
#include "pages/marketdata/DownloadData.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Letter case is ignored and the last match wins, so "Symbol" at 0 loses to "SYMBOL" at 2. Without
// a match column 0 is taken, and -1 is returned when there are no columns at all.
TEST(DownloadDataTest, SymbolColumnIsTheLastSymbolCaptionOrTheFirst)
{
    EXPECT_EQ(DownloadData::symbolColumn({"Row", "Symbol", "Price"}), 1);
    EXPECT_EQ(DownloadData::symbolColumn({"Row", "Price", "symbol"}), 2);
    EXPECT_EQ(DownloadData::symbolColumn({"Symbol", "Price", "SYMBOL"}), 2);
    EXPECT_EQ(DownloadData::symbolColumn({"Ticker", "Price"}), 0);
    EXPECT_EQ(DownloadData::symbolColumn({}), -1);
}

TEST(DownloadDataTest, ConfirmationTextsPerService)
{
    const QString three = QStringLiteral("AAPL,KO,MSFT");
    // An empty price or dividends text means that the service has no such question.
    struct Case {
        const char *service;
        QString selection;
        const char *price;
        const char *dividends;
    };
    // The texts are compared to the letter, including the one price text without a question mark
    // and the service whose name is spelled differently in the text than in the box.
    const Case cases[] = {
        {"Alphavantage", three,
         "3 symbols selected. \n\nConsult Alphavantage for request limits.\n\n"
         "Request prices for these symbols from Alphavantage \n\nAAPL,KO,MSFT",
         "Download dividends for these symbols from Alphavantage? \n\nAAPL,KO,MSFT"},
        {"MarketStack", three,
         "3 symbols selected. \n\nConsult Marketstack for request limits.\n\n"
         "Request prices for these symbols from Marketstack? \n\nAAPL,KO,MSFT",
         "Download dividends for these symbols from Marketstack? \n\nAAPL,KO,MSFT"},
        {"Tiingo", three,
         "3 symbols selected. \n\nConsult Tiingo for request limits.\n\n"
         "Request prices for these symbols from Tiingo? \n\nAAPL,KO,MSFT",
         ""},
        // No singular form; the box's text in another letter case is the same service.
        {"tiingo", "KO",
         "1 symbols selected. \n\nConsult Tiingo for request limits.\n\n"
         "Request prices for these symbols from Tiingo? \n\nKO",
         ""},
        // The dividend question also goes out with an empty selection.
        {"Alphavantage", "",
         "1 symbols selected. \n\nConsult Alphavantage for request limits.\n\n"
         "Request prices for these symbols from Alphavantage \n\n",
         "Download dividends for these symbols from Alphavantage? \n\n"},
        {"EODData MetaStock ASCII Format (Load From Disk)", three, "", ""},
        {"", three, "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DownloadData::priceConfirmation(c.service, c.selection), QString::fromUtf8(c.price)) << c.service;
        EXPECT_EQ(DownloadData::dividendConfirmation(c.service, c.selection), QString::fromUtf8(c.dividends))
            << c.service;
    }
}

TEST(DownloadDataTest, SelectionTexts)
{
    EXPECT_EQ(DownloadData::selection({"AAPL", "KO"}), QStringLiteral("AAPL,KO"));
    EXPECT_EQ(DownloadData::selection({}), QString());
    // The count is the number of commas plus one, so the gap in "A,B,,C" counts too: 3 + 1 = 4.
    // This is also why an empty selection is announced as 1 symbol.
    EXPECT_EQ(DownloadData::symbolCount(QStringLiteral("A,B,,C")), 4);
    // Blanks alone count as no symbols, but a lone comma does not.
    EXPECT_TRUE(DownloadData::noSymbols(QStringLiteral("  ")));
    EXPECT_FALSE(DownloadData::noSymbols(QStringLiteral(",")));
    EXPECT_EQ(DownloadData::exportText({"AAPL", "KO"}), QStringLiteral("Highlight and Copy from here \nAAPL,KO"));
    EXPECT_EQ(DownloadData::exportText({}), QStringLiteral("Highlight and Copy from here \n"));
}

} // namespace
