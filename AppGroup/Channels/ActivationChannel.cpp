#include "AppGroup/Channels/ActivationChannel.h"

#include "Platform/Log.h"
#include "Platform/Places.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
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
    stopListening();
}

bool ActivationChannel::listen()
{
    if (m_listener >= 0)
        return true;
    // Two starts at the same moment would both find nobody answering, and
    // the second would unlink the socket the first had just bound: both would
    // listen, one of them unreachable, and the one that then lost the store's
    // lock would take the other for a program of another session. A lock
    // beside the socket makes the probe, the unlink and the bind one step.
    const QByteArray guardPath = QFile::encodeName(m_socketPath + QStringLiteral(".lock"));
    const int guard = ::open(guardPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (guard >= 0)
        while (::flock(guard, LOCK_EX) != 0 && errno == EINTR) { }
    const auto release = qScopeGuard([guard] {
        if (guard >= 0)
            ::close(guard); // lets the lock go
    });
    // Another instance answering on the socket keeps it.
    {
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(200))
            return false;
    }
    const QByteArray path = QFile::encodeName(m_socketPath);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Whatever is left at the path (a crashed instance's socket) goes.
    ::unlink(path.constData());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return false;
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, SOMAXCONN) != 0) {
        qCWarning(log::platform, "activation: cannot listen on %s: %s", qUtf8Printable(m_socketPath), std::strerror(errno));
        ::close(listener);
        return false;
    }
    ::chmod(path.constData(), 0600);
    m_listener = listener;
    m_pending = new QSocketNotifier(qintptr(listener), QSocketNotifier::Read, this);
    connect(m_pending, &QSocketNotifier::activated, this, &ActivationChannel::acceptPending);
    return true;
}

void ActivationChannel::stopListening()
{
    while (!m_connections.empty())
        drop(m_connections.front().socket);
    delete m_pending;
    m_pending = nullptr;
    delete m_retry;
    m_retry = nullptr;
    if (m_listener < 0)
        return;
    ::close(m_listener);
    m_listener = -1;
    ::unlink(QFile::encodeName(m_socketPath).constData());
}

void ActivationChannel::acceptPending()
{
    // A bounded round per wake-up: a flood of connections cannot hold the
    // event loop; the notifier wakes again for the rest.
    for (int round = 0; round < 64; ++round) {
        const int descriptor = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            m_retryMs = 0;
            take(descriptor);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            pauseAccepting(errno);
        return;
    }
}

void ActivationChannel::pauseAccepting(int error)
{
    // Out of file descriptors (or kernel memory): the connection stays in
    // the queue, and the listener looks again soon, less often while the
    // shortage lasts.
    if (m_retryMs == 0)
        qCWarning(log::platform, "activation: cannot take a connection (%s); trying again shortly", std::strerror(error));
    m_retryMs = m_retryMs == 0 ? 50 : std::min(m_retryMs * 2, 1000);
    m_pending->setEnabled(false);
    if (!m_retry) {
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        connect(m_retry, &QTimer::timeout, this, [this]() {
            if (m_pending)
                m_pending->setEnabled(true);
        });
    }
    m_retry->start(m_retryMs);
}

void ActivationChannel::take(int descriptor)
{
    // Only this user's processes may ask.
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != ::getuid()) {
        // Another user can connect as often as it likes: a flood is logged
        // in part, as the other lines a sender can cause.
        if (int64_t heldBack = 0; m_otherUserLines.allow(heldBack)) {
            if (heldBack > 0)
                qCCritical(log::platform, "activation: %lld more connections from another user were refused",
                    static_cast<long long>(heldBack));
            qCCritical(log::platform, "activation: a connection from another user was refused");
        }
        ::close(descriptor);
        return;
    }
    // A new connection goes before those that have waited longest, the same
    // process's first: a line comes at once, so the oldest are the ones
    // least likely to bring one.
    const qint64 peer = credentials.pid;
    const auto fromPeer = std::count_if(
        m_connections.begin(), m_connections.end(), [peer](const Connection& held) { return held.peer == peer; });
    if (fromPeer >= maximumConnectionsPerPeer) {
        qCDebug(log::platform, "activation: process %lld holds %d connections; its oldest was closed",
            static_cast<long long>(peer), maximumConnectionsPerPeer);
        drop(std::find_if(m_connections.begin(), m_connections.end(), [peer](const Connection& held) {
            return held.peer == peer;
        })->socket);
    } else if (m_connections.size() >= size_t(maximumConnections)) {
        drop(m_connections.front().socket);
    }
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    m_connections.push_back(Connection { socket, peer });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket]() { drop(socket); });
    // A line comes at once or not at all.
    QTimer::singleShot(idleTimeoutMs, socket, [this, socket]() {
        qCDebug(log::platform, "activation: a connection sent nothing for %d ms and was closed", idleTimeoutMs);
        drop(socket);
    });
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer]() { read(socket, *buffer); });
    if (socket->bytesAvailable() > 0)
        read(socket, *buffer);
}

