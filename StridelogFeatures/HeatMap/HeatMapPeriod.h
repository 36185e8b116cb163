#pragma once
// The period the Heat Map screen shows (one chosen day, today, the last 7 or
// the last 30 days), its day range, and the entries of the period menu.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Coding/RawValue.h"
#include "StridelogFeatures/History/HistoryAggregation.h"

#include <optional>

namespace stridelog {

class HeatMapPeriod {
public:
    enum class Kind { today, day, last7Days, last30Days };

    static HeatMapPeriod today() { return HeatMapPeriod(Kind::today, {}); }
    static HeatMapPeriod day(DayKey day) { return HeatMapPeriod(Kind::day, std::move(day)); }
    static HeatMapPeriod last7Days() { return HeatMapPeriod(Kind::last7Days, {}); }
    static HeatMapPeriod last30Days() { return HeatMapPeriod(Kind::last30Days, {}); }

    Kind kind() const { return kind_; }
    // The chosen day of a `day` period.
    std::optional<DayKey> chosenDay() const
    {
        return kind_ == Kind::day ? std::optional<DayKey>(day_) : std::nullopt;
    }

    // day: that day; today: today; the rolling periods end on today. A today
    // key that cannot be stepped gives today alone.
    DayRange range(const DayKey& today, const Calendar& calendar) const;

    // A chosen day equal to today's key is still not `today`.
    bool operator==(const HeatMapPeriod&) const = default;

private:
    HeatMapPeriod(Kind kind, DayKey day)
        : kind_(kind)
        , day_(std::move(day))
    {
    }
    Kind kind_;
    DayKey day_;
};

size_t qHash(const HeatMapPeriod& period, size_t seed = 0);

enum class HeatPeriodChoice { today, chooseDay, last7Days, last30Days };

template <>
struct RawValues<HeatPeriodChoice> {
    static constexpr std::array<std::pair<HeatPeriodChoice, const char*>, 4> table { {
        { HeatPeriodChoice::today, "today" },
        { HeatPeriodChoice::chooseDay, "chooseDay" },
        { HeatPeriodChoice::last7Days, "last7Days" },
        { HeatPeriodChoice::last30Days, "last30Days" },
    } };
};

// The menu entry of a period; any chosen day is `chooseDay`.
HeatPeriodChoice heatPeriodChoice(const HeatMapPeriod& period);

// Whether the period menu draws a separator after the entry: after "Choose
// Day…", so the single days stand apart from the rolling periods.
constexpr bool isFollowedBySeparator(HeatPeriodChoice choice)
{
    return choice == HeatPeriodChoice::chooseDay;
}

} // namespace stridelog
