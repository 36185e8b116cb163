// The keyboard view state's flags, the popover's keys tile and the Keyboard tab.
#include "StridelogFeatures/Screens/KeyboardTabModel.h"
#include "StridelogFeatures/Screens/KeyboardViewState.h"

#include "ScreenRows.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/DayKeys.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

// Checks how a keyboard permission state turns into what the user sees. A table of cases builds a
// KeyboardViewState from a permission and compares its flags, then the KeysTile made from that
// state and a press count. Further tests pin how presses round to typed pages and how
// KeyboardTabModel merges today's key hours with stored day totals into hourly figures, peaks and
// a seven-day week. The tab tests share one set of stored days, so a change there moves the
// expected sums in more than one test.
struct FlagRow {
    const char* name;
    KeyboardPermissionState permission;
    // Rows fill these by position, so the order here must match the order in the table below;
    // swapping two flags would still compile.
    bool available, counts, dims, revokedNotice, secureNotice, systemSettings, footnote;
    KeysTile tile; // with 900 presses
};

class KeyboardFlags : public ::testing::TestWithParam<FlagRow> { };

TEST_P(KeyboardFlags, FollowTheCase)
{
    const FlagRow& row = GetParam();
    const KeyboardViewState state(row.permission);
    EXPECT_EQ(state.isAvailable(), row.available);
    EXPECT_EQ(state.showsCounts(), row.counts);
    EXPECT_EQ(state.dimsCounts(), row.dims);
    EXPECT_EQ(state.showsRevokedNotice(), row.revokedNotice);
    EXPECT_EQ(state.showsSecureInputNotice(), row.secureNotice);
    EXPECT_EQ(state.offersSystemSettings(), row.systemSettings);
    EXPECT_EQ(state.showsSecureFieldsFootnote(), row.footnote);
    // Compared through EXPECT_TRUE, so a failure names the case but does not show the two tiles.
    EXPECT_TRUE(KeysTile(state, 900) == row.tile);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. Revoked is the one case that still shows counts while dimming them, yet its tile is
// paused and carries no numbers.
INSTANTIATE_TEST_SUITE_P(Cases, KeyboardFlags,
    ::testing::Values(
        FlagRow { "counting", KeyboardPermissionState::on(false), true, true, false, false, false, false, true,
            KeysTile::counting(900, 1, false) },
        FlagRow { "countingSecure", KeyboardPermissionState::on(true), true, true, false, false, true, false, true,
            KeysTile::counting(900, 1, true) },
        FlagRow { "unavailable", KeyboardPermissionState::unavailable(), false, false, false, false, false, false,
            false, KeysTile::hidden() },
        FlagRow { "off", KeyboardPermissionState::off(), true, false, false, false, false, false, false,
            KeysTile::off() },
        FlagRow { "consenting", KeyboardPermissionState::consenting(), true, false, false, false, false, false,
            false, KeysTile::off() },
        FlagRow { "requesting", KeyboardPermissionState::requesting(), true, false, false, false, false, true, false,
            KeysTile::off() },
        FlagRow { "denied", KeyboardPermissionState::denied(), true, false, false, false, false, true, false,
            KeysTile::denied() },
        FlagRow { "revoked", KeyboardPermissionState::revoked(), true, true, true, true, false, true, false,
            KeysTile::paused() }),
    [](const auto& info) { return std::string(info.param.name); });

// The expected values fit 1800 presses to a page: 899 falls just short of half a page and gives 0,
// 900 is exactly half and gives 1, 2699 stays at 1 and 2700 (1.5 pages) gives 2.
TEST(KeysTileCounts, TypedPagesRoundHalvesUp)
{
    const KeyboardViewState counting = KeyboardViewState::counting(false);
    // A missing count while counting still gives a counting tile with zeros, not a hidden one; a
    // negative count is raised to 0 in the same way.
    EXPECT_TRUE(KeysTile(counting, std::nullopt) == KeysTile::counting(0, 0, false));
    EXPECT_TRUE(KeysTile(counting, -4) == KeysTile::counting(0, 0, false));
    EXPECT_EQ(TypedPages::of(899), 0);
    EXPECT_EQ(TypedPages::of(900), 1);
    EXPECT_EQ(TypedPages::of(2699), 1);
    EXPECT_EQ(TypedPages::of(2700), 2);
    EXPECT_EQ(TypedPages::of(-1800), 0);
}

using stridelog::test::shared::calendarUTC;
using stridelog::test::shared::today;

// For a week ending 2026-10-15 these give 100 + 50 + 7 = 157. The 999 comes last, out of date
// order, and would stand out in the sum if the week's start were not respected.
const std::vector<DayTotal> storedDays {
    dayTotal("2026-10-09", 0, 0, 0, 100),
    dayTotal("2026-10-12", 0, 0, 0, 50),
    dayTotal("2026-10-15", 0, 0, 0, 7), // today's stored total lags behind
    dayTotal("2026-10-01", 0, 0, 0, 999), // outside the seven days
};

// Today's presses are 4 + 3 + 3 = 10: the -2 counts as 0, not as a subtraction, and does not make
// its hour active. The 500 shares hour 9 with today's 4, so filing by hour without checking the
// day would give 504 there.
TEST(KeyboardTab, HoursPeaksAndTheWeek)
{
    const std::vector<KeyHour> keys {
        keyHour(filedHour("2026-10-15", 9), 4),
        keyHour(filedHour("2026-10-15", 10), 3),
        keyHour(filedHour("2026-10-15", 11), 3),
        keyHour(filedHour("2026-10-15", 14), -2),
        keyHour(filedHour("2026-10-14", 9), 500), // another day
    };
    const KeyboardTabModel model(KeyboardViewState::counting(false), keys, today, storedDays, calendarUTC);
    ASSERT_EQ(model.hourly.size(), 24u);
    EXPECT_EQ(model.hourly[9].totals.keyPresses, 4);
    EXPECT_EQ(model.hourly[14].totals.keyPresses, 0);
    // An hour without a row has no count at all, unlike hour 14 above, whose row gives it a count
    // of 0.
    EXPECT_EQ(model.hourly[15].totals.keyPresses, std::nullopt);
    EXPECT_EQ(model.todayPresses, 10);
    EXPECT_EQ(model.activeHours, 3);
    EXPECT_EQ(model.perActiveHour, 3); // 3.33
    EXPECT_EQ(model.busiestHour, (KeyboardTabModel::BusiestHour { 9, 4 }));
    ASSERT_EQ(model.last7Days.size(), 7u);
    EXPECT_EQ(model.last7Days.front().day, dayKey("2026-10-09"));
    EXPECT_EQ(model.last7Days.back().totals.keyPresses, 10); // today's rows replace the stored 7
    // 100 + 50 + 10, with the days that have no stored row adding nothing.
    EXPECT_EQ(model.last7DaysTotal, 160);
}

TEST(KeyboardTab, TiesAndRounding)
{
    const std::vector<KeyHour> keys {
        keyHour(filedHour("2026-10-15", 10), 3),
        keyHour(filedHour("2026-10-15", 11), 3),
        keyHour(filedHour("2026-10-15", 12), 2),
        keyHour(filedHour("2026-10-15", 13), 2),
    };
    const KeyboardTabModel model(KeyboardViewState::counting(true), keys, today, {}, calendarUTC);
    // Hours 10 and 11 both hold 3 presses; the earlier one wins a tie.
    EXPECT_EQ(model.busiestHour, (KeyboardTabModel::BusiestHour { 10, 3 }));
    EXPECT_EQ(model.perActiveHour, 3); // 2.5 rounds up
    EXPECT_EQ(model.state, KeyboardViewState::counting(true));
}

// Whether today has any key rows decides its bar, not their sum. With no rows the stored 7 stays
// and the week is 157; a single row of 0 replaces the 7, leaving 100 + 50 = 150.
TEST(KeyboardTab, WithoutTodaysRowsTheStoredWeekStands)
{
    const KeyboardTabModel none(KeyboardViewState::off(), {}, today, storedDays, calendarUTC);
    EXPECT_EQ(none.todayPresses, 0);
    EXPECT_EQ(none.typedPages, 0);
    EXPECT_EQ(none.activeHours, 0);
    EXPECT_EQ(none.perActiveHour, 0);
    EXPECT_EQ(none.busiestHour, std::nullopt);
    EXPECT_EQ(none.last7Days.back().totals.keyPresses, 7);
    EXPECT_EQ(none.last7DaysTotal, 157);

    // Rows that sum to 0: the same figures, but today's bar gets a count of 0.
    const KeyboardTabModel zero(KeyboardViewState::counting(false), { keyHour(filedHour("2026-10-15", 9), 0) },
        today, storedDays, calendarUTC);
    // An hour needs more than 0 presses to be the busiest, so a lone row of 0 names none.
    EXPECT_EQ(zero.busiestHour, std::nullopt);
    EXPECT_EQ(zero.last7Days.back().totals.keyPresses, 0);
    EXPECT_EQ(zero.last7DaysTotal, 150);

    // A key that forms no date makes a one-day week.
    EXPECT_EQ(KeyboardTabModel(KeyboardViewState::off(), {}, DayKey(), {}, calendarUTC).last7Days.size(), 1u);
}

} // namespace
