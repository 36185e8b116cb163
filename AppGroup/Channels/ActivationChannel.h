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
// A sender may name its session (its X display): a listener that knows its
// own session and finds another one there answers "elsewhere" and does
// nothing, so one session's start never opens windows in another's.
#include <QObject>
#include <QString>

#include <optional>

class QLocalServer;

namespace stridelog {

// The private channel through which a second start hands its request (an
// app link, or an empty text for "show yourself") to the running instance.
class ActivationChannel : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maximumMessageBytes = 4096;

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

    // Starts listening (replacing a stale socket nobody answers on); false
    // when another instance listens or the socket cannot be made.
    bool listen();
    // Sends one message to the listening instance and waits at most
    // `timeoutMs` for it to be taken; false when nobody listens.
    // What became of a message: not delivered (worth sending again),
    // delivered and taken, or delivered with no answer in time. A message
    // without an answer may still have been taken: sending it again could
    // run it twice. Too long: refused before anything was sent. Elsewhere:
    // the listener runs in another session than the one named and did
    // nothing.
    enum class Delivery { notDelivered, taken, unanswered, tooLong, elsewhere };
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
    void accept();

    QString m_socketPath;
    QString m_session;
    QLocalServer* m_server = nullptr;
};

} // namespace stridelog
