#pragma once

#include <QColor>
#include <QString>

// One cell as a data grid shows it; the pages' cell rules make these without a widget.
struct GridCell {
    QString text;
    QColor color;      // invalid: the grid's text colour
    QColor background; // invalid: the row's background
    bool bold = false;
};
