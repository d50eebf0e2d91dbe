/*
 * Turns one job update, a map of keys, into changes to the caller's banner and the steps the
 * window takes next. Banner fields are read only under the refresh key, while the later steps
 * depend on a key being present, whatever its value.
 */
#include "marketdata/JobUpdate.h"

using namespace MarketDataUpdate;

namespace JobUpdate
{

Steps handle(MarketDataJob job, const QVariantMap &pairs, Banner &banner)
{
    Steps steps;
    if (pairs.contains(BannerRefresh)) {
        // A field missing from the update keeps its earlier value, so the emptiness test below may
        // judge an older message.
        if (pairs.contains(BannerMessage))
            banner.message = pairs.value(BannerMessage).toString();
        if (pairs.contains(BannerFontsize))
            banner.fontSize = pairs.value(BannerFontsize).toInt();
        if (pairs.contains(BannerTextY))
            banner.textY = pairs.value(BannerTextY).toInt();
        steps.refreshBanner = true;
        // The web jobs' handlers reload both grids when they find the message empty; the import's does not.
        if (MarketDataJobs::isWebJob(job) && banner.message.trimmed().isEmpty())
            steps.restartLoaders = true;
    }
    steps.restartLoaders = steps.restartLoaders || pairs.contains(ReloadGrids);
    steps.restartMarketDataLoader = pairs.contains(RestartMarketDataLoader);
    steps.showIntradayNotice = pairs.contains(IntradayFile);
    steps.fatalFileError = pairs.contains(FileError);
    steps.recalculate = pairs.contains(Recalculate);
    return steps;
}

} // namespace JobUpdate
