/*
 * Feeds hand-made stock records to StocksCells and checks the text, colour, bold and background of
 * the cells that come back. A record is filled by column. A StocksCells object is built from a
 * list of headings, and a cell is asked for by its position in that list, so heading list and
 * index have to belong together. One large table fixes the rule behind each heading. The tests
 * after it show that rules reading several columns find them wherever they stand, and that the
 * share count and the dividends received count only while their own columns are listed. The last
 * two tests cover alignment and value type by heading, and the match between the record's column
 * names and the database schema.
 */
#include "pages/stocks/StocksCells.h"
#include "app/App.h"
#include "app/Schema.h"
#include "platform/AppLook.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace
{

using R = StocksRecord;
using Values = std::initializer_list<std::pair<R::Column, const char *>>;

// Columns not named in the list stay as a new StocksRecord leaves them, which is how the cases
// express a missing figure or word. The texts are read as UTF-8 and stored as text, so "25" goes
// in as typed and the four decimals of "25.0000" come from StocksCells.
StocksRecord record(Values values)
{
    StocksRecord r;
    for (const auto &[column, text] : values)
        r.set(column, QString::fromUtf8(text));
    return r;
}

// The order must match the names array in colourName, which is indexed by these values. None means
// the cell sets no colour of its own, which is a different result from Black.
enum Colour { None, Blue, Green, Red, Black };

// None gives an invalid QColor, which equals another invalid one but not black. A case expecting
// None therefore fails if the cell was explicitly painted black, and the other way round.
QColor colourOf(Colour c)
{
    // There is no default label, so a compiler that checks switches over enums can point out a new
    // Colour that was not added here.
    switch (c) {
    case Blue:
        return AppLook::p_colorBlueOnWhite;
    case Green:
        return AppLook::p_colorGreenOnWhite;
    case Red:
        return AppLook::p_colorRedOnWhite;
    case Black:
        return AppLook::p_colorBlack;
    case None:
        break;
    }
    return QColor();
}

// Used only in failure messages, where a name says more than a QColor. A new Colour needs its name
// at the same position, otherwise the index reads the wrong entry or runs past the end.
const char *colourName(Colour c)
{
    static const char *names[] = {"none", "blue", "green", "red", "black"};
    return names[c];
}

// One row of the rule table: the heading asked for, the record's contents and the expected cell.
// The values member is an initializer_list, which only points at its elements; they live as long
// as the array of cases does, so a CellCase should not be copied out and kept longer than that
// array.
struct CellCase {
    const char *what;
    const char *caption;
    Values values;
    const char *text; // nullptr: not checked
    Colour colour;
    bool bold;
    // Counted from 0, while the Row column shows it counted from 1: index 9 gives "10". Cases for
    // other headings leave it at 0.
    int rowIndex = 0;
};

// Ten shares and nothing else, for rules that mark a held stock even when the figure itself is
// missing. Its elements last for the whole program because it is defined at namespace scope, so
// cases can share it.
const Values kHeld = {{R::Shares, "10"}};

// Many rules depend on a second column. Dividend cells need a schedule word that is more than
// blanks: "  " gives "No Dividends!" in red, while " monthly" counts as present and keeps its
// blank. Position cells are mostly marked only when shares are held, yet Total Net Investment
// turns green from dividends received alone, where Average Net Position Cost stays unmarked.
// Predicted revenue of zero reads "No Dividends!" for a held stock but "0.0000" for one not held.
// Changing one rule can thus move cases under several headings.
TEST(StocksCells, RulesByCaption)
{
    // The expected colours are taken from AppLook, so the default Palette has to carry those same
    // colours. For the cash cases the numbers decide which column is compared: cash 1000 with net
    // investment 900 and net position cost 1100 is green, and with 1100 and 900 it is red. Equal
    // amounts, 1000 against 1000, are red too, so green needs cash strictly above net investment.
    const StocksCells cells(StocksCells::captions(), StocksCells::Palette());
    // clang-format off
    const CellCase cases[] = {
        {"first row number", "Row", {}, "1", None, false, 0},
        {"tenth row number", "Row", {}, "10", None, false, 9},
        {"heading matched ignoring case", "last price", {{R::LastPrice, "25"}}, "25.0000", None, false},
        {"last price", "Last Price", {{R::LastPrice, "25"}}, "25.0000", None, false},
        {"no thousands separator", "Last Price", {{R::LastPrice, "1234.5"}}, "1234.5000", None, false},
        {"negative price keeps its sign", "Last Price", {{R::LastPrice, "-2.5"}}, "-2.5000", None, false},
        {"target price", "Target Price", {{R::TargetPrice, "25"}}, "25.0000", Blue, true},
        {"empty target price", "Target Price", {}, "0.0000", Blue, true},
        {"empty resource", "Resource", {}, "", Blue, true},
        {"analyst", "Analyst", {{R::Analyst, "Ann"}}, "Ann", Blue, true},
        {"symbol", "Symbol", {{R::Symbol, "AAPL"}}, "AAPL", Blue, true},
        {"note kept as stored", "Note", {{R::Note, " two\nlines "}}, " two\nlines ", Blue, true},
        {"company shown as stored", "Company Name", {{R::CompanyName, "O'Neil & <b>Co</b>"}}, "O'Neil & <b>Co</b>",
         None, false},
        {"discounted word", "Discounted or Overpriced", {{R::DiscountWord, "Discounted"}}, "Discounted", Green, true},
        {"overpriced word", "Discounted or Overpriced", {{R::DiscountWord, "Overpriced"}}, "Overpriced", Red, true},
        {"no discount word", "Discounted or Overpriced", {{R::DiscountWord, "No Discount"}}, "No Discount", Red, true},
        {"empty discount word", "Discounted or Overpriced", {}, "", Red, true},
        {"discount percent, discounted", "Discounted or Overpriced (%)",
         {{R::DiscountWord, "Discounted"}, {R::DiscountPercent, "-12.5"}}, "-12.5000 %", Green, true},
        {"discount percent, overpriced", "Discounted or Overpriced (%)",
         {{R::DiscountWord, "Overpriced"}, {R::DiscountPercent, "8"}}, "8.0000 %", Red, true},
        {"discount percent, no discount", "Discounted or Overpriced (%)",
         {{R::DiscountWord, "no discount"}, {R::DiscountPercent, "0"}}, "0.0000 %", Red, true},
        {"discount percent without word", "Discounted or Overpriced (%)", {}, "0.0000 %", None, false},
        {"schedule word capitalised", "Dividend Regular Schedule", {{R::FrequencyWord, "quarterly"}}, "Quarterly",
         Green, true},
        {"schedule word as stored", "Dividend Regular Schedule", {{R::FrequencyWord, "Semi-Annual"}}, "Semi-Annual",
         Green, true},
        {"schedule with leading blank is present", "Dividend Regular Schedule", {{R::FrequencyWord, " monthly"}},
         " monthly", Green, true},
        {"schedule blank", "Dividend Regular Schedule", {{R::FrequencyWord, "  "}}, "No Dividends!", Red, true},
        {"amount paid", "Dividend Regular Amount ($)", {{R::FrequencyWord, "Monthly"}, {R::FrequencyAmount, "0.25"}},
         "0.2500", Green, true},
        {"amount zero", "Dividend Regular Amount ($)", {{R::FrequencyWord, "Monthly"}}, "0.0000", None, false},
        {"negative amount unmarked, with sign", "Dividend Regular Amount ($)",
         {{R::FrequencyWord, "Monthly"}, {R::FrequencyAmount, "-0.1"}}, "-0.1000", None, false},
        {"amount without frequency", "Dividend Regular Amount ($)", {{R::FrequencyAmount, "1"}}, "No Dividends!",
         Red, true},
        {"annual paid", "Dividend Regular Annual ($)", {{R::FrequencyWord, "Annual"}, {R::FrequencyAnnual, "3"}},
         "3.0000", Green, true},
        {"annual yield", "Dividend Regular Annual Yield (%)",
         {{R::FrequencyWord, "Monthly"}, {R::FrequencyAnnualYield, "2.5"}}, "2.5000 %", Green, true},
        {"zero yield unmarked", "Dividend Regular Annual Yield (%)", {{R::FrequencyWord, "Monthly"}}, "0.0000 %", None,
         false},
        {"negative yield green", "Dividend Regular Annual Yield (%)",
         {{R::FrequencyWord, "Monthly"}, {R::FrequencyAnnualYield, "-1"}}, nullptr, Green, true},
        {"ttm follows the frequency word", "Dividend TTM ($)", {{R::TtmTotal, "2"}}, "No Dividends!", Red, true},
        {"ttm zero with frequency", "Dividend TTM ($)", {{R::FrequencyWord, "Monthly"}}, "0.0000", None, false},
        {"ttm yield without frequency", "Dividend TTM Yield (%)", {{R::TtmYield, "4"}}, "No Dividends!", Red, true},
        {"ttm yield", "Dividend TTM Yield (%)", {{R::FrequencyWord, "Monthly"}, {R::TtmYield, "4"}}, "4.0000 %",
         Green, true},
        {"shares held", "Shares", kHeld, "10.0000", Blue, true},
        {"shares not held", "Shares", {}, "0.0000", None, false},
        {"total investment held", "Total Investment ($)", {{R::Shares, "10"}, {R::InitialInvestment, "1000"}},
         "1000.0000", Blue, true},
        {"total investment not held", "Total Investment ($)", {}, "0.0000", None, false},
        {"average initial position cost", "Average Initial Position Cost ($)", kHeld, "0.0000", Blue, true},
        {"average initial cost per share", "Average Initial Cost Per Share ($)",
         {{R::Shares, "10"}, {R::AvgStartCostPerShare, "100"}}, "100.0000", Blue, true},
        {"net investment held, no dividends", "Total Net Investment ($)",
         {{R::Shares, "10"}, {R::NetInvestment, "1000"}}, "1000.0000", Black, true},
        {"net investment held, dividends", "Total Net Investment ($)",
         {{R::Shares, "10"}, {R::DividendsReceived, "5"}, {R::NetInvestment, "995"}}, "995.0000", Green, true},
        {"net investment not held, dividends", "Total Net Investment ($)", {{R::DividendsReceived, "5"}}, "0.0000",
         Green, true},
        {"negative net investment keeps its sign", "Total Net Investment ($)",
         {{R::Shares, "10"}, {R::DividendsReceived, "5"}, {R::NetInvestment, "-3"}}, "-3.0000", Green, true},
        {"net position cost held, no dividends", "Average Net Position Cost ($)", kHeld, "0.0000", Black, true},
        {"net position cost held, dividends", "Average Net Position Cost ($)",
         {{R::Shares, "10"}, {R::DividendsReceived, "5"}, {R::AvgNetCostPosition, "-2"}}, "-2.0000", Green, true},
        {"net position cost not held, dividends", "Average Net Position Cost ($)", {{R::DividendsReceived, "5"}},
         "0.0000", None, false},
        {"net cost per share below zero", "Average Net Cost Per Share ($)",
         {{R::Shares, "10"}, {R::DividendsReceived, "20"}, {R::AvgNetCostPerShare, "-1.5"}}, "-1.5000", Green, true},
        {"predicted revenue held", "Predicted Revenue Annual ($)",
         {{R::Shares, "10"}, {R::PredictedRevenueAnnual, "12"}}, "12.0000", Green, true},
        {"predicted revenue held, none", "Predicted Revenue Monthly Average ($)", kHeld, "No Dividends!", Red, true},
        {"predicted ttm held, none", "Predicted Revenue Annual TTM ($)",
         {{R::Shares, "10"}, {R::PredictedRevenueTtmAnnual, "0"}}, "No Dividends!", Red, true},
        {"predicted ttm monthly held", "Predicted Revenue Monthly Average TTM ($)",
         {{R::Shares, "10"}, {R::PredictedRevenueTtmMonthly, "1"}}, "1.0000", Green, true},
        {"predicted revenue not held", "Predicted Revenue Annual ($)", {}, "0.0000", None, false},
        {"dividends received held, none", "Dividends Received All ($)", kHeld, "0.0000", Black, true},
        {"dividends received held", "Dividends Received All ($)", {{R::Shares, "10"}, {R::DividendsReceived, "5"}},
         "5.0000", Green, true},
        {"dividends received not held", "Dividends Received All ($)", {{R::DividendsReceived, "5"}}, "5.0000", None,
         false},
        {"roi zero is red", "ROI Excluding Dividends ($)", kHeld, "0.0000", Red, true},
        {"roi negative", "ROI Excluding Dividends ($)", {{R::Shares, "10"}, {R::PreDividendsDollars, "-5"}},
         "-5.0000", Red, true},
        {"roi percent positive", "ROI Excluding Dividends (%)", {{R::Shares, "10"}, {R::PreDividendsPercent, "5"}},
         "5.0000 %", Green, true},
        {"roi including dividends", "ROI Including Dividends ($)",
         {{R::Shares, "10"}, {R::PostDividendsDollars, "7.25"}}, "7.2500", Green, true},
        {"roi including percent negative", "ROI Including Dividends (%)",
         {{R::Shares, "10"}, {R::PostDividendsPercent, "-0.5"}}, "-0.5000 %", Red, true},
        {"roi not held", "ROI Including Dividends (%)", {}, "0.0000 %", None, false},
        {"cash equal to net investment", "Cash Value ($)",
         {{R::Shares, "10"}, {R::CashValue, "1000"}, {R::NetInvestment, "1000"}}, "1000.0000", Red, true},
        {"cash a cent above net investment", "Cash Value ($)",
         {{R::Shares, "10"}, {R::CashValue, "1000.01"}, {R::NetInvestment, "1000"}}, "1000.0100", Green, true},
        {"cash compared with net investment, not net position cost", "Cash Value ($)",
         {{R::Shares, "10"}, {R::CashValue, "1000"}, {R::NetInvestment, "900"}, {R::AvgNetCostPosition, "1100"}},
         "1000.0000", Green, true},
        {"cash below net investment", "Cash Value ($)",
         {{R::Shares, "10"}, {R::CashValue, "1000"}, {R::NetInvestment, "1100"}, {R::AvgNetCostPosition, "900"}},
         "1000.0000", Red, true},
        {"cash not held", "Cash Value ($)", {}, "0.0000", None, false},
        {"price date", "Price Date", {{R::PriceDate, "2024-05-01"}}, "2024-05-01", Black, false},
        {"empty price date", "Price Date", {}, "", Black, false},
    };
    // clang-format on

    const QStringList &captions = StocksCells::captions();
    // Every case runs even after one fails, since the checks are EXPECTs; the what text in the
    // message tells which one it was.
    for (const CellCase &c : cases) {
        // A heading spelt otherwise than the default caption goes through a grid of its own.
        const int column = int(captions.indexOf(QString::fromUtf8(c.caption)));
        // A fresh record for each case, so no value carries over from the case before.
        const StocksRecord rec = record(c.values);
        StocksCells::Cell cell;
        if (column >= 0) {
            cell = cells.cell(column, rec, c.rowIndex);
        } else {
            // The lookup above is case-sensitive and returns -1 for "last price", while
            // StocksCells itself ignores case. This grid has a single column, so it lists no
            // Shares or Dividends Received heading. A respelt heading therefore suits only rules
            // that need neither; a held-stock rule would behave here as if nothing were held.
            const StocksCells one({QString::fromUtf8(c.caption)}, StocksCells::Palette());
            cell = one.cell(0, rec, c.rowIndex);
        }
        // A null text leaves the wording open and still checks colour and weight, as for the
        // annual yield of -1, which has to be green and bold.
        if (c.text) {
            EXPECT_EQ(cell.text, QString::fromUtf8(c.text)) << c.what;
        }
        EXPECT_EQ(cell.color, colourOf(c.colour)) << c.what << ": expected " << colourName(c.colour);
        EXPECT_EQ(cell.bold, c.bold) << c.what;
        // None of the listed rules paints a background, whatever the text colour.
        EXPECT_FALSE(cell.background.isValid()) << c.what;
    }
}

// A fully held, dividend-paying, discounted stock: every cell has something to say.
StocksRecord heldStock()
{
    // The figures agree with each other: 1000 invested less 10 received is 990 net, cash of 1050
    // is 50 above the investment, and 0.24 a quarter on 10 shares makes 9.6 a year. The tests
    // below rely on some of these relations, above all on cash 1050 being over net 990 and on
    // shares and dividends received both being above zero, so change them together.
    return record({{R::Symbol, "AAPL"},
                   {R::DiscountWord, "Discounted"},
                   {R::DiscountPercent, "-5"},
                   {R::FrequencyWord, "Quarterly"},
                   {R::FrequencyAmount, "0.24"},
                   {R::Shares, "10"},
                   {R::InitialInvestment, "1000"},
                   {R::NetInvestment, "990"},
                   {R::DividendsReceived, "10"},
                   {R::PredictedRevenueAnnual, "9.6"},
                   {R::PreDividendsDollars, "50"},
                   {R::CashValue, "1050"}});
}

// Rules such as Cash Value read other columns, and this shows that they find them by heading and
// not by a fixed position. The same record is rendered with the headings in default order and in
// reverse.
TEST(StocksCells, CellsDoNotDependOnColumnOrder)
{
    const StocksCells::Palette palette;
    QStringList reversed = StocksCells::captions();
    std::reverse(reversed.begin(), reversed.end());
    const StocksCells normal(StocksCells::captions(), palette);
    const StocksCells moved(reversed, palette);

    const StocksRecord rec = heldStock();
    // Both grids get the same row index, so the Row cell reads "4" at whichever end it stands.
    const QList<StocksCells::Cell> a1 = normal.row(rec, 3);
    const QList<StocksCells::Cell> b1 = moved.row(rec, 3);
    // Has to stop the test on a mismatch, because the loop below indexes both lists by one size.
    ASSERT_EQ(a1.size(), b1.size());
    for (int i = 0; i < a1.size(); ++i) {
        const StocksCells::Cell &x = a1.at(i);
        // Cell i of the normal order is mirrored at size - 1 - i in the reversed one: with 40
        // headings, cell 0 would pair with cell 39.
        const StocksCells::Cell &y = b1.at(b1.size() - 1 - i);
        EXPECT_EQ(x.text, y.text) << StocksCells::captions().at(i).toStdString();
        EXPECT_EQ(x.color, y.color) << StocksCells::captions().at(i).toStdString();
        EXPECT_EQ(x.bold, y.bold) << StocksCells::captions().at(i).toStdString();
    }
}

// The record is the same throughout and only the heading list changes. Removing a heading makes
// its value count as absent for the other cells, although the record still holds it.
TEST(StocksCells, ShareCountAndDividendsComeOnlyFromShownColumns)
{
    const StocksCells::Palette palette;
    const StocksRecord rec = heldStock();

    QStringList noShares = StocksCells::captions();
    noShares.removeAll(QStringLiteral("Shares"));
    const StocksCells withoutShares(noShares, palette);
    // The captions passed in must be the list the cells were built from, since the index is looked
    // up in one and used in the other. A heading that was removed or misspelt would give -1, so
    // ask only for headings still in the list.
    auto at = [](const StocksCells &cells, const QStringList &captions, const StocksRecord &r, const char *caption) {
        return cells.cell(int(captions.indexOf(QString::fromUtf8(caption))), r, 0);
    };
    // The record holds 10 shares, but with no Shares column the stock counts as not held: the
    // investment is not bold, and an ROI of 50 gets no green.
    EXPECT_FALSE(at(withoutShares, noShares, rec, "Total Investment ($)").bold);
    EXPECT_FALSE(at(withoutShares, noShares, rec, "ROI Excluding Dividends ($)").color.isValid());
    // These two stay green without a shown share count. Net investment is green because 10 in
    // dividends was received, and cash because 1050 is above the net 990.
    EXPECT_EQ(at(withoutShares, noShares, rec, "Total Net Investment ($)").color, AppLook::p_colorGreenOnWhite);
    EXPECT_EQ(at(withoutShares, noShares, rec, "Cash Value ($)").color, AppLook::p_colorGreenOnWhite);

    QStringList noReceived = StocksCells::captions();
    noReceived.removeAll(QStringLiteral("Dividends Received All ($)"));
    const StocksCells withoutReceived(noReceived, palette);
    // The reverse situation: shares are still shown, so the stock is held, but the 10 received no
    // longer counts. Both cells fall back to the black of a held stock without dividends instead
    // of green.
    EXPECT_EQ(at(withoutReceived, noReceived, rec, "Total Net Investment ($)").color, AppLook::p_colorBlack);
    EXPECT_EQ(at(withoutReceived, noReceived, rec, "Average Net Position Cost ($)").color, AppLook::p_colorBlack);

    // A heading without a rule gives an empty, unmarked cell.
    const StocksCells unknown({QStringLiteral("Symbol "), QStringLiteral("Foo")}, palette);
    // "Symbol " with its trailing blank is as unknown as "Foo": headings are matched ignoring case
    // but not ignoring blanks, even though the record does hold a symbol.
    for (const StocksCells::Cell &c : unknown.row(rec, 0)) {
        EXPECT_TRUE(c.text.isEmpty());
        EXPECT_FALSE(c.color.isValid());
        EXPECT_FALSE(c.bold);
    }
}

// columnKind works from the heading alone, without a StocksCells object or a record. Text columns
// have to be known by name, because a heading it does not know, such as "Something Else", comes
// out as a centred decimal number. "company name" in small letters shows that case is ignored here
// as well.
TEST(StocksCells, ColumnKinds)
{
    struct KindCase {
        const char *caption;
        Qt::Alignment horizontal;
        StocksCells::ValueType type;
    };
    const KindCase cases[] = {
        {"Row", Qt::AlignHCenter, StocksCells::ValueType::WholeNumber},
        {"Symbol", Qt::AlignLeft, StocksCells::ValueType::Text},
        {"company name", Qt::AlignLeft, StocksCells::ValueType::Text},
        {"Note", Qt::AlignLeft, StocksCells::ValueType::Text},
        {"Dividend Regular Schedule", Qt::AlignHCenter, StocksCells::ValueType::Text},
        {"Discounted or Overpriced", Qt::AlignHCenter, StocksCells::ValueType::Text},
        {"Discounted or Overpriced (%)", Qt::AlignHCenter, StocksCells::ValueType::DecimalNumber},
        {"Last Price", Qt::AlignHCenter, StocksCells::ValueType::DecimalNumber},
        {"Price Date", Qt::AlignHCenter, StocksCells::ValueType::DecimalNumber},
        {"Something Else", Qt::AlignHCenter, StocksCells::ValueType::DecimalNumber},
    };
    for (const KindCase &c : cases) {
        const StocksCells::ColumnKind k = StocksCells::columnKind(QString::fromUtf8(c.caption));
        // The mask drops any vertical flag, so only left or centred is compared and a change of
        // vertical alignment does not fail here.
        EXPECT_EQ(k.alignment & Qt::AlignHorizontal_Mask, c.horizontal) << c.caption;
        EXPECT_EQ(k.type, c.type) << c.caption;
    }
}

// The lists are compared with their order, not just as sets. A column added, renamed or moved in
// the record but not in the schema, or the other way round, fails here.
TEST(StocksRecord, ColumnsMatchTheSharedStockTable)
{
    EXPECT_EQ(StocksRecord::columnNames(), Schema::commonStockDataColumns());
    // The position totals are a separate list in the schema and are held to the same rule, so a
    // new total has to be entered on both sides.
    EXPECT_EQ(StocksRecord::positionColumnNames(), Schema::positionTotalColumns());
}

} // namespace
