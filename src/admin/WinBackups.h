#pragma once

#include "admin/FileWindow.h"
#include "platform/CanvasButton.h"
#include "platform/DataGrid.h"

#include <QLabel>
#include <QPointer>
#include <QSlider>

#include <functional>

class App;
class FileListGrid;

// The backups window "Backup Files": the database backup files of the documents folder, and the buttons that
// back the data up, restore the one selected backup (the program then ends) and delete the selected ones.
// One instance at a time.
class WinBackups : public FileWindow
{
    Q_OBJECT
    friend class AdminWindow;

public:
    static constexpr int DesignWidth = 850;
    static constexpr int DesignHeight = 400;

    static WinBackups *open(PageHost &host);
    static WinBackups *existing();

    void Event_Opening();
    // Lays the three buttons out as one centred row, 15 pixels apart.
    void m_centerButtons();

    // The list.
    void m_dataView_SetupColumns();
    void m_dataView_refresh();
    void DataView_FileNames_Opening();
    bool DataView_FileNames_MouseDown(int x, int y);
    void win_BackupFiles_FontSize_Slider_ValueChanged();
    void Timer_BackupFiles_UpdateFontSize_Action();

    // The buttons.
    bool canBtn_BackupMyData_MouseDown(int x, int y);
    bool canBtn_RestoreMyData_MouseDown(int x, int y);
    bool canBtn_DeleteBackups_MouseDown(int x, int y);
    void Timer_updateButtons_Action();

    FileListGrid *fileList() const { return m_list; }
    // A restore of the backup `name` of the documents folder as the user asks for it, from this window or from a
    // start that refused the data (WinStartRestore), taken up where no message is open (WinMessage::inTurn):
    // everything that can refuse it first (the gate, the folders, the backup's check, the copy of the current data,
    // kept also when the database is damaged), then the notice that the program will close, naming the backup, and
    // once the user has closed it the backup in place. `finished` gets true once it is in place: the program is to
    // end. Otherwise false, after `box` has been given the reason; the database is as it was.
    struct Say {
        std::function<void(const QString &text)> box;
        std::function<void(const QString &title, const QString &text, const QString &iconType,
                           const std::function<void()> &then)>
            window;
    };
    static void restoreBackup(App &a, const QString &name, const Say &say,
                              const std::function<void(bool inPlace)> &finished);

    // Controls, in creation order.
    FORM_CONTROL(DataGrid, DataView_FileNames);
    FORM_CONTROL(CanvasButton, canBtn_RestoreMyData);
    FORM_TIMER(Timer_updateButtons, 125);
    FORM_CONTROL(CanvasButton, canBtn_BackupMyData);
    FORM_CONTROL(CanvasButton, canBtn_DeleteBackups);
    FORM_CONTROL(QSlider, win_BackupFiles_FontSize_Slider);
    FORM_TIMER(Timer_BackupFiles_UpdateFontSize, 1000);
    FORM_CONTROL(QLabel, LabelWaiting);

protected:
    void centreButtons() override { m_centerButtons(); }
    void refreshList() override { m_dataView_refresh(); }

private:
    explicit WinBackups(PageHost &host);
    static QList<FormControl> controls();
    // True (after telling the user) while a download or a file job runs: the database is not copied or replaced under
    // a writer. The recalculation is no reason: a backup runs beside it, a restore waits for its end.
    static bool refusedWhileJobsRun(const QString &what, const std::function<void(const QString &)> &box);
    bool refusedWhileJobsRun(const QString &what);
    // The restore of the backup the last press chose, once nothing it waits for runs and no message is open.
    void restore();
    // The band above the list says what a press waits for; empty hides it.
    void showWaiting(const QString &text);
    // At the window's close: a restore still waiting is given up, and the user told.
    void restoreGivenUp();

    FileListGrid *m_list = nullptr;
    QString m_restoreName;       // the backup of the last Restore press
    bool m_restoreWaits = false; // pressed, not yet begun (waiting for the recalculation's end or an open message)
};
