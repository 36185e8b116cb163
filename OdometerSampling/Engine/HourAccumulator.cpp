/*
 * Sums counted input into rows: one for each hour start and display, one for each hour of key
 * presses, one for each day's longest scroll session. Each vector of rows has a map from key to
 * position, and a missing row is appended at the position its map entry was given. take() moves
 * the rows out and clears the maps with them, since a position kept from before would point past
 * the end of an emptied vector. The static totals() functions read only the rows they are given.
 */
#include "OdometerSampling/Engine/HourAccumulator.h"

#include <cmath>

namespace stridelog {

namespace {
// The isfinite() test is needed beside the comparison: infinity is above 0, and once added it
// would keep the row's sum infinite.
bool isCountableMetres(double metres)
{
    return std::isfinite(metres) && metres > 0;
}
} // namespace

HourBucket& HourAccumulator::bucket(const LocalHour& hour, const DisplayKey& display)
{
    const HourBucket::Key key { hour.hourStart, display, InputDevice::any };
    // The size is read before the push: with 3 rows, a new key is given position 3, which is where
    // push_back then puts its row.
    const auto [it, inserted] = m_bucketIndex.try_emplace(key, m_buckets.size());
    if (inserted) {
        HourBucket row;
        row.hour = hour;
        row.display = display;
        row.device = InputDevice::any;
        m_buckets.push_back(std::move(row));
    }
    return m_buckets[it->second];
}

void HourAccumulator::addDistance(double metres, const LocalHour& hour, const DisplayKey& display)
{
    if (isCountableMetres(metres))
        bucket(hour, display).distanceM += metres;
}

void HourAccumulator::addClicks(const ClickTotals& clicks, const LocalHour& hour, const DisplayKey& display)
{
    if (!clicks.isZero())
        bucket(hour, display).clicks += clicks;
}

void HourAccumulator::addScroll(double metres, const LocalHour& hour, const DisplayKey& display)
{
    if (isCountableMetres(metres))
        bucket(hour, display).scrollM += metres;
}

void HourAccumulator::addKeyPresses(int64_t count, const LocalHour& hour)
{
    if (count < 1)
        return;
    const auto [it, inserted] = m_keyIndex.try_emplace(hour.hourStart, m_keyHours.size());
    if (inserted)
        m_keyHours.push_back(KeyHour { hour, count });
    else
        m_keyHours[it->second].keyPresses += count;
}

void HourAccumulator::addSession(const ScrollSession& session, const DisplayKey& display)
{
    bucket(session.startHour(), display).scrollSessions += 1;
    const DayKey& day = session.startHour().day;
    const auto [it, inserted] = m_statIndex.try_emplace(day, m_dayStats.size());
    if (inserted) {
        m_dayStats.push_back(DayStat { day, session.metres() });
        return;
    }
    double& longest = m_dayStats[it->second].longestScrollSessionM;
    // A NaN never replaces a stored value: the comparison is false for it.
    if (session.metres() >= longest)
        longest = session.metres();
}

StoreDelta HourAccumulator::take()
{
    StoreDelta delta;
    delta.buckets = std::move(m_buckets);
    delta.keyHours = std::move(m_keyHours);
    delta.dayStats = std::move(m_dayStats);
    // A moved-from vector is valid but its content is not promised, so clear() makes it surely
    // empty.
    m_buckets.clear();
    m_keyHours.clear();
    m_dayStats.clear();
    m_bucketIndex.clear();
    m_keyIndex.clear();
    m_statIndex.clear();
    return delta;
}

Totals HourAccumulator::totals(const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keyHours)
{
    Totals totals;
    for (const HourBucket& row : buckets)
        totals += Totals(row);
    if (!keyHours.empty()) {
        int64_t keys = 0;
        for (const KeyHour& row : keyHours)
            keys += row.keyPresses;
        totals.keyPresses = keys;
    }
    return totals;
}

Totals HourAccumulator::totals(const DayKey& day, const std::vector<HourBucket>& buckets,
    const std::vector<KeyHour>& keyHours)
{
    Totals totals;
    for (const HourBucket& row : buckets) {
        if (row.hour.day == day)
            totals += Totals(row);
    }
    for (const KeyHour& row : keyHours) {
        // The first row of the day turns an absent count into 0 before adding: rows of 3 and 4
        // give 7.
        if (row.hour.day == day)
            totals.keyPresses = totals.keyPresses.value_or(0) + row.keyPresses;
    }
    return totals;
}

} // namespace stridelog
