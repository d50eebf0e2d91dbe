/*
 * Exercises the path of a trade from the entry form to the database and back. Static rules
 * (reference number, initial cost, validation) are tested without a database; the fixture tests
 * then add, update, load and remove trades for one client. Each write has to keep three places in
 * step: the client's trade table, the client's position row for the symbol, and the totals in the
 * stock table that clients share. The result status tells apart a write that was done, a form that
 * was refused, a call with nothing to act on, and a failure that was rolled back.
 */
#include "pages/details/TradeEntryData.h"
#include "support/PagesFixture.h"

#include "app/TextConv.h"
#include "calc/Calc.h"

#include <gtest/gtest.h>

#include <QDate>

namespace
{

using Form = TradeEntryData::Form;
using Status = TradeEntryData::Status;
const QString kA = PagesFixture::kClientA;
const QString kB = PagesFixture::kClientB;
constexpr qint64 kSecond = 1700000000;

QString ago(int days)
{
    // Dates are counted back from today because days held and dividends received depend on the
    // current date; fixed dates would make those expectations drift. A negative count gives a
    // future date, so ago(-10) is ten days ahead.
    return TextConv::sqlDate(QDate::currentDate().addDays(-days));
}

Form openForm(const QString &shares, const QString &buyPrice, const QString &note = QString())
{
    // Both sell fields stay empty, which is what makes the trade open. Buying 100 days ago puts
    // the fixture's dividend of 50 days ago inside the holding period.
    return Form{shares, ago(100), buyPrice, QString(), QString(), note};
}

// A followed stock ABC at 20 with the stock-level figures its market data gives (0.25 quarterly, a target of
// 22.5, one dividend of 0.5 fifty days ago and one of 0.4 still to come), and Calc objects for both clients.
class TradeEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.marketData(QStringLiteral("ABC"), QStringLiteral("Abc Corp"), QStringLiteral("20"),
                     QStringLiteral("2024-05-03"));
        // The statement has no WHERE clause, so it reaches every market data row present at this
        // point. It has to follow the marketData call, which supplies the row it changes.
        f.db().exec(QStringLiteral("UPDATE all_MarketData SET divi_Frequency = 'Quarterly', divi_Amount = '0.25'"));
        f.follow(QStringLiteral("ABC"));
        // The list alternates column name and value, so an entry added or dropped on its own would
        // shift each later pair. The figures are plain stored values: the tests expect to find
        // them again in the trade row, which shows that add copies them.
        f.setStock(QStringLiteral("ABC"),
                   {QStringLiteral("sd_symbol_companyName"),
                    QStringLiteral("Abc Corp"),
                    QStringLiteral("sd_symbol_targetPrice"),
                    QStringLiteral("22.5"),
                    QStringLiteral("sd_symbol_lastPrice"),
                    QStringLiteral("20"),
                    QStringLiteral("sd_symbol_discountPremium_asWord"),
                    QStringLiteral("Discounted"),
                    QStringLiteral("sd_symbol_discountPremium_asPercentOverTargetPrice"),
                    QStringLiteral("-12.5"),
                    QStringLiteral("sd_symbol_divi_curr_freq_asWord"),
                    QStringLiteral("Quarterly"),
                    QStringLiteral("sd_symbol_divi_curr_freq_Amount_inDollarsAndCents"),
                    QStringLiteral("0.25"),
                    QStringLiteral("sd_symbol_divi_curr_freq_Annual_inDollarsAndCents"),
                    QStringLiteral("1"),
                    QStringLiteral("sd_symbol_divi_curr_freq_Annual_Yield_asPercentOverLastPrice"),
                    QStringLiteral("5"),
                    QStringLiteral("sd_symbol_divi_total_ttm_inDollarsAndCents"),
                    QStringLiteral("0.9"),
                    QStringLiteral("sd_symbol_divi_total_ttm_Yield_asPercentOverLastPrice"),
                    QStringLiteral("4.5")});
        // The two dividends lie on either side of today, so a calculation that ignored the date
        // would show up: 10 shares should receive 10 x 0.5 = 5, not 10 x 0.9 = 9.
        f.db().exec(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) "
                                   "VALUES ('ABC', '0.5', ?), ('ABC', '0.4', ?)"),
                    {ago(50), ago(-10)});
    }

    // What the page displays when a button is pressed. The values are chosen to be told apart from
    // stored ones: the target 22.8571 differs from the stock row's 22.5, the blanks around Motley
    // must be trimmed, and the quotes must survive the SQL. The initializer is positional, so it
    // depends on the member order of Shown.
    TradeEntryData::Shown shown() const
    {
        return {QStringLiteral("ABC"),        QStringLiteral("Abc Corp"), QStringLiteral(" Motley "),
                QStringLiteral("Ann O'Hara"), QStringLiteral("22.8571"),  QStringLiteral("unsaved 'note'"),
                QStringLiteral("20.0000")};
    }

    // The second is passed in instead of being read from a clock, so reference numbers are
    // predictable. Two calls that both rely on the default ask for the same second, which the
    // duplicate test uses on purpose.
    TradeEntryData::Result add(const Form &form, qint64 second = kSecond)
    {
        return TradeEntryData::add(f.db(), calcA, shown(), form, second);
    }

    QString trade(const QString &ref, const QString &column) const { return f.tradeValue(kA, ref, column); }
    // Compares by value, so an expectation does not depend on how the database writes a number as
    // text. Use trade() where an empty column has to be told from a number.
    double tradeNumber(const QString &ref, const QString &column) const
    {
        return TextConv::toDouble(trade(ref, column));
    }
    // Reads the shared stock row of ABC, not a table of client A. Called without an argument it
    // gives the number of shares held in open trades.
    QString totals(const QString &column = QStringLiteral("sd_symbol_shares_totpos_shares")) const
    {
        return f.stock(QStringLiteral("ABC"), column);
    }
    int trades() const { return f.count(QStringLiteral("\"%1_tl\"").arg(kA)); }
    // Looks in the client's own position table. The client id is part of the table name, and an
    // identifier cannot be bound as a parameter, so it is put into the quoted name while the
    // symbol is bound. Comparing with exactly 1 makes a duplicated row count as a failure too.
    bool hasPositionRow(const QString &symbol = QStringLiteral("ABC")) const
    {
        return f.count(QStringLiteral("\"%1_sd\"").arg(kA), QStringLiteral("sd_symbol_symbol = ?"), {symbol}) == 1;
    }

    // Must stay declared before calcA: members are initialized in declaration order, and calcA is
    // built from f.db(). Destruction runs the other way round, so the database outlives the Calc
    // that uses it.
    PagesFixture f;
    Calc calcA{f.db(), kA};
};

