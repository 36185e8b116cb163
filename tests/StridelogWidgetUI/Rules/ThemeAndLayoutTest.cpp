// The colour rules and measures the widget views are drawn from.
#include "StridelogWidgetUI/Layout/WidgetLayout.h"
#include "StridelogWidgetUI/Style/WidgetTheme.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace stridelog {
namespace {

using stridelog::test::kNaN;
using stridelog::test::kInf;

// Checks pure rules: style names to styles, scheme and style to inks, and numbers to bar heights,
// display sizes and fill widths. The fixed cases are plain tests, and the rules with many inputs
// run from tables, where a row holds the input beside the exact expected result. A row's name
// becomes part of the test's name, so gtest needs it unique within its table and made of letters
// and digits. The tests share no state and can run in any order.
TEST(WidgetStyleTest, RenderingModesAndRawValues)
{
    EXPECT_EQ(WidgetStyles::fromRenderingMode(u"fullColor"), WidgetStyle::fullColor);
    EXPECT_EQ(WidgetStyles::fromRenderingMode(u"accented"), WidgetStyle::accented);
    // A mode added later draws monochrome.
    EXPECT_EQ(WidgetStyles::fromRenderingMode(u"holographic"), WidgetStyle::vibrant);
    EXPECT_EQ(WidgetStyles::fromRaw(u"vibrant"), WidgetStyle::vibrant);
    // Raw names must match exactly, case included: a capital F gives no style at all, whereas an
    // unknown rendering mode still gives one.
    EXPECT_EQ(WidgetStyles::fromRaw(u"FullColor"), std::nullopt);
    EXPECT_EQ(WidgetTheme::tokenFromRaw(u"Pointer"), std::nullopt);
    EXPECT_EQ(WidgetTheme::tokenFromRaw(u"keys"), WidgetTheme::Token::keys);
}

// One ink rule under one scheme. There is a single monochrome column because vibrant and accented
// must give the same ink; a rule that told those two apart would not fit this table.
struct StyledColourRow {
    const char* name;
    // A plain function pointer, so a rule listed here has to be a static or free function with
    // exactly this signature.
    WidgetInk (*rule)(WidgetScheme, WidgetStyle);
    WidgetScheme scheme;
    WidgetInk fullColour;
    WidgetInk monochrome;
};

class StyledColourTest : public testing::TestWithParam<StyledColourRow> { };

TEST_P(StyledColourTest, OnlyFullColourDiffers)
{
    const StyledColourRow& row = GetParam();
    EXPECT_EQ(row.rule(row.scheme, WidgetStyle::fullColor), row.fullColour);
    EXPECT_EQ(row.rule(row.scheme, WidgetStyle::vibrant), row.monochrome);
    EXPECT_EQ(row.rule(row.scheme, WidgetStyle::accented), row.monochrome);
}

INSTANTIATE_TEST_SUITE_P(Rules, StyledColourTest,
    testing::Values(
        StyledColourRow { "trackLight", WidgetTheme::track, WidgetScheme::light, WidgetInk::rgb(0, 0.08), WidgetInk::rgb(0, 0.12) },
        StyledColourRow { "trackDark", WidgetTheme::track, WidgetScheme::dark, WidgetInk::rgb(0xFFFFFF, 0.12), WidgetInk::rgb(0xFFFFFF, 0.2) },
        StyledColourRow { "pastBarDark", WidgetTheme::pastBar, WidgetScheme::dark, WidgetInk::rgb(0x4FE0D2, 0.3), WidgetInk::secondary() },
        StyledColourRow { "pausedLight", WidgetTheme::pausedGlyph, WidgetScheme::light, WidgetInk::rgb(0xB05F00), WidgetInk::primary() },
        StyledColourRow { "heatGroundLight", WidgetTheme::heatBackground, WidgetScheme::light, WidgetInk::rgb(0xF1F2F4), WidgetInk::rgb(0, 0.04) },
        StyledColourRow { "heatGroundDark", WidgetTheme::heatBackground, WidgetScheme::dark, WidgetInk::rgb(0x17181B), WidgetInk::rgb(0xFFFFFF, 0.06) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidgetThemeTest, BackgroundAndTokens)
{
    // The background is an ink that becomes a concrete colour only when resolved for a scheme, so
    // the scheme is passed twice.
    EXPECT_EQ(WidgetTheme::background(WidgetScheme::dark).color(WidgetScheme::dark), QColor(35, 35, 37));
    EXPECT_EQ(WidgetTheme::tokenHex(WidgetTheme::Token::accent, WidgetScheme::dark), 0x188388u);
    // Accent and pointer must stay distinguishable in the dark scheme, whatever values they take.
    EXPECT_NE(WidgetTheme::tokenHex(WidgetTheme::Token::accent, WidgetScheme::dark),
        WidgetTheme::tokenHex(WidgetTheme::Token::pointer, WidgetScheme::dark));
}

struct BarRow {
    const char* name;
    std::vector<double> values;
    double plot;
    std::vector<double> heights;
};

class BarHeightsTest : public testing::TestWithParam<BarRow> { };

// Heights scale to the largest finite value, then rise to at least 2. For 5 and 10 on a plot of
// 70, 10 fills the plot and 5 gets 5 / 10 * 70 = 35. The comparison is exact, so a change of
// rounding shows up here.
TEST_P(BarHeightsTest, TallestFillsThePlotAndNoneFallsBelowTwo)
{
    EXPECT_EQ(WidgetLayout::barHeights(GetParam().values, GetParam().plot), GetParam().heights);
}

INSTANTIATE_TEST_SUITE_P(Rules, BarHeightsTest,
    testing::Values(BarRow { "none", {}, 70, {} }, BarRow { "zeros", { 0, 0, 0 }, 70, { 2, 2, 2 } },
        BarRow { "proportional", { 5, 10 }, 70, { 35, 70 } }, BarRow { "negative", { -3, 10 }, 70, { 2, 70 } },
        BarRow { "notNumbers", { kNaN, kInf, 7 }, 70, { 2, 2, 70 } }, BarRow { "zeroPlot", { 5, 10 }, 0, { 2, 2 } },
        BarRow { "tinyDay", { 0.01, 100 }, 70, { 2, 70 } }),
    [](const auto& info) { return std::string(info.param.name); });

struct DisplayRow {
    const char* name;
    double aspect;
    QSizeF size;
};

class DisplaySizeTest : public testing::TestWithParam<DisplayRow> { };

// The aspect is width over height. The result is the largest size of that shape within the 167 by
// 100 slot.
TEST_P(DisplaySizeTest, FitsTheSlot)
{
    EXPECT_EQ(WidgetLayout::displaySize(GetParam().aspect, WidgetMetrics::displaySlot), GetParam().size);
}

// An aspect above the slot's 1.67 is limited by width: 2.0 gives 167 / 2 = 83.5, rounded to 84.
// One below it is limited by height: 1.6 gives 160 by 100. Zero, infinity and NaN describe no
// shape and take the whole slot.
INSTANTIATE_TEST_SUITE_P(Rules, DisplaySizeTest,
    testing::Values(DisplayRow { "wide", 2.0, { 167, 84 } }, DisplayRow { "sixteenTenths", 1.6, { 160, 100 } },
        DisplayRow { "zero", 0, { 167, 100 } }, DisplayRow { "infinite", kInf, { 167, 100 } },
        DisplayRow { "notANumber", kNaN, { 167, 100 } }, DisplayRow { "slotItself", 1.67, { 167, 100 } },
        DisplayRow { "portrait", 0.5, { 50, 100 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidgetLayoutTest, FillWidthKeepsAStubAndStaysOnTheTrack)
{
    // An empty or NaN fraction still shows a stub 4 wide.
    EXPECT_EQ(WidgetLayout::fillWidth(0, 100), 4);
    EXPECT_EQ(WidgetLayout::fillWidth(kNaN, 100), 4);
    EXPECT_EQ(WidgetLayout::fillWidth(0.5, 100), 50);
    EXPECT_EQ(WidgetLayout::fillWidth(3, 100), 100);
    // The track's limit comes after the stub: half of 3 is 1.5, the stub would raise it to 4, and
    // the track cuts it back to 3.
    EXPECT_EQ(WidgetLayout::fillWidth(0.5, 3), 3);
    EXPECT_EQ(WidgetMetrics::unitSize(34), 13);
    EXPECT_EQ(WidgetMetrics::unitSize(46), 17);
}

} // namespace
} // namespace stridelog
