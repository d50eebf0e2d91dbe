// A press that asks for the full recalculation (Stocks' Clear, the administration window's close, a press on the
// client selector, the MetaStock price press with its file dialog cancelled, the dividend press of a service without
// dividends, the start) leaves every stored figure what a full recalculation stores, after any change before it,
// whoever made it: the window, or another program writing the file while the window is open or closed. The presses
// and the program's changes go through the window as the user takes them; the recalculation runs beside it.
#include "StoredFiguresFixture.h"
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

TEST_F(FreshFigures, EveryPressLeavesWhatAFullRecalculationStoresWhoeverChangedTheFile)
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
        std::function<void()> run;
    };
    const std::vector<Change> changes = {
        {"nothing", [] {}},
        {"a trade Add",
         [&] {
             DetailsPage &d = details("KO");
             QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_Shares_TextField, QStringLiteral("2"));
             QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_BuyPrice_TextField, QStringLiteral("101"));
             press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
         }},
        {"a price",
         [&] {
             manualEntry([](WinMarketDataManualEntry *m) {
                 QTest::keyClicks(m->ManualEntry_TextField_Symbol, QStringLiteral("ZED"));
                 retype(m->ManualEntry_TextField_PriceClose, QStringLiteral("23.5"));
                 press(m->ManualEntry_CanBtn_Save);
             });
         }},
        {"a client import",
         [&] { clientFileImport(QStringLiteral("b@example.com"), QStringLiteral("KO_B"), QStringLiteral("7")); }},
        // As the sqlcipher shell does it, while the window is open: nothing of the program sees the commit.
        {"another program's trade and price",
         [&] {
             writeAsAnotherClient(
                 {"INSERT INTO " + DbNames::tradeLog(f.app.p_clientKey) +
                      " (tl_trade_referenceNumber, tl_trade_symbol, tl_trade_shares, "
                      "tl_trade_buyToOpenDate, tl_trade_buyToOpenPrice, "
                      "tl_trade_amountInvested_initialCost) VALUES ('KO_X" +
                      QString::number(round) + "', 'KO', '10', '" + day(-20) + "', '20', '200')",
                  "UPDATE all_MarketData SET priceClose = '" + QString::number(170 + round) + "' WHERE symbol = 'KO'"});
         }},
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
            EXPECT_EQ(recalculations, 1);
            EXPECT_TRUE(f.notices.isEmpty()) << (f.notices.isEmpty() ? "" : text(f.notices.first().text));
            EXPECT_TRUE(f.boxes.isEmpty()) << text(f.boxes.join('|'));
            f.notices.clear();
            f.boxes.clear();
            expectCurrent(p.name);
        }
}

// Another client made current has its figures recalculated, and so has the first one when it is made current again,
// and the selector pressed on the client already current.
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
        // The selector pressed again switches to the same client, whose file another program may have written.
        recalculations = 0;
        QTest::mousePress(w->MenuComboBox_Clients, Qt::LeftButton);
        w->MenuComboBox_Clients->hidePopup();
        settle(*w);
        EXPECT_EQ(f.app.p_clientEmail, to);
        EXPECT_EQ(recalculations, 1);
        expectCurrent("the selector pressed again");
    }
}

// A press on the selector and a pick in the list it opens run one recalculation, for the client picked; a press that
// picks nothing runs one, for the client current.
TEST_F(FreshFigures, APressOnTheSelectorAndAPickInItsListRunOneRecalculation)
{
    count(*w);
    QComboBox *box = w->MenuComboBox_Clients;
    const auto opened = [box] {
        QTest::mousePress(box, Qt::LeftButton);
        if (!QTest::qWaitForWindowExposed(box->view()->window()))
            return false;
        // A release within a double click of the press that opened the list is that press's own.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        return true;
    };
    // The list closed, and the event loop turned once after it, as it does for the user.
    const auto closed = [box] {
        const bool hidden = QTest::qWaitFor([box] { return !box->view()->window()->isVisible(); }, 30000);
        QTest::qWait(20);
        return hidden;
    };
    for (const QString &to : {QStringLiteral("b@example.com"), App::demoAccountEmail()}) {
        SCOPED_TRACE(text(to));
        recalculations = 0;
        ASSERT_TRUE(opened());
        QAbstractItemView *list = box->view();
        const QModelIndex row = list->model()->index(box->findText(to), box->modelColumn(), list->rootIndex());
        ASSERT_TRUE(row.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        ASSERT_TRUE(closed());
        settle(*w);
        EXPECT_EQ(f.app.p_clientEmail, to);
        EXPECT_EQ(recalculations, 1);
        expectCurrent("the pick");
    }
    recalculations = 0;
    ASSERT_TRUE(opened());
    QTest::keyClick(box->view(), Qt::Key_Escape);
    ASSERT_TRUE(closed());
    settle(*w);
    EXPECT_EQ(f.app.p_clientEmail, App::demoAccountEmail());
    EXPECT_EQ(recalculations, 1) << "a press that picks nothing";
}

// A restored file is whatever the backup held: the next start recalculates it, whatever stamp it carries.
TEST_F(FreshFigures, TheStartAfterARestoreRecalculatesWhatTheBackupHeld)
{
    // A backup whose figures are stale beside its stamp: a copy of the database as another program left it.
    const QString backupName = QStringLiteral("mervolin.db_2024-01-05_13.45.00.000.backup");
    const QString backup = f.app.p_documentsFolder;
    f.db().exec("UPDATE " + DbNames::tradeLog(kDemoKey) +
                " SET tl_trade_uPL_cashValue = '1' WHERE tl_trade_referenceNumber = 'KO_1'");
    // The file whole, its log folded in, read through SQLite's own descriptor so that the program keeps its locks.
    f.db().scalarText(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    TestFiles::write(QDir(backup).filePath(backupName), TestFiles::read(f.app.p_db_file));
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
    recalculations = 0;
    press(w->stocksPage->TAB_Stocks_CanBtn_Clear);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entered.load(); }, 30000));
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

