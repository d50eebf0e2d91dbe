/*
 * Drives the market data page of a main window with simulated clicks and keys, and checks what the
 * grid lists, which buttons work, what is asked, what is stored and which requests reach a local
 * service. The fixture fills the database before the window opens; openPage then sets `page`,
 * which the page helpers dereference, so a test calls it before using them. The grid loads in its
 * own time, so a test waits for it after an action that reloads it. Questions and the manual entry
 * window wait modally, so whatever answers them has to be set up before the press that brings them
 * up.
 */
#include "pages/marketdata/MarketDataPage.h"
#include "app/WinMessage.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/details/DetailsInfoSection.h"
#include "pages/details/DetailsPage.h"
#include "pages/marketdata/MarketDataDownloads.h"
#include "pages/marketdata/MarketDataServicePanel.h"
#include "pages/marketdata/WinMarketDataManualEntry.h"
#include "pages/marketdata/WinThrottle.h"
#include "pages/mytrades/MyTradesPage.h"
#include "pages/stocks/StocksPage.h"
#include "support/DialogAnswerer.h"
#include "support/IntradayNotice.h"
#include "support/LocalService.h"
#include "support/Wait.h"
#include "support/WidgetHelpers.h"
#include "support/WinMainFixture.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

// Has to match the entry in the service list exactly: chooseService picks the entry by this text,
// and it is also compared with the box's current text.
const QString kMeta = QStringLiteral("EODData MetaStock ASCII Format (Load From Disk)");

// Alpha Vantage's quote reply for the symbols it knows.
LocalService::Reply alphavantage(const httplib::Request &req)
{
    // Each known symbol has its own price, so a price that lands in the wrong row is noticed;
    // another symbol gets 10.0000. The four decimals matter: this page shows 187.44 for 187.4400,
    // the Stocks page shows all of them.
    const std::string symbol = req.get_param_value("symbol");
    const std::string price = symbol == "AAPL" ? "187.4400" : symbol == "KO" ? "61.2500" : "10.0000";
    // The reply is 200 whatever key was sent, so a test that cares about the key has to read it
    // from the service's recorded targets.
    return {200, "{\n    \"Global Quote\": {\n        \"01. symbol\": \"" + symbol + "\",\n        \"05. price\": \"" +
                     price + "\",\n        \"07. latest trading day\": \"2024-05-17\"\n    }\n}"};
}

// Acts on the manual entry window once an action of the test has shown it (the window waits modally); while
// `scope` lives, when given.
void whenManualEntryShows(const std::function<void(WinMarketDataManualEntry *)> &act, QObject *scope = nullptr)
{
    // Arm this before the press that opens the window: the press returns only after the window has
    // closed, so code placed after it would come too late to act on the window.
    whenShown<WinMarketDataManualEntry>(act, scope);
}

// Holds the window, the database and the helpers the tests share. `page` is borrowed from the
// window and changes with each opening, so pointers taken from it must not be kept across
// closeWindow.
class MarketDataPageTest : public ::testing::Test
{
protected:
    // Runs before any window exists, so the first load of the page already finds these rows.
    void SetUp() override
    {
        // Followed: AA, AAPL (held), IBM, KO. Not followed: XOM.
        f.market("AA", "Alcoa Corp", "38.5");
        // The followed prices all differ, so a sort by Price has one right order: AA 38.5, KO 60,
        // AAPL 150.25, IBM 185. Sorted as text, 38.5 would come after 150.25 and 185, so a sort
        // that is not numeric fails.
        f.market("AAPL", "Apple Inc", "150.25");
        f.market("IBM", "Intl Business Machines", "185");
        f.market("KO", "Coca-Cola Co", "60");
        f.market("XOM", "Exxon Mobil", "100");
        // KO gets a source so that the Price Source column has a value to show, and so that a
        // refill which leaves sources empty can be told from a full load.
        f.db().exec(QStringLiteral("UPDATE all_MarketData SET priceSource = 'Tiingo' WHERE symbol = 'KO'"));
        for (const char *s : {"AA", "AAPL", "IBM", "KO"})
            f.follow(s);
        // The open trade belongs to the demo account and is what puts AAPL, and no other symbol,
        // in the "Open Trades Only" set.
        f.openTrade(App::m_1_createClientKey(App::demoAccountEmail()), "AAPL_1", "AAPL", "10", "120");
    }
    // A test may end with a download still running. Its LocalService is a local of the test body
    // and is already destroyed at this point, so the jobs are stopped before the window and the
    // database go.
    void TearDown() override
    {
        // jobs() dereferences the window, so a test that ended without one must skip this.
        if (f.window)
            jobs().stopAll();
    }

    // Opens the window, goes to the page by its menu button and returns once the grid has loaded.
    // It can be called again after closeWindow, on the same database, to test what a restart
    // keeps.
    WinMain &openPage()
    {
        WinMain &w = f.open();
        // Taken anew at each opening, since the pointer from an earlier window is no longer valid.
        page = w.marketDataPage;
        settle(w);
        QTest::mouseClick(w.MenuButton_Canvas_MarketData, Qt::LeftButton, {}, QPoint(10, 10));
        // EXPECT and not ASSERT, because ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        EXPECT_EQ(w.winMain_PagePanel->currentIndex(), MarketDataPage::PageIndex);
        waitLoaded();
        return w;
    }
    // Call it after the action that starts the load: with no load running it returns at once.
    void waitLoaded()
    {
        // A timeout leaves only this helper: the test is marked as failed but its next lines still
        // run, on whatever the grid shows then.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->TAB_MarketData_Timer_LoadStocks->isRunning(); }, 30000));
    }
    // This and the next two helpers dereference `page`, so they need openPage first.
    MarketDataServicePanel &panel() { return *page->servicePanel; }
    MarketDataDownloads &buttons() { return *page->downloads; }
    DataGrid *grid() { return page->TAB_MarketData_DataView_Market; }

