/*
 * Shows the client export files of the documents folder and exports, imports and deletes them.
 * Exports of all clients and imports run on two worker threads, while the export of one client has
 * its own window. A press first passes a question or waits its turn, and the conditions are tested
 * when the work is really due. The threads' reports meet in applyReport, which moves the bars,
 * shows the status and collects refusals; finishJob turns these into one message and refills the
 * list. An import is preceded by a database backup, without which it does not start.
 */
#include "admin/WinClientFiles.h"

#include "admin/AdminButtons.h"
#include "admin/FileListGrid.h"
#include "admin/WinBackupSingleClient.h"
#include "app/App.h"
#include "app/UserParameters.h"
#include "app/WinMessage.h"
#include "backup/DatabaseBackup.h"
#include "clients/ClientAccounts.h"
#include "clients/ClientFileName.h"
#include "clients/ClientJobs.h"
#include "pages/PageHost.h"
#include "platform/ColumnMemory.h"
#include "platform/MessageDialog.h"

#include <QCloseEvent>

namespace
{

QPointer<WinClientFiles> s_instance;
using Kind = ClientJobReport::Kind;

constexpr int kSliderMinimum = 6;
constexpr int kSliderMaximum = 96;
// The width of 959 lies just above 955, where the boxes of the list (20 + 935) and of the Clear
// button (887 + 68) end. The height may shrink much further, since the list is anchored to top and
// bottom.
constexpr QSize kMinimumSize(959, 200);
// An import asked for files that an earlier answer deleted meanwhile.
const QString kNoneLeftToImport =
    QStringLiteral("Nothing was imported: the chosen files are no longer in the folder: %1");

} // namespace

QList<FormControl> WinClientFiles::controls()
{
    using K = ControlKind;
    const QString black = QStringLiteral("#000000");
    auto caption = [&](const char *name, int top, const char *text) {
        return FormControl{.name = name,
                           .kind = K::Label,
                           .in = "window",
                           .box = {20, top, 98, 20},
                           .text = text,
                           .textColor = black,
                           .align = Qt::AlignRight | Qt::AlignVCenter};
    };
    // The bars start hidden. Their range of 0 to 100 is a placeholder: handOver and
    // exportAllClients set the files bar's maximum, and the progress reports bring their own
    // length.
    auto bar = [](const char *name, int top) {
        return FormControl{.name = name,
                           .kind = K::ProgressBar,
                           .in = "window",
                           .box = {130, top, 729, 20},
                           .state = "hidden",
                           .minimum = 0,
                           .maximum = 100,
                           .value = 0};
    };
    // Captions and the fields they describe share their tops: 8 for the files bar, 32 for the
    // characters bar, 56 for the status line. At 20 high the last row ends at 76, and the list
    // begins at 80.
    return {
        {.name = "DataView_FileNames",
         .kind = K::DataGrid,
         .in = "window",
         .box = {20, 80, 935, 315},
         .anchors = "LTRB",
         .extra = {{"multipleSelection", true}, {"keyIsRowData", true}}},
        {.name = "canBtn_ImportSelected",
         .kind = K::Canvas,
         .in = "window",
         .box = {436, 435, 172, 33},
         .anchors = "LB",
         .state = "disabled"},
        {.name = "canBtn_DeleteSelectedExports",
         .kind = K::Canvas,
         .in = "window",
         .box = {620, 435, 172, 33},
         .anchors = "LB",
         .state = "disabled"},
        {.name = "canBtn_ExportAllClients",
         .kind = K::Canvas,
         .in = "window",
         .box = {226, 435, 198, 33},
         .anchors = "LB"},
        {.name = "canBtn_Clear", .kind = K::Canvas, .in = "window", .box = {887, 35, 68, 33}, .anchors = "TR"},
        {.name = "canBtn_ExportSingleClient",
         .kind = K::Canvas,
         .in = "window",
         .box = {20, 435, 194, 33},
         .anchors = "LB"},
        {.name = "win_ClientFiles_FontSize_Slider",
         .kind = K::Slider,
         .in = "window",
         .box = {20, 400, 935, 30},
         .anchors = "LRB",
         .minimum = kSliderMinimum,
         .maximum = kSliderMaximum,
         .value = 15},
        bar("ProgressBar_EncryptionCharCount", 32),
        bar("ProgressBar_ClientPtr", 8),
        {.name = "LabelStatusData",
         .kind = K::Label,
         .in = "window",
         .box = {130, 56, 729, 20},
         .state = "hidden",
         .text = "0",
         .textColor = black,
         .align = Qt::AlignLeft | Qt::AlignVCenter},
        caption("LabelFiles", 8, "Files"),
        caption("LabelProcessing", 32, "Processing"),
        caption("LabelNameStatus", 56, "Status"),
    };
}

