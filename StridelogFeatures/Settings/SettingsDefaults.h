#pragma once
// Defaults that depend on the user's locale and calendar rather than on a
// constant: the units a locale prefers and the calendar with the user's
// first day of the week.
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"

#include <optional>

namespace stridelog::SettingsDefaults {

// The units the locale prefers by its measurement system.
Units units(const Locale& locale);
// The "units" setting when one is stored and readable, else the locale's.
Units resolvedUnits(const SettingsStore& settings, const Locale& locale);
// A copy of the calendar whose first weekday is `weekStartsOn` when that lies
// in 1 (Sunday) ... 7 (Saturday); otherwise the calendar unchanged.
Calendar calendar(const Calendar& calendar, std::optional<int> weekStartsOn);
// The same with the "weekStartsOn" setting.
Calendar calendar(const Calendar& calendar, const SettingsStore& settings);

} // namespace stridelog::SettingsDefaults
