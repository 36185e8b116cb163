#pragma once
// The counts the engine has made but not yet handed to the store: per
// (local hour, display) buckets, key presses per hour and the longest scroll
// session per day. Every row has an index entry, so adding to an existing
// row is a lookup, never a scan; rows stay put until take().
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Totals/StoreDelta.h"
#include "ActivityModel/Totals/Totals.h"

#include <unordered_map>
#include <vector>

namespace stridelog {

class HourAccumulator {
public:
    bool isEmpty() const { return m_buckets.empty() && m_keyHours.empty() && m_dayStats.empty(); }

    // Everything as a delta (no heat, no sightings), leaving it empty.
    StoreDelta take();

    // Only finite metres above 0 are added.
    void addDistance(double metres, const LocalHour& hour, const DisplayKey& display);
    // Refused only when all three buttons are 0.
    void addClicks(const ClickTotals& clicks, const LocalHour& hour, const DisplayKey& display);
    void addScroll(double metres, const LocalHour& hour, const DisplayKey& display);
    // The row of (hour, display), created with zero counts when missing, for
    // a caller that adds to one row many times over; it adds only finite
    // metres above 0, as the add functions do. The reference holds until the
    // next row is created.
    HourBucket& row(const LocalHour& hour, const DisplayKey& display) { return bucket(hour, display); }
    // Only counts of 1 or more.
    void addKeyPresses(int64_t count, const LocalHour& hour);
    // Booked in the hour, on the display and on the day where it started.
    void addSession(const ScrollSession& session, const DisplayKey& display);

    const std::vector<HourBucket>& buckets() const { return m_buckets; }
    const std::vector<KeyHour>& keyHours() const { return m_keyHours; }
    const std::vector<DayStat>& dayStats() const { return m_dayStats; }

    // Totals of rows; key presses stay absent without any key hour.
    static Totals totals(const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keyHours);
    // The same, restricted to one local day.
    static Totals totals(const DayKey& day, const std::vector<HourBucket>& buckets,
        const std::vector<KeyHour>& keyHours);

    friend bool operator==(const HourAccumulator& a, const HourAccumulator& b)
    {
        return a.m_buckets == b.m_buckets && a.m_keyHours == b.m_keyHours && a.m_dayStats == b.m_dayStats;
    }

private:
    struct InstantHash {
        size_t operator()(Instant instant) const noexcept { return qHash(instant); }
    };

    HourBucket& bucket(const LocalHour& hour, const DisplayKey& display);

    std::vector<HourBucket> m_buckets;
    std::unordered_map<HourBucket::Key, size_t> m_bucketIndex;
    std::vector<KeyHour> m_keyHours;
    std::unordered_map<Instant, size_t, InstantHash> m_keyIndex;
    std::vector<DayStat> m_dayStats;
    std::unordered_map<DayKey, size_t> m_statIndex;
};

} // namespace stridelog
