/*
 * Works out each badge's standing in two stages, so that the searches by id need not be repeated
 * when only today's figures change. lookup() pairs each visible definition with its previous
 * result and its ledger crossing; evaluate() then takes each metric's value from currentValue()
 * and has progressFor() and follow() build the entry. A previous result outranks a ledger
 * crossing, which outranks a threshold reached by today's value. nextUp() and counts() only read
 * the finished list. What outlives a call is the table of catalogue positions and two small
 * per-thread memories of calendar answers.
 */
#include "StridelogFeatures/Badges/BadgeEngine.h"

#include "ActivityModel/Calendar/RecentCalendarAnswers.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace stridelog {

// Rounds down and stops at 99 while the badge is unearned, so 100 appears only with an earned
// result: a fraction of 0.999 gives 99, and so does 1.0.
int BadgeProgress::percent() const
{
    if (earned)
        return 100;
    // NaN has to leave here, because clamp would pass it through and converting it to int is
    // undefined.
    if (std::isnan(fraction))
        return 0;
    // The small addition makes up for binary rounding: 0.29 * 100 comes out just under 29 and
    // would otherwise be floored to 28.
    const double whole = std::floor(fraction * 100 + 1e-9);
    return static_cast<int>(std::clamp(whole, 0.0, 99.0));
}

namespace BadgeEngine {

namespace {

using M = BadgeMetric;

// Noon stands for the day because a clock change can skip or repeat the hours around midnight in
// some time zones. Empty when the calendar cannot form the date.
std::optional<Instant> noonOf(const DayKey& day, const Calendar& calendar)
{
    DateComponents noon;
    noon.year = day.year();
    noon.month = day.month();
    noon.day = day.day();
    noon.hour = 12;
    return calendar.date(noon);
}

double larger(double stored, double today)
{
    return stored > today ? stored : today;
}

// The run's length carried into today, plus today when today reaches the
// run's minimum.
double runValue(const BadgeLedger::Run& run, const BadgeInputs& inputs, const Totals& today, double minimumM)
{
    int64_t carried = 0;
    // A last day equal to or after today needs its own test, since runContinues() answers false
    // unless the first day is earlier. With a Saturday and Sunday weekend, a run of 4 that ended
    // on Friday still carries 4 on Monday, but 0 on Tuesday.
    if (run.lastDay && run.length > 0
        && (*run.lastDay >= inputs.todayKey || runContinues(*run.lastDay, inputs.todayKey, inputs.calendar)))
        carried = run.length;
    return static_cast<double>(today.distanceM >= minimumM ? carried + 1 : carried);
}

int64_t clicksOf(const Totals& totals)
{
    return totals.clicks.left + totals.clicks.right + totals.clicks.other;
}

// Catalogue positions by id, made once.
const QHash<QString, qsizetype>& catalogPositions()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // is only read afterwards.
    static const QHash<QString, qsizetype> positions = [] {
        QHash<QString, qsizetype> result;
        const auto& bundled = BadgeCatalog::bundled();
        for (size_t i = 0; i < bundled.size(); ++i)
            result.insert(bundled[i].id, static_cast<qsizetype>(i));
        return result;
    }();
    return positions;
}

// The previous results by id, the later of two with one id counting. The
// tracker hands them sorted by id (as it merges them), and a sorted list is
// searched as it is; any other list is put in a hash first.
class PreviousResults {
public:
    // Keeps a reference to the list, and the hash keeps pointers to its elements, so the list must
    // outlive this object and stay unchanged.
    explicit PreviousResults(const std::vector<BadgeResult>& list)
        : list_(list)
        , sorted_(std::is_sorted(list.begin(), list.end(), [](const BadgeResult& a, const BadgeResult& b) { return a.id < b.id; }))
    {
        if (sorted_)
            return;
        byId_.reserve(static_cast<qsizetype>(list.size()));
        // Inserting an id again replaces the earlier pointer, which is how the later of two
        // results comes to count.
        for (const BadgeResult& result : list)
            byId_.insert(result.id, &result);
    }

