/*
 * Answers questions about characters and text by passing them to ICU and converting the results
 * back to Qt types. The category tests share one lookup, while the property tests ask ICU
 * directly. Clustering and comparison each keep an ICU object per thread, because using it changes
 * its state or building it is costly. Those two and normalisation fall back to a simpler result
 * when ICU fails, so callers see no error.
 */
#include "Platform/Unicode.h"

#include "Platform/IcuSupport.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <memory>

namespace stridelog::unicode {

namespace {

using icusupport::toQString;
using icusupport::toUnicode;

int8_t category(char32_t c)
{
    return u_charType(static_cast<UChar32>(c));
}

Scalars scalarsOf(const QString& text)
{
    // A surrogate pair becomes one scalar: U+1F600 is two QChars but one entry here.
    const QList<uint> ucs4 = text.toUcs4();
    return Scalars(ucs4.cbegin(), ucs4.cend());
}

} // namespace

// Narrower than isAlphabetic(): the Roman numeral U+2167 is a letter number, so it is alphabetic
// but no letter here.
bool isLetter(char32_t c)
{
    switch (category(c)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
        return true;
    default:
        return false;
    }
}

// Enclosing marks such as U+20DD are not counted.
bool isCombiningMark(char32_t c)
{
    const int8_t type = category(c);
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK;
}

bool isDecimalDigit(char32_t c) { return category(c) == U_DECIMAL_DIGIT_NUMBER; }

bool isSpaceSeparator(char32_t c) { return category(c) == U_SPACE_SEPARATOR; }

bool isAlphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

bool isWhiteSpace(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE); }

bool isDefaultIgnorable(char32_t c)
{
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// Also true for the plain digits, "#" and "*", which carry the Emoji property;
// isEmojiPresentation() is false for them.
bool isEmoji(char32_t c)
{
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI);
}

bool isEmojiPresentation(char32_t c)
{
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_PRESENTATION);
}

// Wider than isDecimalDigit(): the fraction U+00BD passes here but not there.
bool hasNumericValue(char32_t c)
{
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

int combiningClass(char32_t c) { return u_getCombiningClass(static_cast<UChar32>(c)); }

QList<Scalars> graphemeClusters(const QString& text)
{
    QList<Scalars> clusters;
    if (text.isEmpty())
        return clusters;
    // Creating a break iterator loads rule data; one per thread is kept.
    thread_local std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        // A failure is kept as null for the life of the thread and not tried again.
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!it) {
        // Without break data every scalar stands alone; still safe.
        for (char32_t c : scalarsOf(text))
            clusters.append(Scalars(1, c));
        return clusters;
    }
    // The iterator refers to this string instead of copying it, so the string must outlive the
    // loop. The next call sets new text before it moves the iterator.
    const icu::UnicodeString u = toUnicode(text);
    it->setText(u);
    int32_t start = it->first();
    // Neighbouring boundaries, counted in UTF-16 units, enclose one cluster. For "e", U+0301, "x"
    // they are 0, 2 and 3, giving one cluster of two scalars and one of a single scalar.
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        clusters.append(scalarsOf(toQString(u.tempSubStringBetween(start, end))));
    return clusters;
}

QString normalizedNFKC(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so it must not be deleted.
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status) || !nfkc)
        return text;
    const icu::UnicodeString normalized = nfkc->normalize(toUnicode(text), status);
    return U_SUCCESS(status) ? toQString(normalized) : text;
}

QString lowercasedRoot(const QString& text)
{
    icu::UnicodeString lowered = toUnicode(text);
    // The length can change: U+0130 becomes "i" followed by U+0307.
    lowered.toLower(icu::Locale::getRoot());
    return toQString(lowered);
}

int compareIgnoringCaseAndAccents(const QString& a, const QString& b)
{
    thread_local std::unique_ptr<icu::Collator> collator = []() -> std::unique_ptr<icu::Collator> {
        UErrorCode status = U_ZERO_ERROR;
        // The root order: en_US_POSIX would rank ASCII letters by code point,
        // so that case and accents decided after all (É after e).
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made)
            return nullptr;
        // At primary strength "e", "E" and "é" compare equal, so a result of 0 does not mean
        // identical strings.
        made->setStrength(icu::Collator::PRIMARY);
        return made;
    }();
    if (collator) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = collator->compare(toUnicode(a), toUnicode(b), status);
        if (U_SUCCESS(status))
            return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
    }
    // Reached without a collator or after a failed comparison. It ignores case only, and its
    // result is cut down to -1, 0 or 1.
    const int fallback = QString::compare(a, b, Qt::CaseInsensitive);
    return fallback < 0 ? -1 : (fallback > 0 ? 1 : 0);
}

} // namespace stridelog::unicode
