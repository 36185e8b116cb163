#pragma once
// The figures of the Keyboard tab: today's key presses per hour, typed pages,
// the busiest hour, presses per active hour, and the last seven days. Built in
// one pass from values already read; pure.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/Totals/Totals.h"
#include "Platform/Calendar.h"
#include "StridelogFeatures/History/HistoryAggregation.h"
#include "StridelogFeatures/Screens/KeyboardViewState.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

struct KeyboardTabModel {
    struct BusiestHour {
        int64_t hour = 0;
        int64_t presses = 0;
        bool operator==(const BusiestHour&) const = default;
    };

    static constexpr int64_t keysPerTypedPage = TypedPages::keysPerTypedPage;

    KeyboardViewState state = KeyboardViewState::off();
    int64_t todayPresses = 0;
    int64_t typedPages = 0;
    std::vector<HourBar> hourly; // 24; only key presses are set
    std::optional<BusiestHour> busiestHour; // earliest hour of the highest count above 0
    int64_t perActiveHour = 0;
    int64_t activeHours = 0;
    std::vector<DayBar> last7Days; // oldest first, ending today
    int64_t last7DaysTotal = 0;

    // `keyHours` are today's rows (rows of other days are ignored); `days` the
    // stored day totals of at least the last seven days. When any key-hour
    // row is given, today's day bar takes today's presses, whatever the
    // stored total of today holds.
    KeyboardTabModel(KeyboardViewState state, const std::vector<KeyHour>& keyHours, const DayKey& today,
        const std::vector<DayTotal>& days, const Calendar& calendar);

    // The model of the snapshot's day from its breakdown; nothing without one.
    static std::optional<KeyboardTabModel> live(const LiveSnapshot& snapshot, const std::vector<DayTotal>& days,
        const Calendar& calendar);

    static int64_t typedPagesOf(int64_t keyPresses) { return TypedPages::of(keyPresses); }

    bool operator==(const KeyboardTabModel&) const = default;
};

} // namespace stridelog