    const BadgeResult* find(const QString& id) const
    {
        if (!sorted_)
            return byId_.value(id, nullptr);
        // The last of the results with this id.
        const auto after = std::upper_bound(
            list_.begin(), list_.end(), id, [](const QString& key, const BadgeResult& result) { return key < result.id; });
        // upper_bound gives the first element past the id. The one before it is the last match, if
        // it matches at all; at the beginning of the list there is nothing before it to look at.
        if (after == list_.begin() || std::prev(after)->id != id)
            return nullptr;
        return &*std::prev(after);
    }

private:
    const std::vector<BadgeResult>& list_;
    bool sorted_;
    QHash<QString, const BadgeResult*> byId_;
};

BadgeResult newResult(
    const BadgeDefinition& definition, const DayKey& day, double value, const BadgeInputs& inputs)
{
    // Without a badgesSince day, today takes its place, so a retroactive definition crossed on any
    // earlier day gets the flag and one crossed today does not.
    const DayKey& since = inputs.badgesSince ? *inputs.badgesSince : inputs.todayKey;
    return BadgeResult { definition.id, definition.category, day, value,
        definition.retroactive && day < since, false };
}

// The entry of one definition. What a stored result or the ledger's crossing
// decides is set here; what follows the metric's value, in follow().
BadgeProgress progressFor(const Lookup::Entry& entry, const BadgeInputs& inputs, double current)
{
    const BadgeDefinition& definition = *entry.definition;
    BadgeProgress progress;
    progress.id = definition.id;
    progress.definition = definition;
    progress.threshold = definition.threshold;
    if (entry.stored >= 0) {
        // A stored result keeps the badge earned, whatever the figures say now.
        progress.fraction = 1;
        // The index is only meaningful for the previous list the lookup was made from; another
        // list, even one with the same ids in another order, would give the wrong result or read
        // past the end.
        progress.earned = inputs.previous[static_cast<size_t>(entry.stored)];
    } else if (entry.crossing) {
        progress.fraction = 1;
        progress.isNew = true;
        progress.earned = newResult(definition, entry.crossing->day, entry.crossing->value, inputs);
    }
    // Runs last because it reads the same entry to decide which fields it may still write; the
    // fraction and result set above stay untouched.
    follow(progress, entry, inputs, current);
    return progress;
}

} // namespace

double openFraction(const BadgeDefinition& definition, double current)
{
    double fraction = definition.threshold > 0 ? current / definition.threshold : 0;
    // A value that is not finite counts as no progress rather than full progress. Otherwise 750 of
    // 1000 gives 0.75, and 1200 of 1000 is cut to 1.
    if (!std::isfinite(fraction) || fraction < 0)
        fraction = 0;
    return std::min(fraction, 1.0);
}

bool crossesToday(const BadgeDefinition& definition, double current)
{
    // A threshold of 0 or less never crosses here, in step with openFraction(), which gives such a
    // badge 0. A NaN value fails the comparison too.
    return definition.threshold > 0 && current >= definition.threshold;
}

bool isWeekendDay(const DayKey& day, const Calendar& calendar)
{
    const std::optional<Instant> noon = noonOf(day, calendar);
    return noon && calendar.isWeekend(*noon);
}

bool runContinues(const DayKey& from, const DayKey& to, const Calendar& calendar)
{
    // Both runs ask it of the same two days on every live snapshot, and the
    // weekend days between them cost a calendar computation each.
    thread_local RecentCalendarAnswers<std::pair<DayKey, DayKey>, bool, 4> known;
    // The key holds both days in order, and the calendar is passed along because the same two days
    // can get another answer under another calendar.
    return known.answer(calendar, { from, to }, [&]() {
        if (from >= to)
            return false;
        DayKey day = from;
        // Steps forward one day at a time until `to` is reached. From Friday to Monday it passes
        // Saturday and Sunday and succeeds at the third step; from Friday to Tuesday it meets
        // Monday, a working day, and fails. The bound ends the search even if a calendar were to
        // call every day a weekend.
        for (int step = 0; step < 8; ++step) {
            const std::optional<DayKey> next = day.adding(1, calendar);
            if (!next)
                return false;
            if (*next >= to)
                return true;
            if (!isWeekendDay(*next, calendar))
                return false;
            day = *next;
        }
        return false;
    });
}

