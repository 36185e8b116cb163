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

    // Where the tester's key is stored in the application's settings, and
    // the prefix every test key begins with.
    static inline const QString storedTestKeyName = QStringLiteral("ORVCoreTestKey");
    static inline const QString testKeyPrefix = QStringLiteral("orv_tk_");

    // The server for this process: nothing without an address or without a
    // usable ingest key. A stored test key counts trimmed and only when it
    // begins with the test-key prefix, in every build.
    static std::optional<LeaderboardServer> configured(const std::optional<QString>& testKey,
        const std::optional<QUrl>& address, const QString& ingestKey, const QString& app);

    friend bool operator==(const LeaderboardServer&, const LeaderboardServer&) = default;
};

} // namespace stridelog
