#pragma once
// Plain text put into Qt's rich text (a QLabel or QTextDocument reading
// HTML). Qt's HTML reader folds every space character into a plain space,
// which a line may break at, except U+00A0: the narrow no-break space French
// sets before ";", "?", "!" and ":" (U+202F) would let a line begin with the
// mark. The helpers keep it as written. Any thread; pure functions.
#include <QString>

namespace orv::ORVRichText {

// `text` HTML-escaped, each U+202F kept unbroken.
QString escaped(const QString& text);

// Already-escaped HTML (its tags and entities as they are) with each U+202F
// kept unbroken.
QString keepingNoBreakSpaces(const QString& html);

} // namespace orv::ORVRichText
