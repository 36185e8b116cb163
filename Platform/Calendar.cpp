/*
 * Converts between instants and calendar fields in one time zone and does the date arithmetic
 * built on that: day starts, intervals, steps and differences. The settings sit in immutable
 * shared data, so changing one means building new data with its own prototype. Operations that
 * need calendar rules borrow the calling thread's ICU engine, load it with a time or with fields,
 * and read the answer back; since the engine keeps state between calls, each use has to overwrite
 * what the last one left. Second, minute and hour intervals work from zone offsets instead, while
 * longer ones are cut at day starts. Failure shows as an empty optional, empty components, false
 * or the unchanged instant.
 */
#include "Platform/Calendar.h"

#include "Platform/IcuSupport.h"
#include "Platform/Locale.h"
#include "Platform/TimeZoneData.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>

namespace stridelog {

namespace {

// Doubles, because ICU's UDate is a double count of milliseconds since 1970.
constexpr double kMsPerSecond = 1000.0;
constexpr double kMsPerMinute = 60.0 * kMsPerSecond;
constexpr double kMsPerHour = 60.0 * kMsPerMinute;

// Starts at 1 because serial 0 marks an unused slot in the thread caches of work().
std::atomic<uint64_t> nextSerial { 1 };

bool fitsInt32(int64_t value)
{
    // One short of the minimum so that the month can be moved to 0-based.
    return value > std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// ICU calls do nothing once status holds a failure, so callers can chain several reads and test
// status once at the end.
int32_t get(const icu::Calendar& cal, UCalendarDateFields field, UErrorCode& status)
{
    return cal.get(field, status);
}

} // namespace

// The settings of one calendar and a prototype engine built from them. The
// prototype is only ever cloned, never used: ICU calendars change state on
// every read, so each thread works on clones of its own (see work()).
struct Calendar::Data {
    TimeZone zone;
    // Numbered as in ICU: 1 is Sunday, 7 is Saturday.
    int firstWeekday = 1;
    // How many days of a new year (or month) its first week must contain. With weeks starting on
    // Monday and 1 January on a Friday, that week holds three days of the new year: a minimum of 1
    // makes it week 1, a minimum of 4 leaves it to the old year.
    int minimumDays = 1;
    // The locale whose region's rules name the weekend days; empty: the
    // root locale (Saturday and Sunday).
    QString weekendLocale;
    // Identifies this data in the thread caches. An address would not do, since it can be reused
    // after the data is freed while a cached engine is still around.
    uint64_t serial = 0;
    std::unique_ptr<icu::Calendar> prototype;

    Data(TimeZone z, int first, int minDays, QString weekend = {})
        : zone(std::move(z))
        , firstWeekday(first)
        , minimumDays(minDays)
        , weekendLocale(std::move(weekend))
        , serial(nextSerial.fetch_add(1, std::memory_order_relaxed))
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale rules = weekendLocale.isEmpty() ? icu::Locale::getRoot()
                                                          : icu::Locale(weekendLocale.toStdString().c_str());
        // The ICU constructor takes ownership of the zone it is given, hence the clone.
        auto cal = std::make_unique<icu::GregorianCalendar>(zone.data().zone->clone(), rules, status);
        // The assignment yields status itself, so the second constructor receives a cleared code;
        // with the old failure still in it, ICU would give up at once. This fallback engine uses
        // ICU's default zone and locale.
        if (U_FAILURE(status))
            cal = std::make_unique<icu::GregorianCalendar>(status = U_ZERO_ERROR);
        // Lenient mode carries out-of-range fields over instead of rejecting them. dayStart(),
        // dateInterval() and date() depend on it.
        cal->setLenient(true);
        // These two calls replace the week rules ICU took from the locale, leaving the locale to
        // decide the weekend.
        cal->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(firstWeekday));
        cal->setMinimalDaysInFirstWeek(static_cast<uint8_t>(minimumDays));
        // A repeated wall time means its first occurrence; a skipped one moves
        // forward by the gap (read with the offset in force before it).
        cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
        cal->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
        prototype = std::move(cal);
    }

