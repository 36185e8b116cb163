#pragma once
// Deterministic challenge and badge states for render scenes: from a named
// sample it makes a month of day totals, a year and more of stored challenge
// results and a badge history, runs the real challenge and badge engines
// over them and fills a ChallengesScreenState as the wiring would after
// months of use. Reads no store, setting or clock: the same sample gives the
// same state for the same fixture calendar, locale and localizer.
//
// make() runs on the main thread (it creates the state); the rest is pure.
#include "ActivityModel/Catalogs/BadgeResult.h"
#include "ActivityModel/Catalogs/ChallengeResults.h"
#include "ActivityModel/Coding/RawValue.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace stridelog {

namespace ChallengeFixtures {

enum class Sample { progress, done, partial, preview, february, encore, keysOff, ranked, paused };

inline constexpr std::array<Sample, 9> allSamples { Sample::progress, Sample::done, Sample::partial,
    Sample::preview, Sample::february, Sample::encore, Sample::keysOff, Sample::ranked, Sample::paused };

enum class BadgeSample { typical, empty, keysOn, secret, batch, newOne };

struct Spec {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    QString since;
    double pointer = 0;
    double scroll = 0;
    double clicks = 0;
    bool keyboardOn = false;
    bool isPaused = false;
    std::optional<int64_t> topPercent;
};

Spec definition(Sample sample);

// The first tracked day of every scenario, "2026-03-26".
const DayKey& trackingSince();
// The shape of a month, by day of the month minus 1.
const std::array<double, 31>& dayWeights();

// The stored results of the months before `month`, finalised.
std::vector<ChallengeResult> results(const MonthKey& before);
// Made-up per-day values of a stored result's month.
std::vector<double> dailyValues(const ChallengeResult& result, int64_t daysInMonth);

struct Badges {
    std::vector<BadgeProgress> progress;
    std::vector<BadgeResult> results;
};
Badges badges(BadgeSample sample, const DayKey& today, const std::optional<Totals>& todayTotals,
    const std::vector<ChallengeResult>& results, bool keyboardOn, const Calendar& calendar);

// The sample's moment in the fixture calendar.
Instant now(Sample sample, const Calendar& calendar);

std::shared_ptr<ChallengesScreenState> make(Sample sample, const UIFixtures& fixtures, const Localizer& localizer,
    bool notifyOn, ChallengeNotificationAuthorization authorization, bool isEnabled,
    std::optional<ChallengeShareModel::Standing> standing = std::nullopt, BadgeSample badges = BadgeSample::typical);

} // namespace ChallengeFixtures

template <>
struct RawValues<ChallengeFixtures::Sample> {
    using S = ChallengeFixtures::Sample;
    static constexpr std::array<std::pair<S, const char*>, 9> table { {
        { S::progress, "progress" },
        { S::done, "done" },
        { S::partial, "partial" },
        { S::preview, "preview" },
        { S::february, "february" },
        { S::encore, "encore" },
        { S::keysOff, "keysOff" },
        { S::ranked, "ranked" },
        { S::paused, "paused" },
    } };
};

} // namespace stridelog
