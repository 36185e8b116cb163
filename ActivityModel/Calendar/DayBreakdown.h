#pragma once
// One local day's activity hour by hour: its hourly rows merged by key, its
// key hours merged by hour start and its longest scroll session. The engine
// folds new rows in on every tick, so lookups go through indexes, never scans.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Totals/Totals.h"

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

namespace stridelog {

class DayBreakdown {
public:
    // Starts empty for the day and folds the rows in: rows of other days,
    // empty rows, key hours without presses and a longest session that is not
    // a finite value above 0 are dropped.
    DayBreakdown(DayKey day, const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keyHours,
        std::optional<double> longestScrollSessionM);
    static DayBreakdown empty(DayKey day);

    const DayKey& day() const { return m_day; }
    // At most one row per HourBucket::Key, in order of first arrival.
    const std::vector<HourBucket>& buckets() const { return m_buckets; }
    // At most one per hour start, in order of first arrival.
    const std::vector<KeyHour>& keyHours() const { return m_keyHours; }
    // Present only as a finite value above 0.
    std::optional<double> longestScrollSessionM() const { return m_longestScrollSessionM; }

    void add(const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keyHours,
        std::optional<double> longestScrollSessionM);
    // Ignored when the row is of another day or empty.
    void add(const HourBucket& bucket);
    // The row of an hour of this day on a display, for a caller that adds to
    // one row many times over (the engine's scroll backlog): created with zero
    // counts when missing, which the caller then makes non-empty. Nothing for
    // an hour of another day. The pointer holds until the next row is created.
    HourBucket* row(const LocalHour& hour, const DisplayKey& display, InputDevice device = InputDevice::any);
    // Ignored when the count is below 1 or the hour is of another day.
    void addKeyPresses(int64_t count, const LocalHour& hour);
    // Kept when finite, above 0 and longer than the current longest.
    void recordScrollSession(double metres);

    // Sums in row order; key presses absent while there is no key hour.
    Totals totals() const;

    // Same day, same rows in the same order, same longest (the indexes play no part).
    friend bool operator==(const DayBreakdown& a, const DayBreakdown& b);

private:
    explicit DayBreakdown(DayKey day);

    DayKey m_day;
    std::vector<HourBucket> m_buckets;
    std::vector<KeyHour> m_keyHours;
    std::optional<double> m_longestScrollSessionM;
    std::unordered_map<HourBucket::Key, std::size_t> m_bucketIndex;
    // Keyed by the hour start's seconds; 0 and -0 hash alike.
    std::unordered_map<double, std::size_t> m_keyIndex;
};

} // namespace stridelog
