#pragma once

#include <QWidget>

#include <functional>

class ActionTimer;
class Db;
class Form;
class QLabel;
class QLineEdit;
class QSlider;

// The download pace window "Pause Time Between Download Requests": the pause the web download jobs make
// after each request, 100 to 10000 milliseconds, on a slider or typed into the field (applied on Return or
// Enter). Each change reaches the jobs at once and is stored one second after the last one. Not modal; one
// instance at a time, built afresh at each opening; the main window stays hidden while it is open.
class WinThrottle : public QWidget
{
    Q_OBJECT
public:
    struct Hooks {
        double pauseMs = 1000;                   // the pause when the window opens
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

    // Controls.
    QSlider *Slider_Time_Integer = nullptr;
    QLineEdit *TextField1 = nullptr;
    QLabel *Label1 = nullptr;
    ActionTimer *Timer_update_pauseBetweenDownloadRequests = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    WinThrottle(const Db &db, const Hooks &hooks);

    const Db &m_db;
    Hooks m_hooks;
    Form *m_form = nullptr;
};
