#pragma once
// A closed range of local days, lower bound first: the argument of every
// store read over a span of days and of the screens' period arithmetic.
#include "ActivityModel/Calendar/CalendarKeys.h"

namespace stridelog {

// Both ends belong to the range. Day keys order as their text, which is date
// order for well-formed keys; a malformed key simply selects by text order.
struct DayRange {
    DayKey lower;
    DayKey upper;

    bool contains(const DayKey& day) const { return lower <= day && day <= upper; }
    bool operator==(const DayRange&) const = default;
};

} // namespace stridelog
