#pragma once
// Today by hour for the popover's small charts: exactly 24 hourly values and
// the current hour, with the rule that turns them into bars (a bar for an
// hour with a count, a stub for an empty hour so far, nothing for the hours
// to come). Pure; any thread.
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "Platform/Calendar.h"

#include <array>
#include <optional>
#include <vector>

namespace stridelog {

struct HourSeries {
    static constexpr int hours = 24;
    static constexpr double chartHeight = 22; // points
    static constexpr double baseline = 18; // y of the baseline; bars grow up from it
    static constexpr double tallest = 18; // the largest value's bar
    static constexpr double shortest = 2; // any count above 0 shows at least this tall
    static constexpr double gap = 1.6; // between bars

    struct Bar {
        enum class Kind { value, stub, future };
        Kind kind = Kind::stub;
        double height = 0; // only for Kind::value
        bool operator==(const Bar&) const = default;
    };

    std::array<double, hours> values {}; // by local hour, each finite and ≥ 0
    std::optional<int> currentHour; // 0-23; none in previews

    // The first 24 values, the rest dropped; missing hours, values that are
    // not finite or not above 0 count as 0; the hour is clamped to 0-23.
    HourSeries(const std::vector<double>& values, std::optional<int> currentHour);

    // Clicks, scroll metres and key presses of the snapshot's day, hour by
    // hour; all zeros (with the hour of the capture) when the snapshot holds
    // no hours of the day it was captured on.
    struct Day;
    static Day today(const std::optional<DayBreakdown>& breakdown, Instant capturedAt, const Calendar& calendar);

    std::array<Bar, hours> bars() const;
    // The first hour with the largest value, when that is above 0.
    std::optional<int> busiestHour() const;
    // The left x of bar `index` in a chart `width` wide: bars share what the
    // 23 gaps leave, but are never narrower than half a point.
    static double barWidth(double width, double gap = HourSeries::gap);
    static double barX(int index, double width, double gap = HourSeries::gap);

    bool operator==(const HourSeries&) const = default;
};

struct HourSeries::Day {
    HourSeries clicks;
    HourSeries scroll;
    HourSeries keys;
    bool operator==(const Day&) const = default;
};

} // namespace stridelog
