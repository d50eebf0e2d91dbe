/*
 * Runs the window where clients are added and deleted and from which the file windows are opened.
 * Opening it hides the main window; closeEvent runs Event_Closing, which recalculates and brings
 * the main window back. A delete goes in stages: a pick in the combo box fills the field over it
 * and resets the later stages, Delete Client shows a code, and only the same code typed below
 * brings up the button that calls m_DeleteClients. A successful create or delete ends in
 * finishWithClientChange, which announces the change before closing. Database work runs inside
 * guarded, and a failure there leaves the window open.
 */
#include "admin/WinAdmin.h"

#include "admin/AdminButtons.h"
#include "admin/WinBackups.h"
#include "admin/WinClientFiles.h"
#include "admin/WinFollowedStockSetBackups.h"
#include "app/App.h"
#include "app/WinMessage.h"
#include "clients/ClientAccounts.h"
#include "clients/ClientEmailRule.h"
#include "pages/PageHost.h"
#include "platform/AppLook.h"
#include "platform/Pictures.h"

#include <QCloseEvent>
#include <QPainter>

namespace
{

// A QPointer turns null by itself when the window is destroyed, so existing() gives null then and
// not a dangling pointer.
QPointer<WinAdmin> s_instance;

using ButtonGeometry::CaptionPlace;

} // namespace

QList<FormControl> WinAdmin::controls()
{
    using K = ControlKind;
    const FormFont arial{QStringLiteral("Arial"), 22};
    const QString white = QStringLiteral("#FFFFFF");
    const QString black = QStringLiteral("#000000");
    const QString disabledField = QStringLiteral("#DCDCDC");
    // Read-only stops typing, not setText: the code and the picked e-mail are put in by the
    // handlers below, and such a change still runs a field's TextChanged rule.
    const QVariantMap readOnly{{QStringLiteral("readOnly"), true}};
    // Boxes are x, y, width and height in window pixels. The code fields end at 20 + 539 = 559,
    // the same right edge as Create and Clear at 479 + 80. The controls that start hidden belong
    // to the later stages of a delete and are shown by the handlers.
    return {
        {.name = "Client_ComboBox_SelectClient",
         .kind = K::ComboBox,
         .in = "window",
         .box = {20, 295, 447, 20},
         .font = arial,
         .tab = 1},
        {.name = "Client_TextField_NewClient",
         .kind = K::TextField,
         .in = "window",
         .box = {20, 52, 447, 31},
         .font = arial,
         .textColor = black,
         .backColor = white,
         .tab = 0},
        {.name = "Label_CreateNewClient",
         .kind = K::Label,
         .in = "window",
         .box = {20, 32, 375, 20},
         .text = "Add New Client Email - minimum seven characters.",
         .textColor = white},
        {.name = "Label_SelectClient",
         .kind = K::Label,
         .in = "window",
         .box = {20, 275, 100, 20},
         .text = "Delete a Client",
         .textColor = white},
        {.name = "Client_TextField_codeToDuplicate",
         .kind = K::TextField,
         .in = "window",
         .box = {20, 383, 539, 31},
         .state = "hidden, disabled",
         .font = arial,
         .textColor = black,
         .backColor = disabledField,
         .tab = 2,
         .extra = readOnly},
        {.name = "Client_TextField_ConfirmCode",
         .kind = K::TextField,
         .in = "window",
         .box = {20, 447, 539, 31},
         .state = "hidden, disabled",
         .font = arial,
         .textColor = black,
         .backColor = disabledField,
         .tab = 3},
        {.name = "Client_Label_DuplicateCodeBelow",
         .kind = K::Label,
         .in = "window",
         .box = {20, 426, 153, 20},
         .state = "hidden",
         .text = "Duplicate the code below",
         .textColor = white},
        {.name = "Client_Label_Code",
         .kind = K::Label,
         .in = "window",
         .box = {20, 362, 100, 20},
         .state = "hidden",
         .text = "Code",
         .textColor = white},
        {.name = "Client_CanBtn_CreateNewClient",
         .kind = K::Canvas,
         .in = "window",
         .box = {479, 56, 80, 24},
         .state = "disabled"},
        {.name = "Client_CanBtn_ClearSelectClient",
         .kind = K::Canvas,
         .in = "window",
         .box = {479, 295, 80, 24},
         .state = "disabled"},
        // Lies over the combo box, leaving its list button (the right-most 20 pixels) to be clicked.
        {.name = "Client_TextField_SelectClient",
         .kind = K::TextField,
         .in = "window",
         .box = {20, 295, 427, 31},
         .font = arial,
         .textColor = black,
         .backColor = white,
         .tab = 4,
         .extra = readOnly},
        {.name = "Client_CanBtn_DeleteClientEmailAndData",
         .kind = K::Canvas,
         .in = "window",
         .box = {211, 338, 168, 33}},
        {.name = "Client_CanBtn_ConfirmDeleteClientsData",
         .kind = K::Canvas,
         .in = "window",
         .box = {123, 504, 351, 33},
         .state = "hidden"},
        {.name = "Client_CanBtn_ClientFiles", .kind = K::Canvas, .in = "window", .box = {170, 140, 250, 33}},
        {.name = "Client_CanBtn_Backups", .kind = K::Canvas, .in = "window", .box = {170, 95, 250, 33}},
        {.name = "Client_CanBtn_FollowedStockSetBackups",
         .kind = K::Canvas,
         .in = "window",
         .box = {170, 185, 250, 33}},
    };
}

