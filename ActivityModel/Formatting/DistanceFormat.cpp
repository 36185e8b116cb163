#include "ActivityModel/Formatting/DistanceFormat.h"

#include "Platform/Locale.h"
#include "Platform/NumberFormat.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace stridelog {

using namespace Qt::Literals::StringLiterals;

Units preferredUnits(const Locale& locale)
{
    switch (locale.measurementSystem()) {
    case MeasurementSystem::us:
    case MeasurementSystem::uk:
        return Units::imperial;
    case MeasurementSystem::metric:
        break;
    }
    return Units::metric;
}

namespace DistanceFormat {

namespace {

constexpr double kNudge = 0.000001;

double cleaned(double metres)
{
    return std::isfinite(metres) && metres > 0 ? metres : 0;
}

// Cut (never round) to n fraction digits; a tiny nudge keeps 0.29 from
// reading as 0.28 when it is held as 0.28999….
double cut(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale + kNudge;
    if (!std::isfinite(scaled))
        return std::floor(value);
    return std::floor(scaled) / scale;
}

// The value is already cut or rounded to `digits`, so the renderer's own
// rounding never carries it over a boundary.
QString render(double value, int digits, bool grouping, const Locale& locale)
{
    // The same few figures are rendered again and again (the menu-bar text
    // of every live snapshot, the spoken label, the popover): a value cut to
    // its digits stays the same for many snapshots, so each thread keeps its
    // last renderings and asks the number formatter only for a new one. The
    // value is compared bit for bit, so 0 and -0 stay apart.
    struct Rendered {
        uint64_t bits = 0;
        int digits = 0;
        bool grouping = false;
        std::optional<Locale> locale;
        QString text;
    };
    struct Renderings {
        std::array<Rendered, 8> recent;
        size_t next = 0;
    };
    thread_local Renderings known;
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    for (const Rendered& r : known.recent) {
        if (r.locale && r.bits == bits && r.digits == digits && r.grouping == grouping && *r.locale == locale)
            return r.text;
    }
    QString text = NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(digits, grouping)).format(value);
    known.recent[known.next] = Rendered { bits, digits, grouping, locale, text };
    known.next = (known.next + 1) % known.recent.size();
    return text;
}

Parts make(double value, int digits, QString unit, const Locale& locale, bool grouping = true)
{
    return { render(value, digits, grouping, locale), std::move(unit) };
}

enum class Direction { down, up };

double rounded(double value, Direction direction)
{
    return direction == Direction::down ? std::floor(value) : std::ceil(value);
}

Parts roundedParts(double metres, Units units, Direction direction, const Locale& locale)
{
    metres = cleaned(metres);
    const double nudge = direction == Direction::down ? kNudge : -kNudge;
    const bool metric = units == Units::metric;
    const double small = metric ? metres : metres / metresPerFoot;
    const double tenths = metric ? metres / 100 : metres / metresPerMile * 10;
    const double leastTenths = metric ? 10 : 1;

    double s = rounded(small + nudge, direction);
    if (s <= 0)
        s = 0;
    if (s < compactThreshold)
        return make(s, 0, metric ? u"m"_s : u"ft"_s, locale);
    const double t = rounded(tenths + nudge, direction);
    return make(std::max(t, leastTenths) / 10, 1, metric ? u"km"_s : u"mi"_s, locale);
}

} // namespace

Parts parts(double metres, Units units, Precision precision, const Locale& locale)
{
    metres = cleaned(metres);
    const int p = static_cast<int>(precision);
    if (units == Units::metric) {
        if (metres < kilometreThreshold)
            return make(cut(metres, p), p, u"m"_s, locale);
        return make(cut(metres / 1000, p + 1), p + 1, u"km"_s, locale);
    }
    const double feet = metres / metresPerFoot;
    if (feet + kNudge < feetThreshold)
        return make(std::floor(feet + kNudge), 0, u"ft"_s, locale);
    return make(cut(metres / metresPerMile, 2), 2, u"mi"_s, locale);
}

