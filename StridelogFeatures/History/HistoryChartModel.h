#pragma once
// The History screen's bar chart as plain values: one bar per slot of the page
// (an hour, a day or a month) with its labels and spoken value, the
// value-axis ticks with their labels, the unit distances are read in, the
// busiest bar, which bars lie in the future and the width of a bar within its
// slot. HistoryText::chart builds it from a HistoryModel. Immutable; any thread.
#include "StridelogFeatures/History/HistoryModel.h"
#include "StridelogFeatures/Texts/HistoryText.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

// One value-axis tick, its value in the metric's base unit.
struct HistoryChartTick {
    double value = 0;
    QString label;

    friend bool operator==(const HistoryChartTick&, const HistoryChartTick&) = default;
};

struct HistoryChartModel {
    // What one bar stands for.
    enum class Axis { hour, day, month };

    struct Bar {
        int64_t index = 0;
        QString label; // short label under the bar, often empty
        QString spokenLabel; // full name of the slot
        double value = 0; // base unit; 0 for future slots; never negative
        HistorySpokenValue spokenValue = HistorySpokenValue::count(0);
        bool isCurrent = false;
        bool isFuture = false; // after today, or after the current hour of today

        int64_t id() const { return index; }
        friend bool operator==(const Bar&, const Bar&) = default;
    };

    using Tick = HistoryChartTick;

    Axis axis = Axis::day;
    std::vector<Bar> bars;
    std::vector<Tick> ticks; // ascending, first tick 0
    double widthRatio = 0.5; // bar width as a fraction of its slot
    bool isEmpty = true; // no bar above 0
    std::optional<int64_t> busiestIndex; // the first bar of the greatest value
    double unitFactor = 1; // metres per display unit (1, 1000, 0.3048, 1609.344); 1 for counts
    QString unitName; // long name of the display unit; empty for counts

    HistoryChartModel() = default;
    // A unit factor of 0 or less (or not a number) is stored as 1.
    HistoryChartModel(Axis axis, std::vector<Bar> bars, std::vector<Tick> ticks, double widthRatio, bool isEmpty,
        std::optional<int64_t> busiestIndex, double unitFactor, QString unitName);

    // The top of the value axis: the last tick's value (1 without ticks),
    // never below the least positive double.
    double top() const;

    // Bar width within its slot: day 0.62, week 0.5, month 0.66, year 0.5.
    static double widthRatioFor(HistoryPeriod period);

    // Rounded steps (1, 2, 2.5, 5 or 10 times a power of ten) from 0 that
    // reach the maximum in about `count` steps, at most 12 values plus one to
    // cover the maximum; the single value 0 for a maximum that is not a
    // finite number above 0.
    static std::vector<double> niceTicks(double maximum, int64_t count);

    friend bool operator==(const HistoryChartModel&, const HistoryChartModel&) = default;
};


template <>
struct RawValues<HistoryChartModel::Axis> {
    static constexpr std::array<std::pair<HistoryChartModel::Axis, const char*>, 3> table { {
        { HistoryChartModel::Axis::hour, "hour" },
        { HistoryChartModel::Axis::day, "day" },
        { HistoryChartModel::Axis::month, "month" },
    } };
};

} // namespace stridelog
