#pragma once

#include <functional>

class App;
class QWidget;

namespace Startup
{

// The start order after the main window has been built: the application's opening, then the window's opening.
// A start-up failure (FatalError, DbError or any other error) shows the message window "Major Error" with the
// icon "Stop" naming the failure, modally, and returns false: the caller quits with a non-zero status.
bool open(App &app, const std::function<void()> &windowOpening, QWidget *messageParent = nullptr);

} // namespace Startup
