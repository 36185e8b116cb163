#include "PermissionGuide/Model/GuidedPermission.h"

namespace stridelog {

QColor PermissionGuideStyle::defaultAccent(ColorScheme, ContrastLevel)
{
    return QColor::fromRgb(0x35, 0x84, 0xE4);
}

QColor PermissionGuideStyle::defaultPositive(ColorScheme, ContrastLevel)
{
    return QColor::fromRgb(0x2E, 0xC2, 0x7E);
}

QColor PermissionGuideStyle::defaultPending(ColorScheme, ContrastLevel)
{
    return QColor::fromRgb(0xFF, 0x95, 0x00);
}

} // namespace stridelog
