#pragma once
// The locale the kit's dates are written in: the one the host named in the
// kit's string table (the language chosen in the host), else the process's.
#include "ORVCoreKitUI/ORVStrings.h"
#include "Platform/Locale.h"

namespace orv {

inline stridelog::Locale kitLocale(const ORVStrings& strings)
{
    return strings.localeName.isEmpty() ? stridelog::Locale::current() : stridelog::Locale(strings.localeName);
}

} // namespace orv
