#pragma once
// How many metres one point of the global coordinate space covers on a
// display, and where that figure came from. The one place where a display's
// physical scale is worked out is Odometry::scale.
#include "ActivityModel/Coding/RawValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace stridelog {

enum class ScaleSource {
    reported, // from the physical size the system reports
    clamped, // the reported size gave fewer than 20 points per inch; 20 is used
    fallback, // no size to trust: 110 points per inch assumed
    manual, // from the diagonal the user entered
};

template <> struct RawValues<ScaleSource> {
    static constexpr std::array<std::pair<ScaleSource, const char*>, 4> table { {
        { ScaleSource::reported, "reported" },
        { ScaleSource::clamped, "clamped" },
        { ScaleSource::fallback, "fallback" },
        { ScaleSource::manual, "manual" },
    } };
};

struct DisplayScale {
    double metresPerPoint = 0;
    double pointsPerInch = 0;
    ScaleSource source = ScaleSource::fallback;

    DisplayScale() = default;
    DisplayScale(double metresPerPoint, double pointsPerInch, ScaleSource source)
        : metresPerPoint(metresPerPoint)
        , pointsPerInch(pointsPerInch)
        , source(source)
    {
    }
    // metresPerPoint = 0.0254 / pointsPerInch.
    static DisplayScale fromPointsPerInch(double pointsPerInch, ScaleSource source);
    // 110 points per inch, source fallback.
    static const DisplayScale& fallback();

    // {"metresPerPoint":…,"pointsPerInch":…,"source":"reported"}. Throws
    // JsonEncodingError for a figure that is not finite.
    QByteArray toJson() const;
    // Every member required; a source outside the four raw texts fails.
    // Throws JsonDecodingError.
    static DisplayScale fromJson(QByteArrayView json);

    friend bool operator==(const DisplayScale& a, const DisplayScale& b)
    {
        return a.source == b.source && a.pointsPerInch == b.pointsPerInch
            && a.metresPerPoint == b.metresPerPoint;
    }
};

namespace Odometry {

inline constexpr double metresPerInch = 0.0254;
inline constexpr double fallbackPointsPerInch = 110;
inline constexpr double minimumPointsPerInch = 20;
inline constexpr double maximumPointsPerInch = 400;
// Millimetres within which a reported size counts as the system's 72-dpi estimate.
inline constexpr double estimateTolerance = 0.75;
// Points; shorter pointer steps count as stationary.
inline constexpr double minimumMovement = 0.01;

// The display's scale from its bounds (points), the physical size the system
// reports (zero components when none), its native pixels and an optional
// diagonal the user entered. Never fails.
DisplayScale scale(QSizeF boundsPoints, QSizeF screenSizeMM, QSizeF pixelSize,
    std::optional<double> manualDiagonalMM = std::nullopt);

// True when a reported size is only the system's estimate from a nominal 72
// dots per inch (matched against the bounds first, then the pixels).
bool isSeventyTwoDPIEstimate(QSizeF screenSizeMM, QSizeF boundsPoints, QSizeF pixelSize);

// scale(...) with no pixel size and no manual diagonal.
double metresPerPoint(QSizeF boundsPoints, QSizeF screenSizeMM);

} // namespace Odometry

} // namespace stridelog
