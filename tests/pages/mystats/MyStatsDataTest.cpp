/*
 * Checks the figures of the statistics page without any widget. Trades go into a temporary
 * database, MyStatsData sums them, and each section turns the sums into a list of label changes
 * that the fixture applies to a map of label states. The entry state has to be applied before the
 * sections, because a section leaves a row alone when it has nothing to show for it. Most tests
 * compare the text, colour and weight that come out at the end; the later ones turn to the sums
 * themselves, read whole, by symbol or in slices, and to the errors a reading must raise.
 */
#include "pages/mystats/MyStatsData.h"
#include "ShownLabel.h"
#include "support/Portfolio.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QMap>

namespace
{

using Changes = MyStatsData::Changes;

// A fixed day handed to each reading, so that the edge of the past twelve months does not move
// with the calendar.
const QDate kToday(2025, 6, 15);
// The four colours differ from each other and from the headings' own colour in page(), so a
// section that picks the wrong one fails the comparison.
const QColor kBlue(0x00, 0x96, 0xFF);
const QColor kSuccess(0x00, 0xC0, 0x00);
const QColor kWarning(0xFF, 0xFF, 0x00);
const QColor kWhite(0xD6, 0xD6, 0xD6);
const MyStatsData::Palette kPalette(kBlue, kSuccess, kWarning, kWhite);

// Lets the tests write just the part that differs: "CostOfMyPortfolio" gives
// "TAB_MyStats_Label_CostOfMyPortfolio", the key used in the maps of labels.
QString name(const char *shortName)
{
    return QStringLiteral("TAB_MyStats_Label_") + QLatin1String(shortName);
}

class MyStatsDataTest : public ::testing::Test
{
protected:
    void SetUp() override { Portfolio::createTables(t.db); }

    // The page after arriving: the entry state, then the five sections in order.
    QMap<QString, Shown> page()
    {
        QMap<QString, Shown> labels;
        // Headings start with a colour of their own and not bold. Were they left out, a change
        // that sets no colour would leave them with a default one.
        for (const QString &h : MyStatsData::headings())
            labels[h] = {QString(), QColor(0xE3, 0xE3, 0xE3), false};
        // Applied after the sections, this would wipe out their figures again.
        apply(labels, MyStatsData::entryState(kPalette));
        applySections(labels);
        return labels;
    }

    // The five sections in order, from one read of the sums.
    void applySections(QMap<QString, Shown> &labels)
    {
        const MyStatsData::Sums sums = MyStatsData::sums(t.db, Portfolio::kKey, kToday);
        apply(labels, MyStatsData::openTrades(sums, kPalette));
        apply(labels, MyStatsData::returns(sums, kPalette));
        apply(labels, MyStatsData::estimatedRevenues(sums, kPalette));
        apply(labels, MyStatsData::closedTradesPast12Months(sums, kPalette));
        apply(labels, MyStatsData::closedTradesAll(sums, kPalette));
    }

    // A change carries only what it alters: a missing text, an invalid colour or a missing weight
    // leaves that part of the label as it was. This is how a heading can turn bold and keep its
    // colour.
    static void apply(QMap<QString, Shown> &labels, const Changes &changes)
    {
        for (const MyStatsData::LabelChange &c : changes) {
            // Adds the label with a default state when the map does not have it yet; the captions
            // and values enter the map this way.
            Shown &s = labels[c.label];
            if (c.text)
                s.text = *c.text;
            // A default-made QColor is invalid, and here that means "keep the colour".
            if (c.color.isValid())
                s.color = c.color;
            if (c.bold)
                s.bold = *c.bold;
        }
    }

    // The value label of a row and its caption, expected in the same colour and weight.
    void expectRow(const QMap<QString, Shown> &labels, const char *caption, const char *value, const char *text,
                   const QColor &color, bool bold)
    {
        // value() gives a default state for a name the map does not hold, so a misspelt label
        // fails here without being added to the map.
        EXPECT_EQ(labels.value(name(value)), (Shown{QString::fromUtf8(text), color, bold})) << value;
        EXPECT_EQ(labels.value(name(caption)).color, color) << caption;
        EXPECT_EQ(labels.value(name(caption)).bold, bold) << caption;
    }

