/*
 * Checks how the physical size of a point is worked out for a display, and how the result is
 * stored. A usable manual diagonal comes first, then the reported size in millimetres, and a
 * fallback of 110 points per inch is used when neither can be relied on. A reported size that
 * merely restates 72 dpi is treated as no measurement. Each result carries its source along with
 * two linked figures, metres per point and points per inch, whose product is 0.0254.
 */
#include "ActivityModel/Displays/DisplayScale.h"
#include "ActivityModel/Coding/JsonError.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace stridelog;

namespace {

using stridelog::test::kNaN;
using stridelog::test::kInf;

// The sizes are listed in the order in which Odometry::scale takes them: bounds in points,
// reported size in millimetres, then pixels.
struct ScaleCase {
    std::string name;
    QSizeF bounds;
    // Each usable side gives one sample and the samples are averaged: 0.302 / 1512 and 0.196 / 982
    // give a mean of 0.000199664 metres per point. A side that is zero, negative, NaN or infinite
    // is left out, so one good side is enough.
    QSizeF reportedMM;
    // Pixels matter in two places. They give the shape of the screen for a manual diagonal, with
    // the bounds standing in when they are missing, and the 72-dpi check compares with them too:
    // 2880 / 2.835 = 1015.9.
    QSizeF pixels;
    // Zero, negative, NaN and infinite diagonals are ignored, and the reported size is used as if
    // none had been given.
    std::optional<double> manualDiagonalMM;
    // Too low and too high densities are treated differently: 2500 mm for 1920 points is about
    // 19.5 per inch and is raised to 20 as clamped, while 50 mm gives over 900 and is discarded
    // for the fallback.
    ScaleSource source;
    double pointsPerInch;
    double metresPerPoint;
};

void PrintTo(const ScaleCase& c, std::ostream* os)
{
    *os << c.name;
}

// Also the suite name of the plain tests on density limits further down, whose names must not
// collide with the generated ones, which carry the Cases prefix.
class OdometryScale : public testing::TestWithParam<ScaleCase> { };

// 0.0254 m is one inch, so this is the length of a point at 110 points per inch, about 0.000231 m.
const double kFallbackMpp = 0.0254 / 110;

} // namespace

// The density is compared within 0.01 and the length within one part in ten thousand, because the
// expected figures in the table are rounded. The product check is much tighter, since the two
// figures must be exact counterparts.
TEST_P(OdometryScale, WorksOutSourceAndDensity)
{
    const ScaleCase& c = GetParam();
    const DisplayScale scale = Odometry::scale(c.bounds, c.reportedMM, c.pixels, c.manualDiagonalMM);
    EXPECT_EQ(scale.source, c.source);
    EXPECT_NEAR(scale.pointsPerInch, c.pointsPerInch, 0.01);
    EXPECT_NEAR(scale.metresPerPoint, c.metresPerPoint, c.metresPerPoint * 1e-4);
    // The density always matches the metres per point it was derived from.
    EXPECT_NEAR(scale.pointsPerInch * scale.metresPerPoint, 0.0254, 1e-12);
}

