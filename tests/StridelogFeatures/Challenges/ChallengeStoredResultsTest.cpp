// The engine's rows through a store and back: what the challenge tracker
// does month after month. Stored results never go backwards.
#include "ChallengeFixtures.h"
#include "OdometerSampling/InMemory/InMemoryStore.h"
#include "TestSupport/AwaitTask.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

std::optional<ChallengeResult> storedRow(InMemoryStore& store, const MonthKey& month)
{
    for (const ChallengeResult& row : await(store.challengeResults())) {
        if (row.month == month)
            return row;
    }
    return std::nullopt;
}

} // namespace

TEST(ChallengeStoredResults, TheLevelOnlyRisesWhenCountsDisappear)
{
    InMemoryStore store(dayKey("2026-01-01"), Calendar(TimeZone::utc()));
    // January 2027: 14 km, stretch 33 km.
    ChallengeInputs in = inputsFor("2027-01", "2027-01-20T12:00:00Z", "2026-01-01",
        { dayTotal("2027-01-05", metres(20000)), dayTotal("2027-01-12", metres(14000)) });
    ChallengeProgress p = ChallengeEngine::evaluate(in);
    ASSERT_EQ(p.level, ChallengeLevel::stretch);
    await(store.saveChallengeResult(ChallengeEngine::result(p, in.month, false)));

    // The counts are erased; the month is evaluated over its stored row.
    in.storedDays = { dayTotal("2027-01-21", metres(300)) };
    in.now = at("2027-01-21T12:00:00Z");
    in.previous = storedRow(store, in.month);
    p = ChallengeEngine::evaluate(in);
    EXPECT_EQ(p.level, ChallengeLevel::stretch);
    EXPECT_EQ(p.baseReachedDay, dayKey("2027-01-05"));
    EXPECT_EQ(p.stretchReachedDay, dayKey("2027-01-12"));
    await(store.saveChallengeResult(ChallengeEngine::result(p, in.month, false)));

    const std::optional<ChallengeResult> row = storedRow(store, in.month);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->level, ChallengeLevel::stretch);
    EXPECT_EQ(row->baseReachedDay, dayKey("2027-01-05"));
    EXPECT_EQ(row->stretchReachedDay, dayKey("2027-01-12"));
    EXPECT_EQ(row->finalValue, 300);
}
