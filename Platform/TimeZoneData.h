#pragma once
// Inside of TimeZone, for Platform's ICU bridges only (pulls in ICU headers).
#include "Platform/TimeZone.h"

#include <unicode/timezone.h>

#include <memory>
#include <optional>

namespace stridelog {

struct ZoneOffset {
    int32_t raw = 0; // milliseconds
    int32_t dst = 0; // milliseconds
    int32_t total() const { return raw + dst; }
};

// Only const members of the ICU zone are used once the value exists: ICU allows
// those from several threads at once.
struct TimeZone::Data {
    std::unique_ptr<icu::TimeZone> zone;
    QString identifier;

    ZoneOffset offsetAt(UDate millis) const;
    // The next change of the total offset strictly after `after`.
    std::optional<UDate> nextTransition(UDate after) const;
    // The latest change of the total offset at or before `atOrBefore`.
    std::optional<UDate> previousTransition(UDate atOrBefore) const;
};

} // namespace stridelog
