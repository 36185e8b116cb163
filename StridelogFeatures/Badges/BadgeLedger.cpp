/*
 * Replays the stored history day by day to find when each badge was first earned and where each
 * metric stands at the end. build() merges its inputs by day, walks the calendar from the first
 * stored day to the last, and hands the figures to Builder, which writes metric values and first
 * crossings. Going forward in time matters: a crossing once written is kept, so the earliest day
 * wins. Tracking days and monthly challenges follow after the walk, from their own dates. The
 * ledger is then read through its accessors, and BadgeEngine adds today to it.
 */
#include "StridelogFeatures/Badges/BadgeLedger.h"

#include "StridelogFeatures/Badges/BadgeEngine.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace stridelog {

namespace {

using M = BadgeMetric;
using Group = std::vector<const BadgeDefinition*>;

// The enumerator's number is the index into the per-metric arrays, so it must stay below their
// size; values() relies on the same numbering to turn an index back into a metric.
size_t slot(BadgeMetric metric)
{
    return static_cast<size_t>(metric);
}

// The catalogue's definitions by metric, each group by ascending threshold
// (equal thresholds in catalogue order). Made once.
const std::array<Group, 24>& definitionsByMetric()
{
    static const std::array<Group, 24> groups = [] {
        std::array<Group, 24> result;
        // The groups hold pointers into the catalogue, which therefore has to stay in place for
        // the life of the program.
        for (const BadgeDefinition& definition : BadgeCatalog::bundled())
            result[slot(definition.metric)].push_back(&definition);
        for (Group& group : result)
            std::stable_sort(
                group.begin(), group.end(), [](const BadgeDefinition* a, const BadgeDefinition* b) {
                    return a->threshold < b->threshold;
                });
        return result;
    }();
    return groups;
}

double clicksOf(const Totals& totals)
{
    return static_cast<double>(totals.clicks.left + totals.clicks.right + totals.clicks.other);
}

} // namespace

// The one writer of values and crossings during build(), apart from the tracking-day crossings.
// record() touches only crossings, raise() and set() only values, so a caller picks the pair of
// effects a metric needs.
class BadgeLedger::Builder {
public:
    explicit Builder(BadgeLedger& ledger)
        : ledger_(ledger)
    {
    }

    // Every definition of the metric whose threshold the value reaches gets
    // its first crossing, unless it has one.
    void record(BadgeMetric metric, const DayKey& day, double value)
    {
        // NaN compares false with every threshold, so without this test the loop would never break
        // and would cross the whole group.
        if (std::isnan(value))
            return;
        for (const BadgeDefinition* definition : definitionsByMetric()[slot(metric)]) {
            if (value < definition->threshold)
                break; // the group is ordered by threshold
            // The crossing keeps the value reached, not the threshold. With thresholds 100, 500
            // and 1000, a first value of 600 crosses the first two, both stored with 600, and
            // stops at the third.
            if (!ledger_.crossings_.contains(definition->id))
                ledger_.crossings_.insert(definition->id, Crossing { day, value });
        }
    }

    // An entry only for a value above 0, and it only grows.
    void raise(BadgeMetric metric, double value)
    {
        std::optional<double>& entry = ledger_.values_[slot(metric)];
        // A metric that never rose above 0 stays absent, which hasValue() tells apart from one
        // stored as 0 through set().
        if (std::isnan(value) || value <= 0)
            return;
        if (value > entry.value_or(0))
            entry = value;
    }

    void raiseAndRecord(BadgeMetric metric, const DayKey& day, double value)
    {
        raise(metric, value);
        record(metric, day, value);
    }

    void set(BadgeMetric metric, double value) { ledger_.values_[slot(metric)] = value; }

    void extend(Run& run, BadgeMetric metric, const DayKey& day)
    {
        // The length must grow before record() reads it, so that the day which makes a run 7 long
        // is the day that crosses a threshold of 7.
        ++run.length;
        run.lastDay = day;
        record(metric, day, static_cast<double>(run.length));
    }

private:
    BadgeLedger& ledger_;
};

