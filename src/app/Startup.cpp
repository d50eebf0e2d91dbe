#include "app/Startup.h"

#include "app/App.h"
#include "app/Schema.h"
#include "app/WinMessage.h"

#include <exception>

namespace Startup
{

bool open(App &app, const std::function<void()> &windowOpening, QWidget *messageParent)
{
    QString failure;
    try {
        app.Event_Opening();
        // Files from before the symbol index get it now, before the first recalculation reads by symbol.
        Schema::createTradeLogIndexes(app.p_db);
        if (windowOpening)
            windowOpening();
        return true;
    } catch (const FatalError &e) {
        failure = e.message();
    } catch (const DbError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    WinMessage::showModal(messageParent, QStringLiteral("Major Error"), failure, QStringLiteral("Stop"));
    return false;
}

} // namespace Startup
