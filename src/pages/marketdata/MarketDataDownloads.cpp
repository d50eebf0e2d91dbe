#include "pages/marketdata/MarketDataDownloads.h"

#include "app/App.h"
#include "dialogs/MetaStockFilePicker.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/marketdata/DownloadData.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/marketdata/MarketDataServicePanel.h"
#include "pages/marketdata/ServicePanelData.h"
#include "pages/marketdata/WinMarketDataManualEntry.h"
#include "pages/marketdata/WinThrottle.h"
#include "platform/MessageDialog.h"

using Service = ServicePanelData::Service;

namespace
{

MarketDataJob priceJob(Service s)
{
    switch (s) {
    case Service::MarketStack:
        return MarketDataJob::MarketStackPrices;
    case Service::Tiingo:
        return MarketDataJob::TiingoPrices;
    default:
        return MarketDataJob::AlphavantagePrices;
    }
}

} // namespace

MarketDataDownloads::MarketDataDownloads(Form &form, PageHost &host, MarketDataPage &page)
    : PagePart(form, host, &page), m_page(page)
{
    checkDeclared(MarketDataPage::ownRows(*this));
    findControls(form, this);

    using B = ServicePanelData::Button;
    MarketDataServicePanel::setMenuFaces(TAB_MarketData_CanBtn_EnterPriceManually, B::ManualEntry, false);
    MarketDataServicePanel::setMenuFaces(TAB_MarketData_ServiceFormat_CanBtn_Throttle, B::Throttle, true);
    setServiceCaptions(QString());

    FORM_ON(form, MarketDataDownloads, TAB_MarketData_CanBtn_LoadDownloadDividends, MouseDown);
    FORM_ON(form, MarketDataDownloads, TAB_MarketData_CanBtn_LoadDownloadPrice, MouseDown);
    FORM_ON(form, MarketDataDownloads, TAB_MarketData_CanBtn_EnterPriceManually, MouseDown);
    FORM_ON(form, MarketDataDownloads, TAB_MarketData_ServiceFormat_CanBtn_Throttle, MouseDown);
}

void MarketDataDownloads::setServiceCaptions(const QString &service)
{
    using B = ServicePanelData::Button;
    MarketDataServicePanel::setMenuFaces(TAB_MarketData_CanBtn_LoadDownloadPrice, B::Prices, true, service);
    MarketDataServicePanel::setMenuFaces(TAB_MarketData_CanBtn_LoadDownloadDividends, B::Dividends, true, service);
}

MarketDataJobs &MarketDataDownloads::jobs() const
{
    return m_host.marketDataJobs();
}

void MarketDataDownloads::clearRunningSelection()
{
    jobs().clearSymbols();
}

bool MarketDataDownloads::busy() const
{
    return jobs().webJobRunning();
}

QString MarketDataDownloads::selection()
{
    QString &s = m_page.p_TAB_MarketData_DataView_SymbolsSelectedAsString;
    if (s.isEmpty())
        s = DownloadData::selection(m_page.listedSymbols());
    return s;
}

void MarketDataDownloads::runCalculations()
{
    m_host.runCalculations(true, false);
}

void MarketDataDownloads::startWebJob(int job, bool afterStartSteps)
{
    const QString s = m_page.p_TAB_MarketData_DataView_SymbolsSelectedAsString;
    m_page.p_TAB_MarketData_DataView_SymbolsSelectedAsArray = s.split(QLatin1Char(','));
    if (!jobs().isRunning(MarketDataJob(job)))
        jobs().start(MarketDataJob(job), m_page.p_TAB_MarketData_DataView_SymbolsSelectedAsArray, app().p_ServiceKey);
    if (!afterStartSteps)
        return;
    m_page.reload();
    emit m_page.stocksLoaderRestart();
    emit m_page.bannerMessageCleared();
}

bool MarketDataDownloads::TAB_MarketData_CanBtn_LoadDownloadPrice_MouseDown(int, int)
{
    if (busy())
        return false;
    const QString symbols = selection();
    if (DownloadData::noSymbols(symbols)) {
        m_host.showMessageBox(DownloadData::kNoSymbols);
        return false;
    }
    const QString service = m_page.servicePanel->service();
    const Service s = ServicePanelData::service(service);
    if (ServicePanelData::isWebService(s)) {
        if (!MessageDialog::ask(DownloadData::priceConfirmation(service, symbols), DownloadData::kDownload))
            return false;
        startWebJob(int(priceJob(s)), s != Service::MarketStack);
    } else if (s == Service::MetaStock) {
        loadFromDisk();
    }
    runCalculations();
    return false;
}

bool MarketDataDownloads::TAB_MarketData_CanBtn_LoadDownloadDividends_MouseDown(int, int)
{
    if (busy())
        return false;
    const QString symbols = selection();
    if (DownloadData::noSymbols(symbols)) {
        m_host.showMessageBox(DownloadData::kNoSymbols);
        return false;
    }
    const QString service = m_page.servicePanel->service();
    const Service s = ServicePanelData::service(service);
    if (s == Service::Alphavantage || s == Service::MarketStack) {
        if (!MessageDialog::ask(DownloadData::dividendConfirmation(service, symbols), DownloadData::kDownload))
            return false;
        startWebJob(int(s == Service::Alphavantage ? MarketDataJob::AlphavantageDividends
                                                   : MarketDataJob::MarketStackDividends),
                    true);
    }
    runCalculations();
    return false;
}

void MarketDataDownloads::loadFromDisk()
{
    // The load empties its list when it ends; files chosen while it runs join that list.
    const QStringList chosen =
        MetaStockFilePicker::m_TAB_MarketData_METASTOCK_GatherEODFilesFromDisk7or8Column(m_host.widget());
    if (!chosen.isEmpty())
        jobs().start(MarketDataJob::MetaStockImport, chosen);
}

void MarketDataDownloads::m_openManualEntry()
{
    WinMarketDataManualEntry *w = WinMarketDataManualEntry::instance(app().p_db, m_host.widget());
    w->openingFill(m_page.captions(), m_page.topSelectedRowCells());
    w->showModal();
}

bool MarketDataDownloads::TAB_MarketData_CanBtn_EnterPriceManually_MouseDown(int, int)
{
    m_openManualEntry();
    return false;
}

bool MarketDataDownloads::TAB_MarketData_ServiceFormat_CanBtn_Throttle_MouseDown(int, int)
{
    if (busy())
        return false;
    QWidget *main = m_host.widget();
    main->hide();
    MarketDataJobs &j = jobs();
    WinThrottle::open(app().p_db, {j.pauseBetweenDownloadsMs(), [&j](double ms) { j.setPauseBetweenDownloadsMs(ms); },
                                   [main] { main->show(); }});
    return false;
}
