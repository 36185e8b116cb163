// Type scale and odometer placements.
#include "StridelogUI/Foundation/Typography.h"

#include "TestSupport/QtPrinters.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Checks the odometer placement table row by row, then the font helpers by measuring the fonts
// they return. Table values are compared exactly, while glyph measurements get a tolerance because
// they depend on the font in use. Qt needs a QGuiApplication to exist before fonts can be
// measured, so these tests cannot run without one.
struct PlacementRow {
    OdometerPlacement placement;
    double size;
    bool hidesFraction;
    // Empty when the placement has no tint of its own, as in the keys row.
    std::optional<ThemeToken> tint;
};

class Placements : public testing::TestWithParam<PlacementRow> { };

TEST_P(Placements, SizeFractionAndTint)
{
    const PlacementRow& row = GetParam();
    // Exact comparison is sound here because the sizes are whole numbers, which a double holds
    // without rounding.
    EXPECT_EQ(odometerSize(row.placement), row.size);
    EXPECT_EQ(odometerHidesFraction(row.placement), row.hidesFraction);
    EXPECT_EQ(odometerTint(row.placement), row.tint);
    // Writes the placement as text and reads it back, so a misspelt text or one shared by two
    // placements fails for the row concerned.
    EXPECT_EQ(fromRawValue<OdometerPlacement>(rawValue(row.placement)), row.placement);
}

// Test names come from the raw texts, so each text must also be a valid test name: letters, digits
// and underscores, with no hyphen.
INSTANTIATE_TEST_SUITE_P(Table, Placements,
    testing::Values(PlacementRow { OdometerPlacement::lifetime, 84, false, ThemeToken::pointer },
        PlacementRow { OdometerPlacement::today, 76, false, ThemeToken::pointer },
        PlacementRow { OdometerPlacement::scroll, 72, false, ThemeToken::scroll },
        PlacementRow { OdometerPlacement::keys, 64, true, std::nullopt },
        PlacementRow { OdometerPlacement::onboarding, 64, false, ThemeToken::pointer },
        PlacementRow { OdometerPlacement::popover, 46, false, ThemeToken::pointer },
        PlacementRow { OdometerPlacement::widgetSmall, 36, true, ThemeToken::pointer },
        PlacementRow { OdometerPlacement::widgetMedium, 34, false, ThemeToken::pointer },
        PlacementRow { OdometerPlacement::widgetLarge, 44, false, ThemeToken::pointer }),
    [](const auto& info) { return rawValue(info.param.placement).toStdString(); });

TEST(OdometerPlacement, RawTextsAreExact)
{
    EXPECT_EQ(fromRawValue<OdometerPlacement>(u"widgetSmall"), OdometerPlacement::widgetSmall);
    EXPECT_EQ(fromRawValue<OdometerPlacement>(u"widget-small"), std::nullopt);
    EXPECT_EQ(fromRawValue<OdometerPlacement>(u"WidgetSmall"), std::nullopt);
}

TEST(StridelogTypography, KerningAndUnitSizes)
{
    // Kerning is -0.02 of the size: 84 gives -1.68 and 36 gives -0.72, so larger figures are drawn
    // tighter.
    EXPECT_DOUBLE_EQ(StridelogTypography::kerning(84), -1.68);
    EXPECT_DOUBLE_EQ(StridelogTypography::kerning(36), -0.72);
    // 0.4 × size, halves away from zero.
    for (const auto& [digits, unit] : std::initializer_list<std::pair<double, double>> {
             { 84, 34 }, { 76, 30 }, { 72, 29 }, { 64, 26 }, { 46, 18 }, { 36, 14 }, { 34, 14 }, { 44, 18 } })
        EXPECT_EQ(StridelogTypography::unitSize(digits), unit) << digits;
    EXPECT_EQ(StridelogTypography::unitFont(84).weight(), QFont::Medium);
}

TEST(StridelogTypography, StylesAreBuiltOnceInTheChosenFamily)
{
    EXPECT_EQ(&StridelogTypography::body(), &StridelogTypography::body());
    EXPECT_EQ(StridelogTypography::largeTitle().weight(), QFont::Bold);
    // QFontInfo reports the family that was really matched, not the one asked for, so a silent
    // substitute for a missing font fails here.
    EXPECT_EQ(QFontInfo(StridelogTypography::body()).family(), StridelogTypography::familyName());
    // One point is one device-independent pixel: a 13-point font on a
    // 96-dpi image is 13 pixels.
    QImage image(10, 10, QImage::Format_ARGB32);
    // Accepts about 12.5 to 19 pixels around 15.7. Were the 13 taken as real points, the font
    // would be 13 × 96 / 72 = 17.3 pixels and its height about 21, outside the range.
    EXPECT_NEAR(QFontMetricsF(StridelogTypography::body(), &image).height(), 13 * 1.21, 13 * 0.25);
    // The argument is in pixels and the font stores points: 76 pixels are 57 points, and 57 × 96 /
    // 72 is 76 again.
    EXPECT_DOUBLE_EQ(StridelogTypography::odometer(76).pointSizeF() * 96 / 72, 76);
}

TEST(StridelogTypography, FigureDigitsShareOneAdvance)
{
    const QFont font = StridelogTypography::odometer(40);
    const double ones = StridelogTypography::figureWidth(QStringLiteral("111"), font);
    const double eights = StridelogTypography::figureWidth(QStringLiteral("888"), font);
    // In most proportional fonts a 1 is narrower than an 8; equal widths keep a running figure
    // from shifting as its digits change.
    EXPECT_DOUBLE_EQ(ones, eights);
    // Spacing applies after every character.
    EXPECT_NEAR(StridelogTypography::figureWidth(QStringLiteral("12.5"), font, -1)
            - StridelogTypography::figureWidth(QStringLiteral("12.5"), font),
        -4, 1e-6);

    QImage image(400, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const double drawn = StridelogTypography::drawFigure(painter, QPointF(10, 60), QStringLiteral("1,234.5"), font);
    painter.end();
    // Ties drawing to measuring: layout that reserves figureWidth() fits what drawFigure() returns
    // to within half a pixel, with the comma and the point included.
    EXPECT_NEAR(drawn, StridelogTypography::figureWidth(QStringLiteral("1,234.5"), font), 0.5);
}

} // namespace
