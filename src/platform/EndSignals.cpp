#include "platform/EndSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace
{

// The socket pair's end the handler writes into; -1 while no handlers are installed.
std::atomic<int> s_writeEnd{-1};

extern "C" void onEndSignal(int signal)
{
    // Only what is safe in a handler: one byte written without waiting, errno as it was.
    const int saved = errno;
    const int fd = s_writeEnd.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = saved;
}

const char *signalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

} // namespace

QList<int> EndSignals::handled()
{
    return {SIGTERM, SIGINT, SIGHUP};
}

EndSignals::EndSignals(std::function<void(int)> ended, QObject *parent) : QObject(parent), m_ended(std::move(ended))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_fds) != 0) {
        qWarning("The signals that end the program keep their default: no socket pair (%s)", std::strerror(errno));
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { read(); });
    s_writeEnd = m_fds[1];
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // a read or write of the database under way goes on
    for (const int signal : handled())
        if (::sigaction(signal, &action, nullptr) != 0)
            qWarning("%s keeps its default: %s", signalName(signal), std::strerror(errno));
}

EndSignals::~EndSignals()
{
    if (m_fds[0] < 0)
        return;
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (const int signal : handled())
        ::sigaction(signal, &byDefault, nullptr);
    s_writeEnd = -1;
    delete m_notifier;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void EndSignals::read()
{
    unsigned char number = 0;
    while (::read(m_fds[0], &number, 1) == 1) {
        if (std::exchange(m_heard, true))
            qWarning("%s: the program is ending already", signalName(number));
        else
            qWarning("%s: the program ends as its window's close ends it", signalName(number));
        // Each one: a later signal is handed on too, where the program can take it up now.
        if (m_ended)
            m_ended(number);
    }
}