    QStringList listed() { return page->listedSymbols(); }
    QString cell(const QString &symbol, const QString &caption)
    {
        // The symbol's place in listed() is used as the grid row, so both must be in the same
        // order; the header sort test reads the Symbol cells instead. A symbol that is not listed
        // gives a text that makes the failed comparison readable.
        const int row = int(listed().indexOf(symbol));
        return row < 0 ? QStringLiteral("<not listed>") : grid()->cellByCaption(row, caption);
    }
    static void press(QWidget *w, QPoint at = QPoint(4, 4)) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }
    // Rows count from 0 as shown on screen. With no modifier the click replaces the selection;
    // with Control it adds to it.
    void clickRow(int row, Qt::KeyboardModifiers mods = {})
    {
        QTableView *v = grid()->view();
        const QRect r = v->visualRect(v->model()->index(row, 1));
        // visualRect is in viewport coordinates and item views take their mouse events there, so
        // the click goes to the viewport and not to the view.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, mods, r.center());
    }
    // A list opened as the user opens it: once the messages that wait for the user are answered.
    void chooseService(const QString &s)
    {
        // Choosing from the list while a message still waits would act on a window that the user
        // could not reach yet.
        f.messages.waitAnswered();
        ASSERT_TRUE(chooseFromList(panel().TAB_MarketData_ServiceFormat_ComboBox_DataFormat, s));
    }
    void chooseSet(const QString &s)
    {
        f.messages.waitAnswered();
        ASSERT_TRUE(chooseFromList(page->TAB_MarketData_ComboBox_SymbolSet, s));
        // Another set reloads the grid, so the caller can read it right after this returns.
        // chooseService has no such wait.
        waitLoaded();
    }
    // One button does both steps: the first press opens the field, the second stores what is in
    // it. The field opens with the stored key in it, so use this for a service that has none yet.
    void typeKey(const QString &key)
    {
        press(panel().TAB_MarketData_CanBtn_ServiceFormatEditKey);
        QTest::keyClicks(panel().TAB_MarketData_ServiceFormat_TextField_Key, key);
        press(panel().TAB_MarketData_CanBtn_ServiceFormatEditKey);
    }

    // Needs an open window, as it dereferences it.
    MarketDataJobs &jobs() { return f.window->marketDataJobs(); }
    // The leading :: is required, since this member hides the free function of the same name and
    // would otherwise call itself. The QPointer turns null once the message is destroyed, which
    // tests use to see that it has gone.
    QPointer<WinMessage> intradayNotice() { return ::intradayNotice(f.messages, *f.window, files.path()); }

    // Declared before the window fixture and so destroyed after it: the folder still exists while
    // the window shuts down.
    QTemporaryDir files;
    WinMainFixture f;
    MarketDataPage *page = nullptr;
};

TEST_F(MarketDataPageTest, GridFollowsSymbolSetSearchAndSymbolsOnly)
{
    openPage();
    EXPECT_EQ(listed(), (QStringList{"AA", "AAPL", "IBM", "KO"}));
    // The Row column counts from 1, so IBM, at index 2 of the list, shows 3.
    EXPECT_EQ(cell("IBM", "Row"), QStringLiteral("3"));
    EXPECT_EQ(cell("KO", "Price Source"), QStringLiteral("Tiingo"));

    chooseSet("Open Trades Only");
    EXPECT_EQ(listed(), QStringList{"AAPL"});
    // XOM has market data but is not followed, so it shows up in this set and not in the tracked
    // one.
    chooseSet("Entire Market");
    EXPECT_EQ(listed(), (QStringList{"AA", "AAPL", "IBM", "KO", "XOM"}));

    // Typed in lower case to show that the search uses upper case while the box keeps what the
    // user typed. AA is part of both AA and AAPL, so both stay listed.
    QTest::keyClicks(page->TAB_MarketData_TextField_Symbols, QStringLiteral("aa"));
    EXPECT_EQ(app().p_Searchbox_MarketData, QStringLiteral("AA"));
    EXPECT_EQ(page->TAB_MarketData_TextField_Symbols->text(), QStringLiteral("aa"));
    waitLoaded();
    EXPECT_EQ(listed(), (QStringList{"AA", "AAPL"}));

    // The white margin around the box toggles it, and the choice is kept.
    press(page->TAB_MarketData_Rectangle_SymbolsOnly, QPoint(3, 3));
    EXPECT_TRUE(page->TAB_MarketData_CheckBox_SymbolsOnly->isChecked());
    // The neighbouring box has to stay as it was: the click on the margin may reach one box only.
    EXPECT_FALSE(page->TAB_MarketData_CheckBox_ShowAllColumns->isChecked());
    EXPECT_EQ(f.setting("TAB_MarketData_CheckBox_SymbolsOnly"), QStringLiteral("True"));
    waitLoaded();
    EXPECT_EQ(listed(), QStringList{"AA"}); // AA is not AAPL

    // Clear resets the search but neither the symbol set nor the box. All five symbols return
    // although "symbols only" is still on, because an empty search filters nothing.
    press(page->TAB_MarketData_Canvas_Clear);
    EXPECT_EQ(page->TAB_MarketData_TextField_Symbols->text(), QString());
    EXPECT_EQ(app().p_Searchbox_MarketData, QString());
    waitLoaded();
    EXPECT_EQ(listed().size(), 5);
    EXPECT_TRUE(page->TAB_MarketData_CheckBox_SymbolsOnly->isChecked());

    // The next start shows the set and the box as they were; the search is gone.
    f.closeWindow();
    // The second window reads the same database, so what it shows of the set and the box comes
    // from the stored settings.
    openPage();
    EXPECT_EQ(page->symbolSet(), QStringLiteral("Entire Market"));
    EXPECT_TRUE(page->TAB_MarketData_CheckBox_SymbolsOnly->isChecked());
    EXPECT_EQ(listed().size(), 5);
}

TEST_F(MarketDataPageTest, ServiceAndSymbolSetEnableTheButtons)
{
    openPage();
    struct Case {
        QString service;
        QString set;
        bool edit, cancel, prices, dividends;
        const char *priceCaption;
    };
    // The edit and cancel buttons go with the web services, which need a key. Web price downloads
    // are off for the Entire Market while the load from disk stays on for it. Dividends are
    // offered for Alphavantage and MarketStack, and there too not for the Entire Market.
    const Case cases[] = {
        {"", "My Tracked Symbols", false, false, false, false, "Load/Download Prices"},
        {"", "Entire Market", false, false, false, false, "Load/Download Prices"},
        {"Alphavantage", "My Tracked Symbols", true, true, true, true, "Download Prices"},
        {"Alphavantage", "Open Trades Only", true, true, true, true, "Download Prices"},
        {"Alphavantage", "Entire Market", true, true, false, false, "Download Prices"},
        {"MarketStack", "Open Trades Only", true, true, true, true, "Download Prices"},
        {"MarketStack", "Entire Market", true, true, false, false, "Download Prices"},
        {"Tiingo", "My Tracked Symbols", true, true, true, false, "Download Prices"},
        {"Tiingo", "Open Trades Only", true, true, true, false, "Download Prices"},
        {"Tiingo", "Entire Market", true, true, false, false, "Download Prices"},
        {kMeta, "My Tracked Symbols", false, false, true, false, "Load Prices From Disk"},
        {kMeta, "Entire Market", false, false, true, false, "Load Prices From Disk"},
    };
    // All cases run in one window, so each starts from the state the case before left. A button
    // that is switched on but not off again fails in a later case; `what` names the pair in the
    // message.
    for (const Case &c : cases) {
        chooseSet(c.set);
        chooseService(c.service);
        const std::string what = c.service.toStdString() + " / " + c.set.toStdString();
        EXPECT_EQ(panel().TAB_MarketData_CanBtn_ServiceFormatEditKey->isEnabled(), c.edit) << what;
        EXPECT_EQ(panel().TAB_MarketData_CanBtn_ServiceFormatCancel->isEnabled(), c.cancel) << what;
        EXPECT_EQ(buttons().TAB_MarketData_CanBtn_LoadDownloadPrice->isEnabled(), c.prices) << what;
        EXPECT_EQ(buttons().TAB_MarketData_CanBtn_LoadDownloadDividends->isEnabled(), c.dividends) << what;
        EXPECT_EQ(buttons().TAB_MarketData_CanBtn_LoadDownloadPrice->caption(), QString::fromUtf8(c.priceCaption))
            << what;
        // The choice is written as soon as it is made, not when the window closes.
        EXPECT_EQ(f.setting("selectedDataService"), c.service) << what;
    }
    // Keys typed into the service box choose nothing.
    QComboBox *box = panel().TAB_MarketData_ServiceFormat_ComboBox_DataFormat;
    // The last case left the disk service chosen, so the typed name or the Down key would show
    // here if either changed the choice.
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("Tiingo"));
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), kMeta);
}

