#pragma once
// One page of the History screen: a day, a rolling seven-day week, a month or
// a year of one metric, with one bar per hour, day or month, the period's
// total, one summary line and the anchors of the previous and next pages.
// Built by pure functions from stored rows (hour rows for a day, day totals
// otherwise), or loaded through the store's read protocol. The main window's
// state pages with previousAnchor() and nextAnchor().
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Coding/RawValue.h"
#include "ActivityModel/Totals/Totals.h"
#include "StridelogFeatures/History/HistoryAggregation.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace stridelog {

class StoreReading;

enum class HistoryPeriod { day, week, month, year };

template <>
struct RawValues<HistoryPeriod> {
    static constexpr std::array<std::pair<HistoryPeriod, const char*>, 4> table { {
        { HistoryPeriod::day, "day" },
        { HistoryPeriod::week, "week" },
        { HistoryPeriod::month, "month" },
        { HistoryPeriod::year, "year" },
    } };
};

enum class HistoryMetric { distance, clicks, scroll, keys };

template <>
struct RawValues<HistoryMetric> {
    static constexpr std::array<std::pair<HistoryMetric, const char*>, 4> table { {
        { HistoryMetric::distance, "distance" },
        { HistoryMetric::clicks, "clicks" },
        { HistoryMetric::scroll, "scroll" },
        { HistoryMetric::keys, "keys" },
    } };
};

// The metric's value of a day's or hour's totals: metres for distance and
// scroll, counts for clicks (all buttons) and keys; none for keys when no key
// presses were recorded.
std::optional<double> metricValue(HistoryMetric metric, const Totals& totals);

// One bar of a history page.
struct HistoryBar {
    // Which hour, day or month the bar stands for. Compares (and hashes) by
    // kind first, then by its hour or day.
    class Slot {
    public:
        enum class Kind { hour, day, month };

        static Slot hour(int64_t hour) { return Slot(Kind::hour, hour, DayKey()); }
        static Slot day(const DayKey& day) { return Slot(Kind::day, 0, day); }
        // Named by the month's first day.
        static Slot month(const DayKey& firstDay) { return Slot(Kind::month, 0, firstDay); }

        Kind kind() const { return kind_; }
        // The hour of an hour slot (0 for the others).
        int64_t hourValue() const { return hour_; }
        // The day of a day slot, the first day of a month slot; none for an hour.
        std::optional<DayKey> dayKey() const
        {
            if (kind_ == Kind::hour)
                return std::nullopt;
            return day_;
        }

        friend bool operator==(const Slot&, const Slot&) = default;

    private:
        Slot(Kind kind, int64_t hour, DayKey day)
            : kind_(kind)
            , hour_(hour)
            , day_(std::move(day))
        {
        }
        Kind kind_;
        int64_t hour_;
        DayKey day_;
    };

    Slot slot = Slot::hour(0);
    double value = 0; // the metric's value; 0 where key presses are absent
    bool isCurrent = false; // today's day or today's month; never an hour

    const Slot& id() const { return slot; }
    friend bool operator==(const HistoryBar&, const HistoryBar&) = default;
};

size_t qHash(const HistoryBar::Slot& slot, size_t seed = 0) noexcept;

// The page's summary line.
class HistorySubline {
public:
    enum class Kind { busiestHour, dailyAverage, monthlyAverage, keysSince };

    static HistorySubline busiestHour(int64_t hour) { return HistorySubline(Kind::busiestHour, hour, 0, DayKey()); }
    static HistorySubline dailyAverage(double value) { return HistorySubline(Kind::dailyAverage, 0, value, DayKey()); }
    static HistorySubline monthlyAverage(double value)
    {
        return HistorySubline(Kind::monthlyAverage, 0, value, DayKey());
    }
    static HistorySubline keysSince(const DayKey& day) { return HistorySubline(Kind::keysSince, 0, 0, day); }

