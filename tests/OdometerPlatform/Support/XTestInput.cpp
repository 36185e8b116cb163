#include "Support/XTestInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace stridelog::test {

XTestInput::XTestInput(const QString& displayName)
{
    const QByteArray name = displayName.toLocal8Bit();
    m_display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
}

XTestInput::~XTestInput()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void XTestInput::moveTo(int x, int y)
{
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    sync();
}

void XTestInput::warpTo(int x, int y)
{
    XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0, x, y);
    sync();
}

void XTestInput::click(int button)
{
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), False, CurrentTime);
    sync();
}

void XTestInput::pressKey(bool down, char letter)
{
    const KeyCode code = XKeysymToKeycode(m_display, static_cast<KeySym>(letter));
    XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
    sync();
}

void XTestInput::tapKey(char letter)
{
    pressKey(true, letter);
    pressKey(false, letter);
}

void XTestInput::sync()
{
    XSync(m_display, False);
}

// A display number of our own, far above the low numbers that other servers
// take with -displayfd (the lowest free one): restart() starts the server
// again on the same number after it went away, and a low number could have
// been taken by another test's server in between.
namespace {

pid_t startServerOn(int number, std::string& digits)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    const std::string display = ":" + std::to_string(number);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 3);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        ::execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", "3", "-screen", "0", "1280x800x24", "-dpi", "96",
            "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    digits.clear();
    pollfd p { fds[0], POLLIN, 0 };
    char c = 0;
    // A loaded machine can take many seconds to start a server; one whose
    // number is taken ends at once, and the pipe with it.
    while (::poll(&p, 1, 60'000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        digits += c;
    ::close(fds[0]);
    if (pid > 0 && digits.empty()) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

} // namespace

OwnXServer::OwnXServer()
{
    const int first = 500 + static_cast<int>(::getpid() % 400);
    for (int attempt = 0; attempt < 40; ++attempt) {
        const int number = 500 + (first - 500 + attempt * 7) % 400;
        std::string digits;
        const pid_t pid = startServerOn(number, digits);
        if (pid > 0) {
            m_pid = pid;
            m_name = QStringLiteral(":") + QString::fromStdString(digits);
            return;
        }
    }
}

OwnXServer::~OwnXServer()
{
    kill();
}

bool OwnXServer::restart()
{
    kill();
    std::string digits;
    const pid_t pid = startServerOn(m_name.mid(1).toInt(), digits);
    if (pid <= 0)
        return false;
    m_pid = pid;
    return true;
}

void OwnXServer::kill()
{
    if (m_pid <= 0)
        return;
    // Asked first, so that it removes its socket and lock file from /tmp.
    ::kill(m_pid, SIGTERM);
    for (int wait = 0; wait < 100; ++wait) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        ::usleep(50'000);
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

} // namespace stridelog::test
