/*
 * Turns day keys, hours and raw metric values into display and speech texts, using the units,
 * calendar and locale fixed at construction. Day keys go through dayStart before they are
 * formatted, and when it yields nothing each caller picks its own fallback. Date texts then share
 * dateStyle, which applies the calendar and locale in one place. Values split on isCount: counts
 * are rounded, the rest is handled as metres and worded as distance.
 */
#include "StridelogFeatures/Texts/HistoryText.h"

#include "ActivityModel/Formatting/DistanceFormat.h"
#include "Platform/TextFormats.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/WindowText.h"

#include <cmath>
#include <limits>
#include <memory>

namespace stridelog {

namespace {

// Counts are shown and spoken rounded to the nearest whole number, halves
// away from zero, never below 0.
int64_t roundedCount(double value)
{
    // NaN compares false with everything, so without its own test it would slip past the zero
    // check and reach the integer cast.
    if (std::isnan(value) || value <= 0)
        return 0;
    const double rounded = std::round(value);
    // Converting a double beyond the 64-bit range is undefined, so the cut lies a little below
    // 2^63 (about 9.22e18) and everything from there on gives the maximum.
    if (rounded >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    return int64_t(rounded);
}

// A metric not listed here is formatted as metres, so a new count metric has to be added.
bool isCount(HistoryMetric metric)
{
    return metric == HistoryMetric::clicks || metric == HistoryMetric::keys;
}

} // namespace

HistoryText::HistoryText(Units units, Calendar calendar, Locale locale)
    : units_(units)
    , calendar_(std::move(calendar))
    , locale_(std::move(locale))
{
}

std::optional<Instant> HistoryText::dayStart(const DayKey& day) const
{
    // A key that is not a well-formed day forms no date (the calendar would
    // read its zero fields leniently as some other day).
    if (!DayKey::isValid(day.string()))
        return std::nullopt;
    return day.startDate(calendar_);
}

// The components are built from the key's own fields, so dayStart is called first purely to reject
// a malformed key; its instant is not used.
std::optional<Instant> HistoryText::hourStart(int64_t hour, const DayKey& day) const
{
    if (!dayStart(day))
        return std::nullopt;
    DateComponents components;
    components.year = day.year();
    components.month = day.month();
    components.day = day.day();
    components.hour = hour;
    components.minute = 0;
    components.second = 0;
    return calendar_.date(components);
}

QString HistoryText::dateStyle(Instant instant, const char* fields) const
{
    return NumberText::dateFields(instant, fields, calendar_, locale_).value_or(QString());
}

QString HistoryText::dayTitle(Instant instant) const
{
    return dateStyle(instant, "EEEEMMMMd");
}

QString HistoryText::monthTitle(Instant instant) const
{
    return dateStyle(instant, "MMMMy");
}

QString HistoryText::dayMonth(Instant instant) const
{
    return dateStyle(instant, "MMMMd");
}

QString HistoryText::periodTitle(HistoryPeriod period, const DayKey& anchor, const DayRange& range) const
{
    const std::optional<Instant> anchorStart = dayStart(anchor);
    switch (period) {
    case HistoryPeriod::day:
        return anchorStart ? dayTitle(*anchorStart) : anchor.string();
    case HistoryPeriod::week: {
        const std::optional<Instant> first = dayStart(range.lower);
        const std::optional<Instant> last = dayStart(range.upper);
        // A reversed range can't form an interval and falls back to the lower key's text. Equal
        // days pass, because the end is still one second after the start.
        if (!first || !last || *last < *first)
            return range.lower.string();
        // Half-open up to a second after the last day's start: the title
        // names the first and the last day.
        // The first and last day of the week: the day, month (wide) and year
        // of both, as the locale joins an interval ("October 9 – 15, 2026").
        return formatDateInterval(*first, *last + 1.0, u"dMMMMy", calendar_.timeZone(), locale_)
            .value_or(range.lower.string());
    }
    case HistoryPeriod::month:
        return anchorStart ? monthTitle(*anchorStart) : anchor.string();
    case HistoryPeriod::year:
        // Needs only the year, so a malformed anchor still gives a title: the year number in plain
        // digits, without locale formatting.
        if (anchorStart)
            return dateStyle(*anchorStart, "y");
        return QString::number(anchor.year());
    }
    return anchor.string();
}

QString HistoryText::hourText(int64_t hour, const DayKey& day) const
{
    return WindowText::hour(hour, day, calendar_, locale_);
}

QString HistoryText::value(double value, HistoryMetric metric) const
{
    if (isCount(metric))
        return NumberText::count(roundedCount(value), locale_);
    return DistanceFormat::total(value, units_, locale_);
}

DistanceFormat::Parts HistoryText::distanceParts(double metres) const
{
    return DistanceFormat::totalParts(metres, units_, locale_);
}

// Uses the same rounding as value(), so a count is spoken as it is shown: 2.5 clicks give 3 in
// both.
HistorySpokenValue HistoryText::spokenValue(double value, HistoryMetric metric) const
{
    if (isCount(metric))
        return HistorySpokenValue::count(roundedCount(value));
    return HistorySpokenValue::distance(spokenDistance(value));
}

QString HistoryText::spokenDistance(double metres) const
{
    // Negative, infinite and NaN distances are all spoken as zero in the small unit.
    const double m = std::isfinite(metres) && metres > 0 ? metres : 0.0;
    if (units_ == Units::imperial) {
        const double feet = m / metresPerFoot;
        // The limit is tested before flooring, so 999.9 feet is spoken as 999, while 1000 feet
        // (about 0.189 miles) moves to miles and is spoken as 0.1.
        if (feet < 1000)
            return WindowText::measure(std::floor(feet), WindowText::LengthUnit::foot, 0, 1, locale_);
        return WindowText::measure(std::floor(m / metresPerMile * 10.0) / 10.0, WindowText::LengthUnit::mile, 0, 1,
            locale_);
    }
    if (m < 1000)
        return WindowText::measure(std::floor(m), WindowText::LengthUnit::metre, 0, 1, locale_);
    // Dividing by 100 leaves tenths of a kilometre to floor: 1299 m becomes 12.99, then 12, then
    // 1.2. Rounding instead would speak 1.3, more than was covered.
    return WindowText::measure(std::floor(m / 100.0) / 10.0, WindowText::LengthUnit::kilometre, 0, 1, locale_);
}

QString HistoryText::barLabel(const HistoryBar::Slot& slot, int64_t index, HistoryPeriod period,
    const DayKey& anchor) const
{
    switch (slot.kind()) {
    case HistoryBar::Slot::Kind::hour: {
        const int64_t hour = slot.hourValue();
        // Tested before any date is formed, so the unlabelled hours cost no calendar work.
        if (hour % 6 != 0)
            return {};
        const std::optional<Instant> at = hourStart(hour, anchor);
        // Two-digit hour with an abbreviated AM/PM marker where the locale uses one.
        return at ? dateStyle(*at, "jj") : QString();
    }
    case HistoryBar::Slot::Kind::day: {
        // The key is dereferenced unchecked here and in the month case, so slots of both kinds
        // must carry one.
        const DayKey day = *slot.dayKey();
        const std::optional<Instant> start = dayStart(day);
        if (!start)
            return {};
        if (period == HistoryPeriod::month) {
            // The index is zero-based and only picks which bars get a label; the number itself
            // comes from the key, so index 6 shows 7 when the bars start on day 1.
            if (index != 0 && index != 6 && index != 13 && index != 20 && index != 27)
                return {};
            return NumberText::count(day.day(), locale_);
        }
        return dateStyle(*start, "EEE");
    }
    case HistoryBar::Slot::Kind::month: {
        const std::optional<Instant> monthStart = dayStart(*slot.dayKey());
        // Five letters ask for the narrow month form, where spokenBarLabel uses four for the full
        // name.
        return monthStart ? dateStyle(*monthStart, "MMMMM") : QString();
    }
    }
    return {};
}

// Unlike barLabel it skips no slot, and a day or month that forms no date is spoken as its key
// text instead of being left empty.
QString HistoryText::spokenBarLabel(const HistoryBar::Slot& slot, const DayKey& anchor) const
{
    switch (slot.kind()) {
    case HistoryBar::Slot::Kind::hour:
        return hourText(slot.hourValue(), anchor);
    case HistoryBar::Slot::Kind::day: {
        const DayKey day = *slot.dayKey();
        const std::optional<Instant> start = dayStart(day);
        return start ? dayTitle(*start) : day.string();
    }
    case HistoryBar::Slot::Kind::month: {
        const DayKey first = *slot.dayKey();
        const std::optional<Instant> monthStart = dayStart(first);
        return monthStart ? dateStyle(*monthStart, "MMMM") : first.string();
    }
    }
    return {};
}

} // namespace stridelog