// For the manual rows, 685.8 mm is 27 inches and 2560 by 1440 has a diagonal of 2937.2, giving
// 108.785 points per inch. With half as many points on the same panel the density halves to
// 54.392. A 10 mm diagonal gives 7460.51 and is kept, as the limits apply to reported sizes only.
// Bounds with a zero or NaN side leave nothing to measure, so they give the fallback even when a
// manual diagonal is present.
INSTANTIATE_TEST_SUITE_P(Cases, OdometryScale,
    testing::Values(
        // 1440/2.835 = 507.94 and 900/2.835 = 317.46: the system's 72-dpi guess.
        ScaleCase { "SeventyTwoDpiEstimateOnBounds", { 1440, 900 }, { 508, 317.5 }, { 2880, 1800 },
            std::nullopt, ScaleSource::fallback, 110, kFallbackMpp },
        ScaleCase { "SeventyTwoDpiEstimateOnPixels", { 1280, 800 }, { 1015.9, 635 }, { 2880, 1800 },
            std::nullopt, ScaleSource::fallback, 110, kFallbackMpp },
        ScaleCase { "ReportedMeanOfTwoSamples", { 1512, 982 }, { 302, 196 }, { 3024, 1964 }, std::nullopt,
            ScaleSource::reported, 127.21, 0.000199664 },
        ScaleCase { "ReportedHeightOnly", { 1920, 1080 }, { 0, 300 }, { 1920, 1080 }, std::nullopt,
            ScaleSource::reported, 91.44, 0.000277778 },
        ScaleCase { "ReportedWidthOnlyWithNaNHeight", { 1920, 1080 }, { 533.4, kNaN }, { 0, 0 }, std::nullopt,
            ScaleSource::reported, 91.43, 0.000277813 },
        ScaleCase { "HugeScreenClampedToTwenty", { 1920, 1080 }, { 2500, 1400 }, { 1920, 1080 }, std::nullopt,
            ScaleSource::clamped, 20, 0.00127 },
        ScaleCase { "TinyScreenAboveFourHundredFallsBack", { 1920, 1080 }, { 50, 30 }, { 1920, 1080 },
            std::nullopt, ScaleSource::fallback, 110, kFallbackMpp },
        ScaleCase { "NoReportedSize", { 1920, 1080 }, { 0, 0 }, { 1920, 1080 }, std::nullopt,
            ScaleSource::fallback, 110, kFallbackMpp },
        ScaleCase { "NegativeAndInfiniteReportedSize", { 1920, 1080 }, { -500, kInf }, { 1920, 1080 },
            std::nullopt, ScaleSource::fallback, 110, kFallbackMpp },
        ScaleCase { "ManualDiagonalAtNativePoints", { 2560, 1440 }, { 600, 340 }, { 2560, 1440 }, 685.8,
            ScaleSource::manual, 108.785, 0.0254 / 108.785 },
        ScaleCase { "ManualDiagonalAtDoubledPoints", { 1280, 720 }, { 600, 340 }, { 2560, 1440 }, 685.8,
            ScaleSource::manual, 54.392, 0.0254 / 54.392 },
        ScaleCase { "ManualDiagonalShapeFromBoundsWithoutPixels", { 2560, 1440 }, { 0, 0 }, { 0, 0 }, 685.8,
            ScaleSource::manual, 108.785, 0.0254 / 108.785 },
        // The user's own figure is never clamped or replaced.
        ScaleCase { "TinyManualDiagonalStaysManual", { 2560, 1440 }, { 0, 0 }, { 2560, 1440 }, 10,
            ScaleSource::manual, 7460.51, 0.0254 / 7460.51 },
        ScaleCase { "ZeroManualDiagonalIgnored", { 1920, 1080 }, { 0, 300 }, { 1920, 1080 }, 0.0,
            ScaleSource::reported, 91.44, 0.000277778 },
        ScaleCase { "NegativeManualDiagonalIgnored", { 1920, 1080 }, { 0, 300 }, { 1920, 1080 }, -685.8,
            ScaleSource::reported, 91.44, 0.000277778 },
        ScaleCase { "NaNManualDiagonalIgnored", { 1920, 1080 }, { 0, 300 }, { 1920, 1080 }, kNaN,
            ScaleSource::reported, 91.44, 0.000277778 },
        ScaleCase { "InfiniteManualDiagonalIgnored", { 1920, 1080 }, { 0, 300 }, { 1920, 1080 }, kInf,
            ScaleSource::reported, 91.44, 0.000277778 },
        ScaleCase { "ZeroWidthBoundsFallBackEvenWithManual", { 0, 1080 }, { 0, 300 }, { 1920, 1080 }, 685.8,
            ScaleSource::fallback, 110, kFallbackMpp },
        ScaleCase { "NaNBoundsFallBack", { kNaN, 1080 }, { 500, 300 }, { 1920, 1080 }, std::nullopt,
            ScaleSource::fallback, 110, kFallbackMpp }),
    [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

// 1000 points at 400 per inch measure 2.5 inches, which is 63.5 mm. The height is 0 in both calls,
// so the width is the only sample and averaging cannot disturb the exact result.
TEST(OdometryScale, DensityLimitsAreInclusive)
{
    // Widths (mm, for 1000 points) whose density works out to exactly 20 and
    // exactly 400 points per inch: both are reported as they are.
    const DisplayScale low = Odometry::scale({ 1000, 1000 }, { 1269.9999999999998, 0 }, { 0, 0 });
    EXPECT_EQ(low.pointsPerInch, 20);
    EXPECT_EQ(low.source, ScaleSource::reported);
    const DisplayScale high = Odometry::scale({ 1000, 1000 }, { 63.5, 0 }, { 0, 0 });
    EXPECT_EQ(high.pointsPerInch, 400);
    EXPECT_EQ(high.source, ScaleSource::reported);
}

// This shorter form takes just the bounds and the reported size. It still recognizes a 72-dpi
// guess, since 1440 / 2.835 = 507.94 is close to 508, and then returns the fallback length.
TEST(OdometryScale, MetresPerPointIgnoresPixelsAndDiagonal)
{
    EXPECT_DOUBLE_EQ(Odometry::metresPerPoint({ 1440, 900 }, { 508, 317.5 }), 0.0254 / 110);
    EXPECT_NEAR(Odometry::metresPerPoint({ 1512, 982 }, { 302, 196 }), 0.000199664, 1e-9);
}

// The tolerance lies between 0.74 and 0.76 mm and applies in both directions. The pixel size of 0
// leaves the bounds as the only size that can match.
TEST(OdometryScale, SeventyTwoDpiTestUsesTheThreeDigitDivisor)
{
    // 1000 / 2.835 = 352.7337; with 72 / 25.4 it would be 352.7778.
    EXPECT_TRUE(
        Odometry::isSeventyTwoDPIEstimate({ 352.7337 + 0.74, 352.7337 - 0.74 }, { 1000, 1000 }, { 0, 0 }));
    // This width is 353.4978, which is 0.764 away from 352.7337 and so too far. Measured from
    // 352.7778 it would be just 0.72 away and would pass, so the case fails if the divisor is made
    // more precise.
    EXPECT_FALSE(Odometry::isSeventyTwoDPIEstimate({ 352.7778 + 0.72, 352.7337 }, { 1000, 1000 }, { 0, 0 }));
    EXPECT_FALSE(Odometry::isSeventyTwoDPIEstimate({ 352.7337 + 0.76, 352.7337 }, { 1000, 1000 }, { 0, 0 }));
    // One NaN side is enough to rule out a match, even though the other side fits.
    EXPECT_FALSE(Odometry::isSeventyTwoDPIEstimate({ kNaN, 352.734 }, { 1000, 1000 }, { 1000, 1000 }));
}

// The fallback is compared exactly, so it has to be computed as 0.0254 / 110 and not from a
// rounded constant. The source is part of equality: the same density marked as reported is a
// different scale.
TEST(DisplayScale, FallbackAndEquality)
{
    const DisplayScale& fallback = DisplayScale::fallback();
    EXPECT_EQ(fallback.source, ScaleSource::fallback);
    EXPECT_EQ(fallback.pointsPerInch, 110);
    EXPECT_EQ(fallback.metresPerPoint, 0.0254 / 110);
    EXPECT_EQ(DisplayScale::fromPointsPerInch(110, ScaleSource::fallback), fallback);
    EXPECT_NE(DisplayScale::fromPointsPerInch(110, ScaleSource::reported), fallback);
}

// Raw values are the texts used in JSON, so renaming one would make stored scales unreadable.
// Matching is case-sensitive.
TEST(ScaleSource, RawValues)
{
    for (const ScaleSource source : allCases<ScaleSource>())
        EXPECT_EQ(fromRawValue<ScaleSource>(rawValue(source)), source);
    EXPECT_EQ(rawValue(ScaleSource::clamped), QStringLiteral("clamped"));
    EXPECT_FALSE(fromRawValue<ScaleSource>(u"Manual").has_value());
}

// The constructor takes metres per point before points per inch, the same order as in the JSON.
// The figures belong together: 0.0002 * 127 = 0.0254.
TEST(DisplayScaleJson, RoundTripsWithMembersInOrder)
{
    const DisplayScale scale(0.0002, 127, ScaleSource::reported);
    EXPECT_EQ(
        scale.toJson(), QByteArray(R"({"metresPerPoint":0.0002,"pointsPerInch":127,"source":"reported"})"));
    EXPECT_EQ(DisplayScale::fromJson(scale.toJson()), scale);
}

// The kinds separate the causes: a missing member is keyNotFound, null is valueNotFound, a wrong
// JSON type is typeMismatch, and an unknown source name or cut-off text is dataCorrupted.
TEST(DisplayScaleJson, RejectsUnknownSourceMissingMembersAndNonFiniteFigures)
{
    const struct {
        const char* json;
        JsonDecodingError::Kind kind;
    } rows[] = {
        { R"({"metresPerPoint":0.0002,"pointsPerInch":127,"source":"Reported"})",
            JsonDecodingError::Kind::dataCorrupted },
        { R"({"metresPerPoint":0.0002,"source":"reported"})", JsonDecodingError::Kind::keyNotFound },
        { R"({"metresPerPoint":"0.0002","pointsPerInch":127,"source":"reported"})",
            JsonDecodingError::Kind::typeMismatch },
        { R"({"metresPerPoint":null,"pointsPerInch":127,"source":"reported"})",
            JsonDecodingError::Kind::valueNotFound },
        { R"([1,2])", JsonDecodingError::Kind::typeMismatch },
        { R"({"metresPerPoint":0.0002,"pointsPerInch":127,)", JsonDecodingError::Kind::dataCorrupted },
    };
    for (const auto& row : rows) {
        // The row's text is part of both failure messages, since a plain loop does not tell which
        // row went wrong.
        try {
            DisplayScale::fromJson(QByteArrayView(row.json));
            ADD_FAILURE() << row.json << " decoded";
        } catch (const JsonDecodingError& error) {
            EXPECT_EQ(error.kind(), row.kind) << row.json;
        }
    }
    // JSON has no way to write NaN, so encoding must throw instead of producing text that could
    // not be read back.
    EXPECT_THROW(DisplayScale(std::numeric_limits<double>::quiet_NaN(), 1, ScaleSource::manual).toJson(),
        JsonEncodingError);
}