    // An empty sellDate makes an open trade and a date makes a closed one. The list in more
    // alternates column names and values, so its length must be even.
    void trade(const QString &ref, const QString &sellDate, const QStringList &more)
    {
        TestRows::trade(t.db, Portfolio::kKey,
                        QStringList{"tl_trade_referenceNumber", ref, "tl_trade_sellToCloseDate", sellDate} + more);
    }

    TempDb t;
};

TEST_F(MyStatsDataTest, TheFiveSectionsOfASmallPortfolio)
{
    Portfolio::write(t.db, kToday);
    const QMap<QString, Shown> p = page();
    for (const QString &h : MyStatsData::headings())
        EXPECT_TRUE(p.value(h).bold) << h.toStdString();

    // The average follows from the two rows around it: 30,000 / 150 shares = 200.00. These rows
    // are blue because they are plain facts; the market value is coloured by comparison with the
    // cost, and 33,000 is above 30,000.
    expectRow(p, "CostOfMyPortfolio", "CostOfMyPortfolioData", "30,000.00", kBlue, true);
    expectRow(p, "TotalSharesOwned", "TotalSharesOwnedData", "150", kBlue, true);
    expectRow(p, "AveragePricePerShare", "AveragePricePerShareData", "200.00", kBlue, true);
    expectRow(p, "CurrentMarketValue", "CurrentMarketValueData", "33,000.00", kSuccess, true);

    // The gain is 33,000 - 30,000 = 3,000, or 10 % of the cost. With the dividends it is 3,200.50,
    // and 3,200.50 / 30,000 = 10.668 %, shown as 10.67 %.
    expectRow(p, "uROIDollarsExcludingDividends", "uROIDollarsExcludingDividendsData", "3,000.00", kSuccess, true);
    expectRow(p, "uROIPercentExcludingDividends", "uROIPercentExcludingDividendsData", "10.00 %", kSuccess, true);
    expectRow(p, "DividendsReceived", "DividendsReceivedData", "200.50", kSuccess, true);
    expectRow(p, "uROIDollarsIncludingDividends", "uROIDollarsIncludingDividendsData", "3,200.50", kSuccess, true);
    expectRow(p, "uROIPercentIncludingDividends", "uROIPercentIncludingDividendsData", "10.67 %", kSuccess, true);

    // Each monthly figure is a twelfth of its annual one: 1,230 / 12 = 102.50 and 1,200 / 12 =
    // 100.00.
    expectRow(p, "EstimatedAnnualRevenue", "EstimatedAnnualRevenueData", "1,230.00", kSuccess, true);
    expectRow(p, "EstimatedMonthlyRevenue", "EstimatedMonthlyRevenueData", "102.50", kSuccess, true);
    expectRow(p, "EstimatedAnnualRevenueTTM", "EstimatedAnnualRevenueDataTTM", "1,200.00", kSuccess, true);
    expectRow(p, "EstimatedMonthlyRevenueTTM", "EstimatedMonthlyRevenueDataTTM", "100.00", kSuccess, true);

    // Past twelve months: the AAPL sale alone. All: both sales. The percentage leaves dividends out.
    expectRow(p, "ClosedTrades12MROIDollars", "ClosedTrades12MROIDollarsData", "32,080.00", kSuccess, true);
    expectRow(p, "ClosedTrades12MAvgROIPercent", "ClosedTrades12MAvgROIPercentData", "80.00 %", kSuccess, true);
    // The older sale lowers the total by 500: 32,080 - 31,580.
    expectRow(p, "ClosedTradesROIDollarsAll", "ClosedTradesROIDollarsAllData", "31,580.00", kSuccess, true);
    expectRow(p, "ClosedTradesAvgROIPercentAll", "ClosedTradesAvgROIPercentAllData", "70.00 %", kSuccess, true);
}

TEST_F(MyStatsDataTest, AClientWithoutTradesShowsTheEntryState)
{
    const QMap<QString, Shown> p = page();
    for (const MyStatsData::FigureRow &r : MyStatsData::figureRows()) {
        EXPECT_EQ(p.value(r.value), (Shown{r.resetText, kWhite, false})) << r.value.toStdString();
        // The caption's text stays empty in the map because the entry state sets its colour and
        // weight but not its words.
        EXPECT_EQ(p.value(r.caption), (Shown{QString(), kWhite, false})) << r.caption.toStdString();
    }
    // A heading turns bold only once its section has figures to show.
    for (const QString &h : MyStatsData::headings())
        EXPECT_FALSE(p.value(h).bold) << h.toStdString();
    int percentRows = 0;
    for (const MyStatsData::FigureRow &r : MyStatsData::figureRows())
        percentRows += r.resetText == "0.00 %";
    EXPECT_EQ(percentRows, 4);
}

TEST_F(MyStatsDataTest, LossesWarnAndDividendsCountOnlyInTheMoneyReturn)
{
    // Open: cost 1,000, market value 900, dividends 50.
    trade("o1", "",
          {"tl_trade_amountInvested_initialCost", "1000", "tl_trade_shares", "10", "tl_trade_uPL_cashValue", "900",
           "tl_trade_uPL_dividendsReceived", "50", "tl_trade_uPL_PreDividendsDollars", "-100",
           "tl_trade_uPL_PostDividendsDollars", "-50"});
    // Closed, a month ago: a price loss of 1,235 with 2,000 of dividends.
    trade("c1", "2025-05-15",
          {"tl_trade_amountInvested_initialCost", "10000", "tl_trade_uPL_cashValue", "8765",
           "tl_trade_uPL_dividendsReceived", "2000"});
    const QMap<QString, Shown> p = page();
    // 900 is below the cost of 1,000, so the value warns although it is positive.
    expectRow(p, "CurrentMarketValue", "CurrentMarketValueData", "900.00", kWarning, true);
    expectRow(p, "uROIDollarsExcludingDividends", "uROIDollarsExcludingDividendsData", "-100.00", kWarning, true);
    // -100 / 1,000 is -10 %; the 50 of dividends halve the loss, and -50 / 1,000 is -5 %.
    expectRow(p, "uROIPercentExcludingDividends", "uROIPercentExcludingDividendsData", "-10.00 %", kWarning, true);
    expectRow(p, "uROIPercentIncludingDividends", "uROIPercentIncludingDividendsData", "-5.00 %", kWarning, true);
    // In money the dividends turn the loss into a gain: 8,765 - 10,000 + 2,000 = 765. The
    // percentage takes the price alone, -1,235 / 10,000 = -12.35 %, so the two rows of one section
    // rightly differ in sign and colour.
    expectRow(p, "ClosedTradesROIDollarsAll", "ClosedTradesROIDollarsAllData", "765.00", kSuccess, true);
    expectRow(p, "ClosedTradesAvgROIPercentAll", "ClosedTradesAvgROIPercentAllData", "-12.35 %", kWarning, true);
    // No revenue: those rows keep the entry state.
    expectRow(p, "EstimatedAnnualRevenue", "EstimatedAnnualRevenueData", "0.00", kWhite, false);
}

TEST_F(MyStatsDataTest, TheTwelveMonthSectionEndsAtTheDay365DaysAgo)
{
    struct Case {
        int daysAgo;
        bool inPast12Months;
    };
    // Two days on each side of the edge. A sale 364 days before 2025-06-15, on 2024-06-16, counts;
    // one on 2024-06-15, 365 days before, no longer does.
    for (const Case c : {Case{0, true}, Case{364, true}, Case{365, false}, Case{366, false}}) {
        // All cases share one database, so the trades of the case before must go first or they
        // would add to this one's sums.
        t.db.exec("DELETE FROM " + DbNames::tradeLog(Portfolio::kKey));
        trade("c", kToday.addDays(-c.daysAgo).toString(Qt::ISODate),
              {"tl_trade_amountInvested_initialCost", "1000", "tl_trade_uPL_cashValue", "1500"});
        // An open trade never counts.
        trade("o", "", {"tl_trade_amountInvested_initialCost", "99", "tl_trade_uPL_cashValue", "1"});
        const QMap<QString, Shown> p = page();
        // 1,500 - 1,000 = 500, which is 50 % of the cost. If the open trade slipped in, its 1 - 99
        // would bring the gain down to 402.00.
        const Shown gain{"500.00", kSuccess, true};
        const Shown none{"0.00", kWhite, false};
        EXPECT_EQ(p.value(name("ClosedTrades12MROIDollarsData")), c.inPast12Months ? gain : none) << c.daysAgo;
        EXPECT_EQ(p.value(name("ClosedTrades12MAvgROIPercentData")).text, c.inPast12Months ? "50.00 %" : "0.00 %")
            << c.daysAgo;
        // The section for all closed trades has no date limit, so it shows the same gain in each
        // case.
        EXPECT_EQ(p.value(name("ClosedTradesROIDollarsAllData")), gain) << c.daysAgo;
    }
}

TEST_F(MyStatsDataTest, ZeroesAndTheirGuards)
{
    struct Case {
        const char *what;
        // Column names and values for one open and one closed trade; an empty list means that no
        // such trade is written.
        QStringList open;
        QStringList closed;
        // Keys are compared by address, not by text, so this map is fit for walking through, as
        // the loop below does, but not for looking up a name.
        QMap<const char *, Shown> expected; // value labels
    };
    // The divisions are guarded: 100 / 0 shares shows 0.00 as average price, and a return on a
    // cost of 0 shows 0.00 %. Colours follow the figure before rounding: 99,999.999 - 100,000 is
    // -0.001, which reads 0.00 without a minus sign but still warns. A figure of exactly zero, or
    // a market value equal to the cost, stays white and not bold.
    const QList<Case> cases = {
        {"share totals with decimals",
         {"tl_trade_amountInvested_initialCost", "100", "tl_trade_shares", "1234.125", "tl_trade_uPL_cashValue", "100"},
         {},
         {{"TotalSharesOwnedData", {"1,234.125", kBlue, true}},
          {"CurrentMarketValueData", {"100.00", kWhite, false}}}}, // equal to the cost: shown, not coloured
        {"no shares: the average price shows 0.00",
         {"tl_trade_amountInvested_initialCost", "100", "tl_trade_shares", "0"},
         {},
         {{"AveragePricePerShareData", {"0.00", kBlue, true}}, {"CurrentMarketValueData", {"0.00", kWarning, true}}}},
        {"a cost of 0: section 1 silent, percentages 0.00 %, money returns shown",
         {"tl_trade_shares", "5", "tl_trade_uPL_cashValue", "10", "tl_trade_uPL_PreDividendsDollars", "10",
          "tl_trade_uPL_PostDividendsDollars", "12", "tl_trade_uPL_dividendsReceived", "2"},
         {},
         {{"TotalSharesOwnedData", {"0.00", kWhite, false}},
          {"uROIPercentExcludingDividendsData", {"0.00 %", kWhite, false}},
          {"uROIDollarsExcludingDividendsData", {"10.00", kSuccess, true}},
          {"DividendsReceivedData", {"2.00", kSuccess, true}}}},
        {"closed trades with nothing invested",
         {},
         {"tl_trade_uPL_cashValue", "-3"},
         {{"ClosedTradesAvgROIPercentAllData", {"0.00 %", kWhite, false}},
          {"ClosedTradesROIDollarsAllData", {"-3.00", kWarning, true}}}},
        {"a return that rounds to zero is still coloured",
         {},
         {"tl_trade_amountInvested_initialCost", "100000", "tl_trade_uPL_cashValue", "99999.999"},
         {{"ClosedTradesROIDollarsAllData", {"0.00", kWarning, true}},
          {"ClosedTradesAvgROIPercentAllData", {"0.00 %", kWarning, true}}}},
        {"stored empty figures count as 0",
         {"tl_trade_amountInvested_initialCost", "", "tl_trade_shares", ""},
         {"tl_trade_uPL_cashValue", ""},
         {{"CostOfMyPortfolioData", {"0.00", kWhite, false}},
          {"ClosedTradesROIDollarsAllData", {"0.00", kWhite, false}}}},
    };
    for (const Case &c : cases) {
        t.db.exec("DELETE FROM " + DbNames::tradeLog(Portfolio::kKey));
        if (!c.open.isEmpty())
            trade("o", "", c.open);
        // A sale in 2020 lies outside the past twelve months, so these cases expect their figures
        // in the labels for all closed trades.
        if (!c.closed.isEmpty())
            trade("c", "2020-01-01", c.closed);
        const QMap<QString, Shown> p = page();
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
            EXPECT_EQ(p.value(name(it.key())), it.value()) << c.what << ": " << it.key();
    }
}

// Sums of many fractional trades land a hair off their figure; the share total shows the figure, as a plain
// conversion of the number to text (15 significant digits) gives it, whole when it is whole.
TEST_F(MyStatsDataTest, AShareTotalShowsItsFigureNotTheSumsLastDigits)
{
    // The expected totals are the exact products: 100 x 16,639.454 = 1,663,945.4 and 10 x 10.1 =
    // 101. The last case has nothing to add up and shows that decimals are not cut to two or three
    // places.
    const struct {
        const char *what;
        int trades;
        const char *shares;
        const char *shown;
    } cases[] = {
        {"100 trades of 16639.454 shares", 100, "16639.454", "1,663,945.4"},
        {"10 trades of 10.1 shares", 10, "10.1", "101"},
        {"one trade of 0.123456789 shares", 1, "0.123456789", "0.123456789"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        t.db.exec("DELETE FROM " + DbNames::tradeLog(Portfolio::kKey));
        // One transaction around up to 100 inserts saves a commit for each of them.
        Transaction tx(t.db);
        for (int i = 0; i < c.trades; ++i)
            trade(QStringLiteral("o%1").arg(i), "",
                  {"tl_trade_amountInvested_initialCost", "100", "tl_trade_shares", c.shares});
        tx.commit();
        EXPECT_EQ(page().value(name("TotalSharesOwnedData")).text, QLatin1String(c.shown));
    }
}

TEST_F(MyStatsDataTest, RunningTheSectionsTwiceChangesNothing)
{
    Portfolio::write(t.db, kToday);
    const QMap<QString, Shown> once = page();
    // Starts from the finished page and leaves out the entry state, so a section that added to
    // what a label shows, or relied on a fresh label, would give a different result.
    QMap<QString, Shown> twice = once;
    applySections(twice);
    EXPECT_EQ(twice, once);
}

// The sums read a trade a slice at a time are the sums read whole and symbol by symbol: every field of every
// symbol, the trades without a symbol (NULL and '') together under the empty one, each symbol's values added in
// the order its own query adds them (KO's cost is 70 only so: 1e17 + 1 loses the 1).
TEST_F(MyStatsDataTest, SumsReadInSlicesAreTheSumsReadWhole)
{
    Portfolio::write(t.db, kToday);
    // The trades with no symbol and those of KO are written in turns, so a reading in the order of
    // the log has to go back to a symbol it has left and add to its sums.
    trade("N1", "", {"tl_trade_symbol", "", "tl_trade_amountInvested_initialCost", "100", "tl_trade_shares", "2"});
    // Doubles near 1e17 lie 16 apart, so the sum runs 1e17, 1e17 again after adding 1, then 0,
    // then 70. Adding the 1 after the large values cancel would give 71, which makes a changed
    // order visible.
    trade("K0", "", {"tl_trade_symbol", "KO", "tl_trade_amountInvested_initialCost", "1e17"});
    trade("N2", "", {"tl_trade_symbol", "", "tl_trade_amountInvested_initialCost", "50", "tl_trade_shares", "1"});
    trade("K1", "", {"tl_trade_symbol", "KO", "tl_trade_amountInvested_initialCost", "1", "tl_trade_shares", "1"});
    trade("K2", "", {"tl_trade_symbol", "KO", "tl_trade_amountInvested_initialCost", "-1e17"});
    trade("K3", "", {"tl_trade_symbol", "KO", "tl_trade_amountInvested_initialCost", "70"});
    // N1 keeps the empty text and N2 gets NULL, so both ways of having no symbol are in the log.
    t.db.exec(QStringLiteral("UPDATE %1 SET tl_trade_symbol = NULL WHERE tl_trade_referenceNumber = 'N2'")
                  .arg(DbNames::tradeLog(Portfolio::kKey)));
    // Puts the sums into one list whose comparison is exact, with no tolerance, so that even a
    // difference in the order of adding shows up. A field added to Sums has to be added here too,
    // or it goes unchecked.
    const auto fieldsOf = [](const MyStatsData::Sums &s) {
        return QList<double>{s.openCost,
                             s.openShares,
                             s.openCash,
                             s.openPre,
                             s.openDividends,
                             s.openPost,
                             s.openCurrAnnual,
                             s.openTtmAnnual,
                             s.closed12Months.invested,
                             s.closed12Months.cash,
                             s.closed12Months.dividends,
                             s.closedAll.invested,
                             s.closedAll.cash,
                             s.closedAll.dividends};
    };
    const MyStatsData::SymbolSums whole = MyStatsData::sumsBySymbol(t.db, Portfolio::kKey, kToday);
    const QStringList symbols = {"", "AAPL", "KO", "MSFT"};
    // Reads with the symbols named; this is the reference that both the whole and the sliced
    // reading are held against below.
    const MyStatsData::SymbolSums each = MyStatsData::sumsBySymbol(t.db, Portfolio::kKey, kToday, &symbols);

    // Keeps its place in the log and the sums so far from one read() to the next; read() returns
    // true once no trade is left.
    MyStatsData::SumSlices slices(Portfolio::kKey, kToday);
    // Starts at 1 to count the call that ends the loop, which the body does not see: with n
    // trades, n calls return false and one more returns true.
    int slicesRead = 1;
    while (!slices.read(t.db, 0))
        ++slicesRead;
    // A slice of no time reads one trade; the last finds none left.
    EXPECT_EQ(slicesRead - 1,
              t.db.scalarNumber(QStringLiteral("SELECT count(*) FROM %1").arg(DbNames::tradeLog(Portfolio::kKey))));
    const MyStatsData::SymbolSums sliced = slices.sums();
    // The order counts as well: the empty symbol comes first, then the others by name.
    EXPECT_EQ(sliced.keys(), symbols);
    EXPECT_EQ(whole.keys(), symbols);
    for (const QString &symbol : symbols) {
        EXPECT_EQ(fieldsOf(sliced.value(symbol)), fieldsOf(each.value(symbol))) << symbol.toStdString();
        EXPECT_EQ(fieldsOf(whole.value(symbol)), fieldsOf(each.value(symbol))) << symbol.toStdString();
    }
    // 100 from the trade with '' and 50 from the one with NULL.
    EXPECT_EQ(sliced.value("").openCost, 150);
    EXPECT_EQ(sliced.value("KO").openCost, 70);
    // The total adds up finished symbol sums. KO's large values have cancelled out before the
    // 30,000 joins them, so no digits are lost here.
    EXPECT_EQ(MyStatsData::total(sliced).openCost, 30000 + 150 + 70);
}

// A read that does not move on past the trade it stopped on is an error, not a reading that never ends: a trade
// log whose rowid is a column of its own can give a row whose id reads as one already read ('x' sorts after every
// number and reads as 0).
TEST_F(MyStatsDataTest, ASliceThatDoesNotMoveOnRaises)
{
    const QString log = DbNames::tradeLog(Portfolio::kKey);
    // In SQLite a column named rowid hides the built-in row id, so a query that asks for rowid
    // gets these values.
    t.db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN rowid").arg(log));
    trade("A", "", {"tl_trade_symbol", "KO", "tl_trade_amountInvested_initialCost", "10"});
    trade("B", "", {"tl_trade_symbol", "KO", "tl_trade_amountInvested_initialCost", "20"});
    // A becomes 1 and B becomes 'x'. After B the reading would resume from 0, find A beyond it,
    // and start over.
    t.db.exec(
        QStringLiteral("UPDATE %1 SET rowid = CASE tl_trade_referenceNumber WHEN 'A' THEN 1 ELSE 'x' END").arg(log));
    MyStatsData::SumSlices slices(Portfolio::kKey, kToday);
    const auto readOn = [&] {
        // Far more slices than trades: without the check the reading goes round for ever.
        for (int i = 0; i < 100 && !slices.read(t.db, 0); ++i) {
        }
    };
    EXPECT_THROW(readOn(), DbError);
    // After the error the reading must not count as finished, or its partial sums could pass for
    // the whole.
    EXPECT_FALSE(slices.done());
}

// Both a key without a trade log and a text that is no key must raise; sums of zero would look
// just like a client without trades.
TEST_F(MyStatsDataTest, AMissingTradeLogRaises)
{
    const QString other = QStringLiteral("v5_ffffffffffffffffffffffffffffffff");
    EXPECT_THROW(MyStatsData::sums(t.db, other, kToday), DbError);
    EXPECT_THROW(MyStatsData::sums(t.db, QStringLiteral("not a key"), kToday), DbError);
}

} // namespace
