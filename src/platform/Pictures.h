#pragma once

#include <QPixmap>

class QPainter;
class QRect;

// The program's own pictures, loaded by name from its resources. The first call loads a picture and
// holds it, so every window that shows it shares one picture object; a load that gives no picture
// holds nothing and the next call tries again.
namespace Pictures
{

// Backdrop of the main window, the date pickers and the smaller dialogs.
QPixmap background6();
// Paints background6 from the top-left corner at its own size, over a brown close to its tones where the
// picture does not reach or is missing: the smaller windows' backdrop.
void paintBackground6(QPainter &painter, const QRect &area);

// Backdrop of the administration window.
QPixmap background6_2048x1152();

} // namespace Pictures