QString string(double metres, Units units, Precision precision, const Locale& locale)
{
    return parts(metres, units, precision, locale).string();
}

Parts totalParts(double metres, Units units, const Locale& locale)
{
    return roundedParts(metres, units, Direction::down, locale);
}

QString total(double metres, Units units, const Locale& locale)
{
    return totalParts(metres, units, locale).string();
}

Parts remainingParts(double metres, Units units, const Locale& locale)
{
    return roundedParts(metres, units, Direction::up, locale);
}

QString remaining(double metres, Units units, const Locale& locale)
{
    return remainingParts(metres, units, locale).string();
}

Parts parts(double metres, Units units, const Parts& like, const Locale& locale)
{
    metres = cleaned(metres);
    const bool metric = units == Units::metric;
    if (like.unit == (metric ? "m"_L1 : "ft"_L1)) {
        const double small = metric ? metres : metres / metresPerFoot;
        return make(std::floor(small + kNudge), 0, metric ? u"m"_s : u"ft"_s, locale);
    }
    if (metric)
        return make(cut(metres / 1000, 2), 2, u"km"_s, locale);
    return make(cut(metres / metresPerMile, 2), 2, u"mi"_s, locale);
}

Parts remainingParts(double metres, Units units, const Parts& like, const Locale& locale)
{
    metres = cleaned(metres);
    const bool metric = units == Units::metric;
    if (metric && like.unit == "m"_L1)
        return make(std::max(0.0, std::ceil(metres - kNudge)), 0, u"m"_s, locale);
    if (!metric && like.unit == "ft"_L1)
        return make(std::max(0.0, std::ceil(metres / metresPerFoot - kNudge)), 0, u"ft"_s, locale);

    Parts up = remainingParts(metres, units, locale);
    if (up.unit == "km"_L1 || up.unit == "mi"_L1)
        return up;
    // Beside a figure in km or mi, less than 1000 small units still show in
    // the large unit, down to 0.1.
    const double t = metric ? std::ceil(metres / 1000 * 10 - kNudge) : std::ceil(metres / metresPerMile * 10 - kNudge);
    return make(std::max(t, 1.0) / 10, 1, metric ? u"km"_s : u"mi"_s, locale);
}

Parts menuBarParts(double metres, Units units, const Locale& locale, bool shortNumbers)
{
    metres = cleaned(metres);
    const bool metric = units == Units::metric;
    const double small = metric ? metres : metres / metresPerFoot;
    const double d = small + kNudge;
    if (d < compactThreshold) {
        const QString unit = metric ? u"m"_s : u"ft"_s;
        if (d < 0.01)
            return make(0, 0, unit, locale, false);
        const int digits = d < 10 ? (shortNumbers ? 1 : 2) : d < 100 ? (shortNumbers ? 0 : 1) : 0;
        return make(cut(small, digits), digits, unit, locale, false);
    }

    const QString unit = metric ? u"km"_s : u"mi"_s;
    const double large = metric ? metres / 1000 : metres / metresPerMile;
    const double g = large + kNudge;
    if (g < 10)
        return make(cut(large, shortNumbers ? 1 : 2), shortNumbers ? 1 : 2, unit, locale, false);
    if (g < 100)
        return make(cut(large, shortNumbers ? 0 : 1), shortNumbers ? 0 : 1, unit, locale, false);
    if (g < 10000)
        return make(cut(large, 0), 0, unit, locale, false);
    const auto suffixed = [&](double value, int digits, QLatin1Char suffix) {
        return Parts { render(cut(value, digits), digits, false, locale) + suffix, unit };
    };
    if (g < 1000000)
        return suffixed(large / 1000, 0, QLatin1Char('K'));
    if (g < 10000000)
        return suffixed(large / 1000000, 1, QLatin1Char('M'));
    return suffixed(large / 1000000, 0, QLatin1Char('M'));
}

QString menuBar(double metres, Units units, const Locale& locale, bool shortNumbers)
{
    return menuBarParts(metres, units, locale, shortNumbers).string();
}

} // namespace DistanceFormat

} // namespace stridelog