// Hides the main window for as long as this one is open. Event_Closing is the counterpart that
// shows it again, so a way out of this window has to pass through closeEvent or the main window
// stays hidden.
WinAdmin *WinAdmin::open(PageHost &host)
{
    host.widget()->hide();
    // The picker fills its list as it opens, then the window's own opening runs.
    return openSingle(s_instance, host);
}

WinAdmin *WinAdmin::existing()
{
    return s_instance;
}

WinAdmin::WinAdmin(PageHost &host)
    : AdminWindow(host, QStringLiteral("win_Admin"), QStringLiteral("Administration"), QSize(Width, Height), false)
{
    // The controls come first: the settings below and setButtonLooks work on them, so neither can
    // move above this line.
    createControls(m_form, controls());
    // Not editable, so the text that m_DeleteClients takes from the box is a row of the list and
    // never something typed.
    Client_ComboBox_SelectClient->setEditable(false);
    Client_ComboBox_SelectClient->setFocusPolicy(Qt::StrongFocus);
    Client_ComboBox_SelectClient->setAttribute(Qt::WA_MacShowFocusRect, false);
    setButtonLooks();

    FORM_ON(m_form, WinAdmin, Client_ComboBox_SelectClient, Opening);
    FORM_ON(m_form, WinAdmin, Client_ComboBox_SelectClient, SelectionChanged);
    FORM_ON(m_form, WinAdmin, Client_TextField_SelectClient, TextChanged);
    FORM_ON(m_form, WinAdmin, Client_CanBtn_ClearSelectClient, MouseDown);
    FORM_ON(m_form, WinAdmin, Client_TextField_NewClient, TextChanged);
    FORM_ON(m_form, WinAdmin, Client_CanBtn_CreateNewClient, MouseDown);
    FORM_ON(m_form, WinAdmin, Client_CanBtn_DeleteClientEmailAndData, MouseDown);
    FORM_ON(m_form, WinAdmin, Client_TextField_ConfirmCode, TextChanged);
    FORM_ON(m_form, WinAdmin, Client_CanBtn_ConfirmDeleteClientsData, MouseDown);
    FORM_ON(m_form, WinAdmin, Client_CanBtn_ClientFiles, MouseDown);
    FORM_ON(m_form, WinAdmin, Client_CanBtn_Backups, MouseDown);
    FORM_ON(m_form, WinAdmin, Client_CanBtn_FollowedStockSetBackups, MouseDown);
    m_form.finish();
}

