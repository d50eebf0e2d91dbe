/*
 * Tests the switch between client accounts against a real database file in a temporary directory.
 * The fixture opens the database, creates the shared tables and offers helpers that insert
 * clients, fill the stock rows' position figures and read the state back. Each test sets up rows,
 * calls ClientSwitch and then compares three places that have to agree: the returned result, the
 * marks in user_Clients and the client fields of App. One test also runs Calc after each switch,
 * because the position columns sit in a table shared by the clients and must be refilled from the
 * current client's own trades.
 */
#include "mainwindow/ClientSwitch.h"
#include "app/App.h"
#include "app/Schema.h"
#include "calc/Calc.h"
#include "pages/stocks/StocksRecord.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

class ClientSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a new fixture and so an empty directory, which is why the file has to be
        // created here. The open must come before the table creation below, which works through
        // this connection.
        a.p_db.open(tmp.filePath(QStringLiteral("switch.db")), QStringLiteral("test-key-0123456"),
                    Db::Create::IfMissing);
        Schema::createSharedTables(a.p_db);
    }

    // Stores the client with its mark as the text 'True' or 'False' and returns its key. Nothing
    // here clears other marks, so a test can start with several clients marked, or none.
    QString addClient(const QString &email, const char *selected)
    {
        const QString key = App::m_1_createClientKey(email);
        a.p_db.exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, ?)"),
                    {email, key, QString::fromUtf8(selected)});
        // The per-client tables take their names from the key, so they must exist before a test
        // inserts trades for this client.
        Schema::createClientTables(a.p_db, key);
        return key;
    }

    // Reads the stored marks, not App's fields. Returning a list lets a comparison catch both a
    // missing mark and a surplus one, and the sort keeps it independent of insertion order.
    QStringList selectedEmails()
    {
        QStringList out;
        Stmt s =
            a.p_db.prepare(QStringLiteral("SELECT email FROM user_Clients WHERE selected = 'True' ORDER BY email"));
        while (s.step())
            out << s.text(0);
        return out;
    }

    // A followed stock carrying the previous client's seventeen figures.
    void followWithTotals(const QString &symbol)
    {
        // Columns, placeholders and values all take their size from the same list, so the
        // statement stays balanced if that list changes. Column names cannot be bound and are
        // joined into the SQL; the symbol is bound first, then one "7" per column.
        QStringList cols = StocksRecord::positionColumnNames();
        QStringList marks(cols.size(), QStringLiteral("?"));
        QStringList values(cols.size(), QStringLiteral("7"));
        a.p_db.exec(QStringLiteral("INSERT INTO common_StockData_plus_ClientData (sd_symbol_symbol, sd_symbol_note, ") +
                        cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (?, 'note', ") +
                        marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                    QStringList{symbol} + values);
    }

    // Counts the non-empty position figures over all stock rows. SQLite yields 1 or 0 for each
    // comparison, so a row with every figure set adds the length of the column list, and a row of
    // empty strings adds 0.
    int filledTotals()
    {
        QStringList nonEmpty;
        for (const QString &c : StocksRecord::positionColumnNames())
            nonEmpty << QStringLiteral("(%1 <> '')").arg(c);
        return int(a.p_db.scalarNumber(QStringLiteral("SELECT sum(") + nonEmpty.join(QStringLiteral(" + ")) +
                                       QStringLiteral(") FROM common_StockData_plus_ClientData")));
    }

    // Declared before the App so that it is destroyed after it: the directory is removed only once
    // the App and its database are gone.
    QTemporaryDir tmp;
    App a;
};

