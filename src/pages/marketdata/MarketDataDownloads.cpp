#include "pages/marketdata/MarketDataDownloads.h"

#include "app/App.h"
#include "app/UserParameters.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/marketdata/DownloadData.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/marketdata/MarketDataServicePanel.h"
#include "pages/marketdata/ServicePanelData.h"
#include "pages/marketdata/ThrottleData.h"
#include "pages/marketdata/WinMarketDataManualEntry.h"
#include "pages/marketdata/WinThrottle.h"
#include "platform/MessageDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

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

void MarketDataDownloads::setJobs(MarketDataJobs *jobs)
{
    m_jobs = jobs;
    if (!m_jobs)
        return;
    m_jobs->setPauseBetweenDownloadsMs(m_pauseMs);
    // A finished job's values show at the grid's next load; the load empties its list when it ends, so the
    // next press starts from no file.
    connect(m_jobs, &MarketDataJobs::jobFinished, this, [this](MarketDataJob job) {
        if (job == MarketDataJob::MetaStockImport) {
            p_files.clear();
            m_page.restartLoader(1000);
            return;
        }
        m_page.restartLoader(1000);
        emit m_page.stocksLoaderRestart();
    });
}

void MarketDataDownloads::restorePause()
{
    guarded([this] {
        if (const std::optional<QString> v =
                UserParameters(app().p_db).text(Param::p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds))
            m_pauseMs = ThrottleData::fromSetting(*v);
    });
    if (m_jobs)
        m_jobs->setPauseBetweenDownloadsMs(m_pauseMs);
}

void MarketDataDownloads::setServiceCaptions(const QString &service)
{
    using B = ServicePanelData::Button;
    MarketDataServicePanel::setMenuFaces(TAB_MarketData_CanBtn_LoadDownloadPrice, B::Prices, true, service);
    MarketDataServicePanel::setMenuFaces(TAB_MarketData_CanBtn_LoadDownloadDividends, B::Dividends, true, service);
}

void MarketDataDownloads::clearRunningSelection()
{
    if (m_jobs)
        m_jobs->clearSymbols();
}

bool MarketDataDownloads::busy() const
{
    return m_jobs && m_jobs->webJobRunning();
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
    if (m_jobs && !m_jobs->isRunning(MarketDataJob(job)))
        m_jobs->start(MarketDataJob(job), m_page.p_TAB_MarketData_DataView_SymbolsSelectedAsArray, app().p_ServiceKey);
    if (!afterStartSteps)
        return;
    m_page.restartLoader();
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
    const QString symbols = selection(); // an empty selection is asked about too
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
    // "Select Files": several files at once, from the Documents folder; only files that exist are taken.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(m_host.widget(), QStringLiteral("Select Files"), documents);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Select Files"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancel"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList chosen;
    if (dialog.exec() == QDialog::Accepted) {
        for (const QString &f : dialog.selectedFiles())
            if (QFileInfo(f).isFile())
                chosen << f;
    }
    p_files << chosen;
    if (p_files.isEmpty() || !m_jobs)
        return;
    // While the load runs, the new files join its list.
    if (!m_jobs->isRunning(MarketDataJob::MetaStockImport))
        m_jobs->start(MarketDataJob::MetaStockImport, p_files);
    else if (!chosen.isEmpty())
        m_jobs->start(MarketDataJob::MetaStockImport, chosen);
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
    WinThrottle::open(app().p_db, {m_pauseMs,
                                   [this](double ms) {
                                       m_pauseMs = ms;
                                       if (m_jobs)
                                           m_jobs->setPauseBetweenDownloadsMs(ms);
                                   },
                                   [main] { main->show(); }});
    return false;
}
