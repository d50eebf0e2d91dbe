/*
 * Tests the symbol panel of the details page: detecting edits, loading, saving and unfollowing.
 * Loading first copies market data into the followed stock's row and then returns what that row
 * holds; saving writes the edited fields to that row and to the open trades of all clients.
 * Unfollowing depends on the open shares summed over the clients and removes only the followed
 * row. The tests share a fixture database and read the tables back after each call, so they check
 * what was stored as well as what was returned.
 */
#include "pages/details/SymbolInfoData.h"
#include "app/TextConv.h"
#include "support/PagesFixture.h"

#include <gtest/gtest.h>

namespace
{

using Field = SymbolInfoData::Field;
const QString kA = PagesFixture::kClientA;
const QString kB = PagesFixture::kClientB;

// Text fields are compared trimmed and without letter case, the target price by number. A wrong
// "changed" would mark a field the user never altered.
TEST(SymbolInfoChangeMarks, ComparesEachFieldByItsOwnRule)
{
    struct Case {
        Field field;
        // What the input field shows now, against the value kept from the last load.
        const char *fieldText;
        const char *kept;
        bool changed;
    };
    // A target price counts as unchanged if it equals the kept number or that number rounded to
    // the four decimals on display: for 12.345678 both 12.345678 and 12.3457 pass, while 12.34567
    // does not. Empty text counts as 0. In notes the kinds of line break are equal, but an extra
    // blank line is a change.
    const Case cases[] = {
        {Field::Resource, "motley", "Motley", false},    // letter case ignored
        {Field::Resource, "  Motley ", "Motley", false}, // blanks at either end ignored
        {Field::Resource, "Motley", " Motley ", false},  // the kept resource is trimmed too
        {Field::Resource, "Motley Fool", "Motley", true},
        {Field::Analyst, "smith", "Smith", false},
        {Field::Analyst, "Smith", " Smith\t", false}, // the kept analyst is trimmed too
        {Field::Analyst, "Smith", "Smithers", true},
        {Field::Note, "LINE ONE\nline two", "line one\nLine two", false},
        {Field::Note, "note", "note ", false},                                  // the kept note is trimmed too
        {Field::Note, "------", "\n------\n", false},                           // an import's divider alone
        {Field::Note, "mine\n------\ntheirs", "mine\r\n------\rtheirs", false}, // line breaks as the area keeps them
        {Field::Note, "mine\n\ntheirs", "mine\ntheirs", true},
        {Field::Note, "note", "", true},
        {Field::TargetPrice, "12", "12.0000", false}, // as numbers
        {Field::TargetPrice, "12", "12.0", false},    // a REAL column reads back as 12.0
        {Field::TargetPrice, "12.00", "12", false},
        {Field::TargetPrice, "", "0", false},
        {Field::TargetPrice, "", "", false},
        {Field::TargetPrice, "12.5", "12", true},
        {Field::TargetPrice, "0.0001", "", true},
        {Field::TargetPrice, "12.3457", "12.345678", false}, // the kept price as the load shows it
        {Field::TargetPrice, "12.345678", "12.345678", false},
        {Field::TargetPrice, "12.34567", "12.345678", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SymbolInfoData::isChanged(c.field, QString::fromLatin1(c.fieldText), QString::fromLatin1(c.kept)),
                  c.changed)
            << int(c.field) << " '" << c.fieldText << "' vs '" << c.kept << "'";
}

// Covers the whole path of a load: market row to stock row, stock row to the returned values, and
// those to the displayed text.
TEST(SymbolInfoLoad, CopiesMarketDataIntoTheFollowedStockAndShowsTheStoredValues)
{
    PagesFixture f;
    f.marketData(QStringLiteral("ABC"), QStringLiteral("Abe's Bakery"), QStringLiteral("101.23456"),
                 QStringLiteral("2024-05-03"));
    f.follow(QStringLiteral("ABC"));
    // These are the fields a user enters. The copy from market data must leave them alone, which
    // the checks on resource, analyst and note confirm.
    f.setStock(QStringLiteral("ABC"),
               {QStringLiteral("sd_symbol_resource"), QStringLiteral("Newsletter"), QStringLiteral("sd_symbol_analyst"),
                QStringLiteral("Jo"), QStringLiteral("sd_symbol_targetPrice"), QStringLiteral("12.5"),
                QStringLiteral("sd_symbol_note"), QStringLiteral("two\nlines")});

    const auto info = SymbolInfoData::load(f.db(), QStringLiteral("ABC"));
    EXPECT_TRUE(info.chosen);
    EXPECT_TRUE(info.followed);
    EXPECT_TRUE(info.hasMarketData);
    // Read from the table and not from the result, to prove that the load itself wrote the company
    // name.
    EXPECT_EQ(f.stock(QStringLiteral("ABC"), QStringLiteral("sd_symbol_companyName")), QStringLiteral("Abe's Bakery"));
    EXPECT_EQ(f.stock(QStringLiteral("ABC"), QStringLiteral("sd_symbol_priceDate")), QStringLiteral("2024-05-03"));
    // Displayed prices are rounded to four decimals: 101.23456 becomes 101.2346.
    EXPECT_EQ(info.lastPriceText(), QStringLiteral("101.2346"));
    EXPECT_EQ(info.targetPriceText(), QStringLiteral("12.5000"));
    EXPECT_EQ(info.targetPrice, QStringLiteral("12.5")); // kept as read, unformatted
    EXPECT_EQ(info.priceDateText(), QStringLiteral("Price Date:  2024-05-03"));
    EXPECT_EQ(info.resource, QStringLiteral("Newsletter"));
    EXPECT_EQ(info.analyst, QStringLiteral("Jo"));
    EXPECT_EQ(info.note, QStringLiteral("two\nlines"));
    // The formatted target price counts as unchanged against the kept text.
    EXPECT_FALSE(SymbolInfoData::isChanged(Field::TargetPrice, info.targetPriceText(), info.targetPrice));

    // A later load copies what changed since, also when only the price did.
    f.db().exec(QStringLiteral("UPDATE all_MarketData SET priceClose = '99.5' WHERE symbol = 'ABC'"));
    // The date and name are the same as before, so a load that looked only at the date would miss
    // this new price.
    EXPECT_EQ(SymbolInfoData::load(f.db(), QStringLiteral("ABC")).lastPriceText(), QStringLiteral("99.5000"));
    EXPECT_EQ(f.stock(QStringLiteral("ABC"), QStringLiteral("sd_symbol_lastPrice")), QStringLiteral("99.5"));
}

// The field shows 0.0000 although nothing is stored. The two must compare as equal, or merely
// opening the symbol would look like an edit.
TEST(SymbolInfoLoad, WithoutTargetPriceOrPriceDateShowsZeroAndAnEmptyDate)
{
    PagesFixture f;
    f.follow(QStringLiteral("ABC"));
    const auto info = SymbolInfoData::load(f.db(), QStringLiteral("ABC"));
    EXPECT_EQ(info.targetPrice, QString());
    EXPECT_EQ(info.targetPriceText(), QStringLiteral("0.0000"));
    EXPECT_EQ(info.priceDateText(), QStringLiteral("Price Date:  "));
    EXPECT_FALSE(SymbolInfoData::isChanged(Field::TargetPrice, info.targetPriceText(), info.targetPrice));
}

// The copy needs both rows. With either one missing, load still returns normally and reports
// through its flags which one was absent.
TEST(SymbolInfoLoad, MissingMarketDataOrFollowedRowSkipsTheCopyWithoutFailing)
{
    PagesFixture f;
    // Followed, but its market data row was removed: the stored values stay and are shown.
    f.follow(QStringLiteral("OLD"));
    f.setStock(QStringLiteral("OLD"), {QStringLiteral("sd_symbol_companyName"), QStringLiteral("Old Co"),
                                       QStringLiteral("sd_symbol_lastPrice"), QStringLiteral("7.5")});
    const auto old = SymbolInfoData::load(f.db(), QStringLiteral("OLD"));
    EXPECT_TRUE(old.followed);
    // Name and price come from the stock row, so they can be shown although there is no market row
    // to refresh them.
    EXPECT_FALSE(old.hasMarketData);
    EXPECT_EQ(old.companyName, QStringLiteral("Old Co"));
    EXPECT_EQ(old.lastPriceText(), QStringLiteral("7.5000"));

    // Market data but no longer followed (chosen from My Trades after an unfollow): nothing is written.
    f.marketData(QStringLiteral("GONE"), QStringLiteral("Gone Inc"), QStringLiteral("3"), QStringLiteral("2024-01-02"));
    const auto gone = SymbolInfoData::load(f.db(), QStringLiteral("GONE"));
    EXPECT_TRUE(gone.chosen);
    EXPECT_FALSE(gone.followed);
    EXPECT_TRUE(gone.resource.isEmpty());
    // The market price of 3 is not used as a substitute: displayed values come from the stock row,
    // and GONE has none.
    EXPECT_EQ(gone.lastPriceText(), QStringLiteral("0.0000"));
    // The one row is OLD; loading GONE must not add a stock row, which would amount to following
    // it again.
    EXPECT_EQ(f.count(QStringLiteral("common_StockData_plus_ClientData")), 1);
}

// The placeholder is recognised in any of the two spellings tried here, before anything is read or
// written.
TEST(SymbolInfoLoad, NoSymbolChosenTouchesNothing)
{
    PagesFixture f;
    // A followed row literally named like the placeholder would be rewritten if the load went on.
    f.marketData(QStringLiteral("SYMBOL"), QStringLiteral("Market Co"), QStringLiteral("5"),
                 QStringLiteral("2024-01-02"));
    f.follow(QStringLiteral("SYMBOL"));
    for (const QString &placeholder : {QStringLiteral("Symbol"), QStringLiteral("SYMBOL")}) {
        const auto info = SymbolInfoData::load(f.db(), placeholder);
        EXPECT_FALSE(info.chosen);
        EXPECT_EQ(info.lastPriceText(), QStringLiteral("0.0000"));
        // Without a choice the target price is blank and the date label has no colon, unlike a
        // chosen symbol with no values, which shows 0.0000 and "Price Date:  ".
        EXPECT_EQ(info.targetPriceText(), QString());
        EXPECT_EQ(info.priceDateText(), QStringLiteral("Price Date"));
    }
    // Still empty, so "Market Co" was never copied into the row.
    EXPECT_EQ(f.stock(QStringLiteral("SYMBOL"), QStringLiteral("sd_symbol_companyName")), QString());
}

// Sets up four trades that differ from one another in a single respect each from client A's open
// ABC trade: closed, another symbol, another client. Save should reach the open ABC trades of both
// clients and no others.
class SymbolInfoSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.follow(QStringLiteral("ABC"));
        f.follow(QStringLiteral("XYZ"));
        // Names and values alternate. Each trade starts with the same old values, so any that save
        // touches can be told from the rest.
        const QStringList old{QStringLiteral("tl_trade_resource"),    QStringLiteral("old"),
                              QStringLiteral("tl_trade_analyst"),     QStringLiteral("old"),
                              QStringLiteral("tl_trade_targetPrice"), QStringLiteral("1"),
                              QStringLiteral("tl_trade_symbol_note"), QStringLiteral("old note")};
        // Puts the trade's own columns before the shared old ones. A null sell date makes the
        // trade open.
        auto trade = [&](const QString &key, const QString &ref, const QString &symbol, const QString &sellDate) {
            f.trade(key, QStringList{QStringLiteral("tl_trade_referenceNumber"), ref, QStringLiteral("tl_trade_symbol"),
                                     symbol, QStringLiteral("tl_trade_sellToCloseDate"), sellDate} +
                             old);
        };
        trade(kA, QStringLiteral("open"), QStringLiteral("ABC"), QString());
        trade(kA, QStringLiteral("closed"), QStringLiteral("ABC"), QStringLiteral("2024-02-01"));
        trade(kA, QStringLiteral("other symbol"), QStringLiteral("XYZ"), QString());
        trade(kB, QStringLiteral("other client"), QStringLiteral("ABC"), QString());
    }

