#pragma once
// The leaderboard service this build talks to, as the leaderboard services
// configure it.
#include <QString>
#include <QUrl>

#include <optional>

namespace stridelog {

struct LeaderboardServer {
    QUrl baseURL; // https (plain http only to a loopback host in tests)
    QString app; // the application id the support kit sends
    QString ingestKey; // the support kit's ingest key
    QString environment; // the service environment a player record belongs to
    std::optional<QString> testKey; // sent as "X-ORV-Test-Key" when set

    friend bool operator==(const LeaderboardServer&, const LeaderboardServer&) = default;
};

} // namespace stridelog
