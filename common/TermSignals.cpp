#include "common/TermSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_fds[2] = {-1, -1};
TermSignals* g_instance = nullptr;

extern "C" void onTermSignal(int sig)
{
    const char b = char(sig);
    // Só chamadas seguras num tratador de sinal.
    [[maybe_unused]] const auto n = ::write(g_fds[0], &b, 1);
}
}  // namespace

TermSignals* TermSignals::install(QObject* parent)
{
    if (!g_instance)
        g_instance = new TermSignals(parent);
    return g_instance;
}

TermSignals::TermSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0)
        return;
    ::fcntl(g_fds[0], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TermSignals::readSignal);
    struct sigaction sa = {};
    sa.sa_handler = onTermSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

void TermSignals::readSignal()
{
    char b = 0;
    if (::read(g_fds[1], &b, 1) != 1)
        return;
    m_requested = true;
    Q_EMIT terminationRequested(int(uchar(b)));
}
