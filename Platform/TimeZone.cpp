/*
 * Turns ICU time zones into shared, read-only values and answers offset and transition queries
 * about them. Zones found by name, by fixed offset or from the host end in one adopting step,
 * which takes ownership of the ICU object and stores its identifier. Queries convert the Instant
 * to ICU's UDate, ask the shared data in milliseconds and convert the answer back. The transition
 * searches step over changes that leave the total offset alone.
 */
#include "Platform/TimeZone.h"

#include "Platform/IcuSupport.h"
#include "Platform/TimeZoneData.h"

#include <unicode/basictz.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>

#include <cstdlib>

namespace stridelog {

namespace {

constexpr int kMaxOffsetSeconds = 18 * 3600;

// Takes ownership of zone, which must not be null because it is dereferenced at once. The
// identifier is read here a single time, so identifier() needs no ICU call.
std::shared_ptr<const TimeZone::Data> adopt(icu::TimeZone* zone)
{
    auto data = std::make_shared<TimeZone::Data>();
    data->zone.reset(zone);
    icu::UnicodeString id;
    data->zone->getID(id);
    data->identifier = icusupport::toQString(id);
    return data;
}

// ICU answers an unknown name with its "Etc/Unknown" zone rather than failing.
bool isUnknown(const icu::TimeZone& zone)
{
    icu::UnicodeString id;
    zone.getID(id);
    return id == icu::UnicodeString(u"Etc/Unknown");
}

} // namespace

TimeZone::TimeZone(std::shared_ptr<const Data> data)
    : d_(std::move(data))
{
}

std::optional<TimeZone> TimeZone::fromIdentifier(const QString& identifier)
{
    if (identifier.isEmpty())
        return std::nullopt;
    icu::TimeZone* zone = icu::TimeZone::createTimeZone(icusupport::toUnicode(identifier));
    if (zone == nullptr)
        return std::nullopt;
    // Nothing owns the zone before adopt(), so this early return has to delete it.
    if (isUnknown(*zone)) {
        delete zone;
        return std::nullopt;
    }
    return TimeZone(adopt(zone));
}

std::optional<TimeZone> TimeZone::fromSecondsFromGMT(int seconds)
{
    // Both ends are valid: 64800 passes, 64801 does not. Checking first also keeps INT_MIN away
    // from std::abs, where it would overflow.
    if (seconds < -kMaxOffsetSeconds || seconds > kMaxOffsetSeconds)
        return std::nullopt;
    const int magnitude = std::abs(seconds);
    // The sign comes from seconds because magnitude has lost it: -19800 gives "GMT-05:30", and
    // -1800 gives "GMT-00:30".
    QString id = QStringLiteral("GMT%1%2:%3")
                     .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                     .arg(magnitude / 3600, 2, 10, QLatin1Char('0'))
                     .arg(magnitude % 3600 / 60, 2, 10, QLatin1Char('0'));
    // Seconds are added only when present: 3661 becomes "GMT+01:01:01".
    if (magnitude % 60 != 0)
        id += QStringLiteral(":%1").arg(magnitude % 60, 2, 10, QLatin1Char('0'));
    return fromIdentifier(id);
}

TimeZone TimeZone::current()
{
    icu::TimeZone* zone = icu::TimeZone::detectHostTimeZone();
    if (zone == nullptr || isUnknown(*zone)) {
        // The zone may be null here; deleting null does nothing.
        delete zone;
        return utc();
    }
    return TimeZone(adopt(zone));
}

TimeZone TimeZone::utc()
{
    // Built on the first call and then shared, so UTC values compare equal by pointer alone.
    static const std::shared_ptr<const Data> data = adopt(icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC")));
    return TimeZone(data);
}

QString TimeZone::identifier() const
{
    return d_->identifier;
}

int TimeZone::secondsFromGMT(Instant instant) const
{
    // With one hour of standard offset and one of daylight time, 3600000 + 3600000 ms gives 7200.
    const ZoneOffset parts = d_->offsetAt(icusupport::toUDate(instant));
    return parts.total() / 1000;
}

int TimeZone::daylightSavingSeconds(Instant instant) const
{
    return d_->offsetAt(icusupport::toUDate(instant)).dst / 1000;
}

std::optional<Instant> TimeZone::nextTransition(Instant after) const
{
    const std::optional<UDate> when = d_->nextTransition(icusupport::toUDate(after));
    if (!when)
        return std::nullopt;
    return icusupport::fromUDate(*when);
}

bool operator==(const TimeZone& a, const TimeZone& b)
{
    // Copies share one Data, so the pointer test settles them; zones built separately need equal
    // identifiers and equal ICU zones.
    return a.d_ == b.d_ || (a.d_->identifier == b.d_->identifier && *a.d_->zone == *b.d_->zone);
}

// --- Data -------------------------------------------------------------------

ZoneOffset TimeZone::Data::offsetAt(UDate millis) const
{
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false says that millis is UTC, not local wall time.
    zone->getOffset(millis, false, raw, dst, status);
    // A failed lookup reads as offset zero; callers get no sign of the error.
    if (U_FAILURE(status))
        return {};
    return { raw, dst };
}

std::optional<UDate> TimeZone::Data::nextTransition(UDate after) const
{
    // ICU offers transition queries only on BasicTimeZone.
    const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(zone.get());
    if (basic == nullptr)
        return std::nullopt;
    icu::TimeZoneTransition transition;
    UDate base = after;
    // Some transitions only move the split between standard and daylight time
    // and leave the total offset alone; they are no change to a clock reading.
    for (int guard = 0; guard < 64; ++guard) {
        if (!basic->getNextTransition(base, false, transition))
            return std::nullopt;
        const icu::TimeZoneRule* from = transition.getFrom();
        const icu::TimeZoneRule* to = transition.getTo();
        // Without both rules there is nothing to compare, so the transition counts as a change.
        // Going from 0 + 3600000 to 3600000 + 0 is skipped.
        if (from == nullptr || to == nullptr
            || from->getRawOffset() + from->getDSTSavings() != to->getRawOffset() + to->getDSTSavings())
            return transition.getTime();
        base = transition.getTime();
    }
    // After 64 skipped transitions in a row the search gives up, with the same answer as for no
    // further change.
    return std::nullopt;
}

std::optional<UDate> TimeZone::Data::previousTransition(UDate atOrBefore) const
{
    const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(zone.get());
    if (basic == nullptr)
        return std::nullopt;
    icu::TimeZoneTransition transition;
    UDate base = atOrBefore;
    // The first step may return a transition exactly at the starting moment.
    bool inclusive = true;
    for (int guard = 0; guard < 64; ++guard) {
        if (!basic->getPreviousTransition(base, inclusive, transition))
            return std::nullopt;
        const icu::TimeZoneRule* from = transition.getFrom();
        const icu::TimeZoneRule* to = transition.getTo();
        if (from == nullptr || to == nullptr
            || from->getRawOffset() + from->getDSTSavings() != to->getRawOffset() + to->getDSTSavings())
            return transition.getTime();
        base = transition.getTime();
        // Later steps must exclude base, or ICU would return the transition just skipped again.
        inclusive = false;
    }
    return std::nullopt;
}

} // namespace stridelog
