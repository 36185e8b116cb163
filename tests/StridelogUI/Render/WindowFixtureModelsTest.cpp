// The main window's screen standardModels made from the window fixtures, one set per
// situation of the render scenes.
#include "StridelogUI/MainWindow/MainWindowModels.h"

#include "StridelogUI/Render/UIFixtures.h"

#include "TestSupport/QtPrinters.h"
#include "UITestSupport.h"
#include "TestSupport/DayKeys.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

using stridelog::test::day;

// Builds the main window's screen models from the standard fixtures, one set for each situation,
// and checks what each screen would be given. A fresh fixture set is made on every call, so the
// tests share nothing. Units and keyboard permission are passed on as optionals: left empty, the
// situation decides; given, they replace its choice. Where a lifetime model has too many fields to
// list, the test builds the expected one from the same totals and compares the two whole.
MainWindowModels standardModels(WindowFixtureState state, std::optional<Units> units = std::nullopt,
    std::optional<KeyboardPermissionState> keyboard = std::nullopt)
{
    return WindowFixtures::models(UIFixtures::standard(), state, units, keyboard);
}

// Adds up the key presses of the hour bars. An hour without a count adds 0, so a result of 0
// cannot tell a keyboard that is off from one nobody touched; the tests check the keyboard state
// beside it.
int64_t keyPressesOf(const std::vector<HourBar>& bars)
{
    int64_t sum = 0;
    for (const HourBar& bar : bars)
        sum += bar.totals.keyPresses.value_or(0);
    return sum;
}

// The busy day as every screen sees it, with the placeholders of History and
// Heat Map.
TEST(WindowFixtureModels, Typical)
{
    const MainWindowModels m = standardModels(WindowFixtureState::typical);
    EXPECT_EQ(m.todayKey, day("2026-10-15"));
    EXPECT_EQ(m.trackingSince, day("2026-03-31"));
    // Today's distance is a sum over hour rows and may differ in its last bits, hence the
    // tolerance, while the lifetime distance below is compared exactly.
    EXPECT_NEAR(m.today.totals.distanceM, 2310.48, 1e-9);
    EXPECT_EQ(m.today.totals.clicks, (ClickTotals { 4812, 61, 14 }));
    EXPECT_EQ(m.today.keyboard, KeyboardViewState::counting(false));
    EXPECT_EQ(m.today.keyPresses, 9420);
    ASSERT_EQ(m.today.displays.size(), 2u);
    EXPECT_EQ(m.today.dayTitle, QStringLiteral("Thursday, October 15"));
    EXPECT_EQ(m.scroll.longestSessionM, 3.4);
    EXPECT_EQ(m.scroll.last7Days.size(), 7u);
    EXPECT_EQ(m.lifetime.totals.distanceM, 412816);
    EXPECT_EQ(m.lifetime.daysTracked, 199);
    EXPECT_FALSE(m.lifetime.isFirstDay);
    ASSERT_TRUE(m.lifetime.longestDay.has_value());
    EXPECT_EQ(m.lifetime.longestDay->day, day("2026-06-03"));
    ASSERT_TRUE(m.keyboard.has_value());
    EXPECT_EQ(m.keyboard->todayPresses, 9420);
    // The second argument scales the month bars: 1 for the plain sample, 40 for the huge one.
    EXPECT_EQ(m.lifetimeMonths, WindowFixtures::monthBars(UIFixtures::standard(), 1));
    EXPECT_EQ(m.history, HistoryScreenModel::empty());
    EXPECT_EQ(m.heatMap, HeatMapScreenModel::empty());
    EXPECT_EQ(m.historyPreviousTotal, std::nullopt);
    // Comparing two separately built sets catches any compared value that is read from the real
    // clock instead of the fixture's moment.
    EXPECT_EQ(m, standardModels(WindowFixtureState::typical)) << "built the same every time";
}

