/*
 * Checks how a stored widget snapshot becomes the dated entries a widget draws, and when the
 * widget should ask for new ones. Most tests start from one noon snapshot with a known distance
 * and rate, then pass a chosen `now` to WidgetEntryBuilder, so no clock is read. `entries` fixes
 * the dates and `content` the figures at one date, while `timeline` wraps both with a reload date
 * or falls back to a single entry. Tables of rows cover the boundaries for age, tracking date,
 * reader outcome and reload jitter. Instants differ by seconds, whereas extrapolation is counted
 * in minutes.
 */
#include "ChallengeFixtures.h"
#include "StridelogFeatures/Widgets/WidgetEntry.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using Family = WidgetFamilyKind;
using stridelog::test::shared::calendarUTC;

// Captured at noon with 5 km today (the next landmark is 21097 m away) at
// 10 m/min, keys not counted.
WidgetSnapshot snapshotAt(const char* capturedAt, double distanceM = 5000, double rate = 10)
{
    WidgetSnapshot s;
    s.capturedAt = at(capturedAt);
    s.today = Totals(distanceM, ClickTotals { 300, 20, 5 }, 12.5, 4, int64_t(900));
    s.todayRateMPerMin = rate;
    // The 14th appears twice so that summing shows (1200 + 100 = 1300 m), and the 15th holds 4000
    // m, unlike `today`, so the tests can tell which of the two figures was used.
    s.week = { dayTotal("2027-06-13", metres(800)), dayTotal("2027-06-14", metres(1200)), dayTotal("2027-06-14", metres(100)),
        dayTotal("2027-06-15", metres(4000)) };
    s.lifetime = metres(900000);
    s.trackingSince = dayKey("2026-02-01");
    // Non-zero cells let the midnight test tell a cleared heat map from a copied one. The length
    // comes from HeatGrid itself because the optional returned by fromCells is dereferenced at
    // once.
    std::vector<std::uint16_t> cells(HeatGrid::cellCount, 7);
    s.mainDisplay = HeatPreview(QStringLiteral("Built-in"), 1.6, HeatLayer::movement, *HeatGrid::fromCells(cells));
    return s;
}

// Turns entry dates into seconds after `c`, so expected timelines can be written as plain numbers.
// An entry dated before `c` gives a negative offset.
std::vector<double> offsetsFrom(Instant c, const std::vector<WidgetEntry>& entries)
{
    std::vector<double> offsets;
    for (const WidgetEntry& e : entries)
        offsets.push_back(e.date - c);
    return offsets;
}

// Lists `count` offsets five minutes apart: steps(600, 12) runs from 600 to 3900. Multiplying
// whole numbers keeps the values exact, which the comparisons with == rely on.
std::vector<double> steps(double first, int count)
{
    std::vector<double> list;
    for (int i = 0; i < count; ++i)
        list.push_back(first + 300.0 * i);
    return list;
}

} // namespace

// `age` is in seconds and may be negative or not a number. A null `text` goes with an empty
// `expected`: such a row wants no label at all.
struct StaleCase {
    const char* name;
    double age;
    std::optional<Staleness> expected;
    const char* text;
};

class StalenessAge : public testing::TestWithParam<StaleCase> { };

TEST_P(StalenessAge, LabelsOnlyFiguresAtLeastAQuarterHourOld)
{
    const StaleCase& c = GetParam();
    const Instant captured = at("2027-06-15T12:00:00Z");
    EXPECT_EQ(StalenessLabel::staleness(captured, captured + c.age), c.expected);
    EXPECT_EQ(StalenessLabel::text(captured, captured + c.age), c.text ? std::optional<QString>(QString::fromLatin1(c.text)) : std::nullopt);
}

