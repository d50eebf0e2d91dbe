#include "pages/marketdata/MarketDataDownloads.h"

#include "app/App.h"
#include "app/WinMessage.h"
#include "dialogs/MetaStockFilePicker.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/ButtonLooks.h"
#include "pages/PageHost.h"
#include "pages/marketdata/DownloadData.h"
#include "pages/marketdata/ServicePanelData.h"
#include "pages/marketdata/WinThrottle.h"
#include "platform/MessageDialog.h"

#include <memory>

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

MarketDataDownloads::MarketDataDownloads(Form &form, PageHost &host, QObject *page, const QList<FormControl> &pageRows)
    : PagePart(form, host, page)
{
    checkDeclared(declaredRows(pageRows));
    findControls(form, this);

    using B = ServicePanelData::Button;
    ButtonLooks::setMenuFaces(TAB_MarketData_CanBtn_EnterPriceManually, false, false,
                              ServicePanelData::captions(B::ManualEntry));
    ButtonLooks::setMenuFaces(TAB_MarketData_ServiceFormat_CanBtn_Throttle, true, true,
                              ServicePanelData::captions(B::Throttle));
    setServiceCaptions(QString());

    FORM_ON(form, MarketDataDownloads, TAB_MarketData_CanBtn_LoadDownloadDividends, MouseDown);
    FORM_ON(form, MarketDataDownloads, TAB_MarketData_CanBtn_LoadDownloadPrice, MouseDown);
    FORM_ON(form, MarketDataDownloads, TAB_MarketData_CanBtn_EnterPriceManually, MouseDown);
    FORM_ON(form, MarketDataDownloads, TAB_MarketData_ServiceFormat_CanBtn_Throttle, MouseDown);
}

void MarketDataDownloads::setServiceCaptions(const QString &service)
{
    using B = ServicePanelData::Button;
    ButtonLooks::setMenuFaces(TAB_MarketData_CanBtn_LoadDownloadPrice, false, true,
                              ServicePanelData::captions(B::Prices, service));
    ButtonLooks::setMenuFaces(TAB_MarketData_CanBtn_LoadDownloadDividends, false, true,
                              ServicePanelData::captions(B::Dividends, service));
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

QString MarketDataDownloads::symbolsToDownload()
{
    if (busy())
        return {};
    const QString symbols = selection();
    if (DownloadData::noSymbols(symbols)) {
        m_host.showMessageBox(DownloadData::kNoSymbols);
        return {};
    }
    return symbols;
}

void MarketDataDownloads::runCalculations()
{
    m_host.runCalculations();
}

void MarketDataDownloads::startWebJob(int job, const QString &confirmed, bool afterStartSteps)
{
    // One web download at a time. Each press was asked while none ran, and each Download answered starts its run:
    // one answered while an earlier answer's run goes on starts once that has ended, those waiting in the order
    // answered (the first started, the next waits again).
    if (busy()) {
        auto waiting = std::make_shared<QMetaObject::Connection>();
        *waiting = connect(&jobs(), &MarketDataJobs::jobFinished, this,
                           [this, waiting, job, confirmed, afterStartSteps](MarketDataJob ended) {
                               if (!MarketDataJobs::isWebJob(ended))
                                   return;
                               disconnect(*waiting);
                               guarded([&] { startWebJob(job, confirmed, afterStartSteps); });
                           });
        return;
    }
    // What the question named: a reload of the grid while it was up drops the chosen rows, not the answer.
    const QStringList symbols = selectedSymbols(confirmed);
    // Its stores refresh the figures of what they store: the run adds no full recalculation.
    if (!jobs().isRunning(MarketDataJob(job)))
        jobs().start(MarketDataJob(job), symbols, app().p_ServiceKey);
    if (afterStartSteps)
        emit downloadStarted();
}

bool MarketDataDownloads::TAB_MarketData_CanBtn_LoadDownloadPrice_MouseDown(int, int)
{
    const QString symbols = symbolsToDownload();
    if (symbols.isEmpty())
        return false;
    const QString chosen = service();
    const Service s = ServicePanelData::service(chosen);
    if (ServicePanelData::isWebService(s)) {
        MessageDialog::ask(this, DownloadData::priceConfirmation(chosen, symbols), DownloadData::kDownload,
                           MessageDialog::Icon::None, symbols.split(QLatin1Char(',')), [this, s, symbols](bool yes) {
                               if (yes)
                                   startWebJob(int(priceJob(s)), symbols, s != Service::MarketStack);
                           });
    } else if (s == Service::MetaStock) {
        // The file picker opens in its turn, as a question would.
        WinMessage::pressInTurn(this, {QStringLiteral("Select Files")}, [this] {
            if (!loadFromDisk())
                runCalculations();
        });
    }
    return false;
}

bool MarketDataDownloads::TAB_MarketData_CanBtn_LoadDownloadDividends_MouseDown(int, int)
{
    const QString symbols = symbolsToDownload();
    if (symbols.isEmpty())
        return false;
    const QString chosen = service();
    const Service s = ServicePanelData::service(chosen);
    if (s == Service::Alphavantage || s == Service::MarketStack) {
        MessageDialog::ask(this, DownloadData::dividendConfirmation(chosen, symbols), DownloadData::kDownload,
                           MessageDialog::Icon::None, symbols.split(QLatin1Char(',')), [this, s, symbols](bool yes) {
                               if (yes)
                                   startWebJob(int(s == Service::Alphavantage ? MarketDataJob::AlphavantageDividends
                                                                              : MarketDataJob::MarketStackDividends),
                                               symbols, true);
                           });
    } else {
        runCalculations();
    }
    return false;
}

bool MarketDataDownloads::loadFromDisk()
{
    // The load empties its list when it ends; files chosen while it runs join that list, and that run's stores
    // keep the figures current.
    const QStringList chosen =
        MetaStockFilePicker::m_TAB_MarketData_METASTOCK_GatherEODFilesFromDisk7or8Column(m_host.widget());
    if (chosen.isEmpty())
        return false;
    jobs().start(MarketDataJob::MetaStockImport, chosen);
    return true;
}

bool MarketDataDownloads::TAB_MarketData_CanBtn_EnterPriceManually_MouseDown(int, int)
{
    emit manualEntryRequested();
    return false;
}

bool MarketDataDownloads::TAB_MarketData_ServiceFormat_CanBtn_Throttle_MouseDown(int, int)
{
    if (busy())
        return false;
    // In its turn, as a question would: a download answered meanwhile has the pace to itself, and the window takes the
    // place of a page no longer on screen (the administration window opened meanwhile) no more.
    WinMessage::pressInTurn(this, {QStringLiteral("Pause Time Between Download Requests")}, [this] {
        QWidget *main = m_host.widget();
        if (busy() || !main->isVisible())
            return;
        main->hide();
        MarketDataJobs &j = jobs();
        WinThrottle::open(app().p_db,
                          {j.pauseBetweenDownloadsMs(), [&j](double ms) { j.setPauseBetweenDownloadsMs(ms); },
                           [main] { main->show(); }});
    });
    return false;
}