void WinAdmin::setButtonLooks()
{
    // Caption places of each look: the normal and the hover one (the disabled look takes the normal place).
    const struct {
        CanvasButton *button;
        const char *caption;
        CaptionPlace normal, hover;
    } buttons[] = {
        {Client_CanBtn_CreateNewClient, "Create", {8, -1, 0.8}, {0, 9, 0.8}},
        {Client_CanBtn_ClearSelectClient, "Clear", {5, -1, 0.8}, {0, 14, 0.8}},
        {Client_CanBtn_DeleteClientEmailAndData, "Delete Client", {6, -1, 0.75}, {7, -1, 0.78}},
        {Client_CanBtn_ConfirmDeleteClientsData, "Confirm Delete Clients Data", {6, -1, 0.75}, {7, -1, 0.78}},
        {Client_CanBtn_ClientFiles, "Client Files", {3.5, -1, 0.75}, {3.5, -1, 0.78}},
        {Client_CanBtn_Backups, "Backups", {3, -1, 0.75}, {3.1, -1, 0.78}},
        {Client_CanBtn_FollowedStockSetBackups, "Followed Stocks", {4.8, -1, 0.75}, {5.1, -1, 0.78}},
    };
    for (const auto &b : buttons)
        AdminButtons::apply(b.button, QString::fromLatin1(b.caption), {b.normal, b.hover, std::nullopt});
}

// ---------------------------------------------------------------- opening and closing

void WinAdmin::Event_Opening()
{
    // Grey marks the code fields as not yet in use; the Delete Client press paints them white when
    // it enables them.
    const QColor disabled = AppLook::p_colorTextFieldDisabled;
    for (QLineEdit *field : {Client_TextField_codeToDuplicate, Client_TextField_ConfirmCode}) {
        QPalette p = field->palette();
        p.setColor(QPalette::Base, disabled);
        field->setPalette(p);
    }
    // The control table does not declare this button hidden, so it is hidden here until a client
    // is picked.
    Client_CanBtn_DeleteClientEmailAndData->hide();
}

// Runs from closeEvent however the window is closed, also when nothing was changed. The
// calculations come before the main window is shown, so it does not appear first with the figures
// of the former client.
void WinAdmin::Event_Closing()
{
    // The figures of the client current now: the one just created, or the demo account after a delete.
    m_host.runCalculations();
    QWidget *main = m_host.widget();
    main->show();
    main->raise();
    main->activateWindow();
}

void WinAdmin::closeEvent(QCloseEvent *event)
{
    event->accept();
    Event_Closing();
}

void WinAdmin::paintEvent(QPaintEvent *)
{
    // The picture at its own size from the top-left corner: only the part that fits shows.
    QPainter p(this);
    // A null picture cannot be drawn, so the background then comes from paintBackground6, which is
    // given the whole window area.
    const QPixmap backdrop = Pictures::background6_2048x1152();
    if (backdrop.isNull())
        Pictures::paintBackground6(p, rect());
    else
        p.drawPixmap(0, 0, backdrop);
}

// ---------------------------------------------------------------- client picker

void WinAdmin::Client_ComboBox_SelectClient_Opening()
{
    // The e-mails are read before the box is cleared, so a read that fails leaves the old list
    // standing. The blocker is needed because clearing and refilling move the current row, which
    // would otherwise run SelectionChanged and reset the delete fields.
    guarded([this] {
        const QStringList emails = ClientAccounts::emails(app().p_db);
        const QSignalBlocker quiet(Client_ComboBox_SelectClient);
        Client_ComboBox_SelectClient->clear();
        // The empty row stands for no client. Being added first it is row 0, the row that the
        // Clear press returns to.
        Client_ComboBox_SelectClient->addItem(QString());
        Client_ComboBox_SelectClient->addItems(emails);
    });
}

