#pragma once

#include "app/App.h"
#include "app/Schema.h"
#include "mainwindow/WinMain.h"
#include "pages/details/DetailsPage.h"
#include "pages/details/WinDetailsInfoNote.h"
#include "platform/ActionTimer.h"
#include "support/MessageCatcher.h"
#include "support/TestRows.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The program as it stands after start-up: an application object on an encrypted database in a temporary
// folder with the schema, the settings' defaults, the grids' default columns and two clients (A current),
// and the main window opened on it. restart() closes both and opens them again on the same file.
class DetailsWindowFixture : public ::testing::Test
{
protected:
    static inline const QString kClientA = QStringLiteral("v5_0123456789abcdef0123456789abcdef");
    static inline const QString kClientB = QStringLiteral("v5_fedcba9876543210fedcba9876543210");

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        startApp();
        const Db &db = app().p_db;
        for (const auto &[email, key] : {std::pair{"a@example.com", kClientA}, std::pair{"b@example.com", kClientB}}) {
            db.exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, ?)"),
                    {QString::fromLatin1(email), key, key == kClientA ? "True" : "False"});
            Schema::createClientTables(db, key);
        }
        openWindow();
    }

    void TearDown() override
    {
        closeWindow();
        m_app.reset();
    }

    // The window's opening as the program runs it: controls first (the grids take the application's look),
    // the stored zoom into the slider, the trades grid's columns last.
    void openWindow()
    {
        m_window = std::make_unique<WinMain>();
        m_window->Event_Opening();
        // The start's recalculation, which runs beside the window, has stored the figures.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return !m_window->marketDataJobs().isRunning(MarketDataJob::Recalculation); }, 30000));
        details().tradesGrid->restoreFontSize();
        details().tradesGrid->m_TAB_Details_Ledger_DataView_SetupColumns();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void closeWindow()
    {
        if (WinDetailsInfoNote *note = WinDetailsInfoNote::existing())
            delete note;
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Quits and starts again on the same database file.
    void restart()
    {
        closeWindow();
        m_app.reset();
        startApp();
        openWindow();
    }

    // Chooses the symbol (as a press on a Stocks row does) and shows the Details page, loading its Info
    // section and its trades grid as the page switch does.
    void showDetails(const QString &symbol, const QString &company = QStringLiteral("Company"))
    {
        app().p_currentSelectionSymbol = symbol;
        app().p_currentSelectionCompany = company;
        m_window->winMain_PagePanel->setCurrentIndex(DetailsPage::PageIndex);
        details().info->m_TAB_Details_01_LoadDetails_Info();
        loadTrades();
    }

    // Runs the trades grid's loader at once (its timer would in 10 ms).
    void loadTrades()
    {
        m_window->detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->setPeriod(10);
        m_window->detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->restart();
        WAIT_TRUE_FOR(!m_window->detailsPage->tradesGrid->TAB_Details_Ledger_Timer_LoadStocks->isRunning(), 30000);
    }

    WinMain &window() { return *m_window; }
    DetailsPage &details() { return *m_window->detailsPage; }
    const Db &db() { return app().p_db; }

    void marketData(const QString &symbol, const QString &company, const QString &price, const QString &date)
    {
        TestRows::marketData(db(), symbol, company, price, date);
    }

    // The window's messages, read and answered as the user does.
    MessageCatcher messages;
    QStringList &boxes = messages.boxes; // the plain message boxes, in order

    // A followed stock with the given columns: {column, value, ...}.

    void follow(const QString &symbol, const QStringList &columnsAndValues = {})
    {
        TestRows::follow(db(), symbol, columnsAndValues);
    }

    QString stock(const QString &symbol, const QString &column) { return TestRows::stock(db(), symbol, column); }

    // A trade of a client: {column, value, ...}, the reference number among them.
    void trade(const QString &key, const QStringList &columnsAndValues)
    {
        TestRows::trade(db(), key, columnsAndValues);
    }

    QString tradeValue(const QString &key, const QString &ref, const QString &column)
    {
        return TestRows::tradeValue(db(), key, ref, column);
    }

    int count(const QString &table, const QString &where, const QStringList &params = {})
    {
        return TestRows::count(db(), table, where, params);
    }

private:
    void startApp()
    {
        m_app = std::make_unique<App>();
        App &a = app();
        a.p_db.open(m_dir.filePath(QStringLiteral("mervolin.db")), QStringLiteral("test-key-0123456"),
                    Db::Create::IfMissing);
        // The file and key the jobs open on their own connections (the window's recalculation among them).
        a.p_db_file = m_dir.filePath(QStringLiteral("mervolin.db"));
        a.p_dbKey = QStringLiteral("test-key-0123456");
        // Every table and default the start-up creates, on this test's own file.
        Schema::createSharedTables(a.p_db);
        a.m_user_Parameters_setDefaultValues();
        a.m_0_CreateTable_user_dvColumns_Stocks_Stocks();
        a.m_0_CreateTable_user_dvColumns_Details_Dividends();
        a.m_0_CreateTable_user_dvColumns_Details_Ledger();
        a.m_0_CreateTable_user_dvColumns_MyTrades_MyTrades();
        a.m_0_CreateTable_user_dvColumns_MarketData_MarketData();
        a.m_0_CreateTable_user_dvColumns_MarketData_DividendsHistory();
        a.m_0_CreateTable_user_dvColumns_winBackups();
        a.m_0_CreateTable_user_dvColumns_winClients();
        a.m_0_CreateTable_user_dvColumns_winFollowedStocks();
        a.m_1_buildDefaultGridColumnsStocks();
        a.m_1_buildDefaultGridColumnsMarketData();
        a.m_1_buildDefaultGridColumnsDetailsDividends();
        a.m_1_buildDefaultGridColumnsDetailsTrades();
        a.m_1_buildDefaultGridColumnsMyTrades();
        a.m_1_buildDefaultGridColumns_winBackups();
        a.m_1_buildDefaultGridColumns_winClients();
        a.m_1_buildDefaultGridColumns_winFollowedStocks();
        a.p_clientKey = kClientA;
        a.p_clientEmail = QStringLiteral("a@example.com");
    }

    QTemporaryDir m_dir;
    std::unique_ptr<App> m_app;
    std::unique_ptr<WinMain> m_window;
};