// Ages are rounded down to whole units: 3599 s is 59 minutes and 359999 s is 99 hours. Hours stop
// at 99, so a week (168 hours) reads the same as the row before it. A capture in the future and a
// NaN age both give no label.
INSTANTIATE_TEST_SUITE_P(Rows, StalenessAge,
    testing::Values(StaleCase { "fresh", 899, std::nullopt, nullptr },
        StaleCase { "quarterHour", 900, Staleness::minutes(15), "Updated 15 min ago" },
        StaleCase { "lastMinute", 3599, Staleness::minutes(59), "Updated 59 min ago" },
        StaleCase { "hour", 3600, Staleness::hours(1), "Updated 1 hr ago" },
        StaleCase { "almostHundredHours", 359999, Staleness::hours(99), "Updated 99 hr ago" },
        StaleCase { "week", 7 * 86400, Staleness::hours(99), "Updated 99 hr ago" },
        StaleCase { "future", -4000, std::nullopt, nullptr },
        StaleCase { "notANumber", std::numeric_limits<double>::quiet_NaN(), std::nullopt, nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

// The count is carried beside the default wording, and the short and spoken forms have separate
// keys. Only the spoken wording changes with the number, so it is checked for 1 and for a larger
// count.
TEST(StalenessTexts, KeysCountsAndSpokenForms)
{
    EXPECT_EQ(Staleness::minutes(20).text(), (CopyText { "widget.stale.minutes", {}, 20, "Updated 20 min ago" }));
    EXPECT_EQ(Staleness::hours(3).text(), (CopyText { "widget.stale.hours", {}, 3, "Updated 3 hr ago" }));
    EXPECT_EQ(Staleness::minutes(1).spoken(), (CopyText { "widget.stale.minutes.spoken", {}, 1, "Updated 1 minute ago" }));
    EXPECT_EQ(Staleness::minutes(2).spoken().defaultValue, QStringLiteral("Updated 2 minutes ago"));
    EXPECT_EQ(Staleness::hours(1).spoken(), (CopyText { "widget.stale.hours.spoken", {}, 1, "Updated 1 hour ago" }));
    EXPECT_EQ(Staleness::hours(5).spoken().defaultValue, QStringLiteral("Updated 5 hours ago"));
}

// `staleness` runs parallel to `offsets`: one value per entry, empty where the entry is too young
// for a label.
struct TimelineCase {
    const char* name;
    double nowAfterCapture; // seconds
    std::vector<double> offsets; // entry dates after the capture
    std::vector<std::optional<Staleness>> staleness;
};

class WidgetTimelineDates : public testing::TestWithParam<TimelineCase> { };

TEST_P(WidgetTimelineDates, EntriesFollowFiveMinuteStepsFromTheCapture)
{
    const TimelineCase& c = GetParam();
    const WidgetSnapshot s = snapshotAt("2027-06-15T12:00:00Z");
    // `now` only selects the starting step. 720 s after the capture lies between 600 and 900, so
    // the first entry is dated 600, slightly in the past, and the dates stay on the grid counted
    // from the capture.
    const std::vector<WidgetEntry> list = WidgetEntryBuilder::entries(s, s.capturedAt + c.nowAfterCapture, calendarUTC, Family::medium);
    EXPECT_EQ(offsetsFrom(s.capturedAt, list), c.offsets);
    std::vector<std::optional<Staleness>> staleness;
    for (const WidgetEntry& e : list)
        staleness.push_back(e.staleness);
    EXPECT_EQ(staleness, c.staleness);
}

namespace {
// An empty optional, standing for an entry without a stale label.
const std::optional<Staleness> fresh;
// Puts `freshCount` unlabelled entries before `rest`. Steps at 0, 300 and 600 s are below the 900
// s limit, so a timeline starting at the capture has three of them.
std::vector<std::optional<Staleness>> labels(int freshCount, std::vector<std::optional<Staleness>> rest)
{
    std::vector<std::optional<Staleness>> list(freshCount, fresh);
    list.insert(list.end(), rest.begin(), rest.end());
    return list;
}
const Staleness m15 = Staleness::minutes(15), m20 = Staleness::minutes(20), m25 = Staleness::minutes(25),
                m30 = Staleness::minutes(30), m35 = Staleness::minutes(35), m40 = Staleness::minutes(40),
                m45 = Staleness::minutes(45), m50 = Staleness::minutes(50), m55 = Staleness::minutes(55), h1 = Staleness::hours(1);
std::vector<double> withExtra(std::vector<double> list, double extra)
{
    list.push_back(extra);
    return list;
}
} // namespace

// Twelve steps from 0 end at 3300 s, so that row expects a thirteenth entry at 3600, where the
// label turns to one hour. Starting at 300 the twelfth step is already 3600, and starting at 600
// the list runs on to 3900, giving two one-hour labels.
INSTANTIATE_TEST_SUITE_P(Rows, WidgetTimelineDates,
    testing::Values(TimelineCase { "twelveMinutesOld", 720, steps(600, 12), labels(1, { m15, m20, m25, m30, m35, m40, m45, m50, m55, h1, h1 }) },
        TimelineCase { "twoMinutesOld", 120, withExtra(steps(0, 12), 3600), labels(3, { m15, m20, m25, m30, m35, m40, m45, m50, m55, h1 }) },
        TimelineCase { "exactlyOnAStep", 300, steps(300, 12), labels(2, { m15, m20, m25, m30, m35, m40, m45, m50, m55, h1 }) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidgetTimelineDatesBeforeCapture, FirstEntryIsNowThenTheRegularSteps)
{
    const WidgetSnapshot s = snapshotAt("2027-06-15T12:00:00Z");
    std::vector<double> expected = steps(0, 12);
    // The entry for `now`, ten minutes before the capture, takes the place of the one at offset 0.
    // The next date is therefore 300, not the capture itself.
    expected.front() = -600;
    expected.push_back(3600);
    EXPECT_EQ(offsetsFrom(s.capturedAt, WidgetEntryBuilder::entries(s, s.capturedAt - 600, calendarUTC, Family::small)), expected);
}

TEST(WidgetExtrapolation, RunsAtTheRateForFiftyFiveMinutesAtMost)
{
    const WidgetSnapshot s = snapshotAt("2027-06-15T12:00:00Z");
    const std::vector<WidgetEntry> list = WidgetEntryBuilder::entries(s, s.capturedAt + 120, calendarUTC, Family::small);
    // Stops the test before the indexing below, which reaches entry 12.
    ASSERT_EQ(list.size(), 13u);
    EXPECT_EQ(list[0].content()->distanceM, 5000);
    EXPECT_FALSE(list[0].content()->isExtrapolated);
    // Entry 2 is dated 600 s after the capture: 10 minutes at 10 m/min add 100 m. The next
    // landmark is too far off to limit any distance in this test.
    EXPECT_EQ(list[2].content()->distanceM, 5100);
    EXPECT_TRUE(list[2].content()->isExtrapolated);
    EXPECT_EQ(list[11].content()->distanceM, 5550);
    EXPECT_EQ(list[12].content()->distanceM, 5550); // 60 minutes: held at 55
    // The second argument is minutes since the capture. 70 is cut to 55, giving 5000 + 550, while
    // a negative or NaN value counts as no time passed.
    EXPECT_EQ(WidgetEntryBuilder::extrapolatedDistance(s, 70), 5550);
    EXPECT_EQ(WidgetEntryBuilder::extrapolatedDistance(s, -3), 5000);
    EXPECT_EQ(WidgetEntryBuilder::extrapolatedDistance(s, std::numeric_limits<double>::quiet_NaN()), 5000);
}

TEST(WidgetExtrapolation, StopsACentimetreShortOfTheNextLandmark)
{
    const WidgetSnapshot s = snapshotAt("2027-06-15T12:00:00Z", 3990); // Central Park at 4000 m
    EXPECT_DOUBLE_EQ(WidgetEntryBuilder::extrapolatedDistance(s, 0.5), 3995);
    EXPECT_EQ(WidgetEntryBuilder::extrapolatedDistance(s, 1), 4000 - 0.01);
    EXPECT_EQ(WidgetEntryBuilder::extrapolatedDistance(s, 30), 4000 - 0.01);
    // Beyond the Moon there is nothing to stop at.
    EXPECT_EQ(WidgetEntryBuilder::extrapolatedDistance(snapshotAt("2027-06-15T12:00:00Z", 5e8), 10), 5e8 + 100);
}

struct StillCase {
    const char* name;
    bool paused;
    double rate;
    double distance;
};

// Each row has one reason not to extrapolate. The paused row keeps a rate of 10, so only the pause
// can hold its distance still.
class WidgetStill : public testing::TestWithParam<StillCase> { };

TEST_P(WidgetStill, ShowsTheStoredDistance)
{
    const StillCase& c = GetParam();
    WidgetSnapshot s = snapshotAt("2027-06-15T12:00:00Z", c.distance, c.rate);
    s.isPaused = c.paused;
    for (const WidgetEntry& e : WidgetEntryBuilder::entries(s, s.capturedAt + 60, calendarUTC, Family::small)) {
        EXPECT_EQ(e.content()->distanceM, c.distance);
        // The flag has to stay false as well: an unchanged distance alone would not show that
        // extrapolation was off.
        EXPECT_FALSE(e.content()->isExtrapolated);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, WidgetStill,
    testing::Values(StillCase { "paused", true, 10, 5000 }, StillCase { "zeroRate", false, 0, 5000 },
        StillCase { "negativeRate", false, -4, 5000 }, StillCase { "infiniteRate", false, std::numeric_limits<double>::infinity(), 5000 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidgetContentAfterMidnight, TheNewDayStartsFromZero)
{
    // Two minutes before midnight UTC. Five minutes at 10 m/min would add 50 m, yet the content
    // below belongs to the next day and must show neither that nor the stored 5000 m.
    const WidgetSnapshot s = snapshotAt("2027-06-15T23:58:00Z");
    const WidgetContent c = WidgetEntryBuilder::content(s, at("2027-06-16T00:03:00Z"), calendarUTC, Family::large);
    EXPECT_EQ(c.day, dayKey("2027-06-16"));
    EXPECT_EQ(c.distanceM, 0);
    EXPECT_FALSE(c.hasMoved);
    EXPECT_EQ(c.clicks, ClickTotals::zero());
    EXPECT_EQ(c.secondary, WidgetSecondaryFigure::scroll(0, 0));
    // The week is seven consecutive days ending on the content's day, so index 0 is the 10th, 4
    // the 14th, 5 the 15th and 6 the 16th. Days without a stored entry still take a place.
    ASSERT_EQ(c.week.size(), 7u);
    EXPECT_EQ(c.week.back(), (DayTotal { dayKey("2027-06-16"), Totals::zero() }));
    EXPECT_EQ(c.week[5], (DayTotal { dayKey("2027-06-15"), s.today })); // the stored today, not the week's entry
    EXPECT_EQ(c.week[4], dayTotal("2027-06-14", metres(1300))); // two entries of one day summed
    EXPECT_EQ(c.week[0].day, dayKey("2027-06-10"));
    ASSERT_TRUE(c.heat);
    // The heat map keeps its full grid with each cell at 0 instead of vanishing, although the
    // snapshot's cells were all 7.
    EXPECT_EQ(c.heat->cells, std::vector<std::uint16_t>(HeatGrid::cellCount, 0));
    EXPECT_EQ(c.lifetime, s.lifetime);
}

TEST(WidgetContentSameDay, CopiesTheDaysFiguresAndPicksTheSecondaryFigure)
{
    WidgetSnapshot s = snapshotAt("2027-06-15T12:00:00Z");
    WidgetContent c = WidgetEntryBuilder::content(s, s.capturedAt, calendarUTC, Family::medium);
    EXPECT_EQ(c.clicks, (ClickTotals { 300, 20, 5 }));
    EXPECT_EQ(c.secondary, WidgetSecondaryFigure::scroll(12.5, 4));
    EXPECT_FALSE(c.heat); // medium widgets show no heat
    EXPECT_EQ(c.week.back(), (DayTotal { dayKey("2027-06-15"), s.today }));
    // 5000 is the live `today`, which replaces the week's own 4000 m for the 15th.
    EXPECT_DOUBLE_EQ(c.weekDistanceM(), 800 + 1300 + 5000);
    EXPECT_EQ(c.trackingSince, dayKey("2026-02-01"));

    // Keys become the secondary figure only while the keyboard state is `on`. A missing count then
    // shows as 0 keys rather than falling back to scroll, whereas `paused` does return to scroll.
    s.keyboard = KeyboardAvailability::on;
    EXPECT_EQ(WidgetEntryBuilder::content(s, s.capturedAt, calendarUTC, Family::small).secondary, WidgetSecondaryFigure::keys(900));
    s.today.keyPresses.reset();
    EXPECT_EQ(WidgetEntryBuilder::content(s, s.capturedAt, calendarUTC, Family::small).secondary, WidgetSecondaryFigure::keys(0));
    s.keyboard = KeyboardAvailability::paused;
    EXPECT_EQ(WidgetEntryBuilder::content(s, s.capturedAt, calendarUTC, Family::small).secondary.kind(), WidgetSecondaryFigure::Case::scroll);
}

struct TrackingCase {
    const char* name;
    const char* trackingSince; // nullptr: an empty key
    bool kept;
};

class WidgetTrackingSince : public testing::TestWithParam<TrackingCase> { };

TEST_P(WidgetTrackingSince, ImplausibleDaysAreDropped)
{
    WidgetSnapshot s = snapshotAt("2027-06-15T12:00:00Z");
    // A null pointer must not reach dayKey, so the empty row builds a default DayKey.
    s.trackingSince = GetParam().trackingSince ? dayKey(GetParam().trackingSince) : DayKey();
    EXPECT_EQ(WidgetEntryBuilder::content(s, s.capturedAt, calendarUTC, Family::small).trackingSince.has_value(), GetParam().kept);
}

// Both ends of the accepted range are included: 2001-01-01 and the content's own day, here
// 2027-06-15. One day outside either end drops the date.
INSTANTIATE_TEST_SUITE_P(Rows, WidgetTrackingSince,
    testing::Values(TrackingCase { "plausible", "2027-06-15", true }, TrackingCase { "epoch", "1970-01-01", false },
        TrackingCase { "before2001", "2000-12-31", false }, TrackingCase { "first2001", "2001-01-01", true },
        TrackingCase { "afterTheDay", "2027-06-16", false }, TrackingCase { "empty", nullptr, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidgetEntryLinks, TodayAlwaysAndTheHeatMapOnLargeWidgets)
{
    const WidgetSnapshot s = snapshotAt("2027-06-15T12:00:00Z");
    const WidgetEntry large = WidgetEntryBuilder::entries(s, s.capturedAt, calendarUTC, Family::large).front();
    EXPECT_EQ(large.link.url().toString(), QStringLiteral("stridelog://open?tab=today"));
    ASSERT_TRUE(large.heatMapLink);
    EXPECT_EQ(large.heatMapLink->url().toString(), QStringLiteral("stridelog://open?tab=heatmap"));
    EXPECT_TRUE(large.content()->heat);
    EXPECT_FALSE(WidgetEntryBuilder::entries(s, s.capturedAt, calendarUTC, Family::small).front().heatMapLink);
}

struct OutcomeCase {
    const char* name;
    WidgetSnapshotReader::Outcome outcome;
    WidgetEntry::State::Case state;
};

class WidgetTimelineOutcome : public testing::TestWithParam<OutcomeCase> { };

// The retry is exactly 1800 s after `now`, without the jitter that a usable snapshot's reload date
// gets.
TEST_P(WidgetTimelineOutcome, WithoutAUsableSnapshotOneEntryAndAskAgainInHalfAnHour)
{
    const Instant now = at("2027-06-15T12:00:00Z");
    const WidgetTimeline t = WidgetEntryBuilder::timeline(GetParam().outcome, now, calendarUTC, Family::large);
    ASSERT_EQ(t.entries.size(), 1u);
    const WidgetEntry& e = t.entries.front();
    EXPECT_EQ(e.date, now);
    EXPECT_EQ(e.state.kind(), GetParam().state);
    EXPECT_FALSE(e.staleness);
    EXPECT_EQ(e.link, DeepLink::open(DeepLink::Tab::today));
    EXPECT_FALSE(e.challenge);
    EXPECT_EQ(t.reloadAfter, now + 1800);
    // A missing snapshot leaves the widget empty, without figures and without a heat map link even
    // at the large size. The other outcomes show sample figures and keep the link.
    if (GetParam().state == WidgetEntry::State::Case::empty) {
        EXPECT_FALSE(e.content());
        EXPECT_FALSE(e.heatMapLink);
    } else {
        // The sample is evaluated at its own capture time, not at `now`, so its figures do not
        // depend on when the widget asks.
        EXPECT_EQ(e.content(), WidgetEntryBuilder::content(WidgetSnapshot::sample(), WidgetSnapshot::sample().capturedAt, calendarUTC, Family::large));
        EXPECT_TRUE(e.heatMapLink);
    }
}

namespace {
// A snapshot that decodes without error but has an impossible capture time, to show that
// successful reading alone is not enough to use it.
WidgetSnapshot implausible()
{
    WidgetSnapshot s = snapshotAt("2027-06-15T12:00:00Z");
    s.capturedAt = Instant(-1);
    return s;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Rows, WidgetTimelineOutcome,
    testing::Values(OutcomeCase { "missing", WidgetSnapshotReader::Outcome::missing(), WidgetEntry::State::Case::empty },
        OutcomeCase { "unreadable", WidgetSnapshotReader::Outcome::unreadable(), WidgetEntry::State::Case::sample },
        OutcomeCase { "newerVersion", WidgetSnapshotReader::Outcome::newerVersion(), WidgetEntry::State::Case::sample },
        OutcomeCase { "capturedBefore2001", WidgetSnapshotReader::Outcome::decoded(implausible()), WidgetEntry::State::Case::sample }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidgetTimelineOutcomeSnapshot, EntriesOfTheSnapshotAndItsReloadDate)
{
    WidgetSnapshot s = snapshotAt("2027-06-15T12:00:00Z");
    s.challenge = WidgetChallenge::off(monthKey("2027-06"));
    const Instant now = s.capturedAt + 120;
    const WidgetTimeline t = WidgetEntryBuilder::timeline(WidgetSnapshotReader::Outcome::decoded(s), now, calendarUTC, Family::small);
    EXPECT_EQ(t.entries, WidgetEntryBuilder::entries(s, now, calendarUTC, Family::small));
    EXPECT_EQ(t.reloadAfter, WidgetEntryBuilder::reloadDate(s.capturedAt, now));
    EXPECT_EQ(t.entries.front().state.kind(), WidgetEntry::State::Case::data);
    EXPECT_EQ(t.entries.back().challenge, s.challenge);
    // With `now` at 120 s the list starts at the capture itself, so entry 3 is 900 s old, the
    // first age with a label.
    EXPECT_EQ(t.entries[3].staleLabel(), QStringLiteral("Updated 15 min ago"));
    EXPECT_FALSE(t.entries[0].staleLabel());
}

struct ReloadCase {
    const char* name;
    double unixCapture;
    double nowAfter;
    double expectedAfterCapture;
};

class WidgetReloadDate : public testing::TestWithParam<ReloadCase> { };

// The delay is 1620 s (27 minutes) plus 0 to 360 s taken from the capture time, so one snapshot
// always gets the same date.
TEST_P(WidgetReloadDate, HalfAnHourWithJitterSeededByTheCapture)
{
    const ReloadCase& c = GetParam();
    const Instant captured = Instant::fromUnix(c.unixCapture);
    EXPECT_EQ(WidgetEntryBuilder::reloadDate(captured, captured + c.nowAfter) - captured, c.expectedAfterCapture);
}

// Capture seconds ending in 000, 123, 360 and 361 give 0, 123, 360 and again 0 s of jitter; the
// fraction .75 is dropped, and a negative time counts by its size. The whole Unix time modulo 361
// would not fit, as 1700000000 leaves 99. The delay runs from the capture while that lies ahead;
// with `now` at 2000 s, past 1620, it runs from `now`.
INSTANTIATE_TEST_SUITE_P(Rows, WidgetReloadDate,
    testing::Values(ReloadCase { "seedZero", 1700000000, 60, 1620 }, ReloadCase { "seedZeroPast", 1700000000, 2000, 2000 + 1620 },
        ReloadCase { "jitter", 1700000123, 60, 1620 + 123 }, ReloadCase { "wrapsAt361", 1700000361.75, 60, 1620 },
        ReloadCase { "mostJitter", 1700000360, 60, 1980 }, ReloadCase { "beforeUnixEpoch", -1000123, 60, 1620 + 123 }),
    [](const auto& info) { return std::string(info.param.name); });

// Matching is case-sensitive, and an unknown string gives an empty optional rather than a default
// family.
TEST(WidgetFamily, RawValuesAreExact)
{
    EXPECT_EQ(fromRawValue<WidgetFamilyKind>(QStringLiteral("large")), WidgetFamilyKind::large);
    EXPECT_EQ(fromRawValue<WidgetFamilyKind>(QStringLiteral("Large")), std::nullopt);
    EXPECT_EQ(rawValue(WidgetFamilyKind::medium), QStringLiteral("medium"));
}