// Takes the window back to the first stage of a delete for the new pick. The code and what was
// typed under it are wiped, so a code shown for one client cannot confirm the delete of another.
// An empty item, as Clear gives, leaves Delete Client disabled.
void WinAdmin::Client_ComboBox_SelectClient_SelectionChanged(int, const QString &item)
{
    // Setting the text runs the field's rule at once (it only runs on a change).
    Client_TextField_SelectClient->setText(item);
    Client_TextField_SelectClient->setFocus();
    Client_Label_Code->hide();
    Client_Label_DuplicateCodeBelow->hide();
    Client_CanBtn_DeleteClientEmailAndData->setEnabled(false);
    Client_CanBtn_ConfirmDeleteClientsData->setEnabled(false);
    Client_CanBtn_ConfirmDeleteClientsData->hide();
    for (QLineEdit *field : {Client_TextField_codeToDuplicate, Client_TextField_ConfirmCode}) {
        field->clear();
        field->setEnabled(false);
        field->hide();
    }
    // Has to come after the setText above: the field's rule hides the button for a text that is
    // not long enough, and this shows it again for a picked client, however short the e-mail.
    if (!item.isEmpty()) {
        Client_CanBtn_DeleteClientEmailAndData->setEnabled(true);
        Client_CanBtn_DeleteClientEmailAndData->show();
    }
}

// Works one way for Delete Client: a text that is too short disables and hides it, but a long
// enough one only enables Clear. Showing Delete Client is left to the pick in the combo box.
void WinAdmin::Client_TextField_SelectClient_TextChanged()
{
    const bool enough = ClientAccounts::isLongEnough(Client_TextField_SelectClient->text());
    Client_CanBtn_ClearSelectClient->setEnabled(enough);
    if (!enough) {
        Client_CanBtn_DeleteClientEmailAndData->setEnabled(false);
        Client_CanBtn_DeleteClientEmailAndData->hide();
    }
    Client_CanBtn_ClearSelectClient->update();
}

// The direct call matters after a refill of the list: the box then stands on row 0 with its
// signals held back, while the field over it may still show the earlier pick. Setting row 0 again
// would leave that text there.
bool WinAdmin::Client_CanBtn_ClearSelectClient_MouseDown(int, int)
{
    // Row 0 is the empty row; choosing it again raises no change, so the pick is run all the same.
    if (Client_ComboBox_SelectClient->currentIndex() == 0)
        Client_ComboBox_SelectClient_SelectionChanged(0, QString());
    else
        Client_ComboBox_SelectClient->setCurrentIndex(0);
    return false;
}

// ---------------------------------------------------------------- creating a client

void WinAdmin::Client_TextField_NewClient_TextChanged()
{
    Client_CanBtn_CreateNewClient->setEnabled(ClientAccounts::isLongEnough(Client_TextField_NewClient->text()));
    Client_CanBtn_CreateNewClient->update();
}

// Refusal, failure and an existing similar client are each dealt with before the normal end. After
// a refusal or a failure the window stays open with the typed e-mail, so it can be corrected. The
// refusal check looks at the trimmed text, so blanks around an e-mail are not a reason to refuse
// it.
bool WinAdmin::Client_CanBtn_CreateNewClient_MouseDown(int, int)
{
    // A client whose e-mail a client file cannot carry could never be backed up: refused here, not at export.
    if (const QString why = ClientEmailRule::refusal(Client_TextField_NewClient->text().trimmed()); !why.isEmpty()) {
        m_host.showMessageBox(why + QStringLiteral("\nNothing was added."));
        return false;
    }
    ClientAccounts::Created created;
    if (!guarded([&] { created = ClientAccounts::create(app(), Client_TextField_NewClient->text()); }))
        return false;
    // A non-empty similarExisting means that no client was added, and it holds the e-mail already
    // on file. The steps are those of finishWithClientChange, but with the close put off to a
    // later turn.
    if (!created.similarExisting.isEmpty()) {
        m_host.showMessageBox(
            QStringLiteral("A client with the e-mail %1 exists already: e-mails that differ only in letter case or "
                           "blanks belong to one client. Nothing was added; the demo account is the current client.")
                .arg(created.similarExisting));
        // The main window follows the change at once; this window, where the e-mail was typed, goes once the box
        // about it has been read.
        emit clientsChanged();
        WinMessage::inTurn(this, [this] { closeToTheMainWindow(); });
        return false;
    }
    finishWithClientChange();
    return false;
}

// The signal goes out while this window is still open; the close that follows runs the
// calculations through Event_Closing. Call it only after the change has succeeded, as it leaves no
// chance to try again.
void WinAdmin::finishWithClientChange()
{
    emit clientsChanged();
    closeToTheMainWindow();
}

