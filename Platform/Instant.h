#pragma once
// An absolute point in time: seconds since 2001-01-01T00:00:00Z (the reference
// date every stored and computed instant in Stridelog is expressed against).
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

namespace stridelog {

struct Instant {
    // Seconds from 1970-01-01T00:00:00Z to the reference date.
    static constexpr double kUnixOffset = 978307200.0;
    // The instants the ISO 8601 text form carries: years 0001 through 9999,
    // what every reader here accepts.
    static constexpr double kEarliestTextUnix = -62135596800.0; // 0001-01-01T00:00:00Z
    static constexpr double kLatestTextUnix = 253402300799.0; // 9999-12-31T23:59:59Z

    double secondsSinceReference = 0.0;

    constexpr Instant() = default;
    constexpr explicit Instant(double seconds)
        : secondsSinceReference(seconds)
    {
    }

    static constexpr Instant fromUnix(double unixSeconds) { return Instant(unixSeconds - kUnixOffset); }
    static constexpr Instant referenceDate() { return Instant(0.0); }
    constexpr double toUnix() const { return secondsSinceReference + kUnixOffset; }

    // The wall clock, read once.
    static Instant now();

    // Finite and inside the text form's years (any fraction of the last
    // second included). Encoders that can fail refuse other instants.
    constexpr bool hasTextForm() const
    {
        // Not named `unix`: a predefined macro in the compiler's GNU mode.
        const double unixSeconds = toUnix();
        return unixSeconds >= kEarliestTextUnix && unixSeconds < kLatestTextUnix + 1.0;
    }
    // "2026-03-29T01:30:00Z": whole seconds (the fraction is cut toward the
    // past), always in UTC. An instant without a text form is written as the
    // nearest end of that range (not-a-number as the earliest): the text is
    // always one fromIso8601 reads.
    QString iso8601() const;
    // The internet date-time form every stored file and server answer uses:
    // "YYYY-MM-DDTHH:MM:SS", an optional fraction of the second, then "Z" or
    // "±HH:MM". Nothing else: no space for "T", no lower-case "z", no missing
    // seconds, no "+0200", no hour 24 or second 60, no day past the month's end.
    // A time whose offset moves it outside the text form's years is refused,
    // so that what is read can be written back as it was.
    static std::optional<Instant> fromIso8601(QStringView text);

    constexpr Instant operator+(double seconds) const { return Instant(secondsSinceReference + seconds); }
    constexpr Instant operator-(double seconds) const { return Instant(secondsSinceReference - seconds); }
    constexpr double operator-(Instant other) const { return secondsSinceReference - other.secondsSinceReference; }
    constexpr auto operator<=>(const Instant&) const = default;
};

// Seconds of monotonic time that keep counting while the machine sleeps
// (CLOCK_BOOTTIME). Pauses and rates are measured with it.
double monotonicUptime();

} // namespace stridelog