WinClientFiles *WinClientFiles::open(PageHost &host)
{
    return openSingle(s_instance, host);
}

WinClientFiles *WinClientFiles::existing()
{
    return s_instance;
}

WinClientFiles::WinClientFiles(PageHost &host)
    : FileWindow(host, QStringLiteral("win_ClientFiles"), QStringLiteral("Client Backups (Exports)"),
                 QSize(DesignWidth, DesignHeight), kMinimumSize)
{
    createControls(m_form, controls());
    // Both threads are made here, for the window's whole life: jobRunning and the button timer
    // call them without testing for null.
    Thread_m_0_BuildASCIIEncryptAndWriteToFile = new ClientJobThread(
        QStringLiteral("Thread_m_0_BuildASCIIEncryptAndWriteToFile"), QStringLiteral("an export"), this);
    Thread_ImportSelectedClients =
        new ClientJobThread(QStringLiteral("Thread_ImportSelectedClients"), QStringLiteral("an import"), this);
    watchJob(Thread_m_0_BuildASCIIEncryptAndWriteToFile,
             [this](const ClientJobReport &r) { Thread_m_0_BuildASCIIEncryptAndWriteToFile_UserInterfaceUpdate(r); });
    watchJob(Thread_ImportSelectedClients,
             [this](const ClientJobReport &r) { Thread_ImportSelectedClients_UserInterfaceUpdate(r); });
    // Needs the grid that createControls has made, and has to exist before setUpFileWindow, which
    // takes it.
    m_list = new FileListGrid(DataView_FileNames, app().p_db, QStringLiteral("user_dvColumns_winClients"), this);
    setUpFileWindow({win_ClientFiles_FontSize_Slider, DataView_FileNames, Timer_ClientFiles_UpdateFontSize,
                     Param::win_ClientFiles_DataView_FontSize},
                    m_list, {Thread_m_0_BuildASCIIEncryptAndWriteToFile, Thread_ImportSelectedClients},
                    {canBtn_ExportAllClients});

    using AdminButtons::fileWindow;
    AdminButtons::apply(canBtn_ImportSelected, QStringLiteral("Import Selected"), fileWindow(13, 11, 22));
    AdminButtons::apply(canBtn_DeleteSelectedExports, QStringLiteral("Delete Selected"), fileWindow(13, 11, 22));
    AdminButtons::apply(canBtn_ExportAllClients, QStringLiteral("Export All Clients"), fileWindow(0, 8, 12));
    AdminButtons::apply(canBtn_Clear, QStringLiteral("Clear"), fileWindow(0, 7, 8));
    AdminButtons::apply(canBtn_ExportSingleClient, QStringLiteral("Export One Client"), fileWindow(0, 10, 14));

    FORM_ON(m_form, WinClientFiles, DataView_FileNames, Opening);
    FORM_ON(m_form, WinClientFiles, DataView_FileNames, MouseDown);
    FORM_ON(m_form, WinClientFiles, DataView_FileNames, SelectionChanged);
    FORM_ON(m_form, WinClientFiles, win_ClientFiles_FontSize_Slider, ValueChanged);
    FORM_ON(m_form, WinClientFiles, Timer_ClientFiles_UpdateFontSize, Action);
    FORM_ON(m_form, WinClientFiles, canBtn_ImportSelected, MouseDown);
    FORM_ON(m_form, WinClientFiles, canBtn_DeleteSelectedExports, MouseDown);
    FORM_ON(m_form, WinClientFiles, canBtn_ExportAllClients, MouseDown);
    FORM_ON(m_form, WinClientFiles, canBtn_Clear, MouseDown);
    FORM_ON(m_form, WinClientFiles, canBtn_ExportSingleClient, MouseDown);
    FORM_ON(m_form, WinClientFiles, Timer_updateButtons, Action);
    m_form.finish();
}

