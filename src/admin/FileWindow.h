#pragma once

#include "admin/AdminWindow.h"
#include "backup/DatabaseBackup.h"
#include "clients/ClientJobs.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class ActionTimer;
class CanvasButton;
class ClientJobThread;
class DataGrid;
class Db;
class FileListGrid;
class QSlider;

// What the file windows share (client files, one-client export, backups, followed stock sets): a document
// window with a list whose zoom follows a slider and is kept, the list's column widths kept, the grid kit's
// Edit commands (Copy, Select All) on the list, a row of buttons centred at every resize, and a closing
// that asks the window's running jobs to stop and goes at once: a job ends at its next step on its own.
// The window that opened one hides itself while it is open (hideWhileOpen).
class FileWindow : public AdminWindow
{
    Q_OBJECT
public:
    // Hides `opener` until `window` closes; the opener calls it right after opening the window.
    static void hideWhileOpen(QWidget *opener, FileWindow *window);

    // Asks the running jobs to stop, keeps the zoom and the column widths. Runs as the window closes.
    void Event_Closing();

    // The buttons whose press writes a file (a backup, an export), as the window declared them.
    const QList<CanvasButton *> &writeButtons() const { return m_writeButtons; }

signals:
    // The window has closed; it is deleted soon after.
    void closed();

protected:
    FileWindow(PageHost &host, const QString &objectName, const QString &title, QSize size, QSize minimum);

    struct Zoom {
        QSlider *slider = nullptr;
        DataGrid *grid = nullptr;
        ActionTimer *saveTimer = nullptr; // the slider's value is stored when it runs out
        QString parameter;                // the setting that keeps it
    };
    // Called once the controls exist. `list` is the window's file list, when it has one (its widths are
    // kept); `jobs` are the threads that the closing asks to stop; `writers` the buttons whose press writes a file
    // (writeInTurn takes no other).
    void setUpFileWindow(const Zoom &zoom, FileListGrid *list, const QList<ClientJobThread *> &jobs = {},
                         const QList<CanvasButton *> &writers = {});

    // What the queue's turn hands a write of this window: a job's start (startJob) and a backup (silentBackup) take
    // one, so that no press writes outside its turn. Only a press in its turn (writeInTurn) and a question's answer
    // (askToWrite) give one.
    class Turn
    {
        friend class FileWindow;
        Turn() = default;
    };
    // A press on `button` (one of the window's writers) that writes a file: `write` runs in the press's turn, as a
    // question is asked (WinMessage::pressInTurn), on what the press chose (`choice`, captured at the press), so the
    // same press again while it waits writes once. Where the window has closed or is hidden by then, the user is told
    // that nothing was written: `what` names it ("The backup", "The export of ann@example.com").
    void writeInTurn(CanvasButton *button, const QStringList &choice, const QString &what,
                     const std::function<void(const Turn &)> &write);
    // A question about files whose answer writes (an import, with its backup first), as askAboutFiles asks it; the
    // answer comes with its turn.
    void
    askToWrite(const QString &text, const QString &action, const QString &alternate, const QStringList &names,
               const std::function<void(MessageDialog::Choice, const QStringList &standing, const Turn &)> &answered,
               const QString &allGone);
    // The backup of the data that Backup My Data and an import take, in a press's turn.
    static DatabaseBackup::Result silentBackup(const Turn &);

    // What a job's run is told of if its window closes under it: the items of its list, named as its changes name
    // them (e-mails, file names), and the words for what was done and what not.
    struct JobItems {
        QString stopped;     // "The export stopped as its window closed."
        QString doneWords;   // "Written before it stopped"
        QString notDoneWord; // "not written"
        QStringList items;
    };
    // The window's handling of a job thread's reports; the window also learns from them whether it has shown the
    // run's end.
    void watchJob(ClientJobThread *thread, const std::function<void(const ClientJobReport &)> &handle);
    // Starts a client job on `thread` with its own connection to the program's database, opened at the gate for
    // `step` (fileStep()).
    void startJob(const Turn &, ClientJobThread *thread, const JobItems &items, const StepGate::Step &step,
                  const std::function<void(const Db &, const ClientJobs::Report &, const ClientJobs::Stop &)> &job);
    // A job's changes, at its end or at the window's close (an import that replaced the current client's book
    // says so here).
    virtual void jobChanged(const QList<ChangeGate::Change> &) {}
    // What the running job left out, shown at its end or at the window's close.
    QStringList m_refusals;

    // The common part of the opening: the buttons centred, the zoom from its setting, and for a file
    // list its columns and rows (refreshList).
    void openFileWindow();
    // The slider moved: the grid follows, and the value is stored when the timer runs out.
    void zoomMoved();
    void storeZoomNow();

    // The window's own button row, laid out again at every resize.
    virtual void centreButtons() = 0;
    // Fills the file list from the documents folder.
    virtual void refreshList() {}

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Zoom m_zoom;
    FileListGrid *m_fileList = nullptr;
    QList<ClientJobThread *> m_jobs;
    QList<CanvasButton *> m_writeButtons;
    QHash<ClientJobThread *, JobItems> m_jobItems;
    QSet<ClientJobThread *> m_endHeard; // jobs whose end (Done or Error) this window has shown
    bool m_ready = false;
    // What a job stopped by the close had done and had not.
    QString stoppedJobMessage(const JobItems &items, const QList<ChangeGate::Change> &made) const;
};
