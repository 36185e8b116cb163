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

// Every replaced colour holds its light, dark and both increased-contrast
// values and picks one as it is drawn (orv::ORVAppearance::highContrast()),
// so one theme serves every appearance.
orv::ORVTheme kitTheme(const QString& appName);

// "Stridelog" and "Orvo Works".
QString productName();
QString makerName();

} // namespace stridelog::FeedbackTheme
