/*
 * Checks how a challenge history turns stored month results, the running month's live progress,
 * today's date and a start day into one badge state per month. Small builders make rows and
 * progress with recognisable dummy targets, and each test passes them to a fresh history together
 * with a fixed today and a UTC calendar, so the outcome doesn't depend on the clock. Fixed
 * scenarios cover the start of counting, the current month and whole years. Parameterised tables
 * cover the mapping of a finished row to a state, the lookup of the challenge a row was about, and
 * the values derived from a badge state.
 */
#include "ChallengeFixtures.h"
#include "StridelogFeatures/Challenges/ChallengeHistory.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using L = ChallengeLevel;
// The two reasons a month can go uncounted. They compare as different states, so a test that
// expects one fails on the other.
const BadgeState beforeStart = BadgeState::notCounted(NotCountedReason::beforeStart);
const BadgeState nothingCounted = BadgeState::notCounted(NotCountedReason::nothingCounted);
using stridelog::test::shared::calendarUTC;

// Builds a finalised row. The level is set independently of value and fraction, so a row can be
// earned with a fraction of 0; tests use this to show which field decides.
ChallengeResult row(const char* month, L level, double finalValue = 0, double finalFraction = 0,
    std::optional<std::map<ChallengeMetric, double>> detail = std::nullopt)
{
    ChallengeResult r;
    r.month = monthKey(month);
    // By default the row names its own month as challenge; the lookup test overwrites this.
    r.challengeID = QString::fromLatin1(month);
    r.level = level;
    // Deliberately different from the 777 and 888 in progress(), so an assertion on a target shows
    // which source it came from.
    r.targetBase = 1234;
    r.targetStretch = 5678;
    r.finalValue = finalValue;
    r.finalFraction = finalFraction;
    r.detail = std::move(detail);
    r.finalised = true;
    return r;
}

// Builds live progress for a month, with level and fraction unrelated to each other. It is marked
// partial so that a test can see whether that flag reaches the history cell.
ChallengeProgress progress(const char* month, L level, double fraction)
{
    ChallengeProgress p;
    p.challenge = ChallengeCatalog::resolve(monthKey(month), false, ChallengeCatalog::bundled());
    p.targets = { 777, 888 };
    p.level = level;
    p.fractionOfBase = fraction;
    p.isPartial = true;
    return p;
}

std::optional<DayKey> since(const char* day)
{
    return dayKey(day);
}

} // namespace

void PrintTo(const BadgeState& s, std::ostream* os)
{
    *os << "BadgeState(" << static_cast<int>(s.kind()) << ", level " << static_cast<int>(s.payloadLevel()) << ", fraction "
        << s.payloadFraction() << ", reason " << static_cast<int>(s.reason()) << ")";
}

// With no start day the list of months is empty, yet month() still answers for any key asked here:
// the current March is before the start, and April is upcoming and next.
TEST(ChallengeHistory, WithoutAStartDayNothingCounts)
{
    const ChallengeHistory h({}, std::nullopt, dayKey("2027-03-10"), std::nullopt, false, calendarUTC);
    EXPECT_TRUE(h.months().empty());
    EXPECT_EQ(h.firstCountedMonth(), std::nullopt);
    EXPECT_EQ(h.month(monthKey("2027-03")).state, beforeStart);
    EXPECT_EQ(h.month(monthKey("2027-04")).state, BadgeState::upcoming());
    EXPECT_TRUE(h.month(monthKey("2027-04")).isNext);
}

struct HistoryStartCase {
    // Becomes the test's name suffix, so it must be unique within its table and hold only letters,
    // digits or underscores, as GoogleTest requires.
    const char* name;
    const char* since;
    BadgeState january;
    bool januaryInPast;
};

class HistoryFirstMonth : public testing::TestWithParam<HistoryStartCase> { };

// The first month counts only if at least seven days remain, the start day included. Starting on
// 26 January leaves 26 to 31, six days, so counting begins in February; starting on the 25th
// leaves seven and January counts.
TEST_P(HistoryFirstMonth, AShortFirstMonthIsBeforeTheStart)
{
    const HistoryStartCase& c = GetParam();
    const ChallengeHistory h({}, std::nullopt, dayKey("2027-03-10"), dayKey(c.since), false, calendarUTC);
    // January to March are listed in both cases, even when January itself is too short to count.
    ASSERT_EQ(h.months().size(), 3u);
    EXPECT_EQ(h.months()[0].month, monthKey("2027-01"));
    EXPECT_EQ(h.months()[0].state, c.january);
    EXPECT_EQ(h.months()[1].state, nothingCounted);
    EXPECT_EQ(h.months()[2].state, beforeStart); // current, no progress and no row
    // The past list leaves out the current March, and January too when it lies before the start.
    const auto past = h.pastMonths();
    ASSERT_EQ(past.size(), c.januaryInPast ? 2u : 1u);
    EXPECT_EQ(past.front().month, monthKey("2027-02")); // newest first
    EXPECT_EQ(h.firstCountedMonth(), monthKey(c.januaryInPast ? "2027-01" : "2027-02"));
}