// The main window is shown before this one closes, so the program is not left without a visible
// window in between. Event_Closing shows it once more, which does nothing to a visible window, and
// then raises and activates it.
void WinAdmin::closeToTheMainWindow()
{
    m_host.widget()->show();
    close();
}

// ---------------------------------------------------------------- deleting a client

bool WinAdmin::Client_CanBtn_DeleteClientEmailAndData_MouseDown(int, int)
{
    // Deletes nothing yet: it looks up the client's key and shows it as the code to copy. If the
    // lookup fails, the handler returns before any field is shown, so the confirming stage cannot
    // be reached without a code.
    const QString email = Client_TextField_SelectClient->text().trimmed();
    if (email.isEmpty())
        return false;
    QString key;
    if (!guarded([&] { key = ClientAccounts::keyOf(app().p_db, email); }))
        return false;
    const QColor white = AppLook::p_colorWhite;
    Client_Label_Code->show();
    Client_Label_DuplicateCodeBelow->show();
    Client_TextField_codeToDuplicate->setText(key);
    for (QLineEdit *field : {Client_TextField_codeToDuplicate, Client_TextField_ConfirmCode}) {
        field->show();
        field->setEnabled(true);
        QPalette p = field->palette();
        p.setColor(QPalette::Base, white);
        field->setPalette(p);
    }
    return false;
}

// Blanks at the ends and letter case do not count: for a code "ab12", typing " AB12 " matches and
// "ab1" does not. The check for an empty code is needed because two empty fields would otherwise
// compare as equal and bring up the confirm button. One more character typed after a match hides
// the button again.
void WinAdmin::Client_TextField_ConfirmCode_TextChanged()
{
    const QString code = Client_TextField_codeToDuplicate->text().trimmed();
    const bool matches =
        !code.isEmpty() && Client_TextField_ConfirmCode->text().trimmed().compare(code, Qt::CaseInsensitive) == 0;
    Client_CanBtn_ConfirmDeleteClientsData->setEnabled(matches);
    Client_CanBtn_ConfirmDeleteClientsData->setVisible(matches);
}

bool WinAdmin::Client_CanBtn_ConfirmDeleteClientsData_MouseDown(int, int)
{
    m_DeleteClients();
    return false;
}

// Hands over the client and the code together. A failure or the refusal for the demo account
// returns with the window open and the fields as they were; any other result counts as deleted and
// closes the window.
void WinAdmin::m_DeleteClients()
{
    ClientAccounts::Deleted result = ClientAccounts::Deleted::Done;
    if (!guarded([&] {
            result = ClientAccounts::remove(app(), Client_ComboBox_SelectClient->currentText(),
                                            Client_TextField_codeToDuplicate->text());
        }))
        return;
    if (result == ClientAccounts::Deleted::DemoRefused) {
        m_host.showMessageBox(QStringLiteral("Cannot delete the demo account"));
        return;
    }
    finishWithClientChange();
}

// ---------------------------------------------------------------- doors

bool WinAdmin::Client_CanBtn_ClientFiles_MouseDown(int, int)
{
    // Two things hang on the same closed signal: hideWhileOpen connects first, so this window is
    // shown again before its list is refilled. The refill is silent and leaves the box on its
    // empty row, without running SelectionChanged.
    WinClientFiles *files = WinClientFiles::open(m_host);
    FileWindow::hideWhileOpen(this, files);
    // An import may have added clients: the list to delete from and the main window's selector list them.
    connect(files, &FileWindow::closed, this, [this] {
        Client_ComboBox_SelectClient_Opening();
        emit clientsChanged();
    });
    return false;
}

// Needs no handler of its own for the close: hideWhileOpen hides this window and shows it again on
// closed, and the client list is left as it is.
bool WinAdmin::Client_CanBtn_Backups_MouseDown(int, int)
{
    FileWindow::hideWhileOpen(this, WinBackups::open(m_host));
    return false;
}

bool WinAdmin::Client_CanBtn_FollowedStockSetBackups_MouseDown(int, int)
{
    FileWindow::hideWhileOpen(this, WinFollowedStockSetBackups::open(m_host));
    return false;
}
