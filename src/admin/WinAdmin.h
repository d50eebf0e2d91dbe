#pragma once

#include "admin/AdminWindow.h"
#include "platform/CanvasButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

class PageHost;

// The administration window "Administration": creates client accounts (the new one becomes current),
// deletes them after the key is typed again (never the demo account), and opens the client files window.
// One instance at a time, built afresh at each opening; the main window is hidden while it exists, and its
// closing recalculates the current client's figures and shows the main window again.
class WinAdmin : public AdminWindow
{
    Q_OBJECT
public:
    static constexpr int Width = 590;
    static constexpr int Height = 557;

    // Hides the main window, then shows the window (built when none exists) and returns at once.
    static WinAdmin *open(PageHost &host);
    static WinAdmin *existing();

    // Opening and closing.
    void Event_Opening();
    void Event_Closing();

    // Client picker.
    void Client_ComboBox_SelectClient_Opening();
    void Client_ComboBox_SelectClient_SelectionChanged(int index, const QString &item);
    void Client_TextField_SelectClient_TextChanged();
    bool Client_CanBtn_ClearSelectClient_MouseDown(int x, int y);

    // Creating a client.
    void Client_TextField_NewClient_TextChanged();
    bool Client_CanBtn_CreateNewClient_MouseDown(int x, int y);

    // Deleting a client.
    bool Client_CanBtn_DeleteClientEmailAndData_MouseDown(int x, int y);
    void Client_TextField_ConfirmCode_TextChanged();
    bool Client_CanBtn_ConfirmDeleteClientsData_MouseDown(int x, int y);
    void m_DeleteClients();

    // Doors to the file windows.
    bool Client_CanBtn_ClientFiles_MouseDown(int x, int y);
    bool Client_CanBtn_Backups_MouseDown(int x, int y);
    bool Client_CanBtn_FollowedStockSetBackups_MouseDown(int x, int y);

    // Controls, in creation order.
    FORM_CONTROL(QComboBox, Client_ComboBox_SelectClient);
    FORM_CONTROL(QLineEdit, Client_TextField_NewClient);
    FORM_CONTROL(QLabel, Label_CreateNewClient);
    FORM_CONTROL(QLabel, Label_SelectClient);
    FORM_CONTROL(QLineEdit, Client_TextField_codeToDuplicate);
    FORM_CONTROL(QLineEdit, Client_TextField_ConfirmCode);
    FORM_CONTROL(QLabel, Client_Label_DuplicateCodeBelow);
    FORM_CONTROL(QLabel, Client_Label_Code);
    FORM_CONTROL(CanvasButton, Client_CanBtn_CreateNewClient);
    FORM_CONTROL(CanvasButton, Client_CanBtn_ClearSelectClient);
    FORM_CONTROL(QLineEdit, Client_TextField_SelectClient);
    FORM_CONTROL(CanvasButton, Client_CanBtn_DeleteClientEmailAndData);
    FORM_CONTROL(CanvasButton, Client_CanBtn_ConfirmDeleteClientsData);
    FORM_CONTROL(CanvasButton, Client_CanBtn_ClientFiles);
    FORM_CONTROL(CanvasButton, Client_CanBtn_Backups);
    FORM_CONTROL(CanvasButton, Client_CanBtn_FollowedStockSetBackups);

signals:
    // A client was created or deleted: the main window refills its client selector, which makes the
    // selected client current.
    void clientsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class AdminWindow;
    explicit WinAdmin(PageHost &host);
    static QList<FormControl> controls();
    void setButtonLooks();
    // After a create or a delete: the main window's selector is refilled, then this window closes.
    void finishWithClientChange();
    // The main window shown again, and this one closed.
    void closeToTheMainWindow();
};
