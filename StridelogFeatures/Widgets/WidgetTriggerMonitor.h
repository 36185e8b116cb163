#pragma once
// Says when the widgets should be refreshed before their own timeline asks:
// when today's distance passes one more landmark, or when the distance the
// widget is extrapolating from the last written snapshot has drifted too far
// from the real one (at least 10 m and a quarter of the extrapolated
// distance, at most once a minute of capture time). A value owned by the
// widget trigger feed, fed every published live snapshot in order.
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/Widget/WidgetSnapshot.h"

#include <array>
#include <optional>

namespace stridelog {

class WidgetTriggerMonitor {
public:
    enum class Trigger { landmarkCrossed, extrapolationDrift };

    static constexpr double driftMinimumM = 10;
    static constexpr double driftFraction = 0.25;
    static constexpr double repeatInterval = 60; // seconds of capture time

    WidgetTriggerMonitor() = default;

    const std::optional<WidgetSnapshot>& lastWritten() const { return written_; }

    // Remembers the snapshot last written for the widgets; handing the same
    // snapshot (same capture time) again changes nothing.
    void didWrite(const WidgetSnapshot& snapshot);

    // The distance the widgets show at `at`, from the remembered snapshot.
    std::optional<double> extrapolatedDistance(Instant at) const;

    // The trigger this live snapshot raises, if any.
    std::optional<Trigger> observe(const LiveSnapshot& live);

    bool operator==(const WidgetTriggerMonitor&) const = default;

private:
    std::optional<Instant> lastSeen_;
    std::optional<double> lastDistance_;
    std::optional<WidgetSnapshot> written_;
    std::optional<Instant> lastDrift_;
};

inline constexpr std::array<WidgetTriggerMonitor::Trigger, 2> allWidgetTriggers { WidgetTriggerMonitor::Trigger::landmarkCrossed,
    WidgetTriggerMonitor::Trigger::extrapolationDrift };

} // namespace stridelog
