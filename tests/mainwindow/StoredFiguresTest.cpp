// After any one step that changes what a stored figure depends on (a price, a dividend, a frequency, a target,
// a trade, the client, a start), every stored figure of the current client and of the followed stocks is what
// a full recalculation stores: the steps run through the window on one small book, against a local stand-in
// for the three services.
#include "admin/WinAdmin.h"
#include "admin/WinClientFiles.h"
#include "app/App.h"
#include "app/TextConv.h"
#include "calc/Calc.h"
#include "clients/ClientFileName.h"
#include "clients/ClientJobs.h"
#include "marketdata/MarketDataJobs.h"
#include "pages/details/DetailsDividendPanel.h"
#include "pages/details/DetailsInfoSection.h"
#include "pages/details/DetailsPage.h"
#include "pages/details/DetailsTradeForm.h"
#include "pages/details/DetailsTradesGrid.h"
#include "pages/details/WinDetailsInfoNote.h"
#include "pages/marketdata/MarketDataDownloads.h"
#include "pages/marketdata/MarketDataPage.h"
#include "pages/marketdata/MarketDataServicePanel.h"
#include "pages/marketdata/WinMarketDataManualEntry.h"
#include "pages/stocks/StocksPage.h"
#include "platform/DataGrid.h"
#include "support/DialogAnswerer.h"
#include "support/LocalService.h"
#include "support/WidgetHelpers.h"
#include "support/WinMainFixture.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

