#include "admin/WinStartAtWork.h"
#include "admin/WinStartRestore.h"
#include "app/App.h"
#include "app/Startup.h"
#include "mainwindow/WinMain.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Mervolin"));

    App app;
    app.setStartNotice(&WinStartAtWork::tell);
    auto winMain = std::make_unique<WinMain>();
    const Startup::Outcome outcome = Startup::start(
        app,
        [&winMain] {
            winMain->Event_Opening();
            winMain->show();
        },
        nullptr, &WinStartRestore::offer, [&winMain] { winMain.reset(); });
    // A backup put in place from the start ends the program as a restore from the backups window does.
    if (outcome != Startup::Outcome::Opened)
        return outcome == Startup::Outcome::Restored ? 0 : 1;
    return application.exec();
}
