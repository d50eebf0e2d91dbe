#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <functional>

class QDialog;
class WinMessage;

// The user of a window test, for the program's messages: every message window and plain message box the program
// shows through its one queue (WinMessage) is read as it shows (its title, its whole text, its icon kind), and its OK
// is then pressed as a user presses it, a click through the window system from the event loop, which a window a
// modal one blocks does not take. What follows a message therefore runs through the queue's own path, once the
// message has closed, with its rule for a window that closed meanwhile. A question is no message: a DialogAnswerer
// (or the test) answers it.
class MessageCatcher : public QObject
{
public:
    struct Notice {
        QString title;
        QString text;
        QString icon;
    };

    MessageCatcher();
    ~MessageCatcher() override;
    MessageCatcher(const MessageCatcher &) = delete;
    MessageCatcher &operator=(const MessageCatcher &) = delete;

    // What has shown, in order: the plain boxes' texts and the message windows.
    QStringList boxes;
    QList<Notice> notices;

    // From here on the message windows (or the boxes) are read but left open, as the user sees them: the test
    // closes them itself.
    void leaveWindowsOpen(bool leave = true) { m_leaveWindows = leave; }
    void leaveBoxesOpen(bool leave = true) { m_leaveBoxes = leave; }
    // What the user does while a message is on screen, from the event loop, before pressing its OK (a box's title
    // is its window title).
    std::function<void(const Notice &shown)> whileOpen;

    // Waits until every message read so far that it answers has been answered and what follows has run: nothing
    // is open or waits for its turn but the messages left open and the questions. False, and a test failure, when
    // that does not come.
    bool waitAnswered(int timeoutMs = 20000);

    // Whether this message was read by a catcher (a DialogAnswerer leaves it to the catcher).
    static bool caught(const QObject *message) { return message && message->property(kRead).toBool(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr char kRead[] = "messageCatcherRead";
    void answerOpen();
    bool answers(const QDialog *message) const;
    bool restsOpen() const;

    QList<QPointer<QDialog>> m_open; // read, not yet seen closed
    QPointer<QDialog> m_seen;        // the one `whileOpen` was told of
    QTimer m_poll;
    bool m_leaveWindows = false;
    bool m_leaveBoxes = false;
    bool m_answering = false;
};
