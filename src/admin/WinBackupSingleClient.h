#pragma once

#include "admin/FileWindow.h"
#include "clients/ClientJobThread.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"

#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QWidget>

class PageHost;

// The one-client export window "Select Client to Backup": every client but the demo account, and the
// button that writes the picked client's export file. A worker thread reads the client and writes the
// file; closing the window stops it. One instance at a time.
class WinBackupSingleClient : public FileWindow
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 470;
    static constexpr int DesignHeight = 406;

    static WinBackupSingleClient *open(PageHost &host);
    static WinBackupSingleClient *existing();

    void Event_Opening();
    void m_LoadClients();
    void m_centerButton();

    void DataView_Clients_Opening();
    bool DataView_Clients_MouseDown(int x, int y);
    void Timer_updateButton_Action();
    bool canBtn_ExportSingleClient_MouseDown(int x, int y);
    void fontSize_Slider_ValueChanged();
    void Timer_DataView_Clients_UpdateFontSize_Action();
    void Thread_m_0_EncryptAndWriteToFile_UserInterfaceUpdate(const ClientJobReport &report);

    FORM_CONTROL(DataGrid, DataView_Clients);
    FORM_CONTROL(CanvasButton, canBtn_ExportSingleClient);
    FORM_TIMER(Timer_updateButton, 100);
    FORM_CONTROL(QSlider, fontSize_Slider);
    FORM_TIMER(Timer_DataView_Clients_UpdateFontSize, 1000);
    FORM_CONTROL(QProgressBar, ProgressBar1);
    FORM_CONTROL(QLabel, LabelStatusData);
    ClientJobThread *Thread_m_0_EncryptAndWriteToFile = nullptr;

signals:
    // A client's file was written (the client files list shows it).
    void fileWritten();

protected:
    void centreButtons() override { m_centerButton(); }

private:
    friend class AdminWindow;
    explicit WinBackupSingleClient(PageHost &host);
    static QList<FormControl> controls();
    // The box with `text`, then this window's close once the user has closed it.
    void closeOnceRead(const QString &text);
    // The export of the client a press chose, in the press's turn.
    void exportClient(const Turn &turn, const QString &email);
};
