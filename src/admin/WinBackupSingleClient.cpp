/*
 * Lets the user pick one client and has that client's data written to an export file. The
 * constructor creates the controls and the worker thread and binds the handlers. A click in the
 * list restarts a timer, whose tick enables the button when exactly one row is selected. A press
 * reads the client from the row and waits its turn; exportClient then starts the job on the worker
 * thread. The job's reports come back to one handler, which moves the bar and finally either shows
 * the error or announces the file and closes the window once the message is read.
 */
#include "admin/WinBackupSingleClient.h"

#include "admin/AdminButtons.h"
#include "app/App.h"
#include "app/UserParameters.h"
#include "app/WinMessage.h"
#include "clients/ClientAccounts.h"
#include "clients/ClientFileName.h"
#include "clients/ClientJobs.h"
#include "pages/PageHost.h"
#include "platform/ButtonGeometry.h"

#include <QCloseEvent>

namespace
{

// A QPointer turns null by itself when the window is destroyed, so existing() cannot hand out a
// dangling pointer.
QPointer<WinBackupSingleClient> s_instance;
using Kind = ClientJobReport::Kind;

constexpr int kSliderMinimum = 6;
constexpr int kSliderMaximum = 96;

} // namespace

QList<FormControl> WinBackupSingleClient::controls()
{
    using K = ControlKind;
    // Each name repeats that of a FORM_CONTROL member in the header; the two are to be changed
    // together. The boxes stack without overlap: the list ends at 7 + 280 = 287, the bar takes 291
    // to 315, the slider 318 to 348, the button 353 to 386.
    return {
        {.name = "DataView_Clients",
         .kind = K::DataGrid,
         .in = "window",
         .box = {20, 7, 430, 280},
         .anchors = "LTRB",
         .extra = {{"columns", QStringLiteral("Row\tClients")},
                   {"widths", QStringLiteral("50,*")},
                   {"keyCaption", QStringLiteral("Clients")}}},
        {.name = "canBtn_ExportSingleClient",
         .kind = K::Canvas,
         .in = "window",
         .box = {147, 353, 175, 33},
         .anchors = "LB",
         .state = "disabled"},
        {.name = "fontSize_Slider",
         .kind = K::Slider,
         .in = "window",
         .box = {20, 318, 430, 30},
         .anchors = "LRB",
         .minimum = kSliderMinimum,
         .maximum = kSliderMaximum,
         .value = 15},
        {.name = "ProgressBar1",
         .kind = K::ProgressBar,
         .in = "window",
         .box = {20, 291, 430, 24},
         .anchors = "LRB",
         .state = "hidden",
         .minimum = 0,
         .maximum = 100,
         .value = 0},
        {.name = "LabelStatusData",
         .kind = K::Label,
         .in = "window",
         .box = {20, 366, 100, 20},
         .state = "hidden",
         .text = "Untitled",
         .textColor = "#000000",
         .align = Qt::AlignLeft | Qt::AlignVCenter},
    };
}

WinBackupSingleClient *WinBackupSingleClient::open(PageHost &host)
{
    return openSingle(s_instance, host);
}

WinBackupSingleClient *WinBackupSingleClient::existing()
{
    return s_instance;
}

