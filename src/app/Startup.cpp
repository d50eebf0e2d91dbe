#include "app/Startup.h"

#include "app/App.h"
#include "app/Schema.h"
#include "app/WinMessage.h"

#include <exception>

namespace Startup
{

bool open(App &app, const std::function<void()> &windowOpening, QWidget *messageParent, const WayBack &wayBack)
{
    QString failure;
    bool data = false;
    try {
        app.Event_Opening();
        // Files from before the symbol index get it now, before the first recalculation reads by symbol.
        Schema::createTradeLogIndexes(app.p_db);
        if (windowOpening)
            windowOpening();
        return true;
    } catch (const FatalError &e) {
        failure = e.message();
        data = e.of() == FatalError::Of::Data;
    } catch (const DbError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    // A refusal of what the file holds leaves the user a way back to a good backup from here.
    if (data && wayBack && app.p_db.isOpen()) {
        wayBack(app, failure);
        return false;
    }
    WinMessage::showModal(messageParent, QStringLiteral("Major Error"), failure, QStringLiteral("Stop"));
    return false;
}

} // namespace Startup
