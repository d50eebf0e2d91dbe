#pragma once

#include <QString>

#include <functional>

class App;
class QWidget;

namespace Startup
{

// What the start offers where it refused the data the database holds (FatalError::Of::Data), in place of the plain
// "Major Error": it is given the refusal's words and the application, whose connection is still open on the refused
// file, and may put a good backup in its place. main() passes the restore's way back (WinStartRestore::offer).
using WayBack = std::function<void(App &app, const QString &failure)>;

// The start order after the main window has been built: the application's opening, then the window's opening.
// A start-up failure (FatalError, DbError or any other error) shows the message window "Major Error" with the
// icon "Stop" naming the failure, modally (or `wayBack`, for a refusal of the data), and returns false: the caller
// quits with a non-zero status.
bool open(App &app, const std::function<void()> &windowOpening, QWidget *messageParent = nullptr,
          const WayBack &wayBack = {});

} // namespace Startup
