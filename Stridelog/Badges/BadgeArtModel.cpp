/*
 * Maps the stored forms of a badge to what the painters need: tiers to finishes, glyphs to image
 * names, and categories or months to inks. Several lookups index a table by an enum's position, so
 * the enums in the header and the tables here must change together. Colour mixing rests on one
 * function that works on a single channel, and mix calls it three times to rebuild a packed
 * colour.
 */
#include "Stridelog/Badges/BadgeArtModel.h"

#include "StridelogUI/Providers/InterfaceProviders.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace stridelog {

std::optional<BadgeFinish> BadgeFinishes::fromRaw(int raw)
{
    // The cast below relies on the finishes being numbered 1 to 4 without gaps; 0 or 5 would
    // otherwise become a finish with no enumerator.
    if (raw < 1 || raw > 4)
        return std::nullopt;
    return static_cast<BadgeFinish>(raw);
}

std::optional<BadgeFinish> BadgeFinishes::fromTier(const QString& tier)
{
    if (tier == QLatin1String("spark"))
        return BadgeFinish::plain;
    if (tier == QLatin1String("steady"))
        return BadgeFinish::glazed;
    if (tier == QLatin1String("seasoned"))
        return BadgeFinish::engraved;
    if (tier == QLatin1String("legend"))
        return BadgeFinish::prism;
    // Unknown tiers are left for the caller to settle; the fixtures, for one, choose plain.
    return std::nullopt;
}

QString BadgeFinishes::name(BadgeFinish finish)
{
    switch (finish) {
    case BadgeFinish::plain:
        return QStringLiteral("plain");
    case BadgeFinish::glazed:
        return QStringLiteral("glazed");
    case BadgeFinish::engraved:
        return QStringLiteral("engraved");
    case BadgeFinish::prism:
        return QStringLiteral("prism");
    }
    return QStringLiteral("plain");
}

QString BadgeArtState::description() const
{
    // Listed in the order of Case, which indexes it directly. A case inserted in the enum needs
    // its name at the same position, or later states would be described wrongly.
    static constexpr std::array names { "filling", "missed", "earned", "locked", "justEarned", "upcoming",
        "untracked" };
    QString text = QLatin1String(names[static_cast<size_t>(case_)]);
    if (case_ == Case::filling || case_ == Case::missed)
        text += QLatin1Char('(') + QString::number(fraction_, 'g', QLocale::FloatingPointShortest) + QLatin1Char(')');
    return text;
}

// Names are stored without the "badge.glyph." prefix, which resolvedName adds. A name missing here
// makes a custom glyph fall back to its placeholder.
const std::array<const char*, 13>& BadgeGlyph::ownImageNames()
{
    static constexpr std::array<const char*, 13> names { "route", "path", "keycaps", "page", "tower", "heat",
        "compass", "strait", "canyon", "river", "trio", "lake", "spire" };
    return names;
}

bool BadgeGlyph::isOwnImageName(const QString& name)
{
    const auto& names = ownImageNames();
    return std::any_of(names.begin(), names.end(), [&](const char* own) { return name == QLatin1String(own); });
}

std::optional<QString> BadgeGlyph::resolvedName(const KeyboardUIProvider* keyboardUI) const
{
    switch (case_) {
    case Case::symbol:
        return name_;
    case Case::custom:
        return isOwnImageName(name_) ? QStringLiteral("badge.glyph.") + name_ : placeholder_;
    case Case::inputSymbol:
        // No provider means no glyph name at all, not an empty one; the pointer is used only
        // during this call.
        if (!keyboardUI)
            return std::nullopt;
        return keyboardUI->sidebarSymbol();
    }
    return std::nullopt;
}

std::uint32_t BadgeColors::mixChannel(std::uint32_t from, std::uint32_t to, int shift, double fraction)
{
    // Shifting a 32-bit value by a negative amount or by 32 and more is undefined, so such shifts
    // read both channels as 0.
    const bool inRange = shift >= 0 && shift < 32;
    const double a = inRange ? double((from >> shift) & 0xFFu) : 0.0;
    const double b = inRange ? double((to >> shift) & 0xFFu) : 0.0;
    const double v = std::round(a + (b - a) * fraction); // halves away from zero
    // The negated test also catches NaN, and both bounds are applied before the cast, which is
    // undefined for doubles that do not fit. For example, 18 mixed halfway to 255 is 136.5 and
    // rounds to 137.
    if (!(v < 255)) // NaN too
        return 255;
    if (v < 0)
        return 0;
    return std::uint32_t(v);
}

HexColor BadgeColors::mix(HexColor from, HexColor to, double fraction)
{
    const std::uint32_t r = mixChannel(from.rgb(), to.rgb(), 16, fraction);
    const std::uint32_t g = mixChannel(from.rgb(), to.rgb(), 8, fraction);
    const std::uint32_t b = mixChannel(from.rgb(), to.rgb(), 0, fraction);
    // Each channel is already within 0 to 255, so the shifted parts cannot overlap. 0x12827C mixed
    // halfway to black gives 9, 65 and 62, packed as 0x09413E.
    return HexColor((r << 16) | (g << 8) | b);
}

HexColor BadgeColors::categoryInk(BadgeArtCategory category)
{
    // One ink per category in enum order; a new category needs an entry here, or the index runs
    // past the end.
    static constexpr std::array<std::uint32_t, 8> inks { 0x12827C, 0xBD5419, 0x3554C4, 0xA32E76, 0x966000,
        0x2B7F43, 0xB3303E, 0x1C7896 };
    return HexColor(inks[static_cast<size_t>(category)]);
}

HexColor BadgeColors::monthInk(int month)
{
    static constexpr std::array<std::uint32_t, 12> inks { 0x3E6CC4, 0x7C4FC4, 0x2A8052, 0xB2487E, 0x4A8223,
        0x9C6200, 0xC14C27, 0xA0661C, 0x9C3A6C, 0x1C7896, 0x5557BC, 0xB03646 };
    // Clamping comes before the step to a zero-based index, so month 0 reads entry 0 and month 13
    // reads entry 11.
    return HexColor(inks[size_t(std::clamp(month, 1, 12) - 1)]);
}

HexColor BadgeColors::medalInk(BadgeArtCategory category, std::optional<int> month)
{
    // A month given for any other category is ignored, and a monthly medal without one uses the
    // last category ink.
    if (category == BadgeArtCategory::monthly && month)
        return monthInk(*month);
    return categoryInk(category);
}

QColor BadgeColors::themeInk(BadgeArtCategory category, const StridelogTheme& theme)
{
    // Only days, explorer and milestones need this flag: their colours are fixed here as pairs,
    // the lighter one for dark themes, while the other categories take theirs from the theme.
    const bool dark = theme.isDark();
    switch (category) {
    case BadgeArtCategory::distance:
        return theme.pointer();
    case BadgeArtCategory::clicks:
        return theme.clicks();
    case BadgeArtCategory::scroll:
        return theme.scroll();
    case BadgeArtCategory::keys:
        return theme.keys();
    case BadgeArtCategory::days:
        return HexColor(dark ? 0xF2B945 : 0x8A5800).color();
    case BadgeArtCategory::explorer:
        return HexColor(dark ? 0x6FD38A : 0x237A3D).color();
    case BadgeArtCategory::milestones:
        return HexColor(dark ? 0xFF8E98 : 0xB3303E).color();
    case BadgeArtCategory::monthly:
        return theme.palette().accentInk;
    }
    return theme.pointer();
}

} // namespace stridelog
