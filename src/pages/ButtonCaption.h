#pragma once

#include <QString>

// A drawn button's caption in one of its states: the text, its pixel size and weight, and the start of its
// baseline in the button.
struct ButtonCaption {
    QString caption;
    int pixelSize = 20;
    bool bold = false;
    int x = 0;
    int y = 0;
    bool operator==(const ButtonCaption &) const = default;
};
