/*
 * Carries quit signals from the asynchronous handler to the event loop through a non-blocking pipe
 * held at file scope. The expected order is quitAtOnceUntilHeld, holdBack, then construction,
 * which replaces the early handler and unblocks the signals last. Each byte in the pipe is one
 * signal number.
 */
#include "Stridelog/App/QuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace stridelog {

namespace {

int g_pipe[2] = { -1, -1 };
constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

const sigset_t& quitSignalSet()
{
    static const sigset_t set = [] {
        sigset_t signals;
        sigemptyset(&signals);
        for (const int number : kSignals)
            sigaddset(&signals, number);
        return signals;
    }();
    return set;
}

void onSignal(int number)
{
    // write may change errno while the interrupted code is about to read it, so the value is put
    // back afterwards.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // On a full pipe this fails at once instead of stalling the interrupted thread.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

// Before anything is counted or open, a quit has nothing to store or close.
void quitAtOnce(int)
{
    ::_exit(0);
}

} // namespace

void QuitSignals::quitAtOnceUntilHeld()
{
    struct sigaction action {};
    action.sa_handler = quitAtOnce;
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

QuitSignals::QuitSignals(std::function<void(int)> handler, QObject* parent)
    : QObject(parent)
    , m_onSignal(std::move(handler))
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::drain);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // The pipe must exist by now, since onSignal can run and write to it as soon as the first
    // handler is in place.
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
    // A signal held back since the start arrives now, at the handler.
    ::pthread_sigmask(SIG_UNBLOCK, &quitSignalSet(), nullptr);
}

void QuitSignals::holdBack()
{
    ::pthread_sigmask(SIG_BLOCK, &quitSignalSet(), nullptr);
}

QuitSignals::~QuitSignals()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Default actions return before the pipe is closed, so a signal arriving later does not write
    // to a closed descriptor.
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
    delete m_notifier;
    for (int& end : g_pipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void QuitSignals::drain()
{
    unsigned char byte = 0;
    // Reads until the empty pipe makes read return -1, so several signals waiting at one
    // activation are each handed over.
    while (::read(g_pipe[0], &byte, 1) == 1) {
        if (m_onSignal)
            m_onSignal(byte);
    }
}

} // namespace stridelog