TEST_F(MarketDataPageTest, KeysAreKeptPerServiceAcrossARestart)
{
    openPage();
    QLineEdit *key = panel().TAB_MarketData_ServiceFormat_TextField_Key;
    chooseService("Tiingo");
    EXPECT_EQ(app().p_ServiceKey, QString());
    press(panel().TAB_MarketData_CanBtn_ServiceFormatEditKey);
    EXPECT_TRUE(key->isEnabled());
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    // The edit button becomes the save button while the field is open, so the caption tells which
    // of its two actions the next press does.
    EXPECT_EQ(panel().TAB_MarketData_CanBtn_ServiceFormatEditKey->caption(), QStringLiteral("Save"));
    // The blanks around the key are there to be dropped: "  tii-key  " is stored as "tii-key".
    QTest::keyClicks(key, QStringLiteral("  tii-key  "));
    press(panel().TAB_MarketData_CanBtn_ServiceFormatEditKey);
    EXPECT_FALSE(key->isEnabled());
    // After saving, the field is emptied, so the key stays in the application state and not in the
    // box.
    EXPECT_EQ(key->text(), QString());
    EXPECT_EQ(panel().p_TAB_MarketData_CanBtn_ServiceFormatEditKey_Caption, QStringLiteral("Edit"));
    EXPECT_EQ(app().p_ServiceKey, QStringLiteral("tii-key"));

    chooseService("Alphavantage");
    EXPECT_EQ(app().p_ServiceKey, QString());
    // The apostrophe would end a quoted text in SQL, so this key survives only when it is stored
    // and read back without being pasted into a statement as it stands.
    typeKey(QStringLiteral("av'key"));
    EXPECT_EQ(app().p_ServiceKey, QStringLiteral("av'key"));

    // An edit that another choice ends stores nothing; Cancel neither.
    press(panel().TAB_MarketData_CanBtn_ServiceFormatEditKey);
    // An edit starts from the stored key, so the keys typed next change it rather than start a new
    // one.
    EXPECT_EQ(key->text(), QStringLiteral("av'key"));
    QTest::keyClicks(key, QStringLiteral("-changed"));
    // Choosing another service in the middle of an edit has to close the field, empty it and
    // restore the Edit caption; otherwise the next press would save one service's text under the
    // other.
    chooseService("Tiingo");
    EXPECT_FALSE(key->isEnabled());
    EXPECT_EQ(key->text(), QString());
    EXPECT_EQ(panel().p_TAB_MarketData_CanBtn_ServiceFormatEditKey_Caption, QStringLiteral("Edit"));
    EXPECT_EQ(app().p_ServiceKey, QStringLiteral("tii-key"));
    press(panel().TAB_MarketData_CanBtn_ServiceFormatEditKey);
    QTest::keyClicks(key, QStringLiteral("-changed"));
    press(panel().TAB_MarketData_CanBtn_ServiceFormatCancel);
    EXPECT_EQ(app().p_ServiceKey, QStringLiteral("tii-key"));

    f.closeWindow();
    // The key lives in the application state, which outlasts the window. Emptied here, it can only
    // be right after the reopening if it was read from storage.
    app().p_ServiceKey.clear();
    openPage();
    EXPECT_EQ(panel().service(), QStringLiteral("Tiingo"));
    EXPECT_EQ(app().p_ServiceKey, QStringLiteral("tii-key"));
    // Tiingo was the service in use at the close, so this shows that the key of the other service
    // was kept as well.
    chooseService("Alphavantage");
    EXPECT_EQ(app().p_ServiceKey, QStringLiteral("av'key"));
}

TEST_F(MarketDataPageTest, ConfirmationsNameCountServiceAndSymbols)
{
    LocalService service(alphavantage);
    openPage();
    struct Case {
        QString service;
        const char *price;
    };
    // With no row chosen, the question counts and names all listed symbols, here 4. The texts are
    // compared to the character, including where the name differs from the list entry: MarketStack
    // in the list, Marketstack in the question.
    const Case cases[] = {
        {"Alphavantage", "4 symbols selected. \n\nConsult Alphavantage for request limits.\n\n"
                         "Request prices for these symbols from Alphavantage \n\nAA,AAPL,IBM,KO"},
        {"MarketStack", "4 symbols selected. \n\nConsult Marketstack for request limits.\n\n"
                        "Request prices for these symbols from Marketstack? \n\nAA,AAPL,IBM,KO"},
        {"Tiingo", "4 symbols selected. \n\nConsult Tiingo for request limits.\n\n"
                   "Request prices for these symbols from Tiingo? \n\nAA,AAPL,IBM,KO"},
    };
    for (const Case &c : cases) {
        chooseService(c.service);
        DialogAnswerer cancel; // Return: the default button, Cancel
        press(buttons().TAB_MarketData_CanBtn_LoadDownloadPrice);
        EXPECT_EQ(cancel.texts(), QStringList{QString::fromUtf8(c.price)}) << c.service.toStdString();
    }
    // Tiingo is left out because its dividend button is disabled and would ask nothing.
    for (const char *s : {"Alphavantage", "MarketStack"}) {
        chooseService(s);
        DialogAnswerer cancel(QStringLiteral("Cancel"));
        press(buttons().TAB_MarketData_CanBtn_LoadDownloadDividends);
        const QString name = QString::fromUtf8(s) == "MarketStack" ? "Marketstack" : "Alphavantage";
        EXPECT_EQ(cancel.texts(),
                  QStringList{"Download dividends for these symbols from " + name + "? \n\nAA,AAPL,IBM,KO"});
    }
    EXPECT_FALSE(jobs().webJobRunning());

    // Chosen rows make the list, in the grid's order.
    clickRow(3);
    // KO is clicked first and AAPL added to it, yet the question must end with AAPL,KO: the order
    // of the clicks does not count.
    clickRow(1, Qt::ControlModifier);
    chooseService("Tiingo");
    {
        DialogAnswerer cancel;
        press(buttons().TAB_MarketData_CanBtn_LoadDownloadPrice);
        ASSERT_EQ(cancel.texts().size(), 1);
        EXPECT_TRUE(cancel.texts().first().startsWith("2 symbols selected. ")) << cancel.texts().first().toStdString();
        EXPECT_TRUE(cancel.texts().first().endsWith("\n\nAAPL,KO")) << cancel.texts().first().toStdString();
    }
    EXPECT_EQ(service.requestCount(), 0);
}