// ---------------------------------------------------------------- opening, closing, resizing

void WinClientFiles::Event_Opening()
{
    openFileWindow();
}

void WinClientFiles::m_centerButtons()
{
    centreRow(
        {canBtn_ExportSingleClient, canBtn_ExportAllClients, canBtn_ImportSelected, canBtn_DeleteSelectedExports});
}

// ---------------------------------------------------------------- the list

void WinClientFiles::DataView_FileNames_Opening()
{
    m_list->opening();
}

void WinClientFiles::m_dataView_SetupColumns()
{
    m_list->setUpColumns();
}

void WinClientFiles::m_dataView_refresh()
{
    // The two functions carry the naming rules: which files of the folder are listed, and under
    // what name they are shown. WinBackups gives the same helper its own pair.
    m_list->fill(app().p_documentsFolder, &ClientFileName::listed, &ClientFileName::shownName);
    // A refill can change what is selected, so the buttons are judged anew at the timer's tick.
    Timer_updateButtons->restart();
}

bool WinClientFiles::DataView_FileNames_MouseDown(int, int)
{
    Timer_updateButtons->restart();
    return false;
}

void WinClientFiles::DataView_FileNames_SelectionChanged()
{
    // Catches a selection that changes without a press on the grid. When a press also changes it,
    // the second restart merely postpones the tick.
    Timer_updateButtons->restart();
}

void WinClientFiles::win_ClientFiles_FontSize_Slider_ValueChanged()
{
    zoomMoved();
}

void WinClientFiles::Timer_ClientFiles_UpdateFontSize_Action()
{
    storeZoomNow();
}

// ---------------------------------------------------------------- the buttons

bool WinClientFiles::jobRunning() const
{
    return Thread_m_0_BuildASCIIEncryptAndWriteToFile->isRunning() || Thread_ImportSelectedClients->isRunning();
}

void WinClientFiles::Timer_updateButtons_Action()
{
    const bool any = DataView_FileNames->selectedRowCount() > 0;
    // The import button stays on while a job runs: a press is then answered by importRefused,
    // which gives the reason.
    canBtn_ImportSelected->setEnabled(any);
    // Files are not taken away from under a running import.
    canBtn_DeleteSelectedExports->setEnabled(any && !Thread_ImportSelectedClients->isRunning());
    canBtn_ImportSelected->update();
    canBtn_DeleteSelectedExports->update();
}

bool WinClientFiles::canBtn_ImportSelected_MouseDown(int, int)
{
    // An import changes the database under its own backup: not while a download or another file job runs, as
    // neither Backup My Data nor Restore does. The recalculation is no refusal: the job waits for its end at its
    // entry, its status line saying so.
    if (importRefused())
        return false;
    const QStringList names = m_list->selectedFileNames();
    // Sets the files bar to this press's count before the question is answered. importChosen hands
    // over again, with the files that are left by then.
    handOver(names);
    // The order of the two action texts matters: importChosen takes the second one, Alternate, as
    // DeleteThenImport and the first as Merge. Swapped texts would delete clients for a user who
    // asked for missing records only.
    askToWrite(
        QStringLiteral("Select desired action.\nNote: A backup will be done prior to importing."),
        QStringLiteral("Import missing client records - doesn't touch and doesn't merge existing records."),
        QStringLiteral("Delete then import each client."), names,
        [this](MessageDialog::Choice choice, const QStringList &standing, const Turn &turn) {
            importChosen(turn, choice, standing);
        },
        kNoneLeftToImport);
    return false;
}

