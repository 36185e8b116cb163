#pragma once
// Instants, zones and calendars from literal test text. A typo in a test's
// own data fails that test instead of silently using another value.
#include "Platform/Calendar.h"
#include "Platform/Instant.h"
#include "Platform/TimeZone.h"

#include <gtest/gtest.h>

namespace stridelog::test {

inline Duration secs(double seconds)
{
    return Duration::seconds(seconds);
}

inline Instant at(const char* iso)
{
    const std::optional<Instant> instant = Instant::fromIso8601(QString::fromLatin1(iso));
    if (!instant)
        ADD_FAILURE() << "bad ISO 8601 text in test: " << iso;
    return instant.value_or(Instant());
}

inline TimeZone zoneNamed(const char* id)
{
    const std::optional<TimeZone> zone = TimeZone::fromIdentifier(QString::fromLatin1(id));
    if (!zone)
        ADD_FAILURE() << "zone missing from the zone data: " << id;
    return zone.value_or(TimeZone::utc());
}

inline Calendar calendarIn(const char* id)
{
    return Calendar(zoneNamed(id));
}

} // namespace stridelog::test

// Values many test files share, apart from the helpers above so that a test
// written inside namespace stridelog::test keeps its own names.
namespace stridelog::test::shared {

// The calendar of most tests that do not care about zones.
inline const Calendar calendarUTC { TimeZone::utc() };

} // namespace stridelog::test::shared