TEST_F(MarketDataPageTest, NoSymbolsForAnEmptyList)
{
    LocalService service(alphavantage);
    f.pointServicesAt(service.baseUrl());
    openPage();
    QTest::keyClicks(page->TAB_MarketData_TextField_Symbols, QStringLiteral("NOPE"));
    waitLoaded();
    // Stops the test if the search still matches something, since the rest would then test
    // ordinary questions and not the empty list.
    ASSERT_EQ(grid()->rowCount(), 0);
    for (const QString &s :
         {QStringLiteral("Alphavantage"), QStringLiteral("MarketStack"), QStringLiteral("Tiingo"), kMeta}) {
        chooseService(s);
        // Would record a question, and so proves that none was asked.
        DialogAnswerer none;
        press(buttons().TAB_MarketData_CanBtn_LoadDownloadPrice);
        EXPECT_TRUE(none.texts().isEmpty()) << s.toStdString();
    }
    // The dividend button answers the same, asks nothing and sends nothing.
    for (const QString &s : {QStringLiteral("Alphavantage"), QStringLiteral("MarketStack")}) {
        chooseService(s);
        DialogAnswerer none(QStringLiteral("Download"));
        press(buttons().TAB_MarketData_CanBtn_LoadDownloadDividends);
        EXPECT_TRUE(none.texts().isEmpty()) << s.toStdString();
    }
    // One box for each press: four services on the price button and two on the dividend button
    // make 6.
    EXPECT_EQ(f.boxes, QStringList(6, QStringLiteral("No Symbols")));
    EXPECT_FALSE(jobs().webJobRunning());
    EXPECT_EQ(service.requestCount(), 0);
}

TEST_F(MarketDataPageTest, DownloadingPricesFromAlphaVantage)
{
    // AAPL's reply waits until the test lets it go: until then the grid shows what it showed, and only the run's
    // stores can show the new prices.
    std::atomic_bool released = false;
    // The handler runs on a thread of the service, hence the atomic flag. The flag is declared
    // before the service, so it still exists while the service is being destroyed. The wait is at
    // most 1000 times 10 ms, so a test that fails early does not hang for good.
    LocalService service([&released](const httplib::Request &req) {
        if (req.get_param_value("symbol") == "AAPL")
            for (int i = 0; i < 1000 && !released; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return alphavantage(req);
    });
    f.pointServicesAt(service.baseUrl());
    // Written before the window opens, because the jobs take the pause from the settings; the
    // check below shows that they did.
    f.setSetting("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds", "100");
    WinMain &w = openPage();
    EXPECT_DOUBLE_EQ(jobs().pauseBetweenDownloadsMs(), 100);
    chooseService("Alphavantage");
    typeKey(QStringLiteral("demo-key"));
    clickRow(1);
    clickRow(3, Qt::ControlModifier);
    EXPECT_EQ(page->p_TAB_MarketData_DataView_SymbolsSelectedAsString, QStringLiteral("AAPL,KO"));

    // Connected before the press, so that the end of the run cannot be missed.
    QSignalSpy finished(&jobs(), &MarketDataJobs::jobFinished);
    QStringList banners; // every message the banner showed
    QTimer watch;
    // Looks at the banner every 2 ms and adds a message only if it differs from the last one, so a
    // message that stays is listed once. The timer is declared after `banners` and is therefore
    // destroyed before the list its lambda fills.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (w.Banner_Canvas->isVisible() && (banners.isEmpty() || banners.last() != w.banner->p_Banner_Canvas_Message))
            banners << w.banner->p_Banner_Canvas_Message;
    });
    watch.start(2);
    {
        DialogAnswerer download(QStringLiteral("Download"));
        press(buttons().TAB_MarketData_CanBtn_LoadDownloadPrice);
        ASSERT_EQ(download.texts().size(), 1);
        EXPECT_TRUE(download.texts().first().startsWith("2 symbols selected. "));
    }
    // The press reloads no grid (the run's stores show in place): a second later, the download still on its first
    // symbol, the grid shows what it showed, the rows pressed still selected.
    EXPECT_FALSE(page->TAB_MarketData_Timer_LoadStocks->isRunning());
    QTest::qWait(1200);
    EXPECT_EQ(cell("AAPL", "Price"), QStringLiteral("150.25"));
    // Reads the selection as symbols and sorts them, so the check depends neither on row numbers
    // nor on the order in which the rows were chosen.
    const auto selectedSymbols = [&] {
        QStringList symbols;
        for (int row : grid()->selectedRows())
            symbols << grid()->cellByCaption(row, "Symbol");
        symbols.sort();
        return symbols;
    };
    EXPECT_EQ(selectedSymbols(), QStringList({"AAPL", "KO"}));
    EXPECT_TRUE(w.Banner_Canvas->isVisible());
    // KO has not been requested yet: the symbols are fetched one after the other, and AAPL's reply
    // is still held back.
    EXPECT_EQ(w.banner->p_Banner_Canvas_Message, QStringLiteral("Loading price for AAPL"));
    released = true;
    // The signal comes once for the whole run and not once for each symbol.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 30000)) << finished.count();
    // One request for each chosen symbol, in the grid's order, with the key typed above.
    EXPECT_EQ(service.targets(), (QStringList{"/query?function=GLOBAL_QUOTE&symbol=AAPL&apikey=demo-key",
                                              "/query?function=GLOBAL_QUOTE&symbol=KO&apikey=demo-key"}));
    // The grid on screen shows each store as it is made, and the run's end.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return cell("AAPL", "Price") == QStringLiteral("187.44") && cell("KO", "Price") == QStringLiteral("61.25");
        },
        30000))
        << cell("AAPL", "Price").toStdString();
    // Stopped before the list is read, so that no later message is added to it.
    watch.stop();
    EXPECT_TRUE(banners.contains("Loading price for AAPL")) << banners.join(" | ").toStdString();
    EXPECT_TRUE(banners.contains("Loading price for KO")) << banners.join(" | ").toStdString();
    // The run ends with its closing line on the banner.
    EXPECT_TRUE(w.Banner_Canvas->isVisible());
    EXPECT_EQ(w.banner->p_Banner_Canvas_Message,
              QStringLiteral("The download from Alpha Vantage ended: 2 prices stored, none skipped."));
    EXPECT_EQ(cell("AAPL", "Price Source"), QStringLiteral("Alphavantage"));
    EXPECT_EQ(cell("KO", "Price"), QStringLiteral("61.25"));
    EXPECT_EQ(selectedSymbols(), QStringList({"AAPL", "KO"}));
    // The Stocks page, shown once the run has ended, shows the followed stocks' new prices.
    press(w.MenuButton_Canvas_Stocks);
    DataGrid *stocks = w.stocksPage->TAB_Stocks_DataView;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The row is looked up by symbol on each attempt, as the Stocks grid may still be
            // filling. A grid without AAPL counts as not ready.
            for (int r = 0; r < stocks->rowCount(); ++r)
                if (stocks->cellByCaption(r, "Symbol") == "AAPL")
                    return stocks->cellByCaption(r, "Last Price") == "187.4400";
            return false;
        },
        30000));
    // IBM was listed but not chosen, so its price must be the one from SetUp.
    EXPECT_EQ(cell("IBM", "Price"), QStringLiteral("185"));
}

