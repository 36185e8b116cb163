#pragma once
// The widget snapshot the application writes for the widgets, built from the
// engine's latest live snapshot: which figures are copied, which are withheld
// (key presses while key counting is unavailable), the week merged to seven
// days, the trailing rate made safe, the main display's heat preview, and the
// month's challenge condensed into the snapshot's challenge block. Pure
// functions over values, safe from any thread.
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/Widget/WidgetSnapshot.h"
#include "StridelogFeatures/Challenges/ChallengeHistory.h"

#include <optional>
#include <vector>

namespace stridelog {

class Calendar;

namespace WidgetSnapshotBuilder {

// The week of the live snapshot, the keyboard availability of its
// permission, and the main display's movement grid (an empty grid when today
// has none; no preview without a main display).
WidgetSnapshot build(const LiveSnapshot& live, Instant now, Units units, double rateMPerMin, const DayKey& trackingSince,
    const std::optional<WidgetChallenge>& challenge);

// The same from explicit inputs; no preview without `mainDisplayGrid`.
WidgetSnapshot build(const LiveSnapshot& live, Instant now, const std::vector<DayTotal>& week, Units units,
    KeyboardAvailability keyboard, double rateMPerMin, const std::optional<HeatGrid>& mainDisplayGrid,
    const DayKey& trackingSince, const std::optional<WidgetChallenge>& challenge);

// The last snapshot before the application quits: no trailing rate (the
// widgets stop extrapolating) and no challenge block.
WidgetSnapshot atQuit(const LiveSnapshot& live, Instant now, Units units, const DayKey& trackingSince);

// The challenge block: the off block of the current month while challenges
// are switched off; nothing without a progress; the upcoming block with the
// day the first challenge starts while it has not begun (the widget says so,
// as the Challenges page does, rather than a sentence meant for a program
// that is not running); otherwise the month's figures with one value per day
// and the year's twelve levels.
std::optional<WidgetChallenge> challenge(const std::optional<ChallengeProgress>& progress, const std::vector<DayTotal>& days,
    const std::optional<DayKey>& countingSince, const std::optional<ChallengeHistory::Year>& year, bool enabled, Instant now,
    const Calendar& calendar);

} // namespace WidgetSnapshotBuilder

} // namespace stridelog