// Nothing counted yet: no rows, zero lifetime tracked since today for one
// day, no records, no month bars, keyboard off.
TEST(WindowFixtureModels, FirstRun)
{
    const MainWindowModels m = standardModels(WindowFixtureState::firstRun);
    EXPECT_TRUE(m.today.isEmpty);
    EXPECT_EQ(m.today.totals, Totals::zero());
    EXPECT_EQ(m.today.keyboard, KeyboardViewState::off());
    EXPECT_EQ(m.scroll.longestSessionM, std::nullopt);
    for (const DayBar& bar : m.scroll.last7Days)
        EXPECT_EQ(bar.totals.distanceM, 0);
    EXPECT_EQ(m.lifetime.totals.distanceM, 0);
    EXPECT_EQ(m.lifetime.trackingSince, day("2026-10-15"));
    // The current day counts as tracked even with nothing in it, so the number of days starts at
    // 1, not 0.
    EXPECT_EQ(m.lifetime.daysTracked, 1);
    EXPECT_TRUE(m.lifetime.isFirstDay);
    EXPECT_EQ(m.lifetime.longestDay, std::nullopt);
    EXPECT_EQ(m.trackingSince, day("2026-10-15"));
    EXPECT_TRUE(m.lifetimeMonths.bars.empty());
    // The keyboard model exists although counting is off; the state inside it says so, not a
    // missing model.
    ASSERT_TRUE(m.keyboard.has_value());
    EXPECT_EQ(m.keyboard->state, KeyboardViewState::off());
    EXPECT_EQ(m.keyboard->todayPresses, 0);
    EXPECT_TRUE(m.keyboard->last7Days.size() == 7u);
}

// The first day: everything ever counted is today's fixture day.
TEST(WindowFixtureModels, FirstDay)
{
    const MainWindowModels m = standardModels(WindowFixtureState::firstDay);
    EXPECT_EQ(m.lifetime.totals.distanceM, 2310.48);
    EXPECT_EQ(m.lifetime.totals.clicks, (ClickTotals { 4812, 61, 14 }));
    EXPECT_EQ(m.lifetime.totals.scrollM, 38.64);
    EXPECT_EQ(m.lifetime.totals.scrollSessions, 212);
    EXPECT_EQ(m.lifetime.totals.keyPresses, 9420);
    EXPECT_EQ(m.lifetime.trackingSince, day("2026-10-15"));
    EXPECT_EQ(m.lifetime.daysTracked, 1);
    EXPECT_TRUE(m.lifetime.isFirstDay);
    // While today is the only day there is no record to show, even though the day has figures.
    EXPECT_EQ(m.lifetime.longestDay, std::nullopt);
    EXPECT_TRUE(m.lifetimeMonths.bars.empty());
    EXPECT_EQ(m.today.keyPresses, 9420);
    EXPECT_EQ(m.scroll.longestSessionM, 3.4);
    // Keys counted since today: the same model as with today's key given.
    EXPECT_EQ(m.lifetime,
        LifetimeModel(LifetimeTotals { m.lifetime.totals, day("2026-10-15"), 1 }, Records::empty(),
            day("2026-10-15"), KeyboardAvailability::on, day("2026-10-15"), Units::metric,
            UIFixtures::standard().calendar, UIFixtures::standard().locale));
}

TEST(WindowFixtureModels, ThreeDisplays)
{
    const MainWindowModels m = standardModels(WindowFixtureState::threeDisplays);
    ASSERT_EQ(m.today.displays.size(), 3u);
    QStringList keys;
    // The keys are gathered first so that the third display is looked for anywhere in the list,
    // without fixing the order of the shares.
    for (const DisplayShare& share : m.today.displays)
        keys << share.key.string;
    EXPECT_TRUE(keys.contains(FixtureDisplays::ultraFine().key.string));
    EXPECT_NEAR(m.today.totals.distanceM, 2310.48, 1e-9);
    EXPECT_EQ(m.lifetime.totals.distanceM, 412816);
}