WinBackupSingleClient::WinBackupSingleClient(PageHost &host)
    : FileWindow(host, QStringLiteral("win_backupSingleClient"), QStringLiteral("Select Client to Backup"),
                 QSize(DesignWidth, DesignHeight), QSize(DesignWidth, DesignHeight))
{
    createControls(m_form, controls());
    // The member is null until here, and both watchJob and setUpFileWindow take the pointer, so
    // the thread is made before either call.
    Thread_m_0_EncryptAndWriteToFile =
        new ClientJobThread(QStringLiteral("Thread_m_0_EncryptAndWriteToFile"), QStringLiteral("an export"), this);
    watchJob(Thread_m_0_EncryptAndWriteToFile,
             [this](const ClientJobReport &r) { Thread_m_0_EncryptAndWriteToFile_UserInterfaceUpdate(r); });
    DataView_Clients->setSelectionMode(DataGrid::SelectionMode::Single);
    DataView_Clients->setColumnsMovable(false);
    DataView_Clients->setRowHeight(22);
    // The null stands where WinClientFiles passes its FileListGrid: this list holds clients, not
    // files. The last list names the button whose press goes through writeInTurn.
    setUpFileWindow({fontSize_Slider, DataView_Clients, Timer_DataView_Clients_UpdateFontSize,
                     Param::win_backupSingleClient_DataView_FontSize},
                    nullptr, {Thread_m_0_EncryptAndWriteToFile}, {canBtn_ExportSingleClient});
    AdminButtons::apply(canBtn_ExportSingleClient, QStringLiteral("Backup a Client"),
                        AdminButtons::fileWindow(10, 10, 14));

    FORM_ON(m_form, WinBackupSingleClient, DataView_Clients, Opening);
    FORM_ON(m_form, WinBackupSingleClient, DataView_Clients, MouseDown);
    FORM_ON(m_form, WinBackupSingleClient, Timer_updateButton, Action);
    FORM_ON(m_form, WinBackupSingleClient, canBtn_ExportSingleClient, MouseDown);
    FORM_ON(m_form, WinBackupSingleClient, fontSize_Slider, ValueChanged);
    FORM_ON(m_form, WinBackupSingleClient, Timer_DataView_Clients_UpdateFontSize, Action);
    m_form.finish();
}

// ---------------------------------------------------------------- opening, closing, resizing

void WinBackupSingleClient::Event_Opening()
{
    openFileWindow();
    guarded([this] { m_LoadClients(); });
    // m_LoadClients disables the button only after its query has returned; doing it here as well
    // covers a load that ended early.
    canBtn_ExportSingleClient->setEnabled(false);
    canBtn_ExportSingleClient->update();
    LabelStatusData->setText(QStringLiteral("0"));
    LabelStatusData->hide();
    ProgressBar1->hide();
}

void WinBackupSingleClient::m_centerButton()
{
    // Only the left edge moves. At the design width of 470 a button 175 wide leaves 295 over, and
    // half of that matches the left of 147 in its design box.
    const int left = ButtonGeometry::centredRowLefts(width(), {canBtn_ExportSingleClient->width()}).first();
    canBtn_ExportSingleClient->move(left, canBtn_ExportSingleClient->y());
}

// ---------------------------------------------------------------- the list

void WinBackupSingleClient::DataView_Clients_Opening()
{
    DataView_Clients->applyAppLook();
    DataView_Clients->setTextWrap(true);
    const int clients = DataView_Clients->columnIndexByCaption(QStringLiteral("Clients"));
    if (clients >= 0) {
        DataView_Clients->setColumnAlignment(clients, Qt::AlignLeft | Qt::AlignVCenter);
        DataView_Clients->setColumnType(clients, DataGrid::ValueType::Text);
    }
}

void WinBackupSingleClient::m_LoadClients()
{
    // The demo account is left out by its exact identifier; the order is the database's byte order.
    QList<QStringList> rows;
    // The size is read before the append, so the numbers start at 1. The blank put in front of the
    // key is cut off again when a press reads the cell.
    for (const QString &email : ClientAccounts::emailsExcept(app().p_db, App::demoAccountEmail()))
        rows.append({QString::number(rows.size() + 1), QLatin1Char(' ') + email.trimmed()});
    DataView_Clients->setRows(rows);
    canBtn_ExportSingleClient->setEnabled(false);
    canBtn_ExportSingleClient->repaint();
}

bool WinBackupSingleClient::DataView_Clients_MouseDown(int, int)
{
    // The selection is read at the timer's tick and not here, where the grid may not have applied
    // this click yet.
    Timer_updateButton->restart();
    return false;
}

void WinBackupSingleClient::Timer_updateButton_Action()
{
    canBtn_ExportSingleClient->setEnabled(DataView_Clients->selectedRowCount() == 1);
}

void WinBackupSingleClient::fontSize_Slider_ValueChanged()
{
    zoomMoved();
}

void WinBackupSingleClient::Timer_DataView_Clients_UpdateFontSize_Action()
{
    storeZoomNow();
}

// ---------------------------------------------------------------- the export

