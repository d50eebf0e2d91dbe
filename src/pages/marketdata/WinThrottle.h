#pragma once

#include "platform/DrawnRectangle.h"
#include "platform/FormOwner.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QWidget>

#include <functional>

class Db;
class Form;

// The download pace window "Pause Time Between Download Requests": the pause the web download jobs make
// after each request, 100 to 10000 milliseconds, on a slider or typed into the field (applied on Return or
// Enter). Each change reaches the jobs at once and is stored one second after the last one. A value the
// window could not store is stored as it closes; when that fails too, the window stays open unless the user
// drops the value, and the jobs go back to the stored pause. Not modal; one instance at a time, built afresh at
// each opening; the main window stays hidden while it is open.
class WinThrottle : public QWidget, public FormOwner
{
    Q_OBJECT
public:
    struct Hooks {
        double pauseMs = 1000;                   // the pause when the window opens, as the setting holds it
        std::function<void(double ms)> setPause; // each change of the slider
        std::function<void()> closed;            // the window has closed (the main window shows again)
    };

    // Builds the window (unless one is open), shows it and returns at once.
    static WinThrottle *open(const Db &db, const Hooks &hooks);
    static WinThrottle *existing();

    // Handlers.
    void Event_Opening();
    void Slider_Time_Integer_ValueChanged();
    bool TextField1_KeyDown(int key, const QString &text);
    void Timer_update_pauseBetweenDownloadRequests_Action();

    // Controls, in creation order, and the save timer.
    FORM_CONTROL(DrawnRectangle, Rectangle_Slider_Background);
    FORM_CONTROL(QSlider, Slider_Time_Integer);
    FORM_CONTROL(QLineEdit, TextField1);
    FORM_CONTROL(QLabel, Label1);
    FORM_TIMER(Timer_update_pauseBetweenDownloadRequests, 1000);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    WinThrottle(const Db &db, const Hooks &hooks);

    // The field and the label show the slider's value.
    void showPause();
    // Asks whether to close without storing the value; closes the window when the user chooses so.
    void askToDrop(const QString &failure);

    const Db &m_db;
    Hooks m_hooks;
    int m_storedMs;          // the pause the setting holds
    bool m_unstored = false; // the user changed the pause since the last store
    bool m_dropped = false;  // the user chose to close without storing it
    Form *m_form = nullptr;
};
