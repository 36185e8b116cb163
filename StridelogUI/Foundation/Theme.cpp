/*
 * Turns an appearance and a contrast level into concrete colours. The fixed hex values sit in
 * tables and switches, and the greys, strokes and text inks are black or white at a computed
 * opacity, so they blend with whatever lies beneath. A StridelogTheme looks up its token colours
 * once, in its constructor, while inks, control tints and the stage palette are worked out at each
 * call. Nothing here changes after it is built, so a new appearance or contrast means building a
 * new theme.
 */
#include "StridelogUI/Foundation/Theme.h"

#include <QHashFunctions>

#include <algorithm>

namespace stridelog {

namespace {

// One array per variant, indexed by the token's position.
constexpr std::array<std::uint32_t, 9> kLightNormal { 0x0B6F74, 0x1F8C88, 0xC1692E, 0x2A4FB0, 0x8A2A62, 0x858585,
    0xB05F00, 0x187A31, 0xD70015 };
// The order is that of ThemeToken's enumerators: index 1 is pointer, here 0x4FE0D2. Reordering the
// enum without all four arrays shifts colours silently.
constexpr std::array<std::uint32_t, 9> kDarkNormal { 0x188388, 0x4FE0D2, 0xFBAE7E, 0x7F9BF0, 0xEC5FB5, 0x8E8E8E,
    0xFF9F0A, 0x30D158, 0xFFADA6 };
constexpr std::array<std::uint32_t, 9> kLightIncreased { 0x075A5E, 0x0E6B68, 0x94501F, 0x1E3C8C, 0x6E1F4D,
    0x6E6E6E, 0x9A5300, 0x156D2C, 0xA50010 };
constexpr std::array<std::uint32_t, 9> kDarkIncreased { 0x0E6E72, 0x7CEBE0, 0xFCC49E, 0xA3B6F5, 0xF38BCB,
    0xA6A6A6, 0xFFB340, 0x5BE07A, 0xFFC0BA };

// The tops fill indices 0 to 10 and the bottoms 11 to 21, both in SidebarTint order. A new tint
// needs an entry in each half, a larger array size and a new offset in sidebarTintBottom().
constexpr std::array<std::uint32_t, 22> kSidebarTints {
    // top colours, in case order
    0x2AA6A0, 0x6E7CF0, 0xF29A55, 0xDA5CA6, 0x5A86F2, 0x7C8794, 0xA07AF0, 0x3FC27F, 0x9A9AA0, 0x45A6F5, 0x1F7E83,
    // bottom colours, in case order
    0x148582, 0x4B57D6, 0xDC7430, 0xB53A86, 0x3360D8, 0x5C6672, 0x7A4FD6, 0x1E9A5A, 0x77777E, 0x1D82E4, 0x0C5F63
};

// The opacity is capped at 1 but not raised from below 0, so callers pass non-negative values.
QColor base(ColorScheme scheme, double opacity)
{
    QColor color = scheme == ColorScheme::dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    color.setAlphaF(float(std::min(opacity, 1.0)));
    return color;
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(std::min(opacity, 1.0)));
    return color;
}

} // namespace

QColor HexColor::color(double opacity) const
{
    return withOpacity(color(), opacity);
}

QString HexColor::description() const
{
    // Padding to six digits keeps leading zeros: 0x0B6F74 gives "0b6f74", then upper case after
    // the "#".
    return QLatin1Char('#') + QStringLiteral("%1").arg(rgb_, 6, 16, QLatin1Char('0')).toUpper();
}

size_t qHash(HexColor color, size_t seed)
{
    // The leading :: reaches Qt's integer overload, which this function's own name hides inside
    // the namespace.
    return ::qHash(color.rgb(), seed);
}

HexColor surfaceHex(ThemeSurface surface, ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    switch (surface) {
    case ThemeSurface::content:
        return HexColor(dark ? 0x1E1E1E : 0xFFFFFF);
    case ThemeSurface::window:
        return HexColor(dark ? 0x262626 : 0xF6F6F6);
    case ThemeSurface::group:
        return HexColor(dark ? 0x2D2D2D : 0xEFEFEF);
    case ThemeSurface::popover:
        return HexColor(dark ? 0x323232 : 0xECECEC);
    }
    // Reached only by a value outside the enum, and yields black. Without a default case,
    // compilers can warn when an enumerator is left out.
    return HexColor();
}

