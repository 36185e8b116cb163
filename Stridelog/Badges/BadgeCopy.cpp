#include "Stridelog/Badges/BadgeCopy.h"

namespace stridelog::BadgeCopy {

std::optional<UIString> entry(Kind, const QString&, bool)
{
    return std::nullopt;
}

std::optional<UIString> anyEntry(Kind, const QString&)
{
    return std::nullopt;
}

} // namespace stridelog::BadgeCopy