    PagesFixture f;
};

// Follows one save from the padded input to the stock row, then to the trades of both clients, and
// last to the rows that must stay as they were.
TEST_F(SymbolInfoSave, StoresTrimmedValuesInTheStockAndEveryClientsOpenTradesWithTheirPremium)
{
    // The price has to be there before the save, because the premium is worked out from it and the
    // new target.
    f.db().exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET sd_symbol_lastPrice = '15' "
                               "WHERE sd_symbol_symbol = 'ABC'"));
    // The values are given in the order resource, analyst, target price, note. Their apostrophes
    // and quotes must arrive unchanged.
    SymbolInfoData::save(f.db(), QStringLiteral("ABC"),
                         {QStringLiteral("  O'Neil's list "), QStringLiteral(" Ann \t"), QStringLiteral(" 12.5 "),
                          QStringLiteral("\n first line\nsecond 'quoted' line  \n")});

    EXPECT_EQ(f.stock(QStringLiteral("ABC"), QStringLiteral("sd_symbol_resource")), QStringLiteral("O'Neil's list"));
    EXPECT_EQ(f.stock(QStringLiteral("ABC"), QStringLiteral("sd_symbol_analyst")), QStringLiteral("Ann"));
    EXPECT_EQ(f.stock(QStringLiteral("ABC"), QStringLiteral("sd_symbol_targetPrice")), QStringLiteral("12.5"));
    // Only the ends are trimmed; the line break within the note stays.
    EXPECT_EQ(f.stock(QStringLiteral("ABC"), QStringLiteral("sd_symbol_note")),
              QStringLiteral("first line\nsecond 'quoted' line"));
    // The other followed stock keeps its empty resource, so the update is limited to the saved
    // symbol.
    EXPECT_EQ(f.stock(QStringLiteral("XYZ"), QStringLiteral("sd_symbol_resource")), QString());

    // The price of 15 is above the target of 12.5.
    EXPECT_EQ(f.stock(QStringLiteral("ABC"), QStringLiteral("sd_symbol_discountPremium_asWord")),
              QStringLiteral("Overpriced"));
    const QString premium =
        f.stock(QStringLiteral("ABC"), QStringLiteral("sd_symbol_discountPremium_asPercentOverTargetPrice"));
    // The difference is divided by the last price: 2.5 / 15 is about 16.67 %. Dividing by the
    // target would give 20. The tolerance allows for rounding in the stored text.
    EXPECT_NEAR(TextConv::toDouble(premium), (15 - 12.5) / 15 * 100, 1e-4);

    // Every client's open trade of the symbol copies the fields and the premium beside the target it comes from.
    for (const auto &[key, ref] :
         {std::pair{kA, QStringLiteral("open")}, std::pair{kB, QStringLiteral("other client")}}) {
        SCOPED_TRACE(qPrintable(ref));
        EXPECT_EQ(f.tradeValue(key, ref, QStringLiteral("tl_trade_resource")), QStringLiteral("O'Neil's list"));
        EXPECT_EQ(f.tradeValue(key, ref, QStringLiteral("tl_trade_analyst")), QStringLiteral("Ann"));
        EXPECT_EQ(f.tradeValue(key, ref, QStringLiteral("tl_trade_targetPrice")), QStringLiteral("12.5"));
        EXPECT_EQ(f.tradeValue(key, ref, QStringLiteral("tl_trade_discountPremium_asWord")),
                  QStringLiteral("Overpriced"));
        // Compared as text with the stock's own value, so trade and stock cannot drift apart even
        // in the last digit.
        EXPECT_EQ(f.tradeValue(key, ref, QStringLiteral("tl_trade_discountPremium_asPercentOverTargetPrice")), premium);
        // The note is not copied into trades.
        EXPECT_EQ(f.tradeValue(key, ref, QStringLiteral("tl_trade_symbol_note")), QStringLiteral("old note"));
    }
    // A closed trade keeps the values it had, and so does a trade of another symbol.
    for (const QString &ref : {QStringLiteral("closed"), QStringLiteral("other symbol")}) {
        EXPECT_EQ(f.tradeValue(kA, ref, QStringLiteral("tl_trade_resource")), QStringLiteral("old")) << qPrintable(ref);
        // Inserted as 1, but the column holds real numbers and reads back as 1.0.
        EXPECT_EQ(f.tradeValue(kA, ref, QStringLiteral("tl_trade_targetPrice")), QStringLiteral("1.0"))
            << qPrintable(ref);
    }
}

