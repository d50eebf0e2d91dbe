#pragma once

#include <QString>
#include <stdexcept>

// A start-up condition that ends the program: the UI shows it in the message window
// ("Major Error", icon "Stop") and quits.
class FatalError : public std::runtime_error
{
public:
    explicit FatalError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};
