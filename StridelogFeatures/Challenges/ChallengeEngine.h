#pragma once
// One calendar month of activity turned into the month's challenge progress:
// which challenge applies, its targets (scaled down when counting started
// during the month), the month's value in the challenge's metric, the days
// the base and stretch targets were reached, the level, the even-split pace,
// the days left and the personal goal's progress. Pure functions over values:
// no clock, store or setting of their own; callable from any thread; they
// never fail.
//
// Stored results never go backwards: evaluated with the month's stored row,
// the month keeps the row's targets and the level never drops below the
// row's, whatever the counted days now say (after an erase, for example).
#include "ActivityModel/Catalogs/ChallengeResults.h"
#include "ActivityModel/Totals/Totals.h"
#include "Platform/Calendar.h"
#include "StridelogFeatures/Challenges/PersonalGoal.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace stridelog {

struct ChallengeTargets {
    // In the metric's unit; for a mixed challenge a multiple of the whole set
    // of parts (1 = every part's base target).
    double base = 0;
    double stretch = 0;
    bool operator==(const ChallengeTargets&) const = default;
};

struct ChallengeInputs {
    MonthKey month;
    // Day totals from the store; may hold days of other months and several
    // rows of one day.
    std::vector<DayTotal> storedDays;
    // The live total of the current day; absent for a closed month.
    std::optional<DayTotal> today;
    Instant now;
    Calendar calendar;
    DayKey trackingSince;
    DayKey challengesSince;
    bool keyboardOn = false;
    // The month's stored result row.
    std::optional<ChallengeResult> previous;
    std::optional<PersonalGoal> personalGoal;
};

struct ChallengeProgress {
    ResolvedChallenge challenge;
    ChallengeTargets targets;
    double value = 0; // in the metric's unit; finite
    std::map<ChallengeMetric, double> parts; // mixed only: each part's month total
    std::map<ChallengeMetric, ChallengeTargets> partTargets; // mixed only
    double fractionOfBase = 0; // not clamped
    double fractionOfStretch = 0; // not clamped
    ChallengeLevel level = ChallengeLevel::none;
    std::optional<DayKey> baseReachedDay;
    std::optional<DayKey> stretchReachedDay;
    double evenSplitValue = 0; // what an even pace would have reached by now
    double aheadByValue = 0; // value - evenSplitValue
    int64_t daysLeft = 0; // today included
    bool isPartial = false; // targets scaled to a first month's days left
    // Set when counting started with six days or fewer left in the month: the
    // first day of the next month, when the first challenge begins.
    std::optional<DayKey> firstChallengeStarts;
    std::optional<GoalProgress> personalGoal;

    // One value per day of the challenge's month, day 1 first, in the
    // challenge's unit: the bars of the month's chart. Days before
    // `countingSince`, of other months or without totals give 0; several
    // entries of one day are added first. A mixed challenge shows its weakest
    // part's day value expressed in the challenge's own target.
    std::vector<double> dailyValues(const std::vector<DayTotal>& days, const std::optional<DayKey>& countingSince,
        const Calendar& calendar) const;

    bool operator==(const ChallengeProgress&) const = default;
};

// What an evaluation takes from everything but today's live total and the
// instant: the challenge, the stored row that applies, the targets and the
// stored days counted. The tracker evaluates one month with the same stored
// days, since-days and row on every live snapshot (four a second) and keeps
// this between them, so that a snapshot costs only the figures it moved.
struct ChallengeMonth {
    MonthKey month;
    Calendar calendar;
    bool keyboardOn = false;
    ResolvedChallenge challenge;
    // The stored row, when it is of this month and this challenge.
    std::optional<ChallengeResult> row;
    DayKey countingSince;
    int64_t daysInMonth = 0;
    // The stored days from `countingSince` on, one entry per day (rows of a
    // day added in the order given), ascending by day.
    std::vector<std::pair<DayKey, Totals>> counted;
    ChallengeTargets targets;
    bool isPartial = false;
    std::optional<DayKey> firstChallengeStarts;
    std::map<ChallengeMetric, ChallengeTargets> partTargets; // mixed only
    std::optional<double> personalTarget;
    // The even pace's window: its first day and its length in days.
    DayKey paceStart;
    double paceWindow = 0;
};

namespace ChallengeEngine {

// The fewest days (the starting day included) a first month must have left
// for its challenge to count.
inline constexpr int64_t minimumDaysForAFirstMonth = 7;

ChallengeProgress evaluate(const ChallengeInputs& inputs);

// The two halves of `evaluate`: what `inputs` give but for `today` and
// `now` (both unread), then the progress of that month with today's live
// total at `now`, whose day in the month's calendar is `todayKey`. The
// second writes every field of `into` and keeps its storage: once `into`
// holds the same month's progress it allocates nothing.
ChallengeMonth prepare(const ChallengeInputs& inputs);
void evaluate(const ChallengeMonth& month, const std::optional<DayTotal>& today, Instant now, const DayKey& todayKey,
    ChallengeProgress& into);
// The part of that evaluation that moves with the time alone: the even
// split at `now` and `aheadByValue` from the progress's value.
void pace(const ChallengeMonth& month, Instant now, const DayKey& todayKey, ChallengeProgress& into);
// Whether two totals of today give the same day values in the month's
// metric (each part's, for a mixed challenge): when they do, the month's
// progress differs only by its pace.
bool sameFigures(const ChallengeMonth& month, const Totals& a, const Totals& b);

struct AppliedTargets {
    double base = 0;
    double stretch = 0;
    bool partial = false;
    bool operator==(const AppliedTargets&) const = default;
};

// The month's targets when counting starts on `challengesSince`: scaled by
// days left ÷ days of the month and rounded to two significant digits (whole
// days, at most the days left, for active days) when the month contains the
// day, the day is not the 1st and at least seven days remain; otherwise the
// definition's own targets.
AppliedTargets appliedTargets(const ResolvedChallenge& challenge, const MonthKey& month, const DayKey& challengesSince,
    const Calendar& calendar);

// The base and stretch target of each part of a mixed definition, scaled like
// the applied targets.
std::map<ChallengeMetric, ChallengeTargets> partTargets(const ChallengeDefinition& definition,
    const ChallengeTargets& applied);

// Two significant digits, halves away from zero; whole days (at least 1) for
// active days; 0 for anything not finite or not positive.
double roundedTarget(double value, ChallengeMetric metric);

// The row the store keeps for the month.
ChallengeResult result(const ChallengeProgress& progress, const MonthKey& month, bool finalised);

// Days of the month in the calendar (28-31); a key the calendar cannot use
// falls back to the Gregorian rule of day keys, and a malformed one to 30.
int64_t daysInMonth(const MonthKey& month, const Calendar& calendar);
// The Gregorian rule alone: the last of 31, 30, 29, 28 that makes a valid day
// key with the month; nothing for a malformed month.
std::optional<int64_t> daysInMonthByDayKeys(const MonthKey& month);

// A metric's value for one day's totals, cleaned (0 unless finite and
// positive). Active days count 1 when the distance reaches `activeDayMinimumM`.
double dayValue(const Totals& totals, ChallengeMetric metric, double activeDayMinimumM);

// 0 unless finite and greater than 0.
double cleaned(double value);

} // namespace ChallengeEngine

} // namespace stridelog