int64_t daysBetween(const DayKey& from, const DayKey& to, const Calendar& calendar)
{
    // The tracking days are asked of the same two days on every live snapshot.
    thread_local RecentCalendarAnswers<std::pair<DayKey, DayKey>, int64_t, 4> known;
    return known.answer(calendar, { from, to }, [&]() -> int64_t {
        const std::optional<Instant> a = noonOf(from, calendar);
        const std::optional<Instant> b = noonOf(to, calendar);
        if (!a || !b)
            return 0;
        // Counting calendar days between two noons keeps a 23 or 25 hour day as one day. The
        // result is negative when `to` is the earlier day.
        return calendar.difference(CalendarUnit::day, *a, *b).value_or(0);
    });
}

// The ledger's figure and today's must not cover the same day, or the sums below count it twice.
// Without totals for today, zeros stand in and the stored history shows through.
double currentValue(BadgeMetric metric, const BadgeInputs& inputs)
{
    const Totals& t = inputs.today ? *inputs.today : Totals::zero();
    const double stored = inputs.ledger.value(metric);
    const double clicks = static_cast<double>(clicksOf(t));
    // Absent key presses count as 0, so the key metrics keep their stored value.
    const double keys = static_cast<double>(t.keyPresses.value_or(0));
    switch (metric) {
    case M::pointerLifetime:
        return stored + t.distanceM;
    case M::pointerDay:
        return larger(stored, t.distanceM);
    case M::clicksLifetime:
        return stored + clicks;
    case M::clicksRightLifetime:
        return stored + static_cast<double>(t.clicks.right);
    case M::clicksOtherLifetime:
        return stored + static_cast<double>(t.clicks.other);
    case M::clicksDay:
        return larger(stored, clicks);
    case M::scrollLifetime:
        return stored + t.scrollM;
    case M::keysLifetime:
        return stored + keys;
    case M::keysDay:
        return larger(stored, keys);
    case M::activeRun:
        return runValue(inputs.ledger.activeRun(), inputs, t, BadgeCatalog::activeDayMinimumM);
    case M::activeDays:
        // Today adds at most one day: with 12 stored active days it reads 13 as soon as today's
        // distance reaches the minimum, and 12 until then.
        return t.distanceM >= BadgeCatalog::activeDayMinimumM ? stored + 1 : stored;
    case M::kmRun:
        return runValue(inputs.ledger.kmRun(), inputs, t, BadgeCatalog::kmDayMinimumM);
    case M::heatCoverDay:
        return larger(stored, inputs.todayHeatCover);
    case M::allRoundDay: {
        const auto& minimum = BadgeCatalog::allRoundMinimum;
        if (inputs.today && t.distanceM >= minimum.pointerM && clicksOf(t) >= minimum.clicks
            && t.scrollM >= minimum.scrollM)
            return 1;
        return stored;
    }
    case M::trackingDays:
        // A start of tracking after today would give a negative count, hence the floor at 0.
        return static_cast<double>(
            std::max<int64_t>(0, daysBetween(inputs.trackingSince, inputs.todayKey, inputs.calendar)));
    case M::scrollSessionMax:
    case M::firstDay:
    case M::displaysDay:
    case M::corners7d:
    case M::heatCover30d:
    case M::displaysAll:
    case M::recordDay:
    case M::monthsReached:
    case M::monthStretch:
        // Today's live inputs do not move these metrics; they change only with a new ledger.
        return stored;
    }
    return stored;
}

Lookup lookup(const BadgeInputs& inputs)
{
    const PreviousResults previous(inputs.previous);
    const QHash<QString, BadgeLedger::Crossing>& crossings = inputs.ledger.crossings();
    Lookup result;
    const auto& bundled = BadgeCatalog::bundled();
    result.entries.reserve(bundled.size());
    for (const BadgeDefinition& definition : bundled) {
        if (definition.keyboardOnly && !inputs.keyboardOn)
            continue;
        Lookup::Entry entry;
        entry.definition = &definition;
        // Kept as an index from the start of the list, not as a pointer, so the lookup also works
        // with other inputs holding an equal list at another address.
        if (const BadgeResult* stored = previous.find(definition.id))
            entry.stored = stored - inputs.previous.data();
        if (const auto found = crossings.constFind(definition.id);
            found != crossings.constEnd() && found->day <= inputs.todayKey)
            entry.crossing = *found;
        result.entries.push_back(std::move(entry));
    }
    return result;
}

std::vector<BadgeProgress> evaluate(const BadgeInputs& inputs)
{
    return evaluate(inputs, lookup(inputs));
}

