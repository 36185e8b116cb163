#pragma once
// The application's colours, in one place: the semantic token colours per
// appearance and contrast, the surface greys, the drawn-control tints, the
// ink levels of text and the stage palette of settings-like pages. Every
// view asks the theme of its environment (StridelogUI/Foundation/ViewEnvironment.h), so
// light and dark appearance and increased contrast change them all at once.
//
// All colours are sRGB. Sizes elsewhere in the interface are points, and one
// point is one device-independent pixel.
#include "ActivityModel/Coding/RawValue.h"

#include <QColor>
#include <QLinearGradient>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstdint>

namespace stridelog {

enum class ColorScheme { light, dark };

template <>
struct RawValues<ColorScheme> {
    static constexpr std::array<std::pair<ColorScheme, const char*>, 2> table { {
        { ColorScheme::light, "light" },
        { ColorScheme::dark, "dark" },
    } };
};

// Mirrors the desktop's increase-contrast preference.
enum class ContrastLevel { normal, increased };

template <>
struct RawValues<ContrastLevel> {
    static constexpr std::array<std::pair<ContrastLevel, const char*>, 2> table { {
        { ContrastLevel::normal, "normal" },
        { ContrastLevel::increased, "increased" },
    } };
};

// A 24-bit sRGB colour, 0xRRGGBB; bits above the low 24 are dropped.
class HexColor {
public:
    constexpr HexColor() = default;
    constexpr explicit HexColor(std::uint32_t rgb)
        : rgb_(rgb & 0xFFFFFFu)
    {
    }

    constexpr std::uint32_t rgb() const { return rgb_; }
    constexpr double red() const { return double((rgb_ >> 16) & 0xFF) / 255.0; }
    constexpr double green() const { return double((rgb_ >> 8) & 0xFF) / 255.0; }
    constexpr double blue() const { return double(rgb_ & 0xFF) / 255.0; }
    // Opaque.
    QColor color() const { return QColor::fromRgb(QRgb(0xFF000000u | rgb_)); }
    QColor color(double opacity) const;
    // "#0B6F74": upper-case, always six digits.
    QString description() const;

    constexpr bool operator==(const HexColor&) const = default;

private:
    std::uint32_t rgb_ = 0;
};

size_t qHash(HexColor color, size_t seed = 0);

enum class ThemeToken { accent, pointer, clicks, scroll, keys, chartInactive, paused, positive, destructive };

template <>
struct RawValues<ThemeToken> {
    using T = ThemeToken;
    static constexpr std::array<std::pair<T, const char*>, 9> table { {
        { T::accent, "accent" },
        { T::pointer, "pointer" },
        { T::clicks, "clicks" },
        { T::scroll, "scroll" },
        { T::keys, "keys" },
        { T::chartInactive, "chartInactive" },
        { T::paused, "paused" },
        { T::positive, "positive" },
        { T::destructive, "destructive" },
    } };
};

// Background greys; the same at both contrast levels.
enum class ThemeSurface { content, window, group, popover };

template <>
struct RawValues<ThemeSurface> {
    using T = ThemeSurface;
    static constexpr std::array<std::pair<T, const char*>, 4> table { {
        { T::content, "content" },
        { T::window, "window" },
        { T::group, "group" },
        { T::popover, "popover" },
    } };
};

HexColor surfaceHex(ThemeSurface surface, ColorScheme scheme);
inline QColor surfaceColor(ThemeSurface surface, ColorScheme scheme) { return surfaceHex(surface, scheme).color(); }

// Tints of drawn controls: black (light) or white (dark) at an opacity per
// role, appearance and contrast; the light control face is opaque white.
enum class ControlToken { track, control, controlStroke, selected, separator, group, groupStroke };

template <>
struct RawValues<ControlToken> {
    using T = ControlToken;
    static constexpr std::array<std::pair<T, const char*>, 7> table { {
        { T::track, "track" },
        { T::control, "control" },
        { T::controlStroke, "controlStroke" },
        { T::selected, "selected" },
        { T::separator, "separator" },
        { T::group, "group" },
        { T::groupStroke, "groupStroke" },
    } };
};

double controlOpacity(ControlToken token, ColorScheme scheme, ContrastLevel contrast);
QColor controlColor(ControlToken token, ColorScheme scheme, ContrastLevel contrast);

// Shared control sizes, in points.
namespace ControlMetrics {
inline constexpr QSizeF switchTrack { 38, 22 };
inline constexpr QSizeF switchKnob { 24, 18 };
inline constexpr double segmentedHeight = 26;
inline constexpr double segmentedSmallHeight = 22;
inline constexpr double buttonHeight = 24;
inline constexpr double largeButtonHeight = 30;
inline constexpr double iconButtonSide = 28;
inline constexpr double menuButtonHeight = 24;
inline constexpr double segmentRadius = 6;
inline constexpr double buttonRadius = 6;
inline constexpr double fieldRadius = 6;
inline constexpr double groupRadius = 10;
inline constexpr double groupRowMinHeight = 40;
inline constexpr double sidebarRowHeight = 28;
inline constexpr double sidebarSelectionRadius = 7;
inline constexpr double focusRingWidth = 3;
} // namespace ControlMetrics

// Text inks, primary to quaternary: black (light) or white (dark) at an
// opacity per level, appearance and contrast.
enum class InkLevel { label, label2, label3, label4 };

inline constexpr std::array<InkLevel, 4> allInkLevels { InkLevel::label, InkLevel::label2, InkLevel::label3,
    InkLevel::label4 };

double inkOpacity(InkLevel level, ColorScheme scheme, ContrastLevel contrast);

// The twelve colours of stage pages.
struct StagePalette {
    QColor stage;
    QColor stageDots;
    QColor stageCard;
    QColor stageShade;
    QColor accentInk;
    QColor accentSoft;
    QColor cardLine;
    QColor hairline;
    QColor track;
    QColor pillSelected;
    QColor pillTrack;
    QColor sidebarSelection;

