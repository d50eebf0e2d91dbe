#include "app/Startup.h"

#include "app/App.h"
#include "app/DatabaseDamage.h"
#include "app/Schema.h"
#include "app/WinMessage.h"

#include <QEventLoop>

#include <exception>

namespace Startup
{

Outcome start(App &app, const std::function<void()> &windowOpening, QWidget *messageParent, const WayBack &wayBack)
{
    QString failure;
    bool inFile = false;
    try {
        app.Event_Opening();
        // Files from before the symbol index get it now, before the first recalculation reads by symbol.
        Schema::createTradeLogIndexes(app.p_db);
        if (windowOpening)
            windowOpening();
        // The file is in use now: a later restore keeps it as it is then.
        app.startCopy().drop();
        return Outcome::Opened;
    } catch (const FatalError &e) {
        failure = e.message();
        inFile = e.of() != FatalError::Of::Start;
    } catch (const DbError &e) {
        failure = DatabaseDamage::described(e);
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    // A refusal of what the file holds, or of the file itself, leaves the user a way back to a good backup from here.
    if (inFile && wayBack)
        return wayBack(app, failure) ? Outcome::Restored : Outcome::Failed;
    // Nothing runs yet but this message: the start waits here for the user to close it, then the program ends.
    QEventLoop closed;
    WinMessage::showModal(messageParent, QStringLiteral("Major Error"), failure, QStringLiteral("Stop"),
                          [&closed] { closed.quit(); });
    closed.exec();
    return Outcome::Failed;
}

bool open(App &app, const std::function<void()> &windowOpening, QWidget *messageParent, const WayBack &wayBack)
{
    return start(app, windowOpening, messageParent, wayBack) == Outcome::Opened;
}

} // namespace Startup
