#pragma once
// One running instance per user: at launch the program looks for an earlier
// instance of itself (same user, same executable) and, when there is one,
// hands it its request over a private local socket in $XDG_RUNTIME_DIR/stridelog and
// quits. The socket only takes connections from the same user, and only
// short, single-line messages.
#include "AppGroup/Channels/ActivationChannel.h"
#include "Platform/Instant.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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

} // namespace stridelog
