#pragma once

#include "platform/FormTable.h"

#include <QPixmap>
#include <QWidget>

class DetailsPage;
class MyStatsPage;
class QStackedWidget;
class StocksPage;

// The main window: the menu row, the page panel with its five pages, and what the pages share.
class WinMain : public QWidget
{
    Q_OBJECT
public:
    explicit WinMain(QWidget *parent = nullptr);
    ~WinMain() override;

    Form &form() { return m_form; }

    // The window's opening, run once after construction.
    void Event_Opening();

    // The backdrop picture, loaded by name once it loads.
    QPixmap background6();

    // Window controls.
    QStackedWidget *winMain_PagePanel = nullptr;

    // Pages.
    StocksPage *stocksPage = nullptr;
    DetailsPage *detailsPage = nullptr;
    MyStatsPage *myStatsPage = nullptr;

    void winMain_PagePanel_PanelChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Layout();
    void CreateControls();

    Form m_form{this};
    QPixmap m_background6;
};
