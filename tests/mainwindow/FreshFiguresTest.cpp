// A press that asks for the full recalculation (Stocks' Clear, the administration window's close, a press on the
// client selector, the MetaStock price press with its file dialog cancelled, the dividend press of a service without
// dividends, the start) leaves every stored figure what a full recalculation stores, after any change before it,
// and runs none when nothing changed since the figures were stored. The presses and the changes go through the
// window as the user takes them; the recalculation runs beside it.
#include "StoredFiguresFixture.h"
#include "app/FiguresStamp.h"
#include "backup/DatabaseRestore.h"
#include "marketdata/JobRun.h"
#include "pages/marketdata/ServicePanelData.h"
#include "support/Recalculation.h"

#include <sqlcipher/sqlite3.h>

#include <QFileDialog>
#include <QThread>

namespace
{

class FreshFigures : public StoredFiguresFixture
{
protected:
    // The full recalculations the window ran, by their announcement once committed.
    int recalculations = 0;

    void count(WinMain &window)
    {
        QObject::connect(
            &window.marketDataJobs(), &MarketDataJobs::reported, &window,
            [this](MarketDataJob, const MarketDataReport &r) { recalculations += r.recalculated ? 1 : 0; });
    }

    // The stored figures are what a full recalculation stores: it changes none of them.
    void expectCurrent(const char *what)
    {
        const QStringList stored = snapshot();
        Calc(f.db(), f.app.p_clientKey).recalculateAll();
        EXPECT_EQ(snapshot(), stored) << what << ": a stored figure was not current";
    }

    void start()
    {
        closeProgram();
        startAgain();
    }

    // The program closed as it ends: its window, then its last connection to the file.
    void closeProgram()
    {
        f.closeWindow();
        f.app.closeDatabase();
    }

    // The next start of the program, on the file as it is.
    void startAgain()
    {
        if (!f.app.p_db.isOpen()) {
            // The start's own steps on the file, as the program's start takes them.
            f.app.Event_Opening();
            Schema::createTradeLogIndexes(f.app.p_db);
        }
        f.beforeOpening = [this](WinMain &window) { count(window); };
        recalculations = 0;
        w = &f.open(false);
        settle(*w);
    }

    // Statements run by a client of the file that is not the program (as the sqlcipher shell is), with the key
    // from the setting file.
    void writeAsAnotherClient(const QStringList &statements)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(f.app.p_db_file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        const QByteArray key = f.app.p_dbKey.toUtf8();
        if (!key.isEmpty()) {
            ASSERT_EQ(sqlite3_key(db, key.constData(), int(key.size())), SQLITE_OK);
        }
        for (const QString &sql : statements) {
            char *err = nullptr;
            const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
            EXPECT_EQ(rc, SQLITE_OK) << text(sql) << ": " << (err ? err : "");
            sqlite3_free(err);
        }
        sqlite3_close(db);
    }

    void choosePriceService(const QString &name)
    {
        MarketDataPage &p = marketData();
        ASSERT_TRUE(chooseFromList(p.servicePanel->TAB_MarketData_ServiceFormat_ComboBox_DataFormat, name));
        QTableView *v = p.TAB_MarketData_DataView_Market->view();
        if (p.TAB_MarketData_DataView_Market->selectedRowCount() == 0)
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 1)).center());
        ASSERT_GT(p.TAB_MarketData_DataView_Market->selectedRowCount(), 0);
    }
};

} // namespace

