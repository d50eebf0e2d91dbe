// The market data jobs seen from the main window: the banner each report writes, the loaders and the
// calculations after a job, the import's notices, and a job that fails.
#include "app/WinMessage.h"
#include "mainwindow/WinMain.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/details/DetailsInfoSection.h"
#include "pages/details/DetailsPage.h"
#include "pages/details/DetailsTradeForm.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/mystats/MyStatsPage.h"
#include "pages/mytrades/MyTradesPage.h"
#include "pages/stocks/StocksPage.h"
#include "platform/ActionTimer.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "support/LocalService.h"
#include "support/Wait.h"
#include "support/WinMainFixture.h"
#include "support/WriteLock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

// Stands in for the web service: the symbol picks the outcome and the function picks the kind of
// reply. "FAIL" is tested first, so it gets status 500 for prices and dividends alike. The
// dividend reply carries an amount but no frequency, which the dividend test relies on.
LocalService::Reply quote(const httplib::Request &req)
{
    const std::string symbol = req.get_param_value("symbol");
    if (symbol == "FAIL")
        return {500, "Internal Server Error"};
    if (req.get_param_value("function") == "DIVIDENDS")
        return {200, "{\n\"symbol\": \"" + symbol +
                         "\",\n\"data\": [\n{\n\"ex_dividend_date\": \"2024-02-08\",\n"
                         "\"declaration_date\": \"2024-01-30\",\n\"record_date\": \"2024-02-09\",\n"
                         "\"payment_date\": \"2024-03-09\",\n\"amount\": \"1.66\"\n}\n]\n}"};
    // The price comes with four decimals. The tests expect it stored as 160.86 and shown on the
    // Details page as 160.8600, and it differs from the 150.00 that the fixture stores beforehand,
    // so a finished download can be told from an untouched row.
    return {200, "{\n\"Global Quote\": {\n\"01. symbol\": \"" + symbol +
                     "\",\n\"05. price\": \"160.8600\",\n\"07. latest trading day\": \"2024-01-05\"\n}\n}"};
}

// A MetaStock file of these lines in `dir`.
QString writtenFile(const QTemporaryDir &dir, const char *name, const QByteArray &lines)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void. The
    // bytes reach the disk when `file` is destroyed at the return, so a job started afterwards
    // reads the whole file.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines);
    return path;
}

// Member order matters here: the service is built first, since the constructor body needs its
// address, and destroyed last, so it still answers while the window and its jobs go down. The spy
// goes first of the three, before the window whose jobs it watches.
class WinMainJobs : public ::testing::Test
{
protected:
    WinMainJobs() : service(quote)
    {
        // The settings and rows below are stored before a test calls open(), so the window finds
        // them when it starts. IBM begins at 150.00.
        f.pointServicesAt(service.baseUrl());
        f.setSetting(QStringLiteral("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds"), QStringLiteral("0"));
        f.market(QStringLiteral("IBM"), QStringLiteral("IBM Corp"), QStringLiteral("150.00"));
        f.follow(QStringLiteral("IBM"));
    }
    // Opens the window, lets it settle and then starts counting finished jobs. A test calls this
    // before runJob, which reads `spy` without checking it for null.
    WinMain &open()
    {
        WinMain &w = f.open();
        settle(w);
        spy = std::make_unique<QSignalSpy>(&w.marketDataJobs(), &MarketDataJobs::jobFinished);
        return w;
    }
    // Starts a job and runs the event loop until it reports its end, at most 30 seconds. A failed
    // ASSERT in here leaves this helper alone; the calling test goes on to its own checks.
    void runJob(WinMain &w, MarketDataJob job, const QStringList &items)
    {
        // The count is compared with its value before the start, so one spy serves several runs in
        // a test: after a first job the wait is for a second signal, not for the one already
        // recorded.
        const qsizetype before = spy->size();
        ASSERT_TRUE(w.marketDataJobs().start(job, items, QStringLiteral("KEY")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return spy->size() > before; }, 30000));
    }

    LocalService service;
    WinMainFixture f;
    std::unique_ptr<QSignalSpy> spy;
};

} // namespace