INSTANTIATE_TEST_SUITE_P(Rows, HistoryFirstMonth,
    testing::Values(HistoryStartCase { "sixDaysLeft", "2027-01-26", beforeStart, false },
        HistoryStartCase { "sevenDaysLeft", "2027-01-25", nothingCounted, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChallengeHistory, TheCurrentMonthComesFromItsProgressNeverBelowItsRow)
{
    const ChallengeHistory h({ row("2027-03", L::stretch, 9, 2.5) }, progress("2027-03", L::base, 1.2), dayKey("2027-03-10"),
        since("2027-01-01"), false, calendarUTC);
    const ChallengeHistory::Month cell = h.months().back();
    // Level and fraction come from different sources: the row's stretch beats the progress's base,
    // while the fraction stays the live 1.2 and not the row's 2.5.
    EXPECT_EQ(cell.state, BadgeState::thisMonth(L::stretch, 1.2));
    // The row's own targets win over the progress's.
    EXPECT_EQ(cell.targetBase, 1234);
    // The progress was partial, but with a row present the flag is not taken over.
    EXPECT_FALSE(cell.isPartial);

    const ChallengeHistory fromProgress({}, progress("2027-03", L::none, -0.5), dayKey("2027-03-10"), since("2027-01-01"), false, calendarUTC);
    // A negative live fraction of -0.5 is raised to 0.
    EXPECT_EQ(fromProgress.months().back().state, BadgeState::thisMonth(L::none, 0));
    EXPECT_EQ(fromProgress.months().back().targetBase, 777);
    EXPECT_TRUE(fromProgress.months().back().isPartial);
}

TEST(ChallengeHistory, AProgressOfAnotherMonthIsIgnored)
{
    // Today is in March, so February's progress must not leak in. The row alone then supplies both
    // level and fraction, 0.4 rather than 3.
    const ChallengeHistory withRow({ row("2027-03", L::base, 5, 0.4) }, progress("2027-02", L::stretch, 3), dayKey("2027-03-10"),
        since("2027-01-01"), false, calendarUTC);
    EXPECT_EQ(withRow.months().back().state, BadgeState::thisMonth(L::base, 0.4));
    const ChallengeHistory withoutRow({}, progress("2027-02", L::stretch, 3), dayKey("2027-03-10"), since("2027-01-01"), false, calendarUTC);
    EXPECT_EQ(withoutRow.months().back().state, beforeStart);
}

// Only five days of March remain from the 27th, and the progress says the first challenge starts
// on 1 April. That outweighs its own fraction of 0.3, and no month has counted yet.
TEST(ChallengeHistory, AFirstChallengeThatHasNotBegunIsBeforeTheStart)
{
    ChallengeProgress p = progress("2027-03", L::none, 0.3);
    p.firstChallengeStarts = dayKey("2027-04-01");
    const ChallengeHistory h({}, p, dayKey("2027-03-28"), since("2027-03-27"), false, calendarUTC);
    EXPECT_EQ(h.months().back().state, beforeStart);
    EXPECT_EQ(h.firstCountedMonth(), std::nullopt);
}

struct FinishedCase {
    const char* name;
    ChallengeResult row;
    BadgeState expected;
};

class FinishedMonthState : public testing::TestWithParam<FinishedCase> { };

TEST_P(FinishedMonthState, FollowsTheStoredRow)
{
    EXPECT_EQ(ChallengeHistory::state(GetParam().row), GetParam().expected);
}

// A level decides first; without one, any recorded value makes the month missed rather than
// uncounted. A mixed challenge may have a total of 0, so its parts are looked at: 40 for scroll is
// a miss, 0 is nothing. A fraction of 0.995 becomes 0.99, so a miss never reads as complete, and
// negative or infinite fractions become 0.
INSTANTIATE_TEST_SUITE_P(Rows, FinishedMonthState,
    testing::Values(FinishedCase { "base", row("2027-01", L::base), BadgeState::earned() },
        FinishedCase { "stretch", row("2027-01", L::stretch), BadgeState::earnedStretch() },
        FinishedCase { "nothing", row("2027-01", L::none), nothingCounted },
        FinishedCase { "almostAll", row("2027-01", L::none, 995, 0.995), BadgeState::missed(0.99) },
        FinishedCase { "someValue", row("2027-01", L::none, 400, 0.4), BadgeState::missed(0.4) },
        FinishedCase { "negativeFraction", row("2027-01", L::none, 12, -0.1), BadgeState::missed(0) },
        FinishedCase { "infiniteFraction", row("2027-01", L::none, 12, std::numeric_limits<double>::infinity()), BadgeState::missed(0) },
        FinishedCase { "mixedWithParts", row("2027-10", L::none, 0, 0, std::map<ChallengeMetric, double> { { ChallengeMetric::scroll, 40 } }),
            BadgeState::missed(0) },
        FinishedCase { "mixedEmptyParts", row("2027-10", L::none, 0, 0, std::map<ChallengeMetric, double> { { ChallengeMetric::scroll, 0 } }),
            nothingCounted }),
    [](const auto& info) { return std::string(info.param.name); });

// An earned cell without a result reports 1. With one it reports the stored 1.3, but 0.7 is lifted
// to 1. The other states ignore the result, which is still set: missed and current months give
// their own fraction, uncapped at 2.5, and upcoming gives 0.
TEST(ChallengeHistoryCell, EarnedFractionIsAtLeastOne)
{
    ChallengeHistory::Month cell;
    cell.state = BadgeState::earned();
    EXPECT_EQ(cell.fraction(), 1);
    cell.result = row("2027-01", L::base, 0, 1.3);
    EXPECT_EQ(cell.fraction(), 1.3);
    cell.result->finalFraction = 0.7;
    EXPECT_EQ(cell.fraction(), 1);
    cell.state = BadgeState::missed(0.4);
    EXPECT_EQ(cell.fraction(), 0.4);
    cell.state = BadgeState::thisMonth(L::stretch, 2.5);
    EXPECT_EQ(cell.fraction(), 2.5);
    cell.state = BadgeState::upcoming();
    EXPECT_EQ(cell.fraction(), 0);
}

TEST(ChallengeHistoryYear, CountsAndLevels)
{
    // April has no row on purpose: it is neither earned, missed nor to come, so the three counts
    // add up to 11 of the 12 cells.
    const ChallengeHistory h({ row("2027-01", L::base), row("2027-02", L::none, 100, 0.2), row("2027-03", L::stretch) },
        progress("2027-05", L::base, 1.1), dayKey("2027-05-20"), since("2027-01-01"), false, calendarUTC);

    const ChallengeHistory::Year y = h.year(2027);
    ASSERT_EQ(y.cells.size(), 12u);
    EXPECT_EQ(y.earned, 3); // January, March and the current May
    EXPECT_EQ(y.missed, 1);
    EXPECT_EQ(y.toCome, 7);
    EXPECT_EQ(y.cells[3].state, nothingCounted);
    EXPECT_TRUE(y.cells[5].isNext);
    // A missed month has level none, while uncounted and upcoming months have no level at all.
    const std::vector<std::optional<L>> levels { L::base, L::none, L::stretch, std::nullopt, L::base, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt };
    EXPECT_EQ(y.levels(), levels);

    const ChallengeHistory::Year before = h.year(2026);
    ASSERT_EQ(before.cells.size(), 12u);
    for (const auto& cell : before.cells)
        EXPECT_EQ(cell.state, beforeStart);
    EXPECT_EQ(before.earned + before.missed + before.toCome, 0);
}

// Position in the input decides, not the better level: the later miss replaces the earlier
// stretch.
TEST(ChallengeHistory, OfTwoRowsOfOneMonthTheLaterWins)
{
    const ChallengeHistory h({ row("2027-01", L::stretch), row("2027-01", L::none, 10, 0.1) }, std::nullopt, dayKey("2027-03-10"),
        since("2027-01-01"), false, calendarUTC);
    EXPECT_EQ(h.months().front().state, BadgeState::missed(0.1));
}

struct StoredChallengeCase {
    const char* name;
    const char* month;
    const char* id;
    const char* resolvedID;
    const char* definitionID;
    bool isEncore;
    bool isAlternate;
};

class StoredRowChallenge : public testing::TestWithParam<StoredChallengeCase> { };

// The resolved month is always the row's own, even when the id names a definition from another
// month.
TEST_P(StoredRowChallenge, ResolvesWhatTheRowWasAbout)
{
    const StoredChallengeCase& c = GetParam();
    ChallengeResult r = row(c.month, L::base);
    r.challengeID = QString::fromLatin1(c.id);
    const ResolvedChallenge resolved = ChallengeHistory::challenge(r);
    EXPECT_EQ(resolved.id, QString::fromLatin1(c.resolvedID));
    EXPECT_EQ(resolved.month, monthKey(c.month));
    EXPECT_EQ(resolved.definition.id, QString::fromLatin1(c.definitionID));
    EXPECT_EQ(resolved.isEncore, c.isEncore);
    EXPECT_EQ(resolved.isAlternate, c.isAlternate);
}

// An encore id keeps its full form but points at the previous year's definition, so 2028-04-encore
// uses 2027-04. Ids no longer in the catalogue fall back to the row's month, and an -alt ending
// still selects that month's alternate.
INSTANTIATE_TEST_SUITE_P(Rows, StoredRowChallenge,
    testing::Values(StoredChallengeCase { "keys", "2027-04", "2027-04", "2027-04", "2027-04", false, false },
        StoredChallengeCase { "alternate", "2027-04", "2027-04-alt", "2027-04-alt", "2027-04-alt", false, true },
        StoredChallengeCase { "encore", "2028-04", "2028-04-encore", "2028-04-encore", "2027-04", true, false },
        StoredChallengeCase { "encoreAlternate", "2028-04", "2028-04-alt-encore", "2028-04-alt-encore", "2027-04-alt", true, true },
        StoredChallengeCase { "definitionOfAnotherMonth", "2027-04", "2027-09-alt", "2027-09-alt", "2027-09-alt", false, true },
        StoredChallengeCase { "goneAlternate", "2027-04", "retired-alt", "2027-04-alt", "2027-04-alt", false, true },
        StoredChallengeCase { "gone", "2027-04", "retired", "2027-04", "2027-04", false, false }),
    [](const auto& info) { return std::string(info.param.name); });

struct StateCase {
    const char* name;
    BadgeState state;
    bool isEarned;
    double fill;
    std::optional<L> level;
};

class BadgeStateDerived : public testing::TestWithParam<StateCase> { };

// The fill stays within 0 and 1, so 1.7 gives 1, and -0.2 or NaN gives 0. A month under way
// already counts as earned once its level is base.
TEST_P(BadgeStateDerived, Properties)
{
    const StateCase& c = GetParam();
    EXPECT_EQ(c.state.isEarned(), c.isEarned);
    EXPECT_EQ(c.state.fill(), c.fill);
    EXPECT_EQ(c.state.level(), c.level);
}

INSTANTIATE_TEST_SUITE_P(Rows, BadgeStateDerived,
    testing::Values(StateCase { "underWayNone", BadgeState::thisMonth(L::none, 0.4), false, 0.4, L::none },
        StateCase { "underWayBase", BadgeState::thisMonth(L::base, 1.7), true, 1, L::base },
        StateCase { "missed", BadgeState::missed(-0.2), false, 0, L::none },
        StateCase { "missedNaN", BadgeState::missed(std::numeric_limits<double>::quiet_NaN()), false, 0, L::none },
        StateCase { "notCounted", nothingCounted, false, 0, std::nullopt },
        StateCase { "earned", BadgeState::earned(), true, 1, L::base },
        StateCase { "earnedStretch", BadgeState::earnedStretch(), true, 1, L::stretch },
        StateCase { "upcoming", BadgeState::upcoming(), false, 0, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadgeStateEquality, ComparesCaseAndPayload)
{
    EXPECT_EQ(BadgeState::missed(0.5), BadgeState::missed(0.5));
    EXPECT_NE(BadgeState::missed(0.5), BadgeState::missed(0.4));
    // NaN never equals itself, so this holds only while missed() keeps the NaN as its payload;
    // fill() is what turns it into 0.
    EXPECT_NE(BadgeState::missed(std::numeric_limits<double>::quiet_NaN()), BadgeState::missed(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_NE(beforeStart, nothingCounted);
    EXPECT_NE(BadgeState::thisMonth(L::base, 1), BadgeState::thisMonth(L::stretch, 1));
    EXPECT_NE(BadgeState::earned(), BadgeState::earnedStretch());
}
