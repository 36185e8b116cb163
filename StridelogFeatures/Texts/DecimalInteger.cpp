/*
 * Takes the sign off first, then builds the magnitude unsigned against a limit that depends on
 * that sign, so the full 64-bit range parses.
 */
#include "StridelogFeatures/Texts/DecimalInteger.h"

#include <limits>

namespace stridelog {

std::optional<int64_t> parseDecimalInteger(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    const uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    uint64_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const uint64_t digit = c.unicode() - u'0';
        // Tested before multiplying, so the value can't pass the limit: after 922337203685477580,
        // a digit 8 fails when positive but passes when negative.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative)
        return value == uint64_t(std::numeric_limits<int64_t>::max()) + 1 ? std::numeric_limits<int64_t>::min()
                                                                           : -int64_t(value);
    return int64_t(value);
}

} // namespace stridelog
