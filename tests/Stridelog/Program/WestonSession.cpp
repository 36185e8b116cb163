#include "Program/WestonSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <string>

namespace stridelog::test {

namespace {

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

WestonSession::WestonSession(const QString& runtimeDir, bool xwayland)
    : m_process(std::make_unique<QProcess>())
    , m_waylandDisplay(QStringLiteral("wayland-test-%1").arg(::getpid()))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The compositor keeps the real clock under a moved one (tools/test.sh --at).
    environment.remove(QStringLiteral("LD_PRELOAD"));
    m_process->setProcessEnvironment(environment);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Not weston's own Xwayland: weston takes the lowest display number
    // without a lock file and gives up when another user's stale socket
    // holds it, which a machine with many X servers has.
    m_process->start(QStringLiteral("weston"),
        { QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + m_waylandDisplay,
            QStringLiteral("--idle-time=0") });
    if (!m_process->waitForStarted(10000))
        return;
    const QString socket = runtimeDir + QLatin1Char('/') + m_waylandDisplay;
    // A loaded machine can take many seconds to start the compositor.
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && m_process->state() == QProcess::Running && !QFile::exists(socket)) {
        m_process->waitForReadyRead(50);
        m_log += QString::fromLocal8Bit(m_process->readAll());
    }
    if (!xwayland || !QFile::exists(socket))
        return;

    // Xwayland binds its socket in the X folder every X server uses.
    QDir().mkpath(QStringLiteral("/tmp/.X11-unix"));
    QFile::setPermissions(QStringLiteral("/tmp/.X11-unix"), QFileDevice::Permissions(0x7777));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandDisplay);
    m_xwayland = std::make_unique<QProcess>();
    m_xwayland->setProcessEnvironment(environment);
    m_xwayland->setProcessChannelMode(QProcess::MergedChannels);
    // A number of the session's own, far above the low ones other servers
    // take, as the other tests' X servers pick theirs; one that is taken
    // ends Xwayland at once, and the next is tried.
    const int first = 500 + int(::getpid() % 400);
    for (int attempt = 0; attempt < 40 && m_process->state() == QProcess::Running; ++attempt)
        if (startXwayland(500 + (first - 500 + attempt * 7) % 400))
            return;
}

bool WestonSession::startXwayland(int number)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const int writeEnd = fds[1];
    // Only the write end reaches Xwayland, which writes the number there
    // once clients may connect.
    m_xwayland->setChildProcessModifier([writeEnd] { ::fcntl(writeEnd, F_SETFD, 0); });
    m_xwayland->start(QStringLiteral("Xwayland"),
        { QStringLiteral(":%1").arg(number), QStringLiteral("-displayfd"), QString::number(writeEnd),
            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset") });
    ::close(writeEnd);
    std::string digits;
    if (m_xwayland->waitForStarted(10000)) {
        pollfd ready { fds[0], POLLIN, 0 };
        char c = 0;
        // Many seconds on a loaded machine; a taken number ends Xwayland at
        // once, and the pipe with it.
        while (::poll(&ready, 1, 60000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            digits += c;
    }
    ::close(fds[0]);
    if (!digits.empty() && m_xwayland->state() == QProcess::Running) {
        m_xDisplay = QStringLiteral(":") + QString::fromStdString(digits);
        return true;
    }
    stop(*m_xwayland);
    m_xwaylandLog += QString::fromLocal8Bit(m_xwayland->readAll());
    return false;
}

WestonSession::~WestonSession()
{
    // Xwayland first, so that it removes its socket and lock file from /tmp.
    if (m_xwayland)
        stop(*m_xwayland);
    stop(*m_process);
}

bool WestonSession::isRunning() const
{
    return m_process->state() == QProcess::Running && !m_waylandDisplay.isEmpty()
        && QFile::exists(m_process->processEnvironment().value(QStringLiteral("XDG_RUNTIME_DIR")) + QLatin1Char('/')
            + m_waylandDisplay)
        && (!m_xwayland || m_xwayland->state() == QProcess::Running);
}

QString WestonSession::log() const
{
    QString all = m_log + QString::fromLocal8Bit(m_process->readAll());
    if (m_xwayland)
        all += QStringLiteral("\nXwayland:\n") + m_xwaylandLog + QString::fromLocal8Bit(m_xwayland->readAll());
    return all;
}

} // namespace stridelog::test