BadgeLedger::BadgeLedger(DayKey trackingSince, Calendar calendar)
    : trackingSince_(std::move(trackingSince))
    , calendar_(std::move(calendar))
{
}

// The input lists may come in any order and may repeat a day. Without stored totals the walk and
// the heat facts are left out, while tracking days and challenges are still worked out.
BadgeLedger BadgeLedger::build(const std::vector<DayTotal>& storedDays, const std::vector<DayStat>& dayStats,
    const std::vector<DisplayDay>& displayDays, const BadgeHeatFacts& heat,
    const std::vector<ChallengeResult>& challengeResults, const DayKey& trackingSince,
    const Calendar& calendar)
{
    BadgeLedger ledger(trackingSince, calendar);
    Builder builder(ledger);

    QHash<DayKey, Totals> totalsByDay;
    totalsByDay.reserve(static_cast<qsizetype>(storedDays.size()));
    for (const DayTotal& entry : storedDays) {
        auto found = totalsByDay.find(entry.day);
        if (found == totalsByDay.end())
            totalsByDay.insert(entry.day, entry.totals);
        else
            *found = *found + entry.totals;
    }
    QHash<DayKey, double> longestByDay;
    for (const DayStat& stat : dayStats) {
        // Here repeated entries keep the longest session instead of a sum, since sessions of
        // separate entries do not join into one.
        auto found = longestByDay.find(stat.day);
        if (found == longestByDay.end())
            longestByDay.insert(stat.day, stat.longestScrollSessionM);
        else if (stat.longestScrollSessionM > *found)
            *found = stat.longestScrollSessionM;
    }
    QHash<DayKey, QSet<DisplayKey>> displaysByDay;
    // A set per day counts a display once, however many entries it has.
    for (const DisplayDay& entry : displayDays)
        displaysByDay[entry.day].insert(entry.displayKey);

    if (!totalsByDay.isEmpty()) {
        // The hash has no order by day, so the first and last day are found by looking at every
        // key.
        DayKey first = totalsByDay.constBegin().key();
        DayKey last = first;
        for (auto it = totalsByDay.constBegin(); it != totalsByDay.constEnd(); ++it) {
            first = std::min(first, it.key());
            last = std::max(last, it.key());
        }
        ledger.lastDay_ = last;

        double distance = 0, clicks = 0, right = 0, other = 0, scroll = 0, keys = 0;
        double activeCount = 0;
        int64_t storedWalked = 0;
        double bestDay = 0;
        QSet<DisplayKey> displaysSeen;
        Run active;
        Run km;

        DayKey day = first;
        // Visits days without stored totals as well, because such gaps can break a run. The step
        // limit bounds the work when one stray date lies far from the rest.
        for (int64_t walked = 0; day <= last && walked < walkLimit; ++walked) {
            double d = 0;
            if (const auto stored = totalsByDay.constFind(day); stored != totalsByDay.constEnd()) {
                const Totals& t = *stored;
                d = t.distanceM;
                const double c = clicksOf(t);
                const double k = static_cast<double>(t.keyPresses.value_or(0));
                const double s = t.scrollM;
                distance += d;
                clicks += c;
                right += static_cast<double>(t.clicks.right);
                other += static_cast<double>(t.clicks.other);
                scroll += s;
                keys += k;
                // Lifetime sums are only recorded here; their values are set once after the walk,
                // when the sums are complete.
                builder.record(M::pointerLifetime, day, distance);
                builder.record(M::clicksLifetime, day, clicks);
                builder.record(M::clicksRightLifetime, day, right);
                builder.record(M::clicksOtherLifetime, day, other);
                builder.record(M::scrollLifetime, day, scroll);
                builder.record(M::keysLifetime, day, keys);

                builder.raiseAndRecord(M::pointerDay, day, d);
                builder.raiseAndRecord(M::clicksDay, day, c);
                builder.raiseAndRecord(M::keysDay, day, k);

                const auto& allRound = BadgeCatalog::allRoundMinimum;
                if (d >= allRound.pointerM && c >= static_cast<double>(allRound.clicks)
                    && s >= allRound.scrollM)
                    builder.raiseAndRecord(M::allRoundDay, day, 1);

                // Compares with earlier stored days only, so bestDay and the day count are updated
                // afterwards. If the minimum were 3 days, the fourth stored day would be the first
                // that could set a record, and equalling the best is not enough.
                if (storedWalked >= BadgeCatalog::recordDayMinimumDays && d > bestDay)
                    builder.raiseAndRecord(M::recordDay, day, 1);
                bestDay = std::max(bestDay, d);
                ++storedWalked;

                builder.raiseAndRecord(M::firstDay, day, 1);

                if (d >= BadgeCatalog::activeDayMinimumM) {
                    ++activeCount;
                    builder.record(M::activeDays, day, activeCount);
                }
            }
            if (const auto longest = longestByDay.constFind(day); longest != longestByDay.constEnd())
                builder.raiseAndRecord(M::scrollSessionMax, day, *longest);
            // This and the two facts beside it are looked up for each walked day, even one without
            // totals. Entries dated outside the range of stored totals are not visited.
            if (const auto shown = displaysByDay.constFind(day); shown != displaysByDay.constEnd()) {
                // The union grows over the whole walk and gives the number of different displays
                // so far: two displays on one day and one of them plus a new one on the next make
                // 3, while each day alone counts 2.
                displaysSeen.unite(*shown);
                builder.raiseAndRecord(M::displaysDay, day, static_cast<double>(shown->size()));
                builder.record(M::displaysAll, day, static_cast<double>(displaysSeen.size()));
            }
            if (const auto cover = heat.coverByDay.find(day); cover != heat.coverByDay.end())
                builder.raiseAndRecord(M::heatCoverDay, day, cover->second);

            // Below a run's minimum a weekend day leaves the run alone and any
            // other day breaks it; the weekend is asked only then.
            std::optional<bool> weekend;
            // Remembers the answer for this day, since both runs may need it and each question
            // costs a calendar computation.
            const auto isWeekend = [&] {
                if (!weekend)
                    weekend = BadgeEngine::isWeekendDay(day, calendar);
                return *weekend;
            };
            // A weekend day that reaches the minimum lengthens the run like any other. With a
            // Saturday and Sunday weekend, an active Friday, an idle weekend and an active Monday
            // make a run of 2; an idle Monday sets it back to 0.
            if (d >= BadgeCatalog::activeDayMinimumM)
                builder.extend(active, M::activeRun, day);
            else if (!isWeekend())
                active = Run {};
            if (d >= BadgeCatalog::kmDayMinimumM)
                builder.extend(km, M::kmRun, day);
            else if (!isWeekend())
                km = Run {};

            const std::optional<DayKey> next = day.adding(1, calendar);
            // Ends the walk if the calendar yields no next day or one that does not move forward.
            if (!next || *next <= day)
                break;
            day = *next;
        }

        // set() writes zeros too, so once any day is stored these metrics have a value.
        builder.set(M::pointerLifetime, distance);
        builder.set(M::clicksLifetime, clicks);
        builder.set(M::clicksRightLifetime, right);
        builder.set(M::clicksOtherLifetime, other);
        builder.set(M::scrollLifetime, scroll);
        builder.set(M::keysLifetime, keys);
        builder.set(M::activeDays, activeCount);
        builder.set(M::displaysAll, static_cast<double>(displaysSeen.size()));
        builder.set(M::activeRun, static_cast<double>(active.length));
        builder.set(M::kmRun, static_cast<double>(km.length));
        // Kept with their last day and not just their length, because BadgeEngine needs that day
        // to decide whether the run still holds today.
        ledger.activeRun_ = active;
        ledger.kmRun_ = km;
        builder.set(M::heatCover30d, heat.cover30d);
        // The 30-day cover and the corners come as one figure without a day of their own, so a
        // crossing is dated on the last stored day.
        builder.record(M::heatCover30d, last, heat.cover30d);
        const double corners = heat.cornersHit7d ? 4 : 0;
        builder.set(M::corners7d, corners);
        builder.record(M::corners7d, last, corners);
    }

    // Tracking days cross on their calendar day, whatever was stored; the
    // day may lie after today.
    for (const BadgeDefinition* definition : definitionsByMetric()[slot(M::trackingDays)]) {
        // Only whole days can be added to a date: a threshold of 2.5 crosses on day 3, though the
        // crossing keeps 2.5 as its value.
        const double days = std::round(definition->threshold); // halves away from zero
        // Tested before the conversion to an integer, which is undefined for NaN and for values
        // out of range.
        if (!std::isfinite(days) || std::abs(days) > static_cast<double>(std::numeric_limits<int32_t>::max()))
            continue;
        // Written directly instead of through record(), because each threshold has a day of its
        // own. Dates after today are kept; lookup() leaves them out until they arrive.
        if (const std::optional<DayKey> crossed = trackingSince.adding(static_cast<int64_t>(days), calendar))
            ledger.crossings_.insert(definition->id, Crossing { *crossed, definition->threshold });
    }

    std::vector<DayKey> reached;
    std::vector<DayKey> stretched;
    for (const ChallengeResult& result : challengeResults) {
        if (result.level == ChallengeLevel::none)
            continue;
        const DayKey firstOfMonth = result.month.firstDay();
        // A result without a day counts from the first of its month. A stretch result is counted
        // in both lists, and without its own day it falls back to the base day before the first of
        // the month.
        reached.push_back(result.baseReachedDay.value_or(firstOfMonth));
        if (result.level == ChallengeLevel::stretch)
            stretched.push_back(
                result.stretchReachedDay.value_or(result.baseReachedDay.value_or(firstOfMonth)));
    }
    // Once sorted, the position gives the count: with months reached on 20 January and 25
    // February, a threshold of 2 crosses on 25 February, whatever order the results came in.
    std::sort(reached.begin(), reached.end());
    std::sort(stretched.begin(), stretched.end());
    builder.set(M::monthsReached, static_cast<double>(reached.size()));
    builder.set(M::monthStretch, static_cast<double>(stretched.size()));
    for (size_t k = 0; k < reached.size(); ++k)
        builder.record(M::monthsReached, reached[k], static_cast<double>(k + 1));
    for (size_t k = 0; k < stretched.size(); ++k)
        builder.record(M::monthStretch, stretched[k], static_cast<double>(k + 1));

    return ledger;
}

// An absent metric reads as 0, so callers can add today's figures without a test; hasValue() tells
// the two cases apart.
double BadgeLedger::value(BadgeMetric metric) const
{
    return values_[slot(metric)].value_or(0);
}

bool BadgeLedger::hasValue(BadgeMetric metric) const
{
    return values_[slot(metric)].has_value();
}

std::map<BadgeMetric, double> BadgeLedger::values() const
{
    std::map<BadgeMetric, double> result;
    for (size_t i = 0; i < values_.size(); ++i)
        if (values_[i])
            result.emplace(static_cast<BadgeMetric>(i), *values_[i]);
    return result;
}

// The calendar takes no part in the comparison: two ledgers with equal figures and days are equal
// even if built with different calendars.
bool operator==(const BadgeLedger& a, const BadgeLedger& b)
{
    return a.values_ == b.values_ && a.crossings_ == b.crossings_ && a.lastDay_ == b.lastDay_
        && a.trackingSince_ == b.trackingSince_ && a.activeRun_ == b.activeRun_ && a.kmRun_ == b.kmRun_;
}

} // namespace stridelog
