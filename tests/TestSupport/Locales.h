#pragma once
// The locales formatting tests read their expected texts in.
#include "Platform/Locale.h"

namespace stridelog::test::shared {

inline const Locale english(QStringLiteral("en_US"));
inline const Locale& enUS = english;
inline const Locale deDE(QStringLiteral("de_DE"));

} // namespace stridelog::test::shared
