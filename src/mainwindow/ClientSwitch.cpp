#include "mainwindow/ClientSwitch.h"

#include "app/App.h"
#include "app/Db.h"
#include "clients/ClientAccounts.h"
#include "pages/stocks/StocksRecord.h"

namespace
{

void clearPositionTotals(const Db &db)
{
    QStringList sets;
    for (const QString &col : StocksRecord::positionColumnNames())
        sets << col + QStringLiteral(" = ''");
    db.exec(QStringLiteral("UPDATE common_StockData_plus_ClientData SET ") + sets.join(QStringLiteral(", ")));
}

} // namespace

std::optional<ClientSwitch::Client> ClientSwitch::selectedClient(const Db &db)
{
    Stmt s = db.prepare(QStringLiteral("SELECT email, key FROM user_Clients WHERE selected = 'True' LIMIT 1"));
    if (!s.step())
        return std::nullopt;
    return Client{s.text(0), s.text(1)};
}

bool ClientSwitch::ensureOneSelected(const Db &db)
{
    if (db.scalarNumber(QStringLiteral("SELECT count(*) FROM user_Clients WHERE selected = 'True'")) > 0)
        return false;
    const QString email = App::demoAccountEmail();
    const QString key = App::m_1_createClientKey(email);
    db.insertUnlessStored(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'True')"),
                          {email, key});
    // By its key: a row whose e-mail differs from the demo account's only in letter case or blanks is the demo
    // account, and kept the insert out.
    db.exec(QStringLiteral("UPDATE user_Clients SET selected = 'True' WHERE key = ?"), {key});
    return true;
}

ClientSwitch::Refresh ClientSwitch::refresh(App &app)
{
    const Db &db = app.p_db;
    Refresh r;
    {
        Transaction tx(db);
        ensureOneSelected(db);
        tx.commit();
    }
    // Read after the demo account may have been added, so its entry is listed.
    r.emails = ClientAccounts::emails(db);
    r.selected = selectedClient(db).value_or(Client());
    app.p_clientKey = r.selected.key;
    return r;
}

ClientSwitch::Result ClientSwitch::switchTo(App &app, const QString &email)
{
    const Db &db = app.p_db;
    Result r;
    {
        Transaction tx(db);
        const QString before = selectedClient(db).value_or(Client()).key;
        // Only the rows whose mark changes are written: a switch to the client already current changes nothing.
        db.exec(QStringLiteral("UPDATE user_Clients SET selected = 'False' WHERE email IS NOT ? AND selected IS NOT "
                               "'False'"),
                {email});
        db.exec(QStringLiteral("UPDATE user_Clients SET selected = 'True' WHERE email = ? AND selected IS NOT 'True'"),
                {email});
        std::optional<Client> picked = selectedClient(db);
        if (!picked) {
            // The picked client was deleted after the selector was filled.
            ensureOneSelected(db);
            picked = selectedClient(db);
            r.fellBack = true;
        }
        r.client = picked.value_or(Client());
        // The shared rows hold the totals of the client whose figures were stored last, the one marked selected
        // before; another client's start empty and wait for the recalculation.
        if (r.client.key != before)
            clearPositionTotals(db);
        tx.commit();
    }
    app.p_clientEmail = r.client.email;
    app.p_clientKey = r.client.key;
    return r;
}
