/*
 * Works out caption and button positions from sizes alone, without touching a widget or keeping
 * state.
 */
#include "platform/ButtonGeometry.h"

namespace ButtonGeometry
{

QPoint captionOrigin(const QSize &canvas, const CaptionPlace &place)
{
    const int x = place.fixedX >= 0    ? place.fixedX
                  : place.divisor != 0 ? int(double(canvas.width()) / place.divisor)
                                       : 0;
    return QPoint(x, int(double(canvas.height()) * place.baseline));
}

QList<int> centredRowLefts(int windowWidth, const QList<int> &widths, int gap)
{
    int rowWidth = 0;
    for (int w : widths)
        rowWidth += w;
    if (!widths.isEmpty())
        rowWidth += gap * int(widths.size() - 1);
    QList<int> lefts;
    // A 400 wide window with two buttons of 100 gives (400 - 215) / 2 = 92.5, so the lefts are 92
    // and 207.
    int left = int(double(windowWidth - rowWidth) / 2.0);
    for (int w : widths) {
        lefts << left;
        left += w + gap;
    }
    return lefts;
}

} // namespace ButtonGeometry
