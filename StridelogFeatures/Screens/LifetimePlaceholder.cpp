/*
 * Runs empty totals and records through the ordinary LifetimeModel constructor, so the
 * placeholder's figures and texts are derived like loaded ones.
 */
#include "StridelogFeatures/Screens/LifetimePlaceholder.h"

namespace stridelog::LifetimeModels {

LifetimeModel placeholder(const DayKey& today, KeyboardAvailability keyboard, Units units, const Calendar& calendar,
    const Locale& locale)
{
    return LifetimeModel(LifetimeTotals::empty(today), Records::empty(), today, keyboard, std::nullopt, units, calendar,
        locale);
}

} // namespace stridelog::LifetimeModels
