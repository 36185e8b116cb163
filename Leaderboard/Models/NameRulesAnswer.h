#pragma once
// The service's rules for player names, as its status answer announces them.
#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace stridelog {

struct NameRulesAnswer {
    std::optional<int64_t> minLength; // "min_length"
    std::optional<int64_t> maxLength; // "max_length"
    std::optional<int64_t> maxChangesPer30Days; // "max_changes_per_30_days"
    std::optional<QStringList> reserved; // "reserved"

    // Throws WireDecodeError when the body is not such an object.
    static NameRulesAnswer fromJson(QByteArrayView json);
    QByteArray toJson() const;

    friend bool operator==(const NameRulesAnswer&, const NameRulesAnswer&) = default;
};

} // namespace stridelog
