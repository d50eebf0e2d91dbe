#include "admin/WinBackups.h"

#include "admin/AdminButtons.h"
#include "admin/FileListGrid.h"
#include "app/App.h"
#include "app/UserParameters.h"
#include "app/WinMessage.h"
#include "backup/BackupFileList.h"
#include "backup/DatabaseBackup.h"
#include "backup/DatabaseRestore.h"
#include "pages/PageHost.h"
#include "platform/ColumnMemory.h"
#include "platform/MessageDialog.h"
#include "platform/StepGate.h"

#include <QCloseEvent>
#include <QFileInfo>

#include <utility>

namespace
{

QPointer<WinBackups> s_instance;

constexpr int kSliderMinimum = 6;
constexpr int kSliderMaximum = 96;

// The notice before a restore, naming the backup that will be restored.
QString restoreNotice(const QString &name)
{
    return QStringLiteral("1. A backup will be taken of the existing data.\n"
                          "2. The selected backup will be restored: %1\n"
                          "3. Mervolin will close.\n"
                          "4. Re-launch to see your data.")
        .arg(BackupFileList::shownName(name));
}

} // namespace

QList<FormControl> WinBackups::controls()
{
    using K = ControlKind;
    auto button = [](const char *name, int left, const char *state) {
        return FormControl{.name = name,
                           .kind = K::Canvas,
                           .in = "window",
                           .box = {left, 357, 250, 33},
                           .anchors = "LB",
                           .state = state};
    };
    return {
        {.name = "DataView_FileNames",
         .kind = K::DataGrid,
         .in = "window",
         .box = {20, 20, 810, 296},
         .anchors = "LTRB",
         .extra = {{"multipleSelection", true}, {"keyIsRowData", true}}},
        button("canBtn_RestoreMyData", 282, "disabled"),
        button("canBtn_BackupMyData", 20, ""),
        button("canBtn_DeleteBackups", 544, "disabled"),
        {.name = "win_BackupFiles_FontSize_Slider",
         .kind = K::Slider,
         .in = "window",
         .box = {20, 315, 810, 30},
         .anchors = "LRB",
         .minimum = kSliderMinimum,
         .maximum = kSliderMaximum,
         .value = 15},
        // The band above the list: what a press waits for.
        {.name = "LabelWaiting",
         .kind = K::Label,
         .in = "window",
         .box = {20, 0, 810, 20},
         .anchors = "LTR",
         .state = "hidden",
         .textColor = QStringLiteral("#000000"),
         .align = Qt::AlignLeft | Qt::AlignVCenter},
    };
}

WinBackups *WinBackups::open(PageHost &host)
{
    return openSingle(s_instance, host);
}

WinBackups *WinBackups::existing()
{
    return s_instance;
}

WinBackups::WinBackups(PageHost &host)
    : FileWindow(host, QStringLiteral("win_Backups"), QStringLiteral("Backup Files"), QSize(DesignWidth, DesignHeight),
                 QSize(DesignWidth, 200))
{
    createControls(m_form, controls());
    m_list = new FileListGrid(DataView_FileNames, app().p_db, QStringLiteral("user_dvColumns_winBackups"), this);
    setUpFileWindow({win_BackupFiles_FontSize_Slider, DataView_FileNames, Timer_BackupFiles_UpdateFontSize,
                     Param::win_BackupFiles_DataView_FontSize},
                    m_list, {}, {canBtn_BackupMyData});

    using AdminButtons::fileWindow;
    AdminButtons::apply(canBtn_RestoreMyData, QStringLiteral("Restore My Data"), fileWindow(5, 5, 5.5));
    AdminButtons::apply(canBtn_BackupMyData, QStringLiteral("Backup My Data"), fileWindow(0, 6, 7));
    AdminButtons::apply(canBtn_DeleteBackups, QStringLiteral("Delete Backup"), fileWindow(4, 4, 4.5));

    FORM_ON(m_form, WinBackups, DataView_FileNames, Opening);
    FORM_ON(m_form, WinBackups, DataView_FileNames, MouseDown);
    FORM_ON(m_form, WinBackups, win_BackupFiles_FontSize_Slider, ValueChanged);
    FORM_ON(m_form, WinBackups, Timer_BackupFiles_UpdateFontSize, Action);
    FORM_ON(m_form, WinBackups, canBtn_BackupMyData, MouseDown);
    FORM_ON(m_form, WinBackups, canBtn_RestoreMyData, MouseDown);
    FORM_ON(m_form, WinBackups, canBtn_DeleteBackups, MouseDown);
    FORM_ON(m_form, WinBackups, Timer_updateButtons, Action);
    m_form.finish();
    connect(this, &FileWindow::closed, this, &WinBackups::restoreGivenUp);
}

