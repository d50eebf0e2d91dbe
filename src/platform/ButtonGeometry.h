#pragma once

#include <QList>
#include <QPoint>
#include <QSize>

// Where the drawn buttons of the administration and file windows put things: pure arithmetic, so the
// windows and their tests share one reading of the forms' figures.
namespace ButtonGeometry
{

// A caption's place in one look: x is the canvas width divided by `divisor`, or `fixedX` where the
// look gives a fixed place; the baseline is the canvas height times `baseline`. Each product or
// quotient is computed in double precision and truncated towards zero.
struct CaptionPlace {
    double divisor = 0;
    int fixedX = -1; // used when >= 0
    double baseline = 0.75;
};
QPoint captionOrigin(const QSize &canvas, const CaptionPlace &place);

// Left edges of a row of buttons of these widths, `gap` apart, centred in `windowWidth`: the first at
// (windowWidth - row width) / 2 truncated towards zero.
QList<int> centredRowLefts(int windowWidth, const QList<int> &widths, int gap = 15);

} // namespace ButtonGeometry
