/*
 * Checks how JobUpdate::handle turns the key and value pairs of a job's update into the steps the
 * caller is to take. The banner is passed in and changed in place, while the returned Steps carry
 * flags such as refreshBanner and restartLoaders. One test covers updates to the banner, the other
 * those with a single step key.
 */
#include "marketdata/JobUpdate.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace MarketDataUpdate;
using JobUpdate::Banner;
using JobUpdate::Steps;

namespace
{

// A negative size or position leaves its key out, which is how an update without that field looks
// to handle.
QVariantMap bannerPairs(const QString &message, int size = -1, int textY = -1)
{
    QVariantMap pairs{{BannerRefresh, true}, {BannerMessage, message}};
    if (size >= 0)
        pairs.insert(BannerFontsize, size);
    if (textY >= 0)
        pairs.insert(BannerTextY, textY);
    return pairs;
}

} // namespace

TEST(JobUpdate, BannerUpdatesWriteTheFieldsTogetherAndEmptyOnesReloadAfterWebJobs)
{
    const struct {
        MarketDataJob job;
        QString before;
        QVariantMap pairs;
        QString message;
        int size;
        int textY;
        bool restartLoaders;
    } cases[] = {
        {MarketDataJob::TiingoPrices, "", bannerPairs("Updating price for A", 65), "Updating price for A", 65, 10,
         false},
        {MarketDataJob::AlphavantagePrices, "Loading price for A", bannerPairs(""), "", 44, 10, true},
        {MarketDataJob::MarketStackPrices, "", bannerPairs("   "), "   ", 44, 10, true},
        {MarketDataJob::MarketStackPrices, "", bannerPairs("{\"error\":1}", 22, 45), "{\"error\":1}", 22, 45, false},
        // An update without text shows what the banner holds.
        {MarketDataJob::MetaStockImport,
         "Loading dividends for X",
         {{BannerRefresh, QStringLiteral("null")}},
         "Loading dividends for X",
         44,
         10,
         false},
        {MarketDataJob::AlphavantageDividends, "", {{BannerRefresh, true}}, "", 44, 10, true},
        // The import's handler restarts no loader.
        {MarketDataJob::MetaStockImport, "Loading A", bannerPairs(""), "", 44, 10, false},
    };
    for (const auto &c : cases) {
        // A fresh banner for each case, with size 44 and position 10; where a case expects these
        // numbers, its update brought no such value.
        Banner banner{c.before, 44, 10};
        const Steps steps = JobUpdate::handle(c.job, c.pairs, banner);
        EXPECT_TRUE(steps.refreshBanner);
        EXPECT_EQ(banner.message, c.message);
        EXPECT_EQ(banner.fontSize, c.size) << c.message.toStdString();
        EXPECT_EQ(banner.textY, c.textY);
        // The loaders restart when a web job's update leaves the banner empty or blank: three
        // blanks count as empty, yet they are stored as they came.
        EXPECT_EQ(steps.restartLoaders, c.restartLoaders) << int(c.job) << " " << c.message.toStdString();
        EXPECT_FALSE(steps.recalculate || steps.restartMarketDataLoader || steps.showIntradayNotice);
    }
}

TEST(JobUpdate, EndStepsAndNoticesBecomeTheirSteps)
{
    Banner banner{"kept", 65, 10};
    const auto steps = [&](MarketDataJob job, const QString &key) {
        return JobUpdate::handle(job, {{key, true}}, banner);
    };
    EXPECT_TRUE(steps(MarketDataJob::AlphavantagePrices, Recalculate).recalculate);
    EXPECT_TRUE(steps(MarketDataJob::MarketStackDividends, RestartMarketDataLoader).restartMarketDataLoader);
    EXPECT_TRUE(steps(MarketDataJob::MetaStockImport, IntradayFile).showIntradayNotice);
    EXPECT_TRUE(steps(MarketDataJob::MetaStockImport, FileError).fatalFileError);
    const Steps reload = steps(MarketDataJob::AlphavantageDividends, ReloadGrids);
    EXPECT_TRUE(reload.restartLoaders);
    EXPECT_FALSE(reload.refreshBanner);
    // The five calls above share this banner, so its unchanged message shows that none of them
    // replaced the text.
    EXPECT_EQ(banner.message, "kept");
}
