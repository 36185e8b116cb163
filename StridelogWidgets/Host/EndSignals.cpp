/*
 * Turns a termination signal into an ordinary call from the event loop: the handler writes one
 * byte to a pipe, a notifier wakes on its read end, and readPipe runs the callback. The pipe is a
 * global because a handler receives no context, and it must be open before the handlers go in.
 */
#include "StridelogWidgets/Host/EndSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace stridelog {

namespace {

std::array<int, 2> g_endPipe { -1, -1 };
constexpr std::array<int, 3> kEndSignals { SIGTERM, SIGINT, SIGHUP };

void noteEndSignal(int)
{
    // The interrupted code may be about to check errno, so the write must leave it unchanged.
    const int saved = errno;
    const char mark = 'x';
    [[maybe_unused]] const ssize_t ignored = ::write(g_endPipe[1], &mark, 1);
    errno = saved;
}

void setEndHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kEndSignals)
        ::sigaction(number, &action, nullptr);
}

} // namespace

EndSignals::EndSignals(std::function<void()> end, QObject* parent)
    : QObject(parent)
    , m_end(std::move(end))
{
    if (::pipe2(g_endPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their default: the process ends at once
    m_reader = new QSocketNotifier(g_endPipe[0], QSocketNotifier::Read, this);
    connect(m_reader, &QSocketNotifier::activated, this, &EndSignals::readPipe);
    setEndHandler(noteEndSignal);
}

EndSignals::~EndSignals()
{
    if (!m_reader)
        return;
    // The default actions return before the pipe closes; otherwise a late signal would write to a
    // closed or reused descriptor.
    setEndHandler(SIG_DFL);
    delete m_reader;
    for (int& end : g_endPipe) {
        ::close(end);
        end = -1;
    }
}

void EndSignals::readPipe()
{
    char marks[16];
    bool signalled = false;
    // Several pending signals are drained into one call.
    while (::read(g_endPipe[0], marks, sizeof marks) > 0)
        signalled = true;
    if (signalled && m_end)
        m_end();
}

} // namespace stridelog
