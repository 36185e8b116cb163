// The render fixtures: calendar, displays, weeks, heat grids and snapshots.
#include "StridelogUI/Render/UIFixtures.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"

#include "TestSupport/QtPrinters.h"
#include "UITestSupport.h"
#include "TestSupport/DayKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace stridelog;

namespace {

using stridelog::test::day;

// Pins the figures of the shared render fixtures to literals, so a change to a sample shows up
// here before it shifts a rendered scene. UIFixtures::standard() bundles the live, window,
// settings and share sets around one fixed moment, and the tests compare the last three with each
// set's own standard(). Localised copies are held against the standard set to show which names
// follow the language and which figures stay put. The sum helper adds hour buckets back into day
// totals, so the split by hour and by display is checked against the whole day. The tests keep no
// state of their own and can run in any order.
TEST(FixtureCalendar, BucharestMondayWeeks)
{
    const Calendar& calendar = FixtureCalendar::calendar();
    // On 15 October Bucharest is still on summer time, UTC+3, so 14:30 there is 11:30 UTC: 20741
    // days × 86400 + 41400 = 1792063800. A calendar in another zone would miss this instant.
    EXPECT_EQ(FixtureCalendar::date(2026, 10, 15, 14, 30, calendar), Instant::fromUnix(1792063800));
    // Weekdays count from Sunday as 1, so 2 is Monday.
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
    // The language alone picks the name: de_CH gets the German one and fr_CA the French one
    // whatever the region. Portuguese and the empty identifier both end at the English name.
    EXPECT_EQ(UIFixtures::builtInDisplayName(Locale(QStringLiteral("de_CH"))), QStringLiteral("Integriertes Display"));
    EXPECT_EQ(UIFixtures::builtInDisplayName(Locale(QStringLiteral("ja_JP"))), QString::fromUtf16(u"内蔵ディスプレイ"));
    EXPECT_EQ(UIFixtures::builtInDisplayName(Locale(QStringLiteral("ro_RO"))), QString::fromUtf16(u"Ecran încorporat"));
    EXPECT_EQ(UIFixtures::builtInDisplayName(Locale(QStringLiteral("fr_CA"))), QStringLiteral("Écran intégré"));
    EXPECT_EQ(UIFixtures::builtInDisplayName(Locale(QStringLiteral("pt_BR"))), QStringLiteral("Built-in Display"));
    EXPECT_EQ(UIFixtures::builtInDisplayName(Locale(QString())), QStringLiteral("Built-in Display"));
    EXPECT_EQ(FixtureDisplays::studio().id, 2u);
    // The built-in panel lies left of the origin: x runs from -1512 to 0 and y from 458 to 1440,
    // so anything that maps points on it has to cope with negative x.
    EXPECT_EQ(FixtureDisplays::builtIn().bounds, QRectF(-1512, 458, 1512, 982));
    EXPECT_GT(FixtureDisplays::ultraFine().metresPerPoint(), 0);
}

TEST(FixtureWeek, DerivedCounts)
{
    const Calendar& calendar = FixtureCalendar::calendar();
    // The values are in date order and the last one belongs to the given day, so seven of them
    // reach back to 9 October.
    const std::vector<DayTotal> zeros = FixtureWeek::days(day("2026-10-15"), calendar, std::vector<double>(7, 0.0));
    ASSERT_EQ(zeros.size(), 7u);
    EXPECT_EQ(zeros.front().day, day("2026-10-09"));
    EXPECT_EQ(zeros.back().day, day("2026-10-15"));
    for (const DayTotal& d : zeros) {
        // A day without distance has no key count at all, which is different from a count of 0.
        EXPECT_EQ(d.totals.keyPresses, std::nullopt);
        EXPECT_EQ(d.totals.clicks.total(), 0);
    }
    // With a single value the first day is also the last, so front() is 15 October itself.
    const DayTotal today = FixtureWeek::days(day("2026-10-15"), calendar, { 2310.48 }).front();
    // The click counts are whole numbers derived from the distance: 4124 + 679 + 48 = 4851 for
    // 2310.48 m.
    EXPECT_EQ(today.totals.clicks.left, 4124);
    EXPECT_EQ(today.totals.clicks.right, 679);
    EXPECT_EQ(today.totals.clicks.other, 48);
    EXPECT_EQ(today.totals.scrollSessions, 210);
    // 2310.48 × 4 = 9241.92, and the fraction is dropped; rounding to nearest would give 9242 and
    // fail here.
    EXPECT_EQ(today.totals.keyPresses, 9241);
    EXPECT_DOUBLE_EQ(today.totals.scrollM, 2310.48 / 60);
}

TEST(FixtureHeat, SpotAndBand)
{
    const HeatGrid grid = FixtureHeat::grid(14, 9, 420, 6);
    EXPECT_EQ(grid.at(14, 9), 420);
    // The same cell is read in both grids although their spots differ, because the band stays
    // where it is. Its strength follows the peak at about 35 percent: 148 of 420 here, 25 of 70 in
    // the small grid.
    EXPECT_EQ(grid.at(24, 28), 148);
    EXPECT_EQ(grid.at(0, 0), 9);
    const HeatGrid small = FixtureHeat::grid(16, 10, 70, 3);
    EXPECT_EQ(small.at(16, 10), 70);
    EXPECT_EQ(small.at(24, 28), 25);
    // Cells stop at 65535, the largest unsigned 16-bit value, so a peak of 1e12 saturates instead
    // of wrapping round to a small number.
    EXPECT_EQ(FixtureHeat::grid(20, 15, 1e12, 6).maximum(), 65535);
    const auto layers = FixtureHeat::layers(16, 10, 420);
    // The click layer is a grid of its own, not a copy of the movement: its spot sits two columns
    // and one row further on, and its peak is a sixth, 420 / 6 = 70.
    EXPECT_EQ(layers.at(HeatLayer::clicks), FixtureHeat::grid(18, 11, 70, 3));
}

TEST(UIFixtures, SnapshotsAndLocalisation)
{
    const UIFixtures standard = UIFixtures::standard();
    const LiveFixtures& live = standard.live;
    // The live snapshot is a separate sample from the main window's busy day, which has 4812 left
    // clicks; changing one does not call for changing the other.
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

    const UIFixtures german = UIFixtures::localized(Locale(QStringLiteral("de_DE")), Units::metric);
    EXPECT_EQ(german.live.typical.displays[1].name, QStringLiteral("Integriertes Display"));
    EXPECT_EQ(german.live.threeDisplays.displays[0].name, QStringLiteral("Studio Display"));
    EXPECT_EQ(german.live.threeDisplays.displays[2].name, QStringLiteral("LG UltraFine"));
    // Equal totals show that translating the display name leaves the counted figures alone.
    EXPECT_EQ(german.live.typical.today, live.typical.today);
    EXPECT_EQ(german.now, standard.now);
    EXPECT_EQ(UIFixtures::standard().live.typical.displays[1].name, QStringLiteral("Built-in Display"))
        << "the standard set is not changed by a localised copy";

    // The main window's display lists follow the language too; nothing else.
    for (const auto* list : { &german.window.displays, &german.window.threeDisplays }) {
        // Stops the test before the lists are indexed, since reading [1] of a shorter vector would
        // be undefined.
        ASSERT_GE(list->size(), 2u);
        EXPECT_EQ((*list)[0].name, QStringLiteral("Studio Display"));
        EXPECT_EQ((*list)[1].name, QStringLiteral("Integriertes Display"));
    }
    EXPECT_EQ(german.window.threeDisplays[2].name, QStringLiteral("LG UltraFine"));
    // And the Displays pane's records of the same panel.
    EXPECT_EQ(german.settings.builtIn.name, QStringLiteral("Integriertes Display"));
    EXPECT_EQ(german.settings.builtInCorrected.name, QStringLiteral("Integriertes Display"));
    EXPECT_EQ(german.settings.studio.name, QStringLiteral("Studio Display"));
    EXPECT_EQ(standard.settings.builtIn.name, QStringLiteral("Built-in Display"));
    EXPECT_EQ(german.window.buckets, standard.window.buckets);
    EXPECT_EQ(standard.window.displays[1].name, QStringLiteral("Built-in Display"));
}

// Adds up the buckets of one display, or of all displays when none is given. If no bucket matches,
// the result is a default-made Totals.
Totals sum(const std::vector<HourBucket>& buckets, const std::optional<DisplayKey>& display = std::nullopt)
{
    Totals total;
    for (const HourBucket& bucket : buckets) {
        if (!display || bucket.display == *display)
            total += Totals(bucket);
    }
    return total;
}

// The main window's busy day adds up to the figures its screens show, split
// between the two displays, and every variant keeps that day's shape.
TEST(WindowFixtures, DayTotalsAndVariants)
{
    const WindowFixtures f = UIFixtures::standard().window;
    EXPECT_EQ(f, WindowFixtures::standard());
    const Calendar& calendar = FixtureCalendar::calendar();

    // Nine hours, 8 to 16, with two displays each make 18 rows.
    ASSERT_EQ(f.buckets.size(), 18u);
    for (const HourBucket& bucket : f.buckets) {
        EXPECT_EQ(bucket.hour.day, day("2026-10-15"));
        // Looking up the hour that contains a bucket's start must give back that same start. This
        // holds only if the stored instant lies exactly on an hour boundary in the fixture
        // calendar.
        EXPECT_EQ(bucket.hour.hourStart, LocalHour::containing(bucket.hour.hourStart, calendar).hourStart);
    }
    EXPECT_EQ(f.buckets.front().hour.hour, 8);
    EXPECT_EQ(f.buckets.front().hour.hourStart, FixtureCalendar::date(2026, 10, 15, 8, 0, calendar));
    EXPECT_EQ(f.buckets.back().hour.hour, 16);

    // From here on this local hides the day() helper, which is why the later lines write ::day;
    // the qualified name still finds the helper through the unnamed namespace.
    const Totals day = sum(f.buckets);
    EXPECT_NEAR(day.distanceM, 2310.48, 1e-9);
    EXPECT_EQ(day.clicks, (ClickTotals { 4812, 61, 14 }));
    EXPECT_NEAR(day.scrollM, 38.64, 1e-9);
    EXPECT_EQ(day.scrollSessions, 212);
    // The two parts make up the day, 1618.21 + 692.27 = 2310.48. They are stated to the
    // centimetre, so the tolerance is half of that last digit, while the full sum is held to 1e-9.
    EXPECT_NEAR(sum(f.buckets, FixtureDisplays::studio().key).distanceM, 1618.21, 0.005);
    EXPECT_NEAR(sum(f.buckets, FixtureDisplays::builtIn().key).distanceM, 692.27, 0.005);
    // Clicks are not split like distance: the built-in display has none, so the day's 4812 / 61 /
    // 14 come from the other display's rows.
    EXPECT_EQ(sum(f.buckets, FixtureDisplays::builtIn().key).clicks, ClickTotals::zero());

    int64_t keys = 0;
    for (const KeyHour& hour : f.keyHours)
        keys += hour.keyPresses;
    EXPECT_EQ(keys, 9420);
    EXPECT_EQ(f.keyHours.size(), 9u);

    // The three-display day has twice the rows, 36, yet the same distance and clicks. The third
    // display's 30 percent, about 693.14 m, is therefore taken from the other two and not added on
    // top.
    ASSERT_EQ(f.threeDisplayBuckets.size(), 2 * f.buckets.size());
    EXPECT_NEAR(sum(f.threeDisplayBuckets).distanceM, 2310.48, 1e-9);
    EXPECT_NEAR(sum(f.threeDisplayBuckets, FixtureDisplays::ultraFine().key).distanceM, 2310.48 * 0.3, 1e-9);
    EXPECT_EQ(sum(f.threeDisplayBuckets).clicks, day.clicks);

    const Totals huge = sum(f.hugeBuckets);
    EXPECT_NEAR(huge.distanceM, 98765.43, 1e-6);
    // Each click kind is scaled by 1800, so the left button alone reaches 8661600; sessions grow
    // only 400 times, to 84800.
    EXPECT_EQ(huge.clicks, (ClickTotals { 4812 * 1800, 61 * 1800, 14 * 1800 }));
    EXPECT_EQ(huge.scrollSessions, 212 * 400);
    EXPECT_EQ(f.hugeLifetime.totals.distanceM, 9876543.21);

    EXPECT_EQ(f.lifetime.trackingSince, ::day("2026-03-31"));
    // Both end days count: 1 day in March, 183 from April to September and 15 in October make 199.
    EXPECT_EQ(f.lifetime.daysTracked, 199);
    EXPECT_EQ(f.keysSince, ::day("2026-06-02"));
    ASSERT_TRUE(f.records.longestDay.has_value());
    EXPECT_EQ(f.records.longestDay->day, ::day("2026-06-03"));
    // The record day carries no key count even though it falls a day after keysSince, so readers
    // of a record must handle the missing value.
    EXPECT_EQ(f.records.longestDay->totals.keyPresses, std::nullopt);
    EXPECT_FALSE(f.records.mostClicks.has_value());
    EXPECT_EQ(f.longestScrollSessionM, 3.4);

    ASSERT_EQ(f.displays.size(), 2u);
    EXPECT_EQ(f.displays[0].key, FixtureDisplays::studio().key);
    EXPECT_EQ(f.displays[1].pointSize, QSizeF(1512, 982));
    EXPECT_EQ(f.displays[1].scaleSource, ScaleSource::reported);
    EXPECT_EQ(f.displays[1].firstSeen, ::day("2026-03-31"));
    EXPECT_EQ(f.displays[1].lastSeen, ::day("2026-10-15"));
    EXPECT_EQ(f.threeDisplays.size(), 3u);
}

// The six days before: clicks split 98 / 1 / rest, sessions five per metre
// of scroll.
TEST(WindowFixtures, PreviousDays)
{
    const std::vector<DayTotal> days = WindowFixtures::standard().previousDays;
    ASSERT_EQ(days.size(), 6u);
    EXPECT_EQ(days.front().day, day("2026-10-09"));
    EXPECT_EQ(days.back().day, day("2026-10-14"));
    struct Row {
        ClickTotals clicks;
        int64_t sessions;
    };
    // The first two shares are cut to whole clicks and the last kind takes what is left, so no
    // click is lost. For 6120 clicks, 98 percent is 5997.6 and gives 5997, 1 percent is 61.2 and
    // gives 61, and 6120 - 5997 - 61 leaves 62. The 260 sessions belong to 52 m of scroll.
    const Row expected[] = { { { 5997, 61, 62 }, 260 }, { { 1185, 12, 13 }, 92 }, { { 529, 5, 6 }, 48 },
        { { 5370, 54, 56 }, 220 }, { { 5840, 59, 61 }, 236 }, { { 3812, 38, 40 }, 156 } };
    for (std::size_t i = 0; i < days.size(); ++i) {
        EXPECT_EQ(days[i].totals.clicks, expected[i].clicks) << i;
        EXPECT_EQ(days[i].totals.scrollSessions, expected[i].sessions) << i;
    }
    EXPECT_EQ(days[0].totals.keyPresses, 11240);
}

TEST(SettingsFixtures, DisplayRecordsAndReleaseNotes)
{
    const SettingsFixtures f = UIFixtures::standard().settings;
    EXPECT_EQ(f, SettingsFixtures::standard());
    EXPECT_EQ(f.keyboardCountsSince, day("2026-06-02"));
    EXPECT_EQ(f.studio.name, QStringLiteral("Studio Display"));
    EXPECT_EQ(f.studio.reportedSizeMM, QSizeF(597, 336));

    // The corrected built-in display differs only in its diagonal and source.
    DisplayRecord corrected = f.builtInCorrected;
    // This is what 14 × 25.4 gives in double arithmetic, one step below the double nearest 355.6.
    // EXPECT_EQ compares exactly, so writing 355.6 here would fail.
    EXPECT_EQ(corrected.manualDiagonalMM, 355.59999999999997);
    EXPECT_EQ(corrected.scaleSource, ScaleSource::manual);
    EXPECT_NE(corrected.scale().metresPerPoint, f.builtIn.scale().metresPerPoint);
    // Undoing the two known differences and comparing the whole record makes a difference in any
    // other compared field fail too.
    corrected.manualDiagonalMM = std::nullopt;
    corrected.scaleSource = ScaleSource::reported;
    EXPECT_EQ(corrected, f.builtIn);

    EXPECT_EQ(f.lastSeen.lastSeen, day("2026-09-12"));
    EXPECT_EQ(f.lastSeen.key.string, QStringLiteral("uuid:9F8E7D6C-5B4A-4392-8170-6F5E4D3C2B1A"));

    const ReleaseNotes& notes = SettingsFixtures::releaseNotes();
    ASSERT_EQ(notes.entries.size(), 1);
    const ReleaseNotes::Entry& entry = notes.entries.front();
    EXPECT_EQ(entry.version, QStringLiteral("1.0.0"));
    ASSERT_TRUE(entry.releaseDate().has_value());
    EXPECT_EQ(entry.builds.size(), 2);
    EXPECT_EQ(entry.builds[1].channel, QStringLiteral("direct"));
    EXPECT_EQ(entry.features.size(), 4);
    EXPECT_EQ(entry.notes.size(), 2);
}

// The live state is read against the fixtures' fake clock: an hour's pause
// planned at the fixture moment is running in every render, whenever it runs.
TEST(UIFixturesLiveState, HoldsTheSnapshotAndReadsPlansAgainstTheFixtureClock)
{
    const UIFixtures fixtures = UIFixtures::standard();
    const LiveSnapshot& snapshot = fixtures.live.typical;

    // The plan passed in decides whether the state is paused; this one is not, so the state runs
    // and offers a menu bar text.
    const auto running = fixtures.liveState(snapshot, PausePlan::notPaused(), MenuBarChoice::distance);
    ASSERT_TRUE(running->snapshot().has_value());
    EXPECT_EQ(*running->snapshot(), snapshot);
    EXPECT_EQ(running->menuBarChoice(), MenuBarChoice::distance);
    EXPECT_TRUE(running->menuBarShortNumbers());
    EXPECT_FALSE(running->isPaused());
    EXPECT_FALSE(running->menuBarText().isEmpty());

    const PausePlan hour = PauseSchedule::start(PauseChoice::oneHour, fixtures.now, fixtures.uptime, fixtures.calendar);
    // The snapshot is the same one as above and its own isPaused is false, so the pause seen here
    // comes from the plan alone.
    EXPECT_TRUE(fixtures.liveState(snapshot, hour, MenuBarChoice::distance)->isPaused());
}

// The share sheet's sample: the table's figures, every key a real day.
TEST(ShareFixtures, SampleFigures)
{
    const ShareCardData data = ShareFixtures::standard().data;
    EXPECT_EQ(data.today, day("2026-10-15"));
    EXPECT_EQ(data.todayTotals, Totals(2310.48, { 4812, 61, 14 }, 38.6, 212, 9420));

    ASSERT_EQ(data.todayHours.size(), 24u);
    const std::vector<double> working { 120.4, 310.2, 420.1, 380.3, 140.0, 260.2, 340.1, 290.1, 50.08 };
    // The list covers the whole day, with hours 8 to 16 mapped to entries 0 to 8 of the table and
    // every other hour at zero metres.
    for (int64_t hour = 0; hour < 24; ++hour) {
        const HourBar& bar = data.todayHours[size_t(hour)];
        EXPECT_EQ(bar.hour, hour);
        const double metres = hour >= 8 && hour <= 16 ? working[size_t(hour - 8)] : 0.0;
        EXPECT_EQ(bar.totals, Totals(metres, ClickTotals::zero(), 0, 0)) << "hour " << hour;
    }

    ASSERT_EQ(data.week.size(), 7u);
    EXPECT_EQ(data.week.front().day, day("2026-10-12"));
    EXPECT_EQ(data.week.back().day, day("2026-10-18"));
    EXPECT_EQ(data.week[1].totals, Totals(3118, { 5600, 0, 0 }, 47.9, 0, 11200));
    // The week's bars hold all clicks as left clicks: 4812 + 61 + 14 = 4887, the total of today's
    // three kinds.
    EXPECT_EQ(data.week[3].totals, Totals(2310.48, { 4887, 0, 0 }, 38.6, 0, 9420));

    EXPECT_EQ(data.lifetime.totals, Totals(412816, { 900000, 12000, 340 }, 7400, 0, 1604210));
    EXPECT_EQ(data.lifetime.trackingSince, day("2026-03-31"));
    EXPECT_EQ(data.lifetime.daysTracked, 199);

    ASSERT_EQ(data.months.size(), 12u);
    // January to December in order. March is small because tracking began on its last day, and the
    // months add up to 412800, the lifetime's 412816 m apart from rounding.
    const std::vector<double> monthly { 0, 0, 2100, 57000, 70300, 69100, 52000, 47500, 83600, 31200, 0, 0 };
    for (size_t m = 0; m < 12; ++m) {
        EXPECT_EQ(data.months[m].firstDay.month(), int64_t(m + 1));
        EXPECT_EQ(data.months[m].firstDay.year(), 2026);
        EXPECT_EQ(data.months[m].totals, Totals(monthly[m], ClickTotals::zero(), 0, 0));
    }

    for (const DayBar& bar : data.week)
        EXPECT_TRUE(DayKey::isValid(bar.day.string()));
    for (const MonthBar& bar : data.months)
        EXPECT_TRUE(DayKey::isValid(bar.firstDay.string()));

    const UIFixtures standard = UIFixtures::standard();
    EXPECT_EQ(standard.share, ShareFixtures::standard());
    // The sample stays equal under German and imperial units, so it holds plain figures; language
    // and units come in when a card model is made from it.
    EXPECT_EQ(UIFixtures::localized(Locale(QStringLiteral("de_DE")), Units::imperial).share, standard.share);
}

// The week ends with three empty days after the sample's Thursday: a week card
// drawn from it has four days with figures, the fourth highlighted.
TEST(ShareFixtures, WeekHasFourDaysWithFigures)
{
    const ShareCardData data = ShareFixtures::standard().data;
    const auto counted = std::count_if(data.week.begin(), data.week.end(),
        [](const DayBar& bar) { return bar.totals != Totals::zero(); });
    EXPECT_EQ(counted, 4);
    for (size_t i = 4; i < 7; ++i) {
        EXPECT_EQ(data.week[i].totals, Totals::zero());
        // The empty days have no key count rather than a count of 0.
        EXPECT_EQ(data.week[i].totals.keyPresses, std::nullopt);
    }

    const UIFixtures fixtures = UIFixtures::standard();
    // The three switches are all on, and units, calendar and locale are handed over separately
    // from the data.
    const ShareCardModel week(ShareCardType::week(), ShareCardFormat::square, { true, true, true }, data,
        KeyboardPermissionState::on(false), fixtures.units, fixtures.calendar, fixtures.locale);
    EXPECT_EQ(week.chart, (std::vector<double> { 2843, 3118, 1962, 2310.48, 0, 0, 0 }));
    // Bars count from 0 on Monday 12 October, so 3 is Thursday the 15th, the sample's today.
    EXPECT_EQ(week.highlightedBar, 3u);
    // The comma grouping comes from the fixtures' locale, so this text changes if the standard
    // locale does.
    EXPECT_EQ(week.stats.back(), ShareCardStat::keys(QStringLiteral("39,190")));
}

} // namespace
