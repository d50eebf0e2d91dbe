#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (what a session's logout, Ctrl+C in a terminal and a closed terminal send) end the program
// as closing its window does, never by the signal's default, which would leave the database's log beside it and make
// the next start a crash start. The handler does only what is safe in a signal: it writes the signal's number into a
// socket pair, which an event loop reads, calling `ended` for each signal (main() asks the program's end of
// EndRequest, which is then remembered however far the program is). A signal that comes while no event loop runs
// (the start's steps) is read by the next loop that runs.
class EndSignals : public QObject
{
    Q_OBJECT
public:
    // The signals handled so, in the order given to `ended`'s log.
    static QList<int> handled();

    // Installs the handlers for as long as this object lives; where the system refuses them, the signals keep their
    // default (logged).
    explicit EndSignals(std::function<void(int signal)> ended, QObject *parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals &) = delete;
    EndSignals &operator=(const EndSignals &) = delete;

private:
    void read();

    std::function<void(int)> m_ended;
    QSocketNotifier *m_notifier = nullptr;
    int m_fds[2] = {-1, -1};
    bool m_heard = false; // for the log: the first one says what follows
};
