// Theme tables: token colours per appearance and contrast, control tints,
// inks, the stage palette and sidebar tints.
#include "StridelogUI/Foundation/DisplayPreferences.h"
#include "StridelogUI/Foundation/Theme.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace stridelog;

namespace {

// Holds the colour and opacity tables to literal expected values. Two suites run one test body
// over rows that give a token, scheme and contrast, and the remaining tests state their
// expectations directly. Colour and opacity are checked apart: opaque() drops the alpha, and the
// alpha is then compared within a tolerance because QColor stores it as a rounded integer. The
// tests share only the four short constants and opaque(), so they can run in any order.
constexpr ColorScheme light = ColorScheme::light;
constexpr ColorScheme dark = ColorScheme::dark;
constexpr ContrastLevel normal = ContrastLevel::normal;
constexpr ContrastLevel increased = ContrastLevel::increased;

// QColor::rgb() sets the top byte to 0xFF whatever the colour's alpha is. Masking it off leaves a
// value that compares with six-digit literals: 0xFF0B6F74 becomes 0x0B6F74. A translucent colour
// passes here unnoticed, so tests that care about opacity check it separately.
QRgb opaque(const QColor& c)
{
    return c.rgb() & 0xFFFFFF;
}

TEST(HexColor, KeepsLow24BitsAndWritesSixUpperCaseDigits)
{
    EXPECT_EQ(HexColor(0xFF0B6F74).rgb(), 0x0B6F74u);
    // The value needs only three significant hex digits, so this fails if the text is not padded
    // with zeros to six.
    EXPECT_EQ(HexColor(0x000A0B).description(), QStringLiteral("#000A0B"));
    EXPECT_EQ(HexColor(0x0b6f74).description(), QStringLiteral("#0B6F74"));
    // 0x33 is 51, and 51 / 255 is 0.2: components run from 0 to 1.
    EXPECT_DOUBLE_EQ(HexColor(0x336699).red(), 0x33 / 255.0);
    // Equality sees the 24 bits that were kept, so a differing top byte (0xAB against 0) makes no
    // difference.
    EXPECT_EQ(HexColor(0x123456), HexColor(0xAB123456));
}

// One expected colour. The name becomes the end of the test's name, so it must be unique in the
// table and hold only letters, digits and underscores. The rgb value has no alpha byte, because it
// is compared with values whose top byte is already gone.
struct TokenRow {
    const char* name;
    ThemeToken token;
    ColorScheme scheme;
    ContrastLevel contrast;
    std::uint32_t rgb;
};

class ThemeTokens : public testing::TestWithParam<TokenRow> { };

// Reads the same entry by two routes, through a theme object and through the static lookup, so the
// two cannot drift apart for the rows listed.
TEST_P(ThemeTokens, ThemeHoldsTheTableColour)
{
    const TokenRow& row = GetParam();
    const StridelogTheme theme(row.scheme, row.contrast);
    EXPECT_EQ(opaque(theme.color(row.token)), row.rgb);
    // opaque() above would accept a translucent token, so full opacity needs its own check.
    EXPECT_EQ(theme.color(row.token).alpha(), 255);
    // The static lookup takes contrast as a bool, true for increased, where the theme takes the
    // enum.
    EXPECT_EQ(StridelogTheme::tokenColor(row.token, row.scheme, row.contrast == increased).rgb(), row.rgb);
}

INSTANTIATE_TEST_SUITE_P(Table, ThemeTokens,
    testing::Values(TokenRow { "accentLight", ThemeToken::accent, light, normal, 0x0B6F74 },
        TokenRow { "accentDark", ThemeToken::accent, dark, normal, 0x188388 },
        // The dark accent gets darker with increased contrast, unlike the other dark tokens.
        TokenRow { "accentDarkIncreased", ThemeToken::accent, dark, increased, 0x0E6E72 },
        TokenRow { "pointerDarkIncreased", ThemeToken::pointer, dark, increased, 0x7CEBE0 },
        TokenRow { "clicksLightIncreased", ThemeToken::clicks, light, increased, 0x94501F },
        TokenRow { "scrollDark", ThemeToken::scroll, dark, normal, 0x7F9BF0 },
        TokenRow { "keysLight", ThemeToken::keys, light, normal, 0x8A2A62 },
        TokenRow { "chartInactiveDarkIncreased", ThemeToken::chartInactive, dark, increased, 0xA6A6A6 },
        TokenRow { "pausedDark", ThemeToken::paused, dark, normal, 0xFF9F0A },
        TokenRow { "positiveLightIncreased", ThemeToken::positive, light, increased, 0x156D2C },
        TokenRow { "destructiveDarkIncreased", ThemeToken::destructive, dark, increased, 0xFFC0BA }),
    [](const auto& info) { return std::string(info.param.name); });

// The second and third lines change one input each, so a comparison that left out either contrast
// or scheme would fail. They call == itself rather than !=.
TEST(StridelogTheme, EqualityFollowsSchemeAndContrast)
{
    EXPECT_EQ(StridelogTheme(dark, normal), StridelogTheme(dark, normal));
    EXPECT_FALSE(StridelogTheme(dark, normal) == StridelogTheme(dark, increased));
    EXPECT_FALSE(StridelogTheme(light, normal) == StridelogTheme(dark, normal));
}

TEST(StridelogTheme, DerivedStyles)
{
    // The tolerance is finer than an eight-bit alpha allows: 0.55 rounded to 140/255 is 0.5490,
    // off by 0.001. The opacity therefore has to reach QColor as a fraction, not as a 0 to 255
    // value.
    EXPECT_NEAR(StridelogTheme(light, normal).focusRing().alphaF(), 0.55, 1e-4);
    EXPECT_NEAR(StridelogTheme(light, increased).focusRing().alphaF(), 0.85, 1e-4);
    // The ring takes the accent of its own scheme and contrast; this is the colour of the
    // accentDarkIncreased row.
    EXPECT_EQ(opaque(StridelogTheme(dark, increased).focusRing()), 0x0E6E72u);
    EXPECT_NEAR(StridelogTheme(dark, normal).controlShadow().alphaF(), 0.4, 1e-4);
    EXPECT_NEAR(StridelogTheme(light, normal).controlShadow().alphaF(), 0.2, 1e-4);
    EXPECT_EQ(opaque(StridelogTheme(light, normal).controlShadow()), 0u);
    EXPECT_NEAR(StridelogTheme(light, normal).subtleStyle().alphaF(), 0.10, 1e-3);
    EXPECT_NEAR(StridelogTheme(light, increased).subtleStyle().alphaF(), 0.416, 1e-3);
}

TEST(StridelogTheme, HeatRampRunsDarkestFirst)
{
    const auto& ramp = StridelogTheme::heatRamp();
    EXPECT_EQ(ramp.front(), HexColor(0x03051A));
    EXPECT_EQ(ramp.back(), HexColor(0xFAEBDD));
    // Equal addresses mean that callers share one ramp, so the function must go on returning a
    // reference to a lasting object.
    EXPECT_EQ(&ramp, &StridelogTheme::heatRamp()) << "built once";
}

TEST(ThemeSurface, Greys)
{
    EXPECT_EQ(surfaceHex(ThemeSurface::content, light), HexColor(0xFFFFFF));
    EXPECT_EQ(surfaceHex(ThemeSurface::content, dark), HexColor(0x1E1E1E));
    EXPECT_EQ(surfaceHex(ThemeSurface::window, dark), HexColor(0x262626));
    EXPECT_EQ(surfaceHex(ThemeSurface::popover, light), HexColor(0xECECEC));
}

// One expected opacity with its scheme and contrast. The base colour has no field here, since the
// test derives it from token and scheme.
struct OpacityRow {
    const char* name;
    ControlToken token;
    ColorScheme scheme;
    ContrastLevel contrast;
    double opacity;
};

class ControlTokens : public testing::TestWithParam<OpacityRow> { };

// The base is white for dark rows and black for light ones, with the light control face as the
// exception. So strokeLightIncreased expects black at 0.30, and controlLightIsOpaqueWhite expects
// solid white.
TEST_P(ControlTokens, OpacityAndBase)
{
    const OpacityRow& row = GetParam();
    EXPECT_NEAR(controlOpacity(row.token, row.scheme, row.contrast), row.opacity, 1e-9);
    const QColor c = controlColor(row.token, row.scheme, row.contrast);
    const bool lightFace = row.token == ControlToken::control && row.scheme == light;
    EXPECT_EQ(opaque(c), (row.scheme == dark || lightFace) ? 0xFFFFFFu : 0u);
    // The tolerance is one eight-bit step, wide enough for rounding: 0.085 stored as 22/255 reads
    // back as 0.0863.
    EXPECT_NEAR(c.alphaF(), lightFace ? 1.0 : row.opacity, 1.0 / 255);
}

// Rows whose opacity stays put are as useful as those that change: dark control is 0.14 at both
// contrasts, so a boost applied to every token would fail there.
INSTANTIATE_TEST_SUITE_P(Table, ControlTokens,
    testing::Values(OpacityRow { "controlLightIsOpaqueWhite", ControlToken::control, light, normal, 1.0 },
        OpacityRow { "controlLightIncreasedStaysWhite", ControlToken::control, light, increased, 1.0 },
        OpacityRow { "controlDark", ControlToken::control, dark, normal, 0.14 },
        OpacityRow { "controlDarkIncreasedUnchanged", ControlToken::control, dark, increased, 0.14 },
        OpacityRow { "strokeLightIncreased", ControlToken::controlStroke, light, increased, 0.30 },
        OpacityRow { "separatorDarkIncreased", ControlToken::separator, dark, increased, 0.25 },
        OpacityRow { "trackDarkIncreased", ControlToken::track, dark, increased, 0.144 },
        OpacityRow { "groupUnchangedByContrast", ControlToken::group, light, increased, 0.045 },
        OpacityRow { "selectedLight", ControlToken::selected, light, normal, 0.085 },
        OpacityRow { "groupStrokeDarkIncreased", ControlToken::groupStroke, dark, increased, 0.175 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InkLevel, OpacitiesPerSchemeAndContrast)
{
    EXPECT_DOUBLE_EQ(inkOpacity(InkLevel::label, light, increased), 0.85);
    EXPECT_DOUBLE_EQ(inkOpacity(InkLevel::label, dark, increased), 0.86);
    EXPECT_NEAR(inkOpacity(InkLevel::label2, light, increased), 0.71, 1e-9);
    EXPECT_NEAR(inkOpacity(InkLevel::label2, dark, increased), 0.73, 1e-9);
    EXPECT_NEAR(inkOpacity(InkLevel::label3, light, increased), 0.416, 1e-9);
    EXPECT_NEAR(inkOpacity(InkLevel::label3, dark, increased), 0.40, 1e-9);
    EXPECT_DOUBLE_EQ(inkOpacity(InkLevel::label4, dark, normal), 0.10);
    EXPECT_NEAR(inkOpacity(InkLevel::label4, light, increased), 0.16, 1e-9);
    // Goes through the theme object to check that the ink carries both the scheme's base, white in
    // dark, and the opacity for normal contrast, 0.58 rather than the 0.73 of increased contrast.
    const QColor ink = StridelogTheme(dark, normal).ink(InkLevel::label2);
    EXPECT_EQ(opaque(ink), 0xFFFFFFu);
    EXPECT_NEAR(ink.alphaF(), 0.58, 1.0 / 255);
}

TEST(StagePalette, LightAndDarkAtBothContrasts)
{
    const StagePalette lightNormal(light, normal);
    EXPECT_EQ(opaque(lightNormal.stage), 0xF7F7F9u);
    EXPECT_EQ(opaque(lightNormal.stageShade), 0x0F141Fu);
    EXPECT_NEAR(lightNormal.stageShade.alphaF(), 0.22, 1.0 / 255);
    EXPECT_NEAR(lightNormal.cardLine.alphaF(), 0.10, 1.0 / 255);

    const StagePalette lightIncreased(light, increased);
    // The soft accent stays 0x0B6F74 at 0.12 while the accent ink darkens.
    EXPECT_EQ(opaque(lightIncreased.accentInk), 0x075A5Eu);
    EXPECT_EQ(opaque(lightIncreased.accentSoft), 0x0B6F74u);
    EXPECT_NEAR(lightIncreased.accentSoft.alphaF(), 0.12, 1.0 / 255);
    EXPECT_NEAR(lightIncreased.hairline.alphaF(), 0.20, 1.0 / 255);
    EXPECT_NEAR(lightIncreased.cardLine.alphaF(), 0.20, 1.0 / 255);

    // In dark the soft accent has the same colour as the accent ink and differs by opacity alone,
    // while in light the two colours part at increased contrast.
    const StagePalette darkIncreased(dark, increased);
    EXPECT_EQ(opaque(darkIncreased.accentInk), 0x7CEBE0u);
    EXPECT_EQ(opaque(darkIncreased.accentSoft), 0x7CEBE0u);
    EXPECT_NEAR(darkIncreased.accentSoft.alphaF(), 0.13, 1.0 / 255);
    EXPECT_EQ(opaque(darkIncreased.stageCard), 0x2A2A2Eu);
    // The dark shade is pure black, where the light one is a tinted near-black, so the two cannot
    // share one colour with different opacities.
    EXPECT_EQ(opaque(darkIncreased.stageShade), 0u);
    EXPECT_NEAR(darkIncreased.stageShade.alphaF(), 0.55, 1.0 / 255);
    EXPECT_EQ(opaque(darkIncreased.sidebarSelection), 0xFFFFFFu);
    EXPECT_NEAR(darkIncreased.sidebarSelection.alphaF(), 0.09, 1.0 / 255);

    // The static functions give single colours without building a palette. The accent ink depends
    // on contrast, 0x4FD6CA here against 0x7CEBE0 above, while the card colour takes the scheme
    // alone.
    EXPECT_EQ(StagePalette::accentInkHex(dark, normal), HexColor(0x4FD6CA));
    EXPECT_EQ(StagePalette::stageCardHex(dark), HexColor(0x2A2A2E));
    EXPECT_EQ(StridelogTheme(dark, increased).palette(), darkIncreased);
}

TEST(SidebarTint, TableAndRawTexts)
{
    EXPECT_EQ(sidebarTintTop(SidebarTint::today), HexColor(0x2AA6A0));
    EXPECT_EQ(sidebarTintBottom(SidebarTint::today), HexColor(0x148582));
    EXPECT_EQ(sidebarTintTop(SidebarTint::about), HexColor(0x1F7E83));
    EXPECT_EQ(sidebarTintBottom(SidebarTint::about), HexColor(0x0C5F63));
    EXPECT_EQ(sidebarTintBottom(SidebarTint::heatMap), HexColor(0xDC7430));
    EXPECT_EQ(fromRawValue<SidebarTint>(u"heatMap"), SidebarTint::heatMap);
    // Raw texts match by exact case, and a text that matches nothing gives an empty optional
    // rather than a default tint.
    EXPECT_EQ(fromRawValue<SidebarTint>(u"heatmap"), std::nullopt);
    // The gradient runs straight down the rectangle, from its top at y 10 to 10 + 20 = 30 with x
    // unchanged, and its first stop is the top colour.
    const QLinearGradient g = sidebarTintGradient(SidebarTint::widgets, QRectF(0, 10, 20, 20));
    EXPECT_EQ(g.start(), QPointF(0, 10));
    EXPECT_EQ(g.finalStop(), QPointF(0, 30));
    EXPECT_EQ(g.stops().front().second, sidebarTintTop(SidebarTint::widgets).color());
}

TEST(RawTexts, CaseSensitive)
{
    EXPECT_EQ(fromRawValue<ThemeToken>(u"chartInactive"), ThemeToken::chartInactive);
    EXPECT_EQ(fromRawValue<ThemeToken>(u"Accent"), std::nullopt);
    EXPECT_EQ(fromRawValue<ContrastLevel>(u"increased"), ContrastLevel::increased);
    // Fails as soon as another case ends the list, so adding a control token at the end means
    // changing this line too.
    EXPECT_EQ(allCases<ControlToken>().back(), ControlToken::groupStroke);
    EXPECT_EQ(fromRawValue<MotionLevel>(u"reduced"), MotionLevel::reduced);
}

TEST(DisplayPreferences, StandardAndMotion)
{
    // Being constexpr, this also needs standard() to be usable in a constant expression; otherwise
    // the test does not compile.
    constexpr DisplayPreferences standard = DisplayPreferences::standard();
    EXPECT_EQ(standard.contrast, normal);
    EXPECT_TRUE(standard.allowsMotion());
    // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
    EXPECT_FALSE((DisplayPreferences { normal, MotionLevel::reduced, TransparencyLevel::full }).allowsMotion());
    EXPECT_NE(standard, (DisplayPreferences { normal, MotionLevel::full, TransparencyLevel::reduced }));
}

} // namespace
