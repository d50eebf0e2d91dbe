#include "ShownLabel.h"
#include "app/TextConv.h"
#include "pages/mystats/MyStatsPage.h"
#include "platform/AppLook.h"
#include "platform/LabelLook.h"
#include "support/Portfolio.h"
#include "support/Recalculation.h"
#include "support/Wait.h"
#include "support/WinMainFixture.h"
#include "support/WriteLock.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>

namespace
{

const QString kDemoKey = App::m_1_createClientKey(App::demoAccountEmail());

Shown shown(const QLabel *l)
{
    return {l->text(), l->palette().color(QPalette::WindowText), l->font().bold()};
}

void pressMyStats(WinMain &w)
{
    QTest::mouseClick(w.MenuButton_Canvas_MyStats, Qt::LeftButton, {}, QPoint(20, 16));
}

} // namespace

TEST(MyStatsSections, TheMenuButtonShowsThePortfolioFigures)
{
    WinMainFixture f;
    Portfolio::write(f.db(), QDate::currentDate(), kDemoKey);
    WinMain &w = f.open();
    settle(w);
    pressMyStats(w);
    ASSERT_EQ(w.winMain_PagePanel->currentIndex(), MyStatsPage::PageIndex);
    const MyStatsPage &s = *w.myStatsPage;

    EXPECT_EQ(shown(s.TAB_MyStats_Label_CostOfMyPortfolioData),
              (Shown{"30,000.00", AppLook::p_colorBlueOnBrown, true}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_CostOfMyPortfolio).color, AppLook::p_colorBlueOnBrown);
    EXPECT_EQ(shown(s.TAB_MyStats_Label_TotalSharesOwnedData), (Shown{"150", AppLook::p_colorBlueOnBrown, true}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_CurrentMarketValueData),
              (Shown{"33,000.00", AppLook::p_colorSuccessOnBrown, true}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_uROIPercentIncludingDividendsData),
              (Shown{"10.67 %", AppLook::p_colorSuccessOnBrown, true}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_EstimatedMonthlyRevenueData),
              (Shown{"102.50", AppLook::p_colorSuccessOnBrown, true}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_ClosedTrades12MROIDollarsData),
              (Shown{"32,080.00", AppLook::p_colorSuccessOnBrown, true}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_ClosedTradesAvgROIPercentAllData),
              (Shown{"70.00 %", AppLook::p_colorSuccessOnBrown, true}));
    // The headings turn bold and keep their colour and underline.
    for (const QLabel *h : {s.TAB_MyStats_Label_OpenTrades, s.TAB_MyStats_Label_ClosedTradesAll}) {
        EXPECT_TRUE(h->font().bold());
        EXPECT_TRUE(h->font().underline());
        EXPECT_EQ(h->palette().color(QPalette::WindowText), QColor(0xE3, 0xE3, 0xE3));
    }
    EXPECT_TRUE(f.notices.isEmpty());

    // Pressed again, the button leaves every label as it was.
    const Shown before = shown(s.TAB_MyStats_Label_uROIDollarsIncludingDividendsData);
    pressMyStats(w);
    EXPECT_EQ(shown(s.TAB_MyStats_Label_uROIDollarsIncludingDividendsData), before);
    EXPECT_EQ(before, (Shown{"3,200.50", AppLook::p_colorSuccessOnBrown, true}));
}

// A download stored a dividend's ex-date as eight digits, the day before the AAPL trade was bought: it sorts
// after the buy date as text, so unrepaired it would count as received. The start's recalculation repairs it
// before reading, without any visit to Details.
TEST(MyStatsSections, AnEightDigitExDateCountsWhereItsDateSaysBeforeAnyDetailsVisit)
{
    WinMainFixture f;
    Portfolio::write(f.db(), QDate::currentDate(), kDemoKey);
    const QDate before = QDate::currentDate().addDays(-501);
    f.db().exec(QStringLiteral("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) "
                               "VALUES ('AAPL', '1.5', ?)"),
                {before.toString(QStringLiteral("yyyyMMdd"))});
    WinMain &w = f.open();
    settle(w);
    pressMyStats(w);
    ASSERT_EQ(w.winMain_PagePanel->currentIndex(), MyStatsPage::PageIndex);
    EXPECT_EQ(w.myStatsPage->TAB_MyStats_Label_uROIDollarsIncludingDividendsData->text(), "3,200.50");
    EXPECT_EQ(f.db().scalarNumber("SELECT count(*) FROM common_DividendHistory WHERE divi_exDividendDate = ?",
                                  {TextConv::sqlDate(before)}),
              1);
    EXPECT_TRUE(f.notices.isEmpty());
}

