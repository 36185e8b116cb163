#pragma once
// How a widget is drawn now (full colour, or one of the two monochrome
// renderings) and the colour rules of every widget view. A colour is either
// an sRGB value with an opacity or one of the three semantic foreground
// styles, which a monochrome rendering resolves on its own. Pure; any thread.
#include "ActivityModel/Coding/RawValue.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace stridelog {

enum class WidgetStyle { fullColor, vibrant, accented };

template <>
struct RawValues<WidgetStyle> {
    static constexpr std::array<std::pair<WidgetStyle, const char*>, 3> table { {
        { WidgetStyle::fullColor, "fullColor" },
        { WidgetStyle::vibrant, "vibrant" },
        { WidgetStyle::accented, "accented" },
    } };
};

namespace WidgetStyles {
inline constexpr bool isMonochrome(WidgetStyle style) { return style != WidgetStyle::fullColor; }
// The host's rendering mode by name: "fullColor" and "accented" are
// themselves, any other mode (one added later included) draws vibrant.
WidgetStyle fromRenderingMode(QStringView mode);
// Exactly the three raw values, case-sensitive.
std::optional<WidgetStyle> fromRaw(QStringView raw);
}

enum class WidgetScheme { light, dark };

// A colour of the theme: a plain sRGB value at an opacity, or a semantic
// foreground style.
struct WidgetInk {
    enum class Kind { rgb, primary, secondary, tertiary };
    Kind kind = Kind::rgb;
    uint32_t hex = 0; // 0xRRGGBB for rgb
    double opacity = 1;

    static constexpr WidgetInk rgb(uint32_t hex, double opacity = 1) { return { Kind::rgb, hex, opacity }; }
    static constexpr WidgetInk primary() { return { Kind::primary, 0, 1 }; }
    static constexpr WidgetInk secondary() { return { Kind::secondary, 0, 1 }; }
    static constexpr WidgetInk tertiary() { return { Kind::tertiary, 0, 1 }; }

    constexpr WidgetInk withOpacity(double value) const { return { kind, hex, value }; }
    // The colour on a widget of the scheme; the semantic styles are the
    // scheme's foreground at full, 0.55 and 0.3 opacity.
    QColor color(WidgetScheme scheme) const;

    constexpr bool operator==(const WidgetInk&) const = default;
};

namespace WidgetTheme {

enum class Token { pointer, clicks, scroll, keys, paused, accent };
inline constexpr std::array<Token, 6> allTokens { Token::pointer, Token::clicks, Token::scroll, Token::keys,
    Token::paused, Token::accent };

inline constexpr double pastBarOpacity = 0.3;
inline constexpr std::array<uint32_t, 4> heatRampLightHex { 0xCDE8E6, 0x4FB2AC, 0x0E6B68, 0x073438 };
inline constexpr std::array<uint32_t, 4> heatRampDarkHex { 0x183C40, 0x188388, 0x4FE0D2, 0xE2FFF8 };

QColor color(uint32_t hex);
uint32_t tokenHex(Token token, WidgetScheme scheme);
std::optional<Token> tokenFromRaw(QStringView raw);

uint32_t backgroundHex(WidgetScheme scheme);
WidgetInk background(WidgetScheme scheme);
WidgetInk frameStroke(WidgetScheme scheme);
WidgetInk displayHint(WidgetScheme scheme, bool dock);
WidgetInk pausedGlyph(WidgetScheme scheme, WidgetStyle style);
WidgetInk track(WidgetScheme scheme, WidgetStyle style);
WidgetInk pastBar(WidgetScheme scheme, WidgetStyle style);
WidgetInk heatBackground(WidgetScheme scheme, WidgetStyle style);
// The pointer colour in full colour, the primary style otherwise: today's
// bar, progress fills and the challenge's accent.
WidgetInk accentInk(WidgetScheme scheme, WidgetStyle style);
// White in the dark scheme, black in the light one, at an opacity.
WidgetInk ink(WidgetScheme scheme, double opacity);

} // namespace WidgetTheme

} // namespace stridelog
