#pragma once

#include <QString>

#include <functional>

class App;
class QWidget;

namespace Startup
{

// What the start offers where it refused the data the database holds (FatalError::Of::Data) or the file itself
// (FatalError::Of::File: it does not open with the key, or is empty), or met damage in it, in place of the plain
// "Major Error": it is given the refusal's words and the application (its connection still open on refused data,
// closed on a file that gave none), and may put a good backup in its place; true when it did. main() passes the
// restore's way back (WinStartRestore::offer).
using WayBack = std::function<bool(App &app, const QString &failure)>;

// How the start ended: the window opened; the start failed; or the way back put a backup in place, and the program
// ends as a restore ends it, with status 0 (the next start opens the restored file).
enum class Outcome { Opened, Failed, Restored };

// The start order after the main window has been built: the application's opening, then the window's opening.
// A start-up failure (FatalError, DbError or any other error) shows the message window "Major Error" with the
// icon "Stop" naming the failure, modally; or `wayBack`, for a refusal of the data or the file, and for damage
// SQLite met anywhere in the start, the window's opening included (DbError::unreadableFile). Where the failure came
// once the window's opening had begun, `windowClosing` first ends what it began (main() destroys the window).
Outcome start(App &app, const std::function<void()> &windowOpening, QWidget *messageParent = nullptr,
              const WayBack &wayBack = {}, const std::function<void()> &windowClosing = {});
// start(), true when the window opened: otherwise the caller quits with a non-zero status.
bool open(App &app, const std::function<void()> &windowOpening, QWidget *messageParent = nullptr,
          const WayBack &wayBack = {}, const std::function<void()> &windowClosing = {});

} // namespace Startup
