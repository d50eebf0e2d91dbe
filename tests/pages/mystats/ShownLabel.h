#pragma once

#include <QColor>
#include <QString>

#include <ostream>

// A label of the My Stats page as the user sees it: its text, colour and weight.
struct Shown {
    QString text;
    QColor color;
    bool bold = false;
    bool operator==(const Shown &) const = default;
};

inline void PrintTo(const Shown &s, std::ostream *os)
{
    *os << '"' << s.text.toStdString() << "\" " << s.color.name().toStdString() << (s.bold ? " bold" : "");
}
