#pragma once
// Whole numbers written in texts (format arguments, version pieces, dates):
// an optional sign, then ASCII digits only, within 64 bits.
#include <QStringView>

#include <cstdint>
#include <optional>

namespace stridelog {

std::optional<int64_t> parseDecimalInteger(QStringView text);

} // namespace stridelog