TEST_F(FreshFigures, EveryPressLeavesWhatAFullRecalculationStoresAndRunsNoneWhenNothingChanged)
{
    count(*w);
    // The second client's book, whose own file the import below reads back.
    ASSERT_TRUE(chooseFromList(w->MenuComboBox_Clients, QStringLiteral("b@example.com")));
    settle(*w);
    struct Press {
        const char *name;
        std::function<void()> run;
    };
    const std::vector<Press> presses = {
        {"Stocks' Clear", [&] { press(w->stocksPage->TAB_Stocks_CanBtn_Clear); }},
        {"the administration window's close", [&] { inAdministration([](WinAdmin *) {}); }},
        {"a press on the client selector",
         [&] {
             QTest::mousePress(w->MenuComboBox_Clients, Qt::LeftButton);
             w->MenuComboBox_Clients->hidePopup();
         }},
        {"the MetaStock price press, its file dialog cancelled",
         [&] {
             choosePriceService(ServicePanelData::kMetaStock);
             QTimer::singleShot(50, [] {
                 if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
                     dialog->reject();
             });
             press(w->marketDataPage->downloads->TAB_MarketData_CanBtn_LoadDownloadPrice);
         }},
        {"the dividend press of a service without dividends",
         [&] {
             // The panel disables the button for such a service: its handler, as the form calls it.
             choosePriceService(ServicePanelData::kTiingo);
             w->marketDataPage->downloads->TAB_MarketData_CanBtn_LoadDownloadDividends_MouseDown(5, 5);
         }},
        {"a start", [&] { start(); }},
    };
    struct Change {
        const char *name;
        bool recalculates; // the press after it runs the full recalculation
        std::function<void()> run;
    };
    const std::vector<Change> changes = {
        {"nothing", false, [] {}},
        {"a trade Add", false,
         [&] {
             DetailsPage &d = details("KO");
             QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_Shares_TextField, QStringLiteral("2"));
             QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_BuyPrice_TextField, QStringLiteral("101"));
             press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
         }},
        {"a price", false,
         [&] {
             manualEntry([](WinMarketDataManualEntry *m) {
                 QTest::keyClicks(m->ManualEntry_TextField_Symbol, QStringLiteral("ZED"));
                 retype(m->ManualEntry_TextField_PriceClose, QStringLiteral("23.5"));
                 press(m->ManualEntry_CanBtn_Save);
             });
         }},
        // The window's close after the import recalculates; the press after it finds nothing changed.
        {"a client import", false,
         [&] { clientFileImport(QStringLiteral("b@example.com"), QStringLiteral("KO_B"), QStringLiteral("7")); }},
        {"a day passed", true, [&] { FiguresStamp::backdate(f.db(), 1); }},
    };
    for (const Change &change : changes)
        for (const Press &p : presses) {
            SCOPED_TRACE(std::string(p.name) + " after " + change.name);
            ++round;
            change.run();
            settle(*w);
            ASSERT_FALSE(HasFatalFailure());
            recalculations = 0;
            p.run();
            settle(*w);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(recalculations, change.recalculates ? 1 : 0);
            EXPECT_TRUE(f.notices.isEmpty()) << (f.notices.isEmpty() ? "" : text(f.notices.first().text));
            EXPECT_TRUE(f.boxes.isEmpty()) << text(f.boxes.join('|'));
            f.notices.clear();
            f.boxes.clear();
            expectCurrent(p.name);
        }
}

// Another client made current has its figures recalculated, and so has the first one when it is made current again;
// a second switch to the same client runs nothing.
TEST_F(FreshFigures, AClientSwitchRecalculatesTheClientItMakesCurrent)
{
    count(*w);
    for (const QString &to : {QStringLiteral("b@example.com"), App::demoAccountEmail()}) {
        SCOPED_TRACE(text(to));
        recalculations = 0;
        // A pick in the list (its popup, opened by the press below the time before, takes no second pick here).
        const int row = w->MenuComboBox_Clients->findText(to);
        ASSERT_GE(row, 0);
        w->MenuComboBox_Clients->setCurrentIndex(row);
        settle(*w);
        EXPECT_EQ(f.app.p_clientEmail, to);
        EXPECT_EQ(recalculations, 1);
        expectCurrent("the switch");
        // The selector pressed again switches to the same client: nothing to recalculate.
        recalculations = 0;
        QTest::mousePress(w->MenuComboBox_Clients, Qt::LeftButton);
        w->MenuComboBox_Clients->hidePopup();
        settle(*w);
        EXPECT_EQ(f.app.p_clientEmail, to);
        EXPECT_EQ(recalculations, 0);
        expectCurrent("the selector pressed again");
    }
}

