#pragma once
// What the updater reported, as one value the state rule consumes. A numeric
// code is the updater's own error code, present only when the error is one of
// the updater's (transport and file errors carry none).
#include "Platform/Instant.h"

#include <QString>

#include <array>
#include <optional>

namespace stridelog {

class UpdaterEvent {
public:
    enum class Kind {
        started,
        foundUpdate,
        noUpdate,
        downloadFailed,
        cancelled,
        aborted,
        cycleFinished,
        startFailed,
        checkStarted,
        downloadStarted,
        downloaded,
    };

    // An error with this code means that no update was found.
    static constexpr int noUpdateCode = 1001;
    // Errors with these codes are cancellations, never failures.
    static constexpr std::array<int, 2> cancellationCodes { 4007, 4008 };
    static bool isCancellation(int code) { return code == cancellationCodes[0] || code == cancellationCodes[1]; }

    // The code text of a failure: the base alone without a numeric code, else
    // the base, "_" and the code in decimal ("UPDATER_CHECK_FAILED_-3").
    static QString failureCode(const QString& base, std::optional<int> code);

    static UpdaterEvent started(std::optional<Instant> lastCheckedAt);
    static UpdaterEvent foundUpdate(QString version);
    static UpdaterEvent noUpdate(Instant at);
    static UpdaterEvent downloadFailed(std::optional<int> code);
    static UpdaterEvent cancelled(std::optional<Instant> lastCheckedAt);
    static UpdaterEvent aborted(std::optional<int> code, Instant at, std::optional<Instant> lastCheckedAt);
    static UpdaterEvent cycleFinished(
        bool failed, std::optional<int> code, Instant at, std::optional<Instant> lastCheckedAt);
    static UpdaterEvent startFailed() { return UpdaterEvent(Kind::startFailed); }
    static UpdaterEvent checkStarted() { return UpdaterEvent(Kind::checkStarted); }
    static UpdaterEvent downloadStarted() { return UpdaterEvent(Kind::downloadStarted); }
    static UpdaterEvent downloaded() { return UpdaterEvent(Kind::downloaded); }

    Kind kind() const { return m_kind; }
    const QString& version() const { return m_version; }
    std::optional<int> code() const { return m_code; }
    Instant at() const { return m_at; }
    std::optional<Instant> lastCheckedAt() const { return m_lastCheckedAt; }
    bool failed() const { return m_failed; }

    // Same case and every payload field equal (fields a case does not carry
    // stay at their defaults).
    bool operator==(const UpdaterEvent&) const = default;

private:
    explicit UpdaterEvent(Kind kind)
        : m_kind(kind)
    {
    }
    Kind m_kind;
    QString m_version;
    std::optional<int> m_code;
    Instant m_at;
    std::optional<Instant> m_lastCheckedAt;
    bool m_failed = false;
};

} // namespace stridelog
