/*
 * Merges the engine's latest snapshot with figures read from the store. currentDay() settles which
 * day is live, and shownDay() limits the window's anchor to it. overlay(), records() and
 * lifetime() each work on a copy of the stored value, so repeating a call with the same inputs
 * gives the same result.
 */
#include "StridelogFeatures/LiveState/LiveDay.h"

#include <algorithm>
#include <cmath>

namespace stridelog::LiveDay {

bool hasActivity(const Totals& totals)
{
    return !(totals.distanceM == 0 && totals.clicks.isZero() && totals.scrollM == 0 && totals.scrollSessions == 0
        && totals.keyPresses.value_or(0) == 0);
}

std::optional<DayBreakdown> breakdown(const DayKey& day, const std::optional<LiveSnapshot>& snapshot)
{
    if (snapshot && snapshot->todayHours && snapshot->todayHours->day() == day)
        return snapshot->todayHours;
    return std::nullopt;
}

DayKey currentDay(const DayKey& today, const std::optional<LiveSnapshot>& snapshot)
{
    if (snapshot && snapshot->todayHours)
        return snapshot->todayHours->day();
    return today;
}

DayKey shownDay(const std::optional<DayKey>& anchor, const DayKey& today, const std::optional<LiveSnapshot>& snapshot)
{
    // If the clock has reached the 2nd while the snapshot is still on the 1st, an anchor on the
    // 2nd shows the 1st.
    const DayKey current = currentDay(today, snapshot);
    if (anchor && *anchor <= current)
        return *anchor;
    return current;
}

std::vector<DayTotal> overlay(const std::vector<DayTotal>& rows, const DayTotal& live, const DayRange& range)
{
    if (!range.contains(live.day))
        return rows;
    std::vector<DayTotal> result;
    result.reserve(rows.size() + 1);
    for (const DayTotal& row : rows) {
        if (row.day != live.day)
            result.push_back(row);
    }
    // Live day 3 over rows 1, 3, 5 leaves 1, 5 and goes in before 5; with no later row it is
    // appended. This relies on ascending rows.
    const auto later = std::find_if(result.begin(), result.end(), [&live](const DayTotal& row) { return live.day < row.day; });
    result.insert(later, live);
    return result;
}

Records records(const Records& stored, const DayTotal& today, std::optional<double> longestSessionM)
{
    Records result = stored;
    const Totals& t = today.totals;
    // With no stored record, today must exceed zero, so an empty day never becomes a record.
    if (stored.longestDay ? t.distanceM > stored.longestDay->totals.distanceM : t.distanceM > 0)
        result.longestDay = today;
    if (stored.mostClicks ? t.clicks.total() > stored.mostClicks->totals.clicks.total() : t.clicks.total() > 0)
        result.mostClicks = today;
    if (stored.mostScroll ? t.scrollM > stored.mostScroll->totals.scrollM : t.scrollM > 0)
        result.mostScroll = today;
    if (t.keyPresses) {
        if (stored.mostKeys ? *t.keyPresses > stored.mostKeys->totals.keyPresses.value_or(0) : *t.keyPresses > 0)
            result.mostKeys = today;
    }
    // The finite check matters because infinity would pass both comparisons and then could not be
    // beaten.
    if (longestSessionM && std::isfinite(*longestSessionM) && *longestSessionM > 0
        && (!stored.longestScrollSession || *longestSessionM > stored.longestScrollSession->metres))
        result.longestScrollSession = Records::ScrollSessionRecord { today.day, *longestSessionM };
    return result;
}

LifetimeTotals lifetime(const LifetimeTotals& stored, const std::optional<Totals>& storedToday,
    const LiveSnapshot& live)
{
    LifetimeTotals result = stored;
    result.totals = live.lifetime;
    const bool liveActive = hasActivity(live.today);
    // Counts from the stored number: 10 stored days give 11 while the store has no activity for
    // today, however often this runs.
    if (liveActive && (!storedToday || !hasActivity(*storedToday)))
        result.daysTracked = stored.daysTracked + 1;
    if (liveActive && live.todayHours && live.todayHours->day() < stored.trackingSince)
        result.trackingSince = live.todayHours->day();
    return result;
}

} // namespace stridelog::LiveDay