// The Download press while the import's intraday notice is on screen: its question waits until the user has closed
// the notice, then is asked on its own, and the answer starts the download.
TEST_F(MarketDataPageTest, ADownloadQuestionAskedWhileANoticeIsOpenWaitsForItAndItsAnswerStillCounts)
{
    // A service that does not answer keeps the run going, so the last check can still see it.
    // TearDown then stops it.
    LocalService hanging(LocalService::Reply::hanging());
    f.pointServicesAt(hanging.baseUrl());
    openPage();
    QPointer<WinMessage> notice = intradayNotice();
    ASSERT_TRUE(notice);

    chooseService("Tiingo");
    {
        DialogAnswerer download(QStringLiteral("Download"));
        press(buttons().TAB_MarketData_CanBtn_LoadDownloadPrice);
        // Gives the event loop time to bring the question up too early, which the next check would
        // catch.
        QTest::qWait(100);
        EXPECT_TRUE(download.texts().isEmpty()) << "asked while the notice is open";
        EXPECT_FALSE(jobs().webJobRunning());
        EXPECT_TRUE(notice && notice->isVisible());

        notice->OK_Button->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !download.texts().isEmpty(); }, 30000));
        // Nothing was chosen, so the question that had to wait still covers all 4 listed symbols.
        EXPECT_TRUE(download.texts().first().startsWith("4 symbols selected. "))
            << download.texts().first().toStdString();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return jobs().webJobRunning(); }, 30000));
}

// Download pressed twice while the notice is open: the press whose question waits asks nothing again, so the user
// is asked once and one run goes.
TEST_F(MarketDataPageTest, ASecondDownloadPressWhileItsQuestionWaitsAsksOnceAndRunsOnce)
{
    // A 404 stores no price and ends each request quickly; this test counts runs, not prices.
    LocalService service(LocalService::Reply{404, "{}"});
    f.pointServicesAt(service.baseUrl());
    f.setSetting("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds", "0");
    openPage();
    QPointer<WinMessage> notice = intradayNotice();
    ASSERT_TRUE(notice);
    chooseService("Tiingo");
    int runs = 0;
    // Context of the connection: declared after `runs`, it is destroyed first and takes the
    // connection with it, so a report made while the jobs shut down cannot write to a counter that
    // is gone.
    QObject counting;
    QObject::connect(&jobs(), &MarketDataJobs::reported, &counting, [&](MarketDataJob job, const MarketDataReport &r) {
        // Adds 1 for the closing report of a Tiingo price run and 0 for other reports, so two runs
        // would give 2.
        runs += job == MarketDataJob::TiingoPrices && r.kind == MarketDataReport::Kind::Closing;
    });
    {
        DialogAnswerer download(QStringLiteral("Download"));
        press(buttons().TAB_MarketData_CanBtn_LoadDownloadPrice);
        press(buttons().TAB_MarketData_CanBtn_LoadDownloadPrice);
        EXPECT_TRUE(download.texts().isEmpty()) << "asked while the notice is open";
        clickOk(notice);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !download.texts().isEmpty(); }, 30000));
        EXPECT_EQ(download.texts().size(), 1) << download.texts().join('\n').toStdString();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !jobs().webJobRunning(); }, 30000));
    EXPECT_EQ(runs, 1);
    // A second question still waiting for its turn would be open by now.
    EXPECT_FALSE(WinMessage::anyOpen());
}

// Manual Entry pressed while the notice is open waits its turn, as a question would: it opens once the user has closed
// the notice, on the row of the press, though the user chose another meanwhile, and its Delete is asked and done.
TEST_F(MarketDataPageTest, ManualEntryPressedUnderTheNoticeOpensInItsTurnOnTheRowOfThePress)
{
    openPage();
    QPointer<WinMessage> notice = intradayNotice();
    ASSERT_TRUE(notice);
    clickRow(0); // AA
    press(buttons().TAB_MarketData_CanBtn_EnterPriceManually);
    QTest::qWait(50);
    // The window object may exist without being shown, so both cases count as not opened.
    EXPECT_TRUE(!WinMarketDataManualEntry::existing() || !WinMarketDataManualEntry::existing()->isVisible())
        << "opened under the notice";
    EXPECT_EQ(WinMessage::current(), notice.data());
    // The same press again opens it once.
    press(buttons().TAB_MarketData_CanBtn_EnterPriceManually);
    // Moves the selection to AAPL after the press. If the window took the current row when it
    // opens and not the row of the press, it would show AAPL and fail below.
    clickRow(1); // AAPL, after the press
    int shown = 0;
    QString symbol;
    QStringList asked;
    QObject watching; // for a second opening, until the test ends
    // A std::function, because the handler has to name itself to be armed again; a plain auto
    // lambda cannot refer to itself.
    std::function<void(WinMarketDataManualEntry *)> onShow = [&](WinMarketDataManualEntry *m) {
        ++shown;
        symbol = m->ManualEntry_TextField_Symbol->text();
        // Has to exist before the click, because the question is asked and answered within it.
        DialogAnswerer confirm(QStringLiteral("Delete"));
        QTest::mouseClick(m->ManualEntry_CanBtn_Delete, Qt::LeftButton, {}, QPoint(5, 5));
        asked = confirm.texts();
        whenManualEntryShows(onShow, &watching); // a second opening would be seen
    };
    whenManualEntryShows(onShow);
    clickOk(notice);
    // Delete closes the window by itself, so the wait ends when it has been shown and is gone
    // again.
    WAIT_TRUE(shown == 1 && !WinMarketDataManualEntry::existing());
    // Time for a second opening, caused by the second press, to show up in the count.
    QTest::qWait(100);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(symbol, QStringLiteral("AA"));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(listed(), (QStringList{"AAPL", "IBM", "KO"}));
    EXPECT_FALSE(WinMessage::anyOpen());
}