// A recalculation while the page shows reads the sums again a symbol a slice at a time, the window answering
// between slices: the figures stay as they were until the last slice, a writer on another connection goes through
// mid-way, and a job's store of a symbol already read counts as stored.
TEST(MyStatsSections, ARecalculationReadsTheSumsAgainInSlicesAndCountsWhatWasStoredMeanwhile)
{
    WinMainFixture f;
    Portfolio::write(f.db(), QDate::currentDate(), kDemoKey);
    WinMain &w = f.open();
    settle(w);
    pressMyStats(w);
    MyStatsPage &s = *w.myStatsPage;
    ASSERT_EQ(s.TAB_MyStats_Label_CurrentMarketValueData->text(), "33,000.00");
    s.setSliceMs(0);
    for (const char *table : {"UPDATE all_MarketData SET priceClose = '300' WHERE symbol = 'MSFT'",
                              "UPDATE common_StockData_plus_ClientData SET sd_symbol_lastPrice = '300' "
                              "WHERE sd_symbol_symbol = 'MSFT'"})
        f.db().exec(QString::fromLatin1(table));
    ASSERT_TRUE(recalculateAfterHandWrites(w));

    // The first slice: AAPL's sums, read and not shown yet.
    s.readSlice();
    EXPECT_TRUE(s.isReading());
    EXPECT_EQ(s.TAB_MyStats_Label_CurrentMarketValueData->text(), "33,000.00");
    // A job stores AAPL's figures on its own connection, which the slices leave free, and announces them.
    EXPECT_NO_THROW(
        writeElsewhere(f.app,
                       QStringLiteral("UPDATE %1 SET tl_trade_uPL_cashValue = 20000 WHERE tl_trade_referenceNumber = ?")
                           .arg(DbNames::tradeLog(kDemoKey)),
                       {Portfolio::ref(kDemoKey, "AAPL", 1)}));
    s.refreshSymbols({"AAPL"});

    WAIT_TRUE_FOR(!s.isReading(), 30000);
    // AAPL as the job stored it, MSFT as recalculated: 20,000 + 50 x 300.
    EXPECT_EQ(s.TAB_MyStats_Label_CurrentMarketValueData->text(), "35,000.00");
    EXPECT_EQ(s.TAB_MyStats_Label_CostOfMyPortfolioData->text(), "30,000.00");
    EXPECT_TRUE(f.notices.isEmpty());
}

// The press reads the sums a slice at a time too, the first at once: a book larger than a slice shows the entry
// state until its last slice, the window answering between slices. A run's stores announced at every slice neither
// start the reading again (it would never end) nor go missing when their symbol was read already.
TEST(MyStatsSections, ThePressReadsTheSumsInSlicesThroughTheRunsStores)
{
    WinMainFixture f;
    Portfolio::write(f.db(), QDate::currentDate(), kDemoKey);
    WinMain &w = f.open();
    settle(w);
    MyStatsPage &s = *w.myStatsPage;
    s.setSliceMs(0);
    pressMyStats(w);
    ASSERT_EQ(w.winMain_PagePanel->currentIndex(), MyStatsPage::PageIndex);

    // The first slice has read AAPL's open trade, the first of the log: until the last, no figure shows, not
    // even a zero, which would read as the book's worth.
    ASSERT_TRUE(s.isReading());
    const QColor plain = AppLook::p_colorWhiteOnBrown;
    EXPECT_EQ(shown(s.TAB_MyStats_Label_CurrentMarketValueData), (Shown{"", plain, false}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_CostOfMyPortfolioData), (Shown{"", plain, false}));
    EXPECT_NO_THROW(
        writeElsewhere(f.app,
                       QStringLiteral("UPDATE %1 SET tl_trade_uPL_cashValue = 20000 WHERE tl_trade_referenceNumber = ?")
                           .arg(DbNames::tradeLog(kDemoKey)),
                       {Portfolio::ref(kDemoKey, "AAPL", 1)}));
    for (int slice = 0; slice < 20 && s.isReading(); ++slice) {
        s.refreshSymbols({"AAPL"});
        s.readSlice();
    }
    EXPECT_FALSE(s.isReading());
    // AAPL as the job stored it, MSFT as it was: 20,000 + 14,000.
    EXPECT_EQ(shown(s.TAB_MyStats_Label_CurrentMarketValueData),
              (Shown{"34,000.00", AppLook::p_colorSuccessOnBrown, true}));
    EXPECT_EQ(s.TAB_MyStats_Label_CostOfMyPortfolioData->text(), "30,000.00");
    EXPECT_TRUE(f.notices.isEmpty());
}

