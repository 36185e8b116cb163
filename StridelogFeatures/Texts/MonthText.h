#pragma once
// A month's name where a text joins it to a noun ("the November stamp",
// "the board for October"). French writes the name after its preposition,
// elided before a vowel: "le timbre de novembre", "le défi d’octobre"; no
// punctuation stands in for it. Every other shipped language places its
// own words around the plain name in its texts (German "%@-Stempel",
// Spanish "sello de %@", Japanese "%@のスタンプ") and gets the name as it is.
#include "Platform/Locale.h"

#include <QString>

namespace stridelog::MonthText {

// `name` as the complement of a noun in `locale`'s language: French
// "de novembre", "d’avril", "d’août", "d’octobre" (a typographic apostrophe,
// as the French texts write it); the name itself in every other language.
QString complement(const QString& name, const Locale& locale);

} // namespace stridelog::MonthText
