// The render fixtures: calendar, displays, weeks, heat grids and snapshots.
#include "StridelogUI/UIFixtures.h"

#include "TestSupport/QtPrinters.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Dereferences the parsed key directly, so it is meant for literals that are valid dates.
DayKey day(const char* text)
{
    return *DayKey::fromString(QString::fromLatin1(text));
}

TEST(FixtureCalendar, BucharestMondayWeeks)
{
    const Calendar& calendar = FixtureCalendar::calendar();
    // In mid-October Bucharest is still on summer time, three hours ahead of UTC, so 14:30 there
    // is 11:30 UTC, which is the Unix time given. A calendar that used the machine's zone would
    // fail here on most machines.
    EXPECT_EQ(FixtureCalendar::date(2026, 10, 15, 14, 30, calendar), Instant::fromUnix(1792063800));
    // Weekdays are counted from Sunday as 1, so 2 is Monday.
    EXPECT_EQ(calendar.firstWeekday(), 2);
    EXPECT_EQ(calendar.timeZone().identifier(), QStringLiteral("Europe/Bucharest"));
    const UIFixtures standard = UIFixtures::standard();
    EXPECT_EQ(standard.today(), day("2026-10-15"));
    EXPECT_EQ(standard.feedbackUnread, 1);
    EXPECT_EQ(standard.uptime, Duration::components(86400, 0));
    EXPECT_EQ(standard.units, Units::metric);
}

TEST(FixtureDisplays, BuiltInNameByLanguage)
{
    // The language decides, not the region: Swiss German and Canadian French still get the German
    // and French names. Portuguese has no name of its own here and falls back to the English one.
    EXPECT_EQ(UIFixtures::builtInDisplayName(Locale(QStringLiteral("de_CH"))), QStringLiteral("Integriertes Display"));
    EXPECT_EQ(UIFixtures::builtInDisplayName(Locale(QStringLiteral("fr_CA"))), QStringLiteral("Écran intégré"));
    EXPECT_EQ(UIFixtures::builtInDisplayName(Locale(QStringLiteral("pt_BR"))), QStringLiteral("Built-in Display"));
    EXPECT_EQ(UIFixtures::builtInDisplayName(Locale(QString())), QStringLiteral("Built-in Display"));
    EXPECT_EQ(FixtureDisplays::studio().id, 2u);
    // The built-in display lies left of the origin: its right edge is at -1512 + 1512 = 0 and its
    // bottom edge at 458 + 982 = 1440. Code that assumes coordinates from zero up would go wrong
    // with this fixture.
    EXPECT_EQ(FixtureDisplays::builtIn().bounds, QRectF(-1512, 458, 1512, 982));
    EXPECT_GT(FixtureDisplays::ultraFine().metresPerPoint(), 0);
}

TEST(FixtureWeek, DerivedCounts)
{
    const Calendar& calendar = FixtureCalendar::calendar();
    // The last value belongs to the given day and the earlier ones to the days before it, so seven
    // values run from 9 to 15 October.
    const std::vector<DayTotal> zeros = FixtureWeek::days(day("2026-10-15"), calendar, std::vector<double>(7, 0.0));
    ASSERT_EQ(zeros.size(), 7u);
    EXPECT_EQ(zeros.front().day, day("2026-10-09"));
    EXPECT_EQ(zeros.back().day, day("2026-10-15"));
    for (const DayTotal& d : zeros) {
        // A day without distance has no key figure at all, which is not the same as a count of 0;
        // the clicks, in contrast, are a real zero.
        EXPECT_EQ(d.totals.keyPresses, std::nullopt);
        EXPECT_EQ(d.totals.clicks.total(), 0);
    }
    // A list of one value covers just the given day, so front() is 15 October. The figures follow
    // from the distance alone, which keeps the fixture the same on every run; the scroll distance
    // is 2310.48 / 60 = 38.508.
    const DayTotal today = FixtureWeek::days(day("2026-10-15"), calendar, { 2310.48 }).front();
    EXPECT_EQ(today.totals.clicks.left, 4124);
    EXPECT_EQ(today.totals.clicks.right, 679);
    EXPECT_EQ(today.totals.clicks.other, 48);
    EXPECT_EQ(today.totals.scrollSessions, 210);
    EXPECT_EQ(today.totals.keyPresses, 9241);
    EXPECT_DOUBLE_EQ(today.totals.scrollM, 2310.48 / 60);
}

