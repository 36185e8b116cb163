/*
 * Supplies the fixed figures behind the popover and menu-bar scenes. One set of day totals is the
 * source: the hourly breakdown is derived from it by shares, and the week's distances end with the
 * same distance. The basic liveSnapshot combines these over the fixtures' typical snapshot, and
 * the other variants take that result and change a single field.
 */
#include "ActivityModel/Calendar/LocalHour.h"
#include "StridelogUI/Render/UIFixtures.h"

namespace stridelog {

Totals PopoverFixtures::dayTotals()
{
    // The distance is repeated as the last entry of weekDistances(); change both together or the
    // day and the week disagree.
    return Totals(2310.48, ClickTotals { 4812, 61, 14 }, 38.64, 212, int64_t { 9420 });
}

const std::vector<double>& PopoverFixtures::weekDistances()
{
    static const std::vector<double> distances { 3402, 884, 421, 2843, 3118, 1962, 2310.48 };
    return distances;
}

const std::map<int, double>& PopoverFixtures::hourShares()
{
    // The shares add up to 1.00, so the hourly distances account for the whole day. Hours not
    // listed get no bucket.
    static const std::map<int, double> shares {
        { 8, 0.08 },
        { 9, 0.16 },
        { 10, 0.19 },
        { 11, 0.17 },
        { 12, 0.04 },
        { 13, 0.12 },
        { 14, 0.24 },
    };
    return shares;
}

DayBreakdown PopoverFixtures::todayHours(const UIFixtures& f, const Totals& today)
{
    const DayKey day(f.now, f.calendar);
    std::vector<HourBucket> buckets;
    std::vector<KeyHour> keyHours;
    const DateComponents now = f.calendar.components(f.now);
    for (const auto& [hour, share] : hourShares()) {
        DateComponents components;
        components.year = now.year;
        components.month = now.month;
        components.day = now.day;
        components.hour = hour;
        components.minute = 0;
        components.second = 0;
        // An hour for which the calendar yields no instant is skipped, leaving the day without
        // that bucket.
        const std::optional<Instant> start = f.calendar.date(components);
        if (!start)
            continue;
        HourBucket bucket;
        bucket.hour = LocalHour::containing(*start, f.calendar);
        bucket.display = FixtureDisplays::studio().key;
        bucket.device = InputDevice::any;
        bucket.distanceM = today.distanceM * share;
        // Counts are cut to whole numbers, so the hours can sum to slightly less than the day. For
        // 4812 left clicks the seven hours give 384, 769, 914, 818, 192, 577 and 1154, which is
        // 4808.
        bucket.clicks = ClickTotals { int64_t(double(today.clicks.left) * share),
            int64_t(double(today.clicks.right) * share), int64_t(double(today.clicks.other) * share) };
        bucket.scrollM = today.scrollM * share;
        bucket.scrollSessions = int64_t(double(today.scrollSessions) * share);
        buckets.push_back(bucket);
        // Totals without a key count produce no key hours at all, as opposed to hours of zero.
        if (today.keyPresses)
            keyHours.push_back(KeyHour { bucket.hour, int64_t(double(*today.keyPresses) * share) });
    }
    return DayBreakdown(day, buckets, keyHours, std::nullopt);
}

LiveSnapshot PopoverFixtures::liveSnapshot(const UIFixtures& f)
{
    LiveSnapshot snapshot = f.live.typical;
    snapshot.today = dayTotals();
    snapshot.week = FixtureWeek::days(DayKey(f.now, f.calendar), f.calendar, weekDistances());
    // Reads the totals assigned above, so it has to come after them; earlier it would split the
    // typical snapshot's figures.
    snapshot.todayHours = todayHours(f, snapshot.today);
    return snapshot;
}

LiveSnapshot PopoverFixtures::pausedSnapshot(const UIFixtures& f)
{
    LiveSnapshot snapshot = liveSnapshot(f);
    // Sets only the flag. The kind of pause travels separately, in the PausePlan that the scenes
    // pass along.
    snapshot.isPaused = true;
    return snapshot;
}

LiveSnapshot PopoverFixtures::liveSnapshot(const UIFixtures& f, const KeyboardPermissionState& keyboard)
{
    LiveSnapshot snapshot = liveSnapshot(f);
    snapshot.keyboard = keyboard;
    return snapshot;
}

LiveSnapshot PopoverFixtures::liveSnapshot(const UIFixtures& f, const StoreHealth& storeHealth)
{
    LiveSnapshot snapshot = liveSnapshot(f);
    snapshot.storeHealth = storeHealth;
    return snapshot;
}

} // namespace stridelog
