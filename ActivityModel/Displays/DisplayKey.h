#pragma once
// The stable identity of a display: every count, heat grid and stored display
// row is keyed by it, so the same screen must get the same key every time.
#include "ActivityModel/Coding/RawValue.h"

#include <QHashFunctions>
#include <QSizeF>
#include <QString>

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>

namespace stridelog {

struct DisplayKey {
    // How a key was formed, read back from its prefix.
    enum class Kind { uuid, vms, geo, unknown };

    // "uuid:<UUID>", "vms:<vendor>-<model>-<serial>" or "geo:<pxW>x<pxH>";
    // keys read back from the store or JSON may hold any text.
    QString string;

    DisplayKey() = default;
    // Wraps any text without checks.
    explicit DisplayKey(QString text)
        : string(std::move(text))
    {
    }

    // The key of a display as the enumerator sees it: its UUID when usable,
    // else vendor/model/serial when any is non-zero, else its pixel size.
    static DisplayKey identify(const std::optional<QString>& uuid, std::uint32_t vendor, std::uint32_t model,
        std::uint32_t serial, QSizeF pixelSize);
    // "uuid:" + the text upper-cased; neither trimmed nor checked.
    static DisplayKey uuid(const QString& text);
    static DisplayKey vms(std::uint32_t vendor, std::uint32_t model, std::uint32_t serial);
    // Components rounded half away from zero; NaN, infinities and negatives give 0.
    static DisplayKey geo(QSizeF pixelSize);

    Kind kind() const;
    const QString& description() const { return string; }

    friend bool operator==(const DisplayKey& a, const DisplayKey& b) { return a.string == b.string; }
    friend std::strong_ordering operator<=>(const DisplayKey& a, const DisplayKey& b)
    {
        return a.string.compare(b.string) <=> 0;
    }
};

template <> struct RawValues<DisplayKey::Kind> {
    static constexpr std::array<std::pair<DisplayKey::Kind, const char*>, 4> table { {
        { DisplayKey::Kind::uuid, "uuid" },
        { DisplayKey::Kind::vms, "vms" },
        { DisplayKey::Kind::geo, "geo" },
        { DisplayKey::Kind::unknown, "unknown" },
    } };
};

inline size_t qHash(const DisplayKey& key, size_t seed = 0) noexcept
{
    return qHash(key.string, seed);
}

} // namespace stridelog

template <> struct std::hash<stridelog::DisplayKey> {
    size_t operator()(const stridelog::DisplayKey& key) const noexcept { return qHash(key.string); }
};
