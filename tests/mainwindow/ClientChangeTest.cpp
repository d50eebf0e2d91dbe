// Any change of the current client, by any path, loads the page on screen afresh: a trade half typed on Details
// for one client's book is never stored in another's. A step that leaves the book on screen as it was (an import
// of another client) keeps what the user typed.
#include "StoredFiguresFixture.h"

#include <QLineEdit>

namespace
{

// The second client, whose book must not receive what was typed for the demo account, nor the
// other way round.
const QString kOther = QStringLiteral("b@example.com");

struct Change {
    const char *name;
    // The client made current before the step runs; the half-typed trade belongs to this one.
    QString currentBefore;
    std::function<void()> run;
    bool sameBook; // the page shows the book it showed, and keeps what was typed
};

} // namespace

class ClientChange : public StoredFiguresFixture
{
protected:
    // Takes a pointer to the form's member and looks the form up at each call, so no pointer to a
    // field is held across a change of client.
    QLineEdit *field(QLineEdit *DetailsTradeForm::*member) const { return w->detailsPage->tradeForm->*member; }
    // Counts a client's trades with the given buy price. Each case uses a price of its own, so the
    // count tells which case stored a trade.
    int tradesAt(const QString &email, const QString &price) const
    {
        const QString key = App::m_1_createClientKey(email);
        // A client that was deleted has no trade log; it counts as 0 instead of failing in the
        // query.
        if (!f.db().tableExists(key + QStringLiteral("_tl")))
            return 0;
        // Both sides are cast to numbers, so "391" matches a stored 391.0.
        return TestRows::count(f.db(), DbNames::tradeLog(key),
                               QStringLiteral("CAST(tl_trade_buyToOpenPrice AS REAL) = CAST(? AS REAL)"), {price});
    }
    QStringList clients() const
    {
        QStringList out;
        Stmt s = f.db().prepare(QStringLiteral("SELECT email FROM user_Clients ORDER BY email"));
        while (s.step())
            out << s.text(0);
        return out;
    }
    // Follows the dialog's order: choose the client, press delete, copy the code shown, then
    // confirm. The confirm button must be visible once the code has been typed.
    void deleteClient(WinAdmin *admin, const QString &email)
    {
        QComboBox *picker = admin->Client_ComboBox_SelectClient;
        picker->setCurrentIndex(picker->findText(email));
        press(admin->Client_CanBtn_DeleteClientEmailAndData);
        QTest::keyClicks(admin->Client_TextField_ConfirmCode, admin->Client_TextField_codeToDuplicate->text());
        ASSERT_TRUE(admin->Client_CanBtn_ConfirmDeleteClientsData->isVisible());
        press(admin->Client_CanBtn_ConfirmDeleteClientsData);
    }
};

TEST_F(ClientChange, AnyChangeOfTheCurrentClientLoadsThePageAfreshAndNoTradeReachesAnotherBook)
{
    const QString demo = App::demoAccountEmail();
    // In the first three cases the book on screen changes, so the typed shares must go. In the
    // last, the demo account stays current while the other client's book is replaced, so they must
    // stay.
    const std::vector<Change> changes = {
        {"a client created", demo,
         [this] {
             inAdministration([](WinAdmin *admin) {
                 QTest::keyClicks(admin->Client_TextField_NewClient, QStringLiteral("carol@example.com"));
                 press(admin->Client_CanBtn_CreateNewClient);
             });
         },
         false},
        {"the current client deleted", kOther,
         [this] { inAdministration([this](WinAdmin *admin) { deleteClient(admin, kOther); }); }, false},
        {"the current client's book replaced by an import", kOther,
         [this] { clientFileImport(kOther, QStringLiteral("KO_B"), QStringLiteral("4")); }, false},
        {"another client's book replaced by an import", demo,
         [this] { clientFileImport(kOther, QStringLiteral("KO_B"), QStringLiteral("5")); }, true},
    };
    int price = 390;
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        // Gives the cases the prices 391 to 394, so a trade left by one case is not counted in
        // another.
        ++price;
        ++round; // a file of its own for each import
        // Makes the other client again where it is missing, as after the case that deletes it, and
        // gives it an open trade so that its book is not empty.
        if (!clients().contains(kOther)) {
            f.addClient(kOther);
            f.openTrade(App::m_1_createClientKey(kOther), QStringLiteral("KO_B"), QStringLiteral("KO"),
                        QStringLiteral("3"), QStringLiteral("140"));
            // Clients and trades were added behind the window's back, so its list is filled again
            // before a client is chosen from it.
            w->m_ComboBox_Clients_Refresh();
        }
        if (f.app.p_clientEmail != change.currentBefore) {
            ASSERT_TRUE(chooseFromList(w->MenuComboBox_Clients, change.currentBefore));
            settle(*w);
        }
        ASSERT_EQ(f.app.p_clientEmail, change.currentBefore);
        details(QStringLiteral("KO"));
        // Half a trade: the shares are typed while the buy price is still missing.
        QTest::keyClicks(field(&DetailsTradeForm::TAB_Details_Ledger_Shares_TextField), QStringLiteral("7"));

        change.run();
        // A fatal failure inside a helper ends that helper alone, so the test asks here whether
        // one occurred and stops.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(w->winMain_PagePanel->currentIndex(), DetailsPage::PageIndex);
        // Read after the step, because creating or deleting a client can make another one current.
        const QString after = f.app.p_clientEmail;
        EXPECT_EQ(w->MenuComboBox_Clients->currentText(), after);
        EXPECT_EQ(field(&DetailsTradeForm::TAB_Details_Ledger_Shares_TextField)->text(),
                  change.sameBook ? QStringLiteral("7") : QString())
            << "typed for " << text(change.currentBefore) << ", now on " << text(after);

        // The user finishes the trade as if nothing had happened.
        QLineEdit *buyPrice = field(&DetailsTradeForm::TAB_Details_Ledger_BuyPrice_TextField);
        press(buyPrice);
        QTest::keyClicks(buyPrice, QString::number(price));
        // On a page loaded afresh, Shares is empty and the press must store nothing; where the 7
        // was kept, the trade is complete and must be stored.
        press(w->detailsPage->tradeForm->TAB_Details_Ledger_CanBtn_TradeAddOrDup);
        settle(*w);
        EXPECT_TRUE(f.boxes.isEmpty()) << text(f.boxes.join(QStringLiteral(" | ")));
        // Emptied after the check, so messages from one case are not blamed on the next.
        f.boxes.clear();
        // Each client's book is searched, not just the current one. In the last case, price 394
        // must be found once for the demo account and nowhere else; in the others, the count is 0
        // for everyone.
        for (const QString &email : clients())
            EXPECT_EQ(tradesAt(email, QString::number(price)), change.sameBook && email == change.currentBefore ? 1 : 0)
                << text(email);
    }
}