    StagePalette(ColorScheme scheme, ContrastLevel contrast);

    static HexColor stageHex(ColorScheme scheme);
    static HexColor stageCardHex(ColorScheme scheme);
    static HexColor accentInkHex(ColorScheme scheme, ContrastLevel contrast);

    bool operator==(const StagePalette&) const = default;
};

// The gradient behind each main-window destination's sidebar icon; the same
// in every appearance.
enum class SidebarTint { today, history, heatMap, keyboard, scroll, lifetime, challenges, widgets, settings,
    feedback, about };

template <>
struct RawValues<SidebarTint> {
    using T = SidebarTint;
    static constexpr std::array<std::pair<T, const char*>, 11> table { {
        { T::today, "today" },
        { T::history, "history" },
        { T::heatMap, "heatMap" },
        { T::keyboard, "keyboard" },
        { T::scroll, "scroll" },
        { T::lifetime, "lifetime" },
        { T::challenges, "challenges" },
        { T::widgets, "widgets" },
        { T::settings, "settings" },
        { T::feedback, "feedback" },
        { T::about, "about" },
    } };
};

HexColor sidebarTintTop(SidebarTint tint);
HexColor sidebarTintBottom(SidebarTint tint);
// Top colour at the rectangle's top edge, bottom colour at its bottom edge.
QLinearGradient sidebarTintGradient(SidebarTint tint, const QRectF& rect);

// The value views draw with: built for one appearance and one contrast level,
// holding the nine token colours ready to draw.
class StridelogTheme {
public:
    StridelogTheme(ColorScheme scheme, ContrastLevel contrast);

    // The plain table value; `highContrast` picks the increased columns.
    static HexColor tokenColor(ThemeToken token, ColorScheme scheme, bool highContrast);
    // The eight stops of the warm heat ramp, darkest first.
    static const std::array<HexColor, 8>& heatRamp();

    ColorScheme scheme() const { return scheme_; }
    ContrastLevel contrast() const { return contrast_; }
    bool isDark() const { return scheme_ == ColorScheme::dark; }

    const QColor& pointer() const { return pointer_; }
    const QColor& clicks() const { return clicks_; }
    const QColor& scroll() const { return scroll_; }
    const QColor& keys() const { return keys_; }
    const QColor& chartInactive() const { return chartInactive_; }
    const QColor& accent() const { return accent_; }
    const QColor& paused() const { return paused_; }
    const QColor& positive() const { return positive_; }
    const QColor& destructive() const { return destructive_; }

    const QColor& color(ThemeToken token) const;
    QColor control(ControlToken token) const { return controlColor(token, scheme_, contrast_); }
    QColor ink(InkLevel level) const;
    StagePalette palette() const { return StagePalette(scheme_, contrast_); }
    QColor surface(ThemeSurface surface) const { return surfaceColor(surface, scheme_); }

    // Under the selected segment of a segmented control.
    QColor controlShadow() const;
    // The keyboard focus ring, drawn ControlMetrics::focusRingWidth wide.
    QColor focusRing() const;
    // Link captions: the pointer colour in the dark scheme, else the accent.
    const QColor& linkColor() const { return isDark() ? pointer_ : accent_; }
    // A faint fill: the quaternary ink, or the tertiary with increased contrast.
    QColor subtleStyle() const;

    bool operator==(const StridelogTheme&) const = default;

private:
    ColorScheme scheme_;
    ContrastLevel contrast_;
    QColor pointer_, clicks_, scroll_, keys_, chartInactive_, accent_, paused_, positive_, destructive_;
};

} // namespace stridelog