bool WinClientFiles::importRefused()
{
    // An empty refusal means the way is free. The step is built just as importChosen builds it for
    // startJob, so the press, the answer and the job are judged by the same rule.
    if (const QString refused = StepGate::refusal(fileStep(QStringLiteral("An import"), true)); !refused.isEmpty()) {
        m_host.showMessageBox(refused + QStringLiteral("\nNothing was imported."));
        return true;
    }
    return false;
}

void WinClientFiles::handOver(const QStringList &names)
{
    p_selectedClientsAsArray = names;
    // Never below 1: a QProgressBar whose minimum and maximum are both 0 shows a busy indicator
    // instead of an empty bar. Three files give a maximum of 3, no file gives 1.
    ProgressBar_ClientPtr->setMaximum(std::max<int>(1, int(p_selectedClientsAsArray.size())));
    ProgressBar_ClientPtr->setValue(0);
    ProgressBar_ClientPtr->repaint();
}

void WinClientFiles::importChosen(const Turn &turn, MessageDialog::Choice choice, const QStringList &chosen)
{
    // Tested first because the mode below counts whatever is not Alternate as a merge; without
    // this return a cancelled question would import. It is the one early return here that shows no
    // message.
    if (choice == MessageDialog::Choice::Cancel)
        return;
    if (chosen.isEmpty()) {
        m_host.showMessageBox(QStringLiteral("Nothing was imported: the chosen files are no longer in the folder."));
        return;
    }
    // Answered in its turn: a job started by an earlier answer may run by now.
    if (importRefused())
        return;
    // The files of this press, which a later press's hand-over may have replaced meanwhile.
    handOver(chosen);
    // The mode goes with this job only.
    const ClientImport::Mode mode =
        choice == MessageDialog::Choice::Alternate ? ClientImport::Mode::DeleteThenImport : ClientImport::Mode::Merge;
    // Comes after the tests that can end the import, so that no backup is made for nothing, and
    // before the job, which changes the database. A failed backup stops the import with the
    // database unchanged.
    const DatabaseBackup::Result backup = silentBackup(turn);
    if (!backup.ok()) {
        m_host.showMessageBox(
            QStringLiteral("Nothing was imported: the backup taken before an import failed.\n%1").arg(backup.error));
        return;
    }

    // The job gets its own copy of the names: the next press on Import Selected replaces
    // p_selectedClientsAsArray, possibly while this job is still at work.
    const QStringList names = p_selectedClientsAsArray;
    const QString folder = app().p_documentsFolder;
    // Switched off at once, without waiting for a tick of the button timer, which then keeps it
    // off for as long as the import thread runs.
    canBtn_DeleteSelectedExports->setEnabled(false);
    startJob(turn, Thread_ImportSelectedClients,
             {QStringLiteral("The import stopped as its window closed."), QStringLiteral("Imported before it stopped"),
              QStringLiteral("not imported"), names},
             fileStep(QStringLiteral("An import"), true),
             [=](const Db &db, const ClientJobs::Report &report, const ClientJobs::Stop &stop) {
                 ClientJobs::importFiles(db, names, folder, mode, report, stop);
             });
}