// Blanks alone are trimmed to nothing and stored as empty, not as 0. The reload then shows 0.0000,
// which must not count as an edit.
TEST_F(SymbolInfoSave, EmptiedTargetPriceIsStoredEmptyAndReloadsUnchanged)
{
    SymbolInfoData::save(f.db(), QStringLiteral("ABC"), {QString(), QString(), QStringLiteral("   "), QString()});
    EXPECT_EQ(f.stock(QStringLiteral("ABC"), QStringLiteral("sd_symbol_targetPrice")), QString());
    const auto info = SymbolInfoData::load(f.db(), QStringLiteral("ABC"));
    EXPECT_FALSE(SymbolInfoData::isChanged(Field::TargetPrice, info.targetPriceText(), info.targetPrice));
}

// The save has to be all or nothing: a failure in one client's table must also undo the stock row
// and the other client's trades.
TEST_F(SymbolInfoSave, AFailingTradeUpdateOfAnyClientLeavesEveryRowUnchanged)
{
    // The trigger makes SQLite abort an update of client B's trades, while the stock table and
    // client A's trades still accept theirs.
    f.db().execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"%1_tl\" BEGIN "
                                     "SELECT RAISE(ABORT, 'refused'); END")
                          .arg(kB));
    // The error must reach the caller, who would otherwise take the save as done.
    EXPECT_THROW(
        SymbolInfoData::save(f.db(), QStringLiteral("ABC"), {QStringLiteral("new"), QString(), QString(), QString()}),
        DbError);
    EXPECT_EQ(f.stock(QStringLiteral("ABC"), QStringLiteral("sd_symbol_resource")), QString());
    // Client A's trade matches the symbol and could be updated without error, so its old value
    // shows that no partial result was left behind.
    EXPECT_EQ(f.tradeValue(kA, QStringLiteral("open"), QStringLiteral("tl_trade_resource")), QStringLiteral("old"));
}

