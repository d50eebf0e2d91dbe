/*
 * Drives the administration window through its widgets with simulated keys and clicks, then checks
 * the window, the main window, the application's current client and the user_Clients table against
 * each other. The tests share the fixture's window, app, db() and boxes, which holds the texts of
 * the messages shown. Clients are usually put in place first, openAdmin() then gives the window,
 * and pick() and press() work its controls. Where an action ends with the admin window closing,
 * the test has to deliver the deferred deletions itself before it can see that the window is gone.
 */
#include "AdminFixture.h"

#include "admin/WinClientFiles.h"
#include "clients/ClientAccounts.h"

namespace
{

// Initialised before main() runs, so demoAccountEmail() has to work without an application object
// or an open database.
const QString kDemo = App::demoAccountEmail();

} // namespace

// GoogleTest builds a new fixture object for each TEST_F. The helpers are protected because a
// TEST_F body is a member of a class derived from this one.
class WinAdminTest : public AdminFixture
{
protected:
    QStringList pickerItems(WinAdmin *admin)
    {
        QStringList out;
        for (int i = 0; i < admin->Client_ComboBox_SelectClient->count(); ++i)
            out << admin->Client_ComboBox_SelectClient->itemText(i);
        return out;
    }
    // Selects by exact, case-sensitive text. An address that is not in the list makes findText()
    // return -1, which leaves the combo box with no current item instead of failing here, so a
    // misspelt address shows up only in later checks.
    void pick(WinAdmin *admin, const QString &email)
    {
        admin->Client_ComboBox_SelectClient->setCurrentIndex(admin->Client_ComboBox_SelectClient->findText(email));
    }
    // Reads the fill colour from the palette, so it also works while the field is hidden.
    static QColor base(QLineEdit *field) { return field->palette().color(QPalette::Base); }
};

TEST_F(WinAdminTest, TheAdminButtonHidesTheMainWindowAndEachOpeningStartsAfresh)
{
    addClient(QStringLiteral("bob@example.com"));
    addClient(QStringLiteral("Zed@example.com"));
    addClient(QStringLiteral("alice@example.com"));
    // The second round is the real check for a fresh start: the first one ends with text typed and
    // bob picked, and none of that may show when the window opens again.
    for (int round = 0; round < 2; ++round) {
        WinAdmin *admin = openAdmin();
        ASSERT_TRUE(admin);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(admin->isVisible());
        EXPECT_EQ(admin->windowTitle(), QStringLiteral("Administration"));
        EXPECT_EQ(admin->size(), QSize(590, 557));
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        EXPECT_EQ(admin->minimumSize(), admin->maximumSize());
        // Byte order: capitals first; the empty row on top; the demo account listed like any other.
        EXPECT_EQ(pickerItems(admin),
                  QStringList({"", "Zed@example.com", "alice@example.com", "bob@example.com", kDemo}));
        EXPECT_TRUE(admin->Client_TextField_NewClient->text().isEmpty());
        EXPECT_TRUE(admin->Client_TextField_SelectClient->text().isEmpty());
        EXPECT_FALSE(admin->Client_CanBtn_CreateNewClient->isEnabled());
        EXPECT_FALSE(admin->Client_CanBtn_ClearSelectClient->isEnabled());
        EXPECT_FALSE(admin->Client_CanBtn_DeleteClientEmailAndData->isVisible());
        EXPECT_FALSE(admin->Client_CanBtn_ConfirmDeleteClientsData->isVisible());
        EXPECT_FALSE(admin->Client_TextField_codeToDuplicate->isVisible());
        EXPECT_FALSE(admin->Client_Label_Code->isVisible());
        EXPECT_EQ(base(admin->Client_TextField_codeToDuplicate), QColor(0xDC, 0xDC, 0xDC));
        EXPECT_EQ(base(admin->Client_TextField_ConfirmCode), QColor(0xDC, 0xDC, 0xDC));
        // The picker's field covers the combo box but for its list button.
        EXPECT_EQ(admin->Client_ComboBox_SelectClient->geometry().right() -
                      admin->Client_TextField_SelectClient->geometry().right(),
                  20);

        // Leave something behind; closing brings the main window back.
        QTest::keyClicks(admin->Client_TextField_NewClient, QStringLiteral("typed@x.y"));
        // Picking bob also fills the picker's field and shows the Delete button, so the next round
        // has more than the typed text to find reset.
        pick(admin, QStringLiteral("bob@example.com"));
        admin->close();
        EXPECT_TRUE(window->isVisible());
        // Deferred deletions normally wait for the event loop, which a test body never returns to.
        // Without this call the closed window would still exist at the next check, and the next
        // round could meet the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(WinAdmin::existing());
    }
}

