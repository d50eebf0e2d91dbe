#include "mainwindow/WinMain.h"

WinMain::WinMain(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("winMain"));
    setWindowTitle(QStringLiteral("Mervolin"));
    setMinimumSize(1222, 800);
    resize(1222, 800);
}

void WinMain::Event_Opening() {}
