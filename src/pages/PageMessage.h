#pragma once

#include <QString>

// A notice for the message window: its title, text and icon kind ("Caution", "Stop", "Note").
// The logic returns it; the page shows it.
struct PageMessage {
    QString title;
    QString text;
    QString iconKind;

    bool operator==(const PageMessage &) const = default;
};
