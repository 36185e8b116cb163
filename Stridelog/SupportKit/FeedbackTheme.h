#pragma once
// The support kit's theme made from the application's own look, so that the
// kit's windows and pages look like the rest of the application: brand
// (product and maker names, privacy policy), thirteen colour roles with a
// light and a dark value each (the kit picks by appearance when it draws),
// the application's fonts and sizes, and its feedback symbol. The other seven
// colour roles, the text colours among them, stay the kit's own.
#include "ORVCoreKitUI/ORVTheme.h"

#include <QString>

namespace stridelog::FeedbackTheme {

// The kit draws a colour as its light or dark value; increased contrast is a
// second set of values, so a theme is made for one contrast setting.
orv::ORVTheme kitTheme(const QString& appName, bool highContrast = false);

// "Stridelog" and "Orvo Works".
QString productName();
QString makerName();

} // namespace stridelog::FeedbackTheme
