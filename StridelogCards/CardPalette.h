#pragma once
// The two looks of a share card: a fixed palette of nine sRGB colours per
// appearance and the card's fixed type sizes. A card is drawn the same
// whatever the desktop's own theme. Pure values; fonts are made on the main
// thread.
#include "StridelogFeatures/Share/ShareCardKind.h"

#include <QColor>
#include <QFont>

namespace stridelog {

// The colour scheme a card's drawing is told (light or dark), from its
// appearance.
enum class CardColorScheme { light, dark };
CardColorScheme colorScheme(CardAppearance appearance);

struct CardPalette {
    QColor background; // card fill; ruler marker fill
    QColor glow; // corner glow
    QColor ink; // main text
    QColor secondaryInk; // secondary text, ruler ticks and labels
    QColor line; // rules, chart baseline, future bars, ruler track
    QColor teal; // hero fraction, chart bars, ruler fill and marker ring
    QColor clicks; // stat symbols, by kind
    QColor scroll;
    QColor keys;

    explicit CardPalette(CardAppearance appearance);
    bool operator==(const CardPalette&) const = default;
};

// The card's type. Sizes are pixels of the rendered card (one point is one
// pixel); weights as QFont::Weight. The interface family serves for the
// platform's system font and for its rounded design alike.
namespace CardFonts {

const QFont& headerTitle(); // 34 bold
const QFont& headerDate(); // 34 regular
const QFont& statSymbolFont(); // 24 medium (the symbols are drawn, at 24 px)
const QFont& statLabel(); // 26 regular
const QFont& statValue(); // 52 semibold, tabular digits
const QFont& statUnit(); // 26 medium
const QFont& footerAppName(); // 32 semibold
const QFont& footerText(); // 26 regular
const QFont& chartLabel(bool highlighted); // 24 semibold / regular, tabular digits
const QFont& rulerText(); // 26 regular, tabular digits

// The hero number at `size` (semibold, tabular digits).
QFont heroNumber(double size);
// The hero unit and the space before it: 0.3 × size rounded to a whole
// pixel, halves away from zero.
double heroUnitSize(double size);
QFont heroUnit(double size);
// The comparison line: the serif design, italic, regular (upright for a
// text without italics: orv::ORVFonts::italicFor).
QFont comparison(double size);

// A font of the interface family at `pixels` (fractions kept).
QFont make(double pixels, int weight, bool serif = false);

} // namespace CardFonts

} // namespace stridelog
