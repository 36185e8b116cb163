/*
 * Turns distances in metres into x positions in points on a horizontal band. The constructor does
 * the main work in a fixed order: unit, needle and scale first, then the tick steps that follow
 * from the scale, then the ticks and the landmark markers. The const methods afterwards place and
 * format texts from those stored results. The width is not stored, so callers must pass labels()
 * and tickLabelFits() the same width the constructor got.
 */
#include "StridelogUI/Popover/TapeLayout.h"

#include "Platform/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

bool isMultiple(double value, double step)
{
    // Steps such as 0.1 are not exact in binary: 0.3 / 0.1 gives 2.9999999999999996, which must
    // still count as 3.
    const double ratio = value / step;
    return std::abs(ratio - std::round(ratio)) < 1e-6;
}

} // namespace

double TapeLayout::metresPerUnitOf(const QString& unit)
{
    if (unit == QLatin1String("km"))
        return 1000;
    if (unit == QLatin1String("ft"))
        return 0.3048;
    if (unit == QLatin1String("mi"))
        return 1609.344;
    return 1;
}

double TapeLayout::niceStep(double x)
{
    if (!std::isfinite(x) || x <= 0)
        return 1;
    double a = std::pow(10.0, std::floor(std::log10(x)));
    // Shaved by a billionth so that a rounding error just above a rung, such as 5.0000000001,
    // still gives 5 and not 10.
    const double wanted = x * 0.999999999;
    for (;;) {
        for (const double factor : { 1.0, 2.0, 5.0 }) {
            if (a * factor >= wanted)
                return a * factor;
        }
        // Reached when x lies above five times the power of ten: 70 passes 10, 20 and 50, then
        // stops at 100.
        a *= 10;
    }
}

double TapeLayout::labelStepFor(double scale, double major)
{
    double step = major;
    int count = 0;
    for (;;) {
        if (scale * step >= labelSpacing)
            return step;
        do {
            // The nudge past the current rung is needed because niceStep() returns a rung
            // unchanged. With a major step of 20, the rung 50 is skipped as no multiple and 100 is
            // taken.
            step = niceStep(step * 1.0001);
            ++count;
        } while (!isMultiple(step, major) && count < 12);
        if (count >= 12)
            return 2 * major;
    }
}

TapeLayout::TapeLayout(double metres, double nextMetres, std::optional<double> previousMetres, const QString& unit,
    double width)
{
    metresPerUnit = metresPerUnitOf(unit);
    const double distance = std::isfinite(metres) && metres > 0 ? metres : 0;
    value = distance / metresPerUnit;
    // A landmark behind the distance is pulled up to it, so the span is never negative.
    const double far = std::max(distance, nextMetres) / metresPerUnit;
    const double span = far - value;

    if (distance < needleSwitchMetres) {
        needle = nearNeedle;
        // Places the landmark at 0.74 of the width: with 100 m done, 200 m next and 308 points,
        // the scale is (227.92 - 16) / 100, about 2.12 points per metre. A span of one unit or
        // less is not divided by, as it may be 0.
        scale = span > 1 ? std::min(scaleCap, (nearReach * width - nearNeedle) / span)
                         : std::min(scaleCap, nearReach * width - nearNeedle);
    } else {
        needle = farNeedle;
        scale = pointsPerMetre * metresPerUnit;
        // In kilometres the fixed scale is 220 points per unit. A landmark 2 km ahead would leave
        // the band, so the scale drops to (283.36 - 128) / 2 = 77.68.
        if (scale * span + farNeedle > farReach * width)
            scale = (farReach * width - farNeedle) / std::max(span, 1e-9);
    }

    // At 220 points per kilometre, 4.2 / 220 is about 0.019, so minor ticks stand 0.02 apart,
    // major ones 0.1 and labels 0.5.
    minorStep = niceStep(minorSpacing / scale);
    majorStep = 5 * minorStep;
    labelStep = labelStepFor(scale, majorStep);

    const double right = (width - needle) / scale + value;
    double first = std::ceil((value - needle / scale) / minorStep) * minorStep;
    if (first < 0)
        first = 0;
    if (right >= first && std::isfinite(right) && scale > 0 && std::isfinite(scale)) {
        // Minor ticks are at least minorSpacing points apart, so the band holds
        // a bounded number of them. Counting by index keeps a huge distance,
        // where k + 1 == k in doubles, from looping for ever.
        const double k0 = std::round(first / minorStep);
        const int most = int(std::ceil(width / minorSpacing)) + 2;
        std::optional<double> previous;
        for (int i = 0; i <= most; ++i) {
            const double v = (k0 + i) * minorStep;
            if (v > right + 1e-9 * minorStep)
                break;
            // Equal neighbours appear once the index exceeds double precision; skipping them still
            // uses up the loop's bound.
            if (previous && v == *previous)
                continue;
            previous = v;
            const double x = (v - value) * scale + needle;
            if (x < 0 || x > width)
                continue;
            // The label step is itself a multiple of the major step, so it has to be tested first.
            const Tick::Kind kind = isMultiple(v, labelStep) ? Tick::Kind::labelled
                : isMultiple(v, majorStep)                    ? Tick::Kind::major
                                                              : Tick::Kind::minor;
            ticks.push_back({ x, v, kind });
        }
    }

    nextX = (far - value) * scale + needle;
    if (previousMetres && *previousMetres > 0) {
        const double x = (*previousMetres / metresPerUnit - value) * scale + needle;
        if (x >= 0 && x <= width)
            previousX = x;
    }
    const double start = needle - value * scale;
    travelledStart = start > 0 ? start : 0;
}

