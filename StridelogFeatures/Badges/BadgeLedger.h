#pragma once
// The stored history condensed for the badges: one value per badge metric,
// the first day each badge definition's threshold was reached (with the
// metric's value that day), and the active-day and kilometre-day runs that
// stand at the end of the history. Built in one walk over the calendar days
// of the stored history; a plain value that may be copied between threads.
//
// Every day step goes through DayKey::adding in the calendar handed in, never
// through a fixed day length; a weekend day is one whose local noon the
// calendar's region counts as weekend.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Catalogs/BadgeCatalog.h"
#include "ActivityModel/Catalogs/ChallengeResults.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Totals/Totals.h"
#include "Platform/Calendar.h"
#include "StridelogFeatures/Badges/BadgeHeatFacts.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace stridelog {

class BadgeLedger {
public:
    struct Crossing {
        DayKey day;
        double value = 0; // the metric's value that day (trackingDays: the threshold)
        friend bool operator==(const Crossing&, const Crossing&) = default;
    };

    // A run of days: its length and the last day that extended it (absent
    // exactly when the length is 0).
    struct Run {
        int64_t length = 0;
        std::optional<DayKey> lastDay;
        friend bool operator==(const Run&, const Run&) = default;
    };

    // Nothing walked: no values, no crossings, empty runs.
    BadgeLedger(DayKey trackingSince, Calendar calendar);

    // Folds the stored days, day statistics, display days, heat facts and
    // challenge results into a ledger. The lists need no order and may hold
    // several entries of one day; entries outside the walked span are
    // ignored. Pure; never fails.
    static BadgeLedger build(const std::vector<DayTotal>& storedDays, const std::vector<DayStat>& dayStats,
        const std::vector<DisplayDay>& displayDays, const BadgeHeatFacts& heat,
        const std::vector<ChallengeResult>& challengeResults, const DayKey& trackingSince,
        const Calendar& calendar);

    // The metric's value; 0 without an entry.
    double value(BadgeMetric metric) const;
    bool hasValue(BadgeMetric metric) const;
    // Every metric that has an entry.
    std::map<BadgeMetric, double> values() const;
    const QHash<QString, Crossing>& crossings() const { return crossings_; }
    const std::optional<DayKey>& lastDay() const { return lastDay_; }
    const DayKey& trackingSince() const { return trackingSince_; }
    const Run& activeRun() const { return activeRun_; }
    const Run& kmRun() const { return kmRun_; }
    const Calendar& calendar() const { return calendar_; }

    // Values, crossings, last day, tracking-since and both runs; never the
    // calendar.
    friend bool operator==(const BadgeLedger& a, const BadgeLedger& b);

    // The most calendar days one build walks.
    static constexpr int64_t walkLimit = 100001;

private:
    class Builder;
    static constexpr size_t kMetricCount = 24;

    std::array<std::optional<double>, kMetricCount> values_ {};
    QHash<QString, Crossing> crossings_;
    std::optional<DayKey> lastDay_;
    DayKey trackingSince_;
    Run activeRun_;
    Run kmRun_;
    Calendar calendar_;
};

} // namespace stridelog
