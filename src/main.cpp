#include "admin/WinStartRestore.h"
#include "app/App.h"
#include "app/Startup.h"
#include "mainwindow/WinMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Mervolin"));

    App app;
    WinMain winMain;
    const bool opened = Startup::open(
        app,
        [&winMain] {
            winMain.Event_Opening();
            winMain.show();
        },
        nullptr, &WinStartRestore::offer);
    if (!opened)
        return 1;
    return application.exec();
}