// ---------------------------------------------------------------- opening, closing, resizing

void WinBackups::Event_Opening()
{
    openFileWindow();
}

void WinBackups::m_centerButtons()
{
    centreRow({canBtn_BackupMyData, canBtn_RestoreMyData, canBtn_DeleteBackups});
}

// ---------------------------------------------------------------- the list

void WinBackups::DataView_FileNames_Opening()
{
    m_list->opening();
}

void WinBackups::m_dataView_SetupColumns()
{
    m_list->setUpColumns();
}

void WinBackups::m_dataView_refresh()
{
    m_list->fill(app().p_documentsFolder, &BackupFileList::listed, &BackupFileList::shownName);
    Timer_updateButtons->restart();
}

bool WinBackups::DataView_FileNames_MouseDown(int, int)
{
    Timer_updateButtons->restart();
    return false;
}

void WinBackups::win_BackupFiles_FontSize_Slider_ValueChanged()
{
    zoomMoved();
}

void WinBackups::Timer_BackupFiles_UpdateFontSize_Action()
{
    storeZoomNow();
}

// ---------------------------------------------------------------- the buttons

void WinBackups::Timer_updateButtons_Action()
{
    const int selected = DataView_FileNames->selectedRowCount();
    canBtn_RestoreMyData->setEnabled(selected == 1);
    canBtn_RestoreMyData->update();
    canBtn_DeleteBackups->setEnabled(selected > 0);
    canBtn_DeleteBackups->update();
}

bool WinBackups::refusedWhileJobsRun(const QString &what, const std::function<void(const QString &)> &box)
{
    // The gate's own rule, said first and plainly; the backup and the restore pass the whole gate themselves.
    StepGate::Step step;
    step.what = what;
    step.alone = true;
    const QString refused = StepGate::refusal(step);
    if (refused.isEmpty())
        return false;
    box(refused);
    return true;
}

bool WinBackups::refusedWhileJobsRun(const QString &what)
{
    return refusedWhileJobsRun(what, [this](const QString &text) { m_host.showMessageBox(text); });
}

bool WinBackups::canBtn_BackupMyData_MouseDown(int, int)
{
    // In its turn, as a question would be: pressed again while it waits, it backs up once.
    writeInTurn(canBtn_BackupMyData, {}, QStringLiteral("The backup"), [this](const Turn &turn) {
        if (refusedWhileJobsRun(QStringLiteral("A backup")))
            return;
        const DatabaseBackup::Result backup = silentBackup(turn);
        if (!backup.ok())
            m_host.showMessageBox(QStringLiteral("The backup failed: %1").arg(backup.error));
        guarded([this] { m_dataView_refresh(); });
    });
    return false;
}