// The result has three states. Zero open shares enable the button and a positive sum disables it,
// however small; a negative sum gives no value, which callers must handle apart from true and
// false.
TEST(SymbolInfoUnfollow, ButtonStateFollowsTheOpenShareSum)
{
    EXPECT_EQ(SymbolInfoData::unfollowEnabled(0), std::optional<bool>(true));
    EXPECT_EQ(SymbolInfoData::unfollowEnabled(0.5), std::optional<bool>(false));
    EXPECT_EQ(SymbolInfoData::unfollowEnabled(100), std::optional<bool>(false));
    EXPECT_EQ(SymbolInfoData::unfollowEnabled(-1), std::nullopt);
}

// Adds trades one by one and checks the running sum: 0, 0.5, 2.5 and again 2.5. These numbers are
// exact in binary, so plain equality is enough.
TEST(SymbolInfoUnfollow, OpenTradesOfAnyClientCountByEmptySellDateIncludingFractionalShares)
{
    PagesFixture f;
    const QString ref = QStringLiteral("tl_trade_referenceNumber");
    const QString sym = QStringLiteral("tl_trade_symbol");
    const QString shares = QStringLiteral("tl_trade_shares");
    const QString sellDate = QStringLiteral("tl_trade_sellToCloseDate");
    const QString sellPrice = QStringLiteral("tl_trade_sellToClosePrice");
    // A closed trade with an empty sell price is not open.
    f.trade(kA, {ref, QStringLiteral("1"), sym, QStringLiteral("ABC"), shares, QStringLiteral("10"), sellDate,
                 QStringLiteral("2024-01-05")});
    EXPECT_EQ(SymbolInfoData::openSharesAllClients(f.db(), QStringLiteral("ABC")), 0.0);
    // Half a share held by the other client.
    f.trade(kB, {ref, QStringLiteral("2"), sym, QStringLiteral("ABC"), shares, QStringLiteral("0.5")});
    // Half a share must not be cut to 0, because the symbol would then seem free to unfollow.
    EXPECT_EQ(SymbolInfoData::openSharesAllClients(f.db(), QStringLiteral("ABC")), 0.5);
    // A sell price without a sell date leaves the trade open.
    f.trade(kA, {ref, QStringLiteral("3"), sym, QStringLiteral("ABC"), shares, QStringLiteral("2"), sellPrice,
                 QStringLiteral("9")});
    EXPECT_EQ(SymbolInfoData::openSharesAllClients(f.db(), QStringLiteral("ABC")), 2.5);
    // Another symbol, and a client whose tables are missing, add nothing and fail nothing.
    f.trade(kA, {ref, QStringLiteral("4"), sym, QStringLiteral("XYZ"), shares, QStringLiteral("7")});
    // The last argument leaves the client registered without tables, so the sum meets a client
    // whose trade log it cannot read.
    f.addClient(QStringLiteral("c@example.com"), QStringLiteral("v5_11111111111111111111111111111111"), false);
    EXPECT_EQ(SymbolInfoData::openSharesAllClients(f.db(), QStringLiteral("ABC")), 2.5);
}

