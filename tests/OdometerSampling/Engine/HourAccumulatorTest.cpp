// The engine's unsaved counts: guards, indexed merging, sessions booked
// where they started, and totals of rows.
#include "OdometerSampling/Engine/HourAccumulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;

namespace {
const DayKey kDay = *DayKey::fromString(u"2026-12-16");
// The two hours start 3600 s apart on the same day, so counts in them go to different hour rows
// but belong to one day.
const LocalHour kNine(Instant(1000.0 * 3600), 3600, kDay, 9);
const LocalHour kTen(Instant(1001.0 * 3600), 3600, kDay, 10);
const DisplayKey kA(QStringLiteral("geo:1920x1080"));
const DisplayKey kB(QStringLiteral("geo:2560x1440"));
} // namespace

TEST(HourAccumulator, RefusesMetresThatAreNotFinitePositive)
{
    HourAccumulator acc;
    // Zero, a negative, NaN and infinity each need refusing. NaN compares false with every number,
    // so a guard that only asked for "not above zero" in the form bad <= 0 would let it in and
    // spoil every later sum.
    for (double bad : { 0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity() }) {
        acc.addDistance(bad, kNine, kA);
        acc.addScroll(bad, kNine, kA);
    }
    acc.addClicks(ClickTotals::zero(), kNine, kA);
    acc.addKeyPresses(0, kNine);
    EXPECT_TRUE(acc.isEmpty());
}

TEST(HourAccumulator, AddsIntoOneRowPerHourAndDisplay)
{
    HourAccumulator acc;
    acc.addDistance(0.5, kNine, kA);
    acc.addDistance(0.25, kNine, kA);
    acc.addDistance(1.0, kNine, kB);
    acc.addClicks({ 0, 2, 0 }, kTen, kA);
    acc.addKeyPresses(3, kNine);
    acc.addKeyPresses(3, kNine);
    // Rows stand in the order they were first needed: nine o'clock on kA, nine on kB, ten on kA.
    // Key presses have no display, so they go to a list of their own and add no row here.
    ASSERT_EQ(acc.buckets().size(), 3u);
    // 0.5, 0.25 and their sum are exact in binary, which is why an exact comparison works.
    EXPECT_EQ(acc.buckets()[0].distanceM, 0.75);
    EXPECT_EQ(acc.buckets()[1].display, kB);
    EXPECT_EQ(acc.buckets()[2].clicks, (ClickTotals { 0, 2, 0 }));
    EXPECT_EQ(acc.buckets()[2].distanceM, 0.0);
    ASSERT_EQ(acc.keyHours().size(), 1u);
    EXPECT_EQ(acc.keyHours()[0].keyPresses, 6);
}

TEST(HourAccumulator, SessionsCountWhereTheyStartedAndKeepTheLongest)
{
    HourAccumulator acc;
    acc.addSession(ScrollSession(kNine, 1.5), kA);
    acc.addSession(ScrollSession(kNine, 0.8), kA);
    ASSERT_EQ(acc.buckets().size(), 1u);
    EXPECT_EQ(acc.buckets()[0].scrollSessions, 2);
    ASSERT_EQ(acc.dayStats().size(), 1u);
    EXPECT_EQ(acc.dayStats()[0].longestScrollSessionM, 1.5);
    // The session is in another hour but on the same day, so it competes for the same longest
    // value.
    acc.addSession(ScrollSession(kTen, std::nan("")), kA);
    EXPECT_EQ(acc.dayStats()[0].longestScrollSessionM, 1.5) << "NaN never replaces";
}

TEST(HourAccumulator, TakeEmptiesEverythingIndexesIncluded)
{
    HourAccumulator acc;
    acc.addDistance(0.5, kNine, kA);
    acc.addKeyPresses(1, kNine);
    acc.addSession(ScrollSession(kNine, 2.0), kA);
    const StoreDelta delta = acc.take();
    EXPECT_EQ(delta.buckets.size(), 1u);
    EXPECT_EQ(delta.keyHours.size(), 1u);
    EXPECT_EQ(delta.dayStats.size(), 1u);
    EXPECT_TRUE(delta.heat.empty());
    EXPECT_TRUE(delta.displays.empty());
    EXPECT_TRUE(acc.isEmpty());
    acc.addDistance(0.1, kNine, kA);
    // If take() emptied the rows but kept the index, this add would look up a row that is gone.
    ASSERT_EQ(acc.buckets().size(), 1u);
    EXPECT_EQ(acc.buckets()[0].distanceM, 0.1) << "a fresh row, not the old index";
}

TEST(HourAccumulator, TotalsHaveKeyPressesOnlyWithKeyHours)
{
    HourAccumulator acc;
    acc.addDistance(2.0, kNine, kA);
    acc.addClicks({ 1, 0, 0 }, kNine, kB);
    // No key hours means the presses are unknown, which is kept apart from a known count of zero,
    // as the next case shows.
    EXPECT_FALSE(HourAccumulator::totals(acc.buckets(), {}).keyPresses.has_value());
    const Totals withZero = HourAccumulator::totals(acc.buckets(), { KeyHour { kNine, 0 } });
    EXPECT_EQ(withZero.keyPresses, 0);
    EXPECT_EQ(withZero.distanceM, 2.0);
    EXPECT_EQ(withZero.clicks.left, 1);
    const LocalHour otherDay(Instant(0), 0, *DayKey::fromString(u"2026-12-15"), 0);
    // The overload with a day counts only that day's rows: the five presses of the 15th fall away
    // and leave no key count, while the metres of the 16th stay.
    const Totals today = HourAccumulator::totals(kDay, acc.buckets(), { KeyHour { otherDay, 5 } });
    EXPECT_FALSE(today.keyPresses.has_value());
    EXPECT_EQ(today.distanceM, 2.0);
}