namespace
{

const QString kDemoKey = App::m_1_createClientKey(App::demoAccountEmail());

QString day(int fromToday)
{
    return TextConv::sqlDate(QDate::currentDate().addDays(fromToday));
}

std::string text(const QString &s)
{
    return s.toStdString();
}

// The values of two snapshot rows that differ: "column=before -> after".
QString differences(const QString &before, const QString &after)
{
    const QStringList a = before.split(QStringLiteral(" | ")), b = after.split(QStringLiteral(" | "));
    QStringList out{a.value(0).section(QLatin1Char('/'), 0, 0)};
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            out << a.value(i) + QStringLiteral(" -> ") + b.value(i).section(QLatin1Char('='), 1);
    return out.join(QStringLiteral("; "));
}

// The three services as the runs below need them: each price and dividend differs from what the book holds.
LocalService::Reply services(const httplib::Request &req)
{
    const std::string symbol = req.get_param_value("symbol");
    const std::string today = text(day(0));
    if (req.path == "/query" && req.get_param_value("function") == "GLOBAL_QUOTE")
        return {200, "{\"Global Quote\": {\"01. symbol\": \"" + symbol + "\", \"05. price\": \"" +
                         (symbol == "KO" ? "400.0000" : "30.0000") + "\", \"07. latest trading day\": \"" + today +
                         "\"}}"};
    if (req.path == "/query") // DIVIDENDS
        return {200, "{\"symbol\": \"" + symbol + "\", \"data\": [" + "{\"ex_dividend_date\": \"" + text(day(-20)) +
                         "\", \"declaration_date\": \"None\", \"record_date\": \"None\", \"payment_date\": \"None\", "
                         "\"amount\": \"0.25\"}, {\"ex_dividend_date\": \"" +
                         text(day(-50)) +
                         "\", \"declaration_date\": \"None\", \"record_date\": \"None\", \"payment_date\": \"None\", "
                         "\"amount\": \"0.25\"}]}"};
    if (req.path.rfind("/tiingo/daily/", 0) == 0)
        return {200, "[{\"date\":\"" + text(day(-1)) + "T00:00:00.000Z\",\"close\":21.5,\"divCash\":0.2}]"};
    if (req.path == "/v1/eod/latest") {
        std::string data;
        for (const char *s : {"KO", "ZED", "AAPL"}) {
            if (!data.empty())
                data += ",";
            data += std::string("{\"close\":") + (std::string(s) == "KO" ? "410" : "190") +
                    ",\"dividend\":" + (std::string(s) == "AAPL" ? "0.3" : "0.0") + ",\"symbol\":\"" + s +
                    "\",\"date\":\"" + today + "T00:00:00+0000\"}";
        }
        return {200, "{\"data\":[" + data + "]}"};
    }
    if (req.path == "/v1/dividends")
        return {200, "{\"data\":[{\"date\":\"" + text(day(-10)) + "\",\"dividend\":0.55,\"symbol\":\"" +
                         req.get_param_value("symbols") + "\"},{\"date\":\"" + text(day(-100)) +
                         "\",\"dividend\":0.55,\"symbol\":\"" + req.get_param_value("symbols") + "\"}]}"};
    return {404, "{}"};
}

class StoredFigures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.pointServicesAt(service.baseUrl());
        f.setSetting("p_TAB_MarketData_pauseBetweenDownloadsInMilliseconds", "10");
        // KO 0.51 quarterly, ZED 0.10 monthly, AAPL without dividends; the demo client holds KO and ZED and has
        // sold AAPL, a second client holds KO.
        f.market("KO", "Coca-Cola Co", "150.25", day(-1));
        f.market("ZED", "Zed Corp", "20", day(-1));
        f.market("AAPL", "Apple Inc", "180", day(-1));
        f.db().exec("UPDATE all_MarketData SET divi_Frequency = 'Quarterly', divi_Amount = '0.51', "
                    "divi_exDividendDate = ? WHERE symbol = 'KO'",
                    {day(-90)});
        f.db().exec("UPDATE all_MarketData SET divi_Frequency = 'Monthly', divi_Amount = '0.1', "
                    "divi_exDividendDate = ? WHERE symbol = 'ZED'",
                    {day(-30)});
        f.db().exec("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) "
                    "VALUES ('KO', '0.51', ?), ('KO', '0.51', ?), ('ZED', '0.1', ?)",
                    {day(-90), day(-180), day(-30)});
        f.follow("KO", {"sd_symbol_companyName", "Coca-Cola Co", "sd_symbol_lastPrice", "150.25",
                        "sd_symbol_targetPrice", "320"});
        f.follow("ZED", {"sd_symbol_companyName", "Zed Corp", "sd_symbol_lastPrice", "20"});
        f.follow("AAPL", {"sd_symbol_companyName", "Apple Inc", "sd_symbol_lastPrice", "180"});
        f.openTrade(kDemoKey, "KO_1", "KO", "10", "150");
        f.openTrade(kDemoKey, "ZED_1", "ZED", "10", "15");
        TestRows::trade(f.db(), kDemoKey,
                        {"tl_trade_referenceNumber", "AAPL_1", "tl_trade_symbol", "AAPL", "tl_trade_shares", "5",
                         "tl_trade_buyToOpenDate", day(-400), "tl_trade_buyToOpenPrice", "100",
                         "tl_trade_amountInvested_initialCost", "500", "tl_trade_sellToCloseDate", day(-20),
                         "tl_trade_sellToClosePrice", "170"});
        const QString other = f.addClient("b@example.com");
        f.openTrade(other, "KO_B", "KO", "3", "140");
        w = &f.open();
        settle(*w);
    }
    void TearDown() override
    {
        if (f.window)
            f.window->marketDataJobs().stopAll();
    }

    // Every row of the client's trade log and positions and of the followed stocks, each value with its type.
    QStringList snapshot() const
    {
        QStringList out;
        const QString key = f.app.p_clientKey;
        for (const QString &sql :
             {QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(DbNames::tradeLog(key)),
              QStringLiteral("SELECT * FROM %1 ORDER BY sd_symbol_symbol").arg(DbNames::symbolData(key)),
              QStringLiteral("SELECT * FROM common_StockData_plus_ClientData ORDER BY sd_symbol_symbol")}) {
            Stmt q = f.db().prepare(sql);
            while (q.step()) {
                QStringList row;
                for (int c = 0; c < q.columnCount(); ++c)
                    row << q.columnName(c) + QLatin1Char('=') + (q.isNull(c) ? QStringLiteral("NULL") : q.text(c)) +
                               QLatin1Char('/') + QString::number(q.type(c));
                out << row.join(QStringLiteral(" | "));
            }
        }
        return out;
    }

    static void press(QWidget *control, QPoint at = QPoint(5, 5))
    {
        QTest::mouseClick(control, Qt::LeftButton, {}, at);
    }

    MarketDataPage &marketData()
    {
        press(w->MenuButton_Canvas_MarketData);
        MarketDataPage *p = w->marketDataPage;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !p->TAB_MarketData_Timer_LoadStocks->isRunning(); }, 3000));
        return *p;
    }

    // A download from the Market Data page: the service chosen, its key typed, the symbols' rows pressed, the
    // button pressed and its question answered; it returns once the run has ended and its report was handled.
    void download(const QString &serviceName, bool prices, const QStringList &symbols)
    {
        MarketDataPage &p = marketData();
        ASSERT_TRUE(chooseFromList(p.servicePanel->TAB_MarketData_ServiceFormat_ComboBox_DataFormat, serviceName));
        press(p.servicePanel->TAB_MarketData_CanBtn_ServiceFormatEditKey);
        p.servicePanel->TAB_MarketData_ServiceFormat_TextField_Key->setText(QStringLiteral("key-1"));
        press(p.servicePanel->TAB_MarketData_CanBtn_ServiceFormatEditKey);
        QTableView *v = p.TAB_MarketData_DataView_Market->view();
        bool first = true;
        for (const QString &s : symbols) {
            const int row = int(p.listedSymbols().indexOf(s));
            ASSERT_GE(row, 0) << text(s);
            QTest::mouseClick(v->viewport(), Qt::LeftButton, first ? Qt::KeyboardModifiers() : Qt::ControlModifier,
                              v->visualRect(v->model()->index(row, 1)).center());
            first = false;
        }
        QSignalSpy finished(&w->marketDataJobs(), &MarketDataJobs::jobFinished);
        {
            DialogAnswerer answer(QStringLiteral("Download"));
            press(prices ? p.downloads->TAB_MarketData_CanBtn_LoadDownloadPrice
                         : p.downloads->TAB_MarketData_CanBtn_LoadDownloadDividends);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000));
        settle(*w);
        EXPECT_TRUE(w->banner->p_Banner_Canvas_Message.contains(QStringLiteral("none skipped")))
            << text(w->banner->p_Banner_Canvas_Message);
    }

    // The Details page of a symbol, as a double click on its Stocks row shows it.
    DetailsPage &details(const QString &symbol)
    {
        press(w->MenuButton_Canvas_Stocks);
        // The Details page searched the Stocks grid for its symbol: the user empties the field.
        w->stocksPage->TAB_Stocks_TextField_Symbols->clear();
        settle(*w);
        DataGrid *grid = w->stocksPage->TAB_Stocks_DataView;
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellByCaption(r, QStringLiteral("Symbol")) == symbol)
                row = r;
        EXPECT_GE(row, 0) << text(symbol);
        QTableView *v = grid->view();
        const QPoint at = v->visualRect(v->model()->index(row, 1)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(w->winMain_PagePanel->currentIndex(), DetailsPage::PageIndex);
        DetailsPage &d = *w->detailsPage;
        d.tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->setPeriod(10);
        d.tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->restart();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !d.tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->isRunning(); }, 3000));
        return d;
    }

    void pressTrade(DetailsPage &d, const QString &ref)
    {
        DataGrid *grid = d.tradesGrid->TAB_Details_Ledger_DataView;
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->cellByCaption(r, QStringLiteral("Reference Number")) != ref)
                continue;
            QTableView *v = grid->view();
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(r, 0)).center());
            return;
        }
        ADD_FAILURE() << "no trade " << text(ref);
    }

    static void retype(QLineEdit *field, const QString &value)
    {
        field->selectAll();
        QTest::keyClicks(field, value);
    }

    // The manual entry window, opened by the Market Data page's button with no row chosen.
    void manualEntry(const std::function<void(WinMarketDataManualEntry *)> &act)
    {
        MarketDataPage &p = marketData();
        press(p.TAB_MarketData_Canvas_Clear);
        whenShown<WinMarketDataManualEntry>(act);
        press(p.downloads->TAB_MarketData_CanBtn_EnterPriceManually);
        settle(*w);
    }

    QString latestTrade() const
    {
        return f.db().scalarText(QStringLiteral("SELECT tl_trade_referenceNumber FROM %1 ORDER BY rowid DESC LIMIT 1")
                                     .arg(DbNames::tradeLog(f.app.p_clientKey)));
    }

    LocalService service{services};
    WinMainFixture f;
    WinMain *w = nullptr;
    QTemporaryDir files;
};

} // namespace

