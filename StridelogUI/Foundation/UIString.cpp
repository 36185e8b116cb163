/*
 * Turns an entry into a CopyText with a ready English default, and hashes it. Both copyText
 * overloads fill under englishPOSIX, so the default ignores the user's locale. qHash mixes in the
 * members operator== compares, so equal entries hash alike.
 */
#include "StridelogUI/Foundation/UIString.h"

#include "Platform/TextFormats.h"

namespace stridelog {

CopyText UIString::copyText() const
{
    return CopyText { key(), {}, std::nullopt,
        CopyFormat::fill(format(), {}, std::nullopt, CopyFormat::englishPOSIX()) };
}

CopyText UIString::copyText(const QStringList& arguments, std::optional<int64_t> count) const
{
    // Without a count the general format is used, even where a singular exists.
    const bool one = hasSingular_ && count
        && pluralCategory(static_cast<double>(*count), CopyFormat::englishPOSIX()) == QLatin1String("one");
    const QString english = one ? view(singular_) : format();
    return CopyText { key(), arguments, count, CopyFormat::fill(english, arguments, count, CopyFormat::englishPOSIX()) };
}

size_t qHash(const UIString& text, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, text.key());
    seed = combine(seed, text.format());
    seed = combine(seed, text.hasSingular() ? 1 : 0);
    if (const std::optional<QString> singular = text.singular())
        seed = combine(seed, *singular);
    return seed;
}

} // namespace stridelog
