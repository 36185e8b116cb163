#pragma once
// The Lifetime page's model of a day on which nothing is stored: what the
// page shows before its first load. Pure; any thread.
#include "StridelogFeatures/Screens/LifetimeModel.h"

namespace stridelog::LifetimeModels {

// Zero lifetime totals tracked since `today`, no records, no first
// key-counting day.
LifetimeModel placeholder(const DayKey& today, KeyboardAvailability keyboard, Units units, const Calendar& calendar,
    const Locale& locale);

} // namespace stridelog::LifetimeModels