TEST(FixtureHeat, SpotAndBand)
{
    const HeatGrid grid = FixtureHeat::grid(14, 9, 420, 6);
    EXPECT_EQ(grid.at(14, 9), 420);
    // The same cell far from the spot reads 148 with a peak of 420 and 25 with a peak of 70 below,
    // so this part of the grid grows with the peak instead of being a fixed background.
    EXPECT_EQ(grid.at(24, 28), 148);
    EXPECT_EQ(grid.at(0, 0), 9);
    const HeatGrid small = FixtureHeat::grid(16, 10, 70, 3);
    EXPECT_EQ(small.at(16, 10), 70);
    EXPECT_EQ(small.at(24, 28), 25);
    // 65535 is the largest unsigned 16-bit number: a huge peak is capped there and does not wrap
    // round to a small one.
    EXPECT_EQ(FixtureHeat::grid(20, 15, 1e12, 6).maximum(), 65535);
    const auto layers = FixtureHeat::layers(16, 10, 420);
    // The clicks layer is not the requested grid again: its spot moves from (16, 10) to (18, 11)
    // and its peak drops from 420 to 70.
    EXPECT_EQ(layers.at(HeatLayer::clicks), FixtureHeat::grid(18, 11, 70, 3));
}

TEST(UIFixtures, SnapshotsAndLocalisation)
{
    const UIFixtures standard = UIFixtures::standard();
    const LiveFixtures& live = standard.live;
    EXPECT_EQ(live.typical.today.clicks.left, 4210);
    EXPECT_EQ(live.typical.capturedAt, standard.now);
    EXPECT_EQ(live.typical.todayHours, std::nullopt);
    EXPECT_EQ(live.typical.week.size(), 7u);
    EXPECT_EQ(live.typical.week[1].totals.clicks.left, 5283);
    EXPECT_EQ(live.typical.keyboard, KeyboardPermissionState::on(false));
    EXPECT_TRUE(live.paused.isPaused);
    EXPECT_FALSE(live.typical.isPaused);
    EXPECT_EQ(live.keyboardRevoked.keyboard, KeyboardPermissionState::revoked());
    EXPECT_TRUE(live.empty.heat.empty());
    EXPECT_EQ(live.empty.today, Totals::zero());
    EXPECT_EQ(live.threeDisplays.displays.size(), 3u);
    EXPECT_EQ(live.threeDisplays.heat.size(), 3u);
    EXPECT_EQ(live.huge.lifetime.keyPresses, 98765432);
    EXPECT_EQ(live.huge.week.back().totals.distanceM, 98765.43);

    // Localising replaces the built-in display's name; the two other names checked below stay as
    // they are in every language. Today's totals and the clock must stay equal too, so that
    // renders in two languages differ in their texts and not in their figures.
    const UIFixtures german = UIFixtures::localized(Locale(QStringLiteral("de_DE")), Units::metric);
    EXPECT_EQ(german.live.typical.displays[1].name, QStringLiteral("Integriertes Display"));
    EXPECT_EQ(german.live.threeDisplays.displays[0].name, QStringLiteral("Studio Display"));
    EXPECT_EQ(german.live.threeDisplays.displays[2].name, QStringLiteral("LG UltraFine"));
    EXPECT_EQ(german.live.typical.today, live.typical.today);
    EXPECT_EQ(german.now, standard.now);
    // Asked for again after the German set was made, so a localised copy that wrote into shared
    // data would show up here.
    EXPECT_EQ(UIFixtures::standard().live.typical.displays[1].name, QStringLiteral("Built-in Display"))
        << "the standard set is not changed by a localised copy";
}

} // namespace
