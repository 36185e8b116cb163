/*
 * Checks the optional settings in one place, so that code holding a server needs no further test
 * of its address or ingest key.
 */
#include "Stridelog/Leaderboard/LeaderboardServer.h"

#include "Leaderboard/Models/PlayerRecord.h"
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"

namespace stridelog {

std::optional<LeaderboardServer> LeaderboardServer::configured(const std::optional<QString>& testKey,
    const std::optional<QUrl>& address, const QString& ingestKey, const QString& app)
{
    if (!address || !address->isValid() || !DiagnosticsAvailability::isConfigured(ingestKey))
        return std::nullopt;
    LeaderboardServer server;
    server.baseURL = *address;
    server.app = app;
    server.ingestKey = ingestKey;
    server.environment = LeaderboardEnvironment::live;
    if (testKey) {
        // A key with another prefix is dropped while the server is still returned: " orv_tk_1 " is
        // kept as "orv_tk_1", "tk_1" leaves testKey empty.
        const QString trimmed = testKey->trimmed();
        if (trimmed.startsWith(testKeyPrefix))
            server.testKey = trimmed;
    }
    return server;
}

} // namespace stridelog
