/*
 * Lets a stored setting override what the locale or calendar would give, and falls back to that
 * when the setting is absent or out of range.
 */
#include "StridelogFeatures/Settings/SettingsDefaults.h"

#include "ActivityModel/Formatting/DistanceFormat.h"

namespace stridelog::SettingsDefaults {

Units units(const Locale& locale)
{
    return preferredUnits(locale);
}

Units resolvedUnits(const SettingsStore& settings, const Locale& locale)
{
    if (const std::optional<Units> stored = settings.value(SettingKeys::units))
        return *stored;
    return units(locale);
}

Calendar calendar(const Calendar& calendar, std::optional<int> weekStartsOn)
{
    if (weekStartsOn && *weekStartsOn >= 1 && *weekStartsOn <= 7)
        return calendar.withFirstWeekday(*weekStartsOn);
    return calendar;
}

Calendar calendar(const Calendar& base, const SettingsStore& settings)
{
    // The setting reads as an optional int, so this picks the overload above and does not call
    // itself.
    return calendar(base, settings.value(SettingKeys::weekStartsOn));
}

} // namespace stridelog::SettingsDefaults
