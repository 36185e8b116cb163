#pragma once
// Live snapshots for the widget feed tests.
#include "ChallengeFixtures.h"
#include "ActivityModel/Totals/LiveSnapshot.h"

namespace stridelog::test {

inline OdometerDisplay displayAt(std::uint32_t id, QRectF bounds, const char* name)
{
    return OdometerDisplay::withComputedScale(id, DisplayKey(QStringLiteral("geo:%1").arg(id)), QString::fromLatin1(name), bounds,
        bounds.size() * 2, { 0, 0 }, std::nullopt, false);
}

// Captured at `capturedAt` with `distanceM` today, moving, keys counted, one
// 1440 × 900 display at the origin.
inline LiveSnapshot liveAt(const char* capturedAt, double distanceM = 5000)
{
    LiveSnapshot live;
    live.capturedAt = at(capturedAt);
    live.today = Totals(distanceM, ClickTotals { 40, 3, 1 }, 2.5, 2, int64_t(700));
    live.lifetime = Totals(250000, ClickTotals { 9000, 300, 20 }, 800, 90, int64_t(50000));
    live.week = { dayTotal("2027-06-14", metres(3000)), { DayKey(live.capturedAt, Calendar(TimeZone::utc())), live.today } };
    live.displays = { displayAt(1, { 0, 0, 1440, 900 }, "Built-in Display") };
    live.isMoving = true;
    live.keyboard = KeyboardPermissionState::on(false);
    return live;
}

} // namespace stridelog::test
