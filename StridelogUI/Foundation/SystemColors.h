#pragma once
// The desktop's own green and red, as the support kit draws its success and
// danger colours, for the few marks that take the system's colour rather
// than the theme's (an "Installed" badge, the consent sheet's "counted" and
// "never counted" symbols): the theme's positive and destructive are darker
// and paler inks of their own.
#include "StridelogUI/Foundation/Theme.h"

#include <QColor>

namespace stridelog {

// In the theme's appearance and contrast.
QColor systemGreen(const StridelogTheme& theme);
QColor systemRed(const StridelogTheme& theme);

} // namespace stridelog
