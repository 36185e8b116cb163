/*
 * Works out how many metres a point covers on a display, and reads and writes that figure as JSON.
 * Odometry::scale tries its sources in a fixed order: unusable bounds end in the fallback, then a
 * manual diagonal wins, then the reported size is used unless it is missing, a 72-dpi estimate or
 * implausibly dense. The other helpers feed or wrap that function. The encode and decode functions
 * for sizes at the end also serve the display records.
 */
#include "ActivityModel/Displays/DisplayScale.h"

#include "ActivityModel/Coding/ModelJson.h"

#include <cmath>

namespace stridelog {

namespace {

// Finite and greater than 0.
bool usable(double value)
{
    return std::isfinite(value) && value > 0;
}

// The divisor the system's 72-dpi size estimate uses, as a three-digit figure
// (not 72 / 25.4): matching it exactly is what recognises the estimate.
constexpr double kSeventyTwoDpiPointsPerMM = 2.835;

// For 1920 points the estimate is 1920 / 2.835 = 677.25 mm, so a reported 677 mm matches and 600
// mm does not. A NaN on either side compares false and never matches.
bool withinEstimate(double reportedMM, double points)
{
    return std::abs(reportedMM - points / kSeventyTwoDpiPointsPerMM) <= Odometry::estimateTolerance;
}

} // namespace

// Divides by pointsPerInch unchecked, so it must not be 0; the callers here pass the constants 110
// and 20.
DisplayScale DisplayScale::fromPointsPerInch(double pointsPerInch, ScaleSource source)
{
    return DisplayScale(Odometry::metresPerInch / pointsPerInch, pointsPerInch, source);
}

// Built on the first call, then shared by reference for the rest of the run; its metresPerPoint is
// 0.0254 / 110, about 0.000231.
const DisplayScale& DisplayScale::fallback()
{
    static const DisplayScale value
        = fromPointsPerInch(Odometry::fallbackPointsPerInch, ScaleSource::fallback);
    return value;
}

namespace Odometry {

DisplayScale scale(
    QSizeF boundsPoints, QSizeF screenSizeMM, QSizeF pixelSize, std::optional<double> manualDiagonalMM)
{
    const double boundsW = boundsPoints.width();
    const double boundsH = boundsPoints.height();
    if (!usable(boundsW) || !usable(boundsH))
        return DisplayScale::fallback();

    // A diagonal that is zero, negative or not finite is passed over, and detection goes on as if
    // none were set.
    if (manualDiagonalMM && usable(*manualDiagonalMM)) {
        // The screen's shape comes from its pixels when known, else its bounds.
        const bool pixelsUsable = usable(pixelSize.width()) && usable(pixelSize.height());
        const double w = pixelsUsable ? pixelSize.width() : boundsW;
        const double h = pixelsUsable ? pixelSize.height() : boundsH;
        // Pythagoras gives the width from the diagonal, and only the ratio of w to h matters. With
        // 500 mm and 1600 x 1200 pixels the width is 500 * 1600 / 2000 = 400 mm; over bounds 1600
        // points wide that is 0.00025 m per point, or 101.6 points per inch.
        const double widthM = *manualDiagonalMM * w / std::sqrt(w * w + h * h) / 1000;
        const double mpp = widthM / boundsW;
        // The user's own figure is never clamped or replaced.
        return DisplayScale(mpp, metresPerInch / mpp, ScaleSource::manual);
    }

    const bool widthCounts = usable(screenSizeMM.width());
    const bool heightCounts = usable(screenSizeMM.height());
    if (!widthCounts && !heightCounts)
        return DisplayScale::fallback();
    // Has to come before the averaging: an estimate works out at about 72 points per inch, which
    // lies inside the accepted range and would pass as reported.
    if (isSeventyTwoDPIEstimate(screenSizeMM, boundsPoints, pixelSize))
        return DisplayScale::fallback();

    // Averages metres per point over the axes that have a size, so one missing side does not pull
    // the result down. 600 x 340 mm over 2560 x 1440 points gives 0.000234 and 0.000236, a mean of
    // 0.000235 and about 108 points per inch.
    double sum = 0;
    int samples = 0;
    if (widthCounts) {
        sum += screenSizeMM.width() / 1000 / boundsW;
        ++samples;
    }
    if (heightCounts) {
        sum += screenSizeMM.height() / 1000 / boundsH;
        ++samples;
    }
    const double mpp = sum / samples;
    const double density = metresPerInch / mpp;
    // The two limits act differently. 508 points per inch is discarded for the fallback of 110,
    // while 16 is raised to 20 and marked clamped; exactly 20 or 400 stays reported.
    if (density > maximumPointsPerInch)
        return DisplayScale::fallback();
    if (density < minimumPointsPerInch)
        return DisplayScale::fromPointsPerInch(minimumPointsPerInch, ScaleSource::clamped);
    return DisplayScale(mpp, density, ScaleSource::reported);
}

bool isSeventyTwoDPIEstimate(QSizeF screenSizeMM, QSizeF boundsPoints, QSizeF pixelSize)
{
    if (withinEstimate(screenSizeMM.width(), boundsPoints.width())
        && withinEstimate(screenSizeMM.height(), boundsPoints.height()))
        return true;
    // Catches estimates made from pixels where a point spans several of them: 903 x 508 mm fits
    // 2560 x 1440 pixels though the bounds are 1280 x 720 points. Both sides must match the same
    // size, never one the bounds and the other the pixels.
    if (usable(pixelSize.width()) && usable(pixelSize.height()))
        return withinEstimate(screenSizeMM.width(), pixelSize.width())
            && withinEstimate(screenSizeMM.height(), pixelSize.height());
    return false;
}

double metresPerPoint(QSizeF boundsPoints, QSizeF screenSizeMM)
{
    return scale(boundsPoints, screenSizeMM, QSizeF(0, 0), std::nullopt).metresPerPoint;
}

} // namespace Odometry

QByteArray DisplayScale::toJson() const
{
    return jsoncoding::dump(jsoncoding::encodeTree(*this, {}));
}

DisplayScale DisplayScale::fromJson(QByteArrayView json)
{
    return jsoncoding::decodeDisplayScale(jsoncoding::parse(json), {});
}

namespace jsoncoding {

OrderedJson encodeTree(const DisplayScale& scale, const QStringList& path)
{
    OrderedJson object = OrderedJson::object();
    object["metresPerPoint"] = finiteNumber(scale.metresPerPoint, childPath(path, "metresPerPoint"));
    object["pointsPerInch"] = finiteNumber(scale.pointsPerInch, childPath(path, "pointsPerInch"));
    object["source"] = toStd(rawValue(scale.source));
    return object;
}

// Both figures are taken as stored, neither derived from the other. The order in which the
// arguments are read is not fixed, so with several bad members any of them may be the one
// reported.
DisplayScale decodeDisplayScale(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    return DisplayScale(object.requireDouble("metresPerPoint"), object.requireDouble("pointsPerInch"),
        requireRaw<ScaleSource>(object, "source", "ScaleSource"));
}

OrderedJson encodeSize(QSizeF size, const QStringList& path)
{
    return OrderedJson::array({ finiteNumber(size.width(), childPath(path, "Index 0")),
        finiteNumber(size.height(), childPath(path, "Index 1")) });
}

QSizeF decodeSize(const Json& value, const QStringList& path)
{
    // Checked before the size, since an object with two members also has size 2. Given [3, 4, 5]
    // the result is 3 x 4.
    if (!value.is_array())
        failType(path, "an unkeyed container (array)", value);
    // Like any unkeyed reader: two numbers are read, further ones ignored.
    if (value.size() < 2)
        fail(JsonDecodingError::Kind::valueNotFound, path, QStringLiteral("Unkeyed container is at end."));
    return QSizeF(
        readDouble(value[0], childPath(path, "Index 0")), readDouble(value[1], childPath(path, "Index 1")));
}

} // namespace jsoncoding

} // namespace stridelog
