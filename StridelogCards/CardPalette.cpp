/*
 * Turns a card appearance into concrete colours and builds the fonts that the card's parts measure
 * and draw with. The palette constructor fills its fields from one of two literal tables. The font
 * functions go through make(): those of a fixed size keep the result in a function-local static
 * and return a reference to it, while those that take a size build a new font on each call. Code
 * that measures a text and code that draws it must ask for the same font, or frames and glyphs
 * stop matching.
 */
#include "StridelogCards/CardPalette.h"

#include "ORVCoreKitUI/ORVFonts.h"

#include <cmath>

namespace stridelog {

namespace {

// Opacity runs from 0 to 1 and defaults to opaque: 0.14 gives a colour at 14 % strength over what
// lies beneath it.
QColor rgb(int r, int g, int b, double opacity = 1)
{
    QColor color(r, g, b);
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

CardColorScheme colorScheme(CardAppearance appearance)
{
    return appearance == CardAppearance::dark ? CardColorScheme::dark : CardColorScheme::light;
}

CardPalette::CardPalette(CardAppearance appearance)
{
    // Each branch has to set every field, because a QColor left out stays invalid and would paint
    // as black.
    if (appearance == CardAppearance::dark) {
        background = rgb(18, 21, 23);
        glow = rgb(79, 224, 210, 0.14);
        ink = rgb(242, 244, 244);
        secondaryInk = rgb(242, 244, 244, 0.58);
        line = rgb(242, 244, 244, 0.14);
        teal = rgb(79, 224, 210);
        clicks = rgb(251, 174, 126);
        scroll = rgb(127, 155, 240);
        keys = rgb(236, 95, 181);
    } else {
        background = rgb(243, 245, 244);
        glow = rgb(31, 140, 136, 0.16);
        ink = rgb(20, 24, 27);
        secondaryInk = rgb(20, 24, 27, 0.56);
        line = rgb(20, 24, 27, 0.12);
        teal = rgb(31, 140, 136);
        clicks = rgb(194, 106, 46);
        scroll = rgb(42, 79, 176);
        keys = rgb(138, 42, 98);
    }
}

namespace CardFonts {

QFont make(double pixels, int weight, bool serif)
{
    // The size 12 is only a start value, as setPixelSize() below replaces it. Sizes round to the
    // nearest whole pixel with a floor of 1, since QFont rejects zero: 33.6 becomes 34 and 0.2
    // becomes 1.
    QFont font = serif ? orv::ORVFonts::serif(12, weight) : orv::ORVFonts::system(12, weight);
    // Pixels, not points: a card is the same on every screen and in every
    // image, whatever their dots per inch.
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setWeight(QFont::Weight(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

const QFont& headerTitle()
{
    // Made on the first call and not at program start, because a QFont needs the application
    // object to exist. The reference stays valid until exit.
    static const QFont font = make(34, QFont::Bold);
    return font;
}

const QFont& headerDate()
{
    static const QFont font = make(34, QFont::Normal);
    return font;
}

const QFont& statSymbolFont()
{
    static const QFont font = make(24, QFont::Medium);
    return font;
}

const QFont& statLabel()
{
    static const QFont font = make(26, QFont::Normal);
    return font;
}

const QFont& statValue()
{
    static const QFont font = make(52, QFont::DemiBold);
    return font;
}

const QFont& statUnit()
{
    static const QFont font = make(26, QFont::Medium);
    return font;
}

const QFont& footerAppName()
{
    static const QFont font = make(32, QFont::DemiBold);
    return font;
}

const QFont& footerText()
{
    static const QFont font = make(26, QFont::Normal);
    return font;
}

const QFont& chartLabel(bool highlighted)
{
    static const QFont strong = make(24, QFont::DemiBold);
    static const QFont plain = make(24, QFont::Normal);
    return highlighted ? strong : plain;
}

const QFont& rulerText()
{
    static const QFont font = make(26, QFont::Normal);
    return font;
}

QFont heroNumber(double size)
{
    return make(size, QFont::DemiBold);
}

double heroUnitSize(double size)
{
    return std::round(0.3 * size); // std::round takes halves away from zero
}

QFont heroUnit(double size)
{
    return make(heroUnitSize(size), QFont::Medium);
}

QFont comparison(double size)
{
    QFont font = make(size, QFont::Normal, true);
    font.setItalic(true);
    return font;
}

} // namespace CardFonts

} // namespace stridelog