TEST(TradeEntryRules, ReferenceNumberAndInitialCost)
{
    // The number joins symbol, client and second with underscores. Later tests rely on each part:
    // another symbol or another client may use the same second without a clash.
    EXPECT_EQ(TradeEntryData::referenceNumber(QStringLiteral("ABC"), kA, kSecond),
              QStringLiteral("ABC_") + kA + QStringLiteral("_1700000000"));
    // Shares times buy price, with blanks around the input ignored: 10 x 12.5 = 125. The result is
    // text without a needless decimal part, and it is not rounded to cents, as the next case
    // shows.
    EXPECT_EQ(TradeEntryData::initialCost(Form{QStringLiteral(" 10 "), {}, QStringLiteral("12.5"), {}, {}, {}}),
              QStringLiteral("125"));
    EXPECT_EQ(TradeEntryData::initialCost(Form{QStringLiteral("3"), {}, QStringLiteral("0.1"), {}, {}, {}}),
              QStringLiteral("0.30000000000000004")); // read back as the same double
    EXPECT_EQ(TradeEntryData::initialCost(Form{QStringLiteral("0.5"), {}, QStringLiteral("10"), {}, {}, {}}),
              QStringLiteral("5"));
}

// Validation reports one problem at a time, so the order of the checks is part of the behaviour.
// The cases fix that a missing sell price and a bad share count are both reported before a zero
// buy price, and a zero buy price before a sell date that is too early. No case here settles the
// order between the first two.
TEST(TradeEntryRules, FormChecksInTheirOrder)
{
    const PageMessage sellPriceMissing{QStringLiteral("Actions Required"),
                                       QStringLiteral("Sell Price cannot be empty when Sell Date is set.\n"
                                                      "Clear Sell Date / Sell Price fields or enter both."),
                                       QStringLiteral("Caution")};
    const PageMessage buyPriceZero{QStringLiteral("Actions Required"),
                                   QStringLiteral("Buy Price must be greater than 0."), QStringLiteral("Caution")};
    const PageMessage sellBeforeBuy{QStringLiteral("Date Error"),
                                    QStringLiteral("Sell Date cannot be before Buy Date."), QStringLiteral("Stop")};
    const PageMessage sharesZero{QStringLiteral("Actions Required"), QStringLiteral("Shares must be greater than 0."),
                                 QStringLiteral("Caution")};
    const auto incorrect = [](const char *date) {
        return PageMessage{QStringLiteral("Date Error"), QStringLiteral("This is an incorrect date ") + date,
                           QStringLiteral("Stop")};
    };
    struct Case {
        Form form;
        // An empty optional means the form is accepted; otherwise title, text and icon are given
        // together as one message.
        std::optional<PageMessage> expected;
    };
    const QString b = QStringLiteral("2024-03-10");
    // Where a form breaks two rules, the expected message shows which check runs first. Shares of
    // 0.0005 must pass although 0.000 is refused, so the amount may not be rounded to three
    // decimals before the test. The padded sell date 2023-12-31 must be trimmed and then compared
    // with 2024-03-10, giving the order message and not the one for an incorrect date.
    const Case cases[] = {
        {Form{"10", b, "12.5", "", "", ""}, std::nullopt},
        {Form{"10", b, "12.5", "2024-03-10", "13", ""}, std::nullopt}, // same day
        {Form{"10", b, "12.5", "", "13", ""}, std::nullopt},           // a sell price alone keeps it open
        {Form{"10", b, "12.5", "2024-04-01", "", ""}, sellPriceMissing},
        {Form{"10", b, "12.5", "2024-04-01", "   ", ""}, sellPriceMissing},
        {Form{"10", b, "0", "2024-04-01", "", ""}, sellPriceMissing}, // first check wins
        {Form{"10", b, "0", "", "", ""}, buyPriceZero},
        {Form{"10", b, "0.000", "", "", ""}, buyPriceZero},
        {Form{"10", b, "", "", "", ""}, buyPriceZero},
        {Form{"10", b, "0", "2024-01-01", "9", ""}, buyPriceZero},
        {Form{"10", b, "12.5", "2024-03-09", "13", ""}, sellBeforeBuy},
        {Form{"10", b, "12.5", " 2023-12-31 ", "13", ""}, sellBeforeBuy},
        {Form{"", b, "12.5", "", "", ""}, sharesZero},
        {Form{"0.000", b, "12.5", "", "", ""}, sharesZero},
        {Form{"-1", b, "0", "", "", ""}, sharesZero}, // shares before the buy price
        {Form{"0.0005", b, "12.5", "", "", ""}, std::nullopt},
        // Year 0 is no date: the order check must not pass for want of one.
        {Form{"10", "2024-01-02", "12.5", "0000-01-01", "13", ""}, incorrect("0000-01-01")},
        {Form{"10", "0000-01-01", "12.5", "", "", ""}, incorrect("0000-01-01")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TradeEntryData::validate(c.form), c.expected)
            << qPrintable(c.form.buyPrice + " / " + c.form.sellDate + " / " + c.form.sellPrice);
}

// Follows one open trade through the whole add and checks its columns by origin: typed in the
// form, displayed on the page, copied from market data and the stock row, or computed. A mismatch
// in one group therefore points to the step that filled it.
TEST_F(TradeEntry, AddStoresTheRowWithItsReferenceNumberCopiedFiguresAndComputedColumns)
{
    const auto r = add(openForm(QStringLiteral(" 10 "), QStringLiteral("12.5"), QStringLiteral("it's mine")));
    ASSERT_EQ(r.status, Status::Done);
    const QString ref = QStringLiteral("ABC_") + kA + QStringLiteral("_1700000000");
    EXPECT_EQ(r.referenceNumber, ref);
    EXPECT_EQ(trades(), 1);

    // Entered and shown values, trimmed, quotes kept.
    EXPECT_EQ(trade(ref, QStringLiteral("tl_trade_symbol")), QStringLiteral("ABC"));
    EXPECT_EQ(trade(ref, QStringLiteral("tl_trade_companyName")), QStringLiteral("Abc Corp"));
    EXPECT_EQ(trade(ref, QStringLiteral("tl_trade_resource")), QStringLiteral("Motley"));
    EXPECT_EQ(trade(ref, QStringLiteral("tl_trade_analyst")), QStringLiteral("Ann O'Hara"));
    EXPECT_EQ(trade(ref, QStringLiteral("tl_trade_symbol_note")), QStringLiteral("unsaved 'note'"));
    // The displayed target is stored, not the 22.5 held in the stock row.
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_targetPrice")), 22.8571);
    EXPECT_EQ(trade(ref, QStringLiteral("tl_trade_note")), QStringLiteral("it's mine"));
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_shares")), 10);
    EXPECT_EQ(trade(ref, QStringLiteral("tl_trade_buyToOpenDate")), ago(100));
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_buyToOpenPrice")), 12.5);
    EXPECT_EQ(trade(ref, QStringLiteral("tl_trade_sellToCloseDate")), QString());
    EXPECT_EQ(trade(ref, QStringLiteral("tl_trade_sellToClosePrice")), QString());
    EXPECT_EQ(trade(ref, QStringLiteral("tl_trade_priceDate")), QStringLiteral("2024-05-03"));
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_amountInvested_initialCost")), 125);

    // Stock-level figures from the followed stock, with its sign: a discount is negative.
    EXPECT_EQ(trade(ref, QStringLiteral("tl_trade_discountPremium_asWord")), QStringLiteral("Discounted"));
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_discountPremium_asPercentOverTargetPrice")), -12.5);
    EXPECT_EQ(trade(ref, QStringLiteral("tl_trade_divi_curr_freq_asWord")), QStringLiteral("Quarterly"));
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_divi_curr_freq_Amount_inDollarsAndCents")), 0.25);
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_divi_curr_freq_Annual_inDollarsAndCents")), 1);
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_divi_curr_freq_Annual_Yield_asPercentOverLastPrice")), 5);
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_divi_ttm_Annual_inDollarsAndCents")), 0.9);
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_divi_ttm_Yield_Annual_asPercentOverLastPrice")), 4.5);

    // Computed by the trade's steps: one dividend of 0.5 while held, the last price 20.
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_uPL_dividendsReceived")), 5);
    // The computed figures build on each other. The initial cost is 10 x 12.5 = 125 and dividends
    // of 5 lower the net cost to 120. The value is 10 x 20 = 200, so the gain is 200 - 125 = 75
    // before dividends and 200 - 120 = 80 after them. The yearly forecast is 10 shares x 1 = 10.
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_amountInvested_netCost")), 120);
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_daysHeld")), 100);
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_uPL_cashValue")), 200);
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_uPL_PreDividendsDollars")), 75);
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_uPL_PostDividendsDollars")), 80);
    EXPECT_EQ(tradeNumber(ref, QStringLiteral("tl_trade_predicted_rev_curr_Annual")), 10);

    // The position totals row and the drivers' totals in the shared stock table.
    EXPECT_TRUE(hasPositionRow());
    EXPECT_EQ(TextConv::toDouble(totals()), 10);
    EXPECT_EQ(
        TextConv::toDouble(totals(QStringLiteral("sd_symbol_shares_totpos_initial_investment_inDollarsAndCents"))),
        125);
}

// Having no source for the copied figures is not an error: the trade is stored and those columns
// stay empty instead of becoming zero. The position row is still created, because it depends on
// there being an open trade and not on the symbol being followed.
TEST_F(TradeEntry, AddOfAnUnfollowedSymbolWithoutMarketDataStoresEmptyFigures)
{
    auto s = shown();
    s.symbol = QStringLiteral("NEW");
    const auto r = TradeEntryData::add(f.db(), calcA, s, openForm(QStringLiteral("1"), QStringLiteral("3")), kSecond);
    ASSERT_EQ(r.status, Status::Done);
    EXPECT_EQ(f.tradeValue(kA, r.referenceNumber, QStringLiteral("tl_trade_priceDate")), QString());
    EXPECT_EQ(f.tradeValue(kA, r.referenceNumber, QStringLiteral("tl_trade_discountPremium_asWord")), QString());
    EXPECT_EQ(f.tradeValue(kA, r.referenceNumber, QStringLiteral("tl_trade_divi_ttm_Annual_inDollarsAndCents")),
              QString());
    EXPECT_TRUE(hasPositionRow(QStringLiteral("NEW")));
}

// The reference number identifies a trade, so a second that is already taken for the same symbol
// and client must move on instead of overwriting the earlier row or failing.
TEST_F(TradeEntry, TradesAddedWithinOneSecondTakeTheNextFreeSecond)
{
    const auto first = add(openForm(QStringLiteral("10"), QStringLiteral("12.5")));
    // The duplicate: the first trade's values again, in the same second.
    const auto copy = add(openForm(QStringLiteral("10"), QStringLiteral("12.5")));
    // This call asks for 1700000001, which the copy has just taken by moving up from 1700000000,
    // so it must land on 1700000002. The search has to test each candidate, not merely add one to
    // a known clash.
    const auto third = add(openForm(QStringLiteral("4"), QStringLiteral("11")), kSecond + 1);
    ASSERT_EQ(first.status, Status::Done);
    ASSERT_EQ(copy.status, Status::Done);
    ASSERT_EQ(third.status, Status::Done);
    EXPECT_TRUE(first.referenceNumber.endsWith(QStringLiteral("_1700000000")));
    EXPECT_TRUE(copy.referenceNumber.endsWith(QStringLiteral("_1700000001")));
    EXPECT_TRUE(third.referenceNumber.endsWith(QStringLiteral("_1700000002")));
    EXPECT_EQ(trades(), 3);
    // The original stays as it was.
    EXPECT_EQ(tradeNumber(first.referenceNumber, QStringLiteral("tl_trade_shares")), 10);
    EXPECT_EQ(tradeNumber(first.referenceNumber, QStringLiteral("tl_trade_buyToOpenPrice")), 12.5);
    // All three trades are open, so they all count: 10 + 10 + 4 = 24.
    EXPECT_EQ(TextConv::toDouble(totals()), 24);

    // Another symbol in the same second keeps its own second.
    auto s = shown();
    s.symbol = QStringLiteral("XYZ");
    const auto other =
        TradeEntryData::add(f.db(), calcA, s, openForm(QStringLiteral("1"), QStringLiteral("3")), kSecond);
    EXPECT_EQ(other.referenceNumber, QStringLiteral("XYZ_") + kA + QStringLiteral("_1700000000"));
}

TEST_F(TradeEntry, AddOfAClosedTradeStoresItClosedAndComputesItOnce)
{
    // Form fields are positional: shares, buy date, buy price, sell date, sell price, note. A sell
    // date together with a sell price makes the trade closed from the start.
    const Form closed{QStringLiteral("10"), ago(100), QStringLiteral("12.5"), ago(10), QStringLiteral("15"), QString()};
    const auto r = add(closed);
    ASSERT_EQ(r.status, Status::Done);
    EXPECT_EQ(trade(r.referenceNumber, QStringLiteral("tl_trade_sellToCloseDate")), ago(10));
    // A closed trade is valued at its sell price, 10 x 15 = 150, where the last price would give
    // 200. Its days held end at the sale: 100 - 10 = 90.
    EXPECT_EQ(tradeNumber(r.referenceNumber, QStringLiteral("tl_trade_uPL_cashValue")), 150);
    EXPECT_EQ(tradeNumber(r.referenceNumber, QStringLiteral("tl_trade_daysHeld")), 90);
    // No open trade in the symbol: no position row, which would only take averages of nothing.
    EXPECT_FALSE(hasPositionRow());
    EXPECT_EQ(TextConv::toDouble(totals()), 0);
}

// Add and update must apply the same rules as validate and stop before writing. The three forms
// stand for a missing sell price, a zero buy price and a sale before the purchase.
TEST_F(TradeEntry, RefusedFormsStoreNothing)
{
    const Form refusedForms[] = {
        Form{QStringLiteral("10"), ago(100), QStringLiteral("12.5"), ago(10), QString(), QString()},
        Form{QStringLiteral("10"), ago(100), QStringLiteral("0"), QString(), QString(), QString()},
        Form{QStringLiteral("10"), ago(10), QStringLiteral("12.5"), ago(100), QStringLiteral("15"), QString()},
    };
    // A valid trade is stored first, so that the refused updates have an existing row they could
    // damage.
    const auto loaded = add(openForm(QStringLiteral("10"), QStringLiteral("12.5"), QStringLiteral("kept")));
    ASSERT_EQ(loaded.status, Status::Done);
    for (const Form &form : refusedForms) {
        // The later second is free, so a reference number clash cannot be what keeps the trade
        // count at 1.
        const auto added = add(form, kSecond + 50);
        EXPECT_EQ(added.status, Status::Refused);
        ASSERT_TRUE(added.message.has_value());
        // Expecting validate's own message ties the stored path to the rule tests above without
        // repeating the texts here.
        EXPECT_EQ(added.message, TradeEntryData::validate(form));

        const auto updated = TradeEntryData::update(f.db(), calcA, loaded.referenceNumber, form, QStringLiteral("x"));
        EXPECT_EQ(updated.status, Status::Refused);
        EXPECT_EQ(updated.message, added.message);
    }
    EXPECT_EQ(trades(), 1);
    EXPECT_EQ(trade(loaded.referenceNumber, QStringLiteral("tl_trade_note")), QStringLiteral("kept"));
    EXPECT_EQ(trade(loaded.referenceNumber, QStringLiteral("tl_trade_sellToCloseDate")), QString());
    EXPECT_EQ(tradeNumber(loaded.referenceNumber, QStringLiteral("tl_trade_buyToOpenPrice")), 12.5);
}

// Walks two trades through change, closing and reopening, and checks after each step that the
// position row exists exactly while at least one of them is open.
TEST_F(TradeEntry, UpdateWritesTheLoadedTradeAndTheTotalsFollow)
{
    const auto a = add(openForm(QStringLiteral("10"), QStringLiteral("12.5")));
    const auto b = add(openForm(QStringLiteral("5"), QStringLiteral("10")), kSecond + 1);
    ASSERT_EQ(TextConv::toDouble(totals()), 15);

    Form changed{QStringLiteral(" 20 "), ago(200), QStringLiteral("11"), QString(), QString(), QStringLiteral(" new ")};
    auto r = TradeEntryData::update(f.db(), calcA, a.referenceNumber, changed, QStringLiteral(" it's noted "));
    ASSERT_EQ(r.status, Status::Done);
    EXPECT_EQ(tradeNumber(a.referenceNumber, QStringLiteral("tl_trade_shares")), 20);
    EXPECT_EQ(trade(a.referenceNumber, QStringLiteral("tl_trade_buyToOpenDate")), ago(200));
    // The dependent columns are worked out again from the new input: 20 x 11 = 220 for the cost,
    // 200 days held, and 20 x 20 = 400 at the unchanged last price.
    EXPECT_EQ(tradeNumber(a.referenceNumber, QStringLiteral("tl_trade_amountInvested_initialCost")), 220);
    EXPECT_EQ(trade(a.referenceNumber, QStringLiteral("tl_trade_note")), QStringLiteral("new"));
    EXPECT_EQ(trade(a.referenceNumber, QStringLiteral("tl_trade_symbol_note")), QStringLiteral("it's noted"));
    EXPECT_EQ(tradeNumber(a.referenceNumber, QStringLiteral("tl_trade_daysHeld")), 200);
    EXPECT_EQ(tradeNumber(a.referenceNumber, QStringLiteral("tl_trade_uPL_cashValue")), 400);
    // Columns copied at the add keep their values.
    EXPECT_EQ(trade(a.referenceNumber, QStringLiteral("tl_trade_resource")), QStringLiteral("Motley"));
    // The changed trade replaces its old share count in the sum: 20 + 5 = 25, not 10 + 5.
    EXPECT_EQ(TextConv::toDouble(totals()), 25);
    EXPECT_EQ(tradeNumber(b.referenceNumber, QStringLiteral("tl_trade_shares")), 5);

    // Closing both open trades leaves no open trade: the position row goes, the totals empty out.
    Form close = changed;
    // Giving both sell fields closes the trade. Only the 5 shares of the other trade are then left
    // in the totals, which is why the position row must still be there.
    close.sellDate = ago(1);
    close.sellPrice = QStringLiteral("21");
    ASSERT_EQ(TradeEntryData::update(f.db(), calcA, a.referenceNumber, close, QString()).status, Status::Done);
    EXPECT_TRUE(hasPositionRow());
    EXPECT_EQ(TextConv::toDouble(totals()), 5);
    Form closeB{QStringLiteral("5"), ago(100), QStringLiteral("10"), ago(1), QStringLiteral("21"), QString()};
    ASSERT_EQ(TradeEntryData::update(f.db(), calcA, b.referenceNumber, closeB, QString()).status, Status::Done);
    EXPECT_FALSE(hasPositionRow());
    // The raw text is compared because the total must be empty, not a leftover 5.
    EXPECT_EQ(totals(), QString());

    // Emptying the sell fields opens the trade again and brings the row back.
    ASSERT_EQ(TradeEntryData::update(f.db(), calcA, a.referenceNumber, changed, QString()).status, Status::Done);
    EXPECT_TRUE(hasPositionRow());
    // The second trade is still closed, so the total is 20 and not 25.
    EXPECT_EQ(TextConv::toDouble(totals()), 20);
}

TEST_F(TradeEntry, UpdateAndDeleteWithoutALoadedTradeDoNothing)
{
    const auto a = add(openForm(QStringLiteral("10"), QStringLiteral("12.5")));
    // This form would pass validation, so Ignored can only come from the missing trade. Its
    // unusual values, 99 shares at 1, would be noticed if they reached the stored row.
    const Form form = openForm(QStringLiteral("99"), QStringLiteral("1"));
    // Covers both ways of having nothing loaded: an empty reference number, and one that matches
    // no row.
    for (const QString &ref : {QString(), QStringLiteral("ABC_gone_1")}) {
        EXPECT_EQ(TradeEntryData::update(f.db(), calcA, ref, form, QString()).status, Status::Ignored);
        EXPECT_EQ(TradeEntryData::remove(f.db(), calcA, ref).status, Status::Ignored);
    }
    EXPECT_EQ(trades(), 1);
    EXPECT_EQ(tradeNumber(a.referenceNumber, QStringLiteral("tl_trade_shares")), 10);
    // No symbol chosen: Add does nothing either.
    auto s = shown();
    // This text counts as no symbol having been chosen, so add stops without storing a trade under
    // it.
    s.symbol = QStringLiteral("Symbol");
    EXPECT_EQ(TradeEntryData::add(f.db(), calcA, s, form, kSecond + 9).status, Status::Ignored);
    EXPECT_EQ(trades(), 1);
}

TEST_F(TradeEntry, DeleteRemovesTheTradeAndTheTotalsFollow)
{
    const auto a = add(openForm(QStringLiteral("10"), QStringLiteral("12.5")));
    const auto b = add(openForm(QStringLiteral("5"), QStringLiteral("10")), kSecond + 1);
    // The closed trade's 3 shares must not enter the total, which is 10 + 5 = 15.
    const auto closed =
        add(Form{QStringLiteral("3"), ago(100), QStringLiteral("10"), ago(5), QStringLiteral("12"), {}}, kSecond + 2);
    ASSERT_EQ(TextConv::toDouble(totals()), 15);

    // A closed trade while open ones remain: the row stays, the totals unchanged.
    ASSERT_EQ(TradeEntryData::remove(f.db(), calcA, closed.referenceNumber).status, Status::Done);
    EXPECT_TRUE(hasPositionRow());
    EXPECT_EQ(TextConv::toDouble(totals()), 15);

    // One of two open trades: the totals no longer count it.
    ASSERT_EQ(TradeEntryData::remove(f.db(), calcA, a.referenceNumber).status, Status::Done);
    EXPECT_EQ(trades(), 1);
    EXPECT_EQ(TextConv::toDouble(totals()), 5);
    // The remaining trade has 5 shares bought at 10, so the invested amount drops from 125 + 50 to
    // 50. Checking it beside the share count shows that both totals were worked out again.
    EXPECT_EQ(
        TextConv::toDouble(totals(QStringLiteral("sd_symbol_shares_totpos_initial_investment_inDollarsAndCents"))), 50);

    // The last open trade: the position row goes and the shared totals empty out.
    ASSERT_EQ(TradeEntryData::remove(f.db(), calcA, b.referenceNumber).status, Status::Done);
    EXPECT_EQ(trades(), 0);
    EXPECT_FALSE(hasPositionRow());
    EXPECT_EQ(totals(), QString());
}

TEST_F(TradeEntry, AFailureRollsEverythingBack)
{
    const auto a = add(openForm(QStringLiteral("10"), QStringLiteral("12.5")));
    // The table holding the position rows is dropped after the first add, which needed it. From
    // here on add, update and remove each fail when they reach that table, while the trade table
    // stays readable for the checks.
    f.db().execScript(QStringLiteral("DROP TABLE \"%1_sd\"").arg(kA));

    const auto added = add(openForm(QStringLiteral("7"), QStringLiteral("9")), kSecond + 5);
    EXPECT_EQ(added.status, Status::Failed);
    ASSERT_TRUE(added.message.has_value());
    EXPECT_EQ(added.message->iconKind, QStringLiteral("Stop"));
    // Still 1: the failed add leaves no trade row behind. A trade kept without its position row
    // would put the two tables out of step.
    EXPECT_EQ(trades(), 1);

    Form changed = openForm(QStringLiteral("99"), QStringLiteral("1"));
    EXPECT_EQ(TradeEntryData::update(f.db(), calcA, a.referenceNumber, changed, QString()).status, Status::Failed);
    EXPECT_EQ(tradeNumber(a.referenceNumber, QStringLiteral("tl_trade_shares")), 10);

    EXPECT_EQ(TradeEntryData::remove(f.db(), calcA, a.referenceNumber).status, Status::Failed);
    EXPECT_EQ(trades(), 1);
}

// Rows are written straight into the trade table instead of through add, so the test controls the
// stored text and can include values such as an empty buy date.
TEST_F(TradeEntry, LoadFormGivesTheStoredFiguresInFull)
{
    // Here ref is the name of a column, unlike in the other tests, where it holds a reference
    // number; the number itself is r below.
    const QString ref = QStringLiteral("tl_trade_referenceNumber");
    struct Case {
        const char *shares, *buyDate, *buyPrice, *sellDate, *sellPrice;
        Form expected;
    };
    const QString today = TextConv::todaySql();
    // An empty buy date loads as today, while empty sell fields stay empty so that the trade
    // remains open. A stored 1e-7 has to come back as 0.0000001, without an exponent, and
    // 0.123456789 with all its digits, since the loaded text is what a later update writes back.
    const Case cases[] = {
        {"100", "2024-01-02", "12.5", "", "", Form{"100", "2024-01-02", "12.5", "", "", "a note"}},
        {"10.5", "2024-01-02", "3", "2024-02-03", "4.125",
         Form{"10.5", "2024-01-02", "3", "2024-02-03", "4.125", "a note"}},
        // Not the grid's rounded text, and a trade sold at 0 keeps its sell price.
        {"0.5", "", "0.123456789", "2024-02-03", "0", Form{"0.5", today, "0.123456789", "2024-02-03", "0", "a note"}},
        {"0.0005", "2024-01-02", "1e-7", "", "", Form{"0.0005", "2024-01-02", "0.0000001", "", "", "a note"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        // The running number serves as the reference number of each row and as the label of a
        // failed check.
        const QString r = QString::number(++n);
        f.trade(kA, {ref, r, QStringLiteral("tl_trade_symbol"), QStringLiteral("ABC"),
                     QStringLiteral("tl_trade_shares"), c.shares, QStringLiteral("tl_trade_buyToOpenDate"), c.buyDate,
                     QStringLiteral("tl_trade_buyToOpenPrice"), c.buyPrice, QStringLiteral("tl_trade_sellToCloseDate"),
                     c.sellDate, QStringLiteral("tl_trade_sellToClosePrice"), c.sellPrice,
                     QStringLiteral("tl_trade_note"), QStringLiteral("a note")});
        const auto form = TradeEntryData::loadForm(f.db(), kA, r);
        ASSERT_TRUE(form.has_value()) << n;
        EXPECT_EQ(form->shares, c.expected.shares) << n;
        EXPECT_EQ(form->buyDate, c.expected.buyDate) << n;
        EXPECT_EQ(form->buyPrice, c.expected.buyPrice) << n;
        EXPECT_EQ(form->sellDate, c.expected.sellDate) << n;
        EXPECT_EQ(form->sellPrice, c.expected.sellPrice) << n;
        EXPECT_EQ(form->note, c.expected.note) << n;
    }
    EXPECT_FALSE(TradeEntryData::loadForm(f.db(), kA, QStringLiteral("missing")).has_value());
}

TEST_F(TradeEntry, ALoadedTradeUpdatedUnchangedKeepsItsFigures)
{
    // Fractional shares and price make a rounded load visible: 2.5 x 40.25 = 100.625. The cost is
    // read before the update and compared afterwards, so loading and saving without an edit must
    // change nothing.
    const auto a =
        add(Form{QStringLiteral("2.5"), ago(30), QStringLiteral("40.25"), QString(), QString(), QStringLiteral("n")});
    const double cost = tradeNumber(a.referenceNumber, QStringLiteral("tl_trade_amountInvested_initialCost"));
    const auto form = TradeEntryData::loadForm(f.db(), kA, a.referenceNumber);
    ASSERT_TRUE(form.has_value());
    ASSERT_EQ(TradeEntryData::update(f.db(), calcA, a.referenceNumber, *form, shown().symbolNote).status, Status::Done);
    EXPECT_EQ(tradeNumber(a.referenceNumber, QStringLiteral("tl_trade_shares")), 2.5);
    EXPECT_EQ(tradeNumber(a.referenceNumber, QStringLiteral("tl_trade_buyToOpenPrice")), 40.25);
    EXPECT_EQ(tradeNumber(a.referenceNumber, QStringLiteral("tl_trade_amountInvested_initialCost")), cost);
    EXPECT_EQ(trade(a.referenceNumber, QStringLiteral("tl_trade_sellToCloseDate")), QString());
}

TEST_F(TradeEntry, OtherClientsAreUntouched)
{
    // The add, update and remove calls take no client id of their own; the Calc passed in decides
    // whose tables are used. Handing over calcA or calcB is therefore what selects the client.
    Calc calcB{f.db(), kB};
    const auto theirs =
        TradeEntryData::add(f.db(), calcB, shown(), openForm(QStringLiteral("7"), QStringLiteral("9")), kSecond);
    // Same symbol and same second as the trade of the other client, so the numbers differ by the
    // client id alone.
    const auto mine = add(openForm(QStringLiteral("10"), QStringLiteral("12.5")));
    ASSERT_EQ(theirs.status, Status::Done);
    ASSERT_EQ(mine.status, Status::Done);
    EXPECT_NE(theirs.referenceNumber, mine.referenceNumber);
    ASSERT_EQ(TradeEntryData::remove(f.db(), calcA, mine.referenceNumber).status, Status::Done);
    // Client A's removal empties its own position in ABC, yet client B must keep both the trade
    // and the position row for that symbol.
    EXPECT_EQ(f.count(QStringLiteral("\"%1_tl\"").arg(kB)), 1);
    EXPECT_EQ(f.count(QStringLiteral("\"%1_sd\"").arg(kB)), 1);
    // A reference number of the other client is not this client's trade.
    EXPECT_EQ(TradeEntryData::remove(f.db(), calcA, theirs.referenceNumber).status, Status::Ignored);
}

} // namespace
