#include "pages/mystats/MyStatsPage.h"
#include "mainwindow/WinMain.h"
#include "support/TestSupport.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

namespace
{

struct MyStatsWindow {
    MyStatsWindow()
    {
        w.show();
        w.winMain_PagePanel->setCurrentIndex(MyStatsPage::PageIndex);
        QCoreApplication::processEvents();
    }
    WinMain w;
    MyStatsPage &s = *w.myStatsPage;

    QList<QLabel *> labels() const
    {
        QList<QLabel *> out;
        for (const FormControl &r : MyStatsPage::controls())
            out << w.findChild<QLabel *>(r.name);
        return out;
    }
};

const QColor kDesignText(0xE3, 0xE3, 0xE3);

} // namespace

TEST(MyStatsPage, SectionsCaptionsAndValuesAtDesignSize)
{
    MyStatsWindow f;
    MyStatsPage &s = f.s;

    struct Row {
        QLabel *label;
        const char *text;
        QRect box;
        bool underlined; // the five section titles
    };
    const QList<Row> rows = {
        {s.TAB_MyStats_Label_OpenTrades, "Open Trades", {40, 116, 262, 20}, true},
        {s.TAB_MyStats_Label_CostOfMyPortfolio, "Cost of My Portfolio", {47, 139, 256, 20}, false},
        {s.TAB_MyStats_Label_CostOfMyPortfolioData, "-", {323, 139, 125, 20}, false},
        {s.TAB_MyStats_Label_CurrentMarketValue, "Current Market (Cash) Value", {47, 206, 256, 20}, false},
        {s.TAB_MyStats_Label_Returns, "Returns", {40, 245, 132, 20}, true},
        {s.TAB_MyStats_Label_uROIPercentIncludingDividendsData, "-", {323, 372, 125, 20}, false},
        {s.TAB_MyStats_Label_OpenTradesEstimatedRevenue, "Open Trades Estimated Revenue", {40, 417, 263, 20}, true},
        {s.TAB_MyStats_Label_EstimatedAnnualRevenue, "Est. Regular Annual Revenue", {47, 442, 256, 20}, false},
        {s.TAB_MyStats_Label_EstimatedAnnualRevenueData, "-", {323, 445, 125, 20}, false},
        {s.TAB_MyStats_Label_EstimatedAnnualRevenueTTM, "Est. Annual Revenue TTM", {47, 499, 255, 20}, false},
        {s.TAB_MyStats_Label_EstimatedMonthlyRevenueTTM, "Est. Monthly Revenue TTM", {40, 522, 262, 20}, false},
        {s.TAB_MyStats_Label_EstimatedMonthlyRevenueDataTTM, "-", {322, 522, 125, 20}, false},
        {s.TAB_MyStats_Label_ClosedTradedPast12Months, "Closed Trades Past 12 Months", {40, 574, 292, 20}, true},
        {s.TAB_MyStats_Label_ClosedTrades12MROIDollarsData, "-", {323, 603, 125, 20}, false},
        {s.TAB_MyStats_Label_ClosedTradesAll, "Closed Trades All", {40, 658, 292, 20}, true},
        {s.TAB_MyStats_Label_ClosedTradesAvgROIPercentAll, "Closed Trades Avg ROI Percent", {47, 708, 256, 20}, false},
        {s.TAB_MyStats_Label_ClosedTradesAvgROIPercentAllData, "-", {323, 708, 125, 20}, false},
    };
    for (const Row &r : rows) {
        const std::string name = r.label->objectName().toStdString();
        EXPECT_EQ(r.label->text(), QString::fromUtf8(r.text)) << name;
        EXPECT_EQ(windowBox(r.label), r.box) << name;
        EXPECT_EQ(r.label->font().underline(), r.underlined) << name;
        // A title's size steps down where its underline would not fit the box.
        if (r.underlined)
            EXPECT_LE(r.label->font().pixelSize(), 17) << name;
        else
            EXPECT_EQ(r.label->font().pixelSize(), 17) << name;
        // Titles keep the default left alignment; captions and values line up at their right edge.
        EXPECT_EQ(bool(r.label->alignment() & Qt::AlignRight), !r.underlined) << name;
        EXPECT_TRUE(r.label->isVisible()) << name;
    }

    // Every label of the page: design colour, not bold; every value reads "-" until the page loads.
    int values = 0;
    for (QLabel *l : f.labels()) {
        ASSERT_NE(l, nullptr);
        if (l == s.Label_Panel_MyStats)
            continue;
        const std::string name = l->objectName().toStdString();
        EXPECT_EQ(l->palette().color(QPalette::WindowText), kDesignText) << name;
        EXPECT_FALSE(l->font().bold()) << name;
        if (l->objectName().contains(QLatin1String("Data"))) {
            EXPECT_EQ(l->text(), "-") << name;
            ++values;
        }
    }
    EXPECT_EQ(values, 17); // one per caption
    EXPECT_FALSE(s.Label_Panel_MyStats->isVisible());
    EXPECT_EQ(s.Label_Panel_MyStats->text(), "MyStats");
}