    Kind kind() const { return kind_; }
    int64_t hour() const { return hour_; } // busiestHour
    double average() const { return average_; } // dailyAverage, monthlyAverage
    const DayKey& day() const { return day_; } // keysSince

    friend bool operator==(const HistorySubline&, const HistorySubline&) = default;

private:
    HistorySubline(Kind kind, int64_t hour, double average, DayKey day)
        : kind_(kind)
        , hour_(hour)
        , average_(average)
        , day_(std::move(day))
    {
    }
    Kind kind_;
    int64_t hour_;
    double average_;
    DayKey day_;
};

// The page as a value. Its fields are read through accessors named as the
// fields, beside the static functions of the same names that work them out.
class HistoryModel {
public:
    HistoryModel(HistoryPeriod period, HistoryMetric metric, DayKey anchor, DayRange range,
        std::vector<HistoryBar> bars, std::optional<double> total, std::optional<HistorySubline> subline,
        bool keysNeverOn, std::optional<DayKey> previousAnchor, std::optional<DayKey> nextAnchor);

    HistoryPeriod period() const { return period_; }
    HistoryMetric metric() const { return metric_; }
    const DayKey& anchor() const { return anchor_; } // any day inside the period
    const DayRange& range() const { return range_; } // the period's first and last day
    const std::vector<HistoryBar>& bars() const { return bars_; } // in time order
    const std::optional<double>& total() const { return total_; } // none exactly when keysNeverOn
    const std::optional<HistorySubline>& subline() const { return subline_; }
    // Key presses asked for, none recorded in the period, counting not on.
    bool keysNeverOn() const { return keysNeverOn_; }
    const std::optional<DayKey>& previousAnchor() const { return previousAnchor_; } // none at the start of tracking
    const std::optional<DayKey>& nextAnchor() const { return nextAnchor_; } // none once the period reaches today

    friend bool operator==(const HistoryModel&, const HistoryModel&) = default;

    // The days of the period holding `anchor`: the day alone; the rolling week
    // counted back from today; the calendar month or year.
    static DayRange range(HistoryPeriod period, const DayKey& anchor, const DayKey& today, const Calendar& calendar);

    // The first day of the period before the one holding `anchor`; none when the
    // day before this period cannot be formed or lies before `trackingSince`.
    static std::optional<DayKey> previousAnchor(HistoryPeriod period, const DayKey& anchor, const DayKey& today,
        const std::optional<DayKey>& trackingSince, const Calendar& calendar);

    // The first day of the period after the one holding `anchor`: today when that
    // day is today, none when it lies after today or cannot be formed.
    static std::optional<DayKey> nextAnchor(HistoryPeriod period, const DayKey& anchor, const DayKey& today,
        const Calendar& calendar);

    // The page from rows already read. The day period reads only the hour rows
    // and key hours, the other periods only the day totals.
    static HistoryModel build(HistoryPeriod period, HistoryMetric metric, const DayKey& anchor, const DayKey& today,
        KeyboardAvailability keyboard, const std::optional<DayKey>& trackingSince,
        const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keys, const std::vector<DayTotal>& days,
        const Calendar& calendar);

    // The page read through the store: the tracking-since day, then the
    // anchor's hour rows and key hours (day period) or the period's day
    // totals, one read after another. The first failing read's error ends the
    // load. `store` must outlive the load.
    static QCoro::Task<HistoryModel> load(StoreReading& store, HistoryPeriod period, HistoryMetric metric,
        DayKey anchor, DayKey today, KeyboardAvailability keyboard, Calendar calendar);

private:
    HistoryPeriod period_;
    HistoryMetric metric_;
    DayKey anchor_;
    DayRange range_;
    std::vector<HistoryBar> bars_;
    std::optional<double> total_;
    std::optional<HistorySubline> subline_;
    bool keysNeverOn_;
    std::optional<DayKey> previousAnchor_;
    std::optional<DayKey> nextAnchor_;
};

} // namespace stridelog
