/*
 * Compares each live snapshot with the previous one and with the snapshot last written, raising at
 * most one trigger per call. The written snapshot is the baseline for drift, extrapolated with the
 * same function that fills the widget entries. A fall in distance discards it, and drift then goes
 * unreported until didWrite supplies another; landmark crossings need no baseline.
 */
#include "StridelogFeatures/Widgets/WidgetTriggerMonitor.h"

#include "ActivityModel/Catalogs/Landmarks.h"
#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogFeatures/Widgets/WidgetEntry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace stridelog {

namespace {

// The landmarks' distances followed by the Moon's, made once.
const std::vector<double>& landmarkMetres()
{
    static const std::vector<double> metres = [] {
        std::vector<double> list;
        for (const Landmark& landmark : Landmarks::all(CopyFormat::englishPOSIX()))
            list.push_back(landmark.metres);
        list.push_back(Landmarks::moon(CopyFormat::englishPOSIX()).metres);
        return list;
    }();
    return metres;
}

// How many landmarks lie at or below the distance.
size_t landmarkIndex(double distanceM)
{
    const std::vector<double>& metres = landmarkMetres();
    // Counts instead of searching, so the list needn't be sorted.
    return static_cast<size_t>(std::count_if(metres.begin(), metres.end(), [&](double m) { return m <= distanceM; }));
}

} // namespace

void WidgetTriggerMonitor::didWrite(const WidgetSnapshot& snapshot)
{
    if (written_ && written_->capturedAt == snapshot.capturedAt)
        return;
    written_ = snapshot;
    // A new baseline also ends the waiting time, so drift from it can be reported at once.
    lastDrift_.reset();
}

std::optional<double> WidgetTriggerMonitor::extrapolatedDistance(Instant at) const
{
    if (!written_)
        return std::nullopt;
    return WidgetEntryBuilder::extrapolatedDistance(*written_, (at - written_->capturedAt) / 60);
}

std::optional<WidgetTriggerMonitor::Trigger> WidgetTriggerMonitor::observe(const LiveSnapshot& live)
{
    const Instant captured = live.capturedAt;
    if (lastSeen_ && captured < *lastSeen_)
        return std::nullopt; // a stale snapshot delivered late

    const double d = std::isfinite(live.today.distanceM) && live.today.distanceM > 0 ? live.today.distanceM : 0;
    const std::optional<double> p = lastDistance_;
    // Stored before the returns below, so that paused or idle snapshots also move the comparison
    // point forward.
    lastSeen_ = captured;
    lastDistance_ = d;
    if (!p)
        return std::nullopt;
    if (*p > d) {
        // The day rolled over or counts were erased: the written snapshot no
        // longer describes today.
        written_.reset();
        lastDrift_.reset();
        return std::nullopt;
    }
    if (live.isPaused)
        return std::nullopt;
    if (d == *p && !live.isMoving)
        return std::nullopt;
    // A jump over several landmarks raises one trigger, and returning here leaves the drift's
    // waiting time untouched.
    if (landmarkIndex(*p) < landmarkIndex(d))
        return Trigger::landmarkCrossed;
    if (!written_)
        return std::nullopt;

    // The dereference relies on the test of written_ just above.
    const double shown = *extrapolatedDistance(captured);
    const double drift = std::abs(d - shown);
    // Both limits must be reached. With 100 m shown, 120 m is within a quarter and stays silent,
    // while 130 m triggers; with 20 m shown a quarter is only 5 m, so the 10 m minimum decides.
    if (drift < driftMinimumM || drift < driftFraction * shown)
        return std::nullopt;
    if (lastDrift_ && captured - *lastDrift_ < repeatInterval)
        return std::nullopt;
    lastDrift_ = captured;
    return Trigger::extrapolationDrift;
}

} // namespace stridelog