TEST_F(ClientSwitchTest, PickedClientBecomesTheOnlySelectedAndCurrent)
{
    // Two clients start out marked, this one and Ann, so the switch has to clear a mark as well as
    // set one.
    addClient(App::demoAccountEmail(), "True");
    const QString annKey = addClient(QStringLiteral("ann@example.com"), "True");
    addClient(QStringLiteral("bob@example.com"), "False");
    // The apostrophe would end an SQL string literal early if the email were pasted into a
    // statement unescaped.
    const QString quoteKey = addClient(QStringLiteral("o'brien@example.com"), "False");
    followWithTotals(QStringLiteral("AAPL"));
    followWithTotals(QStringLiteral("MSFT"));

    ClientSwitch::Result r = ClientSwitch::switchTo(a, QStringLiteral("ann@example.com"));
    EXPECT_FALSE(r.fellBack);
    EXPECT_EQ(selectedEmails(), QStringList({"ann@example.com"}));
    EXPECT_EQ(a.p_clientEmail, QStringLiteral("ann@example.com"));
    EXPECT_EQ(a.p_clientKey, annKey);
    EXPECT_EQ(filledTotals(), 0);
    EXPECT_EQ(a.p_db.scalarText(QStringLiteral("SELECT group_concat(sd_symbol_note) FROM "
                                               "common_StockData_plus_ClientData")),
              QStringLiteral("note,note")); // only the position figures are emptied

    r = ClientSwitch::switchTo(a, QStringLiteral("o'brien@example.com"));
    EXPECT_EQ(selectedEmails(), QStringList({"o'brien@example.com"}));
    EXPECT_EQ(r.client.key, quoteKey);
    EXPECT_EQ(a.p_clientKey, quoteKey);
}

TEST_F(ClientSwitchTest, PositionFiguresAreRecomputedForTheNewClient)
{
    // Table names cannot be bound as parameters, so they are built from the client's key; the
    // trade's values are bound.
    auto openTrade = [this](const QString &key, const QString &ref, const QString &symbol, const QString &shares,
                            const QString &cost) {
        a.p_db.exec(QStringLiteral("INSERT INTO ") + DbNames::tradeLog(key) +
                        QStringLiteral(" (tl_trade_referenceNumber, tl_trade_symbol, tl_trade_shares, "
                                       "tl_trade_buyToOpenDate, tl_trade_amountInvested_initialCost) "
                                       "VALUES (?, ?, ?, '2024-01-02', ?)"),
                    {ref, symbol, shares, cost});
        a.p_db.exec(QStringLiteral("INSERT OR IGNORE INTO ") + DbNames::symbolData(key) +
                        QStringLiteral(" (sd_symbol_symbol) VALUES (?)"),
                    {symbol});
    };
    const QString ann = addClient(QStringLiteral("ann@example.com"), "True");
    const QString bob = addClient(QStringLiteral("bob@example.com"), "False");
    for (const char *symbol : {"AAPL", "MSFT"}) {
        // Both clients share this close of 10, so differences between their figures come from
        // their trades alone.
        a.p_db.exec(QStringLiteral("INSERT INTO all_MarketData (symbol, priceClose, priceDate) VALUES (?, '10', "
                                   "'2024-05-01')"),
                    {QString::fromLatin1(symbol)});
        followWithTotals(QString::fromLatin1(symbol));
    }
    openTrade(ann, QStringLiteral("a1"), QStringLiteral("AAPL"), QStringLiteral("10"), QStringLiteral("50"));
    openTrade(ann, QStringLiteral("a2"), QStringLiteral("MSFT"), QStringLiteral("2"), QStringLiteral("16"));
    openTrade(bob, QStringLiteral("b1"), QStringLiteral("AAPL"), QStringLiteral("3"), QStringLiteral("30"));

    auto shared = [this](const char *symbol, const char *column) {
        return a.p_db.scalarText(QStringLiteral("SELECT %1 FROM common_StockData_plus_ClientData WHERE "
                                                "sd_symbol_symbol = ?")
                                     .arg(QLatin1String(column)),
                                 {QString::fromLatin1(symbol)});
    };

    // The switch, then the recalculation the window asks for after it.
    const auto switchTo = [this](const QString &email) {
        // The switch must come first: Calc is given a.p_clientKey, which until then still names
        // the previous client.
        ClientSwitch::switchTo(a, email);
        Calc(a.p_db, a.p_clientKey).recalculateAll();
    };
    switchTo(QStringLiteral("ann@example.com"));
    EXPECT_EQ(shared("AAPL", "sd_symbol_shares_totpos_shares"), QStringLiteral("10.0"));
    EXPECT_EQ(shared("AAPL", "sd_symbol_shares_totpos_initial_investment_inDollarsAndCents"), QStringLiteral("50.0"));
    // 10 shares at the close of 10 make 100; the cost of 50 is not subtracted.
    EXPECT_EQ(shared("AAPL", "sd_symbol_shares_totpos_uPL_cashValue"), QStringLiteral("100.0"));
    EXPECT_EQ(shared("MSFT", "sd_symbol_shares_totpos_shares"), QStringLiteral("2.0"));

    switchTo(QStringLiteral("bob@example.com"));
    EXPECT_EQ(shared("AAPL", "sd_symbol_shares_totpos_shares"), QStringLiteral("3.0"));
    EXPECT_EQ(shared("AAPL", "sd_symbol_shares_totpos_initial_investment_inDollarsAndCents"), QStringLiteral("30.0"));
    // Bob's 3 shares at 10 make 30, replacing Ann's 100 in the same row.
    EXPECT_EQ(shared("AAPL", "sd_symbol_shares_totpos_uPL_cashValue"), QStringLiteral("30.0"));
    // Bob holds no MSFT: none of Ann's figures stay behind.
    for (const QString &column : StocksRecord::positionColumnNames())
        EXPECT_EQ(shared("MSFT", column.toLatin1().constData()), QString()) << column.toStdString();
}

