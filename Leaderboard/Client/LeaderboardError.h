#pragma once
// The one error of every leaderboard operation, and the reason a player name
// was refused (by the service or by the local name rules).
#include "Platform/Instant.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace stridelog {

// Why a proposed player name was refused. It is an error of its own so that the
// name rules can hand it back as such; the client wraps it in
// LeaderboardError::nameRefused.
class NameRefusal : public std::exception {
public:
    enum class Reason {
        format, // breaks the length or character rules
        reserved, // a reserved word or phrase
        blocked, // not available (service only)
        rateLimited, // changed too often (service only)
    };

    explicit NameRefusal(Reason reason, std::optional<Instant> retryAt = std::nullopt);

    Reason reason() const { return m_reason; }
    // When a rate-limited change may be tried again, where known.
    std::optional<Instant> retryAt() const { return m_retryAt; }

    // Exactly "format", "reserved", "blocked" and "rate_limited" (case-sensitive).
    static std::optional<Reason> reasonFromRawValue(QStringView raw);
    static QString rawValue(Reason reason);
    static QList<Reason> allReasons();

    const char* what() const noexcept override;

    friend bool operator==(const NameRefusal& a, const NameRefusal& b)
    {
        return a.m_reason == b.m_reason && a.m_retryAt == b.m_retryAt;
    }

private:
    Reason m_reason;
    std::optional<Instant> m_retryAt;
};

class LeaderboardError : public std::exception {
public:
    // The cases, in this order; caseName() gives each name as text.
    enum class Case {
        retryable, // no answer at all, or 429 / 5xx: may succeed later
        nameRefused, // the service refused the proposed name
        rejected, // any other refusing answer: status and service code
        tokenRevoked, // 401 with code "unauthorized": the device credential is gone
        playerGone, // the player no longer exists
        codeInvalid, // a move code or recovery key was not accepted
        periodFrozen, // the month takes no more scores
        blocked, // posting from this player is paused
        boardClosed, // the requested board is closed
        unreadableAnswer, // a 2xx answer whose body did not decode
        notJoined, // needs a joined player and there is none
        closed, // the leaderboard is not open to this client
        migrationPending, // adding this machine to a moved player is unfinished
        storage, // writing the player record to the secure store failed
        storeUnavailable, // reading the activity store failed
    };

    // A case without payload. Payload cases get empty payloads here; build
    // them with the named constructors below.
    explicit LeaderboardError(Case errorCase);

    // status and retryAfter both absent: the transport failed, no answer came.
    static LeaderboardError retryable(std::optional<int> status = std::nullopt,
                                      std::optional<double> retryAfter = std::nullopt);
    static LeaderboardError nameRefused(const NameRefusal& refusal);
    static LeaderboardError rejected(int status, const QString& code);
    // The error of a request that got no HTTP answer at all: retryable with
    // neither status nor retry-after.
    static LeaderboardError network() { return retryable(); }
    // `storage` before anything was asked of the service: the secure store
    // could not be read, so a new player was not made over whatever it may
    // hold. Its code is "unreadable".
    static LeaderboardError storeUnreadable();
    bool isStoreUnreadable() const { return m_case == Case::storage && m_code == QLatin1String("unreadable"); }

    // The two answers after which the client drops the stored player.
    bool forgetsPlayer() const { return m_case == Case::tokenRevoked || m_case == Case::playerGone; }

    Case errorCase() const { return m_case; }
    bool isRetryable() const { return m_case == Case::retryable; }
    QString caseName() const;
    static QString caseName(Case errorCase);

    // Payloads; each is meaningful only for its case.
    std::optional<int> status() const { return m_status; }
    std::optional<double> retryAfter() const { return m_retryAfter; }
    const std::optional<NameRefusal>& refusal() const { return m_refusal; }
    const QString& code() const { return m_code; } // rejected; storage (see storeUnreadable)

    const char* what() const noexcept override;

    // Same case and equal payloads; a retry-after that is not a number is
    // never equal, not even to itself.
    friend bool operator==(const LeaderboardError& a, const LeaderboardError& b);

private:
    void describe();

    Case m_case;
    std::optional<int> m_status;
    std::optional<double> m_retryAfter;
    std::optional<NameRefusal> m_refusal;
    QString m_code;
    std::string m_what;
};

} // namespace stridelog
