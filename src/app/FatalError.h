#pragma once

#include <QString>
#include <stdexcept>

// A start-up condition that ends the program: the UI shows it in the message window
// ("Major Error", icon "Stop") and quits.
class FatalError : public std::runtime_error
{
public:
    // What the start refused: the data the database holds (a table it cannot use, a client list, a step that failed
    // on the file), or the file itself, which gives no connection (it does not open with the key, or is empty):
    // where a good backup put in its place is the way back; or anything else (the settings, a folder, a file that
    // takes no change, one that another program holds locked).
    enum class Of { Start, Data, File };
    explicit FatalError(const QString &message, Of of = Of::Start) : std::runtime_error(message.toStdString()), m_of(of)
    {
    }
    QString message() const { return QString::fromStdString(what()); }
    Of of() const { return m_of; }

private:
    Of m_of;
};
