/*
 * Checks the dividend side of the Details page without opening a window: the analysis panel's
 * fourteen labels, the repair of undashed dates, the history grid's rows and cells, the copying of
 * a history row into the current dividend, and the geometry of the small buttons. Some tests hand
 * plain figures to the panel's compute step, while others seed a database through
 * DividendPortfolio and go through load, which repairs the stored dates before it reads them.
 * Order matters for the history, because its rows are dated and sorted by stored text and so are
 * read after a panel load has run. Whole panels are compared as lists of described labels, so a
 * mismatch names the label, its text, colour and weight.
 */
#include "calc/DividendDateRepair.h"
#include "pages/details/DividendAnalysisData.h"
#include "pages/details/DividendHistoryData.h"

#include "DividendPortfolio.h"
#include "support/PagesFixture.h"

#include <gtest/gtest.h>

namespace
{

using A = DividendAnalysisData;
using namespace DividendPortfolio;

// A fixed day keeps the seeded dates and the expected texts constant. The 365 days before it
// include 29 February 2024, so the cut-off falls on 2023-06-16 and not on 2023-06-15.
const QDate kToday(2024, 6, 15);
// Three distinct colours in the order neutral, success, warning. They must stay different from one
// another, or describe() could no longer tell which role a label was given.
const A::Palette kPalette{QColor(0xD6, 0xD6, 0xD6), QColor(0x00, 0xC0, 0x00), QColor(0xFF, 0xFF, 0x00)};
const QColor kNeutral = kPalette.neutral;
const QColor kGreen = kPalette.success;
const QColor kYellow = kPalette.warning;

// Indexed by A::Label, so the order here has to follow that enum and the number of names has to
// equal A::LabelCount. A label added to the enum needs its name at the same position, and a row in
// the whole-panel expectations.
const char *const kLabelNames[] = {"FrequencyWord",   "CurrentAmount",      "TtmWord",      "TtmAmount",
                                   "TtmYieldWord",    "TtmYieldPercent",    "AnnualWord",   "AnnualAmount",
                                   "AnnualYieldWord", "AnnualYieldPercent", "DiscountWord", "DiscountPercent",
                                   "PotentialLabel",  "PotentialData"};

// Each label as "text|colour|bold" (bold: the run makes it bold), for whole-panel comparisons.
QStringList describe(const A::Panel &panel)
{
    QStringList out;
    for (int i = 0; i < A::LabelCount; ++i) {
        const auto &l = panel.labels[i];
        // A colour outside the palette is written as its hex name, so an unexpected colour shows
        // up in the failure text and is not mistaken for neutral.
        const QString colour = l.color == kGreen     ? "green"
                               : l.color == kYellow  ? "yellow"
                               : l.color == kNeutral ? "neutral"
                                                     : l.color.name();
        // The four values go in through one arg() call, which replaces the markers in a single
        // pass. Chained calls could take a percent sign inside a label's text, as in "11.5000 %",
        // for part of a marker.
        out << QStringLiteral("%1=%2|%3|%4").arg(kLabelNames[i], l.text, colour, l.bold ? "bold" : "-");
    }
    return out;
}

// Builds the list describe() should return. Rows are given in label order without names: a first
// row "Monthly|green|bold" becomes "FrequencyWord=Monthly|green|bold". More rows than names would
// read past the end of kLabelNames; fewer give a shorter list, which fails the comparison.
QStringList expectPanel(std::initializer_list<const char *> rows)
{
    QStringList out;
    int i = 0;
    for (const char *r : rows)
        out << QStringLiteral("%1=%2").arg(kLabelNames[i++], QString::fromUtf8(r));
    return out;
}

// The first three arguments stay texts, as the database holds them, while the last price and the
// target price are already numbers. The values fill the struct by position, so the argument order
// must follow its fields.
A::Inputs inputs(const char *frequency, const char *amount, const char *ttm, double last, double target)
{
    return A::Inputs{frequency, amount, ttm, last, target};
}

// The text "Symbol" stands for no choice. The panel must then ignore the prices passed in and
// leave the database alone.
TEST(DividendAnalysis, NoSymbolShowsTheResetTextsInTheNeutralColour)
{
    PagesFixture f;
    writeMarket(f.db(), kToday);
    const int before = f.count("common_DividendHistory");
    const A::Panel panel = A::load(f.db(), QStringLiteral("Symbol"), "30.0000", "33", kToday, kPalette);
    EXPECT_FALSE(panel.symbolChosen);
    EXPECT_EQ(describe(panel),
              expectPanel({"Frequency|neutral|-", "0.0000|neutral|-", "TTM|neutral|-", "0.0000|neutral|-",
                           "Yield|neutral|-", "0.0000 %|neutral|-", "Annual|neutral|-", "0.0000|neutral|-",
                           "Yield|neutral|-", "0.0000 %|neutral|-", "Discounted/Overpriced|neutral|-",
                           "0.0000 %|neutral|-", "Potential Profit|neutral|-", "0.0000|neutral|-"}));
    // Nothing was repaired or deleted.
    EXPECT_EQ(f.count("common_DividendHistory"), before);
    // The portfolio stores three undashed ex-dividend dates, two of QP and one of OT. Finding all
    // three still eight characters long shows that the repair did not run.
    EXPECT_EQ(f.count("common_DividendHistory", "length(divi_exDividendDate) = 8"), 3);
}

// Annual amount 0.1 x 12 = 1.2, which is 12 % of the last price 10; the TTM sum 1.15 gives 11.5 %.
// The target 12 lies 20 % above the price, and the potential adds the larger yield: 20 + 12 = 32
// %.
TEST(DividendAnalysis, MonthlyPayerBelowItsTargetIsGreenAndBoldThroughout)
{
    EXPECT_EQ(describe(A::compute(inputs("Monthly", "0.1", "1.15", 10, 12), kPalette)),
              expectPanel({"Monthly|green|bold", "0.1000|green|bold", "TTM|green|bold", "1.1500|green|bold",
                           "Yield|green|bold", "11.5000 %|green|bold", "Annual|green|bold", "1.2000|green|bold",
                           "Yield|green|bold", "12.0000 %|green|bold", "Discounted|green|bold", "20.0000 %|green|bold",
                           "Potential Profit|green|bold", "32.0000 %|green|bold"}));
}

// The target 40 lies 20 % below the price 50. The label drops the sign because the word already
// carries it, but the potential keeps it: -20 + 3 = -17 %.
TEST(DividendAnalysis, OverpricedShowsThePremiumUnsignedAndAPotentialLoss)
{
    // Annual yield 2 % (quarterly 0.25 at 50), TTM yield 3 %.
    EXPECT_EQ(describe(A::compute(inputs("Quarterly", "0.25", "1.5", 50, 40), kPalette)),
              expectPanel({"Quarterly|green|bold", "0.2500|green|bold", "TTM|green|bold", "1.5000|green|bold",
                           "Yield|green|bold", "3.0000 %|green|bold", "Annual|green|bold", "1.0000|green|bold",
                           "Yield|green|bold", "2.0000 %|green|bold", "Overpriced|yellow|bold", "20.0000 %|yellow|bold",
                           "Potential Loss|yellow|bold", "-17.0000 %|yellow|bold"}));
}

TEST(DividendAnalysis, NoDividendMarksTheFiguresAsWarningsButStillSumsTheHistory)
{
    // An empty amount, a zero and one that rounds to 0.0000 at four decimals must give the same
    // panel. The history still yields 0.8 / 20 = 4 %, and a target of 0 counts as 100 %
    // overpriced, so the potential is -100 + 4 = -96 %.
    for (const char *amount : {"", "0", "0.00004"}) {
        const A::Panel p = A::compute(inputs("Quarterly", amount, "0.8", 20, 0), kPalette);
        EXPECT_EQ(describe(p), expectPanel({"No Dividends|yellow|bold", "0.0000|yellow|bold", "TTM|yellow|bold",
                                            "0.8000|yellow|bold", "Yield|yellow|bold", "4.0000 %|yellow|bold",
                                            "Annual|yellow|bold", "0.0000|yellow|bold", "Yield|yellow|bold",
                                            "0.0000 %|yellow|bold", "Overpriced|yellow|bold", "100.0000 %|yellow|bold",
                                            "Potential Loss|yellow|bold", "-96.0000 %|yellow|bold"}))
            << "amount '" << amount << "'";
    }
}

TEST(DividendAnalysis, FrequencyAndAmountCases)
{
    struct Case {
        const char *frequency;
        const char *amount;
        const char *word;
        QColor wordColour;
        const char *shownAmount;
        const char *annual;
        const char *annualYield;
    };
    // The annual amount is the shown amount times the payments a year: 52 weekly, 12 monthly, 6
    // bi-monthly, 4 quarterly, 2 semi-annual, 1 annual. A blank frequency asks for one in yellow,
    // while an unknown word is shown as it stands in green; both give an annual amount of 0. In
    // the last row 0.1235 x 12 = 1.4820, where the unrounded amount would have given 1.4815.
    const Case cases[] = {
        {"", "0.5", "Please set frequency!", kYellow, "0.5000", "0.0000", "0.0000 %"},
        {"  ", "0.5", "Please set frequency!", kYellow, "0.5000", "0.0000", "0.0000 %"},
        {"Weekly", "0.05", "Weekly", kGreen, "0.0500", "2.6000", "26.0000 %"},
        {"bi-monthly", "1", "bi-monthly", kGreen, "1.0000", "6.0000", "60.0000 %"},
        {"Semi-Annual", "2", "Semi-Annual", kGreen, "2.0000", "4.0000", "40.0000 %"},
        {"Annual", "3", "Annual", kGreen, "3.0000", "3.0000", "30.0000 %"},
        {" Quarterly ", "0.25", "Quarterly", kGreen, "0.2500", "1.0000", "10.0000 %"},
        {"Sometimes", "0.5", "Sometimes", kGreen, "0.5000", "0.0000", "0.0000 %"},
        // A negative amount shows and counts as its size.
        {"Monthly", "-0.5", "Monthly", kGreen, "0.5000", "6.0000", "60.0000 %"},
        // Later figures use the four-decimal amount the label shows.
        {"Monthly", "0.123456", "Monthly", kGreen, "0.1235", "1.4820", "14.8200 %"},
    };
    for (const Case &c : cases) {
        // With the last price at 10, the yield in percent is ten times the annual amount, so
        // 2.6000 a year reads as 26.0000 %. The empty TTM text must come out as 0.0000.
        const A::Panel p = A::compute(inputs(c.frequency, c.amount, "", 10, 10), kPalette);
        SCOPED_TRACE(std::string(c.frequency) + " / " + c.amount);
        EXPECT_EQ(p[A::FrequencyWord].text, c.word);
        EXPECT_EQ(p[A::FrequencyWord].color, c.wordColour);
        EXPECT_TRUE(p[A::FrequencyWord].bold);
        EXPECT_EQ(p[A::CurrentAmount].text, c.shownAmount);
        EXPECT_EQ(p[A::CurrentAmount].color, kGreen);
        EXPECT_EQ(p[A::AnnualAmount].text, c.annual);
        // The annual figure stays green even when it is zero for want of a usable frequency; its
        // colour follows the presence of an amount, not the result.
        EXPECT_EQ(p[A::AnnualAmount].color, kGreen);
        EXPECT_EQ(p[A::AnnualYieldPercent].text, c.annualYield);
        EXPECT_EQ(p[A::TtmAmount].text, "0.0000");
    }
}

TEST(DividendAnalysis, DiscountAndPotentialSigns)
{
    struct Case {
        double last;
        const char *target;
        const char *ttm;
        const char *word;
        const char *percent;
        QColor colour;
        const char *potentialWord;
        const char *potential;
    };
    // Only a target above the price is green. Equal prices read "No Discount" in yellow, and a
    // potential of exactly zero counts as a loss, so a profit needs a figure above zero. An empty
    // target reads as 0 and gives 100 % overpriced.
    const Case cases[] = {
        {10, "10", "", "No Discount", "0.0000 %", kYellow, "Potential Loss", "0.0000 %"},
        {10, "10", "0.5", "No Discount", "0.0000 %", kYellow, "Potential Profit", "5.0000 %"},
        {10, "", "", "Overpriced", "100.0000 %", kYellow, "Potential Loss", "-100.0000 %"},
        {10, " 15 ", "", "Discounted", "50.0000 %", kGreen, "Potential Profit", "50.0000 %"},
        // The potential takes the larger of the two yields: TTM 10 % against 0 % annual.
        {10, "9", "1", "Overpriced", "10.0000 %", kYellow, "Potential Loss", "0.0000 %"},
    };
    for (const Case &c : cases) {
        // Frequency and amount are left empty so that the annual yield is 0 and the potential
        // depends on the discount and the TTM yield alone: with price 10, target 9 and TTM 1 it is
        // -10 + 10 = 0. The target is trimmed before it is converted, which lets " 15 " count as
        // 15.
        const A::Panel p =
            A::compute(A::Inputs{"", "", c.ttm, c.last, TextConv::toDouble(QString(c.target).trimmed())}, kPalette);
        SCOPED_TRACE(std::string("target ") + c.target + " ttm " + c.ttm);
        EXPECT_EQ(p[A::DiscountWord].text, c.word);
        EXPECT_EQ(p[A::DiscountPercent].text, c.percent);
        EXPECT_EQ(p[A::DiscountWord].color, c.colour);
        EXPECT_EQ(p[A::DiscountPercent].color, c.colour);
        EXPECT_EQ(p[A::PotentialLabel].text, c.potentialWord);
        EXPECT_EQ(p[A::PotentialData].text, c.potential);
    }
}

// The yields and the discount divide by the last price, so a zero price needs its own path. The
// yields become zero, the amounts are still worked out (0.25 x 4 = 1), and the four discount and
// potential labels keep their reset text, colour and weight.
TEST(DividendAnalysis, ZeroLastPriceGivesZeroYieldsAndKeepsTheDiscountAndPotentialResetTexts)
{
    const A::Panel p = A::compute(inputs("Quarterly", "0.25", "1", 0, 12), kPalette);
    EXPECT_EQ(p[A::TtmYieldPercent].text, "0.0000 %");
    EXPECT_EQ(p[A::AnnualYieldPercent].text, "0.0000 %");
    EXPECT_EQ(p[A::TtmAmount].text, "1.0000");
    EXPECT_EQ(p[A::AnnualAmount].text, "1.0000");
    for (A::Label l : {A::DiscountWord, A::DiscountPercent, A::PotentialLabel, A::PotentialData}) {
        EXPECT_EQ(p[l].text, A::reset(kPalette)[l].text) << kLabelNames[l];
        EXPECT_EQ(p[l].color, kNeutral) << kLabelNames[l];
        EXPECT_FALSE(p[l].bold) << kLabelNames[l];
    }
    // An unguarded division would print "inf" or "nan" in some label, so the whole panel is
    // searched and not just the yields.
    for (const auto &l : p.labels) {
        EXPECT_FALSE(l.text.contains("inf", Qt::CaseInsensitive)) << l.text.toStdString();
        EXPECT_FALSE(l.text.contains("nan", Qt::CaseInsensitive)) << l.text.toStdString();
    }
}

// The window is counted in days, not as a calendar year: the same day of the previous year comes
// back only when no 29 February lies between.
TEST(DividendAnalysis, CutOffIsThreeHundredSixtyFiveDaysBack)
{
    EXPECT_EQ(A::cutOffDate(QDate(2024, 6, 15)), "2023-06-16"); // across a leap day
    EXPECT_EQ(A::cutOffDate(QDate(2023, 6, 15)), "2022-06-15");
}

TEST(DividendAnalysis, PortfolioPanelsFromTheDatabase)
{
    PagesFixture f;
    writeMarket(f.db(), kToday);

    // QP: 0.30 + 0.25 + 0.25 (stored undashed) + 0.25 inside the window; the one on the cut-off and the
    // undashed one of last March (which as text sorts after the cut-off) stay out.
    EXPECT_EQ(describe(A::load(f.db(), "QP", "30.0000", "33.0000", kToday, kPalette)),
              expectPanel({"Quarterly|green|bold", "0.3000|green|bold", "TTM|green|bold", "1.0500|green|bold",
                           "Yield|green|bold", "3.5000 %|green|bold", "Annual|green|bold", "1.2000|green|bold",
                           "Yield|green|bold", "4.0000 %|green|bold", "Discounted|green|bold", "10.0000 %|green|bold",
                           "Potential Profit|green|bold", "14.0000 %|green|bold"}));

    // NP has neither amount nor history, so its figures are zero, and its empty target reads as 0
    // against a price of 20, which makes it 100 % overpriced.
    EXPECT_EQ(describe(A::load(f.db(), "NP", "20.0000", "", kToday, kPalette)),
              expectPanel({"No Dividends|yellow|bold", "0.0000|yellow|bold", "TTM|yellow|bold", "0.0000|yellow|bold",
                           "Yield|yellow|bold", "0.0000 %|yellow|bold", "Annual|yellow|bold", "0.0000|yellow|bold",
                           "Yield|yellow|bold", "0.0000 %|yellow|bold", "Overpriced|yellow|bold",
                           "100.0000 %|yellow|bold", "Potential Loss|yellow|bold", "-100.0000 %|yellow|bold"}));

    // A symbol without any stored row reads as empty texts and zeros.
    const A::Panel none = A::load(f.db(), "ZZZ", "0.0000", "", kToday, kPalette);
    // The missing amount gives "No Dividends", while the zero price leaves the discount word at
    // its reset text. The two rules work independently of each other.
    EXPECT_EQ(none[A::FrequencyWord].text, "No Dividends");
    EXPECT_EQ(none[A::DiscountWord].text, "Discounted/Overpriced");
}

TEST(DividendAnalysis, DayAfterTheCutOffCounts)
{
    PagesFixture f;
    dividend(f.db(), "X", "1", dashed(kToday.addDays(-365)));
    dividend(f.db(), "X", "2", dashed(kToday.addDays(-364)));
    // The comparison is strict: the dividend of 1 dated on the cut-off itself is left out and the
    // 2 dated a day later is counted. Including the cut-off would give 3. Both dates are stored
    // dashed, so read() can be called here without the repair that load() performs.
    EXPECT_EQ(A::read(f.db(), "X", "10", "", kToday).ttmSum.toDouble(), 2.0);
}

TEST(DividendDateRepair, RewritesOnlyEightDigitDatesInEveryColumnOfEverySymbol)
{
    PagesFixture f;
    const Db &db = f.db();
    // ex-dividend, then declaration, record, payment, refresh.
    dividend(db, "AAA", "1", "20240105", {"20231201", QString(), "2024-01-20", "2024-01-02 10:11:12"});
    dividend(db, "BBB", "1", "20240105", {QString(), "20240106", "20240120", "20240102"});
    dividend(db, "CCC", "1", "2024-1-5", {"", "abcdefgh", "2024010", "202401055"});
    // Near misses that must survive: "2024-1-5", "abcdefgh" and "2024'105" have eight characters
    // but not eight digits, and "2024010" and "202401055" have seven and nine digits. A null
    // QString is stored as NULL, whereas "" is stored as an empty text.
    dividend(db, "DDD", "1", "2024-01-05", {"2024-01-05 00:00:00", "2024'105", QString(), QString()});

    // The result counts changed values, not rows: two in AAA (ex-dividend and declaration) and
    // four in BBB (ex-dividend, record, payment and refresh).
    EXPECT_EQ(DividendDateRepair::run(db), 6);

    // Reads one symbol's five dates in the order the dividend() helper takes them. NULL is spelled
    // out so that it can be told apart from an empty text, since the repair must not turn one into
    // the other. Each symbol used here has a single row, so one step is enough.
    auto rows = [&](const QString &symbol) {
        Stmt s = db.prepare("SELECT divi_exDividendDate, divi_declarationDate, divi_recordDate, divi_paymentDate, "
                            "divi_source_myRefreshDate FROM common_DividendHistory WHERE divi_symbol = ?");
        s.bind(1, symbol);
        s.step();
        QStringList out;
        for (int i = 0; i < 5; ++i)
            out << (s.isNull(i) ? QStringLiteral("NULL") : s.text(i));
        return out;
    };
    EXPECT_EQ(rows("AAA"), QStringList({"2024-01-05", "2023-12-01", "NULL", "2024-01-20", "2024-01-02 10:11:12"}));
    EXPECT_EQ(rows("BBB"), QStringList({"2024-01-05", "NULL", "2024-01-06", "2024-01-20", "2024-01-02"}));
    EXPECT_EQ(rows("CCC"), QStringList({"2024-1-5", "", "abcdefgh", "2024010", "202401055"}));
    EXPECT_EQ(rows("DDD"), QStringList({"2024-01-05", "2024-01-05 00:00:00", "2024'105", "NULL", "NULL"}));

    // Once repaired there is nothing left to do.
    EXPECT_EQ(DividendDateRepair::run(db), 0);
}

TEST(DividendHistory, ChosenSymbolsRowsNewestFirstWithoutTheEmptyAmounts)
{
    PagesFixture f;
    writeMarket(f.db(), kToday);
    // Without this step the undashed dates would still be in the table: they would be shown
    // undashed and would sort wrongly as text against the dashed ones, because a digit sorts after
    // a dash.
    A::load(f.db(), "QP", "30", "33", kToday, kPalette); // the panel's run repairs the dates first
    const auto rows = DividendHistoryData::load(f.db(), "QP");

    const QStringList captions{"Row", "Amount", "Declared Date", "Ex-Dividend Date", "Payment Date", "Record Date"};
    QStringList shown;
    for (int r = 0; r < rows.size(); ++r) {
        // Cells are asked for by caption, as the grid asks for them, with the row's index
        // alongside because the "Row" number comes from the position and not from the stored
        // dividend.
        QStringList cells;
        for (const QString &c : captions)
            cells << DividendHistoryData::cell(c, rows.at(r), r);
        shown << cells.join(" | ");
    }
    // The history has no cut-off, so the rows of 2023-06-16 and 2023-03-17 appear here although
    // the TTM sum leaves them out. The first row's payment date was stored undashed, so its dashes
    // show the repair at work.
    EXPECT_EQ(shown, QStringList({
                         "1 | 0.30 | 2024-05-16 | 2024-06-14 | 2024-07-05 | 2024-06-16",
                         "2 | 0.25 |  | 2024-03-15 |  | ",
                         "3 | 0.25 |  | 2023-12-15 |  | ",
                         "4 | 0.25 |  | 2023-09-15 |  | ",
                         "5 | 0.125 |  | 2023-06-16 |  | ",
                         "6 | 0.0625 |  | 2023-03-17 |  | ",
                     }));
    // QP's row without an amount is gone; OT's stays until OT is shown.
    EXPECT_EQ(f.count("common_DividendHistory", "divi_amount = ''"), 1);
    // Loading a symbol also deletes its rows without an amount, and only that symbol's. OT keeps
    // its one real dividend and loses the empty one.
    EXPECT_EQ(DividendHistoryData::load(f.db(), "OT").size(), 1);
    EXPECT_EQ(f.count("common_DividendHistory", "divi_amount = ''"), 0);

    EXPECT_TRUE(DividendHistoryData::load(f.db(), "NP").isEmpty());
    EXPECT_TRUE(DividendHistoryData::load(f.db(), "Symbol").isEmpty());
}

TEST(DividendHistory, CellsByCaption)
{
    const DividendHistoryData::Dividend d{"1.0", "a", "b", "c", "d"};
    // The index counts from 0 and the shown number from 1, so index 10 reads "11".
    EXPECT_EQ(DividendHistoryData::cell("Row", d, 10), "11");
    EXPECT_EQ(DividendHistoryData::cell("Unknown", d, 0), "");
    // Amounts show at least two decimals and at most eight, with the last one rounded: "1.0"
    // becomes "1.00", and "0.123456789" becomes "0.12345679".
    for (auto [stored, shown] : {std::pair{"0.5", "0.50"},
                                 {"1.0", "1.00"},
                                 {"0.0625", "0.0625"},
                                 {"0.123456", "0.123456"},
                                 {"0.123456789", "0.12345679"}})
        EXPECT_EQ(DividendHistoryData::cell("Amount", {stored, "", "", "", ""}, 0), shown) << stored;
    // As text, row "10" would sort before "9", so these two columns compare as numbers. Dates
    // written year first already sort correctly as text.
    EXPECT_TRUE(DividendHistoryData::sortsAsNumber("Row"));
    EXPECT_TRUE(DividendHistoryData::sortsAsNumber("Amount"));
    EXPECT_FALSE(DividendHistoryData::sortsAsNumber("Ex-Dividend Date"));
}

TEST(UseDividend, WritesTheRowsTextsIntoTheCurrentDividendOnly)
{
    PagesFixture f;
    writeMarket(f.db(), kToday);
    // The column name is put into the statement's text because SQL parameters can stand for values
    // but not for identifiers. The value is read afresh on each call, so the same lambda serves
    // before and after a write.
    auto market = [&](const char *column) {
        return f.db().scalarText(QStringLiteral("SELECT %1 FROM all_MarketData WHERE symbol = 'QP'").arg(column));
    };
    EXPECT_TRUE(DividendHistoryData::useDividend(f.db(), "QP", "0.2375", "2023-11-09"));
    EXPECT_EQ(market("divi_Amount"), "0.2375");
    EXPECT_EQ(market("divi_exDividendDate"), "2023-11-09");
    // Frequency, source and refresh date describe the stored market data and not the chosen row,
    // so they must keep the values writeMarket() gave them.
    EXPECT_EQ(market("divi_Frequency"), "Quarterly");
    EXPECT_EQ(market("divi_source"), "Tiingo");
    EXPECT_EQ(market("divi_source_myRefreshDate"), "2024-01-02 03:04:05");

    // No selected row (empty texts) or no symbol: refused, the current dividend stays.
    EXPECT_FALSE(DividendHistoryData::useDividend(f.db(), "QP", "", ""));
    // An amount made only of spaces is refused as well, even with a valid date beside it.
    EXPECT_FALSE(DividendHistoryData::useDividend(f.db(), "QP", "  ", "2024-01-01"));
    EXPECT_FALSE(DividendHistoryData::useDividend(f.db(), "Symbol", "1.00", "2024-01-01"));
    EXPECT_EQ(market("divi_Amount"), "0.2375");
    EXPECT_EQ(market("divi_exDividendDate"), "2023-11-09");

    // A quote in the texts is data; a symbol without market data gets no row.
    EXPECT_TRUE(DividendHistoryData::useDividend(f.db(), "QP", "1'0", "x'y"));
    EXPECT_EQ(market("divi_Amount"), "1'0");
    // True means that the request was accepted, not that a row changed: the write is an update, so
    // an unknown symbol leaves the table as it was.
    EXPECT_TRUE(DividendHistoryData::useDividend(f.db(), "ZZZ", "1.00", "2024-01-01"));
    EXPECT_EQ(f.count("all_MarketData", "symbol = 'ZZZ'"), 0);
}

TEST(DividendHistoryMaxMin, EnlargesAndRestoresAtTheWindowsHeight)
{
    using D = DividendHistoryData;
    // Button, grid and Use Dividend button as they stand before the first press. The grid and the
    // Use Dividend button share the right edge 400 + 407 = 712 + 95 = 807.
    const QRect button(400, 306, 39, 16), grid(400, 321, 407, 117), use(712, 306, 95, 16);
    for (int windowHeight : {800, 1000}) {
        SCOPED_TRACE(windowHeight);
        // The panel is 109 shorter than the window. At a window height of 800 it is 691, the
        // enlarged grid is 591 high and ends at 136 + 591 = 727, which is 800 - 73.
        const int panel = windowHeight - 109;
        const D::MaxMinLayout big = D::maxMinPressed("Max", button, grid, use, panel);
        EXPECT_EQ(big.caption, "Min");
        EXPECT_EQ(big.button, QRect(400, 120, 39, 16));
        EXPECT_EQ(big.grid, QRect(400, 136, 700, panel - 100));
        // Top plus height is used because QRect::bottom() returns one less than that sum.
        EXPECT_EQ(big.grid.top() + big.grid.height(), windowHeight - 73);
        // The Use Dividend button moves with the grid's right edge: 400 + 700 - 95 = 1005.
        EXPECT_EQ(big.useDividend, QRect(1005, 120, 95, 16));
        EXPECT_TRUE(big.gridBottomAnchored);

        // Restoring gives the same layout at both window heights and releases the bottom anchor.
        // Its positions are its own and not those from before the first press: the button returns
        // to 304, and the grid to 320 with a height of 122.
        const D::MaxMinLayout small = D::maxMinPressed("Min", big.button, big.grid, big.useDividend, panel);
        EXPECT_EQ(small.caption, "Max");
        EXPECT_EQ(small.button, QRect(400, 304, 39, 16));
        EXPECT_EQ(small.grid, QRect(400, 320, 407, 122));
        EXPECT_EQ(small.useDividend, QRect(712, 304, 95, 16));
        EXPECT_FALSE(small.gridBottomAnchored);
    }
    EXPECT_EQ(D::maxMinPressed("Max", button, grid, use, 691).grid.height(), 591);
    // The caption decides the direction and is matched with its case. Any other text, here "max",
    // gives back the geometry and the caption unchanged.
    const D::MaxMinLayout other = D::maxMinPressed("max", button, grid, use, 691);
    EXPECT_EQ(other.grid, grid);
    EXPECT_EQ(other.button, button);
    EXPECT_EQ(other.caption, "max");
}

TEST(DividendSmallButtons, CaptionPositionsAtTheirDesignSizes)
{
    using B = DividendHistoryData::SmallButton;
    struct Case {
        B button;
        QSize size;
        bool enabled;
        bool hover;
        QPoint at;
    };
    // The caption moves only when the button is both enabled and hovered; a disabled button under
    // the pointer keeps its resting position. For Use Dividend that is (8, 12) at rest and (0, 13)
    // when hovered.
    const Case cases[] = {
        {B::Set, {38, 16}, false, false, {9, 13}},        {B::Set, {38, 16}, false, true, {9, 13}},
        {B::Set, {38, 16}, true, false, {9, 13}},         {B::Set, {38, 16}, true, true, {8, 13}},
        {B::MaxMin, {39, 16}, false, true, {7, 12}},      {B::MaxMin, {39, 16}, true, false, {7, 12}},
        {B::MaxMin, {39, 16}, true, true, {5, 13}},       {B::UseDividend, {95, 16}, false, false, {8, 12}},
        {B::UseDividend, {95, 16}, true, false, {8, 12}}, {B::UseDividend, {95, 16}, true, true, {0, 13}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DividendHistoryData::captionPosition(c.button, c.size, c.enabled, c.hover), c.at)
            << int(c.button) << c.enabled << c.hover;
}

} // namespace
