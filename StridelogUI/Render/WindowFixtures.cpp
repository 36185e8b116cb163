/*
 * Builds the main window's sample data from constant tables and turns it into the models a scene
 * draws. make() expands the day table into hour buckets for two displays, then derives the
 * three-display and very large variants from those buckets, so a changed row reaches all three.
 * standard() keeps one built set and returns copies, and a UIFixtures value carries such a set as
 * `window`. models() copies from that set, replaces what the requested state changes and only then
 * constructs the screen models. The set's dates are fixed in make() while models() takes today
 * from the fixtures, so both must name the same day.
 */
#include "StridelogUI/Render/WindowFixtures.h"

#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"
#include "StridelogUI/MainWindow/LifetimeMonths.h"
#include "StridelogUI/MainWindow/MainWindowModels.h"
#include "StridelogUI/MainWindow/SidebarList.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <array>

namespace stridelog {

namespace {

// The columns add up to the totals that models() writes out again for firstDay: 2310.48 m, 4887
// clicks (4812 + 61 + 14), 38.64 m of scroll, 212 sessions and 9420 key presses. A changed row
// needs that literal changed too.
struct HourRow {
    int hour;
    double distanceM;
    int64_t clicks;
    double scrollM;
    int64_t sessions;
    int64_t keyPresses;
};

// The fixture day; hours not listed are zero throughout.
constexpr std::array<HourRow, 9> kDay { {
    { 8, 120.4, 271, 2.1, 12, 420 },
    { 9, 310.2, 662, 5.4, 30, 1310 },
    { 10, 420.1, 841, 6.2, 34, 1480 },
    { 11, 380.3, 748, 4.9, 27, 1390 },
    { 12, 140, 239, 3.8, 21, 380 },
    { 13, 260.2, 556, 4.1, 23, 1120 },
    { 14, 340.1, 788, 5.6, 31, 1350 },
    { 15, 290.1, 637, 4.7, 26, 1240 },
    { 16, 49.08, 145, 1.84, 8, 730 },
} };

// Clicks are one sum, which make() splits by button; sessions have no column because make()
// derives them from the scroll distance.
struct PreviousDay {
    int daysBack;
    double distanceM;
    int64_t clicks;
    double scrollM;
    int64_t keyPresses;
};

// Ordered from six days back to one: make() appends in this order, and previousDays has to be
// oldest first.
constexpr std::array<PreviousDay, 6> kPreviousDays { {
    { 6, 3402, 6120, 52.1, 11240 },
    { 5, 884, 1210, 18.4, 2100 },
    { 4, 421, 540, 9.6, 860 },
    { 3, 2843, 5480, 44, 10420 },
    { 2, 3118, 5960, 47.3, 12310 },
    { 1, 1962, 3890, 31.2, 7040 },
} };

// How the day's distance splits between the studio display (2) and the
// built-in one (1): 1618.21 m and 692.27 m.
constexpr double kStudioShare = 0.7003782763754718;
// The two shares add up to 1, so splitting an hour keeps its distance: 120.4 m at 08:00 becomes
// about 84.33 m and 36.07 m.
constexpr double kBuiltInShare = 0.2996217236245282;
// 2310.48 m times this gives 98765.43 m. It is tied to the sum of the day table, so a changed row
// moves the large day's distance as well.
constexpr double kHugeDistanceFactor = 42.746714968318265;

// Kilometres by month, the fixture month last and seven months before it first.
constexpr std::array<double, 8> kMonthKilometres { 1.9, 24.6, 30.5, 32.0, 25.0, 33.5, 36.4, 30.2 };

// The hour's start on `today`; the day's start when the hour cannot be set,
// the 1970 epoch when the day has no start.
LocalHour hourOf(const DayKey& today, int hour, const Calendar& calendar)
{
    const std::optional<Instant> start = today.startDate(calendar);
    if (!start)
        return LocalHour::containing(Instant::fromUnix(0), calendar);
    DateComponents components;
    components.year = today.year();
    components.month = today.month();
    components.day = today.day();
    components.hour = hour;
    components.minute = 0;
    components.second = 0;
    return LocalHour::containing(calendar.date(components).value_or(*start), calendar);
}

} // namespace

// Reads the calendar and the displays but no UIFixtures value, because UIFixtures itself contains
// a WindowFixtures. Steps depend on order: the three-display and huge buckets are derived from
// f.buckets, which must be complete by then.
WindowFixtures WindowFixtures::make()
{
    const Calendar& calendar = FixtureCalendar::calendar();
    const DayKey today(FixtureCalendar::date(2026, 10, 15, 14, 30, calendar), calendar);
    const DayKey firstTracked(FixtureCalendar::date(2026, 3, 31, 12, 0, calendar), calendar);
    const DisplayKey studio = FixtureDisplays::studio().key;
    const DisplayKey builtIn = FixtureDisplays::builtIn().key;

    WindowFixtures f;
    for (const HourRow& row : kDay) {
        const LocalHour hour = hourOf(today, row.hour, calendar);
        // A row with scroll but neither distance nor clicks would give no bucket, and its scroll
        // would be lost. Key presses are tested on their own below.
        if (row.distanceM > 0 || row.clicks > 0) {
            HourBucket main { hour, studio, InputDevice::any, row.distanceM * kStudioShare, { row.clicks, 0, 0 },
                row.scrollM, row.sessions };
            // All 75 right and other clicks of the day fall in this hour: 766 + 61 + 14 = 841. The
            // 841 repeats the table's 10:00 row and has to change with it.
            if (row.hour == 10)
                main.clicks = { 841 - 75, 61, 14 };
            f.buckets.push_back(main);
            // The built-in display gets distance only. Clicks, scroll and sessions sit whole in
            // the studio bucket, so a sum over both displays counts them once.
            f.buckets.push_back(
                { hour, builtIn, InputDevice::any, row.distanceM * kBuiltInShare, ClickTotals::zero(), 0, 0 });
        }
        if (row.keyPresses > 0)
            f.keyHours.push_back({ hour, row.keyPresses });
    }

    for (const PreviousDay& row : kPreviousDays) {
        const std::optional<DayKey> day = today.adding(-row.daysBack, calendar);
        if (!day)
            continue;
        // Integer division cuts toward zero and the third button takes the remainder, so the parts
        // always add up to the row. For 6120 clicks: 5997 left, 61 right, 62 other. Sessions are
        // cut the same way: 52.1 m times 5 gives 260.
        const int64_t left = row.clicks * 98 / 100;
        const int64_t right = row.clicks / 100;
        f.previousDays.push_back({ *day,
            Totals(row.distanceM, { left, right, row.clicks - left - right }, row.scrollM, int64_t(row.scrollM * 5),
                row.keyPresses) });
    }

    f.displays = { FixtureDisplays::record(FixtureDisplays::studio(), firstTracked, today),
        FixtureDisplays::record(FixtureDisplays::builtIn(), firstTracked, today) };
    f.threeDisplays = f.displays;
    f.threeDisplays.push_back(FixtureDisplays::record(FixtureDisplays::ultraFine(), firstTracked, today));

    for (const HourBucket& bucket : f.buckets) {
        // Moves 30% of each bucket's distance to the third display and leaves clicks and scroll
        // where they were. The day ends up split about 49% studio, 21% built-in and 30% UltraFine,
        // with its total unchanged.
        if (bucket.distanceM > 0) {
            HourBucket scaled = bucket;
            scaled.distanceM = bucket.distanceM * 0.7;
            f.threeDisplayBuckets.push_back(scaled);
            f.threeDisplayBuckets.push_back({ bucket.hour, FixtureDisplays::ultraFine().key, bucket.device,
                bucket.distanceM * 0.3, ClickTotals::zero(), 0, 0 });
        } else {
            f.threeDisplayBuckets.push_back(bucket);
        }
    }

    // 134 days before 15 October 2026 is 3 June, inside the tracked period that starts on 31
    // March.
    f.records.longestDay = DayTotal { today.adding(-134, calendar).value_or(today),
        Totals(6820, ClickTotals::zero(), 0, 0) };
    // 63 days after 31 March is 2 June, so key counting starts later than tracking.
    f.keysSince = firstTracked.adding(63, calendar).value_or(firstTracked);

    // Each quantity has its own factor: the day's 4887 clicks become 8,796,600, its 38.64 m of
    // scroll 9853.2 m and its 212 sessions 84,800.
    for (const HourBucket& bucket : f.buckets) {
        HourBucket huge = bucket;
        huge.distanceM = bucket.distanceM * kHugeDistanceFactor;
        huge.clicks = { bucket.clicks.left * 1800, bucket.clicks.right * 1800, bucket.clicks.other * 1800 };
        huge.scrollM = bucket.scrollM * 255;
        huge.scrollSessions = bucket.scrollSessions * 400;
        f.hugeBuckets.push_back(huge);
    }

    // 199 counts both ends, from 31 March to 15 October 2026. These totals are literals, not sums
    // of the tables above.
    f.lifetime = { Totals(412816, { 905117, 6402, 821 }, 7421, 41200, 1604210), firstTracked, 199 };
    f.hugeLifetime = { Totals(9876543.21, { 98765432, 9876543, 987654 }, 987654.3, 9876543, 98765432), firstTracked,
        199 };
    f.longestScrollSessionM = 3.4;
    return f;
}

// Walks backwards from the fixture month, pairing it with the last table entry, and stands for
// each month with a single total dated the 1st. With October 2026 that is 30.2 km for October down
// to 1.9 km for March.
LifetimeMonths WindowFixtures::monthBars(const UIFixtures& fixtures, double scale)
{
    const DayKey today = fixtures.today();
    LifetimeMonths::Month month { today.year(), today.month() };
    std::vector<DayTotal> days;
    for (std::size_t i = kMonthKilometres.size(); i-- > 0;) {
        // A month that forms no day key adds nothing; its bar shows 0.
        if (const std::optional<DayKey> day = DayKey::fromString(QString(month.key() + QStringLiteral("-01"))))
            days.push_back({ *day, Totals(kMonthKilometres[i] * 1000 * scale, ClickTotals::zero(), 0, 0) });
        // Steps over the turn of the year: from January the month would be 0, so it becomes
        // December of the year before.
        if (--month.month < 1) {
            month.month = 12;
            --month.year;
        }
    }
    return LifetimeMonths(days, today, std::nullopt, fixtures.calendar, fixtures.locale, 8);
}

namespace {

// Has no default label, so a compiler that checks enum switches can point out a state added later.
KeyboardPermissionState defaultKeyboard(WindowFixtureState state)
{
    switch (state) {
    case WindowFixtureState::keyboardOff:
    case WindowFixtureState::firstRun:
        return KeyboardPermissionState::off();
    case WindowFixtureState::keyboardRevoked:
        return KeyboardPermissionState::revoked();
    case WindowFixtureState::typical:
    case WindowFixtureState::firstDay:
    case WindowFixtureState::threeDisplays:
    case WindowFixtureState::huge:
        break;
    }
    return KeyboardPermissionState::on(false);
}

} // namespace

MainWindowModels WindowFixtures::models(const UIFixtures& fixtures, WindowFixtureState state,
    std::optional<Units> units, std::optional<KeyboardPermissionState> keyboard)
{
    const WindowFixtures& f = fixtures.window;
    const KeyboardPermissionState permission = keyboard.value_or(defaultKeyboard(state));
    const Units shownUnits = units.value_or(fixtures.units);
    // Revoked permission still shows the keys counted earlier; off does not. A first run has no
    // keys even when the caller passes a keyboard state that is on.
    const bool hasKeys = permission != KeyboardPermissionState::off() && state != WindowFixtureState::firstRun;
    const DayKey today = fixtures.today();

    // The typical situation; the others change what differs.
    std::vector<HourBucket> buckets = f.buckets;
    // Copies, so the changes below stay out of the fixtures that other scenes share.
    std::vector<DisplayRecord> displays = f.displays;
    std::vector<DayTotal> previousDays = f.previousDays;
    LifetimeTotals lifetime = f.lifetime;
    Records records = f.records;
    std::optional<double> longestSession = f.longestScrollSessionM;
    LifetimeMonths months = monthBars(fixtures, 1);
    std::optional<DayKey> keysSince = f.keysSince;
    switch (state) {
    case WindowFixtureState::typical:
    case WindowFixtureState::keyboardOff:
    case WindowFixtureState::keyboardRevoked:
        break;
    case WindowFixtureState::firstRun:
        // The display list stays, so a first run has displays but no counts on them.
        buckets.clear();
        previousDays.clear();
        lifetime = { Totals::zero(), today, 1 };
        records = Records::empty();
        longestSession = std::nullopt;
        months = LifetimeMonths::empty();
        break;
    case WindowFixtureState::firstDay:
        // Everything ever counted is the fixture day.
        lifetime = { Totals(2310.48, { 4812, 61, 14 }, 38.64, 212, 9420), today, 1 };
        records = Records::empty();
        months = LifetimeMonths::empty();
        keysSince = today;
        break;
    case WindowFixtureState::threeDisplays:
        buckets = f.threeDisplayBuckets;
        displays = f.threeDisplays;
        break;
    // Days before, records and displays stay typical. At a scale of 40 the October bar stands for
    // 1208 km.
    case WindowFixtureState::huge:
        buckets = f.hugeBuckets;
        lifetime = f.hugeLifetime;
        months = monthBars(fixtures, 40);
        break;
    }
    const std::vector<KeyHour> keyHours = hasKeys ? f.keyHours : std::vector<KeyHour>();
    // Runs after the switch, so it also overrides the date firstDay has just set.
    if (!hasKeys)
        keysSince = std::nullopt;

    const Calendar& calendar = fixtures.calendar;
    const Locale& locale = fixtures.locale;
    const KeyboardViewState keyboardView(permission);
    return MainWindowModels {
        TodayModel(today, buckets, keyHours, displays, keyboardView, shownUnits, calendar, locale),
        ScrollTabModel(today, buckets, previousDays, longestSession, shownUnits, calendar, locale),
        LifetimeModel(lifetime, records, today, permission.availability(), keysSince, shownUnits, calendar, locale),
        KeyboardTabModel(keyboardView, keyHours, today, previousDays, calendar),
        today,
        lifetime.trackingSince,
        HistoryScreenModel::empty(),
        HeatMapScreenModel::empty(),
        std::move(months),
        std::nullopt,
    };
}

WindowSidebarModel WindowFixtures::sidebar(
    const UIFixtures& fixtures, const std::optional<LiveSnapshot>& snapshot, std::optional<Units> units)
{
    // Only the default snapshot gets the window's lifetime totals; a snapshot passed in keeps its
    // own.
    LiveSnapshot live = snapshot.value_or(fixtures.live.typical);
    if (!snapshot)
        live.lifetime = fixtures.window.lifetime.totals;
    return WindowSidebarModel(live, units.value_or(fixtures.units), fixtures.locale, FeedbackAvailability::preview,
        fixtures.feedbackUnread, FeedbackBadge::label(fixtures.feedbackUnread));
}

WindowFixtures WindowFixtures::standard()
{
    static const WindowFixtures fixtures = make();
    return fixtures;
}

} // namespace stridelog