// A restored file is whatever the backup held: the next start recalculates it, whatever stamp it carries.
TEST_F(FreshFigures, TheStartAfterARestoreRecalculatesWhatTheBackupHeld)
{
    // A backup whose figures are stale beside its stamp: a copy of the database as another program left it.
    const QString backupName = QStringLiteral("mervolin.db_2024-01-05_13.45.00.000.backup");
    const QString backup = f.app.p_documentsFolder;
    f.db().exec("UPDATE " + DbNames::tradeLog(kDemoKey) +
                " SET tl_trade_uPL_cashValue = '1' WHERE tl_trade_referenceNumber = 'KO_1'");
    ASSERT_TRUE(QFile::copy(f.app.p_db_file, QDir(backup).filePath(backupName)));
    f.closeWindow();
    const DatabaseRestore::Result r =
        DatabaseRestore::restore(f.app.p_db, f.app.p_dbKey, f.app.p_db_file, f.app.p_documentsFolder, backupName,
                                 QDateTime(QDate(2024, 1, 6), QTime(9, 0)));
    ASSERT_TRUE(r.error.isEmpty()) << text(r.error);
    f.app.p_db.open(f.app.p_db_file, f.app.p_dbKey);
    f.beforeOpening = [this](WinMain &window) { count(window); };
    recalculations = 0;
    w = &f.open(false);
    settle(*w);
    EXPECT_EQ(recalculations, 1);
    EXPECT_NE(TestRows::tradeValue(f.db(), kDemoKey, "KO_1", "tl_trade_uPL_cashValue"), "1");
    expectCurrent("the start after the restore");
}

// A recalculation asked while one runs is not lost: it runs once more after it, and sees a change made meanwhile,
// which the one running read too early to see.
TEST_F(FreshFigures, ARecalculationAskedWhileOneRunsRunsOnceMoreAfterIt)
{
    count(*w);
    // The first batch of the first recalculation waits inside its transaction until the test lets it go.
    std::atomic<bool> entered = false, release = false, first = true;
    MarketDataJobs &jobs = w->marketDataJobs();
    const MarketDataSettings before = jobs.settings();
    MarketDataSettings held = before;
    held.insideStore = [&](const QStringList &) {
        if (!first.exchange(false))
            return;
        entered = true;
        for (int i = 0; i < 2000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    jobs.setSettings(held);
    FiguresStamp::backdate(f.db(), 1);
    recalculations = 0;
    press(w->stocksPage->TAB_Stocks_CanBtn_Clear);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entered.load(); }, 10000));
    // Asked again while it runs; then a trade changed by hand, a change that refreshed nothing, after the running
    // one read the book.
    press(w->stocksPage->TAB_Stocks_CanBtn_Clear);
    release = true;
    f.db().exec("UPDATE " + DbNames::tradeLog(kDemoKey) +
                " SET tl_trade_shares = '12' WHERE tl_trade_referenceNumber = 'KO_1'");
    settle(*w);
    jobs.setSettings(before);
    EXPECT_EQ(recalculations, 2);
    expectCurrent("the second recalculation");
}

namespace
{

// A book of many symbols: a recalculation of it takes several batches.
class FreshFiguresOfManySymbols : public FreshFigures
{
protected:
    void moreOfTheBook() override
    {
        for (int i = 0; i < 3 * JobRun::kStoreBatchSymbols; ++i) {
            const QString symbol = QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0'));
            f.market(symbol, symbol + QStringLiteral(" Inc"), QString::number(30 + i), day(-1));
            f.follow(symbol, {"sd_symbol_companyName", symbol + QStringLiteral(" Inc"), "sd_symbol_lastPrice",
                              QString::number(30 + i)});
            f.openTrade(kDemoKey, symbol + QStringLiteral("_1"), symbol, QStringLiteral("10"), QStringLiteral("20"));
        }
    }

    // Every open trade's cash value and every position's total put wrong, as no full recalculation leaves them.
    void spoilEveryFigure()
    {
        f.db().exec("UPDATE " + DbNames::tradeLog(kDemoKey) +
                    " SET tl_trade_uPL_cashValue = '1' WHERE IFNULL(tl_trade_sellToCloseDate, '') = ''");
        f.db().exec("UPDATE " + DbNames::symbolData(kDemoKey) + " SET sd_symbol_shares_totpos_uPL_cashValue = '1'");
    }
};

// A job's first store, held (on the job's thread) until `release` or a stop: inside its transaction or, with
// `betweenBatches`, after its commit. restore() gives the jobs their settings back.
struct HeldStore {
    std::atomic<bool> entered = false, release = false, first = true;
    MarketDataSettings before;
    MarketDataJobs &jobs;

