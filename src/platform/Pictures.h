#pragma once

#include <QPixmap>

// The program's own pictures, loaded by name from its resources. The first call loads a picture and
// holds it, so every window that shows it shares one picture object; a load that gives no picture
// holds nothing and the next call tries again.
namespace Pictures
{

// Backdrop of the main window, the date pickers and the smaller dialogs.
QPixmap background6();
// Backdrop of the administration window.
QPixmap background6_2048x1152();

} // namespace Pictures
