/*
 * Folds incoming rows into two vectors, each paired with a hash index that maps a row's key to its
 * position, so a repeat merges in place and a newcomer is appended. The positions hold because
 * rows are only ever appended; code that removed or reordered rows would have to rebuild the
 * index. Totals are summed from the rows on request, not cached.
 */
#include "ActivityModel/Calendar/DayBreakdown.h"

#include "ActivityModel/Totals/CountMath.h"

#include <cmath>

namespace stridelog {

DayBreakdown::DayBreakdown(DayKey day)
    : m_day(std::move(day))
{
}

DayBreakdown::DayBreakdown(DayKey day, const std::vector<HourBucket>& buckets,
    const std::vector<KeyHour>& keyHours, std::optional<double> longestScrollSessionM)
    : DayBreakdown(std::move(day))
{
    // The delegated constructor has already set the day, which add compares each row against.
    add(buckets, keyHours, longestScrollSessionM);
}

DayBreakdown DayBreakdown::empty(DayKey day)
{
    return DayBreakdown(std::move(day));
}

void DayBreakdown::add(const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keyHours,
    std::optional<double> longestScrollSessionM)
{
    for (const HourBucket& bucket : buckets)
        add(bucket);
    for (const KeyHour& keyHour : keyHours)
        addKeyPresses(keyHour.keyPresses, keyHour.hour);
    if (longestScrollSessionM)
        recordScrollSession(*longestScrollSessionM);
}

void DayBreakdown::add(const HourBucket& bucket)
{
    if (bucket.hour.day != m_day || bucket.isEmpty())
        return;
    // The size before the push is the new row's position: with two rows held, a new key maps to 2
    // and push_back fills slot 2. For a known key the offered size is ignored and the stored
    // position is used.
    const auto [it, inserted] = m_bucketIndex.try_emplace(bucket.key(), m_buckets.size());
    if (inserted)
        m_buckets.push_back(bucket);
    else
        m_buckets[it->second].add(bucket);
}

HourBucket* DayBreakdown::row(const LocalHour& hour, const DisplayKey& display, InputDevice device)
{
    if (hour.day != m_day)
        return nullptr;
    const HourBucket::Key key { hour.hourStart, display, device };
    const auto [it, inserted] = m_bucketIndex.try_emplace(key, m_buckets.size());
    if (inserted) {
        HourBucket created;
        created.hour = hour;
        created.display = display;
        created.device = device;
        m_buckets.push_back(std::move(created));
    }
    return &m_buckets[it->second];
}

void DayBreakdown::addKeyPresses(int64_t count, const LocalHour& hour)
{
    if (count < 1 || hour.day != m_day)
        return;
    // Keyed by start, not hour number, so the two runs of an hour repeated when clocks go back
    // keep separate counts.
    const auto [it, inserted]
        = m_keyIndex.try_emplace(hour.hourStart.secondsSinceReference, m_keyHours.size());
    if (inserted)
        m_keyHours.push_back(KeyHour { hour, count });
    else
        m_keyHours[it->second].keyPresses = addCounts(m_keyHours[it->second].keyPresses, count);
}

void DayBreakdown::recordScrollSession(double metres)
{
    if (!std::isfinite(metres) || !(metres > 0))
        return;
    // An absent longest counts as 0, which any accepted value exceeds; 12 followed by 8 leaves 12.
    m_longestScrollSessionM = std::max(metres, m_longestScrollSessionM.value_or(0.0));
}

Totals DayBreakdown::totals() const
{
    Totals totals;
    for (const HourBucket& bucket : m_buckets) {
        totals.distanceM += bucket.distanceM;
        totals.clicks += bucket.clicks;
        totals.scrollM += bucket.scrollM;
        totals.scrollSessions = addCounts(totals.scrollSessions, bucket.scrollSessions);
    }
    if (!m_keyHours.empty()) {
        int64_t keyPresses = 0;
        for (const KeyHour& keyHour : m_keyHours)
            keyPresses = addCounts(keyPresses, keyHour.keyPresses);
        totals.keyPresses = keyPresses;
    }
    return totals;
}

bool operator==(const DayBreakdown& a, const DayBreakdown& b)
{
    return a.m_day == b.m_day && a.m_buckets == b.m_buckets && a.m_keyHours == b.m_keyHours
        && a.m_longestScrollSessionM == b.m_longestScrollSessionM;
}

} // namespace stridelog