std::vector<BadgeProgress> evaluate(const BadgeInputs& inputs, const Lookup& lookup, MetricValues* values)
{
    // Each metric's current value once: several badges share a metric, and
    // the run and tracking-day values ask the calendar.
    MetricValues taken;
    MetricValues& current = values ? *values : taken;
    // Clears what an earlier evaluation left in a caller's array; a leftover value would be taken
    // for one already computed below.
    current.fill(std::nullopt);
    std::vector<BadgeProgress> result;
    result.reserve(lookup.entries.size());
    for (const Lookup::Entry& entry : lookup.entries) {
        const BadgeMetric metric = entry.definition->metric;
        // A reference into the array, so the value computed for the first badge of a metric is
        // found by the later ones.
        std::optional<double>& value = current[static_cast<size_t>(metric)];
        if (!value)
            value = currentValue(metric, inputs);
        result.push_back(progressFor(entry, inputs, *value));
    }
    return result;
}

void follow(BadgeProgress& progress, const Lookup::Entry& entry, const BadgeInputs& inputs, double current)
{
    if (entry.stored >= 0) {
        const BadgeResult& stored = inputs.previous[static_cast<size_t>(entry.stored)];
        // The shown value never falls below the one the badge was earned with: earned at 1000 with
        // 800 now shows 1000, and with 1200 now shows 1200.
        progress.value = current > stored.value ? current : stored.value;
        return;
    }
    progress.value = current;
    if (entry.crossing)
        return; // earned on the crossing's day with its value
    const BadgeDefinition& definition = *entry.definition;
    // Each field is written on both outcomes, because the entry may come from an earlier call with
    // the opposite one. A secret badge is shown on crossing and hidden again if the value drops
    // back below the threshold.
    if (crossesToday(definition, current)) {
        progress.fraction = 1;
        progress.isNew = true;
        progress.isHidden = false;
        progress.earned = newResult(definition, inputs.todayKey, current, inputs);
        return;
    }
    progress.fraction = openFraction(definition, current);
    progress.isNew = false;
    progress.isHidden = definition.secret;
    progress.earned.reset();
}

std::optional<BadgeLedger::Crossing> crossingDay(const BadgeDefinition& definition, const BadgeLedger& ledger)
{
    const auto found = ledger.crossings().constFind(definition.id);
    if (found == ledger.crossings().constEnd())
        return std::nullopt;
    return *found;
}

std::vector<BadgeProgress> nextUp(const std::vector<BadgeProgress>& progress, int64_t count)
{
    // Also protects the conversion to size_t further down, where a negative count would turn into
    // a huge one.
    if (count <= 0)
        return {};
    // Pointers are sorted instead of whole records; only the entries that are returned get copied.
    std::vector<const BadgeProgress*> candidates;
    for (const BadgeProgress& entry : progress)
        if (!entry.earned && !entry.isHidden && !entry.definition.secret)
            candidates.push_back(&entry);
    const auto& positions = catalogPositions();
    std::stable_sort(
        candidates.begin(), candidates.end(), [&](const BadgeProgress* a, const BadgeProgress* b) {
            if (a->fraction != b->fraction)
                return a->fraction > b->fraction;
            if (a->definition.tier != b->definition.tier)
                return a->definition.tier < b->definition.tier;
            // An id outside the catalogue gets position 0 and so ties with the first badge; the
            // stable sort then keeps the order of the input.
            return positions.value(a->id, 0) < positions.value(b->id, 0);
        });
    std::vector<BadgeProgress> result;
    const size_t taken = std::min(candidates.size(), static_cast<size_t>(count));
    result.reserve(taken);
    for (size_t i = 0; i < taken; ++i)
        result.push_back(*candidates[i]);
    return result;
}

Counts counts(const std::vector<BadgeProgress>& progress)
{
    Counts result;
    for (const BadgeProgress& entry : progress) {
        // Skipped before the total is raised, so the tally does not give away that an unearned
        // secret badge exists.
        if (entry.isHidden)
            continue;
        ++result.total;
        if (entry.earned) {
            ++result.earned;
            if (entry.definition.category != BadgeCategory::keys)
                ++result.earnedWithoutKeys;
        }
    }
    return result;
}

} // namespace BadgeEngine

} // namespace stridelog