// A notice that comes while Manual Entry is open goes with the window and takes the user's click; the window's Delete
// asked while the notice is open, whose window the user then closes, is never asked.
TEST_F(MarketDataPageTest, ANoticeThatComesOverManualEntryTakesItsClickAndTheWindowsQuestionsFollowIt)
{
    openPage();
    clickRow(0); // AA
    bool noticeClosed = false;
    QStringList asked;
    // Runs inside the modal wait of the window, so the notice comes while the window is already
    // open. A failed ASSERT in here leaves the lambda, not the test.
    whenManualEntryShows([&](WinMarketDataManualEntry *m) {
        QPointer<WinMessage> notice = intradayNotice();
        ASSERT_TRUE(notice && notice->isVisible());
        clickOk(notice);
        noticeClosed = QTest::qWaitFor([&] { return !notice; }, 30000);
        DialogAnswerer confirm(QStringLiteral("Delete"));
        QTest::mouseClick(m->ManualEntry_CanBtn_Delete, Qt::LeftButton, {}, QPoint(5, 5));
        asked = confirm.texts();
    });
    press(buttons().TAB_MarketData_CanBtn_EnterPriceManually);
    EXPECT_TRUE(noticeClosed) << "the notice took the click";
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(listed(), (QStringList{"AAPL", "IBM", "KO"}));

    // AA has been deleted, so the first row is now AAPL.
    clickRow(0); // AAPL
    QStringList askedAfterClose;
    whenManualEntryShows([&](WinMarketDataManualEntry *m) {
        QPointer<WinMessage> notice = intradayNotice();
        ASSERT_TRUE(notice);
        QTest::mouseClick(m->ManualEntry_CanBtn_Delete, Qt::LeftButton, {}, QPoint(5, 5));
        // The question for Delete is still waiting behind the notice. Closing the window that
        // asked has to drop it.
        m->close();
        // Would answer Delete if the question came after all. AAPL would then vanish from the
        // list, so both the recorded texts and the list show the error.
        DialogAnswerer confirm(QStringLiteral("Delete"));
        clickOk(notice);
        WAIT_TRUE(!WinMessage::anyOpen());
        askedAfterClose = confirm.texts();
    });
    press(buttons().TAB_MarketData_CanBtn_EnterPriceManually);
    EXPECT_TRUE(askedAfterClose.isEmpty()) << askedAfterClose.join('\n').toStdString();
    EXPECT_EQ(listed(), (QStringList{"AAPL", "IBM", "KO"}));
    EXPECT_FALSE(WinMessage::anyOpen());
}

TEST_F(MarketDataPageTest, BusyDownloadsStopThePressesButNotManualEntry)
{
    LocalService hanging(LocalService::Reply::hanging());
    f.pointServicesAt(hanging.baseUrl());
    WinMain &w = openPage();
    chooseService("Tiingo");
    {
        DialogAnswerer download(QStringLiteral("Download"));
        press(buttons().TAB_MarketData_CanBtn_LoadDownloadPrice);
    }
    ASSERT_TRUE(jobs().webJobRunning());
    // The run belongs to Tiingo. Switching to Alphavantage shows that a running web job stops the
    // presses of the other service too.
    chooseService("Alphavantage");
    DialogAnswerer none;
    press(buttons().TAB_MarketData_CanBtn_LoadDownloadPrice);
    press(buttons().TAB_MarketData_CanBtn_LoadDownloadDividends);
    press(buttons().TAB_MarketData_ServiceFormat_CanBtn_Throttle);
    EXPECT_TRUE(none.texts().isEmpty());
    // The speed window hides the main window when it opens, so a main window still visible is a
    // second sign that the press did nothing.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(WinThrottle::existing(), nullptr);

    // Clear empties the selection; the running download takes no further symbol.
    press(page->TAB_MarketData_Canvas_Clear);
    EXPECT_EQ(page->p_TAB_MarketData_DataView_SymbolsSelectedAsString, QString());

    // The manual entry window opens while a download runs.
    whenManualEntryShows([](WinMarketDataManualEntry *m) { m->close(); });
    press(buttons().TAB_MarketData_CanBtn_EnterPriceManually);
    // Ends the unanswered request while the local service still exists, instead of leaving it to
    // TearDown.
    jobs().stopAll();
}

// Clear sorts by symbol again: it clears the header's sort and its indicator; a header press sorts again.
TEST_F(MarketDataPageTest, ClearGivesTheSymbolOrderOverAHeaderSort)
{
    openPage();
    // The column index found by the caption is a position on screen, while the header measures
    // sections by logical index; the two differ once columns have been moved. The click goes to
    // the middle of the section, away from the edges, where a drag would resize it.
    const auto pressHeader = [this](const QString &caption) {
        QHeaderView *h = grid()->header();
        const int logical = h->logicalIndex(grid()->columnIndexByCaption(caption));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2));
    };
    // Reads the cells row by row, so it gives the order the user sees after a header sort.
    const auto symbols = [this] {
        QStringList list;
        for (int r = 0; r < grid()->rowCount(); ++r)
            list << grid()->cellByCaption(r, QStringLiteral("Symbol"));
        return list;
    };
    // The first press sorts upwards, the second downwards: 185, 150.25, 60, 38.5 is IBM, AAPL, KO,
    // AA.
    pressHeader(QStringLiteral("Price"));
    pressHeader(QStringLiteral("Price"));
    ASSERT_EQ(symbols(), (QStringList{"IBM", "AAPL", "KO", "AA"}));
    press(page->TAB_MarketData_Canvas_Clear);
    waitLoaded();
    EXPECT_EQ(symbols(), (QStringList{"AA", "AAPL", "IBM", "KO"}));
    // -1 stands for no sort column, both in the grid and in the header's arrow.
    EXPECT_EQ(grid()->sortColumn(), -1);
    EXPECT_EQ(grid()->header()->sortIndicatorSection(), -1);
    // After Clear the first press sorts upwards again and does not carry on from the downward sort
    // before it.
    pressHeader(QStringLiteral("Price"));
    EXPECT_EQ(symbols(), (QStringList{"AA", "KO", "AAPL", "IBM"}));
}