TEST(MyStatsSections, AnotherClientFindsEveryFigureBackAtZero)
{
    WinMainFixture f;
    Portfolio::write(f.db(), QDate::currentDate(), kDemoKey);
    f.addClient(QStringLiteral("ann@example.com"));
    WinMain &w = f.open();
    settle(w);
    pressMyStats(w);
    const MyStatsPage &s = *w.myStatsPage;
    ASSERT_EQ(s.TAB_MyStats_Label_CostOfMyPortfolioData->text(), "30,000.00");

    w.MenuComboBox_Clients->setCurrentIndex(w.MenuComboBox_Clients->findText(QStringLiteral("ann@example.com")));
    ASSERT_EQ(f.app.p_clientEmail, "ann@example.com");
    const QColor plain = AppLook::p_colorWhiteOnBrown;
    EXPECT_EQ(shown(s.TAB_MyStats_Label_CostOfMyPortfolioData), (Shown{"0.00", plain, false}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_CostOfMyPortfolio), (Shown{"Cost of My Portfolio", plain, false}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_uROIPercentExcludingDividendsData), (Shown{"0.00 %", plain, false}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_ClosedTradesAvgROIPercentAllData), (Shown{"0.00 %", plain, false}));
    EXPECT_FALSE(s.TAB_MyStats_Label_Returns->font().bold());
}

// A failed reading shows no figure: neither zeros nor the figures of the visit before, and the notice says
// the figures could not be read.
TEST(MyStatsSections, AFailingQueryIsShownOnceAndLeavesEveryFigureEmpty)
{
    WinMainFixture f;
    Portfolio::write(f.db(), QDate::currentDate(), kDemoKey);
    WinMain &w = f.open();
    settle(w);
    pressMyStats(w);
    const MyStatsPage &s = *w.myStatsPage;
    ASSERT_EQ(s.TAB_MyStats_Label_CostOfMyPortfolioData->text(), "30,000.00");
    ASSERT_TRUE(f.notices.isEmpty());

    f.db().exec("DROP TABLE " + DbNames::tradeLog(kDemoKey));
    pressMyStats(w);
    // One press, one message.
    ASSERT_EQ(f.notices.size(), 1);
    EXPECT_EQ(f.notices[0].title, "Database Error");
    EXPECT_TRUE(f.notices[0].text.startsWith("The figures could not be read.\n")) << f.notices[0].text.toStdString();
    EXPECT_TRUE(f.notices[0].text.contains("\nThe table " + kDemoKey + "_tl is not there."))
        << f.notices[0].text.toStdString();
    const QColor plain = AppLook::p_colorWhiteOnBrown;
    for (const QLabel *l :
         {s.TAB_MyStats_Label_CostOfMyPortfolioData, s.TAB_MyStats_Label_CurrentMarketValueData,
          s.TAB_MyStats_Label_uROIPercentExcludingDividendsData, s.TAB_MyStats_Label_ClosedTradesROIDollarsAllData})
        EXPECT_EQ(shown(l), (Shown{"", plain, false})) << l->objectName().toStdString();
    EXPECT_EQ(shown(s.TAB_MyStats_Label_CostOfMyPortfolio), (Shown{"Cost of My Portfolio", plain, false}));
    EXPECT_FALSE(s.TAB_MyStats_Label_OpenTrades->font().bold());
}

