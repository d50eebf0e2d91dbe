#pragma once

#include "admin/FileWindow.h"
#include "clients/ClientImport.h"
#include "clients/ClientJobThread.h"
#include "clients/ClientJobs.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"
#include "platform/MessageDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QWidget>

class Db;
class FileListGrid;
class PageHost;

// The client files window "Client Backups (Exports)": the client export files of the documents folder,
// and the buttons that export one client or all of them, import the selected files (after a silent backup
// of the database) and delete them. The two jobs run on worker threads of the window, one at a time, and
// report to its progress bars and labels; closing the window asks a running job to stop. One instance at
// a time.
class WinClientFiles : public FileWindow
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 975;
    static constexpr int DesignHeight = 478;

    // Shows the window (built when none exists) and returns at once.
    static WinClientFiles *open(PageHost &host);
    static WinClientFiles *existing();

    void Event_Opening();
    // Lays the four lower buttons out as one centred row, 15 pixels apart.
    void m_centerButtons();

    // The list.
    void m_dataView_SetupColumns();
    void m_dataView_refresh();
    void DataView_FileNames_Opening();
    bool DataView_FileNames_MouseDown(int x, int y);
    void DataView_FileNames_SelectionChanged();
    void win_ClientFiles_FontSize_Slider_ValueChanged();
    void Timer_ClientFiles_UpdateFontSize_Action();

    // The buttons.
    bool canBtn_ImportSelected_MouseDown(int x, int y);
    bool canBtn_DeleteSelectedExports_MouseDown(int x, int y);
    bool canBtn_ExportAllClients_MouseDown(int x, int y);
    // The export of every client, in its press's turn.
    void exportAllClients(const Turn &turn);
    bool canBtn_Clear_MouseDown(int x, int y);
    bool canBtn_ExportSingleClient_MouseDown(int x, int y);
    void Timer_updateButtons_Action();

    // The jobs' reports.
    void Thread_m_0_BuildASCIIEncryptAndWriteToFile_UserInterfaceUpdate(const ClientJobReport &report);
    void Thread_ImportSelectedClients_UserInterfaceUpdate(const ClientJobReport &report);
    bool jobRunning() const;

    // Hand-over to the jobs: the e-mails to export, the files chosen for import (their real names).
    QStringList p_clientEmailsAsArray;
    QStringList p_selectedClientsAsArray;

    FileListGrid *fileList() const { return m_list; }

    // Controls, in creation order.
    FORM_CONTROL(DataGrid, DataView_FileNames);
    FORM_CONTROL(CanvasButton, canBtn_ImportSelected);
    FORM_TIMER(Timer_updateButtons, 125);
    FORM_CONTROL(CanvasButton, canBtn_DeleteSelectedExports);
    FORM_CONTROL(CanvasButton, canBtn_ExportAllClients);
    FORM_CONTROL(CanvasButton, canBtn_Clear);
    FORM_CONTROL(CanvasButton, canBtn_ExportSingleClient);
    FORM_CONTROL(QSlider, win_ClientFiles_FontSize_Slider);
    FORM_TIMER(Timer_ClientFiles_UpdateFontSize, 1000);
    FORM_CONTROL(QProgressBar, ProgressBar_EncryptionCharCount);
    FORM_CONTROL(QProgressBar, ProgressBar_ClientPtr);
    FORM_CONTROL(QLabel, LabelStatusData);
    FORM_CONTROL(QLabel, LabelFiles);
    FORM_CONTROL(QLabel, LabelProcessing);
    FORM_CONTROL(QLabel, LabelNameStatus);
    ClientJobThread *Thread_m_0_BuildASCIIEncryptAndWriteToFile = nullptr;
    ClientJobThread *Thread_ImportSelectedClients = nullptr;

protected:
    void centreButtons() override { m_centerButtons(); }
    void refreshList() override { m_dataView_refresh(); }

private:
    friend class AdminWindow;
    explicit WinClientFiles(PageHost &host);
    static QList<FormControl> controls();
    enum class Job { Export, Import };
    // One report of either job: both report alike but for the words of their end.
    void applyReport(const ClientJobReport &report, Job job);
    void jobChanged(const QList<ChangeGate::Change> &made) override;
    // The job's end: one message, naming what was left out.
    void finishJob(const ClientJobReport &report, Job job);
    // The bars and labels at rest, after a job.
    void restProgressArea();
    // The import the user chose in the question (or none).
    // True (after telling the user) when an import cannot be done now.
    bool importRefused();
    // The import's hand-over: the files chosen and the bar counting them.
    void handOver(const QStringList &names);
    // The user's answer to the import of the files `chosen` at its press.
    void importChosen(const Turn &turn, MessageDialog::Choice choice, const QStringList &chosen);

    FileListGrid *m_list = nullptr;
};
