#pragma once
// One running instance per user: at launch the program looks for an earlier
// instance of itself (same user, same executable) and, when there is one,
// hands it its request over a private local socket in $XDG_RUNTIME_DIR and
// quits. The socket only takes connections from the same user, and only
// short, single-line messages.
#include "Platform/Instant.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLocalServer;

namespace stridelog {

class RunningInstanceCheck {
public:
    struct Candidate {
        int32_t processIdentifier = 0;
        bool isTerminated = false;
        std::optional<Instant> launchDate;
        friend bool operator==(const Candidate&, const Candidate&) = default;
    };

    RunningInstanceCheck(QString bundleIdentifier, int32_t processIdentifier);
    // Nothing without a program identifier.
    static std::optional<RunningInstanceCheck> forCurrentProcess(const std::optional<QString>& bundleIdentifier);

    const QString& bundleIdentifier() const { return m_bundleIdentifier; }
    int32_t processIdentifier() const { return m_processIdentifier; }

    // The process identifier of an earlier instance of this program run by
    // this user (from /proc), or nothing.
    std::optional<int32_t> earlierInstance() const;
    // Ranked by (launch date, none counting as the distant past; process
    // identifier): the lowest candidate ranked strictly below this process,
    // other than itself and not terminated; the first on equal ranks.
    static std::optional<size_t> earlierCandidate(
        const std::vector<Candidate>& candidates, int32_t processIdentifier, std::optional<Instant> launchDate);

    // The processes of this user running the same executable as this one.
    static std::vector<Candidate> candidatesFromProc(int32_t ownProcess);

private:
    QString m_bundleIdentifier;
    int32_t m_processIdentifier;
};

// The private channel through which a second start hands its request (an
// app link, or an empty text for "show yourself") to the running instance.
class ActivationChannel : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maximumMessageBytes = 4096;

    // The socket for a program identifier: $XDG_RUNTIME_DIR/<id>.activation;
    // nothing without a usable runtime folder (absolute, owned by the user,
    // private).
    static std::optional<QString> socketPath(const QString& bundleIdentifier);

    explicit ActivationChannel(QString socketPath, QObject* parent = nullptr);
    ~ActivationChannel() override;

    // Starts listening (replacing a stale socket nobody answers on); false
    // when another instance listens or the socket cannot be made.
    bool listen();
    // Sends one message to the listening instance and waits at most
    // `timeoutMs` for it to be taken; false when nobody listens.
    // What became of a message: not delivered (worth sending again),
    // delivered and taken, or delivered with no answer in time. A message
    // without an answer may still have been taken: sending it again could
    // run it twice.
    enum class Delivery { notDelivered, taken, unanswered };
    static Delivery deliver(const QString& socketPath, const QString& message, int connectTimeoutMs, int answerTimeoutMs);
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
    QLocalServer* m_server = nullptr;
};

} // namespace stridelog
