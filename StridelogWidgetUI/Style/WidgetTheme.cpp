/*
 * Turns the scheme and the style into colours for the widget views. Most rules return a WidgetInk,
 * which stays symbolic until WidgetInk::color resolves it to a QColor for a scheme. An rgb ink has
 * its scheme built in when it is made, while the semantic inks look at the scheme only on
 * resolving, so the same scheme should be used for both steps. The functions are pure and share
 * only constant tables.
 */
#include "StridelogWidgetUI/Style/WidgetTheme.h"

namespace stridelog {

namespace WidgetStyles {

// Never fails, unlike fromRaw, which returns nothing for an unknown name. Case counts: "Accented"
// draws vibrant.
WidgetStyle fromRenderingMode(QStringView mode)
{
    if (mode == u"fullColor")
        return WidgetStyle::fullColor;
    if (mode == u"accented")
        return WidgetStyle::accented;
    return WidgetStyle::vibrant;
}

std::optional<WidgetStyle> fromRaw(QStringView raw)
{
    for (const auto& [style, name] : RawValues<WidgetStyle>::table)
        if (raw == QLatin1String(name))
            return style;
    return std::nullopt;
}

} // namespace WidgetStyles

QColor WidgetInk::color(WidgetScheme scheme) const
{
    QColor c;
    switch (kind) {
    case Kind::rgb:
        c = WidgetTheme::color(hex);
        break;
    case Kind::primary:
    case Kind::secondary:
    case Kind::tertiary: {
        c = scheme == WidgetScheme::dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
        // The style's level is multiplied by the ink's own opacity, so secondary at opacity 0.5
        // resolves to an alpha of 0.55 * 0.5 = 0.275. The early return matters: the shared line at
        // the end would replace that alpha with the bare opacity.
        const double level = kind == Kind::primary ? 0.88 : kind == Kind::secondary ? 0.55 : 0.3;
        c.setAlphaF(float(level * opacity));
        return c;
    }
    }
    c.setAlphaF(float(opacity));
    return c;
}

namespace WidgetTheme {

namespace {
constexpr bool isDark(WidgetScheme scheme) { return scheme == WidgetScheme::dark; }
}

QColor color(uint32_t hex)
{
    // 0x1F8C88 gives red 31, green 140, blue 136. Bits above the low 24 are ignored and the result
    // is opaque; opacity is applied by WidgetInk::color.
    return QColor(int((hex >> 16) & 0xFF), int((hex >> 8) & 0xFF), int(hex & 0xFF));
}

uint32_t tokenHex(Token token, WidgetScheme scheme)
{
    const bool dark = isDark(scheme);
    switch (token) {
    case Token::pointer:
        return dark ? 0x4FE0D2 : 0x1F8C88;
    case Token::clicks:
        return dark ? 0xFBAE7E : 0xC1692E;
    case Token::scroll:
        return dark ? 0x7F9BF0 : 0x2A4FB0;
    case Token::keys:
        return dark ? 0xEC5FB5 : 0x8A2A62;
    case Token::paused:
        return dark ? 0xFF9F0A : 0xB05F00;
    case Token::accent:
        return dark ? 0x188388 : 0x0B6F74;
    }
    return 0;
}

std::optional<Token> tokenFromRaw(QStringView raw)
{
    // Matched to allTokens by position, so the names must keep the order of that array: "scroll"
    // at index 2 yields allTokens[2].
    static constexpr std::array<const char*, 6> names { "pointer", "clicks", "scroll", "keys", "paused", "accent" };
    for (size_t i = 0; i < names.size(); ++i)
        if (raw == QLatin1String(names[i]))
            return allTokens[i];
    return std::nullopt;
}

uint32_t backgroundHex(WidgetScheme scheme)
{
    return isDark(scheme) ? 0x232325 : 0xFFFFFF;
}

WidgetInk background(WidgetScheme scheme)
{
    return WidgetInk::rgb(backgroundHex(scheme));
}

WidgetInk frameStroke(WidgetScheme scheme)
{
    return isDark(scheme) ? WidgetInk::rgb(0xFFFFFF, 0.07) : WidgetInk::rgb(0x000000, 0.06);
}

WidgetInk displayHint(WidgetScheme scheme, bool dock)
{
    // The scheme picks white or black, and `dock` picks only the strength.
    return WidgetInk::rgb(isDark(scheme) ? 0xFFFFFF : 0x000000, dock ? 0.08 : 0.07);
}

WidgetInk pausedGlyph(WidgetScheme scheme, WidgetStyle style)
{
    return WidgetStyles::isMonochrome(style) ? WidgetInk::primary() : WidgetInk::rgb(tokenHex(Token::paused, scheme));
}

WidgetInk track(WidgetScheme scheme, WidgetStyle style)
{
    // Monochrome tracks are stronger than full-colour ones in both schemes: 0.2 against 0.12 in
    // dark, 0.12 against 0.08 in light.
    const bool mono = WidgetStyles::isMonochrome(style);
    if (isDark(scheme))
        return WidgetInk::rgb(0xFFFFFF, mono ? 0.2 : 0.12);
    return WidgetInk::rgb(0x000000, mono ? 0.12 : 0.08);
}

WidgetInk pastBar(WidgetScheme scheme, WidgetStyle style)
{
    // Past days stay fainter than today's bar in either case: secondary against primary in
    // monochrome, the pointer colour at 0.3 against full strength otherwise.
    if (WidgetStyles::isMonochrome(style))
        return WidgetInk::secondary();
    return WidgetInk::rgb(tokenHex(Token::pointer, scheme), pastBarOpacity);
}

WidgetInk heatBackground(WidgetScheme scheme, WidgetStyle style)
{
    // Monochrome gets a faint translucent wash that lets the background through; full colour gets
    // an opaque fill.
    if (WidgetStyles::isMonochrome(style))
        return isDark(scheme) ? WidgetInk::rgb(0xFFFFFF, 0.06) : WidgetInk::rgb(0x000000, 0.04);
    return WidgetInk::rgb(isDark(scheme) ? 0x17181B : 0xF1F2F4);
}

WidgetInk accentInk(WidgetScheme scheme, WidgetStyle style)
{
    return WidgetStyles::isMonochrome(style) ? WidgetInk::primary() : WidgetInk::rgb(tokenHex(Token::pointer, scheme));
}

WidgetInk ink(WidgetScheme scheme, double opacity)
{
    return WidgetInk::rgb(isDark(scheme) ? 0xFFFFFF : 0x000000, opacity);
}

} // namespace WidgetTheme

} // namespace stridelog
