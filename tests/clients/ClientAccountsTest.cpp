/*
 * Drives ClientAccounts against the fixture's database and App object: checking a typed text's
 * length, listing, creating, picking again and deleting clients. Each test sets up rows through
 * fixture helpers or plain SQL, calls into ClientAccounts and reads the outcome back. The tests
 * that change accounts call expectCurrent, which ties the selected row in user_Clients to the App
 * fields. The demo account is the fallback: it becomes current after a near-duplicate e-mail and
 * after a deletion, and cannot itself be deleted.
 */
#include "ClientsFixture.h"

#include "clients/ClientAccounts.h"

namespace
{

const QString kDemo = App::demoAccountEmail();
const QString kDemoKey = App::m_1_createClientKey(App::demoAccountEmail());

} // namespace

class ClientAccountsTest : public ClientsFixture
{
protected:
    // Returns every selected row, not just the first, so a client left selected beside the new one
    // makes expectCurrent fail.
    QStringList selected() const
    {
        QStringList out;
        Stmt s = db().prepare(QStringLiteral("SELECT email FROM user_Clients WHERE selected = 'True'"));
        while (s.step())
            out << s.text(0);
        return out;
    }
    // The current client is held twice, as the selected row and in the App fields. Exactly one row
    // may be selected, and both sides must agree on e-mail and key.
    void expectCurrent(const QString &email)
    {
        EXPECT_EQ(selected(), QStringList({email}));
        EXPECT_EQ(app.p_clientEmail, email);
        EXPECT_EQ(app.p_clientKey,
                  db().scalarText(QStringLiteral("SELECT key FROM user_Clients WHERE email = ?"), {email}));
    }
};

// Blanks at the ends do not count but blanks inside do: " ab de " trims to five characters and
// fails, while "a b c d" is exactly seven and passes.
TEST_F(ClientAccountsTest, SevenCharactersAfterTrimmingAreEnough)
{
    const std::pair<const char *, bool> cases[] = {{"abcdefg", true},  {"  abcdefg  ", true}, {"abcdef", false},
                                                   {"       ", false}, {" ab de ", false},    {"a b c d", true},
                                                   {"", false}};
    for (const auto &[text, enough] : cases)
        EXPECT_EQ(ClientAccounts::isLongEnough(QString::fromLatin1(text)), enough) << text;
}

// Byte order puts capitals before small letters, so Bob (B is 0x42) precedes ann (a is 0x61). The
// demo account is listed without being added here.
TEST_F(ClientAccountsTest, TheListsAreInByteOrderAndLeaveOutOnlyTheExactEmail)
{
    addClient(QStringLiteral("zed@example.com"));
    addClient(QStringLiteral("Bob@example.com"));
    const QString ann = addClient(QStringLiteral("ann@example.com"));
    EXPECT_EQ(ClientAccounts::emails(db()),
              QStringList({"Bob@example.com", "ann@example.com", kDemo, "zed@example.com"}));
    EXPECT_EQ(ClientAccounts::emailsExcept(db(), kDemo),
              QStringList({"Bob@example.com", "ann@example.com", "zed@example.com"}));
    // Another letter case excludes nothing: the three added clients and the demo make four.
    EXPECT_EQ(ClientAccounts::emailsExcept(db(), QStringLiteral("ANN@example.com")).size(), 4);
    EXPECT_EQ(ClientAccounts::keyOf(db(), QStringLiteral("ann@example.com")), ann);
    EXPECT_EQ(ClientAccounts::keyOf(db(), QStringLiteral("nobody@example.com")), QString());
}

// The e-mail is stored trimmed but in the letter case typed, whereas the key is made from its
// lower-case form. The apostrophe must survive the SQL, and sevenls shows that seven characters
// without an @ sign are accepted.
TEST_F(ClientAccountsTest, ANewClientIsStoredAsTypedWithItsTablesAndBecomesCurrent)
{
    for (const QString &typed : {QStringLiteral("  O'Brien@Example.COM "), QStringLiteral("sevenls")}) {
        const ClientAccounts::Created c = ClientAccounts::create(app, typed);
        const QString email = typed.trimmed();
        EXPECT_EQ(c.email, email);
        EXPECT_TRUE(c.similarExisting.isEmpty());
        EXPECT_EQ(c.key, App::m_1_createClientKey(email.toLower()));
        expectCurrent(email);
        EXPECT_EQ(db().columnNames(c.key + QStringLiteral("_tl")), Schema::tradeLogColumns());
        EXPECT_EQ(db().columnNames(c.key + QStringLiteral("_sd")), Schema::symbolDataColumns());
        EXPECT_EQ(TestRows::count(db(), DbNames::tradeLog(c.key)), 0);
    }
}

// For a stored e-mail, create acts as a switch: user_Clients gains no row, and the trade added
// beforehand shows that the client's tables are not rebuilt.
TEST_F(ClientAccountsTest, AnExistingClientTypedAgainBecomesCurrentAndKeepsItsRows)
{
    const QString key = addClient(QStringLiteral("ann@example.com"));
    addTrade(key, QStringLiteral("A_1"));
    const int rows = TestRows::count(db(), QStringLiteral("user_Clients"));
    for (const QString &typed : {QStringLiteral("ann@example.com"), QStringLiteral("ann@example.com")}) {
        const ClientAccounts::Created c = ClientAccounts::create(app, typed);
        EXPECT_EQ(c.key, key);
        expectCurrent(QStringLiteral("ann@example.com"));
        EXPECT_EQ(TestRows::count(db(), QStringLiteral("user_Clients")), rows);
        EXPECT_EQ(TestRows::count(db(), DbNames::tradeLog(key)), 1);
    }
    ClientAccounts::create(app, kDemo);
    expectCurrent(kDemo);
}