TEST_F(WinMainJobs, APriceDownloadEndsWithItsClosingLineReloadsAndRecalculates)
{
    WinMain &w = open();
    ActionTimer *marketLoader = w.marketDataPage->TAB_MarketData_Timer_LoadStocks;
    // Without this wait the opening's own load could be counted by the spy below, and the single
    // load expected at the end would no longer belong to the download.
    WAIT_TRUE(!marketLoader->isRunning()); // the opening's load is done
    QSignalSpy marketLoads(marketLoader, &ActionTimer::action);
    QStringList shown;
    // Records the banner as it stands after each report. Qt runs slots in the order they were
    // connected, so one the window connected while opening has already written its text when this
    // one reads it. A hidden banner is recorded as an empty string.
    QObject::connect(&w.marketDataJobs(), &MarketDataJobs::reported, &w,
                     [&] { shown << (w.Banner_Canvas->isVisible() ? w.banner->p_Banner_Canvas_Message : QString()); });

    runJob(w, MarketDataJob::AlphavantagePrices, {"IBM"});

    EXPECT_TRUE(shown.contains(QStringLiteral("Loading price for IBM")));
    EXPECT_EQ(w.banner->p_Banner_Canvas_Message,
              "The download from Alpha Vantage ended: 1 price stored, none skipped.");
    EXPECT_EQ(w.banner->p_Banner_Canvas_Fontsize, 18);
    EXPECT_TRUE(w.Banner_Canvas->isVisible());
    // The reply's "160.8600" is stored without its trailing zeros.
    EXPECT_EQ(f.db().scalarText("SELECT priceClose FROM all_MarketData WHERE symbol = 'IBM'"), "160.86");
    // The calculations ran on the new price, and the Stocks grid reloads from it.
    EXPECT_EQ(f.stock(QStringLiteral("IBM"), QStringLiteral("sd_symbol_lastPrice")), "160.86");
    // The reload comes from a timer after the job's end, so it is waited for; one load is expected
    // for the one download.
    WAIT_EQ(marketLoads.size(), 1);
}

// The closing line waits for the user: they go to Details after the run and enter a trade, with presses and keys
// through the window, and the line stays until they press the banner.
TEST_F(WinMainJobs, TheClosingLineStaysThroughPressesAndKeysElsewhereUntilTheBannerIsPressed)
{
    // One trade is there from the start, so the Add further down must bring the log to two rows.
    f.openTrade(App::m_1_createClientKey(App::demoAccountEmail()), QStringLiteral("IBM_1"), QStringLiteral("IBM"),
                QStringLiteral("1"), QStringLiteral("100"));
    WinMain &w = open();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Presses at the control's centre, but through the window: the point is mapped to window
    // coordinates and the event goes to whatever lies there. A banner covering the control would
    // take the press, which a click sent straight to the widget would not show.
    const auto press = [&w](QWidget *control) {
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, control->mapTo(&w, control->rect().center()));
    };
    // Keys are sent to the window too and reach the widget that has the focus, so a field must be
    // pressed before typing.
    const auto type = [&w](const QString &text) {
        for (const QChar c : text)
            QTest::keyClick(w.windowHandle(), c.toLatin1());
    };
    press(w.MenuButton_Canvas_MarketData);
    runJob(w, MarketDataJob::AlphavantagePrices, {"IBM"});
    // The line is kept as text so that the later comparison also catches a banner that stayed
    // visible with other words.
    const QString closing = w.banner->p_Banner_Canvas_Message;
    ASSERT_TRUE(closing.startsWith(QLatin1String("The download from Alpha Vantage ended")));
    ASSERT_TRUE(w.Banner_Canvas->isVisible());

    // The selected symbol is set before the menu press, so the Details page opens on IBM and the
    // trade goes to that symbol.
    f.app.p_currentSelectionSymbol = QStringLiteral("IBM");
    press(w.MenuButton_Canvas_Details);
    ASSERT_EQ(w.winMain_PagePanel->currentIndex(), DetailsPage::PageIndex);
    DetailsTradeForm *form = w.detailsPage->tradeForm;
    press(form->TAB_Details_Ledger_Shares_TextField);
    type(QStringLiteral("3"));
    press(form->TAB_Details_Ledger_BuyPrice_TextField);
    type(QStringLiteral("150"));
    // Tab moves the focus on from the price field, so its editing ends before the Add button is
    // pressed.
    QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
    press(form->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
    // The seeded trade and the one just entered make 2. This shows that the presses reached their
    // controls, so the banner outlasted a trade that was really stored.
    EXPECT_EQ(f.db().scalarNumber("SELECT count(*) FROM " +
                                  DbNames::tradeLog(App::m_1_createClientKey(App::demoAccountEmail()))),
              2);
    EXPECT_TRUE(w.Banner_Canvas->isVisible());
    EXPECT_EQ(w.banner->p_Banner_Canvas_Message, closing);

    // A press on the banner takes it away, on whatever page.
    press(w.Banner_Canvas);
    EXPECT_FALSE(w.Banner_Canvas->isVisible());
    // The press clears the text as well as hiding the banner.
    EXPECT_TRUE(w.banner->p_Banner_Canvas_Message.isEmpty());

    // A running job's word goes at a press on the banner too, and its next word shows again.
    emit w.marketDataJobs().reported(MarketDataJob::TiingoPrices, MarketDataReport::progress("Loading A"));
    press(w.MenuButton_Canvas_Stocks);
    EXPECT_TRUE(w.Banner_Canvas->isVisible());
    press(w.Banner_Canvas);
    EXPECT_FALSE(w.Banner_Canvas->isVisible());
    emit w.marketDataJobs().reported(MarketDataJob::TiingoPrices, MarketDataReport::progress("Loading B"));
    EXPECT_TRUE(w.Banner_Canvas->isVisible());
}