void WinBackupSingleClient::closeOnceRead(const QString &text)
{
    // The box is told whatever the user does meanwhile; the window goes once it has been closed, as what it says
    // is about this window.
    m_host.showMessageBox(text);
    WinMessage::inTurn(this, [this] { close(); });
}

bool WinBackupSingleClient::canBtn_ExportSingleClient_MouseDown(int, int)
{
    // The client of this press, exported in its turn: pressed again while it waits, it writes once.
    const QString email = DataView_Clients->cell(DataView_Clients->selectedRow(), 1).trimmed();
    // Column 0 holds the row number and column 1 the client. When nothing is left after the trim
    // there is nobody to export, and the press ends without a message.
    if (email.isEmpty())
        return false;
    writeInTurn(canBtn_ExportSingleClient, {email}, QStringLiteral("The export of %1").arg(email),
                [this, email](const Turn &turn) { exportClient(turn, email); });
    return false;
}

void WinBackupSingleClient::exportClient(const Turn &turn, const QString &email)
{
    // The button can be enabled while an export runs, since a click in the list restarts the timer
    // and its tick looks at the selection alone. This test then refuses the second export.
    if (Thread_m_0_EncryptAndWriteToFile->isRunning()) {
        m_host.showMessageBox(
            QStringLiteral("The export of %1 was not made: another export of this window is under way.").arg(email));
        return;
    }
    canBtn_ExportSingleClient->setEnabled(false);
    canBtn_ExportSingleClient->repaint();
    ProgressBar1->show();
    ProgressBar1->repaint();
    LabelStatusData->show();
    LabelStatusData->setText(QStringLiteral("0"));

    // The list leaves the demo account out by its exact identifier; this comparison ignores case
    // and so also stops a key spelled with other capitals. The button stays disabled, as the
    // window is about to close.
    if (email.compare(App::demoAccountEmail(), Qt::CaseInsensitive) == 0) {
        closeOnceRead(QStringLiteral("The demo account cannot be backed up."));
        return;
    }
    // The job reads the client on its own connection and writes the file: the window answers meanwhile, and
    // its closing stops the job without leaving a file.
    const QString stamp = ClientFileName::stamp(QDateTime::currentDateTime());
    // Folder and stamp are settled on the window's side and copied into the job's lambda, which
    // uses no member of the window.
    const QString folder = app().p_documentsFolder;
    startJob(turn, Thread_m_0_EncryptAndWriteToFile,
             {QStringLiteral("The export stopped as its window closed."),
              QStringLiteral("Written before it stopped"),
              QStringLiteral("not written"),
              {email}},
             fileStep(QStringLiteral("An export")),
             [=](const Db &db, const ClientJobs::Report &report, const ClientJobs::Stop &stop) {
                 ClientJobs::exportOne(db, email, folder, stamp, report, stop);
             });
    emit fileWritten();
}

void WinBackupSingleClient::Thread_m_0_EncryptAndWriteToFile_UserInterfaceUpdate(const ClientJobReport &report)
{
    switch (report.kind) {
    case Kind::Progress:
        showProgress(ProgressBar1, report.position, report.length);
        LabelStatusData->setText(QString::number(2 * report.position));
        LabelStatusData->repaint();
        break;
    case Kind::Error:
    case Kind::Done:
        // Error and Done both end the job, so the button comes back for either. After an error the
        // window stays open and the same client can be tried again.
        canBtn_ExportSingleClient->setEnabled(true);
        canBtn_ExportSingleClient->repaint();
        if (report.kind == Kind::Error) {
            // Nothing was written: no count stays behind.
            ProgressBar1->hide();
            LabelStatusData->clear();
            LabelStatusData->hide();
            m_host.showMessageBox(report.text);
            break;
        }
        // The signal goes out before the closing is arranged, so a connected list is refilled
        // while this window still exists.
        emit fileWritten();
        closeOnceRead(QStringLiteral("Complete"));
        break;
    // These kinds have no display in this window. Naming them instead of writing a default lets a
    // compiler that warns about unhandled enum values point here when a kind is added.
    case Kind::Status:
    case Kind::Refused:
        break;
    }
}
