/*
 * Turns the colour scheme and contrast setting into a fresh set of colours on each call, and hands
 * out one shared set of fonts that depends on neither.
 */
#include "StridelogUI/Feedback/FeedbackThemeSpec.h"

#include "ORVCoreKitUI/ORVFonts.h"

namespace stridelog::FeedbackThemeSpec {

Palette palette(ColorScheme scheme, bool highContrast)
{
    const bool dark = scheme == ColorScheme::dark;
    // Contrast is tested before scheme: dark with high contrast gives the fourth value, so the
    // accent becomes 0x0E6E72, not 0x188388.
    auto pick = [&](std::uint32_t light, std::uint32_t darkValue, std::uint32_t lightHigh, std::uint32_t darkHigh) {
        if (highContrast)
            return dark ? darkHigh : lightHigh;
        return dark ? darkValue : light;
    };
    // For colours that ignore `highContrast` and follow the scheme alone.
    auto plain = [&](std::uint32_t light, std::uint32_t darkValue) { return dark ? darkValue : light; };
    const std::uint32_t accent = pick(0x0B6F74, 0x188388, 0x075A5E, 0x0E6E72);
    // Values are matched to fields by position, so swapping two of them still compiles but
    // recolours the page.
    return Palette {
        accent,
        0xFFFFFF,
        plain(0xF6F6F6, 0x262626),
        plain(0xFFFFFF, 0x1E1E1E),
        plain(0xFFFFFF, 0x1E1E1E),
        pick(0x187A31, 0x30D158, 0x156D2C, 0x5BE07A),
        pick(0xB05F00, 0xFF9F0A, 0x9A5300, 0xFFB340),
        pick(0xD70015, 0xFFADA6, 0xA50010, 0xFFC0BA),
        accent,
        0xFFFFFF,
        plain(0xEFEFEF, 0x2D2D2D),
        plain(0xF7F7F9, 0x1C1C1F),
        plain(0xFFFFFF, 0x2A2A2E),
    };
}

const Typography& typography()
{
    // Built on the first call; later calls return a reference to the same object.
    static const Typography fonts {
        orv::ORVFonts::system(22, QFont::Bold),
        orv::ORVFonts::system(13, QFont::DemiBold),
        orv::ORVFonts::system(13),
        orv::ORVFonts::system(12),
        orv::ORVFonts::system(11),
        orv::ORVFonts::monospaced(11.5),
        orv::ORVFonts::serif(34, QFont::Medium),
        orv::ORVFonts::serif(22, QFont::Medium),
    };
    return fonts;
}

} // namespace stridelog::FeedbackThemeSpec
