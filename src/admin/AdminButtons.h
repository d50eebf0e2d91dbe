#pragma once

#include "platform/ButtonGeometry.h"

#include <QString>

#include <optional>

class CanvasButton;

// The drawn buttons of the administration window and the file windows: the menu row's look (#007AE0,
// under the pointer #68C3FD bold and a size larger, disabled #D4D4D4 with a grey caption), corner arcs of
// 10, and the caption at a place of its own for each look, worked out from the canvas's size.
namespace AdminButtons
{

struct Places {
    ButtonGeometry::CaptionPlace normal;
    ButtonGeometry::CaptionPlace hover;
    // Where the disabled look differs from the normal one (the file windows' buttons that can be disabled).
    std::optional<ButtonGeometry::CaptionPlace> disabled;
};

// The file windows' places: x the width divided by the look's divisor, the baseline at 0.75 of the height
// (0.78 under the pointer). A disabled divisor of 0 means the normal one.
Places fileWindow(double disabledDivisor, double normalDivisor, double hoverDivisor);

// Gives the button its caption and its three looks for its current size. The button owns its hover state.
void apply(CanvasButton *button, const QString &caption, const Places &places);

} // namespace AdminButtons
