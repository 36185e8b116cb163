#pragma once
// The application's way to the leaderboard service: every request goes over
// the support kit's HTTPS transport (its identification headers, its https
// rule), and every HTTP answer, whatever its status, comes back raw, so that
// the leaderboard's own decoding and error mapping see the status, body and
// headers the service sent. A send fails (with the kit's ORVTransportError)
// only when no HTTP answer arrived at all.
//
// Each request may take 20 s without progress (its own time-out) and 40 s in
// all; nothing is cached and no cookie is kept or sent.
#include "Leaderboard/Client/LeaderboardTransport.h"
#include "ORVCoreKit/Reports/ORVTransport.h"
#include "Stridelog/Leaderboard/LeaderboardServer.h"

namespace stridelog {

class ORVTransportLeaderboardTransport final : public LeaderboardTransport {
public:
    static constexpr double kWholeRequestLimit = 40.0; // seconds

    // `client` is the kit's client string (bundle id, version and build).
    static ORVTransportLeaderboardTransport live(LeaderboardServer server, QString client);

    // Over another executor (tests count or fail what goes out).
    ORVTransportLeaderboardTransport(LeaderboardServer server, QString client, orv::ORVPerform perform);

    QCoro::Task<LeaderboardResponse> send(LeaderboardRequest request) override;
    void cancelInFlight() override;

    const LeaderboardServer& server() const { return m_server; }
    const QString& client() const { return m_client; }

private:
    LeaderboardServer m_server;
    QString m_client;
    orv::ORVPerform m_perform;
};

} // namespace stridelog
