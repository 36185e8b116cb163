/*
 * Turns a named sample into a filled screen state by feeding invented input to the real engines.
 * definition() gives the moment and the month's totals, make() spreads those totals over the days
 * with dayWeights(), and results() supplies the finished months before it. The progress and
 * history worked out from them fill the page, the popover and the share inputs. badges() builds a
 * separate daily history that ends before today and evaluates it twice, setting flags in between.
 * The tables and weights are constants shared by these steps, so one changed weight shifts the
 * daily figures of several scenes.
 */
#include "Stridelog/Challenges/ChallengeFixtures.h"

#include "ActivityModel/Catalogs/BadgeCatalog.h"
#include "StridelogFeatures/Badges/BadgeEngine.h"
#include "StridelogFeatures/Badges/BadgeLedger.h"
#include "StridelogFeatures/Challenges/ChallengeEngine.h"
#include "StridelogFeatures/Challenges/ChallengeHistory.h"

#include <algorithm>
#include <cmath>

namespace stridelog::ChallengeFixtures {

namespace {

// Pads the day to two digits, since DayKey::fromString() parses the text again: month 2027-11 and
// day 5 give "2027-11-05".
QString dayText(const MonthKey& month, int64_t day)
{
    return QStringLiteral("%1-%2").arg(month.string()).arg(day, 2, 10, QLatin1Char('0'));
}

// One stored month in compact form. A null day pointer means that level was not reached;
// finalValue is in the unit of the challenge's metric, which makeRow() looks up.
struct Row {
    const char* month;
    const char* id;
    ChallengeLevel level;
    const char* baseDay;
    const char* stretchDay;
    double finalValue;
};

// Kept in ascending month order, because results() copies the rows without sorting. 2027-02 has no
// row, so later scenes have a gap there. The month texts must parse: makeRow() dereferences the
// parsed month unchecked.
constexpr std::array<Row, 13> rows { {
    { "2027-01", "2027-01", ChallengeLevel::base, "2027-01-27", nullptr, 15900 },
    { "2027-03", "2027-03", ChallengeLevel::base, "2027-03-28", nullptr, 21480 },
    { "2027-04", "2027-04-alt", ChallengeLevel::base, "2027-04-20", nullptr, 16 },
    { "2027-05", "2027-05", ChallengeLevel::none, nullptr, nullptr, 12350 },
    { "2027-06", "2027-06", ChallengeLevel::stretch, "2027-06-14", "2027-06-29", 6020 },
    { "2027-07", "2027-07", ChallengeLevel::none, nullptr, nullptr, 9 },
    { "2027-08", "2027-08", ChallengeLevel::base, "2027-08-24", nullptr, 17250 },
    { "2027-09", "2027-09-alt", ChallengeLevel::base, "2027-09-27", nullptr, 23900 },
    { "2027-10", "2027-10", ChallengeLevel::base, "2027-10-29", nullptr, 0 },
    { "2027-11", "2027-11", ChallengeLevel::base, "2027-11-28", nullptr, 15420 },
    { "2027-12", "2027-12", ChallengeLevel::none, nullptr, nullptr, 1210 },
    { "2028-01", "2027-01", ChallengeLevel::base, "2028-01-30", nullptr, 14600 },
    { "2028-02", "2027-02", ChallengeLevel::none, nullptr, nullptr, 1590 },
} };

// Takes the metric and both targets from the bundled catalogue, but level and reached days from
// the row. If a catalogue target changes, the fraction follows and the row's level does not, so
// the row has to be adjusted by hand.
ChallengeResult makeRow(const Row& row)
{
    ChallengeResult result;
    result.month = *MonthKey::fromString(QString::fromLatin1(row.month));
    QString id = QLatin1String(row.id);
    // From 2028 on the catalogue's choice for the month replaces the row's id, so the ids written
    // in the 2028 rows have no effect.
    if (result.month.year() >= 2028)
        id = ChallengeCatalog::resolve(result.month, false, ChallengeCatalog::bundled()).id;
    result.challengeID = id;
    const ChallengeDefinition definition = ChallengeCatalog::definition(id, ChallengeCatalog::bundled())
                                               .value_or(ChallengeCatalog::resolve(result.month, false,
                                                   ChallengeCatalog::bundled())
                                                             .definition);
    result.metric = definition.metric;
    result.level = row.level;
    if (row.baseDay)
        result.baseReachedDay = DayKey::fromString(QString::fromLatin1(row.baseDay));
    if (row.stretchDay)
        result.stretchReachedDay = DayKey::fromString(QString::fromLatin1(row.stretchDay));
    result.targetBase = definition.base.value;
    result.targetStretch = definition.stretch.value;
    result.finalValue = row.finalValue;
    // Measured against the base target even for a stretch result, and not capped, so it can exceed
    // 1. A zero target gives 0 instead of a division by zero.
    result.finalFraction = result.targetBase > 0 ? row.finalValue / result.targetBase : 0;
    // This month's row has a finalValue of 0. Its progress is held as one amount per metric, and
    // the fraction set above is replaced by one worked out from the parts.
    if (result.month.string() == QLatin1String("2027-10")) {
        result.detail = std::map<ChallengeMetric, double> { { ChallengeMetric::pointer, 13100 },
            { ChallengeMetric::scroll, 2650 }, { ChallengeMetric::clicks, 19400 } };
        std::optional<double> smallest;
        if (definition.base.parts)
            for (const ChallengePart& part : *definition.base.parts) {
                const auto found = result.detail->find(part.metric);
                const double value = found == result.detail->end() ? 0 : found->second;
                const double fraction = part.value > 0 ? value / part.value : 0;
                // The least advanced part decides: fractions of 1.2, 1.05 and 1.3 give 1.05. A
                // part with no amount in detail counts as 0 and so brings the whole result to 0.
                smallest = smallest ? std::min(*smallest, fraction) : fraction;
            }
        result.finalFraction = smallest.value_or(0);
    }
    result.partial = false;
    result.finalised = true;
    return result;
}

// Counts the days between the ends of the calendar's month interval; 30 is the answer whenever the
// calendar can't supply one of the steps.
int64_t daysOfMonth(const MonthKey& month, const Calendar& calendar)
{
    const std::optional<Instant> start = month.firstDay().startDate(calendar);
    if (!start)
        return 30;
    // 43200 seconds are twelve hours: the lookup uses a moment around midday on the 1st, clear of
    // the month's edge.
    const std::optional<DateInterval> interval = calendar.dateInterval(CalendarUnit::month, *start + 43200);
    if (!interval)
        return 30;
    const std::optional<int64_t> days = calendar.difference(CalendarUnit::day, interval->start, interval->end);
    return days && *days > 0 ? *days : 30;
}

} // namespace

// The values follow the field order of Spec. Pointer, scroll and clicks are totals up to the
// scene's day, not for a full month. The ranked and paused scenes repeat progress except for one
// field, so new figures for progress belong in all three.
Spec definition(Sample sample)
{
    const QString since = QStringLiteral("2027-03-01");
    switch (sample) {
    case Sample::progress:
        return { 2027, 11, 26, 16, 42, since, 13400, 640, 15200, true, false, std::nullopt };
    case Sample::done:
        return { 2027, 11, 28, 17, 5, since, 15300, 700, 16400, true, false, std::nullopt };
    case Sample::partial:
        // Counting starts inside the scene's month, so make() spreads the totals over the 10th to
        // the 26th, 17 days.
        return { 2027, 11, 26, 16, 42, QStringLiteral("2027-11-10"), 9200, 410, 9900, true, false, std::nullopt };
    case Sample::preview:
        // since is the scene's own day: that one day carries the whole total, and no earlier day
        // of the month is stored.
        return { 2027, 11, 26, 16, 42, QStringLiteral("2027-11-26"), 900, 40, 600, true, false, std::nullopt };
    case Sample::february:
        return { 2027, 2, 17, 10, 20, QStringLiteral("2027-01-01"), 7400, 1090, 9800, true, false, std::nullopt };
    case Sample::encore:
        return { 2028, 3, 14, 15, 0, since, 6100, 420, 9200, true, false, std::nullopt };
    case Sample::keysOff:
        return { 2027, 9, 21, 16, 42, since, 11200, 540, 15800, false, false, std::nullopt };
    case Sample::ranked:
        return { 2027, 11, 26, 16, 42, since, 13400, 640, 15200, true, false, 20 };
    case Sample::paused:
        return { 2027, 11, 26, 16, 42, since, 13400, 640, 15200, true, true, std::nullopt };
    }
    return {};
}

const DayKey& trackingSince()
{
    static const DayKey day = *DayKey::fromString(u"2026-03-26");
    return day;
}

// Relative weights, not shares: make() and dailyValues() divide by the sum of the days they use,
// while badges() multiplies by them directly. Days 3, 4, 10, 16 and 24 lie below 0.5, the limit
// dailyValues() sets for an active day.
const std::array<double, 31>& dayWeights()
{
    static constexpr std::array<double, 31> weights { 1.0, 0.82, 0.34, 0.3, 1.1, 1.22, 0.98, 0.94, 0.62, 0.26, 1.12,
        1.1, 1.28, 0.66, 0.98, 0.38, 0.8, 1.16, 0.6, 0.94, 0.52, 0.88, 0.82, 0.4, 0.58, 0.92, 0.74, 0.86, 1.04, 0.7,
        0.9 };
    return weights;
}

// Compares months as text, which works because year and month have a fixed width: "2027-09" sorts
// before "2027-10". The given month is left out; for 2027-02 just the 2027-01 row remains.
std::vector<ChallengeResult> results(const MonthKey& before)
{
    std::vector<ChallengeResult> list;
    for (const Row& row : rows)
        if (QLatin1String(row.month) < before.string())
            list.push_back(makeRow(row));
    return list;
}

// Spreads the result's total by weight, so the values add up to it apart from rounding. The day
// count is held to 0 to 31, the size of the weight table; 0 gives an empty list.
std::vector<double> dailyValues(const ChallengeResult& result, int64_t daysInMonth)
{
    const size_t count = static_cast<size_t>(std::clamp<int64_t>(daysInMonth, 0, 31));
    const std::array<double, 31>& weights = dayWeights();
    std::vector<double> values(count, 0.0);
    // Active days can't be split, so the earliest days with enough weight get a 1 each: a value of
    // 16 skips days 3, 4, 10 and 16 and ends on day 20. A 31-day month has 26 such days; anything
    // above that is dropped.
    if (result.metric == ChallengeMetric::activeDays) {
        int64_t left = static_cast<int64_t>(result.finalValue);
        for (size_t i = 0; i < count && left > 0; ++i)
            if (weights[i] >= 0.5) {
                values[i] = 1;
                --left;
            }
        return values;
    }
    // A mixed challenge has no single amount to spread, so its fraction of the base target serves
    // as the total.
    const double total
        = result.metric == ChallengeMetric::mixed ? result.finalFraction * result.targetBase : result.finalValue;
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += weights[i];
    for (size_t i = 0; i < count; ++i)
        values[i] = sum > 0 ? weights[i] * total / sum : 0;
    return values;
}

// The first evaluation finds which badges the invented history earns; the second gets them back,
// flags set, as previous results. The returned progress comes from the second run, the result list
// from the first. Today's amounts come in through todayTotals, as the history stops before today.
Badges badges(BadgeSample sample, const DayKey& today, const std::optional<Totals>& todayTotals,
    const std::vector<ChallengeResult>& results, bool keyboardOn, const Calendar& calendar)
{
    std::vector<DayTotal> days;
    std::vector<DayStat> stats;
    std::vector<DisplayDay> displays;
    BadgeHeatFacts heat;
    DayKey tracking = trackingSince();
    std::vector<ChallengeResult> challengeResults = results;
    if (sample == BadgeSample::empty) {
        tracking = today;
        challengeResults.clear();
    } else {
        heat.cover30d = 0.72;
        std::optional<Instant> start = trackingSince().startDate(calendar);
        size_t index = 0;
        // Steps by calendar day, not by 86400 seconds, so days of 23 or 25 hours are neither
        // skipped nor repeated. The walk ends at today, or earlier if the calendar yields no next
        // start.
        while (start) {
            const DayKey day(*start + 43200, calendar);
            if (!(day < today))
                break;
            // The weight follows the number of days since tracking began, not the day of the
            // month: 2026-03-26 has index 0 and weight 1.0.
            const double w = dayWeights()[index % 31];
            const int64_t clicks = static_cast<int64_t>(w * 960);
            // The second count is the remainder, so both add up to clicks despite the integer
            // division: weight 1.0 gives 960 clicks, split into 864 and 96.
            const int64_t left = 9 * clicks / 10;
            const int64_t keys = keyboardOn ? static_cast<int64_t>(w * 1400) : 0;
            days.push_back({ day, Totals(w * 720, { left, clicks - left, 0 }, w * 9.5, 12, keys) });
            stats.push_back({ day, w * 6 });
            displays.push_back({ day, DisplayKey { QStringLiteral("fixture-display-main") } });
            // Index 40 is 2026-05-05. That day gets a second display beside its first, the one way
            // this sample's history differs from the typical one.
            if (sample == BadgeSample::secret && index == 40)
                displays.push_back({ day, DisplayKey { QStringLiteral("fixture-display-second") } });
            // Weight 1.0 gives 0.58 and the largest weight, 1.28, gives 0.692; the cap takes
            // effect from a weight of 1.35.
            heat.coverByDay[day] = std::min(0.72, w * 0.4 + 0.18);
            start = calendar.adding(CalendarUnit::day, 1, *start);
            ++index;
        }
    }
    const BadgeLedger ledger = BadgeLedger::build(days, stats, displays, heat, challengeResults, tracking, calendar);

    // For the batch sample badgesSince is today in this run, so its whole daily history lies
    // before that date.
    BadgeInputs inputs { ledger, sample == BadgeSample::empty ? std::nullopt : todayTotals, today, 0.0, tracking,
        sample == BadgeSample::batch ? std::optional<DayKey>(today) : std::optional<DayKey>(trackingSince()),
        keyboardOn, {}, calendar };
    const std::vector<BadgeProgress> first = BadgeEngine::evaluate(inputs);
    std::vector<BadgeResult> earned;
    for (const BadgeProgress& entry : first)
        if (entry.earned)
            earned.push_back(*entry.earned);
    // Oldest first, with the id breaking ties, so the order doesn't depend on the engine. The
    // newOne case relies on this when it marks the last entry.
    std::stable_sort(earned.begin(), earned.end(), [](const BadgeResult& a, const BadgeResult& b) {
        if (a.earnedDay != b.earnedDay)
            return a.earnedDay < b.earnedDay;
        return a.id < b.id;
    });
    for (size_t i = 0; i < earned.size(); ++i) {
        BadgeResult& result = earned[i];
        switch (sample) {
        case BadgeSample::batch: {
            const std::optional<BadgeDefinition> definition = BadgeCatalog::definition(result.id);
            // Retroactive badges count as seen; the others, and ids without a definition, stay
            // unseen, and make() passes those on to the popover.
            result.retroactive = definition && definition->retroactive;
            result.seen = result.retroactive;
            break;
        }
        case BadgeSample::newOne:
            result.retroactive = false;
            // With five earned badges the first four are seen and the fifth, the latest, is not.
            result.seen = i + 1 < earned.size();
            break;
        default:
            result.retroactive = false;
            result.seen = true;
            break;
        }
    }
    inputs.badgesSince = trackingSince();
    inputs.previous = earned;
    return { BadgeEngine::evaluate(inputs), earned };
}

Instant now(Sample sample, const Calendar& calendar)
{
    const Spec spec = definition(sample);
    return FixtureCalendar::date(spec.year, spec.month, spec.day, spec.hour, spec.minute, calendar);
}

// Works in order of dependency: day totals, stored results, progress, history, then the models
// that read them, and the state's setters last.
std::shared_ptr<ChallengesScreenState> make(Sample sample, const UIFixtures& fixtures, const Localizer& localizer,
    bool notifyOn, ChallengeNotificationAuthorization authorization, bool isEnabled,
    std::optional<ChallengeShareModel::Standing> standing, BadgeSample badgeSample)
{
    const Spec spec = definition(sample);
    const Calendar& calendar = fixtures.calendar;
    const Instant moment = now(sample, calendar);
    const DayKey today(moment, calendar);
    const MonthKey month(today);
    const DayKey since = *DayKey::fromString(spec.since);

    // If counting began in an earlier month, the days start at the 1st.
    const int64_t first = month.contains(since) ? since.day() : 1;
    const int64_t last = today.day();
    double weightSum = 0;
    // Sums the same days as the loop below, so the shares add up to 1. In the progress scene days
    // 1 to 26 sum to 20.72, and the 1st, with weight 1.0, gets 13400 / 20.72, about 647, of the
    // pointer total.
    for (int64_t d = first; d <= last; ++d)
        weightSum += dayWeights()[static_cast<size_t>((d - 1) % 31)];
    std::vector<DayTotal> days;
    for (int64_t d = first; d <= last; ++d) {
        const std::optional<DayKey> key = DayKey::fromString(dayText(month, d));
        if (!key)
            continue;
        const double share = dayWeights()[static_cast<size_t>((d - 1) % 31)] / weightSum;
        // Rounded day by day, so the clicks may miss the scene's total slightly. The 1st of the
        // progress scene gets 734, split into 587 and 147.
        const int64_t clicks = static_cast<int64_t>(std::round(spec.clicks * share));
        const int64_t left = 4 * clicks / 5;
        days.push_back({ *key, Totals(spec.pointer * share, { left, clicks - left, 0 }, spec.scroll * share, 12) });
    }
    std::vector<DayTotal> storedDays;
    std::optional<DayTotal> todayTotal;
    // The engine takes today apart from the stored days; the unsplit list still serves the page,
    // the popover and the share values.
    for (const DayTotal& day : days) {
        if (day.day == today)
            todayTotal = day;
        else
            storedDays.push_back(day);
    }

    const std::vector<ChallengeResult> stored = results(month);
    ChallengeInputs inputs { month, storedDays, todayTotal, moment, calendar, trackingSince(), since,
        spec.keyboardOn, std::nullopt, std::nullopt };
    const ChallengeProgress progress = ChallengeEngine::evaluate(inputs);
    const ChallengeHistory history(stored, progress, today, since, spec.keyboardOn, calendar);
    const DayKey countingSince = since < trackingSince() ? trackingSince() : since;

    const ChallengesPageModel page(
        progress, days, history, countingSince, moment, calendar, notifyOn, authorization, spec.keyboardOn);
    std::optional<PopoverChallengeModel> popover = PopoverChallengeModel::make(progress, days, countingSince, moment,
        calendar, spec.isPaused,
        spec.keyboardOn ? KeyboardPermissionState::on(false) : KeyboardPermissionState::off(), spec.topPercent,
        std::nullopt);

    ChallengesScreenState::ShareInputs shareInputs;
    // Months without a reached level get no entry, and the running month is added below on the
    // same condition. It can't overwrite a stored one, since results() stops before it.
    for (const ChallengeResult& result : stored) {
        if (result.level == ChallengeLevel::none)
            continue;
        shareInputs[result.month] = { result, ChallengeHistory::challenge(result),
            dailyValues(result, daysOfMonth(result.month, calendar)), history.year(result.month.year()) };
    }
    if (progress.level != ChallengeLevel::none)
        shareInputs[month] = { ChallengeEngine::result(progress, month, false), progress.challenge,
            progress.dailyValues(days, countingSince, calendar), history.year(month.year()) };
    ChallengesScreenState::Standings standings;
    // The same standing goes to each shareable month, so shareInputs must be complete here and may
    // be moved into the state only afterwards.
    if (standing)
        for (const auto& [key, input] : shareInputs)
            standings[key] = *standing;

    // Keyboard badges need both the scene's keyboard and the keysOn badge sample, so the keysOff
    // scene never has them. The state's keyboard flag is set from this value too.
    const bool badgeKeys = spec.keyboardOn && badgeSample == BadgeSample::keysOn;
    const Badges badgeState = badges(badgeSample, today,
        todayTotal ? std::optional<Totals>(todayTotal->totals) : std::nullopt, stored, badgeKeys, calendar);
    const BadgesPageModel badgesModel(badgeState.progress, badgeState.results, history, std::nullopt);
    if (popover) {
        // The typical sample leaves this list empty, and newOne puts at most one badge in it.
        std::vector<BadgeResult> fresh;
        for (const BadgeResult& result : badgeState.results)
            if (!result.seen && !result.retroactive)
                fresh.push_back(result);
        popover->newBadge = PopoverChallengeModel::NewBadge::make(fresh);
    }

    auto state = std::make_shared<ChallengesScreenState>(fixtures.locale, calendar, localizer);
    state->setIsEnabled(isEnabled);
    state->setNotifyOn(notifyOn);
    state->setAuthorization(authorization);
    state->setUnits(fixtures.units);
    state->setNow(moment);
    state->setPopover(popover);
    state->setPage(page);
    state->setShareInputs(std::move(shareInputs));
    state->setStandings(std::move(standings));
    // The state opens on the badges tab; a scene that shows another tab has to switch afterwards.
    state->setTab(ChallengesTab::badges);
    state->setBadges(badgesModel);
    state->setBadgeProgress(badgeState.progress);
    state->setKeyboardOn(badgeKeys);
    return state;
}

} // namespace stridelog::ChallengeFixtures