TEST_F(WinMainJobs, ADividendDownloadEndsWithItsClosingLine)
{
    WinMain &w = open();
    ActionTimer *marketLoader = w.marketDataPage->TAB_MarketData_Timer_LoadStocks;
    // A period of 10 is set so that the 1000 expected after the job can only come from the restart
    // at its end, not from a value that was there before.
    marketLoader->setPeriod(10);

    runJob(w, MarketDataJob::AlphavantageDividends, {"IBM"});

    EXPECT_EQ(w.banner->p_Banner_Canvas_Message,
              "The download from Alpha Vantage ended: 1 dividend stored for 1 symbol, none skipped.");
    EXPECT_EQ(w.banner->p_Banner_Canvas_Fontsize, 18);
    EXPECT_TRUE(w.Banner_Canvas->isVisible());
    EXPECT_TRUE(marketLoader->isRunning());
    EXPECT_EQ(marketLoader->period(), 1000);
    // The blank that ends the expected text is the separator, followed by an empty frequency, as
    // the service sent none. A NULL in either column would make the whole SQL expression NULL, so
    // this also shows that the frequency is stored as text.
    EXPECT_EQ(f.db().scalarText("SELECT divi_Amount || ' ' || divi_Frequency FROM all_MarketData WHERE symbol = 'IBM'"),
              "1.66 ");
    // A press where the banner lies hides it.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, w.Banner_Canvas->geometry().center());
    EXPECT_FALSE(w.Banner_Canvas->isVisible());
}

TEST_F(WinMainJobs, AFailedDownloadSaysSoOnTheBannerAndTheNextOneStarts)
{
    WinMain &w = open();

    // The failing symbol comes first, so the run stops before it asks for IBM. The symbol it
    // stopped at counts as not downloaded too: FAIL and IBM give the 2 in the closing line.
    runJob(w, MarketDataJob::AlphavantagePrices, {"FAIL", "IBM"});

    EXPECT_EQ(w.banner->p_Banner_Canvas_Message,
              "The download from Alpha Vantage stopped at \"FAIL\": the service answered "
              "with HTTP status 500 (Internal Server Error). No prices stored, none skipped; 2 not downloaded.");
    EXPECT_LE(w.banner->p_Banner_Canvas_Fontsize, 18) << "a closing line is no larger than a problem's";
    EXPECT_TRUE(w.Banner_Canvas->isVisible());
    EXPECT_TRUE(f.notices.isEmpty());

    // The same kind of job starts again, which shows that the failed run no longer counts as
    // running; runJob asserts that start() accepts it.
    runJob(w, MarketDataJob::AlphavantagePrices, {"IBM"});
    EXPECT_EQ(f.db().scalarText("SELECT priceClose FROM all_MarketData WHERE symbol = 'IBM'"), "160.86");
    EXPECT_EQ(w.banner->p_Banner_Canvas_Message,
              "The download from Alpha Vantage ended: 1 price stored, none skipped.");
}

