#pragma once

#include "pages/PagePart.h"
#include "platform/CanvasButton.h"

#include <QLabel>
#include <QStringList>

#include <functional>

class MarketDataJobs;

// The Market Data page's row of action buttons: the price download or MetaStock load, the dividend
// download, the manual entry window and the download pace window. A download starts only while no web
// download runs, takes the chosen rows' symbols (every listed symbol when none is chosen), asks first, and is
// followed at once by the per-trade and per-symbol calculations.
class MarketDataDownloads : public PagePart
{
    Q_OBJECT
public:
    // `pageRows`: the page's table, of which the section declares its own rows.
    MarketDataDownloads(Form &form, PageHost &host, QObject *page, const QList<FormControl> &pageRows);

    // What the buttons ask of the page, wired by the page: the chosen data service, the download selection
    // (the chosen rows' symbols joined by ",", every listed symbol when no row is chosen), and the job's list
    // made of the selection the user confirmed.
    std::function<QString()> service;
    std::function<QString()> selection;
    std::function<QStringList(const QString &confirmed)> selectedSymbols;

    // The price and dividend buttons' captions for the chosen service.
    void setServiceCaptions(const QString &service);
    // Clear: a running web download takes no further symbol.
    void clearRunningSelection();

    FORM_CONTROL(CanvasButton, TAB_MarketData_CanBtn_LoadDownloadDividends);
    FORM_CONTROL(QLabel, TAB_MarketData_CanBtn_Label_LoadDownloadDividends);
    FORM_CONTROL(CanvasButton, TAB_MarketData_CanBtn_LoadDownloadPrice);
    FORM_CONTROL(QLabel, TAB_MarketData_CanBtn_Label_LoadDownloadPrices);
    FORM_CONTROL(CanvasButton, TAB_MarketData_CanBtn_EnterPriceManually);
    FORM_CONTROL(QLabel, TAB_MarketData_CanBtn_Label_EnterPriceManually);
    FORM_CONTROL(CanvasButton, TAB_MarketData_ServiceFormat_CanBtn_Throttle);
    FORM_CONTROL(QLabel, TAB_MarketData_ServiceFormat_CanBtn_Throttle_Label);

    bool TAB_MarketData_CanBtn_LoadDownloadDividends_MouseDown(int x, int y);
    bool TAB_MarketData_CanBtn_LoadDownloadPrice_MouseDown(int x, int y);
    bool TAB_MarketData_CanBtn_EnterPriceManually_MouseDown(int x, int y);
    bool TAB_MarketData_ServiceFormat_CanBtn_Throttle_MouseDown(int x, int y);

signals:
    // A web download started whose page then reloads both grids and empties the banner.
    void downloadStarted();
    // Enter Price Manually was pressed.
    void manualEntryRequested();

private:
    // True while one of the five web downloads runs.
    bool busy() const;
    // The symbols a download press asks for; empty when a download runs or nothing is listed ("No Symbols" shown).
    QString symbolsToDownload();
    // Starts a web job on the selection with the chosen service's key; the Alpha Vantage and Tiingo prices and
    // both dividend jobs then reload the grids and empty the banner.
    void startWebJob(int job, const QString &confirmed, bool afterStartSteps);
    // False when no file was chosen.
    bool loadFromDisk();
    void runCalculations();

    MarketDataJobs &jobs() const;
};