TapeLayout::Labels TapeLayout::labels(double nextWidth, std::optional<double> previousWidth, double toGoWidth,
    double width) const
{
    const double n = needle;
    const auto inNeedleZone = [n](double left, double textWidth) { return left < n + 7 && left + textWidth > n - 7; };

    Labels result;
    double c = std::min(std::max(0.0, width - nextWidth), std::max(0.0, nextX - nextWidth / 2));
    // Moves the name right of the needle; the clamp after it wins if the band then ends too soon.
    if (inNeedleZone(c, nextWidth))
        c = n + 8;
    result.next = std::min(c, std::max(0.0, width - nextWidth));

    if (previousWidth && previousX) {
        const double wp = *previousWidth;
        double p = std::min(std::max(0.0, width - wp), std::max(0.0, *previousX - 1));
        // The left side of the needle is preferred, the right side is taken when the name would
        // start below 0.
        if (inNeedleZone(p, wp))
            p = n - 8 - wp >= 0 ? n - 8 - wp : n + 8;
        p = std::min(p, std::max(0.0, width - wp));
        if (result.next - 8 < p + wp)
            p = result.next - 8 - wp;
        // Making room for the next name may have pushed this one into the needle or off the band;
        // then it stays hidden.
        if (p >= 0 && (p >= n + 7 || p + wp <= n - 7))
            result.previous = p;
    }

    result.toGo = std::min(std::max(0.0, width - toGoWidth), std::max(n + 6, (n + nextX) / 2 - toGoWidth / 2));
    return result;
}

QString TapeLayout::tickText(double tickValue, const QString& unit, const Locale& locale) const
{
    // A label step of 0.5 needs one decimal, 0.05 needs two; three is the limit.
    const int digits = labelStep >= 1 ? 0 : std::min(3, int(std::ceil(-std::log10(labelStep))));
    return NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(digits)).format(tickValue)
        + QLatin1Char(' ') + unit;
}

bool TapeLayout::tickLabelFits(double x, double textWidth, double width) const
{
    const double start = x + 3;
    const double end = start + textWidth;
    if (x <= 6 || end >= width - 6)
        return false;
    std::vector<double> markers { needle, nextX };
    if (previousX)
        markers.push_back(*previousX);
    // A tick right on a marker at 128 fails: its text starts at 131, short of the required 132.
    return std::all_of(markers.begin(), markers.end(), [&](double m) { return end <= m - 2 || start >= m + 4; });
}

} // namespace stridelog
