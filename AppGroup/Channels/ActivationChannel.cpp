#include "AppGroup/Channels/ActivationChannel.h"

#include "Platform/Log.h"
#include "Platform/Places.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace stridelog {

namespace {

// One line on the wire: the message, then a tab and the session when one is
// named (app links, fully encoded, never hold a tab).
QByteArray wireLine(const QString& message, const QString& session)
{
    QByteArray bytes = message.toUtf8();
    if (!session.isEmpty())
        bytes += '\t' + session.toUtf8();
    return bytes;
}

} // namespace

bool ActivationChannel::fits(const QString& message, const QString& session)
{
    const QByteArray bytes = wireLine(message, session);
    return !bytes.contains('\n') && bytes.size() < maximumMessageBytes;
}

std::optional<QString> ActivationChannel::socketPath(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty() || bundleIdentifier.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString runtime = xdg::runtimeDirOrReplacement();
    const QString folder = Places::current().runtime;
    if (runtime.isEmpty() || folder.isEmpty())
        return std::nullopt;
    // The runtime folder must be this user's and closed to others, and so
    // must the program's folder in it.
    const auto isPrivate = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
            && info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
    };
    if (!isPrivate(runtime) || !makePrivateFolder(folder) || !isPrivate(folder))
        return std::nullopt;
    return folder + QLatin1Char('/') + bundleIdentifier + QStringLiteral(".activation");
}

ActivationChannel::ActivationChannel(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
}

ActivationChannel::~ActivationChannel()
{
    if (m_server)
        m_server->close();
}

bool ActivationChannel::listen()
{
    if (m_server && m_server->isListening())
        return true;
    // Another instance answering on the socket keeps it.
    {
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(200))
            return false;
    }
    // Whatever is left at the path (a crashed instance's socket) goes.
    QLocalServer::removeServer(m_socketPath);
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath))
        return false;
    ::chmod(QFile::encodeName(m_socketPath).constData(), 0600);
    connect(m_server, &QLocalServer::newConnection, this, &ActivationChannel::accept);
    return true;
}

void ActivationChannel::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Only this user's processes may ask.
        ucred credentials {};
        socklen_t length = sizeof credentials;
        if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length)
                != 0
            || credentials.uid != ::getuid()) {
            qCCritical(log::platform, "activation: a connection from another user was refused");
            socket->abort();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer]() {
            buffer->append(socket->readAll());
            if (buffer->size() > maximumMessageBytes) {
                qCCritical(log::platform, "activation: an oversized message was refused");
                socket->abort();
                return;
            }
            const qsizetype end = buffer->indexOf('\n');
            if (end < 0)
                return;
            const QByteArray line = buffer->left(end);
            const qsizetype tab = line.indexOf('\t');
            const QString message = QString::fromUtf8(tab < 0 ? line : line.left(tab));
            const QString session = tab < 0 ? QString() : QString::fromUtf8(line.mid(tab + 1));
            const bool elsewhere = !m_session.isEmpty() && !session.isEmpty() && session != m_session;
            socket->write(elsewhere ? "elsewhere\n" : "ok\n");
            socket->flush();
            socket->disconnectFromServer();
            if (elsewhere) {
                qCInfo(log::platform, "activation: a start in another session (%s) was told that this one (%s) counts",
                    qUtf8Printable(session), qUtf8Printable(m_session));
                return;
            }
            Q_EMIT activated(message);
        });
    }
}

ActivationChannel::Delivery ActivationChannel::deliver(const QString& socketPath, const QString& message, int connectTimeoutMs,
    int answerTimeoutMs, const QString& session)
{
    // The listener would refuse it: sending it, or again, cannot help.
    if (!fits(message, session))
        return Delivery::tooLong;
    QByteArray bytes = wireLine(message, session);
    bytes.append('\n');
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(connectTimeoutMs))
        return Delivery::notDelivered;
    socket.write(bytes);
    if (!socket.waitForBytesWritten(connectTimeoutMs))
        return Delivery::notDelivered;
    // The answer tells the message was taken.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return socket.state() == QLocalSocket::ConnectedState ? Delivery::unanswered : Delivery::notDelivered;
    }
    const QByteArray answer = socket.readLine().trimmed();
    if (answer == "elsewhere")
        return Delivery::elsewhere;
    return answer == "ok" ? Delivery::taken : Delivery::notDelivered;
}

} // namespace stridelog
