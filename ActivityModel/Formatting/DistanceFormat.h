#pragma once
// The one place where a distance in metres becomes text: a number text and a
// unit text ("m", "km", "ft", "mi"; never localized) at a chosen precision,
// as a total rounded down, as a remaining distance rounded up, in the unit of
// a figure already shown, or in the compact menu-bar form. Numbers are
// rendered for the locale passed in. Pure functions, safe from any thread.
#include "ActivityModel/Formatting/Units.h"

#include <QString>

#include <optional>

namespace stridelog {

class Locale;

// Imperial for locales measuring in the US or UK system, else metric.
Units preferredUnits(const Locale& locale);

namespace DistanceFormat {

inline constexpr double kilometreThreshold = 10000; // metres
inline constexpr double feetThreshold = 5280; // feet
inline constexpr double compactThreshold = 1000; // metres or feet

enum class Precision : int { coarse = 0, fine = 1, finest = 2 };
inline constexpr std::array<Precision, 3> allPrecisions { Precision::coarse, Precision::fine, Precision::finest };
constexpr std::optional<Precision> precisionFromRaw(int raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<Precision>(raw);
}

struct Parts {
    QString number; // localized; "12K" / "2.5M" in the menu-bar form
    QString unit; // "m", "km", "ft" or "mi"
    // "12.3 km"
    QString string() const { return number + QLatin1Char(' ') + unit; }
    bool operator==(const Parts&) const = default;
};

// Metres below 10 km with the precision's digits cut, else km with one digit
// more; imperial: whole feet below 5280 ft (the precision unused), else
// miles with two digits.
Parts parts(double metres, Units units, Precision precision, const Locale& locale);
QString string(double metres, Units units, Precision precision, const Locale& locale);

// Whole small units below 1000, else tenths of the large unit; rounded down,
// never below 1.0 km / 0.1 mi once in the large unit.
Parts totalParts(double metres, Units units, const Locale& locale);
QString total(double metres, Units units, const Locale& locale);
// As total, rounded up.
Parts remainingParts(double metres, Units units, const Locale& locale);
QString remaining(double metres, Units units, const Locale& locale);

// A second figure in the unit family of a figure already shown as `like`:
// whole small units, or the large unit with two digits.
Parts parts(double metres, Units units, const Parts& like, const Locale& locale);
// A remaining distance next to `like`; beside km or mi it never drops to the
// small unit and stops at 0.1.
Parts remainingParts(double metres, Units units, const Parts& like, const Locale& locale);

// The compact menu-bar title: no digit grouping, "K"/"M" for huge values;
// `shortNumbers` drops one digit.
Parts menuBarParts(double metres, Units units, const Locale& locale, bool shortNumbers);
QString menuBar(double metres, Units units, const Locale& locale, bool shortNumbers);

} // namespace DistanceFormat

} // namespace stridelog
