#pragma once
// The locale the desktop gives dates and calendars, and the calendar that
// follows from it: the system's choice of the first weekday means the
// region of that locale (de_DE, en_GB: Monday; en_US: Sunday). The POSIX
// variables say which: the first set of LC_ALL, LC_TIME and LANG
// ("de_DE.UTF-8", "en_GB@euro"; "C" and "POSIX" read as en_US_POSIX), else
// the process locale (Locale::current()). Qt's own locale follows
// LC_NUMERIC, which may name another region. Any thread.
#include "Platform/Calendar.h"
#include "Platform/Locale.h"

namespace stridelog::DesktopLocale {

// From this process's environment.
Locale dates();
// The same rule over given values of LC_ALL, LC_TIME and LANG.
Locale dates(const QString& lcAll, const QString& lcTime, const QString& lang);
// The current time zone with the week rules and weekend of dates().
Calendar calendar();

} // namespace stridelog::DesktopLocale
