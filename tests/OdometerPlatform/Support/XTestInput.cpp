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

OwnXServer::OwnXServer()
{
    // Xvfb picks a free display and writes its number to the pipe.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 3);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-dpi", "96", "-nolisten", "tcp", "-noreset",
            static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string digits;
    pollfd p { fds[0], POLLIN, 0 };
    char c = 0;
    // A loaded machine can take many seconds to start a server.
    while (::poll(&p, 1, 60'000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        digits += c;
    ::close(fds[0]);
    if (pid > 0 && !digits.empty()) {
        m_pid = pid;
        m_name = QStringLiteral(":") + QString::fromStdString(digits);
    } else if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

OwnXServer::~OwnXServer()
{
    kill();
}

bool OwnXServer::restart()
{
    kill();
    const QByteArray display = m_name.toLocal8Bit();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        ::execlp("Xvfb", "Xvfb", display.constData(), "-screen", "0", "1280x800x24", "-dpi", "96", "-nolisten", "tcp", "-noreset",
            static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0)
        return false;
    m_pid = pid;
    // Poll until the server takes connections (up to a minute on a loaded machine).
    for (int attempt = 0; attempt < 1200; ++attempt) {
        if (Display* probe = XOpenDisplay(display.constData())) {
            XCloseDisplay(probe);
            return true;
        }
        ::usleep(50'000); // poll interval
    }
    return false;
}

void OwnXServer::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

} // namespace stridelog::test
