#pragma once
// A private local socket in $XDG_RUNTIME_DIR/stridelog through which one of the user's
// processes hands another a short, single-line message: a second start of
// the application passes its request to the running one, the application
// asks the widget host to read the widget file again, and a second start of
// the widget host passes its placements, or the peek that brings the widgets
// in front and back, to the running one. Only connections from the same
// user are taken, and only short messages: a message that does not fit is
// refused by its sender at once.
//
// The listener stays reachable whatever its peers do: a process may hold a
// few connections at once and all of them together a few more (a new one
// closes the oldest of its process, or of all), a connection that has not
// sent its line within
// a few seconds is closed, and a connection it cannot take for want of file
// descriptors waits in the queue while the listener tries again a little
// later; it never stops listening on its own.
//
// A sender may name its session (its X display): a listener that knows its
// own session and finds another one there answers "elsewhere" and does
// nothing, so one session's start never opens windows in another's.
#include "Platform/Log.h"

#include <QObject>
#include <QString>

#include <functional>
#include <list>
#include <optional>

class QLocalSocket;
class QSocketNotifier;
class QTimer;

namespace stridelog {

// The private channel through which a second start hands its request (an
// app link, or an empty text for "show yourself") to the running instance.
class ActivationChannel : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maximumMessageBytes = 4096;
    // Connections held at once by one process, and by all together.
    static constexpr int maximumConnectionsPerPeer = 4;
    static constexpr int maximumConnections = 16;
    // How long a connection may stay without sending its whole line.
    static constexpr int idleTimeoutMs = 3000;

    // The socket for a program identifier:
    // $XDG_RUNTIME_DIR/stridelog/<id>.activation, the program's folder made
    // when missing; nothing without a usable runtime folder (absolute, owned
    // by the user, private) or when the program's folder is not private.
    static std::optional<QString> socketPath(const QString& bundleIdentifier);
    // Whether a message (with the session it names) fits the channel.
    static bool fits(const QString& message, const QString& session = {});

    explicit ActivationChannel(QString socketPath, QObject* parent = nullptr);
    ~ActivationChannel() override;

    // The listener's own session; messages naming another are answered
    // "elsewhere". Empty (the default): every message is taken.
    void setSession(QString session) { m_session = std::move(session); }
    // The log's budget for the lines a sender can make the listener write
    // (a message naming another session, an oversized one): ten of each per
    // ten seconds, as for route lines (tests pass a clock).
    void setLineClock(const std::function<double()>& now)
    {
        m_elsewhereLines = log::LineBudget(10, 10, now);
        m_oversizedLines = log::LineBudget(10, 10, now);
        m_otherUserLines = log::LineBudget(10, 10, now);
    }

    // Starts listening (replacing a stale socket nobody answers on); false
    // when another instance listens or the socket cannot be made.
    bool listen();
    // Sends one message to the listening instance and waits at most
    // `connectTimeoutMs` for the connection and `answerTimeoutMs` for the
    // answer. What became of it: not delivered (nobody listens: worth
    // sending again), delivered and taken, or delivered with no answer in
    // time. A message without an answer may still have been taken: sending
    // it again could run it twice. Unreachable: a listener is there but did
    // not take the connection in time (it does not answer). Too long:
    // refused before anything was sent. Elsewhere: the listener runs in
    // another session than the one named and did nothing.
    enum class Delivery { notDelivered, taken, unanswered, tooLong, elsewhere, unreachable };
    static Delivery deliver(const QString& socketPath, const QString& message, int connectTimeoutMs, int answerTimeoutMs,
        const QString& session = {});
    static bool send(const QString& socketPath, const QString& message, int timeoutMs = 1000)
    {
        return deliver(socketPath, message, timeoutMs, timeoutMs) == Delivery::taken;
    }

Q_SIGNALS:
    // A message from another start of this program by the same user.
    void activated(const QString& message);

private:
    struct Connection {
        QLocalSocket* socket;
        qint64 peer; // the process at the other end
    };
    void acceptPending();
    void take(int descriptor);
    void read(QLocalSocket* socket, QByteArray& buffer);
    void drop(QLocalSocket* socket);
    void pauseAccepting(int error);
    void stopListening();

    QString m_socketPath;
    QString m_session;
    int m_listener = -1;
    QSocketNotifier* m_pending = nullptr;
    QTimer* m_retry = nullptr;
    int m_retryMs = 0;
    std::list<Connection> m_connections; // oldest first
    log::LineBudget m_elsewhereLines { 10, 10 };
    log::LineBudget m_oversizedLines { 10, 10 };
    log::LineBudget m_otherUserLines { 10, 10 };
};

} // namespace stridelog
