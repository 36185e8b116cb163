#pragma once
// One interface text: a dotted key (the same in every language), the English
// format and, for counted phrases, the English form for a count of exactly 1.
// A compile-time constant; its texts live in static storage.
#include "StridelogFeatures/Texts/CopyText.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string_view>

namespace stridelog {

class UIString {
public:
    // The English form of a counted phrase for a count that English's plural
    // rules call "one" ("%lld click").
    struct Singular {
        std::u16string_view text;
    };

    constexpr UIString(std::u16string_view key, std::u16string_view format)
        : key_(key)
        , format_(format)
    {
    }
    // The general form first, then the singular:
    // { u"common.clicks.spoken", u"%lld clicks", UIString::Singular { u"%lld click" } }.
    constexpr UIString(std::u16string_view key, std::u16string_view format, Singular singular)
        : key_(key)
        , format_(format)
        , singular_(singular.text)
        , hasSingular_(true)
    {
    }

    QString key() const { return view(key_); }
    QString format() const { return view(format_); }
    std::optional<QString> singular() const
    {
        return hasSingular_ ? std::optional<QString>(view(singular_)) : std::nullopt;
    }
    constexpr bool hasSingular() const { return hasSingular_; }

    // The entry without arguments or count; its default is the English format
    // filled with nothing ("%%" becomes "%").
    CopyText copyText() const;
    // The entry with arguments and a count: the English singular when there
    // is one and English's plural rules put the count in "one" (exactly 1),
    // else the format; filled under en_US_POSIX with the same arguments and
    // count.
    CopyText copyText(const QStringList& arguments, std::optional<int64_t> count = std::nullopt) const;

    constexpr bool operator==(const UIString& other) const
    {
        return key_ == other.key_ && format_ == other.format_ && hasSingular_ == other.hasSingular_
            && (!hasSingular_ || singular_ == other.singular_);
    }

private:
    static QString view(std::u16string_view text)
    {
        return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
    }

    std::u16string_view key_;
    std::u16string_view format_;
    std::u16string_view singular_;
    bool hasSingular_ = false;
};

size_t qHash(const UIString& text, size_t seed = 0);

} // namespace stridelog
