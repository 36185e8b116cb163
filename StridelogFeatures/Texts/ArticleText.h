#pragma once
// Italian joins its article to a figure that is read beginning with a vowel:
// "all’89%", "dall’8 marzo", "l’11 novembre", where the texts write "al %@",
// "dal %@", "il %@" around a slot the figure fills. The catalogues cannot say
// which figure comes, so the filled text is mended: an article (bare or joined
// to a preposition) standing before such a figure takes its elided form, with
// the typographic apostrophe the Italian texts use; before a zero, read
// "zero", it takes the form "lo" ("allo 0%", "lo 0,5%"). Other languages,
// and figures read with another consonant ("al 25%", "dal 9 marzo",
// "dal 1° marzo"), are left as they are.
#include "Platform/Locale.h"

#include <QString>

namespace stridelog::ArticleText {

// `text` with every article before a vowel-read figure elided in `locale`'s
// language (Italian); `text` itself in every other language.
QString beforeFigures(const QString& text, const Locale& locale);

} // namespace stridelog::ArticleText