// Every table of the file, as the schema made it, written by another program (as the sqlcipher shell writes it)
// while the window is open, or while the program is closed: the next press, or the next start, leaves every stored
// figure what a full recalculation stores. The program sees no such commit, so no table is left out.
TEST_F(FreshFigures, AWriteToAnyTableByAnotherProgramIsRecalculatedAtTheNextPressOrStart)
{
    count(*w);
    const QString other = App::m_1_createClientKey(QStringLiteral("b@example.com"));
    // A write to each table that leaves the stored figures behind it; a table without one here (the grid column
    // and settings tables, or one the schema gains later) gets a write of its first row.
    const auto writeTo = [&](const QString &table) -> QStringList {
        const QString t = DbNames::quoted(table);
        const auto is = [&](const QString &name) { return table.compare(name, Qt::CaseInsensitive) == 0; };
        if (is(QStringLiteral("all_MarketData")))
            return {"UPDATE " + t + " SET priceClose = '160' WHERE symbol = 'KO'"};
        if (is(QStringLiteral("common_DividendHistory")))
            return {"INSERT INTO " + t + " (divi_symbol, divi_amount, divi_exDividendDate) VALUES ('ZED', 0.4, '" +
                    day(-3) + "')"};
        if (is(QStringLiteral("common_StockData_plus_ClientData")))
            return {"UPDATE " + t +
                    " SET sd_symbol_shares_totpos_shares = '999', sd_symbol_lastPrice = '99' "
                    "WHERE sd_symbol_symbol = 'KO'"};
        if (is(QStringLiteral("user_Clients")))
            return {"UPDATE " + t + " SET selected = CASE WHEN email = 'b@example.com' THEN 'True' ELSE 'False' END"};
        if (table.endsWith(QStringLiteral("_tl")))
            return {"UPDATE " + t + " SET tl_trade_shares = '12', tl_trade_amountInvested_initialCost = '1800'"};
        if (table.endsWith(QStringLiteral("_sd")))
            return {"UPDATE " + t + " SET sd_symbol_shares_totpos_uPL_cashValue = '7'"};
        if (TestRows::count(f.db(), t) == 0)
            return {"INSERT INTO " + t + " DEFAULT VALUES"};
        const QString column = f.db().columnNames(table).value(0);
        return {"UPDATE " + t + " SET " + DbNames::quoted(column) + " = " + DbNames::quoted(column) +
                " WHERE rowid = (SELECT min(rowid) FROM " + t + ")"};
    };
    QStringList tables;
    {
        Stmt q = f.db().prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                "ORDER BY name");
        while (q.step())
            tables << q.text(0);
    }
    ASSERT_TRUE(tables.contains(DbNames::tradeLog(other).remove(QLatin1Char('"'))));
    for (const QString &table : tables)
        for (const bool whileOpen : {true, false}) {
            SCOPED_TRACE(text(table) + (whileOpen ? " while the window is open" : " while the program is closed"));
            const QStringList statements = writeTo(table);
            recalculations = 0;
            if (whileOpen) {
                writeAsAnotherClient(statements);
                // The client's selector pressed: the user's own way back to what the file holds.
                QTest::mousePress(w->MenuComboBox_Clients, Qt::LeftButton);
                w->MenuComboBox_Clients->hidePopup();
                settle(*w);
            } else {
                closeProgram();
                writeAsAnotherClient(statements);
                startAgain();
            }
            EXPECT_EQ(recalculations, 1);
            expectCurrent("the press or start after the write");
            // Back to the demo account for the next write.
            if (f.app.p_clientEmail != App::demoAccountEmail()) {
                w->MenuComboBox_Clients->setCurrentIndex(w->MenuComboBox_Clients->findText(App::demoAccountEmail()));
                settle(*w);
            }
            ASSERT_FALSE(HasFatalFailure());
        }
}

