#pragma once
// Enumerations that travel as text (JSON, settings, wire names) declare one
// table of (case, raw text) pairs by specialising RawValues<E>; the lookups
// below are derived from that table so every such enumeration behaves alike:
// the raw text of a case, construction from a raw text by exact,
// case-sensitive match, and the list of all cases in declaration order.
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace stridelog {

// Specialise with: static constexpr std::array<std::pair<E, const char*>, N> table { ... };
// listing every case once, in the enumeration's case order.
template <typename E>
struct RawValues;

template <typename E>
QLatin1StringView rawText(E value)
{
    for (const auto& [c, text] : RawValues<E>::table) {
        if (c == value)
            return QLatin1StringView(text);
    }
    return {};
}

template <typename E>
QString rawValue(E value)
{
    return QString(rawText(value));
}

template <typename E>
std::optional<E> fromRawValue(QStringView raw)
{
    for (const auto& [c, text] : RawValues<E>::table) {
        if (raw == QLatin1StringView(text))
            return c;
    }
    return std::nullopt;
}

template <typename E>
constexpr auto allCases()
{
    std::array<E, RawValues<E>::table.size()> cases {};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = RawValues<E>::table[i].first;
    return cases;
}

} // namespace stridelog