TEST_F(MarketDataPageTest, ManualEntryFromTheGridSavesAndDeletes)
{
    openPage();
    clickRow(2); // IBM
    whenManualEntryShows([](WinMarketDataManualEntry *m) {
        EXPECT_EQ(m->ManualEntry_TextField_Symbol->text(), QStringLiteral("IBM"));
        EXPECT_EQ(m->ManualEntry_TextField_PriceClose->text(), QStringLiteral("185"));
        // The field already holds 185. Without selecting it, the new digits would be added to the
        // old price.
        m->ManualEntry_TextField_PriceClose->selectAll();
        QTest::keyClicks(m->ManualEntry_TextField_PriceClose, QStringLiteral("190.5"));
        QTest::mouseClick(m->ManualEntry_CanBtn_Save, Qt::LeftButton, {}, QPoint(5, 5));
    });
    QTableView *v = grid()->view();
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(2, 1)).center());
    // The saved price reaches the grid with a later reload, so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell("IBM", "Price") == QStringLiteral("190.5"); }, 30000))
        << QString(cell("IBM", "Price")).toStdString();

    // Delete from the "Manual Entry" button: the grid is refilled at once, sources left empty until the
    // loader runs again.
    clickRow(0); // AA
    whenManualEntryShows([](WinMarketDataManualEntry *m) {
        DialogAnswerer confirm(QStringLiteral("Delete"));
        QTest::mouseClick(m->ManualEntry_CanBtn_Delete, Qt::LeftButton, {}, QPoint(5, 5));
    });
    press(buttons().TAB_MarketData_CanBtn_EnterPriceManually);
    EXPECT_EQ(listed(), (QStringList{"AAPL", "IBM", "KO"}));
    // KO was given Tiingo in SetUp, so an empty source shows that the row comes from the quick
    // refill and not from the loader.
    EXPECT_EQ(cell("KO", "Price Source"), QString());
    EXPECT_EQ(f.stock("AA", "sd_symbol_symbol"), QStringLiteral("AA")); // still followed
}

// A reload of the grid (a search, a delete in the manual entry window) takes the chosen rows with it: the
// buttons then ask for what the grid lists.
TEST_F(MarketDataPageTest, AReloadDropsTheChosenRowsSoTheButtonsTakeWhatTheGridLists)
{
    LocalService service(alphavantage);
    f.pointServicesAt(service.baseUrl());
    f.setSetting("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds", "10");
    openPage();
    chooseService("Alphavantage");
    typeKey(QStringLiteral("demo-key"));

    clickRow(3); // KO
    ASSERT_EQ(page->p_TAB_MarketData_DataView_SymbolsSelectedAsString, QStringLiteral("KO"));
    QTest::keyClicks(page->TAB_MarketData_TextField_Symbols, QStringLiteral("aapl"));
    waitLoaded();
    ASSERT_EQ(listed(), QStringList{"AAPL"});
    EXPECT_EQ(grid()->selectedRowCount(), 0);
    {
        // The dividend question serves to read the list: KO was chosen before the search, yet the
        // question names AAPL alone.
        DialogAnswerer cancel(QStringLiteral("Cancel"));
        press(buttons().TAB_MarketData_CanBtn_LoadDownloadDividends);
        EXPECT_EQ(cancel.texts(), QStringList{"Download dividends for these symbols from Alphavantage? \n\nAAPL"});
    }

    // Emptying the search lists every row again, none of them chosen.
    QTest::keyClick(page->TAB_MarketData_TextField_Symbols, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(page->TAB_MarketData_TextField_Symbols, Qt::Key_Backspace);
    waitLoaded();
    ASSERT_EQ(listed(), (QStringList{"AA", "AAPL", "IBM", "KO"}));
    clickRow(0); // AA, deleted next
    whenManualEntryShows([](WinMarketDataManualEntry *m) {
        DialogAnswerer confirm(QStringLiteral("Delete"));
        QTest::mouseClick(m->ManualEntry_CanBtn_Delete, Qt::LeftButton, {}, QPoint(5, 5));
    });
    press(buttons().TAB_MarketData_CanBtn_EnterPriceManually);
    // Read without waiting, as the list has to be right as soon as the window has closed.
    ASSERT_EQ(listed(), (QStringList{"AAPL", "IBM", "KO"}));
    EXPECT_EQ(grid()->selectedRowCount(), 0);

    QSignalSpy finished(&jobs(), &MarketDataJobs::jobFinished);
    {
        DialogAnswerer download(QStringLiteral("Download"));
        press(buttons().TAB_MarketData_CanBtn_LoadDownloadPrice);
        ASSERT_EQ(download.texts().size(), 1);
        // No row is chosen after the delete, so the run takes the 3 symbols left in the grid. Had
        // AA stayed chosen, or its row number been kept, the question would name one symbol.
        EXPECT_TRUE(download.texts().first().startsWith("3 symbols selected. "))
            << download.texts().first().toStdString();
        EXPECT_TRUE(download.texts().first().endsWith("\n\nAAPL,IBM,KO")) << download.texts().first().toStdString();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 30000));
    EXPECT_EQ(service.targets(), (QStringList{"/query?function=GLOBAL_QUOTE&symbol=AAPL&apikey=demo-key",
                                              "/query?function=GLOBAL_QUOTE&symbol=IBM&apikey=demo-key",
                                              "/query?function=GLOBAL_QUOTE&symbol=KO&apikey=demo-key"}));
}

// A reload of the grid due while the download question is up (as a manual entry's Delete leaves one) keeps the
// chosen rows under the question; the run asks for the symbols the user confirmed.
TEST_F(MarketDataPageTest, ARunAsksForTheConfirmedSymbolsWhenTheGridReloadsUnderTheQuestion)
{
    LocalService service(alphavantage);
    f.pointServicesAt(service.baseUrl());
    f.setSetting("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds", "10");
    openPage();
    chooseService("Alphavantage");
    typeKey(QStringLiteral("demo-key"));
    clickRow(3); // KO
    ASSERT_EQ(page->p_TAB_MarketData_DataView_SymbolsSelectedAsString, QStringLiteral("KO"));

    QSignalSpy finished(&jobs(), &MarketDataJobs::jobFinished);
    // Leaves a reload due, which comes up while the question below waits for its answer.
    page->reload(0);
    {
        DialogAnswerer download(QStringLiteral("Download"));
        press(buttons().TAB_MarketData_CanBtn_LoadDownloadPrice);
        ASSERT_EQ(download.texts().size(), 1);
        EXPECT_TRUE(download.texts().first().endsWith("\n\nKO")) << download.texts().first().toStdString();
    }
    // Row 3 is still KO, since the reload lists the same four symbols. The run must take KO even
    // if the selection had been lost under the question.
    EXPECT_EQ(grid()->selectedRows(), QList<int>{3}) << "the grid reloaded under the question";
    EXPECT_EQ(page->p_TAB_MarketData_DataView_SymbolsSelectedAsString, QStringLiteral("KO"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 30000));
    EXPECT_EQ(service.targets(), QStringList{"/query?function=GLOBAL_QUOTE&symbol=KO&apikey=demo-key"});
}