// A failure outside the run's own guard still ends the job: the banner says what stopped it (never the access
// key), and the next download starts and runs.
TEST_F(WinMainJobs, AFailureOutsideTheRunEndsTheJobAndShowsOnTheBanner)
{
    WinMain &w = open();
    MarketDataJobs &jobs = w.marketDataJobs();
    // A changed copy of the jobs' settings is handed back, so the other settings stay as they
    // were. The same copy is used further down to take the failing step out again.
    MarketDataSettings failing = jobs.settings();
    // The thrown text contains the access key given to start() below, so the banner's "****"
    // proves that the key is masked inside a foreign error message and not just left out of the
    // program's own texts.
    failing.beforeRun = [] { throw std::runtime_error("no memory left for SECRET-KEY-1"); };
    jobs.setSettings(failing);

    // The steps of runJob are written out here because this run needs its own key, the one inside
    // the error text.
    const qsizetype before = spy->size();
    ASSERT_TRUE(jobs.start(MarketDataJob::AlphavantagePrices, {"IBM"}, QStringLiteral("SECRET-KEY-1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy->size() > before; }, 30000));
    EXPECT_FALSE(jobs.isRunning(MarketDataJob::AlphavantagePrices));
    EXPECT_EQ(w.banner->p_Banner_Canvas_Message, "The job stopped: no memory left for ****.");
    EXPECT_EQ(w.banner->p_Banner_Canvas_Fontsize, 18);
    EXPECT_TRUE(w.Banner_Canvas->isVisible());
    // The failure came before anything was stored, so IBM still has the fixture's price.
    EXPECT_EQ(f.db().scalarText("SELECT priceClose FROM all_MarketData WHERE symbol = 'IBM'"), "150.00");

    failing.beforeRun = nullptr;
    jobs.setSettings(failing);
    runJob(w, MarketDataJob::AlphavantagePrices, {"IBM"});
    EXPECT_EQ(f.db().scalarText("SELECT priceClose FROM all_MarketData WHERE symbol = 'IBM'"), "160.86");
}

// Each kind of report in its look, from the banner a job left before it: the text, its size and place (a
// large text sits low on the banner), whether the banner shows, and which loaders restart.
TEST_F(WinMainJobs, EachKindOfReportHasItsLookOnTheBanner)
{
    using R = MarketDataReport;
    WinMain &w = open();
    ActionTimer *marketLoader = w.marketDataPage->TAB_MarketData_Timer_LoadStocks;
    ActionTimer *stocksLoader = w.stocksPage->TAB_Stocks_Timer_LoadStocks_Common;
    // Both loaders must be at rest, or a load left from the opening would look like a restart
    // caused by a report.
    WAIT_TRUE(!marketLoader->isRunning() && !stocksLoader->isRunning());
    const struct {
        const char *name;
        // This report sets the scene before the one under test, so a row checks a change of look
        // and not a leftover. In "progress after a problem" the banner goes from size 18 at height
        // 24 to size 40 at height 49; "an import starts" must keep the earlier text and size.
        R before;
        R report;
        QString message;
        int size;
        int textY;
        bool visible;
        bool marketDataReloads;
        bool stocksReloads;
    } cases[] = {
        {"progress", R::closing("", R::Reload::None), R::progress("Updating price for A"), "Updating price for A", 40,
         49, true, false, false},
        {"progress after a problem", R::problem("x"), R::progress("Loading A"), "Loading A", 40, 49, true, false,
         false},
        {"problem", R::progress("Loading A"), R::problem("{\"error\":1}"), "{\"error\":1}", 18, 24, true, false, false},
        {"a web job's end", R::progress("Loading price for A"), R::closing("ended", R::Reload::Grids), "ended", 18, 24,
         true, true, true},
        {"the import's end", R::progress("Loading A"), R::closing("ended", R::Reload::MarketData), "ended", 18, 24,
         true, true, false},
        {"an import starts", R::problem("Loading dividends for X"), R::reshow(), "Loading dividends for X", 18, 24,
         true, false, false},
        {"a failure's reload", R::problem("kept"), R::reloading(R::Reload::Grids), "kept", 18, 24, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        emit w.marketDataJobs().reported(MarketDataJob::TiingoPrices, c.before);
        // The report that sets the scene might have started a loader itself. Stopping both here
        // means that one running afterwards was started by the report under test: both for Grids,
        // the market data loader alone for MarketData, neither for the rest.
        marketLoader->stop();
        stocksLoader->stop();

        emit w.marketDataJobs().reported(MarketDataJob::TiingoPrices, c.report);

        EXPECT_EQ(w.banner->p_Banner_Canvas_Message, c.message);
        EXPECT_EQ(w.banner->p_Banner_Canvas_Fontsize, c.size);
        EXPECT_EQ(w.banner->p_Banner_Canvas_textY, c.textY);
        EXPECT_EQ(w.Banner_Canvas->isVisible(), c.visible);
        EXPECT_EQ(marketLoader->isRunning(), c.marketDataReloads);
        EXPECT_EQ(stocksLoader->isRunning(), c.stocksReloads);
    }
    // The last row leaves both loaders running; they are stopped so that no load starts after the
    // checks.
    marketLoader->stop();
    stocksLoader->stop();
}

TEST_F(WinMainJobs, AnIntradayFileShowsItsNoticeWithoutWaiting)
{
    QTemporaryDir dir;
    // Seven columns, the same number the notice recommends for files without company names, so the
    // count of columns alone does not make this an intraday file.
    const QString path = writtenFile(dir, "intraday.txt", "A,D,1,2,3,4,5\nA,D,1,2,3,4,5\nA,d,1,2,3,4,5\n");
    WinMain &w = open();
    f.messages.leaveWindowsOpen(); // the real window, as the user sees it

    runJob(w, MarketDataJob::MetaStockImport, {path});

    // The job has already ended while the notice is still open: the import did not wait for the
    // user to close it.
    WinMessage *notice = WinMessage::current();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->isModal());
    EXPECT_EQ(notice->windowTitle(), "Unable to read this file.");
    EXPECT_EQ(notice->p_iconType, "Stop");
    EXPECT_EQ(notice->message_Label->font().pixelSize(), 20);
    EXPECT_EQ(notice->message_Label->text(), "This appears to be an intraday file.  \n\nPlease switch to 8 columns "
                                             "with company names or \n\n7 columns without company names.");
    // The run's end names what it refused.
    EXPECT_TRUE(w.Banner_Canvas->isVisible());
    EXPECT_EQ(w.banner->p_Banner_Canvas_Message,
              "The MetaStock import ended: no prices stored, no lines skipped; 1 file not read: \"intraday.txt\": an "
              "intraday file.");
    EXPECT_EQ(w.marketDataPage->TAB_MarketData_Timer_LoadStocks->period(), 1000);
    // The notice stands clear of the banner's text.
    const QRect banner(w.Banner_Canvas->mapToGlobal(QPoint(0, 0)), w.Banner_Canvas->size());
    // Both rectangles are in screen coordinates, the banner's through mapToGlobal and the notice's
    // as a top-level window, frame included, so they can be compared directly.
    EXPECT_FALSE(notice->frameGeometry().intersects(banner));
    notice->close();
}

// The import refuses an intraday file while the user reads another message (a handler's failure): that message
// keeps its words until the user closes it, then the notice shows; neither is lost.
TEST_F(WinMainJobs, AnIntradayNoticeArrivingWhileAnotherMessageIsOpenShowsAfterIt)
{
    QTemporaryDir dir;
    const QString path = writtenFile(dir, "intraday.txt", "A,D,1,2,3,4,5\nA,D,1,2,3,4,5\nA,d,1,2,3,4,5\n");
    WinMain &w = open();
    f.messages.leaveWindowsOpen(); // the real window, as the user sees it

    // What the user saw of a message when it first appeared, copied because the window itself may
    // be gone by the time of the checks.
    struct Seen {
        QString title, text;
        bool modal;
    };
    QList<Seen> seen;
    // `changed` counts the ticks at which an open message no longer had the words first seen;
    // `overlaps` counts the ticks with more than one message visible. Both must stay 0.
    int changed = 0, overlaps = 0;
    bool reported = false;
    // A QPointer turns null when its window is deleted, so a later message that happens to get the
    // same address is still taken for a new one.
    QPointer<WinMessage> last;
    // The user: reads each message as it comes; closes the first once the import has ended.
    QTimer user;
    // Plays the user from a timer, because timers keep firing in the event loop that runs while a
    // message is open. Each tick counts the visible messages, notes a new one or checks a known
    // one for changed words, then decides whether to press OK.
    QObject::connect(&user, &QTimer::timeout, [&] {
        int open = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            open += top->isVisible() && qobject_cast<WinMessage *>(top);
        overlaps += open > 1;
        WinMessage *m = WinMessage::current();
        if (!m)
            return;
        if (m != last) {
            last = m;
            seen.append({m->windowTitle(), m->message_Label->text(), m->isModal()});
        } else if (seen.last().title != m->windowTitle() || seen.last().text != m->message_Label->text()) {
            ++changed;
        }
        // The first message stays open until the import has ended, so the notice is certain to
        // arrive while another message is being read. From then on each tick closes the message it
        // finds.
        if (seen.size() == 1 && !reported)
            return;
        m->OK_Button->click();
    });
    user.start(10);
    // Queued rather than called, so the import starts from the event loop once the first message
    // is up. `reported` is set even when runJob gives up, so the first message gets closed in that
    // case as well.
    QTimer::singleShot(0, &w, [&] {
        runJob(w, MarketDataJob::MetaStockImport, {path});
        reported = true;
    });
    w.showMessageWindow("Something went wrong", "The trades could not be read.", "Stop");
    // Both conditions are needed: two messages seen, and the last one closed again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 2 && !WinMessage::current(); }, 30000));
    user.stop();

    // ASSERT, because the lines below index both entries.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].title, "Something went wrong");
    EXPECT_EQ(seen[0].text, "The trades could not be read.");
    EXPECT_TRUE(seen[0].modal);
    EXPECT_EQ(seen[1].title, "Unable to read this file.");
    EXPECT_TRUE(seen[1].text.startsWith("This appears to be an intraday file.")) << seen[1].text.toStdString();
    EXPECT_FALSE(seen[1].modal);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(overlaps, 0);
}

TEST_F(WinMainJobs, AFileThatCannotBeReadIsNamedOnTheBannerAndTheProgramGoesOn)
{
    // A symbol that the imported file does not mention; its row must come through the import
    // unchanged.
    f.market(QStringLiteral("KEEP"), QStringLiteral("Kept"), QStringLiteral("1"));
    WinMain &w = open();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prices.txt"));
    {
        // The inner block closes the file, and so writes it out, before the import reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Apple Inc,AAPL,20240108,182.09,185.60,181.50,185.56,59144500\n");
    }

    // The missing file goes first, so the price stored from the second one shows that the run went
    // on past the failure.
    runJob(w, MarketDataJob::MetaStockImport, {dir.filePath(QStringLiteral("missing.txt")), path});

    EXPECT_TRUE(f.notices.isEmpty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Banner_Canvas->isVisible());
    EXPECT_EQ(
        w.banner->p_Banner_Canvas_Message,
        "The MetaStock import ended: 1 price stored, no lines skipped; 1 file not read: \"missing.txt\": the file "
        "could not be read.");
    // The close is the seventh of the eight columns in the layout with a company name.
    EXPECT_EQ(f.db().scalarText("SELECT priceClose FROM all_MarketData WHERE symbol = 'AAPL'"), "185.56");
    EXPECT_EQ(f.db().scalarText("SELECT companyName FROM all_MarketData WHERE symbol = 'KEEP'"), "Kept");
    EXPECT_FALSE(w.marketDataJobs().isRunning(MarketDataJob::MetaStockImport));
}

// The banner shows its whole text, however long: a service's notice of three lines, a closing line naming
// many skips, a notice without blanks; short texts keep their look.
TEST_F(WinMainJobs, TheBannerShowsItsWholeText)
{
    using R = MarketDataReport;
    WinMain &w = open();
    const QString notice = QStringLiteral(
        "\"AAPL\": Thank you for using Alpha Vantage! Our standard API rate limit is 25 requests per day. Please "
        "subscribe to any of the premium plans at https://www.alphavantage.co/premium/ to instantly remove all daily "
        "rate limits. Our standard API rate limit is 25 requests per day.");
    // The text is built as a run's summary reads: three skips spelled out and "14 more" make the
    // 17 named at its start.
    QString summary = QStringLiteral("The download from Alpha Vantage ended: no prices stored, 17 skipped: ");
    for (int i = 0; i < 3; ++i)
        summary += QStringLiteral("\"SYMBOL%1\": the reply held no price for this symbol, or a notice that the "
                                  "service gave instead of it; ")
                       .arg(i);
    summary += QStringLiteral("and 14 more.");
    const struct {
        const char *name;
        R report;
        int size; // the look's size when the text fits, else 0
    } cases[] = {
        {"a short problem", R::problem("\"A\": no price"), 18},
        {"a progress text", R::progress("Loading price for AAPL"), 40},
        {"a three-line notice", R::problem(notice), 0},
        {"a long closing line", R::closing(summary, R::Reload::None), 0},
        {"a notice without blanks", R::problem(QString(400, QLatin1Char('x'))), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        emit w.marketDataJobs().reported(MarketDataJob::AlphavantagePrices, c.report);
        EXPECT_EQ(w.banner->p_Banner_Canvas_Message, c.report.text) << "never cut";
        EXPECT_TRUE(w.Banner_Canvas->isVisible());
        // The rectangle the text takes up must lie wholly within the banner, so a text that was
        // kept whole but drawn past an edge fails too.
        const QRect text = w.banner->textRect();
        EXPECT_TRUE(QRect(QPoint(0, 0), w.Banner_Canvas->size()).contains(text))
            << text.top() << " " << text.bottom() << " in " << w.Banner_Canvas->height();
        if (c.size)
            EXPECT_EQ(w.banner->p_Banner_Canvas_Fontsize, c.size);
        else
            EXPECT_GE(w.banner->p_Banner_Canvas_Fontsize, QFontInfo(w.font()).pixelSize()) << "the pages' own size";
    }
    // A short text afterwards has the banner's own height again.
    emit w.marketDataJobs().reported(MarketDataJob::AlphavantagePrices, R::progress("Loading price for A"));
    // The long texts before may have made the banner taller; 70 is its usual height, and one short
    // text must bring it back.
    EXPECT_EQ(w.Banner_Canvas->height(), 70);
}

// Between two stores of a run, the page on screen already shows the first, and a trade added there stores the
// figures it shows.
TEST_F(WinMainJobs, ATradeAddedBetweenTwoStoresOfARunStoresWhatThePageShows)
{
    // Atomic, because the service's handler sets and reads these on its own thread while the test
    // runs the window on another.
    std::atomic<bool> holding{false}, released{false};
    LocalService held([&](const httplib::Request &req) -> LocalService::Reply {
        // IBM is answered at once and HOLD is kept waiting, which freezes the run between its two
        // symbols for as long as the test needs.
        if (req.get_param_value("symbol") == "HOLD") {
            holding = true;
            while (!released)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return quote(req);
    });
    f.pointServicesAt(held.baseUrl());
    f.market(QStringLiteral("HOLD"), QStringLiteral("Held Inc"), QStringLiteral("10.00"));
    f.follow(QStringLiteral("HOLD"));
    const QString key = App::m_1_createClientKey(App::demoAccountEmail());
    WinMain &w = open();
    f.app.p_currentSelectionSymbol = QStringLiteral("IBM");
    QTest::mouseClick(w.MenuButton_Canvas_Details, Qt::LeftButton, {}, QPoint(10, 10));
    QLabel *lastPrice = w.detailsPage->info->TAB_Details_Info_Label_LastPriceData;
    EXPECT_EQ(lastPrice->text(), QStringLiteral("150.0000"));

    ASSERT_TRUE(w.marketDataJobs().start(MarketDataJob::AlphavantagePrices, {"IBM", "HOLD"}, QStringLiteral("KEY")));
    // The request for HOLD comes after IBM has been dealt with, so from here on the first price is
    // stored and the run is still going.
    ASSERT_TRUE(QTest::qWaitFor([&] { return holding.load(); }, 30000));
    // IBM is stored; the run waits for HOLD.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastPrice->text() == QStringLiteral("160.8600"); }, 30000))
        << lastPrice->text().toStdString();
    DetailsTradeForm *form = w.detailsPage->tradeForm;
    QTest::keyClicks(form->TAB_Details_Ledger_Shares_TextField, QStringLiteral("3"));
    QTest::keyClicks(form->TAB_Details_Ledger_BuyPrice_TextField, QStringLiteral("150"));
    QTest::mouseClick(form->TAB_Details_Ledger_CanBtn_TradeAddOrDup, Qt::LeftButton, {}, QPoint(5, 5));
    // 3 shares at the downloaded 160.86 make 482.58. With the old price of 150.00 the figure would
    // be 450, so this tells which price the trade was stored with.
    EXPECT_EQ(f.db().scalarText("SELECT tl_trade_uPL_cashValue FROM " + DbNames::tradeLog(key)), "482.58");

    released = true;
    // The run must end before the test does, since `held` and the two flags are locals that its
    // handler still uses.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.marketDataJobs().webJobRunning(); }, 30000));
}

// A write of the window pressed while a job holds the database inside its store (the import's batch, a web run's
// store) waits for that store's commit and is stored: never "database is locked" at once. The job holds its store
// until the window's connection is seen waiting for the lock, and the window's connection waits as its own busy
// timeout would.
TEST_F(WinMainJobs, AWindowWriteDuringAJobsStoreWaitsForItAndIsStored)
{
    QTemporaryDir dir;
    const QString file = writtenFile(dir, "day.txt", "IBM,20240108,150,151,149,155.5,1000\n");
    const QString key = App::m_1_createClientKey(App::demoAccountEmail());
    // Each kind of window write is paired with each kind of job, four rounds in all, run one after
    // another in the same window.
    struct Case {
        const char *name;
        MarketDataJob job;
        QStringList items;
        bool tradeAdd; // else the Info Save
    };
    const Case cases[] = {
        {"a trade Add during the import's batch", MarketDataJob::MetaStockImport, {file}, true},
        {"a trade Add during a web run's store", MarketDataJob::AlphavantagePrices, {"IBM"}, true},
        {"an Info Save during the import's batch", MarketDataJob::MetaStockImport, {file}, false},
        {"an Info Save during a web run's store", MarketDataJob::AlphavantagePrices, {"IBM"}, false},
    };
    WinMain &w = open();
    f.app.p_currentSelectionSymbol = QStringLiteral("IBM");
    QTest::mouseClick(w.MenuButton_Canvas_Details, Qt::LeftButton, {}, QPoint(10, 10));
    // Timers of the window that are still due could write by themselves and meet the job's lock,
    // and would then be mistaken for the press under test.
    ASSERT_TRUE(WriteLock::waitForIdleTimers(&w));

    ModalCloser closer; // a failing write fails the test instead of waiting
    // Static, because SQLite takes a plain function pointer: the handler below cannot capture a
    // local variable.
    static std::atomic<bool> windowWaits{false};
    // SQLite calls this whenever the window's connection finds the database locked; 1 means try
    // again, 0 means give up with a busy error. Tries 0 to 4999 go on, each after a sleep of at
    // least 1 ms, so it waits about as long as the 5000 ms timeout set at the end, and it also
    // reports that the wait took place.
    sqlite3_busy_handler(
        f.db().handle(),
        [](void *, int tries) {
            windowWaits = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return tries < 5000 ? 1 : 0;
        },
        nullptr);
    std::atomic<bool> holding{false};
    MarketDataJobs &jobs = w.marketDataJobs();
    MarketDataSettings held = jobs.settings();
    // Runs inside the job's store, so the lock is held while this loops. It ends as soon as the
    // window is seen waiting, or after 10000 sleeps of 1 ms, so a write that never meets the lock
    // fails a check instead of hanging the run.
    held.insideStore = [&](const QStringList &) {
        holding = true;
        for (int i = 0; i < 10000 && !windowWaits; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    jobs.setSettings(held);

    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        // Both flags go back before the job starts. A `windowWaits` left true from the round
        // before would let the job out of its store at once, and a `holding` left true would let
        // the press come too early.
        holding = false;
        windowWaits = false;
        const qsizetype before = spy->size();
        ASSERT_TRUE(jobs.start(c.job, c.items, QStringLiteral("KEY")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return holding.load(); }, 30000));
        // The round's number makes each write recognizable: rounds 1 and 2 add trades of 1 and 2
        // shares, rounds 3 and 4 save "Desk 3" and "Desk 4". A result left by an earlier round
        // cannot pass for a later one.
        const QString n = QString::number(round);
        if (c.tradeAdd) {
            DetailsTradeForm *form = w.detailsPage->tradeForm;
            QTest::keyClicks(form->TAB_Details_Ledger_Shares_TextField, n);
            QTest::keyClicks(form->TAB_Details_Ledger_BuyPrice_TextField, QStringLiteral("150"));
            QTest::mouseClick(form->TAB_Details_Ledger_CanBtn_TradeAddOrDup, Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            QLineEdit *resource = w.detailsPage->info->TAB_Details_Info_TextField_Resource;
            // The typed text replaces the one from the earlier round instead of being added to it.
            resource->selectAll();
            QTest::keyClicks(resource, QStringLiteral("Desk ") + n);
            QTest::mouseClick(w.detailsPage->info->TAB_Details_Info_CanBtn_Save, Qt::LeftButton, {}, QPoint(5, 5));
        }
        EXPECT_TRUE(windowWaits.load()) << "the write met the job's store";
        EXPECT_TRUE(f.notices.isEmpty()) << f.notices.value(0).text.toStdString();
        EXPECT_TRUE(closer.titles.isEmpty()) << closer.titles.value(0).toStdString();
        // Cleared so that a message from one round is not reported again in the next.
        f.notices.clear();
        closer.titles.clear();
        if (c.tradeAdd)
            EXPECT_EQ(
                f.db().scalarText("SELECT count(*) FROM " + DbNames::tradeLog(key) + " WHERE tl_trade_shares = ?", {n}),
                "1");
        else
            EXPECT_EQ(f.db().scalarText("SELECT sd_symbol_resource FROM common_StockData_plus_ClientData WHERE "
                                        "sd_symbol_symbol = 'IBM'"),
                      QStringLiteral("Desk ") + n);
        // The next round starts after this job has ended, so two jobs do not overlap and the price
        // check below reads a finished run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return spy->size() > before; }, 30000));
        // The import stores the file's close of 155.5 and the web run 160.86, so one check against
        // the starting price covers both jobs.
        EXPECT_NE(f.db().scalarText("SELECT priceClose FROM all_MarketData WHERE symbol = 'IBM'"), "150.00")
            << "the job's store was committed";
        // Puts the starting price back, or the next round's check would pass on the price stored
        // in this one.
        f.db().exec("UPDATE all_MarketData SET priceClose = '150.00' WHERE symbol = 'IBM'");
    }
    // A connection has one busy handler, so setting a timeout replaces the one installed above and
    // the connection waits by itself again.
    sqlite3_busy_timeout(f.db().handle(), 5000);
}
