#include "ShownLabel.h"
#include "pages/mystats/MyStatsPage.h"
#include "platform/TextConv.h"
#include "support/Portfolio.h"
#include "support/WinMainFixture.h"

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
    const App &a = f.app;

    EXPECT_EQ(shown(s.TAB_MyStats_Label_CostOfMyPortfolioData), (Shown{"30,000.00", a.p_colorBlueOnBrown, true}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_CostOfMyPortfolio).color, a.p_colorBlueOnBrown);
    EXPECT_EQ(shown(s.TAB_MyStats_Label_TotalSharesOwnedData), (Shown{"150", a.p_colorBlueOnBrown, true}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_CurrentMarketValueData), (Shown{"33,000.00", a.p_colorSuccessOnBrown, true}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_uROIPercentIncludingDividendsData),
              (Shown{"10.67 %", a.p_colorSuccessOnBrown, true}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_EstimatedMonthlyRevenueData), (Shown{"102.50", a.p_colorSuccessOnBrown, true}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_ClosedTrades12MROIDollarsData),
              (Shown{"32,080.00", a.p_colorSuccessOnBrown, true}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_ClosedTradesAvgROIPercentAllData),
              (Shown{"70.00 %", a.p_colorSuccessOnBrown, true}));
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
    EXPECT_EQ(before, (Shown{"3,200.50", a.p_colorSuccessOnBrown, true}));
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
    const QColor plain = f.app.p_colorWhiteOnBrown;
    EXPECT_EQ(shown(s.TAB_MyStats_Label_CostOfMyPortfolioData), (Shown{"0.00", plain, false}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_CostOfMyPortfolio), (Shown{"Cost of My Portfolio", plain, false}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_uROIPercentExcludingDividendsData), (Shown{"0.00 %", plain, false}));
    EXPECT_EQ(shown(s.TAB_MyStats_Label_ClosedTradesAvgROIPercentAllData), (Shown{"0.00 %", plain, false}));
    EXPECT_FALSE(s.TAB_MyStats_Label_Returns->font().bold());
}

TEST(MyStatsSections, AFailingQueryIsShownOnceAndTheLaterSectionsDoNotRun)
{
    WinMainFixture f;
    WinMain &w = f.open();
    settle(w);
    f.db().exec("DROP TABLE " + DbNames::tradeLog(kDemoKey));
    pressMyStats(w);
    // The page load and the button's own run each stop at the first section.
    ASSERT_EQ(f.notices.size(), 2);
    EXPECT_EQ(f.notices[0].title, "Major Error");
    EXPECT_TRUE(f.notices[0].text.contains("no such table")) << f.notices[0].text.toStdString();
    EXPECT_EQ(shown(w.myStatsPage->TAB_MyStats_Label_ClosedTradesROIDollarsAllData),
              (Shown{"0.00", f.app.p_colorWhiteOnBrown, false}));
}