    HeldStore(MarketDataJobs &j, bool betweenBatches) : jobs(j)
    {
        before = jobs.settings();
        MarketDataSettings held = before;
        const auto hold = [this] {
            if (!first.exchange(false))
                return;
            entered = true;
            for (int i = 0; i < 4000 && !release && !QThread::currentThread()->isInterruptionRequested(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        if (betweenBatches)
            held.storeHeld = [hold](qint64) { hold(); };
        else
            held.insideStore = [hold](const QStringList &) { hold(); };
        jobs.setSettings(held);
    }
    void restore() { jobs.setSettings(before); }
};

} // namespace

// Every table of the file, as the schema made it, written by each kind of writer: the next press (or, for a client
// of the file that is not the program, the next start) leaves every stored figure what a full recalculation stores.
// A write to a table the figures follow from recalculates them; one to a table they do not follow from, by the
// program, runs nothing; the program cannot tell what another client wrote, so any such write recalculates.
TEST_F(FreshFigures, AWriteToAnyTableTheFiguresFollowFromIsRecalculatedWhoeverMadeIt)
{
    count(*w);
    const QString other = App::m_1_createClientKey(QStringLiteral("b@example.com"));
    // A write to each kind of table that leaves the stored figures behind it; a kind without one here (a table
    // the schema gains later) gets a write of its first row.
    const auto writeTo = [&](const QString &table, Schema::TableKind kind) -> QStringList {
        const QString t = DbNames::quoted(table);
        switch (kind) {
        case Schema::TableKind::MarketData:
            return {"UPDATE " + t + " SET priceClose = '160' WHERE symbol = 'KO'"};
        case Schema::TableKind::DividendHistory:
            return {"INSERT INTO " + t + " (divi_symbol, divi_amount, divi_exDividendDate) VALUES ('ZED', 0.4, '" +
                    day(-3) + "')"};
        case Schema::TableKind::StockData:
            return {"UPDATE " + t +
                    " SET sd_symbol_shares_totpos_shares = '999', sd_symbol_lastPrice = '99' "
                    "WHERE sd_symbol_symbol = 'KO'"};
        case Schema::TableKind::Clients:
            return {"UPDATE " + t + " SET selected = CASE WHEN email = 'b@example.com' THEN 'True' ELSE 'False' END"};
        case Schema::TableKind::TradeLog:
            return {"UPDATE " + t + " SET tl_trade_shares = '12', tl_trade_amountInvested_initialCost = '1800'"};
        case Schema::TableKind::SymbolData:
            return {"UPDATE " + t + " SET sd_symbol_shares_totpos_uPL_cashValue = '7'"};
        default: {
            if (TestRows::count(f.db(), t) == 0)
                return {"INSERT INTO " + t + " DEFAULT VALUES"};
            const QString column = f.db().columnNames(table).value(0);
            return {"UPDATE " + t + " SET " + DbNames::quoted(column) + " = " + DbNames::quoted(column) +
                    " WHERE rowid = (SELECT min(rowid) FROM " + t + ")"};
        }
        }
    };
    enum class Writer { TheWindowsConnection, AJobThreadsConnection, AnotherClientWhileClosed };
    QStringList tables;
    {
        Stmt q = f.db().prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (q.step())
            tables << q.text(0);
    }
    ASSERT_TRUE(tables.contains(DbNames::tradeLog(other).remove(QLatin1Char('"'))));
    int followed = 0;
    for (const QString &table : tables) {
        const Schema::TableKind kind = Schema::tableKind(table.toUtf8().constData());
        if (kind == Schema::TableKind::Internal)
            continue;
        const bool follows = Schema::figuresFollow(kind);
        followed += follows ? 1 : 0;
        for (const Writer writer :
             {Writer::TheWindowsConnection, Writer::AJobThreadsConnection, Writer::AnotherClientWhileClosed}) {
            SCOPED_TRACE(text(table) + " by writer " + std::to_string(int(writer)));
            const QStringList statements = writeTo(table, kind);
            recalculations = 0;
            if (writer == Writer::AnotherClientWhileClosed) {
                closeProgram();
                writeAsAnotherClient(statements);
                startAgain();
                EXPECT_EQ(recalculations, 1);
            } else {
                if (writer == Writer::TheWindowsConnection) {
                    for (const QString &sql : statements)
                        f.db().exec(sql);
                } else {
                    // A connection opened as a job opens its own, on its own thread.
                    std::thread job([&] {
                        Db db;
                        db.open(f.app.databaseOpenPath(), f.app.p_dbKey);
                        for (const QString &sql : statements)
                            db.exec(sql);
                    });
                    job.join();
                }
                // The client's selector pressed: the user's own way back to what the file holds.
                QTest::mousePress(w->MenuComboBox_Clients, Qt::LeftButton);
                w->MenuComboBox_Clients->hidePopup();
                settle(*w);
                EXPECT_EQ(recalculations, follows ? 1 : 0);
            }
            expectCurrent("the press or start after the write");
            // Back to the demo account for the next write.
            if (f.app.p_clientEmail != App::demoAccountEmail()) {
                w->MenuComboBox_Clients->setCurrentIndex(w->MenuComboBox_Clients->findText(App::demoAccountEmail()));
                settle(*w);
            }
            ASSERT_FALSE(HasFatalFailure());
        }
    }
    // Each client's two tables, the market data, the dividend history, the followed stocks and the client list.
    EXPECT_GE(followed, 8);
}

// A trade of 100 shares at 20 and the last price moved from 150.25 to 160, written into the file by another client
// of it while the program was closed: the next start values both.
TEST_F(FreshFigures, TradesAndPricesAnotherClientWroteAreValuedAtTheNextStart)
{
    f.db().exec("INSERT INTO all_MarketData (symbol, companyName, priceClose, priceDate) VALUES ('NEW', 'New Co', "
                "'25', ?)",
                {day(-1)});
    TestRows::follow(f.db(), QStringLiteral("NEW"), {"sd_symbol_companyName", "New Co"});
    press(w->stocksPage->TAB_Stocks_CanBtn_Clear);
    settle(*w);
    ASSERT_EQ(TextConv::toDouble(TestRows::tradeValue(f.db(), kDemoKey, "KO_1", "tl_trade_uPL_cashValue")), 1502.5);
    closeProgram();
    writeAsAnotherClient(
        {"INSERT INTO " + DbNames::tradeLog(kDemoKey) +
             " (tl_trade_referenceNumber, tl_trade_symbol, tl_trade_shares, tl_trade_buyToOpenDate, "
             "tl_trade_buyToOpenPrice, tl_trade_amountInvested_initialCost) VALUES ('NEW_1', 'NEW', '100', '" +
             day(-30) + "', '20', '2000')",
         "INSERT INTO " + DbNames::symbolData(kDemoKey) + " (sd_symbol_symbol) VALUES ('NEW')",
         QStringLiteral("UPDATE all_MarketData SET priceClose = '160' WHERE symbol = 'KO'")});
    startAgain();
    EXPECT_EQ(recalculations, 1);
    EXPECT_EQ(TextConv::toDouble(TestRows::tradeValue(f.db(), kDemoKey, "NEW_1", "tl_trade_uPL_cashValue")), 2500);
    EXPECT_EQ(TextConv::toDouble(TestRows::tradeValue(f.db(), kDemoKey, "KO_1", "tl_trade_uPL_cashValue")), 1600);
    EXPECT_EQ(TextConv::toDouble(f.stock("NEW", "sd_symbol_shares_totpos_shares")), 100);
    EXPECT_EQ(TextConv::toDouble(f.stock("NEW", "sd_symbol_shares_totpos_uPL_cashValue")), 2500);
    EXPECT_EQ(TextConv::toDouble(f.stock("NEW", "sd_symbol_shares_totpos_uPL_PreDividendsDollars")), 500);
    expectCurrent("the start");
    // Closed and started again with nothing written meanwhile: the figures are trusted, nothing runs.
    closeProgram();
    startAgain();
    EXPECT_EQ(recalculations, 0);
    expectCurrent("the start after a clean close");
}

// A recalculation stopped after its first batch has committed (the program closed meanwhile) stored no stamp: the
// next start runs it again in full.
TEST_F(FreshFiguresOfManySymbols, ARecalculationStoppedAfterItsFirstBatchRunsAgainInFull)
{
    count(*w);
    spoilEveryFigure();
    {
        HeldStore held(w->marketDataJobs(), false);
        press(w->stocksPage->TAB_Stocks_CanBtn_Clear);
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.entered.load(); }, 10000));
        // The close stops the job; the held batch then commits, and the run ends before the next.
        closeProgram();
    }
    {
        Db file;
        file.open(f.app.p_db_file, f.app.p_dbKey);
        ASSERT_GT(TestRows::count(file, DbNames::tradeLog(kDemoKey), "tl_trade_uPL_cashValue = '1'"), 0)
            << "the stopped run was not stopped within its batches";
    }
    startAgain();
    EXPECT_EQ(recalculations, 1);
    EXPECT_EQ(TestRows::count(f.db(), DbNames::tradeLog(kDemoKey), "tl_trade_uPL_cashValue = '1'"), 0);
    expectCurrent("the start after the stopped recalculation");
}

