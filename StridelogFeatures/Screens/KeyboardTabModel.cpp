/*
 * Derives the Keyboard tab's figures from hour and day bars. The hour loop comes first, since the
 * typed pages, the average and today's day bar need its total. The seven-day sum comes last, so it
 * includes today's replaced bar.
 */
#include "StridelogFeatures/Screens/KeyboardTabModel.h"

#include "ActivityModel/Totals/CountMath.h"

#include <cmath>

namespace stridelog {

KeyboardTabModel::KeyboardTabModel(KeyboardViewState viewState, const std::vector<KeyHour>& keyHours,
    const DayKey& today, const std::vector<DayTotal>& days, const Calendar& calendar)
    : state(viewState)
    , hourly(HistoryAggregation::hoursOfDay({}, keyHours, today, calendar))
    , last7Days(HistoryAggregation::last7Days(days, today, calendar))
{
    int64_t best = 0;
    std::optional<int64_t> bestHour;
    for (const HourBar& bar : hourly) {
        const int64_t presses = bar.totals.keyPresses.value_or(0);
        todayPresses = addCounts(todayPresses, presses);
        if (presses > 0)
            ++activeHours;
        // The first bar seeds the search even at 0, and the strict comparison keeps the earlier
        // hour on a tie: 500 presses at 9 and at 14 give 9.
        if (!bestHour || presses > best) {
            best = presses;
            bestHour = bar.hour;
        }
    }
    typedPages = TypedPages::of(todayPresses);
    // 1000 presses over 3 active hours give 333; without an active hour the average stays 0.
    if (activeHours > 0)
        perActiveHour = int64_t(std::round(double(todayPresses) / double(activeHours)));
    if (bestHour && best > 0)
        busiestHour = BusiestHour { *bestHour, best };
    if (!keyHours.empty() && !last7Days.empty())
        last7Days.back().totals.keyPresses = todayPresses;
    for (const DayBar& bar : last7Days)
        last7DaysTotal = addCounts(last7DaysTotal, bar.totals.keyPresses.value_or(0));
}

std::optional<KeyboardTabModel> KeyboardTabModel::live(const LiveSnapshot& snapshot,
    const std::vector<DayTotal>& days, const Calendar& calendar)
{
    if (!snapshot.todayHours)
        return std::nullopt;
    const DayBreakdown& breakdown = *snapshot.todayHours;
    return KeyboardTabModel(KeyboardViewState(snapshot.keyboard), breakdown.keyHours(), breakdown.day(), days,
        calendar);
}

} // namespace stridelog