// Tries the unfollow twice: first while client B holds a quarter share, then after that trade is
// closed. Other tables are filled beforehand to show that they outlive the removal.
TEST(SymbolInfoUnfollow, RemovesOnlyTheFollowedRowAndIsRefusedWhileAClientHoldsTheSymbol)
{
    PagesFixture f;
    f.marketData(QStringLiteral("ABC"), QStringLiteral("Abc"), QStringLiteral("5"), QStringLiteral("2024-01-02"));
    f.db().exec(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) "
                               "VALUES ('ABC', '0.5', '2023-06-01')"));
    f.follow(QStringLiteral("ABC"));
    f.follow(QStringLiteral("XYZ"));
    f.trade(kB, {QStringLiteral("tl_trade_referenceNumber"), QStringLiteral("open"), QStringLiteral("tl_trade_symbol"),
                 QStringLiteral("ABC"), QStringLiteral("tl_trade_shares"), QStringLiteral("0.25")});
    // Client A's trade is closed and so does not stand in the way; the refusal is due to client B
    // alone.
    f.trade(kA, {QStringLiteral("tl_trade_referenceNumber"), QStringLiteral("closed"),
                 QStringLiteral("tl_trade_symbol"), QStringLiteral("ABC"), QStringLiteral("tl_trade_shares"),
                 QStringLiteral("3"), QStringLiteral("tl_trade_sellToCloseDate"), QStringLiteral("2024-01-05"),
                 QStringLiteral("tl_trade_sellToClosePrice"), QStringLiteral("6")});

    // A refusal is reported by the return value and not by an exception, and the row is still
    // there.
    EXPECT_FALSE(SymbolInfoData::unfollow(f.db(), QStringLiteral("ABC")));
    EXPECT_EQ(f.count(QStringLiteral("common_StockData_plus_ClientData"), QStringLiteral("sd_symbol_symbol = 'ABC'")),
              1);

    // Setting the sell date brings the open shares down to 0, the only thing that changes between
    // the two attempts.
    f.db().exec(QStringLiteral("UPDATE \"%1_tl\" SET tl_trade_sellToCloseDate = '2024-02-01', "
                               "tl_trade_sellToClosePrice = '6'")
                    .arg(kB));
    EXPECT_TRUE(SymbolInfoData::unfollow(f.db(), QStringLiteral("ABC")));
    EXPECT_EQ(f.count(QStringLiteral("common_StockData_plus_ClientData"), QStringLiteral("sd_symbol_symbol = 'ABC'")),
              0);
    // The row left is XYZ, so the delete was limited to the one symbol.
    EXPECT_EQ(f.count(QStringLiteral("common_StockData_plus_ClientData")), 1);
    // Market data, dividend history and both clients' closed trades stay, so past trades of the
    // symbol remain after it is no longer followed.
    EXPECT_EQ(f.count(QStringLiteral("all_MarketData")), 1);
    EXPECT_EQ(f.count(QStringLiteral("common_DividendHistory")), 1);
    EXPECT_EQ(f.count(QStringLiteral("\"%1_tl\"").arg(kA)), 1);
    EXPECT_EQ(f.count(QStringLiteral("\"%1_tl\"").arg(kB)), 1);
}

// A row named SYMBOL is followed and has no open trades, so nothing but the placeholder check
// explains the refusal if names are matched without letter case.
TEST(SymbolInfoUnfollow, NoSymbolChosenIsRefused)
{
    PagesFixture f;
    f.follow(QStringLiteral("SYMBOL"));
    EXPECT_FALSE(SymbolInfoData::unfollow(f.db(), QStringLiteral("Symbol")));
    EXPECT_EQ(f.count(QStringLiteral("common_StockData_plus_ClientData")), 1);
}

} // namespace