    // This thread's own engine for this calendar. Valid until the next call of
    // work() on the same thread: no operation holds two at once.
    icu::Calendar& work() const
    {
        struct Slot {
            uint64_t serial = 0;
            std::unique_ptr<icu::Calendar> cal;
        };
        // One cache per thread, shared by all calendars used on it. A thread that alternates
        // between up to four calendars keeps its engines; a fifth one costs a clone.
        thread_local std::array<Slot, 4> slots;
        thread_local size_t nextVictim = 0;
        for (Slot& slot : slots) {
            if (slot.serial == serial && slot.cal)
                return *slot.cal;
        }
        // Slots are replaced in turn: 0, 1, 2, 3, then 0 again. Resetting a slot destroys its
        // engine, which is why an earlier reference must not be kept.
        Slot& slot = slots[nextVictim++ % slots.size()];
        slot.cal.reset(prototype->clone());
        slot.serial = serial;
        return *slot.cal;
    }

    const TimeZone::Data& zoneData() const { return zone.data(); }
};

namespace {

// The instant of a wall time on the proleptic year count (1 BC is 0).
std::optional<UDate> wallTime(icu::Calendar& cal, int64_t extendedYear, int64_t month, int64_t day,
    int64_t hour = 0, UCalendarWallTimeOption repeated = UCAL_WALLTIME_FIRST)
{
    // Checked before the casts below, which would otherwise silently change a value that is too
    // large.
    if (!fitsInt32(extendedYear) || !fitsInt32(month) || !fitsInt32(day) || !fitsInt32(hour))
        return std::nullopt;
    // Drops fields left by the previous use. Minutes, seconds and milliseconds are not set here,
    // so they count as zero.
    cal.clear();
    cal.setRepeatedWallTimeOption(repeated);
    cal.set(UCAL_EXTENDED_YEAR, static_cast<int32_t>(extendedYear));
    cal.set(UCAL_MONTH, static_cast<int32_t>(month - 1));
    cal.set(UCAL_DATE, static_cast<int32_t>(day));
    cal.set(UCAL_HOUR_OF_DAY, static_cast<int32_t>(hour));
    UErrorCode status = U_ZERO_ERROR;
    const UDate result = cal.getTime(status);
    // The engine stays in the cache, so the default has to be back before any return; later calls
    // such as date() rely on first occurrences.
    cal.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    if (U_FAILURE(status) || !std::isfinite(result))
        return std::nullopt;
    return result;
}

struct Ymd {
    int32_t extendedYear = 0;
    int32_t month = 0; // 1-12
    int32_t day = 0;
    friend bool operator==(const Ymd&, const Ymd&) = default;
};

// Moves the engine to millis and copies the day out, so the result stays valid when the engine is
// used again.
std::optional<Ymd> ymdOf(icu::Calendar& cal, UDate millis)
{
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(millis, status);
    Ymd ymd;
    ymd.extendedYear = get(cal, UCAL_EXTENDED_YEAR, status);
    ymd.month = get(cal, UCAL_MONTH, status) + 1;
    ymd.day = get(cal, UCAL_DATE, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return ymd;
}

// The first instant of a day given by possibly out-of-range numbers (day 0,
// month 13 carry over). Midnight itself may not exist or not belong to the day:
// when clocks go forward at 00:00 the day starts at the end of the gap, and
// when they go back at 24:00 to 23:00 the first reading of 00:00 is still the
// day before. So the day is fixed at noon first and each candidate checked.
std::optional<UDate> dayStart(icu::Calendar& cal, int64_t extendedYear, int64_t month, int64_t day)
{
    const std::optional<UDate> noon = wallTime(cal, extendedYear, month, day, 12);
    if (!noon)
        return std::nullopt;
    // Reading noon back also normalises the numbers: month 13, day 1 of 2023 becomes 1 January
    // 2024, and the comparison below needs that form.
    const std::optional<Ymd> target = ymdOf(cal, *noon);
    if (!target)
        return std::nullopt;
    std::optional<UDate> fallback;
    for (const UCalendarWallTimeOption option : { UCAL_WALLTIME_FIRST, UCAL_WALLTIME_LAST }) {
        const std::optional<UDate> candidate = wallTime(cal, target->extendedYear, target->month, target->day, 0, option);
        if (!candidate)
            continue;
        // Keeps the first computable midnight in case neither candidate reads back as the target
        // day.
        if (!fallback)
            fallback = candidate;
        // A failed read gives an empty optional, which never equals target.
        if (ymdOf(cal, *candidate) == target)
            return candidate;
    }
    return fallback;
}

// An interval of the local wall clock of fixed length (second, minute, hour).
// Where the zone's offset changes inside it, the change splits it in two, so
// that every interval is a stretch of real time with one wall-clock reading of
// the unit: both runs of 01:00-02:00 on the night clocks go back are hours.
DateInterval fixedWallInterval(const TimeZone::Data& zone, UDate t, double unitMs)
{
    const double offset = zone.offsetAt(t).total();
    // Rounding happens on the wall clock, not on real time. With an offset of 5:30 (19800000 ms),
    // t = 0 reads 05:30; the hour floors to 18000000, so start is -1800000 and end 1800000, which
    // is 05:00 to 06:00 local. floor, unlike a cast, also rounds down for times before 1970.
    const double wallStart = std::floor((t + offset) / unitMs) * unitMs;
    UDate start = wallStart - offset;
    UDate end = wallStart + unitMs - offset;
    // A different offset at start means a change lies between start and t. If clocks go back from
    // 02:00 to 01:30, the second 01:45 puts start half an hour before the change; moving it up to
    // the change leaves the 30 minutes from 01:30 to 02:00.
    if (zone.offsetAt(start).total() != offset) {
        if (const std::optional<UDate> change = zone.previousTransition(t); change && *change > start)
            start = *change;
    }
    // The end is exclusive, so the last millisecond inside is tested. A change exactly at end
    // leaves the interval whole.
    if (zone.offsetAt(end - 1.0).total() != offset) {
        if (const std::optional<UDate> change = zone.nextTransition(t); change && *change < end)
            end = *change;
    }
    return { icusupport::fromUDate(start), icusupport::fromUDate(end) };
}

// The ICU field that moves by one unit, for adding() and difference(). Weekday and day of year
// both step by days, and both week units by seven days. An era has no step, so those two methods
// return nothing for it.
std::optional<UCalendarDateFields> steppingField(CalendarUnit unit)
{
    switch (unit) {
    case CalendarUnit::year:
        return UCAL_YEAR;
    case CalendarUnit::yearForWeekOfYear:
        return UCAL_YEAR_WOY;
    case CalendarUnit::month:
        return UCAL_MONTH;
    case CalendarUnit::day:
    case CalendarUnit::weekday:
    case CalendarUnit::dayOfYear:
        return UCAL_DATE;
    case CalendarUnit::weekOfYear:
    case CalendarUnit::weekOfMonth:
        return UCAL_WEEK_OF_YEAR;
    case CalendarUnit::hour:
        return UCAL_HOUR_OF_DAY;
    case CalendarUnit::minute:
        return UCAL_MINUTE;
    case CalendarUnit::second:
        return UCAL_SECOND;
    case CalendarUnit::era:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// A field that was not set comes back empty. Nanoseconds have no case here and have to be read
// from the member directly.
std::optional<int64_t> DateComponents::value(CalendarUnit unit) const
{
    switch (unit) {
    case CalendarUnit::era:
        return era;
    case CalendarUnit::year:
        return year;
    case CalendarUnit::month:
        return month;
    case CalendarUnit::day:
        return day;
    case CalendarUnit::hour:
        return hour;
    case CalendarUnit::minute:
        return minute;
    case CalendarUnit::second:
        return second;
    case CalendarUnit::weekday:
        return weekday;
    case CalendarUnit::weekOfYear:
        return weekOfYear;
    case CalendarUnit::weekOfMonth:
        return weekOfMonth;
    case CalendarUnit::yearForWeekOfYear:
        return yearForWeekOfYear;
    case CalendarUnit::dayOfYear:
        return dayOfYear;
    }
    return std::nullopt;
}

// Weeks start on Sunday, and the week holding the first day of a year is its week 1.
Calendar::Calendar(const TimeZone& zone)
    : d_(std::make_shared<const Data>(zone, 1, 1))
{
}

Calendar::Calendar(const TimeZone& zone, const Locale& locale)
    : d_(std::make_shared<const Data>(zone, locale.firstWeekday(), locale.minimumDaysInFirstWeek(), locale.identifier()))
{
}

Calendar::Calendar(std::shared_ptr<const Data> data)
    : d_(std::move(data))
{
}

TimeZone Calendar::timeZone() const
{
    return d_->zone;
}

int Calendar::firstWeekday() const
{
    return d_->firstWeekday;
}

int Calendar::minimumDaysInFirstWeek() const
{
    return d_->minimumDays;
}

// The new data gets its own serial and prototype, so engines cached for this calendar are not
// reused with the wrong zone.
Calendar Calendar::withTimeZone(const TimeZone& zone) const
{
    return Calendar(std::make_shared<const Data>(zone, d_->firstWeekday, d_->minimumDays, d_->weekendLocale));
}

// Takes just the identifier from the locale; first weekday and minimum days stay as they are here.
Calendar Calendar::withWeekendOf(const Locale& locale) const
{
    return Calendar(std::make_shared<const Data>(d_->zone, d_->firstWeekday, d_->minimumDays, locale.identifier()));
}

// A number outside 1 to 7 is ignored: the result shares this calendar's data.
Calendar Calendar::withFirstWeekday(int weekday) const
{
    if (weekday < 1 || weekday > 7)
        return *this;
    return Calendar(std::make_shared<const Data>(d_->zone, weekday, d_->minimumDays, d_->weekendLocale));
}

Calendar Calendar::withMinimumDaysInFirstWeek(int days) const
{
    if (days < 1 || days > 7)
        return *this;
    return Calendar(std::make_shared<const Data>(d_->zone, d_->firstWeekday, days, d_->weekendLocale));
}

// Splits an instant into its fields in this zone. A non-finite instant or an ICU failure gives
// components with nothing set, never a partial result.
DateComponents Calendar::components(Instant instant) const
{
    DateComponents result;
    const UDate millis = icusupport::toUDate(instant);
    if (!std::isfinite(millis))
        return result;
    icu::Calendar& cal = d_->work();
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(millis, status);
    result.era = get(cal, UCAL_ERA, status);
    result.year = get(cal, UCAL_YEAR, status);
    result.month = get(cal, UCAL_MONTH, status) + 1;
    result.day = get(cal, UCAL_DATE, status);
    result.hour = get(cal, UCAL_HOUR_OF_DAY, status);
    result.minute = get(cal, UCAL_MINUTE, status);
    result.second = get(cal, UCAL_SECOND, status);
    // The part below a millisecond is taken from the double itself, as ICU's field holds whole
    // milliseconds. For 1500.25 the field is 500 and the rest 0.25, giving 500250000 ns. For a
    // tiny negative time the subtraction can round to exactly 1.0; the cap then keeps the rest
    // below a full millisecond.
    const double subMillisecond = millis - std::floor(millis);
    result.nanosecond = static_cast<int64_t>(get(cal, UCAL_MILLISECOND, status)) * 1000000
        + std::min<int64_t>(999999, static_cast<int64_t>(std::floor(subMillisecond * 1e6)));
    result.weekday = get(cal, UCAL_DAY_OF_WEEK, status);
    // The week numbers depend on the first weekday and minimum days set on the prototype.
    result.weekOfYear = get(cal, UCAL_WEEK_OF_YEAR, status);
    result.weekOfMonth = get(cal, UCAL_WEEK_OF_MONTH, status);
    result.yearForWeekOfYear = get(cal, UCAL_YEAR_WOY, status);
    result.dayOfYear = get(cal, UCAL_DAY_OF_YEAR, status);
    if (U_FAILURE(status))
        return DateComponents {};
    return result;
}

// Computes the full set of fields to return one, so a caller wanting several does better with
// components().
std::optional<int64_t> Calendar::component(CalendarUnit unit, Instant instant) const
{
    return components(instant).value(unit);
}

// Builds an instant from fields, by week or by month and day. Missing fields take their lowest
// value, and out-of-range ones carry over. weekOfMonth and dayOfYear are not read.
std::optional<Instant> Calendar::date(const DateComponents& c) const
{
    const auto fits = [](const std::optional<int64_t>& v) { return !v || fitsInt32(*v); };
    if (!fits(c.era) || !fits(c.year) || !fits(c.month) || !fits(c.day) || !fits(c.hour) || !fits(c.minute)
        || !fits(c.second) || !fits(c.weekday) || !fits(c.weekOfYear) || !fits(c.yearForWeekOfYear))
        return std::nullopt;
    const auto i32 = [](const std::optional<int64_t>& v, int64_t fallback) { return static_cast<int32_t>(v.value_or(fallback)); };

    icu::Calendar& cal = d_->work();
    cal.clear();
    // The week form applies when no plain year is given; era, month and day are then ignored. With
    // only a week year of 2024, Monday as first weekday and a minimum of 4 days, the result is
    // Monday 1 January 2024. In the other branch weekday and weekOfYear have no effect.
    if (c.yearForWeekOfYear && !c.year) {
        cal.set(UCAL_YEAR_WOY, i32(c.yearForWeekOfYear, 1));
        cal.set(UCAL_WEEK_OF_YEAR, i32(c.weekOfYear, 1));
        cal.set(UCAL_DAY_OF_WEEK, i32(c.weekday, d_->firstWeekday));
    } else {
        if (c.era)
            cal.set(UCAL_ERA, i32(c.era, 1));
        cal.set(UCAL_YEAR, i32(c.year, 1));
        cal.set(UCAL_MONTH, i32(c.month, 1) - 1);
        cal.set(UCAL_DATE, i32(c.day, 1));
    }
    cal.set(UCAL_HOUR_OF_DAY, i32(c.hour, 0));
    cal.set(UCAL_MINUTE, i32(c.minute, 0));
    cal.set(UCAL_SECOND, i32(c.second, 0));
    // 1234567890 ns splits into 1234 ms and 567890 ns. Division truncates towards zero, so for
    // negative input both parts are negative and still add up.
    const int64_t nanos = c.nanosecond.value_or(0);
    // Whole milliseconds go through the calendar, the rest is added after.
    const int64_t wholeMillis = nanos / 1000000;
    if (!fitsInt32(wholeMillis))
        return std::nullopt;
    // Values above 999 carry into the seconds.
    cal.set(UCAL_MILLISECOND, static_cast<int32_t>(wholeMillis));
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = cal.getTime(status);
    if (U_FAILURE(status) || !std::isfinite(millis))
        return std::nullopt;
    // Instants count in seconds, so the remaining nanoseconds are divided by 1e9.
    return icusupport::fromUDate(millis) + static_cast<double>(nanos % 1000000) / 1e9;
}

Instant Calendar::startOfDay(Instant instant) const
{
    const UDate millis = icusupport::toUDate(instant);
    if (!std::isfinite(millis))
        return instant;
    icu::Calendar& cal = d_->work();
    const std::optional<Ymd> ymd = ymdOf(cal, millis);
    if (!ymd)
        return instant;
    const std::optional<UDate> start = dayStart(cal, ymd->extendedYear, ymd->month, ymd->day);
    // Guards the promise that the result is never later than the instant passed in.
    if (!start || *start > millis)
        return instant;
    return icusupport::fromUDate(*start);
}

// Days and longer units keep the wall time, while hours and shorter ones are elapsed time. Over a
// night that loses an hour, adding one day moves on 23 real hours, but adding 24 hours moves on
// 24.
std::optional<Instant> Calendar::adding(CalendarUnit unit, int64_t value, Instant instant) const
{
    const std::optional<UCalendarDateFields> field = steppingField(unit);
    const UDate millis = icusupport::toUDate(instant);
    if (!field || !fitsInt32(value) || !std::isfinite(millis))
        return std::nullopt;
    // Elapsed units need no calendar; adding them to the double keeps every
    // fraction of a second.
    switch (unit) {
    case CalendarUnit::hour:
        return instant + static_cast<double>(value) * 3600.0;
    case CalendarUnit::minute:
        return instant + static_cast<double>(value) * 60.0;
    case CalendarUnit::second:
        return instant + static_cast<double>(value);
    default:
        break;
    }
    // The calendar works in whole milliseconds; the fraction below rides along.
    const double whole = std::floor(millis);
    const double fraction = millis - whole;
    icu::Calendar& cal = d_->work();
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(whole, status);
    // ICU pins the day to the length of the target month: 31 January plus one month is the last
    // day of February.
    cal.add(*field, static_cast<int32_t>(value), status);
    const UDate result = cal.getTime(status);
    if (U_FAILURE(status) || !std::isfinite(result))
        return std::nullopt;
    return icusupport::fromUDate(result + fraction);
}

// The interval includes its start and excludes its end. Eras and week-numbering years have no
// interval here.
std::optional<DateInterval> Calendar::dateInterval(CalendarUnit unit, Instant instant) const
{
    const UDate millis = icusupport::toUDate(instant);
    if (!std::isfinite(millis))
        return std::nullopt;
    switch (unit) {
    case CalendarUnit::second:
        return fixedWallInterval(d_->zoneData(), millis, kMsPerSecond);
    case CalendarUnit::minute:
        return fixedWallInterval(d_->zoneData(), millis, kMsPerMinute);
    case CalendarUnit::hour:
        return fixedWallInterval(d_->zoneData(), millis, kMsPerHour);
    case CalendarUnit::era:
    case CalendarUnit::yearForWeekOfYear:
        return std::nullopt;
    default:
        break;
    }

    icu::Calendar& cal = d_->work();
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(millis, status);
    // The fields are copied out first because dayStart() reloads the same engine. The extended
    // year runs through 0 without a gap, so year + 1 is right across the change of era as well.
    const int32_t year = get(cal, UCAL_EXTENDED_YEAR, status);
    const int32_t month = get(cal, UCAL_MONTH, status) + 1;
    const int32_t day = get(cal, UCAL_DATE, status);
    const int32_t weekday = get(cal, UCAL_DAY_OF_WEEK, status);
    if (U_FAILURE(status))
        return std::nullopt;

    int64_t startYear = year, startMonth = month, startDay = day;
    // Day 32 or month 13 may result; dayStart() carries them into the next month or year.
    int64_t endYear = year, endMonth = month, endDay = day + 1;
    switch (unit) {
    case CalendarUnit::weekOfYear:
    case CalendarUnit::weekOfMonth: {
        // Days since the week began. For a Sunday (1) with Monday (2) first, (1 - 2 + 7) % 7 is 6.
        // On Sunday 3 March 2024 startDay becomes -3, which carries back to Monday 26 February.
        const int back = (weekday - d_->firstWeekday + 7) % 7;
        startDay = day - back;
        endDay = startDay + 7;
        break;
    }
    case CalendarUnit::month:
        startDay = 1;
        endMonth = month + 1;
        endDay = 1;
        break;
    case CalendarUnit::year:
        startMonth = 1;
        startDay = 1;
        endYear = year + 1;
        endMonth = 1;
        endDay = 1;
        break;
    default: // day, weekday, dayOfYear: the day
        break;
    }
    const std::optional<UDate> start = dayStart(cal, startYear, startMonth, startDay);
    const std::optional<UDate> end = dayStart(cal, endYear, endMonth, endDay);
    // A result is returned only if it really contains the instant.
    if (!start || !end || *start > millis || *end <= millis)
        return std::nullopt;
    return DateInterval { icusupport::fromUDate(*start), icusupport::fromUDate(*end) };
}

// Counts completed units, negative when to lies before from. Monday 12:00 to Wednesday 11:00 is
// one day.
std::optional<int64_t> Calendar::difference(CalendarUnit unit, Instant from, Instant to) const
{
    const std::optional<UCalendarDateFields> field = steppingField(unit);
    const UDate a = icusupport::toUDate(from);
    const UDate b = icusupport::toUDate(to);
    if (!field || !std::isfinite(a) || !std::isfinite(b))
        return std::nullopt;
    icu::Calendar& cal = d_->work();
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(a, status);
    // fieldDifference() also moves the engine towards b, so nothing may be read from it afterwards
    // as if it still stood at a.
    const int32_t result = cal.fieldDifference(b, *field, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return result;
}

// Compares dates in this calendar's zone, so the same two instants can share a day in one zone and
// not in another. A non-finite instant matches nothing, not even itself.
bool Calendar::isSameDay(Instant a, Instant b) const
{
    const UDate ma = icusupport::toUDate(a);
    const UDate mb = icusupport::toUDate(b);
    if (!std::isfinite(ma) || !std::isfinite(mb))
        return false;
    icu::Calendar& cal = d_->work();
    const std::optional<Ymd> ya = ymdOf(cal, ma);
    const std::optional<Ymd> yb = ymdOf(cal, mb);
    return ya && yb && ya->extendedYear == yb->extendedYear && ya->month == yb->month && ya->day == yb->day;
}

// Follows the rules of weekendLocale; the first weekday plays no part. Failure counts as not a
// weekend.
bool Calendar::isWeekend(Instant instant) const
{
    const UDate millis = icusupport::toUDate(instant);
    if (!std::isfinite(millis))
        return false;
    UErrorCode status = U_ZERO_ERROR;
    const bool weekend = d_->work().isWeekend(millis, status);
    return U_SUCCESS(status) && weekend;
}

// Shared data is equal at once; otherwise the settings are compared. Serial and prototype are left
// out, because two calendars built separately from the same settings differ in both.
bool operator==(const Calendar& a, const Calendar& b)
{
    return a.d_ == b.d_
        || (a.d_->firstWeekday == b.d_->firstWeekday && a.d_->minimumDays == b.d_->minimumDays && a.d_->zone == b.d_->zone
            && a.d_->weekendLocale == b.d_->weekendLocale);
}

} // namespace stridelog
