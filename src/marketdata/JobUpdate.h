#pragma once

#include "marketdata/MarketDataJobs.h"

#include <QString>
#include <QVariantMap>

// The main thread's side of a market data job's update: the banner fields it writes and the steps the
// window then takes (show or hide the banner, restart the loaders, the import's notices, the recalculation
// after a price job). Widget-free, so the window only carries the steps out.
namespace JobUpdate
{

struct Banner {
    QString message;
    int fontSize = 0;
    int textY = 10;
};

struct Steps {
    bool refreshBanner = false;           // shown when the trimmed message is not empty, else hidden; repainted now
    bool restartLoaders = false;          // the Market Data and Stocks loaders restart, their periods kept
    bool restartMarketDataLoader = false; // its period becomes 1000 ms, then it restarts
    bool showIntradayNotice = false;      // the modeless "Unable to read this file." window
    bool fatalFileError = false;          // "Major Error", "Error accessing file.", then the program ends
    bool recalculate = false;             // the per-trade and per-symbol calculations
};

// Writes the update's banner fields into `banner` and gives the steps.
Steps handle(MarketDataJob job, const QVariantMap &pairs, Banner &banner);

inline const QString kIntradayTitle = QStringLiteral("Unable to read this file.");
inline const QString kIntradayText = QStringLiteral("This appears to be an intraday file.  \n\nPlease switch to 8 "
                                                    "columns with company names or \n\n7 columns without company "
                                                    "names.");
constexpr int kIntradayFontSize = 20;
inline const QString kFileErrorTitle = QStringLiteral("Major Error");
inline const QString kFileErrorText = QStringLiteral("Error accessing file.");

} // namespace JobUpdate
