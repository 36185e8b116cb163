/*
 * Works out how far a month's challenge has come. prepare() does the part that depends neither on
 * the clock nor on today's live total: it resolves the challenge, folds the stored days and fixes
 * the targets. evaluate() then lays today's total over those days and derives value, fractions,
 * level and reached days, and pace() compares the value with an even split of the target. result()
 * turns the progress into a row to store, which a later prepare() takes back as `previous`, so
 * targets and levels once stored hold. Several helpers keep their last answer or buffer per
 * thread, so threads share none of it.
 */
#include "StridelogFeatures/Challenges/ChallengeEngine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace stridelog {

namespace {

// A month's challenge of the built-in table stays the same all month, while
// the tracker evaluates every live snapshot: the last answer is kept per
// thread and given again for the same month and keyboard state.
ResolvedChallenge resolveBundled(const MonthKey& month, bool keyboardOn)
{
    struct Last {
        MonthKey month;
        bool keyboardOn = false;
        ResolvedChallenge challenge;
    };
    thread_local std::optional<Last> last;
    if (!last || last->keyboardOn != keyboardOn || !(last->month == month))
        last = Last { month, keyboardOn, ChallengeCatalog::resolve(month, keyboardOn, ChallengeCatalog::bundled()) };
    return last->challenge;
}

using CM = ChallengeMetric;

// The least distance of an active day when a definition names none, and
// always for the active-day part of a mixed challenge.
constexpr double defaultActiveDayMinimumM = ChallengeCatalog::activeDayMinimumM;

double activeDayMinimum(const ChallengeDefinition& definition)
{
    return definition.base.activeDayMinimumM.value_or(defaultActiveDayMinimumM);
}

struct DayValue {
    DayKey day;
    double value = 0;
};

// The first day on which the running total reaches `target`; a target that is
// not positive (or NaN) counts as reached on the first listed day.
std::optional<DayKey> reachedDay(const std::vector<DayValue>& list, double target)
{
    if (!(target > 0))
        return list.empty() ? std::nullopt : std::optional<DayKey>(list.front().day);
    // With day values 40, 0 and 70 and a target of 100, the running totals are 40, 40 and 110, so
    // the third day is returned. The list must be ascending by day for this to be the earliest
    // one.
    double total = 0;
    for (const DayValue& entry : list) {
        total += entry.value;
        if (total >= target)
            return entry.day;
    }
    return std::nullopt;
}

// The counted days of an evaluation, one entry per day, ascending by day.
using CountedDays = std::vector<std::pair<DayKey, Totals>>;

// Stored rows of one day add up, in the order given.
void countStoredDays(CountedDays& into, const ChallengeInputs& inputs, const DayKey& countingSince)
{
    into.clear();
    const MonthKey& month = inputs.month;
    for (const DayTotal& entry : inputs.storedDays) {
        if (month.contains(entry.day) && !(entry.day < countingSince))
            into.emplace_back(entry.day, entry.totals);
    }
    // Stable: the rows of one day keep their order, and are added in it.
    std::stable_sort(into.begin(), into.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t kept = 0;
    // Folds the sorted rows in place. `kept` never passes `i`, so a sum is written only over rows
    // already read. Rows for days 3, 3 and 5 become one sum in slot 0 and day 5 moved to slot 1,
    // and the tail is erased below.
    for (size_t i = 0; i < into.size();) {
        Totals sum;
        size_t next = i;
        for (; next < into.size() && into[next].first == into[i].first; ++next)
            sum += into[next].second;
        if (kept != i)
            into[kept].first = into[i].first;
        into[kept].second = sum;
        ++kept;
        i = next;
    }
    into.erase(into.begin() + static_cast<std::ptrdiff_t>(kept), into.end());
}

// The day values of the counted days in `metric`, with `today`, when given,
// in place of whatever the stored days hold for its day. `list` keeps its
// storage from the evaluation before.
void dayList(std::vector<DayValue>& list, const CountedDays& counted, const DayTotal* today, ChallengeMetric metric,
    double activeMinimum)
{
    list.clear();
    // `placed` tells whether today's entry is in the list, and starts true when there is none to
    // place. With counted days 1, 2 and 4, a today of 3 goes in before 4, a today of 4 replaces
    // the stored 4, and a today of 5 is appended after the loop. In each case the list stays
    // ascending, as reachedDay() needs.
    bool placed = today == nullptr;
    for (const auto& [day, totals] : counted) {
        if (!placed && !(day < today->day)) {
            list.push_back({ today->day, ChallengeEngine::dayValue(today->totals, metric, activeMinimum) });
            placed = true;
            if (day == today->day)
                continue;
        }
        list.push_back({ day, ChallengeEngine::dayValue(totals, metric, activeMinimum) });
    }
    if (!placed)
        list.push_back({ today->day, ChallengeEngine::dayValue(today->totals, metric, activeMinimum) });
}

// Not capped at 1: 150 of 100 gives 1.5. A target that is not positive, or a value that is not
// finite, gives 0 instead of a division that spreads NaN or infinity.
double fractionOf(double value, double target)
{
    return target > 0 && std::isfinite(value) ? value / target : 0;
}

// Share of the local day that has passed at `now`, measured by the day's real
// length (23 or 25 hours across a clock change).
double fractionOfDay(const DayKey& day, Instant now, const Calendar& calendar)
{
    // The same day comes with every live snapshot: its bounds, three
    // calendar computations, are kept per thread for the last day and
    // calendar.
    struct Last {
        DayKey day;
        std::optional<Calendar> calendar;
        std::optional<Instant> start;
        std::optional<Instant> nextStart;
    };
    thread_local Last last;
    // The optional calendar is empty before the first call, so the bounds are computed then even
    // if the day equals a default key.
    if (!(last.day == day) || !last.calendar || !(*last.calendar == calendar)) {
        const std::optional<DayKey> next = day.adding(1, calendar);
        last = Last { day, calendar, day.startDate(calendar), next ? next->startDate(calendar) : std::nullopt };
    }
    const std::optional<Instant>& start = last.start;
    const std::optional<Instant>& nextStart = last.nextStart;
    // A day whose bounds the calendar cannot give, or whose end does not lie after its start,
    // counts as not begun, which also keeps the division below from having a zero divisor.
    if (!start || !nextStart || !(*nextStart > *start))
        return 0;
    const double fraction = (now - *start) / (*nextStart - *start);
    // Written as a negated comparison so that NaN gives 0 too, as does a `now` before the day's
    // start.
    if (!(fraction > 0))
        return 0;
    return std::min(fraction, 1.0);
}

} // namespace

namespace ChallengeEngine {

// Negative, NaN and infinite figures become 0. Day values pass through here, so a damaged total
// cannot lower a running total that reachedDay() has already counted.
double cleaned(double value)
{
    return std::isfinite(value) && value > 0 ? value : 0;
}

// One day's contribution to a challenge. Adding these over the days gives the month's value, which
// is why an active day is worth exactly 1 and any other day 0. A day without a key count adds 0. A
// mixed challenge has no day value of its own; callers ask for its parts one by one.
double dayValue(const Totals& totals, ChallengeMetric metric, double activeDayMinimumM)
{
    double value = 0;
    switch (metric) {
    case CM::pointer:
        value = totals.distanceM;
        break;
    case CM::scroll:
        value = totals.scrollM;
        break;
    case CM::clicks:
        value = static_cast<double>(totals.clicks.left + totals.clicks.right + totals.clicks.other);
        break;
    case CM::keys:
        value = static_cast<double>(totals.keyPresses.value_or(0));
        break;
    case CM::activeDays:
        value = totals.distanceM >= activeDayMinimumM ? 1 : 0;
        break;
    case CM::mixed:
        value = 0;
        break;
    }
    return cleaned(value);
}

// Rounds a scaled target to two significant digits, so that a shortened month still shows a tidy
// figure: 1234 has e = 2 and step 100, and becomes 1200. Active days are rounded to whole days and
// to at least one, so 0.4 becomes 1. Zero, negative and non-finite input gives 0.
double roundedTarget(double x, ChallengeMetric metric)
{
    if (!std::isfinite(x) || !(x > 0))
        return 0;
    if (metric == CM::activeDays)
        return std::max(std::round(x), 1.0);
    const double e = std::floor(std::log10(x)) - 1;
    if (e >= 0) {
        const double step = std::pow(10.0, e);
        return std::round(x / step) * step;
    }
    // For small targets the scale is a whole power of ten to divide by, since a step such as 0.1
    // has no exact binary form: 7.26 has e = -1 and scale 10, and becomes 73 / 10 = 7.3.
    const double scale = std::pow(10.0, -e);
    return std::round(x * scale) / scale;
}

namespace {

int64_t computeDaysInMonth(const MonthKey& month, const Calendar& calendar);

} // namespace

int64_t daysInMonth(const MonthKey& month, const Calendar& calendar)
{
    // Asked on every live snapshot (four a second) for the same month: the
    // answer of the last month and calendar is kept per thread, since the
    // calendar work behind it is the costliest part of an evaluation.
    struct Last {
        std::optional<MonthKey> month;
        std::optional<Calendar> calendar;
        int64_t days = 0;
    };
    thread_local Last last;
    if (last.month == month && last.calendar && *last.calendar == calendar)
        return last.days;
    const int64_t days = computeDaysInMonth(month, calendar);
    last = Last { month, calendar, days };
    return days;
}

namespace {

// Asks the calendar first. If the month does not form a valid day key, or any of the calendar's
// answers is missing, the length comes from the day keys alone, and from 30 as the last resort, so
// the caller always gets a number.
int64_t computeDaysInMonth(const MonthKey& month, const Calendar& calendar)
{
    const QString firstDay = month.string() + QStringLiteral("-01");
    if (DayKey::isValid(firstDay)) {
        DateComponents components;
        components.year = month.year();
        components.month = month.month();
        components.day = 1;
        // Noon of the first exists even where a clock change skips midnight.
        components.hour = 12;
        if (const std::optional<Instant> noon = calendar.date(components)) {
            if (const std::optional<DateInterval> interval = calendar.dateInterval(CalendarUnit::month, *noon)) {
                // The day number of the month's last instant.
                if (const std::optional<int64_t> last = calendar.component(CalendarUnit::day, interval->end - 0.001))
                    return *last;
            }
        }
    }
    return daysInMonthByDayKeys(month).value_or(30);
}

} // namespace

// Tries the longest month first, so the first day number that forms a valid key is the month's
// length. The result is empty when none of the four does.
std::optional<int64_t> daysInMonthByDayKeys(const MonthKey& month)
{
    for (const int day : { 31, 30, 29, 28 }) {
        const QString key = month.string() + QStringLiteral("-%1").arg(day, 2, 10, QLatin1Char('0'));
        if (DayKey::isValid(key))
            return day;
    }
    return std::nullopt;
}

// Shortens the targets of a month in which counting starts part-way. With counting from day 16 of
// a 30-day month, 15 days remain and the ratio is 0.5, so a base of 1000 becomes 500, provided 15
// days are enough for a first month. In any other month, or with a start on day 1, the
// definition's targets apply unchanged and the month is not partial.
AppliedTargets appliedTargets(const ResolvedChallenge& challenge, const MonthKey& month, const DayKey& challengesSince,
    const Calendar& calendar)
{
    const ChallengeDefinition& definition = challenge.definition;
    AppliedTargets applied { definition.base.value, definition.stretch.value, false };
    if (!month.contains(challengesSince))
        return applied;
    const int64_t day = challengesSince.day();
    if (day < 2)
        return applied;
    const int64_t n = daysInMonth(month, calendar);
    const int64_t remaining = n - day + 1;
    // Too few days left for a first challenge: the full targets are returned, and prepare() uses
    // the same day count to name the next month as the first.
    if (remaining < minimumDaysForAFirstMonth || n <= 0)
        return applied;

    const double ratio = static_cast<double>(remaining) / static_cast<double>(n);
    double base = roundedTarget(definition.base.value * ratio, definition.metric);
    double stretch = roundedTarget(definition.stretch.value * ratio, definition.metric);
    // Nobody can be active on more days than remain, so both targets stop at that number.
    if (definition.metric == CM::activeDays) {
        base = std::min(base, static_cast<double>(remaining));
        stretch = std::min(stretch, static_cast<double>(remaining));
    }
    // Rounding and the cap act on each target separately; this keeps the stretch from ending below
    // the base.
    stretch = std::max(base, stretch);
    return { base, stretch, true };
}

// Gives each part of a mixed challenge its own targets, scaled as the whole was: an overall base
// cut from 200 to 100 gives a scale of 0.5, and a part of 30 becomes 15. When the scale is 1 the
// part's value is used exactly as defined, without rounding. A definition without parts gives an
// empty map, and evaluate() then reaches no level from it.
std::map<ChallengeMetric, ChallengeTargets> partTargets(const ChallengeDefinition& definition,
    const ChallengeTargets& applied)
{
    std::map<ChallengeMetric, ChallengeTargets> result;
    if (!definition.base.parts)
        return result;
    const double baseValue = definition.base.value;
    const double stretchValue = definition.stretch.value;
    const double baseScale = baseValue > 0 ? applied.base / baseValue : 1;
    const double stretchScale = stretchValue > 0 ? applied.stretch / stretchValue : 1;

    for (const ChallengePart& part : *definition.base.parts) {
        const ChallengePart* stretchPart = nullptr;
        if (definition.stretch.parts) {
            for (const ChallengePart& candidate : *definition.stretch.parts) {
                if (candidate.metric == part.metric) {
                    stretchPart = &candidate;
                    break;
                }
            }
        }
        double partStretch = 0;
        if (stretchPart) {
            partStretch = stretchScale != 1 ? roundedTarget(stretchPart->value * stretchScale, part.metric) : stretchPart->value;
        } else {
            // Without a stretch value of its own, a part grows by the overall ratio of stretch to
            // base. With a base of 200 and a stretch of 300 the factor is 1.5, so a part of 40
            // gets a stretch of 60. With a base of 1 or less, the stretch value is itself taken as
            // the factor.
            const double factor = baseValue <= 1 ? stretchValue : stretchValue / baseValue;
            partStretch = baseScale != 1 ? roundedTarget(factor * part.value * baseScale, part.metric) : factor * part.value;
        }
        const double partBase = baseScale != 1 ? roundedTarget(part.value * baseScale, part.metric) : part.value;
        result[part.metric] = { partBase, std::max(partBase, partStretch) };
    }
    return result;
}

// The one-off form: prepares the month and evaluates it at once. A caller with frequent snapshots
// can hold the result of prepare() and call the other overload, which skips sorting the stored
// days and deriving the targets.
ChallengeProgress evaluate(const ChallengeInputs& inputs)
{
    ChallengeProgress progress;
    const DayKey todayKey(inputs.now, inputs.calendar);
    evaluate(prepare(inputs), inputs.today, inputs.now, todayKey, progress);
    return progress;
}

// The result stands only while its inputs do. A change in the stored days, the stored row, the
// calendar, the keyboard state, the personal goal or either start day needs a new call; a new live
// total or a later time within the month does not.
ChallengeMonth prepare(const ChallengeInputs& inputs)
{
    const Calendar& calendar = inputs.calendar;
    const MonthKey& month = inputs.month;
    ChallengeMonth prepared;
    prepared.month = month;
    prepared.calendar = calendar;
    prepared.keyboardOn = inputs.keyboardOn;
    prepared.challenge = resolveBundled(month, inputs.keyboardOn);
    const ChallengeDefinition& definition = prepared.challenge.definition;

    // A row of another month or another challenge (keys against its
    // keyboard-free alternate) does not apply.
    if (inputs.previous && inputs.previous->month == month && inputs.previous->challengeID == prepared.challenge.id)
        prepared.row = inputs.previous;
    const ChallengeResult* row = prepared.row ? &*prepared.row : nullptr;

    // The later of the two days wins: a day before either of them does not count.
    const DayKey countingSince = std::max(inputs.trackingSince, inputs.challengesSince);
    const int64_t n = daysInMonth(month, calendar);
    prepared.countingSince = countingSince;
    prepared.daysInMonth = n;

    // Counted days: stored rows of one day add up; the live total of today
    // replaces whatever the store holds for that day, at evaluation.
    countStoredDays(prepared.counted, inputs, countingSince);

    // Targets.
    if (row) {
        // The row's targets are taken as stored, so a later change of the counting day cannot move
        // the goal of a month that already has a row. Such a month is not held back as too short
        // either.
        prepared.targets = { row->targetBase, row->targetStretch };
        prepared.isPartial = row->partial;
    } else {
        const AppliedTargets applied = appliedTargets(prepared.challenge, month, countingSince, calendar);
        prepared.targets = { applied.base, applied.stretch };
        prepared.isPartial = applied.partial;
        if (month.contains(countingSince) && n - countingSince.day() + 1 < minimumDaysForAFirstMonth) {
            if (const std::optional<MonthKey> next = month.next(calendar))
                prepared.firstChallengeStarts = next->firstDay();
        }
    }
    if (definition.metric == CM::mixed)
        prepared.partTargets = partTargets(definition, prepared.targets);
    if (inputs.personalGoal)
        prepared.personalTarget = inputs.personalGoal->target(definition.metric, inputs.keyboardOn);

    // Even split over the counted window.
    prepared.paceStart = prepared.isPartial && month.contains(countingSince) ? countingSince : month.firstDay();
    // The days the target is spread over, first and last included: a 30-day month counted from day
    // 11 has 20, a full one 30. The clamp at 0 makes pace() skip its division.
    prepared.paceWindow = static_cast<double>(std::max<int64_t>(n - prepared.paceStart.day() + 1, 0));
    return prepared;
}

// Fills `progress` from the prepared month and today's total. The object may still hold an earlier
// evaluation, perhaps of another challenge, so fields that apply only in some cases are cleared
// before they are set. pace() comes last because it reads the value found here.
void evaluate(const ChallengeMonth& prepared, const std::optional<DayTotal>& today, Instant now, const DayKey& todayKey,
    ChallengeProgress& progress)
{
    const MonthKey& month = prepared.month;
    // Assigned over the held progress, which keeps its storage.
    progress.challenge = prepared.challenge;
    const ChallengeDefinition& definition = prepared.challenge.definition;
    const ChallengeMetric metric = definition.metric;
    const ChallengeResult* row = prepared.row ? &*prepared.row : nullptr;

    // The day given to a level that has no known day: today if it lies in the month, else the day
    // of the live total, else today all the same.
    const DayKey referenceDay = month.contains(todayKey) ? todayKey : (today ? today->day : todayKey);
    const DayKey& countingSince = prepared.countingSince;
    const int64_t n = prepared.daysInMonth;
    // The live total counts for its day when the day is one of the month's
    // counted days.
    const DayTotal* live = today && month.contains(today->day) && !(today->day < countingSince) ? &*today : nullptr;

    // The list keeps its storage per thread from one evaluation to the next.
    thread_local std::vector<DayValue> list;

    const ChallengeTargets& targets = prepared.targets;
    progress.targets = targets;
    progress.isPartial = prepared.isPartial;
    progress.firstChallengeStarts = prepared.firstChallengeStarts;

    std::optional<DayKey> computedBaseDay;
    std::optional<DayKey> computedStretchDay;
    double value = 0;
    if (metric != CM::mixed) {
        progress.parts.clear();
        progress.partTargets.clear();
        dayList(list, prepared.counted, live, metric, activeDayMinimum(definition));
        for (const DayValue& entry : list)
            value += entry.value;
        progress.fractionOfBase = fractionOf(value, targets.base);
        progress.fractionOfStretch = fractionOf(value, targets.stretch);
        computedBaseDay = reachedDay(list, targets.base);
        computedStretchDay = reachedDay(list, targets.stretch);
    } else {
        progress.partTargets = prepared.partTargets;
        // Drops parts the present challenge does not have; the loop below overwrites the rest, so
        // no old total remains.
        std::erase_if(progress.parts, [&](const auto& entry) { return !prepared.partTargets.contains(entry.first); });
        std::optional<double> lowestBase;
        std::optional<double> lowestStretch;
        std::optional<DayKey> latestBase;
        std::optional<DayKey> latestStretch;
        // A mixed challenge without parts must not count as reached, which an all-of test over
        // nothing would otherwise say.
        bool allBase = !prepared.partTargets.empty();
        bool allStretch = !prepared.partTargets.empty();
        // A mixed challenge is only as far along as its weakest part and is reached when its last
        // part is. With parts at 0.8 and 0.5 and a base target of 200, the fraction is 0.5 and the
        // value 100. If the parts reach their base on days 12 and 20, the challenge's day is 20.
        for (const auto& [part, partTarget] : prepared.partTargets) {
            dayList(list, prepared.counted, live, part, defaultActiveDayMinimumM);
            double total = 0;
            for (const DayValue& entry : list)
                total += entry.value;
            progress.parts[part] = total;
            const double baseFraction = fractionOf(total, partTarget.base);
            const double stretchFraction = fractionOf(total, partTarget.stretch);
            lowestBase = lowestBase ? std::min(*lowestBase, baseFraction) : baseFraction;
            lowestStretch = lowestStretch ? std::min(*lowestStretch, stretchFraction) : stretchFraction;
            const std::optional<DayKey> baseDay = reachedDay(list, partTarget.base);
            const std::optional<DayKey> stretchDay = reachedDay(list, partTarget.stretch);
            if (!baseDay)
                allBase = false;
            else if (!latestBase || *latestBase < *baseDay)
                latestBase = baseDay;
            if (!stretchDay)
                allStretch = false;
            else if (!latestStretch || *latestStretch < *stretchDay)
                latestStretch = stretchDay;
        }
        progress.fractionOfBase = lowestBase.value_or(0);
        progress.fractionOfStretch = lowestStretch.value_or(0);
        value = targets.base * progress.fractionOfBase;
        if (allBase)
            computedBaseDay = latestBase;
        if (allStretch)
            computedStretchDay = latestStretch;
    }
    // Finite day values can still add up to infinity; the fractions are already 0 then, and the
    // value follows them.
    if (!std::isfinite(value))
        value = 0;
    progress.value = value;

    // Level: never below the stored row's; none while the first challenge has
    // not begun.
    ChallengeLevel level = computedStretchDay ? ChallengeLevel::stretch
        : computedBaseDay                     ? ChallengeLevel::base
                                              : ChallengeLevel::none;
    if (progress.firstChallengeStarts)
        level = ChallengeLevel::none;
    // Relies on the enumerators being declared in ascending order. Stored days may shrink or
    // change after a level was recorded, and the level stays.
    if (row)
        level = std::max(level, row->level);
    progress.level = level;

    // Reached days: the row's first, so a day once recorded stays; a level kept
    // from the row without a day of its own takes the reference day.
    progress.baseReachedDay.reset();
    progress.stretchReachedDay.reset();
    if (level != ChallengeLevel::none) {
        if (row && row->baseReachedDay)
            progress.baseReachedDay = row->baseReachedDay;
        else
            progress.baseReachedDay = computedBaseDay.value_or(referenceDay);
        if (level == ChallengeLevel::stretch) {
            if (row && row->stretchReachedDay)
                progress.stretchReachedDay = row->stretchReachedDay;
            else
                progress.stretchReachedDay = computedStretchDay.value_or(referenceDay);
        }
    }

    // Today counts as a day left: on day 30 of a 30-day month the answer is 1. Before the month it
    // is the full length, after it 0.
    if (month.contains(todayKey))
        progress.daysLeft = n - todayKey.day() + 1;
    else if (todayKey < month.firstDay())
        progress.daysLeft = n;
    else
        progress.daysLeft = 0;

    progress.personalGoal.reset();
    if (prepared.personalTarget)
        progress.personalGoal = GoalProgress(metric, *prepared.personalTarget, value);

    pace(prepared, now, todayKey, progress);
}

// Reads progress.value, so it must run after the value is set. It changes only the two pace
// figures, which makes it enough by itself when time has passed but the totals have not moved.
void pace(const ChallengeMonth& prepared, Instant now, const DayKey& todayKey, ChallengeProgress& progress)
{
    // Even split over the counted window.
    const DayKey& start = prepared.paceStart;
    const double window = prepared.paceWindow;
    // Days passed since the start of the window, with today as a fraction. At noon on day 10 of a
    // 30-day month counted from day 1, 9.5 days have passed, and a base target of 300 gives an
    // even split of 95.
    double elapsed = 0;
    if (todayKey < start)
        elapsed = 0;
    else if (prepared.month.contains(todayKey))
        elapsed = std::min(
            window, fractionOfDay(todayKey, now, prepared.calendar) + static_cast<double>(todayKey.day() - start.day()));
    else
        elapsed = window;
    progress.evenSplitValue = window > 0 ? elapsed * prepared.targets.base / window : 0;
    progress.aheadByValue = progress.value - progress.evenSplitValue;
}

// Tells whether two totals of the same day give this challenge the same figures, so that a move in
// anything else can be ignored. For active days two distances on the same side of the minimum are
// equal. Of the evaluation's figures, only those that depend on the time can then differ.
bool sameFigures(const ChallengeMonth& prepared, const Totals& a, const Totals& b)
{
    const ChallengeDefinition& definition = prepared.challenge.definition;
    if (definition.metric != CM::mixed) {
        const double minimum = activeDayMinimum(definition);
        return dayValue(a, definition.metric, minimum) == dayValue(b, definition.metric, minimum);
    }
    for (const auto& [part, partTarget] : prepared.partTargets)
        if (dayValue(a, part, defaultActiveDayMinimumM) != dayValue(b, part, defaultActiveDayMinimumM))
            return false;
    return true;
}

// Makes the row to store. A mixed challenge keeps its achievement in finalFraction, with
// finalValue 0 and the total of each part in `detail`. The fraction is not capped, so 1.2 is
// stored as 1.2.
ChallengeResult result(const ChallengeProgress& progress, const MonthKey& month, bool finalised)
{
    const bool mixed = progress.challenge.definition.metric == CM::mixed;
    ChallengeResult row;
    row.month = month;
    row.challengeID = progress.challenge.id;
    row.metric = progress.challenge.definition.metric;
    row.level = progress.level;
    row.baseReachedDay = progress.baseReachedDay;
    row.stretchReachedDay = progress.stretchReachedDay;
    row.targetBase = progress.targets.base;
    row.targetStretch = progress.targets.stretch;
    row.finalValue = mixed ? 0 : cleaned(progress.value);
    row.finalFraction = cleaned(progress.fractionOfBase);
    if (mixed) {
        std::map<ChallengeMetric, double> detail;
        for (const auto& [part, total] : progress.parts)
            detail[part] = cleaned(total);
        row.detail = std::move(detail);
    }
    row.partial = progress.isPartial;
    row.finalised = finalised;
    return row;
}

} // namespace ChallengeEngine

// One value for each day of the month, index 0 being day 1, with 0 for days that have no rows or
// lie before `countingSince`. A mixed challenge is drawn by its weakest part, chosen from the
// totals this progress already holds and not from `days`.
std::vector<double> ChallengeProgress::dailyValues(const std::vector<DayTotal>& days,
    const std::optional<DayKey>& countingSince, const Calendar& calendar) const
{
    const MonthKey& month = challenge.month;
    const int64_t n = ChallengeEngine::daysInMonth(month, calendar);

    std::map<int64_t, Totals> byDay;
    for (const DayTotal& entry : days) {
        if (!month.contains(entry.day))
            continue;
        if (countingSince && entry.day < *countingSince)
            continue;
        // The day number is enough as a key because rows of other months were skipped above.
        byDay[entry.day.day()] += entry.totals;
    }

    // The weakest part of a mixed challenge: the lowest share of its base,
    // the earlier part on a tie.
    const ChallengeMetric metric = challenge.definition.metric;
    std::optional<std::pair<ChallengeMetric, double>> weakest;
    if (metric == ChallengeMetric::mixed) {
        double weakestFraction = 0;
        for (const auto& [part, partTarget] : partTargets) {
            const auto found = parts.find(part);
            const double total = found == parts.end() ? 0 : found->second;
            // The small floor avoids dividing by zero for a part without a base target.
            const double fraction = total / std::max(partTarget.base, 1e-9);
            if (!weakest || fraction < weakestFraction) {
                weakest = std::make_pair(part, partTarget.base);
                weakestFraction = fraction;
            }
        }
    }

    std::vector<double> values;
    values.reserve(static_cast<size_t>(std::max<int64_t>(n, 0)));
    for (int64_t d = 1; d <= n; ++d) {
        const auto found = byDay.find(d);
        if (found == byDay.end()) {
            values.push_back(0);
            continue;
        }
        const Totals& totals = found->second;
        if (metric != ChallengeMetric::mixed) {
            values.push_back(ChallengeEngine::dayValue(totals, metric, activeDayMinimum(challenge.definition)));
        } else if (!weakest || !(weakest->second > 0)) {
            values.push_back(0);
        } else {
            // Converts the part's own units to the overall target's: a day with 10 of a part whose
            // base is 50, under an overall base of 100, gives 20. Days that together fill the
            // part's base therefore add up to the overall base.
            const double own = weakest->first == ChallengeMetric::mixed
                ? 0
                : ChallengeEngine::dayValue(totals, weakest->first, defaultActiveDayMinimumM);
            values.push_back(own / weakest->second * targets.base);
        }
    }
    return values;
}

} // namespace stridelog