TEST_F(ClientAccountsTest, AnEmailSpeltLikeAnotherTellsSoAndTheDemoBecomesCurrent)
{
    addClient(QStringLiteral("ann@example.com"), QStringLiteral("True"));
    // Leaves ann as the only selected client, so the first pass can succeed only if create itself
    // selects the demo.
    db().exec(QStringLiteral("UPDATE user_Clients SET selected = 'False' WHERE email = ?"), {kDemo});
    const int rows = TestRows::count(db(), QStringLiteral("user_Clients"));
    for (const QString &typed : {QStringLiteral("ANN@example.com"), QStringLiteral("ann @example.com")}) {
        const ClientAccounts::Created c = ClientAccounts::create(app, typed);
        EXPECT_EQ(c.similarExisting, QStringLiteral("ann@example.com"));
        EXPECT_EQ(c.email, kDemo);
        expectCurrent(kDemo);
        EXPECT_EQ(TestRows::count(db(), QStringLiteral("user_Clients")), rows);
    }
    // The demo account's own e-mail spelt otherwise falls back to it as well.
    EXPECT_EQ(ClientAccounts::create(app, QStringLiteral("DEMO@mervolin.local")).similarExisting, kDemo);
}

TEST_F(ClientAccountsTest, DeletingRemovesTheAccountItsTablesAndEmptyRowsAndTheDemoIsCurrent)
{
    const QString ann = addClient(QStringLiteral("ann@example.com"), QStringLiteral("True"));
    const QString bob = addClient(QStringLiteral("bob@example.com"));
    addTrade(ann, QStringLiteral("A_1"));
    TestRows::follow(db(), QStringLiteral("AAPL"), {"sd_symbol_note", "kept"});
    // Two incomplete rows, one without an e-mail and one without a key. The exact client list
    // expected below holds only if remove clears both of them along with ann.
    db().exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES ('', 'v5_x', 'False')"));
    db().exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES ('x@y', '', 'False')"));
    db().exec(QStringLiteral("UPDATE user_Clients SET selected = 'False' WHERE email = ?"), {kDemo});

    // The code shown is the key; it is compared trimmed.
    EXPECT_EQ(ClientAccounts::remove(app, QStringLiteral("ann@example.com"), QStringLiteral(" ") + ann + " "),
              ClientAccounts::Deleted::Done);
    EXPECT_FALSE(db().tableExists(ann + QStringLiteral("_tl")));
    EXPECT_FALSE(db().tableExists(ann + QStringLiteral("_sd")));
    EXPECT_EQ(clients(), QStringList({"bob@example.com|" + bob + "|False", kDemo + "|" + kDemoKey + "|True"}));
    expectCurrent(kDemo);
    EXPECT_EQ(TestRows::stock(db(), QStringLiteral("AAPL"), QStringLiteral("sd_symbol_note")), QStringLiteral("kept"));

    // Deleting a client that is not current leaves the demo current as well.
    ClientAccounts::create(app, QStringLiteral("carol@example.com"));
    // carol is current at this point, so the demo must take over although she is not the one being
    // deleted.
    ClientAccounts::remove(app, QStringLiteral("bob@example.com"), bob);
    expectCurrent(kDemo);
}

// Each refused attempt passes the demo's key. The last pairs it with ann's e-mail, so the key
// alone is enough to refuse, and the snapshot shows that nothing was changed on the way.
TEST_F(ClientAccountsTest, TheDemoAccountCannotBeDeletedAndIsRecreatedWhenMissing)
{
    const QString ann = addClient(QStringLiteral("ann@example.com"));
    const QStringList before = snapshot({ann, kDemoKey});
    for (const QString &picked : {kDemo, kDemo.toUpper()})
        EXPECT_EQ(ClientAccounts::remove(app, picked, kDemoKey), ClientAccounts::Deleted::DemoRefused);
    EXPECT_EQ(ClientAccounts::remove(app, QStringLiteral("ann@example.com"), kDemoKey),
              ClientAccounts::Deleted::DemoRefused);
    EXPECT_EQ(snapshot({ann, kDemoKey}), before);

    // Without its row and tables the demo account comes back with them, and current.
    db().exec(QStringLiteral("DELETE FROM user_Clients WHERE email = ?"), {kDemo});
    // A table name cannot be bound as an SQL parameter, hence the text substitution. Only the
    // trade log is dropped, so restoring the demo must not depend on both tables being absent.
    db().execScript(QStringLiteral("DROP TABLE %1").arg(DbNames::tradeLog(kDemoKey)));
    ClientAccounts::remove(app, QStringLiteral("ann@example.com"), ann);
    EXPECT_EQ(clients(), QStringList({kDemo + "|" + kDemoKey + "|True"}));
    EXPECT_TRUE(db().tableExists(kDemoKey + QStringLiteral("_tl")));
    expectCurrent(kDemo);
}