// A share total summed from many fractional trades shows its figure at the page's size, not its sum's last digits
// squeezed into the box.
TEST(MyStatsSections, ASumOfManyFractionalTradesShowsItsFigureAtThePagesSize)
{
    WinMainFixture f;
    const QDate today = QDate::currentDate();
    TestRows::marketData(f.db(), "FRC", "Fraction Co", "1", today.toString(Qt::ISODate));
    TestRows::follow(f.db(), "FRC", {"sd_symbol_companyName", "Fraction Co", "sd_symbol_lastPrice", "1"});
    {
        Transaction tx(f.db());
        for (int i = 0; i < 100; ++i)
            TestRows::trade(f.db(), kDemoKey,
                            {"tl_trade_referenceNumber", QStringLiteral("FRC_%1").arg(i), "tl_trade_symbol", "FRC",
                             "tl_trade_shares", "16639.454", "tl_trade_buyToOpenDate", today.toString(Qt::ISODate),
                             "tl_trade_amountInvested_initialCost", "100", "tl_trade_uPL_cashValue", "100"});
        tx.commit();
    }
    WinMain &w = f.open();
    settle(w);
    pressMyStats(w);
    const MyStatsPage &s = *w.myStatsPage;
    EXPECT_EQ(s.TAB_MyStats_Label_TotalSharesOwnedData->text(), "1,663,945.4");
    EXPECT_EQ(s.TAB_MyStats_Label_TotalSharesOwnedData->font().pixelSize(),
              s.TAB_MyStats_Label_TotalSharesOwned->font().pixelSize());
    EXPECT_TRUE(f.notices.isEmpty());
}

// Figures in the millions, losses among them, and percentages in the hundred thousands show whole in their boxes
// (a text too wide for its box at the design size would take a smaller size).
TEST(MyStatsSections, LargeFiguresShowWholeInTheirBoxes)
{
    WinMainFixture f;
    const QDate today = QDate::currentDate();
    TestRows::marketData(f.db(), "BIG", "Big Payer", "0.01", today.toString(Qt::ISODate));
    TestRows::follow(f.db(), "BIG", {"sd_symbol_companyName", "Big Payer", "sd_symbol_lastPrice", "0.01"});
    // clang-format off
    TestRows::trade(f.db(), kDemoKey, {
        "tl_trade_referenceNumber", "BIG_1", "tl_trade_symbol", "BIG", "tl_trade_lastPrice", "0.01",
        "tl_trade_shares", "99999", "tl_trade_buyToOpenDate", today.addDays(-500).toString(Qt::ISODate),
        "tl_trade_buyToOpenPrice", "99.99", "tl_trade_amountInvested_initialCost", "9998900.01",
        "tl_trade_uPL_dividendsReceived", "999999.99", "tl_trade_uPL_cashValue", "999.99",
        "tl_trade_uPL_PreDividendsDollars", "-9997900.02", "tl_trade_uPL_PostDividendsDollars", "-8997900.03",
        "tl_trade_predicted_rev_curr_Annual", "2599974", "tl_trade_predicted_rev_ttm_Annual_inDollarsAndCents",
        "2599974"});
    TestRows::trade(f.db(), kDemoKey, {
        "tl_trade_referenceNumber", "BIG_2", "tl_trade_symbol", "BIG", "tl_trade_lastPrice", "0.01",
        "tl_trade_shares", "99999", "tl_trade_buyToOpenDate", today.addDays(-400).toString(Qt::ISODate),
        "tl_trade_buyToOpenPrice", "0.01", "tl_trade_amountInvested_initialCost", "999.99",
        "tl_trade_sellToCloseDate", today.addDays(-30).toString(Qt::ISODate), "tl_trade_sellToClosePrice", "99.99",
        "tl_trade_uPL_dividendsReceived", "0", "tl_trade_uPL_cashValue", "9998900.01",
        "tl_trade_uPL_PreDividendsDollars", "9997900.02", "tl_trade_uPL_PostDividendsDollars", "9997900.02"});
    // clang-format on
    WinMain &w = f.open();
    settle(w);
    pressMyStats(w);
    const MyStatsPage &s = *w.myStatsPage;
    ASSERT_EQ(s.TAB_MyStats_Label_CostOfMyPortfolioData->text(), "9,998,900.01");
    ASSERT_EQ(s.TAB_MyStats_Label_uROIDollarsExcludingDividendsData->text(), "-9,997,900.02");
    for (const QLabel *l : w.form().page(MyStatsPage::PageIndex)->findChildren<QLabel *>()) {
        if (l->objectName().contains("Data")) {
            EXPECT_TRUE(LabelLook::textFits(l)) << l->objectName().toStdString() << ": " << l->text().toStdString();
        }
    }
    EXPECT_TRUE(f.notices.isEmpty());
}
