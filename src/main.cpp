#include "admin/WinStartAtWork.h"
#include "admin/WinStartRestore.h"
#include "app/App.h"
#include "app/Startup.h"
#include "mainwindow/WinMain.h"
#include "platform/EndSignals.h"
#include "platform/WorkerThread.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Mervolin"));

    // A session's logout, Ctrl+C and a closed terminal end the program as closing its window does, from the first
    // step of the start to the data's close, which goes after them.
    WinMain *window = nullptr;
    const EndSignals endSignals([&window](int) { WinMain::endWithoutAsking(window); });
    App app;
    app.setStartNotice(&WinStartAtWork::tell);
    auto winMain = std::make_unique<WinMain>();
    window = winMain.get();
    const Startup::Outcome outcome = Startup::start(
        app,
        [&winMain] {
            winMain->Event_Opening();
            winMain->show();
        },
        nullptr, &WinStartRestore::offer,
        [&winMain, &window] {
            window = nullptr;
            winMain.reset();
        });
    // A backup put in place from the start ends the program as a restore from the backups window does.
    if (outcome != Startup::Outcome::Opened)
        return outcome == Startup::Outcome::Restored ? 0 : 1;
    qInfo("Mervolin is open on %s", qPrintable(app.p_db_file));
    const int status = application.exec();
    // A job a window left to end on its own as it closed (an import asked to stop) ends before the data closes.
    WorkerThread::stopAndWaitForAll();
    return status;
}
