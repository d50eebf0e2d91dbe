#include "app/Startup.h"

#include "app/App.h"
#include "app/DatabaseDamage.h"
#include "app/EndRequest.h"
#include "app/WinMessage.h"

#include <QEventLoop>

#include <exception>

namespace Startup
{

Outcome start(App &app, const std::function<void()> &windowOpening, QWidget *messageParent, const WayBack &wayBack,
              const std::function<void()> &windowClosing)
{
    QString failure;
    bool inFile = false;
    bool windowBegun = false;
    try {
        app.Event_Opening();
        if (windowOpening) {
            windowBegun = true;
            windowOpening();
        }
        // The file is in use now: a later restore keeps it as it is then.
        app.startCopy().drop();
        return Outcome::Opened;
    } catch (const FatalError &e) {
        failure = e.message();
        inFile = e.of() != FatalError::Of::Start;
    } catch (const DbError &e) {
        // Damage met past the start's own steps (the window's opening reads what they did not) is the file's as much.
        inFile = e.unreadableFile();
        failure = inFile ? DatabaseDamage::unreadableAtStart(app.p_db_file, e) : DatabaseDamage::described(e);
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    qWarning("The start ended: %s", qPrintable(failure));
    // Nothing the window's opening began (its loads, its jobs on the file) runs on beside what follows.
    if (windowBegun && windowClosing)
        windowClosing();
    // A refusal of what the file holds, or of the file itself, leaves the user a way back to a good backup from here.
    if (inFile && wayBack)
        return wayBack(app, failure) ? Outcome::Restored : Outcome::Failed;
    // Like the way back, this message waits in an event loop of its own, as no other does: the program's loop has not
    // started. The start waits here for the user to close it, then the program ends.
    QEventLoop closed;
    WinMessage::showModal(messageParent, QStringLiteral("Major Error"), failure, QStringLiteral("Stop"),
                          [&closed] { closed.quit(); });
    // A signal, now or before, ends the start here as the message's close does.
    const EndRequest::Taker quits([&closed] {
        WinMessage::endWithoutUser();
        if (WinMessage *shown = WinMessage::current())
            shown->close();
        closed.quit();
    });
    closed.exec();
    return Outcome::Failed;
}

bool open(App &app, const std::function<void()> &windowOpening, QWidget *messageParent, const WayBack &wayBack,
          const std::function<void()> &windowClosing)
{
    return start(app, windowOpening, messageParent, wayBack, windowClosing) == Outcome::Opened;
}

} // namespace Startup
