#include "Program/PrivateDisplay.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>

#include <algorithm>

#include <csignal>

namespace stridelog::test {

PrivateDisplay::PrivateDisplay()
    : m_process(std::make_unique<QProcess>())
{
    // With -displayfd the server picks a free display number and writes it
    // to standard output once it accepts connections.
    m_process->setProgram(QStringLiteral("Xvfb"));
    m_process->setArguments({ QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
        QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
        // Not reset when its last client leaves: a start probes the display
        // once before it connects for good.
        QStringLiteral("-noreset") });
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // The server keeps the real clock under a moved one (tools/test.sh --at).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_PRELOAD"));
    m_process->setProcessEnvironment(environment);
    m_process->start();
    if (!m_process->waitForStarted(10000))
        return;
    QByteArray output;
    QDeadlineTimer deadline(30000);
    while (!output.contains('\n') && !deadline.hasExpired() && m_process->state() == QProcess::Running) {
        m_process->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        output += m_process->readAllStandardOutput();
    }
    const QByteArray number = output.trimmed();
    if (!number.isEmpty())
        m_name = QLatin1Char(':') + QString::fromLatin1(number);
}

PrivateDisplay::~PrivateDisplay()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(10000);
    }
}

bool PrivateDisplay::isRunning() const
{
    return m_process->state() == QProcess::Running && !m_name.isEmpty();
}

void PrivateDisplay::signal(int number)
{
    ::kill(static_cast<pid_t>(m_process->processId()), number);
}

bool PrivateDisplay::waitForEnd(int timeoutMs)
{
    return m_process->waitForFinished(timeoutMs) || m_process->state() == QProcess::NotRunning;
}

} // namespace stridelog::test