TEST(MyStatsPage, TooltipsExplainTheDividendFigures)
{
    MyStatsWindow f;
    MyStatsPage &s = f.s;
    const QString ttm = QStringLiteral("Trailing Twelve Month\nIncludes Special  and one time dividends.");
    const QString exDividend = QStringLiteral("Includes purchases before the ex-dividend date.");
    const QHash<QLabel *, QString> tips = {
        {s.TAB_MyStats_Label_EstimatedAnnualRevenueTTM, ttm},
        {s.TAB_MyStats_Label_EstimatedAnnualRevenueDataTTM, ttm},
        {s.TAB_MyStats_Label_EstimatedMonthlyRevenueTTM, ttm},
        {s.TAB_MyStats_Label_EstimatedMonthlyRevenueDataTTM, ttm},
        {s.TAB_MyStats_Label_DividendsReceived, exDividend},
        {s.TAB_MyStats_Label_uROIDollarsIncludingDividends, exDividend},
        {s.TAB_MyStats_Label_uROIPercentIncludingDividends, exDividend},
        {s.TAB_MyStats_Label_EstimatedAnnualRevenue, QStringLiteral("Current Rates")},
    };
    for (QLabel *l : f.labels())
        EXPECT_EQ(l->toolTip(), tips.value(l)) << l->objectName().toStdString();
    // The two-line tooltip really shows as two lines.
    QLabel probe(ttm);
    QLabel oneLine(QStringLiteral("Trailing Twelve Month"));
    EXPECT_GT(probe.sizeHint().height(), oneLine.sizeHint().height());
}

TEST(MyStatsPage, LabelsKeepTheirBoxesWhenTheWindowGrows)
{
    MyStatsWindow f;
    QHash<QLabel *, QRect> before;
    for (QLabel *l : f.labels())
        before.insert(l, windowBox(l));
    f.w.resize(1400, 900);
    QTRY_COMPARE(f.w.size(), QSize(1400, 900));
    QCoreApplication::processEvents();
    for (QLabel *l : f.labels())
        EXPECT_EQ(windowBox(l), before.value(l)) << l->objectName().toStdString();
    EXPECT_EQ(f.w.form().page(MyStatsPage::PageIndex)->size(), QSize(1400, 791));
}

TEST(MyStatsPage, Screenshot)
{
    const QString shots = qEnvironmentVariable("MERVOLIN_SHOTS"); // a folder to keep the pictures in
    if (shots.isEmpty())
        GTEST_SKIP() << "set MERVOLIN_SHOTS to a folder to keep the picture";
    MyStatsWindow f;
    ASSERT_TRUE(f.w.grab().save(shots + QStringLiteral("/mystats.png")));
}