bool WinClientFiles::canBtn_DeleteSelectedExports_MouseDown(int, int)
{
    const QStringList names = m_list->selectedFileNames();
    askAboutFiles(QStringLiteral("Confirm delete of these client backups."), QStringLiteral("Delete"), {}, names,
                  [this](MessageDialog::Choice choice, const QStringList &standing) {
                      if (choice == MessageDialog::Choice::Action)
                          removeFiles(standing, [this] { m_dataView_refresh(); });
                      // Reached after a cancelled question too, so the buttons match the selection
                      // whatever the answer was.
                      Timer_updateButtons->restart();
                  });
    return false;
}

bool WinClientFiles::canBtn_ExportAllClients_MouseDown(int, int)
{
    // In its turn, as a question would be: pressed again while it waits, it exports once.
    writeInTurn(canBtn_ExportAllClients, {}, QStringLiteral("The export of all clients"),
                [this](const Turn &turn) { exportAllClients(turn); });
    return false;
}

void WinClientFiles::exportAllClients(const Turn &turn)
{
    // Tested before the gate, so that a repeated press is told about this very export and not
    // given the gate's general reason.
    if (Thread_m_0_BuildASCIIEncryptAndWriteToFile->isRunning()) {
        m_host.showMessageBox(QStringLiteral("An export of all clients is under way: nothing more was written."));
        return;
    }
    // Said, not kept silent: an import runs alone.
    if (const QString refused = StepGate::refusal(fileStep(QStringLiteral("An export"))); !refused.isEmpty()) {
        m_host.showMessageBox(refused + QStringLiteral("\nNothing was exported."));
        return;
    }
    // The export thread has been ruled out above, so what can still end the call here is a running
    // import.
    if (jobRunning())
        return;
    // When the clients cannot be read the export ends here, before the bar and the thread are
    // touched.
    if (!guarded([this] { p_clientEmailsAsArray = ClientAccounts::emails(app().p_db); }))
        return;
    // A starting value that still counts the demo account and blank entries: with five entries,
    // one of them the demo account, it is 5 although four clients are exported.
    ProgressBar_ClientPtr->setMaximum(std::max<int>(1, int(p_clientEmailsAsArray.size())));

    // The demo account and blank entries are never exported, nor named among those not written.
    QStringList emails;
    // Entries are trimmed for both tests and for storing, so blanks around a key neither hide the
    // demo account nor reach the job. std::as_const keeps the loop from detaching the shared list.
    for (const QString &email : std::as_const(p_clientEmailsAsArray))
        if (!email.trimmed().isEmpty() && email.trimmed().compare(App::demoAccountEmail(), Qt::CaseInsensitive) != 0)
            emails << email.trimmed();
    const QString folder = app().p_documentsFolder;
    // Taken once, so the whole run carries a single time however long it lasts.
    const QDateTime started = QDateTime::currentDateTime();
    startJob(turn, Thread_m_0_BuildASCIIEncryptAndWriteToFile,
             {QStringLiteral("The export stopped as its window closed."), QStringLiteral("Written before it stopped"),
              QStringLiteral("not written"), emails},
             fileStep(QStringLiteral("An export")),
             [=](const Db &db, const ClientJobs::Report &report, const ClientJobs::Stop &stop) {
                 ClientJobs::exportAll(db, emails, folder, started, report, stop);
             });
}

bool WinClientFiles::canBtn_Clear_MouseDown(int, int)
{
    m_dataView_refresh();
    DataView_FileNames->clearSelection(); // the list keeps the user's place through a refresh: Clear is the way out
    Timer_updateButtons->restart();
    return false;
}

bool WinClientFiles::canBtn_ExportSingleClient_MouseDown(int, int)
{
    WinBackupSingleClient *one = WinBackupSingleClient::open(m_host);
    hideWhileOpen(this, one);
    // open may return a window that is already connected. Without UniqueConnection each further
    // press would add another refill of the list for the same written file.
    connect(one, &WinBackupSingleClient::fileWritten, this, &WinClientFiles::m_dataView_refresh, Qt::UniqueConnection);
    return false;
}

// ---------------------------------------------------------------- the jobs' reports

