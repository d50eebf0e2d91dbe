#pragma once

#include <QDialog>
#include <QString>

class App;
class QLabel;
class QListWidget;
class QPushButton;

// The start's way back where it refused the data the database holds (a table without a column the program uses,
// a table without rowid, a client list it cannot use) or the file itself (it does not open with the key, or is
// empty): "Major Error" with the refusal's words, the backups of the documents folder, newest first (a damaged copy a
// restore kept after them, marked as such), and the button
// that restores the one chosen through the backups window's own restore (WinBackups::restoreBackup: the file replaced
// is kept first, byte for byte, as "…-before-restore-damaged.backup" when it fails the restore's check); the program
// then ends. Quit ends it with nothing changed.
class WinStartRestore : public QDialog
{
    Q_OBJECT
public:
    // Startup::WayBack: shows the window modally until the user quits or a backup is in place; true in the end.
    static bool offer(App &app, const QString &failure);
    QLabel *message_Label = nullptr;
    QListWidget *backups_List = nullptr;
    QPushButton *restore_Button = nullptr;
    QPushButton *quit_Button = nullptr;

private:
    WinStartRestore(App &app, const QString &failure);
    void fillList();
    void restorePressed();

    App &m_app;
    QString m_failure;
};