double controlOpacity(ControlToken token, ColorScheme scheme, ContrastLevel contrast)
{
    const bool dark = scheme == ColorScheme::dark;
    double opacity = 0;
    // Stays 1 for control and group, so increased contrast leaves those two as they are. The
    // others are strengthened: separator goes from 0.10 to 0.10 × 2.5 = 0.25.
    double factor = 1;
    switch (token) {
    case ControlToken::track:
        opacity = dark ? 0.09 : 0.07;
        factor = 1.6;
        break;
    case ControlToken::control:
        // The light face is opaque white, not black at an opacity.
        opacity = dark ? 0.14 : 1.0;
        break;
    case ControlToken::controlStroke:
        opacity = dark ? 0.08 : 0.12;
        factor = 2.5;
        break;
    case ControlToken::selected:
        opacity = dark ? 0.10 : 0.085;
        factor = 1.6;
        break;
    case ControlToken::separator:
        opacity = 0.10;
        factor = 2.5;
        break;
    case ControlToken::group:
        opacity = dark ? 0.055 : 0.045;
        break;
    case ControlToken::groupStroke:
        opacity = dark ? 0.07 : 0.06;
        factor = 2.5;
        break;
    }
    if (contrast == ContrastLevel::increased)
        opacity *= factor;
    return std::min(opacity, 1.0);
}

QColor controlColor(ControlToken token, ColorScheme scheme, ContrastLevel contrast)
{
    // Must come before base(), which would turn the light control's opacity of 1.0 into solid
    // black.
    if (token == ControlToken::control && scheme == ColorScheme::light)
        return QColor(255, 255, 255);
    return base(scheme, controlOpacity(token, scheme, contrast));
}

// Contrast acts differently per level: label ignores it, label2 gains a fixed 0.15 (light 0.56 to
// 0.71), and label3 and label4 are multiplied by 1.6 (label4 0.10 to 0.16).
double inkOpacity(InkLevel level, ColorScheme scheme, ContrastLevel contrast)
{
    const bool dark = scheme == ColorScheme::dark;
    const bool increased = contrast == ContrastLevel::increased;
    double opacity = 0;
    switch (level) {
    case InkLevel::label:
        opacity = dark ? 0.86 : 0.85;
        break;
    case InkLevel::label2:
        opacity = (dark ? 0.58 : 0.56) + (increased ? 0.15 : 0.0);
        break;
    case InkLevel::label3:
        opacity = (dark ? 0.25 : 0.26) * (increased ? 1.6 : 1.0);
        break;
    case InkLevel::label4:
        opacity = 0.10 * (increased ? 1.6 : 1.0);
        break;
    }
    return std::min(opacity, 1.0);
}

// Only accentInk, cardLine and hairline respond to contrast directly; accentSoft follows in the
// dark appearance, through the ink. pillTrack multiplies two opacities, in light 0.85 × 0.06 =
// 0.051.
StagePalette::StagePalette(ColorScheme scheme, ContrastLevel contrast)
{
    const bool dark = scheme == ColorScheme::dark;
    const bool increased = contrast == ContrastLevel::increased;
    stage = stageHex(scheme).color();
    stageDots = HexColor(dark ? 0x252629 : 0xDCDFE5).color();
    stageCard = stageCardHex(scheme).color();
    stageShade = dark ? QColor(0, 0, 0, 140) : HexColor(0x0F141F).color(0.22);
    if (dark)
        stageShade.setAlphaF(0.55f);
    // Assigned before accentSoft, which reads it back in the dark appearance.
    accentInk = accentInkHex(scheme, contrast).color();
    // Derived from the ink only in the dark appearance.
    accentSoft = dark ? withOpacity(accentInk, 0.13) : HexColor(0x0B6F74).color(0.12);
    cardLine = base(scheme, increased ? 0.20 : (dark ? 0.09 : 0.10));
    hairline = base(scheme, increased ? 0.20 : 0.08);
    track = base(scheme, dark ? 0.09 : 0.07);
    pillSelected = HexColor(dark ? 0x333338 : 0xF7F7F9).color();
    // The primary text colour (the label ink) at 0.06.
    pillTrack = base(scheme, inkOpacity(InkLevel::label, scheme, contrast) * 0.06);
    sidebarSelection = base(scheme, dark ? 0.09 : 0.075);
}

HexColor StagePalette::stageHex(ColorScheme scheme)
{
    return HexColor(scheme == ColorScheme::dark ? 0x1C1C1F : 0xF7F7F9);
}

HexColor StagePalette::stageCardHex(ColorScheme scheme)
{
    return HexColor(scheme == ColorScheme::dark ? 0x2A2A2E : 0xFFFFFF);
}