// Stocks followed or unfollowed on other pages show in the list the next time the page shows; the chosen rows
// stay as they were, also when the list changed.
TEST_F(MarketDataPageTest, ShownAgainTheGridListsTheStocksFollowedMeanwhile)
{
    WinMain &w = openPage();
    StocksPage *stocks = w.stocksPage;
    // Showing a page can start a load, so both the window and the grid have to settle before the
    // test reads them.
    auto showPage = [&](QWidget *menuButton) {
        press(menuButton, QPoint(10, 10));
        settle(w);
        waitLoaded();
    };

    clickRow(2); // IBM
    showPage(w.MenuButton_Canvas_Stocks);
    showPage(w.MenuButton_Canvas_MarketData);
    EXPECT_EQ(listed(), (QStringList{"AA", "AAPL", "IBM", "KO"}));
    EXPECT_EQ(grid()->selectedRows(), QList<int>{2});
    EXPECT_EQ(page->p_TAB_MarketData_DataView_SymbolsSelectedAsString, QStringLiteral("IBM"));

    // Writes elsewhere that change nothing the page lists keep its rows and their selection: My Trades stores
    // its search box, the Stocks grid a column width.
    showPage(w.MenuButton_Canvas_MyTrades);
    QTest::keyClicks(w.myTradesPage->TAB_MyTrades_TextField_Symbols, QStringLiteral("AA"));
    QTest::qWait(50);
    showPage(w.MenuButton_Canvas_Stocks);
    stocks->TAB_Stocks_DataView->header()->resizeSection(1, 140);
    // The column width is saved with a delay. Flushing it puts the write before the market data
    // page is shown again, which is the case to test.
    stocks->flushPendingSaves();
    // In SQLite, total_changes() counts the rows changed on the connection since it was opened. It
    // serves the failure message only.
    const QString writes = f.db().scalarText(QStringLiteral("SELECT total_changes()"));
    showPage(w.MenuButton_Canvas_MarketData);
    EXPECT_EQ(grid()->selectedRows(), QList<int>{2}) << "after " << writes.toStdString() << " writes";
    EXPECT_EQ(page->p_TAB_MarketData_DataView_SymbolsSelectedAsString, QStringLiteral("IBM"));

    // Followed on Stocks.
    showPage(w.MenuButton_Canvas_Stocks);
    QTest::keyClicks(stocks->TAB_Stocks_TextField_Symbols, QStringLiteral("XOM"));
    press(stocks->TAB_Stocks_CanBtn_Add);
    ASSERT_EQ(f.stock("XOM", "sd_symbol_symbol"), QStringLiteral("XOM"));
    showPage(w.MenuButton_Canvas_MarketData);
    EXPECT_EQ(listed(), (QStringList{"AA", "AAPL", "IBM", "KO", "XOM"}));
    // XOM sorts after the other symbols, so IBM keeps row 2 and the same row number still means
    // the same symbol.
    EXPECT_EQ(grid()->selectedRows(), QList<int>{2});
    EXPECT_EQ(page->p_TAB_MarketData_DataView_SymbolsSelectedAsString, QStringLiteral("IBM"));
    // Clear chooses none: the download takes every listed symbol.
    press(page->TAB_MarketData_Canvas_Clear);
    waitLoaded();
    EXPECT_EQ(grid()->selectedRowCount(), 0);
    chooseService("Tiingo");
    {
        DialogAnswerer cancel;
        press(buttons().TAB_MarketData_CanBtn_LoadDownloadPrice);
        ASSERT_EQ(cancel.texts().size(), 1);
        EXPECT_TRUE(cancel.texts().first().endsWith("\n\nAA,AAPL,IBM,KO,XOM")) << cancel.texts().first().toStdString();
    }

    // Unfollowed on Details.
    showPage(w.MenuButton_Canvas_Stocks);
    // The box is typed over and not added to, whatever an earlier step left in it.
    stocks->TAB_Stocks_TextField_Symbols->selectAll();
    QTest::keyClicks(stocks->TAB_Stocks_TextField_Symbols, QStringLiteral("IBM"));
    settle(w);
    DataGrid *list = stocks->TAB_Stocks_DataView;
    int row = 0;
    // The row is looked up by symbol and not assumed. If IBM is absent, the loop stops at the row
    // count and the ASSERT ends the test before an invalid row is clicked.
    while (row < list->rowCount() && list->cellByCaption(row, "Symbol") != "IBM")
        ++row;
    ASSERT_LT(row, list->rowCount());
    QTableView *v = list->view();
    const QPoint at =
        v->visualRect(v->model()->index(row, list->header()->logicalIndex(list->columnIndexByCaption("Symbol"))))
            .center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
    CanvasButton *unfollow = w.detailsPage->info->TAB_Details_Info_CanBtn_Delete;
    // Details fills in after the double click; until then the button is disabled and a press would
    // do nothing.
    WAIT_TRUE(unfollow->isEnabled());
    press(unfollow);
    ASSERT_EQ(f.stock("IBM", "sd_symbol_symbol"), QString());
    showPage(w.MenuButton_Canvas_MarketData);
    EXPECT_EQ(listed(), (QStringList{"AA", "AAPL", "KO", "XOM"}));
}

TEST_F(MarketDataPageTest, ExportSymbolsOffersTheListedSymbols)
{
    openPage();
    QStringList offered;
    // Takes the place of the popup menu, which would wait for a user. It records the entries and
    // returns the last one as the choice, or null, meaning nothing chosen, for an empty menu.
    grid()->setMenuExecutor([&offered](QMenu *menu, const QPoint &) -> QAction * {
        offered.clear();
        for (QAction *a : menu->actions())
            offered << a->text();
        return menu->actions().isEmpty() ? nullptr : menu->actions().last();
    });
    grid()->openContextMenu(QPoint(10, 10));
    EXPECT_EQ(offered, QStringList{"Export Symbols"});
    // Choosing the entry shows the listed symbols, joined by commas, in a box to copy from.
    EXPECT_EQ(f.boxes, QStringList{"Highlight and Copy from here \nAA,AAPL,IBM,KO"});
    chooseSet("Entire Market");
    // Set to a text of its own, so the entries of the first menu cannot be mistaken for those of
    // the second. If no menu comes up at all, this text stays and the check still holds.
    offered = QStringList{"not asked"};
    grid()->openContextMenu(QPoint(10, 10));
    EXPECT_FALSE(offered.contains("Export Symbols"));
    EXPECT_EQ(f.boxes.size(), 1);
}

TEST_F(MarketDataPageTest, DownloadSpeedHidesTheMainWindowWhileItIsOpen)
{
    WinMain &w = openPage();
    press(buttons().TAB_MarketData_ServiceFormat_CanBtn_Throttle);
    WinThrottle *t = WinThrottle::existing();
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(w.isVisible());
    // Selected first so that 300 replaces the old value rather than being added to it.
    t->TextField1->selectAll();
    QTest::keyClicks(t->TextField1, QStringLiteral("300"));
    QTest::keyClick(t->TextField1, Qt::Key_Return);
    // Return applies the value to the jobs at once, while the speed window is still open.
    EXPECT_DOUBLE_EQ(jobs().pauseBetweenDownloadsMs(), 300);
    t->close();
    // The main window comes back after the close, not within it, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isVisible(); }, 30000));
    EXPECT_EQ(f.setting("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds"), QStringLiteral("300"));
}

} // namespace
