#pragma once
// Unicode character properties, grapheme clusters, normalisation and case
// mapping over ICU, for code that checks or folds text (player names, model
// identifiers). Every function may be called from any thread; the break
// iterator and the collator are built once per thread.
#include <QList>
#include <QString>

#include <string>

namespace stridelog::unicode {

using Scalars = std::u32string;

// General categories.
bool isLetter(char32_t c); // Lu, Ll, Lt, Lm, Lo
bool isCombiningMark(char32_t c); // Mn, Mc
bool isDecimalDigit(char32_t c); // Nd
bool isSpaceSeparator(char32_t c); // Zs

// Binary and enumerated properties.
bool isAlphabetic(char32_t c);
bool isWhiteSpace(char32_t c);
bool isDefaultIgnorable(char32_t c);
bool isEmoji(char32_t c);
bool isEmojiPresentation(char32_t c);
// Any numeric type (decimal, digit or numeric).
bool hasNumericValue(char32_t c);
// The canonical combining class (9 for a virama).
int combiningClass(char32_t c);

// Extended grapheme clusters (user-perceived characters), each as its
// scalars; every scalar alone when the break rules cannot be loaded.
QList<Scalars> graphemeClusters(const QString& text);

// Compatibility composition (NFKC); the text as given when ICU fails.
QString normalizedNFKC(const QString& text);
// Full lower-case mapping by the root locale's rules (no Turkish dotless i).
QString lowercasedRoot(const QString& text);

// Compares by base letters only (neither case nor accents decide), by the
// language-neutral order; -1, 0 or 1.
int compareIgnoringCaseAndAccents(const QString& a, const QString& b);

} // namespace stridelog::unicode
