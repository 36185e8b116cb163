#pragma once
// What a medal is before it is drawn: its art category (one outline each),
// the finish its tier gives it, its state and the value text it prints; the
// glyph in its middle; and the colour arithmetic every medal, stamp and card
// shares: one 8-bit channel mixed between two packed colours, the fixed ink
// of each category and month, and the theme colour of a category's texts.
//
// Plain values and pure functions, safe from any thread.
#include "ActivityModel/Coding/RawValue.h"
#include "StridelogUI/Foundation/Theme.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace stridelog {

class KeyboardUIProvider;

enum class BadgeArtCategory { distance, clicks, scroll, keys, days, explorer, milestones, monthly };

template <>
struct RawValues<BadgeArtCategory> {
    using C = BadgeArtCategory;
    static constexpr std::array<std::pair<C, const char*>, 8> table { {
        { C::distance, "distance" },
        { C::clicks, "clicks" },
        { C::scroll, "scroll" },
        { C::keys, "keys" },
        { C::days, "days" },
        { C::explorer, "explorer" },
        { C::milestones, "milestones" },
        { C::monthly, "monthly" },
    } };
};

inline constexpr std::array<BadgeArtCategory, 8> allBadgeArtCategories { BadgeArtCategory::distance,
    BadgeArtCategory::clicks, BadgeArtCategory::scroll, BadgeArtCategory::keys, BadgeArtCategory::days,
    BadgeArtCategory::explorer, BadgeArtCategory::milestones, BadgeArtCategory::monthly };

enum class BadgeShapeKind { stone, button, wheel, cap, cell, waypoint, cairn, drum };

inline constexpr std::array<BadgeShapeKind, 8> allBadgeShapeKinds { BadgeShapeKind::stone, BadgeShapeKind::button,
    BadgeShapeKind::wheel, BadgeShapeKind::cap, BadgeShapeKind::cell, BadgeShapeKind::waypoint,
    BadgeShapeKind::cairn, BadgeShapeKind::drum };

// Each category has the outline in the same position.
constexpr BadgeShapeKind shapeOf(BadgeArtCategory category)
{
    return static_cast<BadgeShapeKind>(static_cast<int>(category));
}

// Ordered plain < glazed < engraved < prism; raw values 1...4.
enum class BadgeFinish { plain = 1, glazed = 2, engraved = 3, prism = 4 };

inline constexpr std::array<BadgeFinish, 4> allBadgeFinishes { BadgeFinish::plain, BadgeFinish::glazed,
    BadgeFinish::engraved, BadgeFinish::prism };

namespace BadgeFinishes {
// 1...4, else none.
std::optional<BadgeFinish> fromRaw(int raw);
// The finish a badge tier's raw value selects ("spark" plain, "steady"
// glazed, "seasoned" engraved, "legend" prism); exact, case-sensitive.
std::optional<BadgeFinish> fromTier(const QString& tier);
// "plain", "glazed", "engraved", "prism".
QString name(BadgeFinish finish);
} // namespace BadgeFinishes

class BadgeArtState {
public:
    enum class Case { filling, missed, earned, locked, justEarned, upcoming, untracked };

    static BadgeArtState filling(double fraction) { return { Case::filling, fraction }; }
    static BadgeArtState missed(double fraction) { return { Case::missed, fraction }; }
    static BadgeArtState earned() { return { Case::earned, 0 }; }
    static BadgeArtState locked() { return { Case::locked, 0 }; }
    static BadgeArtState justEarned() { return { Case::justEarned, 0 }; }
    static BadgeArtState upcoming() { return { Case::upcoming, 0 }; }
    static BadgeArtState untracked() { return { Case::untracked, 0 }; }

    Case kind() const { return case_; }
    // The fraction of filling and missed; 0 otherwise.
    double fraction() const { return fraction_; }

    // Same case; for filling and missed also equal fractions as numbers (a
    // NaN fraction equals nothing).
    bool operator==(const BadgeArtState& other) const
    {
        if (case_ != other.case_)
            return false;
        return (case_ != Case::filling && case_ != Case::missed) || fraction_ == other.fraction_;
    }

    // "earned", "filling(0.847)": the case, and the fraction in its shortest
    // exact form.
    QString description() const;

private:
    BadgeArtState(Case c, double fraction)
        : case_(c)
        , fraction_(fraction)
    {
    }
    Case case_;
    double fraction_;
};

struct BadgeArtValue {
    QString number; // formatted by the caller
    QString unit; // possibly empty

    friend bool operator==(const BadgeArtValue&, const BadgeArtValue&) = default;
};

// A medal's glyph: a symbol by name, one of the application's own pictures
// (with the symbol shown where it has none of that name), or the keyboard
// surfaces' symbol.
class BadgeGlyph {
public:
    enum class Case { symbol, custom, inputSymbol };

    static BadgeGlyph symbol(QString name) { return BadgeGlyph(Case::symbol, std::move(name), {}); }
    static BadgeGlyph custom(QString name, QString placeholder)
    {
        return BadgeGlyph(Case::custom, std::move(name), std::move(placeholder));
    }
    static BadgeGlyph inputSymbol() { return BadgeGlyph(Case::inputSymbol, {}, {}); }

    Case kind() const { return case_; }
    const QString& name() const { return name_; }
    const QString& placeholder() const { return placeholder_; }

    // The image name to draw: a symbol's name; "badge.glyph.<name>" for an
    // own picture, else the placeholder; the provider's symbol for the
    // keyboard, none without a provider.
    std::optional<QString> resolvedName(const KeyboardUIProvider* keyboardUI) const;

    // The 13 names of the application's own glyph pictures.
    static bool isOwnImageName(const QString& name);
    static const std::array<const char*, 13>& ownImageNames();

    friend bool operator==(const BadgeGlyph&, const BadgeGlyph&) = default;

private:
    BadgeGlyph(Case c, QString name, QString placeholder)
        : case_(c)
        , name_(std::move(name))
        , placeholder_(std::move(placeholder))
    {
    }
    Case case_;
    QString name_;
    QString placeholder_;
};

namespace BadgeColors {
// One 8-bit channel (shift 16 red, 8 green, 0 blue) of `from` mixed toward
// `to` by `fraction` (not clamped, so it extrapolates), rounded half away
// from zero, clamped to 0...255; 255 for NaN. A shift of 32 or more reads 0.
std::uint32_t mixChannel(std::uint32_t from, std::uint32_t to, int shift, double fraction);
// All three channels of `from` mixed toward `to`.
HexColor mix(HexColor from, HexColor to, double fraction);
inline HexColor darkened(HexColor ink, double by) { return mix(ink, HexColor(0x000000), by); }
inline HexColor lightened(HexColor ink, double by) { return mix(ink, HexColor(0xFFFFFF), by); }
// The category's fixed medal ink.
HexColor categoryInk(BadgeArtCategory category);
// The month's ink; the month clamped to 1...12.
HexColor monthInk(int month);
// The medal ink: a monthly medal with a month takes the month's, every
// other medal its category's.
HexColor medalInk(BadgeArtCategory category, std::optional<int> month);
// The theme colour of a category's texts, tiles and bars.
QColor themeInk(BadgeArtCategory category, const StridelogTheme& theme);
} // namespace BadgeColors

} // namespace stridelog
