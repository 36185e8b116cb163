#include "Program/WestonSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <unistd.h>

namespace stridelog::test {

WestonSession::WestonSession(const QString& runtimeDir, bool xwayland)
    : m_process(std::make_unique<QProcess>())
    , m_waylandDisplay(QStringLiteral("wayland-test-%1").arg(::getpid()))
{
    // Xwayland binds its socket in the X folder every X server uses.
    QDir().mkpath(QStringLiteral("/tmp/.X11-unix"));
    QFile::setPermissions(QStringLiteral("/tmp/.X11-unix"), QFileDevice::Permissions(0x7777));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The compositor keeps the real clock under a moved one (tools/test.sh --at).
    environment.remove(QStringLiteral("LD_PRELOAD"));
    m_process->setProcessEnvironment(environment);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments { QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + m_waylandDisplay,
        QStringLiteral("--idle-time=0") };
    if (xwayland)
        arguments << QStringLiteral("--xwayland");
    m_process->start(QStringLiteral("weston"), arguments);
    if (!m_process->waitForStarted(10000))
        return;
    static const QRegularExpression xserver(QStringLiteral("xserver listening on display (:\\d+)"));
    const QString socket = runtimeDir + QLatin1Char('/') + m_waylandDisplay;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && m_process->state() == QProcess::Running) {
        m_process->waitForReadyRead(50);
        m_log += QString::fromLocal8Bit(m_process->readAll());
        if (const QRegularExpressionMatch match = xserver.match(m_log); match.hasMatch())
            m_xDisplay = match.captured(1);
        if (QFile::exists(socket) && (!xwayland || !m_xDisplay.isEmpty()))
            return;
    }
}

WestonSession::~WestonSession()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
}

bool WestonSession::isRunning() const
{
    return m_process->state() == QProcess::Running && !m_waylandDisplay.isEmpty()
        && QFile::exists(m_process->processEnvironment().value(QStringLiteral("XDG_RUNTIME_DIR")) + QLatin1Char('/')
            + m_waylandDisplay);
}

QString WestonSession::log() const
{
    return m_log + QString::fromLocal8Bit(m_process->readAll());
}

} // namespace stridelog::test