// A trade of 100 shares at 20 and the last price moved from 150.25, written into the file by another program while
// the window is open, then Stocks' Clear, the administration window's close, or a clean close and the next start:
// each values both, and a start after a clean close with nothing written meanwhile keeps them.
TEST_F(FreshFigures, TradesAndPricesAnotherProgramWritesAreValuedByTheNextClearAdministrationCloseOrStart)
{
    f.db().exec("INSERT INTO all_MarketData (symbol, companyName, priceClose, priceDate) VALUES ('NEW', 'New Co', "
                "'25', ?)",
                {day(-1)});
    TestRows::follow(f.db(), QStringLiteral("NEW"), {"sd_symbol_companyName", "New Co"});
    f.db().exec("INSERT INTO " + DbNames::symbolData(kDemoKey) + " (sd_symbol_symbol) VALUES ('NEW')");
    press(w->stocksPage->TAB_Stocks_CanBtn_Clear);
    settle(*w);
    ASSERT_EQ(TextConv::toDouble(TestRows::tradeValue(f.db(), kDemoKey, "KO_1", "tl_trade_uPL_cashValue")), 1502.5);
    count(*w);
    struct Step {
        const char *name;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"Stocks' Clear", [&] { press(w->stocksPage->TAB_Stocks_CanBtn_Clear); }},
        {"the administration window's close", [&] { inAdministration([](WinAdmin *) {}); }},
        {"a clean close and the next start", [&] { start(); }},
    };
    int n = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        ++n;
        const QString ref = QStringLiteral("NEW_%1").arg(n);
        const double price = 160 + 10 * n;
        writeAsAnotherClient(
            {"INSERT INTO " + DbNames::tradeLog(kDemoKey) +
                 " (tl_trade_referenceNumber, tl_trade_symbol, tl_trade_shares, "
                 "tl_trade_buyToOpenDate, tl_trade_buyToOpenPrice, "
                 "tl_trade_amountInvested_initialCost) VALUES ('" +
                 ref + "', 'NEW', '100', '" + day(-30) + "', '20', '2000')",
             "UPDATE all_MarketData SET priceClose = '" + QString::number(price) + "' WHERE symbol = 'KO'"});
        recalculations = 0;
        step.run();
        settle(*w);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(recalculations, 1);
        EXPECT_EQ(TextConv::toDouble(TestRows::tradeValue(f.db(), kDemoKey, ref, "tl_trade_uPL_cashValue")), 2500);
        EXPECT_EQ(TextConv::toDouble(TestRows::tradeValue(f.db(), kDemoKey, "KO_1", "tl_trade_uPL_cashValue")),
                  10 * price);
        EXPECT_EQ(TextConv::toDouble(f.stock("NEW", "sd_symbol_shares_totpos_shares")), 100 * n);
        EXPECT_EQ(TextConv::toDouble(f.stock("NEW", "sd_symbol_shares_totpos_uPL_cashValue")), 2500 * n);
        EXPECT_EQ(TextConv::toDouble(f.stock("NEW", "sd_symbol_shares_totpos_uPL_PreDividendsDollars")), 500 * n);
        expectCurrent(step.name);
    }
    // Closed and started again with nothing written meanwhile: the figures stay what they were.
    const QStringList before = snapshot();
    start();
    EXPECT_EQ(snapshot(), before);
    expectCurrent("the start after a clean close");
}

// A recalculation stopped after its first batch has committed (the program closed meanwhile): the next start runs
// it again in full.
TEST_F(FreshFiguresOfManySymbols, ARecalculationStoppedAfterItsFirstBatchRunsAgainInFull)
{
    count(*w);
    spoilEveryFigure();
    {
        HeldStore held(w->marketDataJobs(), false);
        press(w->stocksPage->TAB_Stocks_CanBtn_Clear);
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.entered.load(); }, 30000));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.entered.load(); }, 30000));
    QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_Shares_TextField, QStringLiteral("4"));
    QTest::keyClicks(d.tradeForm->TAB_Details_Ledger_BuyPrice_TextField, QStringLiteral("99"));
    press(d.tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return d.tradesGrid->TAB_Details_Ledger_DataView->rowCount() == shown + 1; }, 30000));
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