TEST_F(ClientSwitchTest, DeletedClientFallsBackToTheDemoAccount)
{
    addClient(QStringLiteral("ann@example.com"), "True");
    // The key is derived from the email alone, so it can be computed without a row for the demo
    // account.
    const QString demoKey = App::m_1_createClientKey(App::demoAccountEmail());

    // The demo account's row is gone too: the fallback brings it back, selected.
    const ClientSwitch::Result r = ClientSwitch::switchTo(a, QStringLiteral("gone@example.com"));
    EXPECT_TRUE(r.fellBack);
    EXPECT_EQ(r.client.email, App::demoAccountEmail());
    EXPECT_EQ(selectedEmails(), QStringList({App::demoAccountEmail()}));
    EXPECT_EQ(a.p_clientEmail, App::demoAccountEmail());
    EXPECT_EQ(a.p_clientKey, demoKey);
    // Ann's row and the restored demo row; the unknown email gets none.
    EXPECT_EQ(a.p_db.scalarNumber(QStringLiteral("SELECT count(*) FROM user_Clients")), 2);
}

TEST_F(ClientSwitchTest, RefreshMarksOneClientAndListsEveryEntry)
{
    addClient(QStringLiteral("zed@example.com"), "False");
    addClient(QStringLiteral("ann@example.com"), "False");
    // A marker value, so that a write to this field by the refresh would show.
    a.p_clientEmail = QStringLiteral("unchanged");

    // No client is marked and the demo account has no row, so the refresh has to add it as well as
    // mark it.
    ClientSwitch::Refresh r = ClientSwitch::refresh(a);
    EXPECT_EQ(r.selected.email, App::demoAccountEmail());
    EXPECT_EQ(r.emails, QStringList({"ann@example.com", App::demoAccountEmail(), "zed@example.com"}));
    EXPECT_EQ(selectedEmails(), QStringList({App::demoAccountEmail()}));
    EXPECT_EQ(a.p_clientKey, App::m_1_createClientKey(App::demoAccountEmail()));
    EXPECT_EQ(a.p_clientEmail, QStringLiteral("unchanged")); // the switch that follows sets it

    // With a client already marked, the refresh changes nothing and names that client.
    a.p_db.exec(QStringLiteral("UPDATE user_Clients SET selected = CASE WHEN email = 'zed@example.com' "
                               "THEN 'True' ELSE 'False' END"));
    r = ClientSwitch::refresh(a);
    EXPECT_EQ(r.selected.email, QStringLiteral("zed@example.com"));
    // The demo account's row stays listed after losing its mark.
    EXPECT_EQ(r.emails.size(), 3);
}

} // namespace