void WinClientFiles::Thread_m_0_BuildASCIIEncryptAndWriteToFile_UserInterfaceUpdate(const ClientJobReport &report)
{
    applyReport(report, Job::Export);
}

void WinClientFiles::Thread_ImportSelectedClients_UserInterfaceUpdate(const ClientJobReport &report)
{
    applyReport(report, Job::Import);
}

// Both jobs share the bars, the status line and m_refusals, which relies on their not running at
// the same time; exportAllClients returns while either thread is busy. The job argument matters
// only at the end, for the wording and for the changes an import made.
void WinClientFiles::applyReport(const ClientJobReport &report, Job job)
{
    switch (report.kind) {
    case Kind::Progress:
        // The position and the length come with the report: the bar never reads the job's state.
        if (report.bar == ClientJobReport::Bar::Characters) {
            showProgress(ProgressBar_EncryptionCharCount, report.position, report.length);
        } else {
            showProgress(ProgressBar_ClientPtr, report.position, report.length);
            LabelFiles->setText(QStringLiteral("File %1 of %2").arg(report.position).arg(report.length));
            LabelFiles->repaint();
        }
        break;
    case Kind::Status:
        LabelStatusData->setText(report.text);
        LabelStatusData->show();
        LabelStatusData->repaint();
        break;
    case Kind::Refused:
        // Kept until the job ends, so that many refused files lead to one message and not to a box
        // for each.
        m_refusals << report.text;
        break;
    case Kind::Error:
    case Kind::Done:
        finishJob(report, job);
        break;
    }
}

void WinClientFiles::jobChanged(const QList<ChangeGate::Change> &made)
{
    App &a = app();
    // The counter rises once for each change that replaced the current client: of three changes,
    // one of them to that client, it gains 1. The test for an empty key keeps a change that
    // replaced nobody from matching when no client is current.
    for (const ChangeGate::Change &change : made)
        if (!change.replacedKey.isEmpty() && change.replacedKey == a.p_clientKey)
            ++a.p_clientBookReplaced;
}

void WinClientFiles::finishJob(const ClientJobReport &report, Job job)
{
    // Done for Error as well as for Done, since an import that fails midway may already have
    // replaced clients.
    if (job == Job::Import)
        jobChanged(Thread_ImportSelectedClients->changesMade());
    // One message: "Complete" only when nothing was left out.
    QStringList lines = m_refusals;
    // Emptied at once, or the next job would report these refusals as its own and never reach
    // "Complete".
    m_refusals.clear();
    // An import that refused two files and stored three gives the two reasons, then "The other
    // files were imported."; with none stored the last line is "Nothing was imported." An error
    // adds its own text in place of that line. No refusal and no error leaves the list empty,
    // which becomes "Complete".
    if (report.kind == Kind::Error)
        lines << report.text;
    else if (!lines.isEmpty())
        lines << (report.stored > 0 ? (job == Job::Export ? QStringLiteral("The other clients were exported.")
                                                          : QStringLiteral("The other files were imported."))
                                    : (job == Job::Export ? QStringLiteral("Nothing was exported.")
                                                          : QStringLiteral("Nothing was imported.")));
    m_host.showMessageBox(lines.isEmpty() ? QStringLiteral("Complete") : lines.join(QLatin1Char('\n')));
    restProgressArea();
    // Shows the files an export has written, and its restart of the button timer lets Delete
    // Selected, switched off for an import, come back.
    m_dataView_refresh();
}

void WinClientFiles::restProgressArea()
{
    for (QProgressBar *bar : {ProgressBar_ClientPtr, ProgressBar_EncryptionCharCount}) {
        bar->setValue(0);
        bar->hide();
        bar->repaint();
    }
    // Puts back the caption that the progress reports had replaced with texts such as "File 2 of
    // 7".
    LabelFiles->setText(QStringLiteral("Files"));
    LabelStatusData->clear();
    LabelStatusData->hide();
    LabelStatusData->repaint();
}