TEST_F(WinAdminTest, DrawnButtonsShowTheirLooksAndCaptionPlaces)
{
    WinAdmin *admin = openAdmin();
    CanvasButton *create = admin->Client_CanBtn_CreateNewClient;
    // Six characters after trimming: the disabled look, also under the pointer.
    QTest::keyClicks(admin->Client_TextField_NewClient, QStringLiteral("  abcdef  "));
    hover(create, true);
    EXPECT_EQ(create->state(), CanvasButton::State::Disabled);
    EXPECT_EQ(create->currentFace().fill, QColor(0xD4, 0xD4, 0xD4));
    EXPECT_EQ(create->currentFace().captionColor, QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(create->currentFace().captionAt, QPoint(10, 19));
    // Seven: enabled, and the pointer over it gives the hover look.
    QTest::keyClick(admin->Client_TextField_NewClient, Qt::Key_G);
    // The pointer was put over the button while it was disabled and has not moved since. Enabling
    // alone must therefore lead to the hover look, without a new enter event.
    EXPECT_EQ(create->state(), CanvasButton::State::Hover);
    EXPECT_EQ(create->currentFace().fill, QColor(0x68, 0xC3, 0xFD));
    EXPECT_TRUE(create->currentFace().bold);
    EXPECT_EQ(create->currentFace().pixelSize, 21);
    // The bold hover caption starts one pixel further left than the normal one, x 9 against 10,
    // and must move back once the pointer leaves.
    EXPECT_EQ(create->currentFace().captionAt, QPoint(9, 19));
    hover(create, false);
    EXPECT_EQ(create->currentFace().fill, QColor(0x00, 0x7A, 0xE0));
    EXPECT_EQ(create->currentFace().captionColor, QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(create->currentFace().captionAt, QPoint(10, 19));

    CanvasButton *backups = admin->Client_CanBtn_Backups;
    EXPECT_EQ(backups->caption(), QStringLiteral("Backups"));
    EXPECT_EQ(backups->currentFace().captionAt, QPoint(83, 24));
    hover(backups, true);
    // Here the hover caption moves on both axes, from (83, 24) to (80, 25), so each button's
    // caption places have to be checked separately.
    EXPECT_EQ(backups->currentFace().captionAt, QPoint(80, 25));
    EXPECT_EQ(backups->currentFace().pixelSize, 21);
    EXPECT_EQ(backups->cornerArc(), 10);
    EXPECT_EQ(admin->Client_CanBtn_ClientFiles->currentFace().captionAt, QPoint(71, 24));
    EXPECT_EQ(admin->Client_CanBtn_FollowedStockSetBackups->caption(), QStringLiteral("Followed Stocks"));
}

TEST_F(WinAdminTest, CreatingAClientMakesItCurrentEverywhere)
{
    WinAdmin *admin = openAdmin();
    // A press on Create while it is disabled does nothing.
    EXPECT_TRUE(admin->isVisible());
    // Five characters, below the seven that enable the button.
    QTest::keyClicks(admin->Client_TextField_NewClient, QStringLiteral("short"));
    EXPECT_TRUE(admin->isVisible());
    EXPECT_FALSE(admin->Client_CanBtn_CreateNewClient->isEnabled());
    press(admin->Client_CanBtn_CreateNewClient);
    EXPECT_TRUE(admin->isVisible());
    // keyClicks() adds to what the field already holds, so "short" must go before the address is
    // typed.
    admin->Client_TextField_NewClient->clear();

    // The outer spaces must be dropped while the capitals stay. The apostrophe would end an SQL
    // string literal early if the address were pasted into a statement unquoted.
    QTest::keyClicks(admin->Client_TextField_NewClient, QStringLiteral("  O'Brien@Example.com "));
    press(admin->Client_CanBtn_CreateNewClient);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WinAdmin::existing());
    EXPECT_TRUE(window->isVisible());
    const QString email = QStringLiteral("O'Brien@Example.com");
    EXPECT_EQ(selectedEmails(), QStringList({email}));
    EXPECT_EQ(app.p_clientEmail, email);
    // The key must equal the one for the lower-case spelling, although the e-mail itself is kept
    // as typed. Spellings that differ only in case thus lead to the same client.
    EXPECT_EQ(app.p_clientKey, App::m_1_createClientKey(QStringLiteral("o'brien@example.com")));
    EXPECT_EQ(window->MenuComboBox_Clients->currentText(), email);
    // A client's own table is named after its key plus "_tl", and creating the client must create
    // it as well.
    EXPECT_TRUE(db().tableExists(app.p_clientKey + QStringLiteral("_tl")));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(WinAdminTest, AnEmailSpeltLikeAnExistingOneIsToldAndTheDemoBecomesCurrent)
{
    addClient(QStringLiteral("ann@example.com"));
    selectOnly(QStringLiteral("ann@example.com"));
    WinAdmin *admin = openAdmin();
    // Differs from the stored address by its capitals and by an inner space, which trimming the
    // ends would not remove.
    QTest::keyClicks(admin->Client_TextField_NewClient, QStringLiteral("ANN @example.com"));
    press(admin->Client_CanBtn_CreateNewClient);
    // Must be an ASSERT, since first() on an empty list is invalid.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("ann@example.com")));
    // ann was the selected client before, so this shows the selection really moving to the demo
    // account.
    EXPECT_EQ(selectedEmails(), QStringList({kDemo}));
    EXPECT_EQ(window->MenuComboBox_Clients->currentText(), kDemo);
    // The demo account and ann: the refused spelling added no row.
    EXPECT_EQ(TestRows::count(db(), QStringLiteral("user_Clients")), 2);
}

TEST_F(WinAdminTest, ThePickerShowsTheDeleteButtonAndClearTakesThePickBack)
{
    addClient(QStringLiteral("ann@example.com"));
    // Written straight to the table because the Create button stays disabled for three characters.
    // The selected flag is stored as text, 'False'.
    db().exec(QStringLiteral("INSERT INTO user_Clients (email, key, selected) VALUES ('abc', 'v5_short', 'False')"));
    WinAdmin *admin = openAdmin();
    pick(admin, QStringLiteral("ann@example.com"));
    EXPECT_EQ(admin->Client_TextField_SelectClient->text(), QStringLiteral("ann@example.com"));
    EXPECT_TRUE(admin->Client_CanBtn_DeleteClientEmailAndData->isVisible());
    EXPECT_TRUE(admin->Client_CanBtn_ClearSelectClient->isEnabled());

    // The code shows on Delete; another pick takes it away again.
    press(admin->Client_CanBtn_DeleteClientEmailAndData);
    EXPECT_TRUE(admin->Client_TextField_codeToDuplicate->isVisible());
    // The code the user has to copy is the client's key itself.
    EXPECT_EQ(admin->Client_TextField_codeToDuplicate->text(),
              App::m_1_createClientKey(QStringLiteral("ann@example.com")));
    EXPECT_EQ(base(admin->Client_TextField_codeToDuplicate), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(admin->Client_TextField_ConfirmCode->isEnabled());
    // A short e-mail can be picked and deleted, but Clear stays disabled for it.
    pick(admin, QStringLiteral("abc"));
    EXPECT_FALSE(admin->Client_TextField_codeToDuplicate->isVisible());
    EXPECT_TRUE(admin->Client_TextField_codeToDuplicate->text().isEmpty());
    EXPECT_TRUE(admin->Client_CanBtn_DeleteClientEmailAndData->isVisible());
    EXPECT_FALSE(admin->Client_CanBtn_ClearSelectClient->isEnabled());

    // Back to the longer address, because Clear is disabled for "abc" and could not be pressed.
    pick(admin, QStringLiteral("ann@example.com"));
    press(admin->Client_CanBtn_ClearSelectClient);
    // Index 0 is the empty row on top of the list, not the "no item" index -1.
    EXPECT_EQ(admin->Client_ComboBox_SelectClient->currentIndex(), 0);
    EXPECT_TRUE(admin->Client_TextField_SelectClient->text().isEmpty());
    EXPECT_FALSE(admin->Client_CanBtn_DeleteClientEmailAndData->isVisible());
    EXPECT_FALSE(admin->Client_CanBtn_ClearSelectClient->isEnabled());
}

TEST_F(WinAdminTest, DeletingAClientNeedsItsCodeAndLeavesTheDemoCurrent)
{
    const QString key = addClient(QStringLiteral("ann@example.com"));
    // Gives the client stored data, so that the deletion has more to remove than the row in
    // user_Clients.
    openTrade(key, QStringLiteral("A_1"), QStringLiteral("AAPL"), QStringLiteral("10"), QStringLiteral("100"));
    selectOnly(QStringLiteral("ann@example.com"));
    window->m_ComboBox_Clients_Refresh();
    WinAdmin *admin = openAdmin();
    pick(admin, QStringLiteral("ann@example.com"));
    press(admin->Client_CanBtn_DeleteClientEmailAndData);

    QLineEdit *confirm = admin->Client_TextField_ConfirmCode;
    // Types the code in capitals, with two leading spaces and without its last character. For a
    // key "k_ab" the field holds "  K_A", and the next keys make it "  K_AB ". Case and outer
    // spaces are ignored, but one missing character keeps the button hidden.
    QTest::keyClicks(confirm, QStringLiteral("  ") + key.toUpper().chopped(1));
    EXPECT_FALSE(admin->Client_CanBtn_ConfirmDeleteClientsData->isVisible());
    QTest::keyClicks(confirm, key.right(1).toUpper() + QStringLiteral(" "));
    ASSERT_TRUE(admin->Client_CanBtn_ConfirmDeleteClientsData->isVisible());
    // The button follows each edit: an extra x hides it again, and the Backspace below restores
    // the match that the press relies on.
    QTest::keyClick(confirm, Qt::Key_X);
    EXPECT_FALSE(admin->Client_CanBtn_ConfirmDeleteClientsData->isVisible());
    QTest::keyClick(confirm, Qt::Key_Backspace);

    press(admin->Client_CanBtn_ConfirmDeleteClientsData);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WinAdmin::existing());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(db().tableExists(key + QStringLiteral("_tl")));
    EXPECT_EQ(TestRows::count(db(), QStringLiteral("user_Clients"), QStringLiteral("email = ?"),
                              {QStringLiteral("ann@example.com")}),
              0);
    EXPECT_EQ(selectedEmails(), QStringList({kDemo}));
    EXPECT_EQ(app.p_clientEmail, kDemo);
    EXPECT_EQ(window->MenuComboBox_Clients->currentText(), kDemo);
    // Only the demo account is left. Unlike the picker, this selector has no empty row to count.
    EXPECT_EQ(window->MenuComboBox_Clients->count(), 1);
}

TEST_F(WinAdminTest, TheDemoAccountIsRefusedAndTheWindowStaysAsItWas)
{
    WinAdmin *admin = openAdmin();
    pick(admin, kDemo);
    press(admin->Client_CanBtn_DeleteClientEmailAndData);
    // Types exactly the code on display, so the refusal comes from the account and not from a
    // wrong code.
    QTest::keyClicks(admin->Client_TextField_ConfirmCode, admin->Client_TextField_codeToDuplicate->text());
    press(admin->Client_CanBtn_ConfirmDeleteClientsData);
    EXPECT_EQ(boxes, QStringList({"Cannot delete the demo account"}));
    EXPECT_TRUE(admin->isVisible());
    EXPECT_TRUE(admin->Client_TextField_codeToDuplicate->isVisible());
    // The demo account's row is still there.
    EXPECT_EQ(TestRows::count(db(), QStringLiteral("user_Clients")), 1);
}

// A client added by an import in the Client Files window is in the list to delete from when that window closes,
// and in the main window's selector.
TEST_F(WinAdminTest, AClientImportedThroughClientFilesIsListedWhenItsWindowCloses)
{
    WinAdmin *admin = openAdmin();
    QTest::mouseClick(admin->Client_CanBtn_ClientFiles, Qt::LeftButton, {}, QPoint(5, 5));
    WinClientFiles *files = WinClientFiles::existing();
    // Stops the test here if the click opened no window, because files is dereferenced below.
    ASSERT_TRUE(files);
    EXPECT_FALSE(admin->isVisible());
    // Added while the admin window is hidden and its picker already filled, so the address can
    // only appear if the lists are read again when the files window closes.
    addClient(QStringLiteral("imported@example.com")); // as the import stores it
    files->close();
    EXPECT_TRUE(admin->isVisible());
    EXPECT_TRUE(pickerItems(admin).contains(QStringLiteral("imported@example.com")));
    QStringList selector;
    for (int i = 0; i < window->MenuComboBox_Clients->count(); ++i)
        selector << window->MenuComboBox_Clients->itemText(i);
    // Searches the joined texts, so an entry that shows more than the bare address also passes. On
    // failure the whole list is printed.
    EXPECT_TRUE(selector.join(' ').contains(QStringLiteral("imported@example.com")))
        << selector.join(' ').toStdString();
}
