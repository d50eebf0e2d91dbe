/*
 * Lists, creates and deletes client accounts while keeping the rows of user_Clients, each client's
 * two tables and the current client held in App in step. Creating and deleting each change the
 * database in one transaction and set the App fields only after its commit, so an error before
 * that leaves the previous client current. Both fall back on ensureDemo when the demo account has
 * to become current.
 */
#include "clients/ClientAccounts.h"

#include "app/App.h"
#include "app/Db.h"
#include "app/Schema.h"

namespace ClientAccounts
{

namespace
{

// The demo account's row (inserted when missing, flags of the others untouched) and tables.
void ensureDemo(const Db &db, bool selected)
{
    const QString demo = App::demoAccountEmail();
    const QString demoKey = App::m_1_createClientKey(demo);
    db.execScript(Schema::userClientsSql());
    db.insertUnlessStored(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES (?, ?, 'True')"),
                          {demo, demoKey});
    // Every flag is cleared before one is set, so exactly the demo row ends up selected whatever
    // was selected before.
    if (selected) {
        db.exec(QStringLiteral("UPDATE user_Clients SET selected = 'False'"));
        db.exec(QStringLiteral("UPDATE user_Clients SET selected = 'True' WHERE email = ?"), {demo});
    }
    Schema::createClientTables(db, demoKey);
}

QStringList column(Stmt &s)
{
    QStringList out;
    while (s.step())
        out << s.text(0);
    return out;
}

} // namespace

QStringList emails(const Db &db)
{
    Stmt s = db.prepare(QStringLiteral("SELECT email FROM user_Clients ORDER BY email"));
    return column(s);
}

// The comparison is exact, so another spelling of the same e-mail stays in the list; a NULL e-mail
// never passes it.
QStringList emailsExcept(const Db &db, const QString &left)
{
    Stmt s = db.prepare(QStringLiteral("SELECT email FROM user_Clients WHERE email <> ? ORDER BY email"));
    s.bind(1, left);
    return column(s);
}

QString keyOf(const Db &db, const QString &email)
{
    return db.scalarText(QStringLiteral("SELECT key FROM user_Clients WHERE email = ?"), {email});
}

bool isLongEnough(const QString &text)
{
    return text.trimmed().size() > 6;
}

Created create(App &app, const QString &typedEmail)
{
    const Db &db = app.p_db;
    const QString email = typedEmail.trimmed();
    const QString key = App::m_1_createClientKey(email);
    Created out;

    Transaction transaction(db);
    db.insertUnlessStored(QStringLiteral("INSERT INTO user_Clients (email, key) VALUES (?, ?)"), {email, key});
    db.exec(QStringLiteral("UPDATE user_Clients SET selected = 'False'"));
    db.exec(QStringLiteral("UPDATE user_Clients SET selected = 'True' WHERE email = ?"), {email});
    // All flags were just cleared, so a count of 1 means the typed e-mail has a row, new or old. A
    // count of 0 means the insert was passed over because another row holds the key.
    if (db.scalarNumber(QStringLiteral("SELECT count(*) FROM user_Clients WHERE selected = 'True'")) == 1) {
        out.email = email;
        // Read back from the row, so App gets the key that is stored.
        out.key = keyOf(db, email);
    } else {
        // The key is taken by an e-mail spelt differently: the demo account becomes current instead.
        out.similarExisting = db.scalarText(QStringLiteral("SELECT email FROM user_Clients WHERE key = ?"), {key});
        ensureDemo(db, true);
        out.email = App::demoAccountEmail();
        out.key = keyOf(db, out.email);
    }
    // Inside the transaction, so the client's row and its tables appear together or not at all.
    Schema::createClientTables(db, out.key);
    transaction.commit();

    app.p_clientEmail = out.email;
    app.p_clientKey = out.key;
    return out;
}

Deleted remove(App &app, const QString &pickedEmail, const QString &code)
{
    const QString demo = App::demoAccountEmail();
    const Db &db = app.p_db;
    const QString key = code.trimmed();
    // The e-mail serves only this refusal; what gets deleted below is chosen by the key alone.
    // Either one matching the demo account is enough to refuse.
    if (pickedEmail.trimmed().compare(demo, Qt::CaseInsensitive) == 0 || key == App::m_1_createClientKey(demo))
        return Deleted::DemoRefused;

    {
        Transaction transaction(db);
        db.exec(QStringLiteral("DELETE FROM user_Clients WHERE email = ''"));
        db.exec(QStringLiteral("DELETE FROM user_Clients WHERE key = ''"));
        db.exec(QStringLiteral("DELETE FROM user_Clients WHERE key = ?"), {key});
        // A table name is only ever made from a valid key.
        if (DbNames::isValidClientKey(key)) {
            db.execScript(QStringLiteral("DROP TABLE IF EXISTS %1").arg(DbNames::tradeLog(key)));
            db.execScript(QStringLiteral("DROP TABLE IF EXISTS %1").arg(DbNames::symbolData(key)));
        }
        ensureDemo(db, true);
        transaction.commit();
    }
    app.p_clientEmail = demo;
    app.p_clientKey = keyOf(db, demo);
    // SQLite refuses VACUUM inside a transaction, hence the block above that ends it first. The
    // App fields are set before, so they already match the committed rows if this throws.
    db.execScript(QStringLiteral("VACUUM"));
    return Deleted::Done;
}

} // namespace ClientAccounts
