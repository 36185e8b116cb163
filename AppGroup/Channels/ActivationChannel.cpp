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

std::optional<QString> ActivationChannel::socketPath(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty() || bundleIdentifier.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString runtime = xdg::runtimeDir();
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
            const QString message = QString::fromUtf8(buffer->left(end));
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT activated(message);
        });
    }
}

ActivationChannel::Delivery ActivationChannel::deliver(const QString& socketPath, const QString& message, int connectTimeoutMs,
    int answerTimeoutMs)
{
    QByteArray bytes = message.toUtf8();
    if (bytes.contains('\n') || bytes.size() >= maximumMessageBytes)
        return Delivery::notDelivered;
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
    return socket.readLine().trimmed() == "ok" ? Delivery::taken : Delivery::notDelivered;
}

} // namespace stridelog
