#pragma once

#include "pages/PagePart.h"
#include "platform/CanvasButton.h"

#include <QLabel>
#include <QStringList>

class MarketDataJobs;
class MarketDataPage;

// The Market Data page's row of action buttons: the price download or MetaStock load, the dividend
// download, the manual entry window and the download pace window. A download starts only while no web
// download runs, takes the chosen rows' symbols (every listed symbol when none is chosen), asks first, and is
// followed at once by the per-trade and per-symbol calculations.
class MarketDataDownloads : public PagePart
{
    Q_OBJECT
public:
    MarketDataDownloads(Form &form, PageHost &host, MarketDataPage &page);

    // The price and dividend buttons' captions for the chosen service.
    void setServiceCaptions(const QString &service);
    // Clear: a running web download takes no further symbol.
    void clearRunningSelection();
    // Opens the manual entry window on the grid's topmost selected row and waits for it to close.
    void m_openManualEntry();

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

private:
    // True while one of the five web downloads runs.
    bool busy() const;
    // The download selection, gathered from every listed symbol when no row is chosen.
    QString selection();
    // Starts a web job on the selection with the chosen service's key; the Alpha Vantage and Tiingo prices and
    // both dividend jobs then reload the grids and empty the banner.
    void startWebJob(int job, bool afterStartSteps);
    void loadFromDisk();
    void runCalculations();

    MarketDataJobs &jobs() const;

    MarketDataPage &m_page;
};