// The light values repeat the accent token's, and the dark increased value repeats the pointer
// token's. They are separate literals, so editing the token tables does not change them here.
HexColor StagePalette::accentInkHex(ColorScheme scheme, ContrastLevel contrast)
{
    const bool increased = contrast == ContrastLevel::increased;
    if (scheme == ColorScheme::dark)
        return HexColor(increased ? 0x7CEBE0 : 0x4FD6CA);
    return HexColor(increased ? 0x075A5E : 0x0B6F74);
}

HexColor sidebarTintTop(SidebarTint tint)
{
    return HexColor(kSidebarTints[std::size_t(tint)]);
}

HexColor sidebarTintBottom(SidebarTint tint)
{
    // Skips the eleven top colours: today reads index 11 (0x148582), about reads index 21
    // (0x0C5F63).
    return HexColor(kSidebarTints[11 + std::size_t(tint)]);
}

QLinearGradient sidebarTintGradient(SidebarTint tint, const QRectF& rect)
{
    // Both points share the left x, so the blend runs straight down. They are in the rectangle's
    // own coordinates, so the gradient fits only a fill at that same position.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, sidebarTintTop(tint).color());
    gradient.setColorAt(1, sidebarTintBottom(tint).color());
    return gradient;
}

HexColor StridelogTheme::tokenColor(ThemeToken token, ColorScheme scheme, bool highContrast)
{
    // The index is not range-checked, so the token must be a real enumerator.
    const std::size_t index = std::size_t(token);
    if (scheme == ColorScheme::dark)
        return HexColor(highContrast ? kDarkIncreased[index] : kDarkNormal[index]);
    return HexColor(highContrast ? kLightIncreased[index] : kLightNormal[index]);
}

const std::array<HexColor, 8>& StridelogTheme::heatRamp()
{
    // Built on the first call and shared afterwards, so callers may hold on to the reference.
    static const std::array<HexColor, 8> ramp { HexColor(0x03051A), HexColor(0x36193E), HexColor(0x701F57),
        HexColor(0xAE1759), HexColor(0xE13342), HexColor(0xF37651), HexColor(0xF6B48F), HexColor(0xFAEBDD) };
    return ramp;
}

StridelogTheme::StridelogTheme(ColorScheme scheme, ContrastLevel contrast)
    : scheme_(scheme)
    , contrast_(contrast)
{
    const bool increased = contrast == ContrastLevel::increased;
    // Fixes scheme and contrast for the lookups below, so the nine colours come from the same
    // table.
    const auto token = [&](ThemeToken t) { return tokenColor(t, scheme, increased).color(); };
    pointer_ = token(ThemeToken::pointer);
    clicks_ = token(ThemeToken::clicks);
    scroll_ = token(ThemeToken::scroll);
    keys_ = token(ThemeToken::keys);
    chartInactive_ = token(ThemeToken::chartInactive);
    accent_ = token(ThemeToken::accent);
    paused_ = token(ThemeToken::paused);
    positive_ = token(ThemeToken::positive);
    destructive_ = token(ThemeToken::destructive);
}

// The reference points into this theme, so it must not outlive it; take a copy when the theme may
// be a temporary.
const QColor& StridelogTheme::color(ThemeToken token) const
{
    switch (token) {
    case ThemeToken::accent:
        return accent_;
    case ThemeToken::pointer:
        return pointer_;
    case ThemeToken::clicks:
        return clicks_;
    case ThemeToken::scroll:
        return scroll_;
    case ThemeToken::keys:
        return keys_;
    case ThemeToken::chartInactive:
        return chartInactive_;
    case ThemeToken::paused:
        return paused_;
    case ThemeToken::positive:
        return positive_;
    case ThemeToken::destructive:
        return destructive_;
    }
    return accent_;
}

QColor StridelogTheme::ink(InkLevel level) const
{
    return base(scheme_, inkOpacity(level, scheme_, contrast_));
}

QColor StridelogTheme::controlShadow() const
{
    // Black in both appearances, unlike the tints from base(), and twice as strong in dark.
    QColor black(0, 0, 0);
    black.setAlphaF(isDark() ? 0.4f : 0.2f);
    return black;
}

QColor StridelogTheme::focusRing() const
{
    return withOpacity(accent_, contrast_ == ContrastLevel::increased ? 0.85 : 0.55);
}

QColor StridelogTheme::subtleStyle() const
{
    // Both the step to a stronger level and that level's own contrast factor apply: in light the
    // opacity goes from 0.10 to 0.26 × 1.6 = 0.416.
    return ink(contrast_ == ContrastLevel::increased ? InkLevel::label3 : InkLevel::label4);
}

} // namespace stridelog