void WinBackups::restoreBackup(App &a, const QString &name, const Say &say,
                               const std::function<void(bool inPlace)> &finished)
{
    if (refusedWhileJobsRun(QStringLiteral("A restore"), say.box)) {
        finished(false);
        return;
    }
    // Everything that can refuse the restore comes before its notice, which says that the program will close: the
    // folders, the chosen backup's check, and the copy of the current data (kept also when the database is
    // damaged: the restore is the way out of that).
    auto ready = std::make_shared<DatabaseRestore::Ready>(
        DatabaseRestore::prepare(a.p_dbKey, a.p_db_file, a.p_documentsFolder, name));
    if (!ready->saveCurrent(a.p_db, QDateTime::currentDateTime(), &a.startCopy())) {
        say.box(ready->error());
        finished(false);
        return;
    }
    // The backup goes in place only once the user has closed the notice, whichever way, and has read what else was
    // said meanwhile: the program ends with it.
    say.window(QStringLiteral("Restore"), restoreNotice(name), QStringLiteral("Information"),
               [&a, ready, say, finished] {
                   WinMessage::onceTold([&a, ready, say, finished] {
                       // The notice is modal, so no job can be started from a window meanwhile; should one run all
                       // the same, the database is not replaced under it.
                       if (refusedWhileJobsRun(QStringLiteral("A restore"), say.box)) {
                           finished(false);
                           return;
                       }
                       if (ready->putInPlace(a.p_db)) {
                           finished(true);
                           return;
                       }
                       say.box(ready->error());
                       finished(false);
                   });
               });
}

bool WinBackups::canBtn_RestoreMyData_MouseDown(int, int)
{
    const QStringList names = m_list->selectedFileNames();
    if (names.size() != 1)
        return false;
    // A restore that waits restores the backup of the last press.
    m_restoreName = names.first();
    if (StepGate::isWaiting(this))
        return false;
    StepGate::Step step;
    step.what = QStringLiteral("A restore");
    m_restoreWaits = true;
    // The recalculation running is no refusal: the restore waits for its end, the band saying so.
    const QString refused = StepGate::whenFree(
        step, this, [this](const QString &text) { showWaiting(text); }, [this] { restore(); });
    if (!refused.isEmpty()) {
        m_restoreWaits = false;
        m_host.showMessageBox(refused);
    }
    return false;
}

void WinBackups::restoreGivenUp()
{
    // Closing the window is the way to call off a restore that waits: said, so that no press goes unanswered.
    if (std::exchange(m_restoreWaits, false))
        m_host.showMessageBox(QStringLiteral("The restore was given up as its window closed while it waited: the "
                                             "data is as it was. Not restored: %1")
                                  .arg(BackupFileList::shownName(m_restoreName)));
}

void WinBackups::restore()
{
    if (WinMessage::anyOpen())
        showWaiting(QStringLiteral("Waiting for the open message to be closed…"));
    else
        showWaiting({});
    // Taken up now, or once no message is open: a press meanwhile only changes the backup it restores. Closing the
    // window meanwhile gives it up (restoreGivenUp says so).
    WinMessage::inTurn(this, [this] {
        m_restoreWaits = false;
        showWaiting({});
        // The main window tells: it outlives this one.
        PageHost *host = &m_host;
        const Say say = {
            [host](const QString &text) { host->showMessageBox(text); },
            [host](const QString &title, const QString &text, const QString &iconType,
                   const std::function<void()> &then) { host->showMessageWindow(title, text, iconType, then); }};
        guarded([this, host, &say] {
            restoreBackup(app(), m_restoreName, say, [host, self = QPointer<WinBackups>(this)](bool inPlace) {
                if (inPlace) {
                    host->endProgram();
                    return;
                }
                // A folder found changed lists nothing; the copy of the data taken before a failed replacement is
                // listed.
                if (self)
                    self->guarded([&self] { self->m_dataView_refresh(); });
            });
        });
    });
}

void WinBackups::showWaiting(const QString &text)
{
    LabelWaiting->setText(text);
    LabelWaiting->setVisible(!text.isEmpty());
}

bool WinBackups::canBtn_DeleteBackups_MouseDown(int, int)
{
    const QStringList names = m_list->selectedFileNames();
    askAboutFiles(QStringLiteral("Are you sure you want to delete these backups?"), QStringLiteral("Delete"), {}, names,
                  [this](MessageDialog::Choice choice, const QStringList &standing) {
                      if (choice == MessageDialog::Choice::Action)
                          removeFiles(standing, [this] { m_dataView_refresh(); });
                      Timer_updateButtons->restart();
                  });
    return false;
}