void ActivationChannel::read(QLocalSocket* socket, QByteArray& buffer)
{
    buffer.append(socket->readAll());
    if (buffer.size() > maximumMessageBytes) {
        // Any process of the user can send them: a flood is logged in part.
        if (int64_t heldBack = 0; m_oversizedLines.allow(heldBack)) {
            if (heldBack > 0)
                qCCritical(log::platform, "activation: %lld more oversized messages were refused",
                    static_cast<long long>(heldBack));
            qCCritical(log::platform, "activation: an oversized message was refused");
        }
        drop(socket);
        return;
    }
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0)
        return;
    const QByteArray line = buffer.left(end);
    buffer.clear();
    const qsizetype tab = line.indexOf('\t');
    const QString message = QString::fromUtf8(tab < 0 ? line : line.left(tab));
    const QString session = tab < 0 ? QString() : QString::fromUtf8(line.mid(tab + 1));
    const bool elsewhere = !m_session.isEmpty() && !session.isEmpty() && session != m_session;
    socket->write(elsewhere ? "elsewhere\n" : "ok\n");
    socket->flush();
    socket->disconnectFromServer();
    if (elsewhere) {
        if (int64_t heldBack = 0; m_elsewhereLines.allow(heldBack)) {
            if (heldBack > 0)
                qCInfo(log::platform, "activation: %lld more starts in another session were not logged",
                    static_cast<long long>(heldBack));
            qCInfo(log::platform, "activation: a start in another session (%s) was told that this one (%s) counts",
                qUtf8Printable(session), qUtf8Printable(m_session));
        }
        return;
    }
    Q_EMIT activated(message);
}

void ActivationChannel::drop(QLocalSocket* socket)
{
    const auto held = std::find_if(
        m_connections.begin(), m_connections.end(), [socket](const Connection& connection) { return connection.socket == socket; });
    if (held == m_connections.end())
        return; // dropped already
    m_connections.erase(held);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

ActivationChannel::Delivery ActivationChannel::deliver(const QString& socketPath, const QString& message, int connectTimeoutMs,
    int answerTimeoutMs, const QString& session)
{
    // The listener would refuse it: sending it, or again, cannot help.
    if (!fits(message, session))
        return Delivery::tooLong;
    QByteArray bytes = wireLine(message, session);
    bytes.append('\n');
    const QDeadlineTimer connecting(connectTimeoutMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(int(connecting.remainingTime()))) {
            // Still connecting: the listener's queue is full, it takes nothing.
            return socket.state() == QLocalSocket::ConnectingState ? Delivery::unreachable : Delivery::notDelivered;
        }
        socket.write(bytes);
        if (socket.waitForBytesWritten(int(connecting.remainingTime()))) {
            // The answer tells the message was taken.
            while (!socket.canReadLine() && socket.waitForReadyRead(answerTimeoutMs)) {
            }
            if (socket.canReadLine()) {
                const QByteArray answer = socket.readLine().trimmed();
                if (answer == "elsewhere")
                    return Delivery::elsewhere;
                return answer == "ok" ? Delivery::taken : Delivery::notDelivered;
            }
            if (socket.state() == QLocalSocket::ConnectedState)
                return Delivery::unanswered;
        }
        // Closed without an answer: a listener answers every line it takes
        // before acting on it, so this one was shed unread (a crowd of
        // connections beyond its caps) and may be sent again while the time
        // to connect lasts.
        if (connecting.hasExpired())
            return Delivery::notDelivered;
        QThread::msleep(20);
    }
}

} // namespace stridelog
