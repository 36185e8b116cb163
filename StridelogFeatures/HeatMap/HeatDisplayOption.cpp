/*
 * Holds one display's identity and sizes and derives the map's shape and label from them. The
 * constructors all lead to the first one, where usable drops unfit sizes, so later code can divide
 * and round without testing again. shownSize makes the single choice between points and pixels
 * that the ratio, the numbers and the texts share.
 */
#include "StridelogFeatures/HeatMap/HeatDisplayOption.h"

#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/Displays/Geometry.h"
#include "ActivityModel/Displays/OdometerDisplay.h"
#include "StridelogFeatures/Texts/NumberText.h"

#include <cmath>

namespace stridelog {

namespace {

std::optional<QSizeF> usable(std::optional<QSizeF> size)
{
    if (!size)
        return std::nullopt;
    const double w = size->width();
    const double h = size->height();
    // One bad side discards the whole size. The negated comparisons state what a side must be:
    // above 0.
    if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0) || !(h > 0))
        return std::nullopt;
    return size;
}

// Half away from zero; a side too large for a whole number stops at the
// largest one (sizes here are always above 0).
int64_t whole(double value)
{
    const double rounded = std::round(value);
    constexpr double limit = 9.0e18; // below 2^63, exactly representable
    // The limit is tested before the cast because converting a double beyond the int64_t range is
    // undefined behaviour. A side of 1080.5 becomes 1081.
    return rounded >= limit ? int64_t(limit) : int64_t(rounded);
}

bool sameSize(const std::optional<QSizeF>& a, const std::optional<QSizeF>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Both are present or both absent by now, so testing a is enough. QSizeF's own == is avoided
    // because it compares fuzzily.
    return !a || geometry::exactlyEqual(*a, *b);
}

} // namespace

// Pixels come before points here, and both have the same type, so swapped arguments would still
// compile.
HeatDisplayOption::HeatDisplayOption(DisplayKey key, QString name, bool isConnected,
    std::optional<QSizeF> pixelSize, std::optional<QSizeF> pointSize)
    : key_(std::move(key))
    , name_(std::move(name))
    , isConnected_(isConnected)
    , pointSize_(usable(pointSize))
    , pixelSize_(usable(pixelSize))
{
}

HeatDisplayOption::HeatDisplayOption(const OdometerDisplay& display)
    : HeatDisplayOption(display.key, display.name, true, display.pixelSize, display.bounds.size())
{
}

HeatDisplayOption::HeatDisplayOption(const DisplayRecord& record, bool isConnected)
    : HeatDisplayOption(record.key, record.name, isConnected, record.pixelSize, record.pointSize)
{
}

std::optional<QSizeF> HeatDisplayOption::shownSize() const
{
    // With 1440 x 900 points and 2880 x 1800 pixels, the points are used.
    return pointSize_ ? pointSize_ : pixelSize_;
}

double HeatDisplayOption::aspectRatio() const
{
    if (const std::optional<QSizeF> size = shownSize())
        return size->width() / size->height();
    return 16.0 / 9.0;
}

std::optional<HeatDisplayOption::Dimensions> HeatDisplayOption::frameDimensions() const
{
    const std::optional<QSizeF> size = shownSize();
    if (!size)
        return std::nullopt;
    return Dimensions { whole(size->width()), whole(size->height()) };
}

std::optional<HeatDisplayOption::DimensionTexts> HeatDisplayOption::frameDimensionTexts(
    const Locale& locale) const
{
    const std::optional<Dimensions> dimensions = frameDimensions();
    if (!dimensions)
        return std::nullopt;
    return DimensionTexts { NumberText::dimension(dimensions->width, locale),
        NumberText::dimension(dimensions->height, locale) };
}

bool operator==(const HeatDisplayOption& a, const HeatDisplayOption& b)
{
    return a.key_ == b.key_ && a.name_ == b.name_ && a.isConnected_ == b.isConnected_
        && sameSize(a.pointSize_, b.pointSize_) && sameSize(a.pixelSize_, b.pixelSize_);
}

} // namespace stridelog