TEST_F(StoredFigures, AfterEveryStepAFullRecalculationChangesNothing)
{
    struct Step {
        const char *name;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"a start",
         [&] {
             f.closeWindow();
             w = &f.open();
             settle(*w);
         }},
        {"Alpha Vantage prices",
         [&] {
             download("Alphavantage", true, {"KO", "ZED"});
         }},
        {"Tiingo prices", [&] { download("Tiingo", true, {"ZED"}); }},
        {"MarketStack prices",
         [&] {
             download("MarketStack", true, {"AAPL", "KO", "ZED"});
         }},
        {"Alpha Vantage dividends", [&] { download("Alphavantage", false, {"ZED"}); }},
        {"MarketStack dividends", [&] { download("MarketStack", false, {"KO"}); }},
        {"a MetaStock import",
         [&] {
             // The file picker hands its files to the import job.
             const QString path = files.filePath(QStringLiteral("prices.txt"));
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QStringLiteral("KO,%1,1,1,1,155.5,100\nZED,%1,1,1,1,19.75,100\n")
                            .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))
                            .toUtf8());
             file.close();
             QSignalSpy finished(&w->marketDataJobs(), &MarketDataJobs::jobFinished);
             ASSERT_TRUE(w->marketDataJobs().start(MarketDataJob::MetaStockImport, {path}));
             ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 10000));
             settle(*w);
         }},
        {"manual entry Save",
         [&] {
             manualEntry([](WinMarketDataManualEntry *m) {
                 QTest::keyClicks(m->ManualEntry_TextField_Symbol, QStringLiteral("KO"));
                 retype(m->ManualEntry_TextField_PriceClose, QStringLiteral("110"));
                 retype(m->ManualEntry_TextField_DividendAmount, QStringLiteral("0.6"));
                 press(m->ManualEntry_CanBtn_Save);
             });
             // The typed symbol filled the form from its stored row: only what the user changed is new.
             EXPECT_EQ(f.db().scalarText("SELECT companyName || '|' || divi_Frequency || '|' || priceClose || '|' || "
                                         "divi_Amount FROM all_MarketData WHERE symbol = 'KO'"),
                       "Coca-Cola Co|Quarterly|110|0.6");
             EXPECT_EQ(f.stock("KO", "sd_symbol_discountPremium_asWord"), "Discounted");
         }},
        {"manual entry Delete",
         [&] {
             manualEntry([](WinMarketDataManualEntry *m) {
                 QTest::keyClicks(m->ManualEntry_TextField_Symbol, QStringLiteral("AAPL"));
                 DialogAnswerer confirm(QStringLiteral("Delete"));
                 press(m->ManualEntry_CanBtn_Delete);
             });
         }},
        {"Info Save",
         [&] {
             DetailsPage &d = details("KO");
             retype(d.info->TAB_Details_Info_TextField_TargetPrice, QStringLiteral("90"));
             press(d.info->TAB_Details_Info_CanBtn_Save);
         }},
        {"the note editor's Save",
         [&] {
             DetailsPage &d = details("KO");
             retype(d.info->TAB_Details_Info_TextField_TargetPrice, QStringLiteral("130"));
             QTimer::singleShot(0, [] {
                 WinDetailsInfoNote *n = WinDetailsInfoNote::existing();
                 ASSERT_NE(n, nullptr);
                 press(n->Note_CanBtn_Save);
             });
             press(d.info->TAB_Details_Info_Note_CanBtn_MaxMin);
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
        {"Use Dividend",
         [&] {
             DetailsPage &d = details("ZED");
             DataGrid *history = d.dividends->TAB_Details_Dividend_History_DataView;
             ASSERT_GE(history->rowCount(), 2);
             QTableView *v = history->view();
             const int last = history->rowCount() - 1; // an older dividend than the current one
             QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(last, 0)).center());
             ASSERT_TRUE(d.dividends->TAB_Details_Dividends_CanBtn_SetDividend->isEnabled());
             press(d.dividends->TAB_Details_Dividends_CanBtn_SetDividend);
         }},
        {"a frequency Set",
         [&] {
             DetailsPage &d = details("ZED");
             whenShown<WinMarketDataManualEntry>([](WinMarketDataManualEntry *m) {
                 ASSERT_TRUE(chooseFromList(m->ManualEntry_ComboBox_DividendFrequency, QStringLiteral("Quarterly")));
                 press(m->ManualEntry_CanBtn_Save);
             });
             press(d.dividends->TAB_Details_Dividends_CanBtn_Dividend_Set);
             settle(*w);
         }},
        {"trade Add",
         [&] {
             DetailsPage &d = details("KO");
             QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_Shares_TextField, QStringLiteral("3"));
             QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_BuyPrice_TextField, QStringLiteral("105"));
             press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
         }},
        {"trade Duplicate",
         [&] {
             DetailsPage &d = details("ZED");
             pressTrade(d, QStringLiteral("ZED_1"));
             press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
         }},
        {"trade Update",
         [&] {
             DetailsPage &d = details("ZED");
             pressTrade(d, QStringLiteral("ZED_1"));
             retype(d.tradeForm->TAB_Details_Ledger_Shares_TextField, QStringLiteral("25"));
             press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeUpdate);
         }},
        {"trade Delete",
         [&] {
             DetailsPage &d = details("ZED");
             pressTrade(d, latestTrade());
             press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeDelete);
         }},
        {"a client switch",
         [&] {
             ASSERT_TRUE(chooseFromList(w->MenuComboBox_Clients, QStringLiteral("b@example.com")));
             settle(*w);
             ASSERT_EQ(f.app.p_clientEmail, QStringLiteral("b@example.com"));
         }},
        {"a client file import",
         [&] {
             // The current client's own file, written when its trade held 4 shares, read back through the
             // administration window's Client Files: "Delete then import", then both windows closed.
             const QString email = QStringLiteral("b@example.com");
             const QString key = App::m_1_createClientKey(email);
             f.db().exec(QStringLiteral("UPDATE %1 SET tl_trade_shares = '4'").arg(DbNames::tradeLog(key)));
             ClientJobs::exportAll(f.db(), {email}, f.app.p_documentsFolder,
                                   QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10, 123)),
                                   [](const ClientJobReport &) {});
             f.db().exec(QStringLiteral("UPDATE %1 SET tl_trade_shares = '3'").arg(DbNames::tradeLog(key)));
             const QString name = ClientFileName::fileName(email, QStringLiteral("2024-01-05_13.45.10.123"));
             press(w->MenuButton_Canvas_Admin);
             WinAdmin *admin = WinAdmin::existing();
             ASSERT_TRUE(admin);
             press(admin->Client_CanBtn_ClientFiles);
             WinClientFiles *files = WinClientFiles::existing();
             ASSERT_TRUE(files);
             DataGrid *list = files->DataView_FileNames;
             int row = -1;
             for (int r = 0; r < list->rowCount(); ++r)
                 if (list->rowData(r).toString() == name)
                     row = r;
             ASSERT_GE(row, 0);
             QTableView *v = list->view();
             QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, 0)).center());
             QTRY_VERIFY(files->canBtn_ImportSelected->isEnabled());
             {
                 DialogAnswerer answer(QStringLiteral("Delete then import each client."));
                 press(files->canBtn_ImportSelected);
             }
             QTRY_VERIFY_WITH_TIMEOUT(f.boxes.contains(QStringLiteral("Complete")), 20000);
             f.boxes.clear();
             files->close();
             admin->close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             settle(*w);
             EXPECT_EQ(TextConv::toDouble(TestRows::tradeValue(f.db(), key, "KO_B", "tl_trade_shares")), 4);
         }},
        {"a start on the other client",
         [&] {
             f.closeWindow();
             w = &f.open();
             settle(*w);
         }},
    };

    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const QStringList before = snapshot();
        step.run();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(f.notices.isEmpty()) << (f.notices.isEmpty() ? "" : text(f.notices.first().text));
        f.notices.clear();
        const QStringList after = snapshot();
        if (QByteArray(step.name) != "a start" && QByteArray(step.name) != "a start on the other client") {
            EXPECT_TRUE(after != before) << "the step changed nothing";
        }
        Calc(f.db(), f.app.p_clientKey).recalculateAll();
        const QStringList again = snapshot();
        ASSERT_EQ(again.size(), after.size());
        for (qsizetype i = 0; i < after.size(); ++i)
            if (again[i] != after[i])
                ADD_FAILURE() << "the recalculation changed " << text(differences(after[i], again[i]));
    }
}

// One Clear leaves every figure where a second leaves it, also after a dividend download that the first Clear
// is the first to see (the trades read the stock-level figures the same run stores).
TEST_F(StoredFigures, ASecondClearChangesNothingAfterAFirst)
{
    f.db().exec("UPDATE all_MarketData SET divi_Amount = '0.25', priceClose = '400' WHERE symbol = 'ZED'");
    f.db().exec("INSERT INTO common_DividendHistory (divi_symbol, divi_amount, divi_exDividendDate) VALUES "
                "('ZED', '0.25', ?)",
                {day(-5)});
    press(w->stocksPage->TAB_Stocks_CanBtn_Clear);
    settle(*w);
    const QStringList first = snapshot();
    EXPECT_EQ(TextConv::toDouble(TestRows::tradeValue(f.db(), kDemoKey, "ZED_1", "tl_trade_predicted_rev_curr_Annual")),
              30);
    press(w->stocksPage->TAB_Stocks_CanBtn_Clear);
    settle(*w);
    EXPECT_EQ(snapshot(), first);
}