// While a recalculation is held between two of its batches, a trade Add and a client switch are answered: the job
// holds no lock then, and the window waits for none.
TEST_F(FreshFiguresOfManySymbols, PressesWhileARecalculationIsHeldAreAnsweredMeanwhile)
{
    count(*w);
    DetailsPage &d = details("KO");
    const int before = TestRows::count(f.db(), DbNames::tradeLog(kDemoKey));
    const int shown = d.tradesGrid->TAB_Details_Ledger_DataView->rowCount();
    spoilEveryFigure();
    HeldStore held(w->marketDataJobs(), true);
    // The client's selector pressed: the recalculation the hand-written figures ask for starts.
    QTest::mousePress(w->MenuComboBox_Clients, Qt::LeftButton);
    w->MenuComboBox_Clients->hidePopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.entered.load(); }, 10000));
    QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_Shares_TextField, QStringLiteral("4"));
    QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_BuyPrice_TextField, QStringLiteral("99"));
    press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return d.tradesGrid->TAB_Details_Ledger_DataView->rowCount() == shown + 1; }, 3000));
    EXPECT_EQ(TestRows::count(f.db(), DbNames::tradeLog(kDemoKey)), before + 1);
    EXPECT_FALSE(held.release.load());
    EXPECT_TRUE(w->marketDataJobs().isRunning(MarketDataJob::Recalculation)) << "answered only once the job ended";
    const int row = w->MenuComboBox_Clients->findText(QStringLiteral("b@example.com"));
    ASSERT_GE(row, 0);
    w->MenuComboBox_Clients->setCurrentIndex(row);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.app.p_clientEmail, QStringLiteral("b@example.com"));
    EXPECT_TRUE(w->marketDataJobs().isRunning(MarketDataJob::Recalculation)) << "answered only once the job ended";
    held.release = true;
    settle(*w);
    held.restore();
    expectCurrent("the recalculations after the presses");
}

// A download after a new day asks the service before the full recalculation stores anything, and the figures it
// leaves are still those of a full recalculation, which follows its own stores.
TEST_F(FreshFigures, ADownloadAfterANewDayAsksTheServiceBeforeTheRecalculation)
{
    count(*w);
    FiguresStamp::backdate(f.db(), 1);
    QStringList order;
    QObject::connect(&w->marketDataJobs(), &MarketDataJobs::reported, w, [&](MarketDataJob, const MarketDataReport &r) {
        if (r.recalculated)
            order << QStringLiteral("recalculated");
        else if (r.kind == MarketDataReport::Kind::Progress && order.isEmpty())
            order << r.text;
    });
    ++round;
    download(ServicePanelData::kAlphavantage, true, {QStringLiteral("KO"), QStringLiteral("ZED")});
    ASSERT_EQ(order.size(), 2) << text(order.join('|'));
    EXPECT_FALSE(order.first().startsWith(QStringLiteral("Recalculating"))) << text(order.first());
    EXPECT_EQ(order.last(), QStringLiteral("recalculated"));
    EXPECT_EQ(recalculations, 1);
    expectCurrent("the download after a new day");
}
