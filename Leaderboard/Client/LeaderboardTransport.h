#pragma once
// The leaderboard module's only way to the network. The application carries
// requests over the support kit's HTTPS transport; tests use their own.
#include "Leaderboard/Client/LeaderboardRequest.h"

#include <qcoro/qcorotask.h>

namespace stridelog {

class LeaderboardTransport {
public:
    virtual ~LeaderboardTransport() = default;

    // Sends one request and gives back the answer whatever its status: an
    // answer outside 200-299 is returned, not thrown, so that the client's own
    // decoding and error mapping see it. Throws (any exception) only when no
    // HTTP answer came back at all; the client never looks at what it threw.
    // Runs on the calling thread's event loop.
    virtual QCoro::Task<LeaderboardResponse> send(LeaderboardRequest request) = 0;
    // Ends every send of the calling thread still waiting for its answer:
    // each fails as one that got no answer, and its sender goes on before
    // this returns. The client calls it on its thread as that thread ends,
    // so no request in flight leaves its operation suspended for good.
    virtual void cancelInFlight() { }
};

} // namespace stridelog
