// TerminationSignals: the signals that ask a process to end, turned into an ordinary quit.
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals = {SIGTERM, SIGINT, SIGHUP};

// The handler may only do what is safe in a signal handler: it writes the
// signal's number to a socket, which the event loop watches.
std::atomic_int g_writeEnd{-1};
int g_readEnd = -1;
std::array<struct sigaction, kSignals.size()> g_previous{};

void onSignal(int number)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    const int fd = g_writeEnd.load();
    if (fd >= 0) {
        // A full socket already holds a signal to be read: nothing is lost.
        const ssize_t written = ::write(fd, &byte, 1);
        static_cast<void>(written);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    int ends[2];
    if (g_readEnd >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return;
    g_readEnd = ends[0];
    g_writeEnd.store(ends[1]);
    m_notifier = new QSocketNotifier(qintptr(g_readEnd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    restorePrevious();
    ::close(g_writeEnd.exchange(-1));
    ::close(g_readEnd);
    g_readEnd = -1;
}

void TerminationSignals::restorePrevious()
{
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
}

void TerminationSignals::readSignal()
{
    unsigned char byte = 0;
    bool any = false;
    while (::read(g_readEnd, &byte, 1) == 1) {
        any = true;
        emit received(byte);
    }
    // A second signal, should quitting hang, ends the process as before.
    if (any)
        restorePrevious();
}
