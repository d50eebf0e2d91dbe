#pragma once

// One small book in the main window, against a local stand-in for the three services, and the steps that change
// what its stored figures depend on, each taken through the window as the user takes it.
#include "admin/WinAdmin.h"
#include "admin/WinClientFiles.h"
#include "admin/WinFollowedStockSetBackups.h"
#include "admin/WinImportStocks.h"
#include "app/App.h"
#include "app/TextConv.h"
#include "backup/FollowedStockSet.h"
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
#include "pages/mystats/MyStatsPage.h"
#include "pages/mytrades/MyTradesPage.h"
#include "pages/stocks/StocksPage.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "support/DialogAnswerer.h"
#include "support/LocalService.h"
#include "support/Wait.h"
#include "support/WidgetHelpers.h"
#include "support/WinMainFixture.h"
#include "support/WriteLock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

inline const QString kDemoKey = App::m_1_createClientKey(App::demoAccountEmail());

inline QString day(int fromToday)
{
    return TextConv::sqlDate(QDate::currentDate().addDays(fromToday));
}

inline std::string text(const QString &s)
{
    return s.toStdString();
}

class StoredFiguresFixture : public ::testing::Test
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
        moreOfTheBook();
        w = &f.open();
        settle(*w);
    }
    // What a test adds to the book before the window opens.
    virtual void moreOfTheBook() {}

    void TearDown() override
    {
        held = false;
        heldZed = false;
        if (f.window)
            f.window->marketDataJobs().stopAll();
    }

    // The three services as the runs need them: each price and dividend differs from what the book holds, and
    // from what the run before stored (`round`). While `held`, a request waits before its reply.
    LocalService::Reply reply(const httplib::Request &req)
    {
        const std::string symbol = req.get_param_value("symbol");
        while (held || (heldZed && symbol == "ZED")) {
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        holding = false;
        const int r = round;
        const auto number = [](double value) { return QString::number(value, 'f', 2).toStdString(); };
        const std::string today = text(day(0));
        if (req.path == "/query" && req.get_param_value("function") == "GLOBAL_QUOTE")
            return {200, "{\"Global Quote\": {\"01. symbol\": \"" + symbol + "\", \"05. price\": \"" +
                             number((symbol == "KO" ? 400 : 30) + r) + "\", \"07. latest trading day\": \"" + today +
                             "\"}}"};
        if (req.path == "/query") { // DIVIDENDS
            const std::string entry = "\", \"declaration_date\": \"None\", \"record_date\": \"None\", "
                                      "\"payment_date\": \"None\", \"amount\": \"" +
                                      number(0.25 + 0.01 * r) + "\"}";
            return {200, "{\"symbol\": \"" + symbol + "\", \"data\": [{\"ex_dividend_date\": \"" + text(day(-20)) +
                             entry + ", {\"ex_dividend_date\": \"" + text(day(-50)) + entry + "]}"};
        }
        if (req.path.rfind("/tiingo/daily/", 0) == 0)
            return {200, "[{\"date\":\"" + text(day(-1)) + "T00:00:00.000Z\",\"close\":" + number(21.5 + r) +
                             ",\"divCash\":" + number(0.2 + 0.01 * r) + "}]"};
        if (req.path == "/v1/eod/latest") {
            std::string data;
            for (const char *s : {"KO", "ZED", "AAPL"}) {
                if (!data.empty())
                    data += ",";
                data += std::string("{\"close\":") + number((std::string(s) == "KO" ? 410 : 190) + r) +
                        ",\"dividend\":" + (std::string(s) == "AAPL" ? "0.3" : "0.0") + ",\"symbol\":\"" + s +
                        "\",\"date\":\"" + today + "T00:00:00+0000\"}";
            }
            return {200, "{\"data\":[" + data + "]}"};
        }
        if (req.path == "/v1/dividends") {
            const std::string amount = number(0.55 + 0.01 * r);
            return {200, "{\"data\":[{\"date\":\"" + text(day(-10)) + "\",\"dividend\":" + amount + ",\"symbol\":\"" +
                             req.get_param_value("symbols") + "\"},{\"date\":\"" + text(day(-100)) +
                             "\",\"dividend\":" + amount + ",\"symbol\":\"" + req.get_param_value("symbols") + "\"}]}"};
        }
        return {404, "{}"};
    }

    // Every row of the market data, the client's trade log and positions and the followed stocks, each value with
    // its type.
    QStringList snapshot() const
    {
        QStringList out;
        const QString key = f.app.p_clientKey;
        for (const QString &sql :
             {QStringLiteral("SELECT * FROM all_MarketData ORDER BY symbol"),
              QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(DbNames::tradeLog(key)),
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

    CanvasButton *menuButton(int page) const
    {
        switch (page) {
        case DetailsPage::PageIndex:
            return w->MenuButton_Canvas_Details;
        case MyStatsPage::PageIndex:
            return w->MenuButton_Canvas_MyStats;
        case MyTradesPage::PageIndex:
            return w->MenuButton_Canvas_MyTrades;
        case MarketDataPage::PageIndex:
            return w->MenuButton_Canvas_MarketData;
        default:
            return w->MenuButton_Canvas_Stocks;
        }
    }

    MarketDataPage &marketData()
    {
        press(w->MenuButton_Canvas_MarketData);
        MarketDataPage *p = w->marketDataPage;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !p->TAB_MarketData_Timer_LoadStocks->isRunning(); }, 30000));
        return *p;
    }

    // A download from the Market Data page: the service chosen, its key typed, the symbols' rows pressed, the
    // button pressed and its question answered. The service holds its first reply while `meanwhile` runs (the
    // user goes on to another page); this returns once the run has ended and its report was handled.
    void download(const QString &serviceName, bool prices, const QStringList &symbols,
                  const std::function<void()> &meanwhile = {})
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
        const JobEnds ends(w->marketDataJobs(), &MarketDataJobs::isWebJob);
        held = bool(meanwhile);
        {
            DialogAnswerer answer(QStringLiteral("Download"));
            press(prices ? p.downloads->TAB_MarketData_CanBtn_LoadDownloadPrice
                         : p.downloads->TAB_MarketData_CanBtn_LoadDownloadDividends);
        }
        if (meanwhile) {
            // The run is on its first symbol, its reply held: the press reloads no grid to wait for.
            ASSERT_TRUE(QTest::qWaitFor([&] { return holding.load(); }, 10000));
            meanwhile();
            held = false;
        }
        ASSERT_TRUE(ends.waitFor());
        settle(*w);
        EXPECT_TRUE(w->banner->p_Banner_Canvas_Message.contains(QStringLiteral("none skipped")))
            << text(w->banner->p_Banner_Canvas_Message);
    }

    // A MetaStock file of today's prices for KO and ZED, handed to the import as the file picker does.
    void metaStockImport()
    {
        const QString path = files.filePath(QStringLiteral("prices%1.txt").arg(round));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("KO,%1,1,1,1,%2,100\nZED,%1,1,1,1,%3,100\n")
                       .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))
                       .arg(155.5 + round)
                       .arg(19.75 + round)
                       .toUtf8());
        file.close();
        const JobEnds ends(w->marketDataJobs(), MarketDataJob::MetaStockImport);
        ASSERT_TRUE(w->marketDataJobs().start(MarketDataJob::MetaStockImport, {path}));
        ASSERT_TRUE(ends.waitFor());
        settle(*w);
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
            QTest::qWaitFor([&] { return !d.tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->isRunning(); }, 30000));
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

    // A double click on the symbol's Market Data row, as the user opens the manual entry window on it.
    void doubleClickMarketRow(const QString &symbol)
    {
        MarketDataPage &p = marketData();
        QTableView *v = p.TAB_MarketData_DataView_Market->view();
        const int row = int(p.listedSymbols().indexOf(symbol));
        ASSERT_GE(row, 0) << text(symbol);
        const QPoint at = v->visualRect(v->model()->index(row, 1)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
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

    // Details' dividend history: the oldest dividend listed becomes the current one.
    void useDividend(DetailsPage &d)
    {
        DataGrid *history = d.dividends->TAB_Details_Dividend_History_DataView;
        ASSERT_GE(history->rowCount(), 2);
        QTableView *v = history->view();
        const int last = history->rowCount() - 1;
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(last, 0)).center());
        ASSERT_TRUE(d.dividends->TAB_Details_Dividends_CanBtn_SetDividend->isEnabled());
        press(d.dividends->TAB_Details_Dividends_CanBtn_SetDividend);
    }

    // Details' frequency Set: the manual entry window on the symbol, the frequency chosen and saved.
    void setFrequency(DetailsPage &d, const QString &frequency)
    {
        whenShown<WinMarketDataManualEntry>([frequency](WinMarketDataManualEntry *m) {
            ASSERT_TRUE(chooseFromList(m->ManualEntry_ComboBox_DividendFrequency, frequency));
            press(m->ManualEntry_CanBtn_Save);
        });
        press(d.dividends->TAB_Details_Dividends_CanBtn_Dividend_Set);
        settle(*w);
    }

    // The note editor's Save, with a target price typed on the page beforehand.
    void noteSave(DetailsPage &d, const QString &targetPrice)
    {
        retype(d.info->TAB_Details_Info_TextField_TargetPrice, targetPrice);
        QTimer::singleShot(0, [] {
            WinDetailsInfoNote *n = WinDetailsInfoNote::existing();
            ASSERT_NE(n, nullptr);
            press(n->Note_CanBtn_Save);
        });
        press(d.info->TAB_Details_Info_Note_CanBtn_MaxMin);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString latestTrade() const
    {
        return f.db().scalarText(QStringLiteral("SELECT tl_trade_referenceNumber FROM %1 ORDER BY rowid DESC LIMIT 1")
                                     .arg(DbNames::tradeLog(f.app.p_clientKey)));
    }

    // The administration window opened from the menu row; `act` works in it, then it closes.
    void inAdministration(const std::function<void(WinAdmin *)> &act)
    {
        press(w->MenuButton_Canvas_Admin);
        WinAdmin *admin = WinAdmin::existing();
        ASSERT_TRUE(admin);
        act(admin);
        admin->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle(*w);
    }

    static void pressListRow(DataGrid *list, const QString &name)
    {
        int row = -1;
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->rowData(r).toString() == name)
                row = r;
        ASSERT_GE(row, 0) << text(name);
        QTableView *v = list->view();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, 0)).center());
    }

    // The client's own file, written when its trade `ref` held `filed` shares, read back through the
    // administration window's Client Files with "Delete then import".
    void clientFileImport(const QString &email, const QString &ref, const QString &filed)
    {
        const QString key = App::m_1_createClientKey(email);
        const QString kept = TestRows::tradeValue(f.db(), key, ref, "tl_trade_shares");
        f.db().exec(QStringLiteral("UPDATE %1 SET tl_trade_shares = ? WHERE tl_trade_referenceNumber = ?")
                        .arg(DbNames::tradeLog(key)),
                    {filed, ref});
        const QDateTime when(QDate(2024, 1, 5), QTime(13, 45, round % 60, 123));
        ClientJobs::exportAll(f.db(), {email}, f.app.p_documentsFolder, when, [](const ClientJobReport &) {});
        f.db().exec(QStringLiteral("UPDATE %1 SET tl_trade_shares = ? WHERE tl_trade_referenceNumber = ?")
                        .arg(DbNames::tradeLog(key)),
                    {kept, ref});
        const QString name = ClientFileName::fileName(email, when.toString(QStringLiteral("yyyy-MM-dd_HH.mm.ss.zzz")));
        inAdministration([&](WinAdmin *admin) {
            press(admin->Client_CanBtn_ClientFiles);
            WinClientFiles *window = WinClientFiles::existing();
            ASSERT_TRUE(window);
            pressListRow(window->DataView_FileNames, name);
            WAIT_TRUE(window->canBtn_ImportSelected->isEnabled());
            {
                DialogAnswerer answer(QStringLiteral("Delete then import each client."));
                press(window->canBtn_ImportSelected);
            }
            WAIT_TRUE_FOR(f.boxes.contains(QStringLiteral("Complete")), 20000);
            f.boxes.clear();
            window->close();
        });
        EXPECT_EQ(TextConv::toDouble(TestRows::tradeValue(f.db(), key, ref, "tl_trade_shares")),
                  TextConv::toDouble(filed));
    }

    // A followed stock set file that gives KO a new target price, imported through the administration window
    // with the choices dialog confirmed as it opens; with `tickReplaceBoxes` the user ticks every Replace box first.
    // `record` is the file's one record (none: resource "res F", analyst "ana F", note "from file").
    void followedStockSetImport(const QString &targetPrice, bool tickReplaceBoxes = false,
                                std::optional<FollowedStockSet::Record> record = std::nullopt)
    {
        const QDateTime when(QDate(2024, 1, 5), QTime(13, 45, round % 60, 123));
        const QString name = FollowedStockSet::fileName(when);
        QFile file(QDir(f.app.p_documentsFolder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FollowedStockSet::encode(
            {record.value_or(FollowedStockSet::Record{"res F", "ana F", "KO", targetPrice, "from file"})}));
        file.close();
        QStringList imported;
        inAdministration([&](WinAdmin *admin) {
            press(admin->Client_CanBtn_FollowedStockSetBackups);
            WinFollowedStockSetBackups *window = WinFollowedStockSetBackups::existing();
            ASSERT_TRUE(window);
            pressListRow(window->DataView_FileNames, name);
            WAIT_TRUE(window->canBtn_ImportSelected->isEnabled());
            QTimer confirm;
            QObject::connect(&confirm, &QTimer::timeout, [tickReplaceBoxes] {
                auto *dialog = qobject_cast<WinImportStocks *>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible())
                    return;
                if (tickReplaceBoxes)
                    for (QCheckBox *box : {dialog->CheckBox_ReplaceResource, dialog->CheckBox_ReplaceAnalyst,
                                           dialog->CheckBox_ReplaceTargetPrice})
                        if (!box->isChecked())
                            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
                QTest::mouseClick(dialog->Button_Confirm, Qt::LeftButton, {},
                                  QPoint(5, dialog->Button_Confirm->height() / 2));
            });
            confirm.start(5);
            press(window->canBtn_ImportSelected);
            confirm.stop();
            EXPECT_EQ(f.boxes.value(f.boxes.size() - 1), QStringLiteral("Updated 1 followed stock."));
            f.boxes.clear();
            imported = snapshot();
            window->close();
        });
        EXPECT_EQ(TextConv::toDouble(f.stock("KO", "sd_symbol_targetPrice")), TextConv::toDouble(targetPrice));
        // The import's own transaction left every figure current: the recalculation of the window's close
        // changes none.
        EXPECT_TRUE(snapshot() == imported) << "the figures followed the new target price only at the close";
    }

    std::atomic<int> round{0};
    std::atomic<bool> held{false};
    std::atomic<bool> heldZed{false}; // ZED's request waits, the others go
    std::atomic<bool> holding{false}; // a request waits now
    LocalService service{[this](const httplib::Request &req) { return reply(req); }};
    WinMainFixture f;
    WinMain *w = nullptr;
    QTemporaryDir files;
};