// Very large figures: today 98765.43 m and 8796600 clicks, the lifetime
// 9876543.21 m, month bars at 40 times the sample.
TEST(WindowFixtureModels, Huge)
{
    const MainWindowModels m = standardModels(WindowFixtureState::huge);
    EXPECT_NEAR(m.today.totals.distanceM, 98765.43, 1e-6);
    // The busy day's 4812 + 61 + 14 = 4887 clicks times 1800.
    EXPECT_EQ(m.today.totals.clicks.total(), 8796600);
    EXPECT_EQ(m.lifetime.totals.distanceM, 9876543.21);
    // One bar for each month from March to October, the span since tracking began.
    ASSERT_EQ(m.lifetimeMonths.bars.size(), 8u);
    // The last bar is 40 × 30200 m.
    EXPECT_DOUBLE_EQ(m.lifetimeMonths.bars.back().metres, 1208000);
    EXPECT_EQ(m.today.displays.size(), 2u);
}

// Revoked keeps the key rows and the keys-since day (counts dim, not gone);
// off drops both.
TEST(WindowFixtureModels, KeyboardRevokedAndOff)
{
    const MainWindowModels revoked = standardModels(WindowFixtureState::keyboardRevoked);
    EXPECT_EQ(revoked.today.keyboard, KeyboardViewState::revoked());
    // The hourly bars keep their counts after the permission is lost, so the screen still has
    // figures to dim.
    EXPECT_EQ(keyPressesOf(revoked.today.hourly), 9420);
    ASSERT_TRUE(revoked.keyboard.has_value());
    EXPECT_EQ(revoked.keyboard->state, KeyboardViewState::revoked());
    EXPECT_EQ(revoked.keyboard->todayPresses, 9420);
    // Revoked maps to paused and keeps 2 June as the first day of key counts. The off case below
    // uses the same totals and records, but passes no such day.
    EXPECT_EQ(revoked.lifetime,
        LifetimeModel(UIFixtures::standard().window.lifetime, UIFixtures::standard().window.records,
            day("2026-10-15"), KeyboardAvailability::paused, day("2026-06-02"), Units::metric,
            UIFixtures::standard().calendar, UIFixtures::standard().locale));

    const MainWindowModels off = standardModels(WindowFixtureState::keyboardOff);
    EXPECT_EQ(off.today.keyboard, KeyboardViewState::off());
    // With the keyboard off the hour bars add up to no presses, though the fixture day itself has
    // 9420.
    EXPECT_EQ(keyPressesOf(off.today.hourly), 0);
    EXPECT_EQ(off.keyboard->todayPresses, 0);
    EXPECT_EQ(off.lifetime,
        LifetimeModel(UIFixtures::standard().window.lifetime, UIFixtures::standard().window.records,
            day("2026-10-15"), KeyboardAvailability::off, std::nullopt, Units::metric,
            UIFixtures::standard().calendar, UIFixtures::standard().locale));
}

// A given permission and units take the place of the situation's.
TEST(WindowFixtureModels, GivenKeyboardAndUnits)
{
    // The typical situation alone gives metric units and counting(false), so these values can only
    // come from the arguments.
    const MainWindowModels m
        = standardModels(WindowFixtureState::typical, Units::imperial, KeyboardPermissionState::on(true));
    EXPECT_EQ(m.today.units, Units::imperial);
    EXPECT_EQ(m.scroll.units, Units::imperial);
    EXPECT_EQ(m.lifetime.units, Units::imperial);
    EXPECT_EQ(m.today.keyboard, KeyboardViewState::counting(true));
    EXPECT_EQ(m.today.distance.unit, QStringLiteral("mi"));

    // Units stay empty here, so only the permission is replaced.
    const MainWindowModels off
        = standardModels(WindowFixtureState::huge, std::nullopt, KeyboardPermissionState::off());
    EXPECT_EQ(off.today.keyPresses, 0);
    EXPECT_EQ(off.keyboard->state, KeyboardViewState::off());
    // The bars are still 40 times the sample: turning the keyboard off leaves the rest of the huge
    // situation in place.
    EXPECT_EQ(off.lifetimeMonths, WindowFixtures::monthBars(UIFixtures::standard(), 40));
}

} // namespace
