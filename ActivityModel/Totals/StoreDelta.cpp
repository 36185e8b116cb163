/*
 * Combines store deltas and copies heat grids. Rows of a delta lie in plain vectors, so merge
 * builds a temporary index by key for each vector, folds matching rows together and appends the
 * rest. Heat is held in nested maps and is merged by direct lookup instead. The index lives only
 * for one merge, so the vectors may be changed freely between merges.
 */
#include "ActivityModel/Totals/StoreDelta.h"

#include "ActivityModel/Totals/CountMath.h"

#include <algorithm>
#include <unordered_map>

namespace stridelog {

void assignHeat(DisplayHeat& into, const DisplayHeat& from)
{
    // The sizes are compared first so that both iterators can advance in lockstep without running
    // past the end of either map. The maps are sorted, so equal key sets give equal keys at each
    // position.
    bool sameShape = into.size() == from.size();
    auto b = from.cbegin();
    for (auto a = into.cbegin(); sameShape && a != into.cend(); ++a, ++b) {
        sameShape = a->first == b->first && a->second.size() == b->second.size();
        auto lb = b->second.cbegin();
        for (auto la = a->second.cbegin(); sameShape && la != a->second.cend(); ++la, ++lb)
            sameShape = la->first == lb->first;
    }
    if (!sameShape) {
        into = from;
        return;
    }
    // The keys are known to match pairwise here, so only the grids are assigned and no map node is
    // created or removed.
    b = from.cbegin();
    for (auto a = into.begin(); a != into.end(); ++a, ++b) {
        auto lb = b->second.cbegin();
        for (auto la = a->second.begin(); la != a->second.end(); ++la, ++lb)
            la->second = lb->second;
    }
}

namespace {

// Position of each row by its merge key; with two rows of one key the later
// one is indexed.
template <typename Row, typename KeyOf> auto indexBy(const std::vector<Row>& rows, KeyOf keyOf)
{
    // The call to rows.front() only names the key type inside decltype and is never run, so an
    // empty vector is fine.
    std::unordered_map<std::decay_t<decltype(keyOf(rows.front()))>, std::size_t> index;
    index.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        index[keyOf(rows[i])] = i;
    return index;
}

// Adds or appends each row of `more` by key: `combine` folds a matching row
// into the existing one; a row without a match is appended and indexed, so a
// later row of `more` with the same key folds into it.
template <typename Row, typename KeyOf, typename Combine>
void mergeRows(std::vector<Row>& rows, const std::vector<Row>& more, KeyOf keyOf, Combine combine)
{
    auto index = indexBy(rows, keyOf);
    for (const Row& row : more) {
        // The size taken here is the position the row gets if it is appended: with 3 rows, a new
        // key is indexed at 3 and push_back puts it there. Positions, unlike pointers, stay valid
        // when the vector grows.
        const auto [it, inserted] = index.try_emplace(keyOf(row), rows.size());
        if (inserted)
            rows.push_back(row);
        else
            combine(rows[it->second], row);
    }
}

} // namespace

const StoreDelta& StoreDelta::empty()
{
    static const StoreDelta delta;
    return delta;
}

void StoreDelta::merge(const StoreDelta& other)
{
    mergeRows(
        buckets, other.buckets, [](const HourBucket& b) { return b.key(); },
        [](HourBucket& into, const HourBucket& from) { into.add(from); });

    mergeRows(
        keyHours, other.keyHours, [](const KeyHour& k) { return k.hour.hourStart.secondsSinceReference; },
        [](KeyHour& into, const KeyHour& from) {
            into.keyPresses = addCounts(into.keyPresses, from.keyPresses);
        });

    // Each incoming grid already covers the whole day, so adding it to the old one would count
    // activity twice. Layers, displays and days that only this delta has stay as they are.
    for (const auto& [day, displayHeat] : other.heat) {
        for (const auto& [display, layers] : displayHeat) {
            for (const auto& [layer, grid] : layers)
                heat[day][display][layer] = grid;
        }
    }

    mergeRows(
        dayStats, other.dayStats, [](const DayStat& s) { return s.day; },
        [](DayStat& into, const DayStat& from) {
            // Sessions are compared, not summed: 40 merged with 25 stays 40.
            if (into.longestScrollSessionM <= from.longestScrollSessionM)
                into.longestScrollSessionM = from.longestScrollSessionM;
        });

    mergeRows(
        displays, other.displays, [](const DisplaySighting& s) { return s.key; },
        [](DisplaySighting& into, const DisplaySighting& from) { into = from; });
}

StoreDelta StoreDelta::merging(const StoreDelta& other) const
{
    StoreDelta merged = *this;
    merged.merge(other);
    return merged;
}

// The checks differ on purpose: a row with zero counts adds nothing, but a day statistic or
// sighting counts by its presence, whatever its value. Heat entries whose layer map is empty hold
// no grid. A default delta is empty, since all_of is true for an empty range.
bool StoreDelta::isEmpty() const
{
    const bool rowsEmpty = std::all_of(buckets.begin(), buckets.end(), [](const HourBucket& b) {
        return b.isEmpty();
    }) && std::all_of(keyHours.begin(), keyHours.end(), [](const KeyHour& k) { return k.keyPresses == 0; });
    const bool noGrid = std::all_of(heat.begin(), heat.end(), [](const auto& day) {
        return std::all_of(
            day.second.begin(), day.second.end(), [](const auto& display) { return display.second.empty(); });
    });
    return rowsEmpty && noGrid && dayStats.empty() && displays.empty();
}

} // namespace stridelog
