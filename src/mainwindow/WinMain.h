#pragma once

#include <QWidget>

// The main window (its form comes later): an empty resizable window for now.
class WinMain : public QWidget
{
    Q_OBJECT
public:
    explicit WinMain(QWidget *parent = nullptr);
    // The window's opening; runs only after the application's opening has returned.
    void Event_Opening();
};
