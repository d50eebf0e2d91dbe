#pragma once

#include "app/App.h"
#include "app/AppConfig.h"
#include "app/Db.h"
#include "app/Schema.h"
#include "mainwindow/WinMain.h"
#include "pages/stocks/StocksPage.h"
#include "pages/stocks/StocksRecord.h"
#include "platform/ActionTimer.h"
#include "support/MessageCatcher.h"
#include "support/TestRows.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The program in miniature: a data folder of its own, the application's start-up on it, and the main window
// opened as the program opens it. Its messages show through the program's queue; `messages` reads each and presses
// its OK, as the user does. The program's end leaves the event loop of a test's process running: it is counted in
// `ends`. open() may run again after closeWindow(): a second window on the same database, as at the next start.
class WinMainFixture
{
    QTemporaryDir m_data; // first: it outlives the database in it

public:
    using Notice = MessageCatcher::Notice;

    WinMainFixture() : m_leave(std::exchange(WinMain::leaveEventLoop(), [this] { ++ends; }))
    {
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        app.Event_Opening();
    }
    ~WinMainFixture()
    {
        // What the program's windows still have coming (the window system's activation of a picker closed at the
        // test's end) reaches them while the application they read is still there.
        QCoreApplication::processEvents();
        window.reset();
        WinMain::leaveEventLoop() = m_leave;
    }

    const Db &db() const { return app.p_db; }

    // untilRecalculated: returns once the start's recalculation, which runs beside the window, has ended.
    WinMain &open(bool untilRecalculated = true)
    {
        window = std::make_unique<WinMain>();
        beforeOpening(*window);
        window->Event_Opening();
        window->show();
        // The start's recalculation runs beside the window; a test begins with what it stored shown.
        if (untilRecalculated &&
            !QTest::qWaitFor([this] { return !window->marketDataJobs().isRunning(MarketDataJob::Recalculation); },
                             30000))
            ADD_FAILURE() << "the start's recalculation did not end";
        return *window;
    }
    // The user closes the window, which ends the program; the test goes on to the next start, an end it does not
    // count.
    void closeWindow()
    {
        const int before = ends;
        window->close();
        EXPECT_EQ(ends, before + 1) << "closing the main window ends the program";
        ends = before;
        window.reset();
    }
    // Runs between building and opening (to watch what the opening does).
    std::function<void(WinMain &)> beforeOpening = [](WinMain &) {};

    // A client with its two tables, not selected.
    QString addClient(const QString &email)
    {
        const QString key = App::m_1_createClientKey(email);
        db().exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'False')"),
                  {email, key});
        Schema::createClientTables(db(), key);
        return key;
    }
    void selectOnly(const QString &email)
    {
        db().exec(QStringLiteral("UPDATE user_Clients SET selected = CASE WHEN email = ? THEN 'True' ELSE 'False' END"),
                  {email});
    }
    QStringList selectedEmails() const
    {
        QStringList out;
        Stmt s = db().prepare(QStringLiteral("SELECT email FROM user_Clients WHERE selected = 'True' ORDER BY email"));
        while (s.step())
            out << s.text(0);
        return out;
    }

    void market(const QString &symbol, const QString &company, const QString &price,
                const QString &date = QStringLiteral("2024-05-01"))
    {
        TestRows::marketData(db(), symbol, company, price, date);
    }
    // A followed stock with the given columns of common_StockData_plus_ClientData: {column, value, ...}.
    void follow(const QString &symbol, const QStringList &columnsAndValues = {})
    {
        TestRows::follow(db(), symbol, columnsAndValues);
    }
    QString stock(const QString &symbol, const QString &column) const { return TestRows::stock(db(), symbol, column); }
    // An open trade of the client and its position row.
    void openTrade(const QString &key, const QString &ref, const QString &symbol, const QString &shares,
                   const QString &buyPrice)
    {
        const double cost = shares.toDouble() * buyPrice.toDouble();
        db().exec(
            QStringLiteral("INSERT INTO %1 (tl_trade_referenceNumber, tl_trade_symbol, tl_trade_shares, "
                           "tl_trade_buyToOpenDate, tl_trade_buyToOpenPrice, tl_trade_amountInvested_initialCost) "
                           "VALUES (?, ?, ?, '2024-01-02', ?, ?)")
                .arg(DbNames::tradeLog(key)),
            {ref, symbol, shares, buyPrice, QString::number(cost)});
        db().exec(
            QStringLiteral("INSERT OR IGNORE INTO %1 (sd_symbol_symbol) VALUES (?)").arg(DbNames::symbolData(key)),
            {symbol});
    }
    QString setting(const QString &name) const
    {
        return db().scalarText(QStringLiteral("SELECT parameterSetting FROM user_Parameters WHERE parameterName = ?"),
                               {name});
    }
    void setSetting(const QString &name, const QString &value)
    {
        db().exec(QStringLiteral("UPDATE user_Parameters SET parameterSetting = ? WHERE parameterName = ?"),
                  {value, name});
    }

    // Points the market data services of mervolin.conf at the address, as a user behind a mirror would.
    void pointServicesAt(const QString &baseUrl)
    {
        QSettings conf(AppConfig::filePath(), QSettings::IniFormat);
        for (const char *service : {"alphavantage", "tiingo", "marketstack"})
            conf.setValue(QStringLiteral("services/") + QLatin1String(service), baseUrl);
    }

    MessageCatcher messages;
    App app;
    std::unique_ptr<WinMain> window;
    QStringList &boxes = messages.boxes;       // plain message boxes, in order
    QList<Notice> &notices = messages.notices; // message windows, in order
    int ends = 0;                              // the program's ends (a restore's)

private:
    std::function<void()> m_leave; // the program's own last step of its end
};

// The ends of one market data job, counted from here on: a wait for a job's end waits for its own, not for the
// first end of any job (a recalculation a step asked for may end first).
class JobEnds
{
public:
    JobEnds(MarketDataJobs &jobs, MarketDataJob job)
        : JobEnds(jobs, [job](MarketDataJob ended) { return ended == job; })
    {
    }
    // The ends of the jobs `counted` takes.
    JobEnds(MarketDataJobs &jobs, const std::function<bool(MarketDataJob)> &counted)
        : m_watch(QObject::connect(&jobs, &MarketDataJobs::jobFinished, &jobs,
                                   [this, counted](MarketDataJob ended) { m_count += counted(ended) ? 1 : 0; }))
    {
    }
    ~JobEnds() { QObject::disconnect(m_watch); }
    JobEnds(const JobEnds &) = delete;
    JobEnds &operator=(const JobEnds &) = delete;

    int count() const { return m_count; }
    // The job has ended `n` times since the count began.
    bool waitFor(int n = 1, int timeoutMs = 30000) const
    {
        return QTest::qWaitFor([this, n] { return m_count >= n; }, timeoutMs);
    }

private:
    int m_count = 0;
    QMetaObject::Connection m_watch;
};

// The loaders the opening armed have run.
inline void settle(WinMain &w)
{
    // A recalculation a press, the start or a switch asked for has committed and been shown, also one asked that has
    // not started yet.
    WAIT_TRUE_FOR(!w.recalculationAsked(), 30000);
    // A loader's second may take many more on a loaded machine.
    WAIT_TRUE_FOR(!w.stocksPage->TAB_Stocks_Timer_LoadStocks_Common->isRunning(), 30000);
    WAIT_TRUE_FOR(!w.stocksPage->TAB_Stocks_DataView_Timer_HighliteARow->isRunning(), 30000);
}
