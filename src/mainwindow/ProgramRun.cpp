#include "mainwindow/ProgramRun.h"

#include "admin/WinStartAtWork.h"
#include "admin/WinStartRestore.h"
#include "app/App.h"
#include "app/EndRequest.h"
#include "app/Startup.h"
#include "mainwindow/WinMain.h"
#include "platform/EndSignals.h"
#include "platform/WorkerThread.h"

#include <QApplication>

#include <memory>

namespace ProgramRun
{

int run(QApplication &application)
{
    application.setApplicationName(QStringLiteral("Mervolin"));

    // A session's logout, Ctrl+C and a closed terminal end the program as closing its window does, from the first
    // step of the start to the data's close, which goes after them: asked once, the end is remembered wherever the
    // signal is read, and taken up where the program can end (EndRequest).
    const EndRequest endRequest;
    const EndSignals endSignals([](int) { EndRequest::ask(); });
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
    qInfo("Mervolin is open on %s", qPrintable(app.p_db_file));
    int status = 0;
    {
        // From here the window ends the program as its close does, for a signal asked during the start from the
        // loop's first turn; inside a window's loop of its own too (WinMain::endWithoutAsking).
        const EndRequest::Taker closes([&winMain] { WinMain::endWithoutAsking(winMain.get()); });
        status = application.exec();
    }
    // A job a window left to end on its own as it closed (an import asked to stop) ends before the data closes.
    WorkerThread::stopAndWaitForAll();
    return status;
}

} // namespace ProgramRun
