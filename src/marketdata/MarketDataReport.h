#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// One report of a market data job to the main window, posted to the main thread as one value. The window
// maps each kind to the banner's look (size, colour, position); the job never decides how a report looks.
struct MarketDataReport {
    enum class Kind {
        Progress, // `text` in the progress look: what the job does now
        Problem,  // `text` in the small look: an item skipped and why
        Closing,  // `text` in the small look: the run's last word (ended or stopped, what it stored and skipped)
        Reshow,   // the banner shows again what it holds (an import starts)
        Steps,    // the banner stays as it is; only the steps below
    };
    enum class Reload {
        None,
        Grids,      // the Market Data and Stocks loaders restart, their periods kept
        MarketData, // the Market Data loader restarts with a period of a second
    };
    enum class Notice {
        None,
        IntradayFile, // the import refused an intraday file: a notice that does not wait
    };

    Kind kind = Kind::Steps;
    QString text;
    Reload reload = Reload::None;
    Notice notice = Notice::None;
    QStringList stored; // a store of the job committed these symbols' market data and followed stocks' figures
    // The job recalculated every symbol's figures (the full recalculation's run, in batches): the pages
    // show their figures again once, as after a recalculation of the window's own, rather than batch by batch.
    bool recalculated = false;

    bool operator==(const MarketDataReport &) const = default;

    static MarketDataReport progress(const QString &text)
    {
        return {Kind::Progress, text, Reload::None, Notice::None, {}};
    }
    static MarketDataReport problem(const QString &text)
    {
        return {Kind::Problem, text, Reload::None, Notice::None, {}};
    }
    static MarketDataReport closing(const QString &text, Reload reload)
    {
        return {Kind::Closing, text, reload, Notice::None, {}};
    }
    static MarketDataReport reshow() { return {Kind::Reshow, {}, Reload::None, Notice::None, {}}; }
    static MarketDataReport reloading(Reload reload) { return {Kind::Steps, {}, reload, Notice::None, {}}; }
    static MarketDataReport fileNotice(Notice notice) { return {Kind::Steps, {}, Reload::None, notice, {}}; }
    static MarketDataReport storedSymbols(const QStringList &symbols)
    {
        return {Kind::Steps, {}, Reload::None, Notice::None, symbols};
    }
    static MarketDataReport everyFigureRecalculated()
    {
        return {Kind::Steps, {}, Reload::None, Notice::None, {}, true};
    }
};

Q_DECLARE_METATYPE(MarketDataReport)
