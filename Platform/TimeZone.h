#pragma once
// A time zone by its IANA identifier ("Europe/Berlin"), or a fixed offset from
// GMT. An immutable value: copies share one read-only zone and may be used from
// any thread.
#include "Platform/Instant.h"

#include <QString>

#include <memory>
#include <optional>

namespace stridelog {

class TimeZone {
public:
    // The zone named by an IANA identifier ("America/New_York"), "UTC", "GMT",
    // or a custom "GMT+05:30" form; nothing for a name the zone data lacks.
    static std::optional<TimeZone> fromIdentifier(const QString& identifier);
    // A zone that is always `seconds` east of GMT (no daylight saving); nothing
    // outside ±18 hours.
    static std::optional<TimeZone> fromSecondsFromGMT(int seconds);
    // The zone the machine is set to, read afresh on every call (TZ, then
    // /etc/localtime); UTC when it cannot be told.
    static TimeZone current();
    static TimeZone utc();

    // Canonical spelling as the zone data knows it.
    QString identifier() const;
    // Seconds east of GMT in force at the instant, daylight saving included
    // (UTC+2 is 7200, UTC-5 is -18000).
    int secondsFromGMT(Instant instant) const;
    // The daylight-saving share of secondsFromGMT at the instant (0 or, mostly, 3600).
    int daylightSavingSeconds(Instant instant) const;
    // The first instant strictly after `instant` at which the offset from GMT
    // changes; nothing when the zone never changes again.
    std::optional<Instant> nextTransition(Instant after) const;

    friend bool operator==(const TimeZone& a, const TimeZone& b);

    // Opaque to callers; Platform's ICU bridges reach the zone through it.
    struct Data;
    const Data& data() const { return *d_; }

private:
    explicit TimeZone(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d_;
};

} // namespace stridelog
