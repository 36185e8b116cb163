/*
 * Builds a lookup that reads the live state's snapshot afresh on each call, so whoever holds it
 * follows display changes without a new lookup.
 */
#include "StridelogUI/Sources/ScreenSources.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Foundation/ScreenDockEdges.h"

namespace stridelog {

ScreenSources::DockEdgeLookup ScreenSources::liveDockEdge(QPointer<LiveState> liveState)
{
    return [liveState](const DisplayKey& key) {
        if (!liveState || !liveState->snapshot())
            return DockEdge::hidden;
        return ScreenDockEdges::current(key, liveState->snapshot()->displays);
    };
}

} // namespace stridelog
